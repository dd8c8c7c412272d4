#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QMargins>
#include <QWidget>

#include <functional>

namespace qv {

// A figure card on a diagonal gradient: title, value, optional subtitle, the
// icon as a watermark and, on tall cards, a decorative trend line.
class GradientFigureCard : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title;
        QString value;
        QString subtitle;
        QList<QColor> colors;  // first to last
        QuarvIcon icon;
        std::function<void()> onTap;  // empty: the card does not react
        qreal height = 110;
        bool compact = false;
        int titleMaxLines = 0;  // 0: the form's own (one line, two when compact)
    };

    // The sizes the card is drawn with.
    struct Layout {
        QMargins padding;
        int iconSize = 0;
        int titlePixelSize = 0;
        int titleMaxLines = 0;
        int titleGap = 0;
        int valuePixelSize = 0;
        bool showsSubtitle = false;
        bool showsTrendLine = false;
    };
    static Layout layoutFor(const Config &config);
    // The factor the value's font is scaled by so that it fits the width (at most 1).
    static qreal valueScale(qreal textWidth, qreal availableWidth);

    static constexpr int radius = 12;
    static constexpr int trendLineHeight = 22;

    explicit GradientFigureCard(Config config, QWidget *parent = nullptr);

    const Config &config() const { return m_config; }
    // Another value on the same card (a figure that changed): drawn again,
    // nothing laid out again.
    void setValue(const QString &value);
    const Layout &cardLayout() const { return m_layout; }
    // The gradient as drawn: each colour of the config darkened in its own
    // hue where the white text would not reach 4.5:1 on it.
    const QList<QColor> &drawnColors() const { return m_fill; }
    bool isTappable() const { return static_cast<bool>(m_config.onTap); }
    bool isPressed() const { return m_pressed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Config m_config;
    Layout m_layout;
    QList<QColor> m_fill;
    bool m_pressed = false;
};

}  // namespace qv
