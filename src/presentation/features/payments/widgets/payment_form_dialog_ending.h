#pragma once

// The dialog of a payee's bank account or PIX key form.
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Shows `content` (taken over) in a payment dialog 480 px wide with the
// header's close and the form's own `actions`; the close, like the form's
// cancel, closes it. Completes with the record the form closed it with.
template <typename Form>
QCoro::Task<std::optional<QJsonObject>> showPaymentFormDialog(QWidget *context, Form *content, QString title,
                                                             QuarvIcon icon, QList<QWidget *> actions,
                                                             QString frameObjectName) {
    const QPointer<Form> contentRef(content);
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::payment,
                                        .title = std::move(title),
                                        .content = content,
                                        .actions = std::move(actions),
                                        .icon = std::move(icon),
                                        .maxWidth = 480,
                                        .maxHeightFactor = 0.88,
                                        .onClose =
                                            [contentRef] {
                                                if (contentRef) {
                                                    closeQuarvDialog(contentRef);
                                                }
                                            },
                                        .showClose = true},
                                       {.objectName = std::move(frameObjectName)});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QJsonObject>(result);
}

}  // namespace qv
