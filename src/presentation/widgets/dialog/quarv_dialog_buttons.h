#pragma once

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QMargins>
#include <QPushButton>

#include <functional>
#include <optional>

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
    void setConfig(Config config);
    const Config &config() const { return m_config; }
    void setFullWidth(bool fullWidth);

private:
    Config m_config;
};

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
    void setFullWidth(bool fullWidth);

private:
    Config m_config;
};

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
