/*
 * Keeps the last Config and passes its fields on to the base button, so the stored copy and the
 * button change together.
 */
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

namespace qv {

QuarvDialogPrimaryButton::QuarvDialogPrimaryButton(Config config, QWidget *parent)
    : QuarvStyledButton(parent) {
    setConfig(std::move(config));
}

void QuarvDialogPrimaryButton::setConfig(Config config) {
    m_config = std::move(config);
    const AppColors &colors = AppColors::current();
    setText(m_config.label);
    setButtonStyle(QuarvDialogButtonStyles::primary(m_config.accent.value_or(colors.primary), colors,
                                                    m_config.destructive));
    setLeadingIcon(m_config.icon);
    // The base's version is named because this class's own would only write the value back into
    // m_config.
    QuarvStyledButton::setFullWidth(m_config.fullWidth);
    setAutofocus(m_config.autofocus);
    setPressedAction(m_config.onPressed);
}

void QuarvDialogPrimaryButton::setFullWidth(bool fullWidth) {
    // Stored as well, so applying config() again keeps this width.
    m_config.fullWidth = fullWidth;
    QuarvStyledButton::setFullWidth(fullWidth);
}

}  // namespace qv
