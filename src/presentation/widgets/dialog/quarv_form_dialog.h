#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

namespace qv {

// The standard dialog around a form: a header (icon disc, title, chip,
// subtitle, optional close button), a divider, the form and a row of buttons.
class QuarvFormDialog : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    struct Config {
        QuarvDialogType type = QuarvDialogType::info;
        QString title;
        QString contextChip;
        QString subtitle;
        QWidget *content = nullptr;   // taken over
        QList<QWidget *> actions;     // taken over
        std::optional<QuarvIcon> icon;
        std::optional<QColor> accentColor;
        qreal maxWidth = 520;
        qreal maxHeightFactor = 0.88;  // share of the available height
        // The height follows the form (up to that share) instead of taking
        // it whole: for a short form that would otherwise spread its rows.
        bool fitContent = false;
        std::function<void()> onClose;
        bool showClose = false;
    };

    struct FormStyle {
        QuarvGlyph icon;
        QColor accent;
    };
    static FormStyle formStyle(QuarvDialogType type);
    // (window height − 48 − keyboard − 16) × factor, at least 240.
    static int dialogHeight(const QuarvScreenMetrics &screen, qreal maxHeightFactor);

    explicit QuarvFormDialog(Config config, QWidget *parent = nullptr);

    QColor accent() const { return m_accent; }
    QuarvIcon shownIcon() const { return m_icon; }
    QuarvDialogActionBar *actionBar() const { return m_actionBar; }
    QWidget *content() const { return m_config.content; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Config m_config;
    QColor m_accent;
    QuarvIcon m_icon;
    QuarvDialogActionBar *m_actionBar = nullptr;
};

// Pads the dialog at the bottom by the on-screen keyboard's height (nothing
// changes when no keyboard is shown). Returns the dialog.
QWidget *liftDialogAboveKeyboard(QWidget *dialog);

}  // namespace qv
