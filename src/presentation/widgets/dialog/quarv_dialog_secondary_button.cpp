/*
 * Applies one Config to the styled base button, at construction and again on each setConfig()
 * call, with the secondary dialog style.
 */
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"

namespace qv {

QuarvDialogSecondaryButton::QuarvDialogSecondaryButton(Config config, QWidget *parent)
    : QuarvStyledButton(parent) {
    setConfig(std::move(config));
}

void QuarvDialogSecondaryButton::setConfig(Config config) {
    m_config = std::move(config);
    setText(m_config.label);
    setButtonStyle(QuarvDialogButtonStyles::secondary());
    QuarvStyledButton::setFullWidth(m_config.fullWidth);
    setPressedAction(m_config.onPressed);
}

void QuarvDialogSecondaryButton::setFullWidth(bool fullWidth) {
    // Keeps config() in agreement with the width passed to the base.
    m_config.fullWidth = fullWidth;
    QuarvStyledButton::setFullWidth(fullWidth);
}

}  // namespace qv
