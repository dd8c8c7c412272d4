/*
 * Declares a button set up from one Config, which it keeps and hands back through config().
 */
#pragma once

#include "presentation/widgets/dialog/quarv_styled_button.h"

#include <optional>

namespace qv {

class QuarvDialogPrimaryButton : public QuarvStyledButton {
    Q_OBJECT
public:
    struct Config {
        QString label;
        std::function<void()> onPressed;  // empty: disabled
        std::optional<QColor> accent;     // default: the theme's primary colour
        bool destructive = false;
        QuarvIcon icon;
        bool fullWidth = false;
        bool autofocus = false;
    };

    explicit QuarvDialogPrimaryButton(Config config, QWidget *parent = nullptr);
    // Replaces the whole Config, and a field left out returns to its default: to change one, pass
    // an edited copy of config().
    void setConfig(Config config);
    const Config &config() const { return m_config; }
    void setFullWidth(bool fullWidth);

private:
    Config m_config;
};

}  // namespace qv
