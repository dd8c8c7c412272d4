#pragma once

// The new-expense wizard.
#include <QJsonObject>
#include <QList>

#include <qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class NovaDespesaWizardDialog {
public:
    // Opens the wizard over `screen` (a full page at a width of 768 or less,
    // else a modal dialog) with the categories and supply items read by the
    // caller. Answers true when an expense was created, false when the user
    // cancelled or closed it with its buttons, none when it was closed in any
    // other way.
    static QCoro::Task<std::optional<bool>> show(QWidget *screen, QList<QJsonObject> categorias,
                                                 QList<QJsonObject> itens);
};

}  // namespace qv
