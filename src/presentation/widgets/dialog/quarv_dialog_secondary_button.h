/*
 * Declares a styled dialog button driven by one Config, which it stores and hands back through
 * config().
 */
#pragma once

#include "presentation/widgets/dialog/quarv_styled_button.h"

namespace qv {

class QuarvDialogSecondaryButton : public QuarvStyledButton {
    Q_OBJECT
public:
    struct Config {
        QString label;
        std::function<void()> onPressed;  // empty: disabled
        bool fullWidth = false;
    };

    explicit QuarvDialogSecondaryButton(Config config, QWidget *parent = nullptr);
    void setConfig(Config config);
    const Config &config() const { return m_config; }
    // Changes the width flag alone; label and action stay as set.
    void setFullWidth(bool fullWidth);

private:
    Config m_config;
};

}  // namespace qv
