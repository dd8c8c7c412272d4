#pragma once

// The shared dialog family. Each of its classes has a header of its own; this
// one gives screens the whole family.
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_types.h"
#include "presentation/widgets/dialog/quarv_dialog_content.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_shell.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The standard dialog view: a frame holding a shell with the dialog's fields.
class QuarvDialog : public QuarvDialogFrame {
    Q_OBJECT
public:
    using Config = QuarvDialogContent;

    explicit QuarvDialog(Config config, QWidget *parent = nullptr);
    QuarvDialogShell *shell() const { return m_shell; }

private:
    QuarvDialogShell *m_shell = nullptr;
};

// Named arguments of showQuarvDialog.
struct QuarvDialogOptions {
    std::optional<QColor> accentColor;
    std::optional<QList<QuarvDialogAction>> actions;
    std::optional<bool> barrierDismissible;
    QString contextChip;
    QWidget *details = nullptr;  // taken over
    std::optional<qreal> detailsMaxHeight;
    std::optional<QuarvIcon> icon;
    QString message;
    std::optional<QColor> primaryActionColor;
    QuarvDialogPriority priority = QuarvDialogPriority::normal;
    bool useRootNavigator = true;
    // Enter presses the primary action, as in a confirmation the cashier
    // answers from the keyboard.
    bool enterPressesPrimary = false;
};

// The standard modal dialog: completes with the pressed action's value, or
// nothing when it was closed otherwise.
QCoro::Task<std::optional<QVariant>> showQuarvDialog(QWidget *context, QString title,
                                                     QuarvDialogType type,
                                                     QuarvDialogOptions options = {});

template <typename T>
QCoro::Task<std::optional<T>> showQuarvDialogAs(QWidget *context, QString title, QuarvDialogType type,
                                                QuarvDialogOptions options = {}) {
    const std::optional<QVariant> value =
        co_await showQuarvDialog(context, std::move(title), type, std::move(options));
    co_return quarvValueAs<T>(value);
}

struct QuarvCodeConfirmOptions {
    QString codeHintLabel = QStringLiteral("Digite o código acima");
    QString contextChip;
    bool destructiveConfirm = false;
    // The code the user must type (trimmed); a random six-digit code when
    // absent or blank.
    std::optional<QString> expectedCode;
    QuarvDialogType type = QuarvDialogType::confirm;
};

// Shows a code and asks the user to type it; true only when the typed code matched.
QCoro::Task<bool> showQuarvCodeConfirmDialog(QWidget *context, QString title, QString message,
                                             QString confirmLabel, QuarvCodeConfirmOptions options = {});

}  // namespace qv
