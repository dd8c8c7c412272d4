#pragma once

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_styled_button.h"

#include <QList>

#include <functional>
#include <optional>

namespace qv {

struct QuarvFormCancelSaveOptions {
    std::optional<QColor> accent;  // default 0xFF3B82F6
    std::optional<QuarvIcon> saveIcon;  // default: a disk
    QString saveLabel = QStringLiteral("Salvar");
    bool saving = false;
};

// The two standard form buttons, cancel first. While saving both are disabled
// and the save button reads "Salvando..." without an icon.
QList<QWidget *> quarvFormCancelSaveActions(std::function<void()> onCancel,
                                            std::function<void()> onSave,
                                            QuarvFormCancelSaveOptions options = {});
// Re-applies the arguments to a pair made by quarvFormCancelSaveActions (for
// instance to enter or leave the saving state).
void updateQuarvFormCancelSaveActions(const QList<QWidget *> &actions,
                                      std::function<void()> onCancel,
                                      std::function<void()> onSave,
                                      QuarvFormCancelSaveOptions options = {});

}  // namespace qv


namespace qv {

// Gives the push buttons of a plain dialog the shared looks: the default
// button filled (0xFF3B82F6), flat buttons as text buttons, the others
// outlined. Returns the dialog.
QWidget *withQuarvActionTheme(QWidget *dialog);

}  // namespace qv
