#pragma once

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QMargins>
#include <QPushButton>

#include <functional>

namespace qv {

// How a dialog button is drawn, enabled and disabled.
struct QuarvButtonStyle {
    QColor background;  // invalid: no fill
    QColor foreground;
    QColor border;      // invalid: no border
    QColor disabledBackground;
    QColor disabledForeground;
    QColor disabledBorder;
    QMargins padding{14, 10, 14, 10};
    int minimumHeight = 40;
    int radius = 16;
    int fontPixelSize = 14;
    bool bold = false;
};

struct QuarvDialogButtonStyles {
    // Filled: the colour with white text, or the error colours when destructive.
    static QuarvButtonStyle primary(const QColor &color, const AppColors &colors,
                                    bool destructive = false);
    // Outlined, in the theme's default colours.
    static QuarvButtonStyle secondary();
};

// A push button painted from a QuarvButtonStyle. It never acts as a dialog's
// default button, so Enter reaches the focused field.
class QuarvStyledButton : public QPushButton {
    Q_OBJECT
public:
    explicit QuarvStyledButton(QWidget *parent = nullptr);

    const QuarvButtonStyle &buttonStyle() const { return m_style; }
    // The fill and text colours in the current enabled state.
    QColor currentBackground() const;
    QColor currentForeground() const;
    const QuarvIcon &leadingIcon() const { return m_icon; }
    bool isFullWidth() const { return m_fullWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setButtonStyle(QuarvButtonStyle style);
    void setLeadingIcon(QuarvIcon icon);
    void setFullWidth(bool fullWidth);
    void setPressedAction(std::function<void()> action);
    void setAutofocus(bool autofocus) { m_autofocus = autofocus; }

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFont labelFont() const;

    QuarvButtonStyle m_style;
    QuarvIcon m_icon;
    std::function<void()> m_action;
    bool m_fullWidth = false;
    bool m_autofocus = false;
};

}  // namespace qv
