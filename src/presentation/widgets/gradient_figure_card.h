#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QList>
#include <QMargins>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>

namespace qv {

// A figure card on a diagonal gradient. Its form says where the texts stand:
// centred (title, value, optional subtitle, the icon as a watermark and, on
// tall cards, a decorative trend line), stacked from the top, the figure at
// the bottom under a title of several lines, or none at all, the card being
// the background of its own child widgets.
class GradientFigureCard : public QWidget {
    Q_OBJECT
public:
    enum class Form {
        Centred,      // title, value and subtitle as one column in the middle of the height
        Stacked,      // from the top: the title beside the icon, the name, the value, then the lines or the subtitle
        FigureBelow,  // the title in up to four lines (two when compact) at the top, the value at the bottom
        Background,   // the gradient alone; the card sizes itself by its layout
    };
    // A line of the stacked form: a small icon and its text.
    struct Line {
        QuarvIcon icon;
        QString text;
    };
    struct Config {
        QString title;
        QString value;
        QString subtitle;
        QList<QColor> colors;  // first to last
        QuarvIcon icon;
        std::function<void()> onTap;  // empty: the card does not react
        qreal height = 110;           // 0: not fixed, whoever holds the card gives its geometry
        bool compact = false;
        int titleMaxLines = 0;  // 0: the form's own (one line, two when compact)
        Form form = Form::Centred;
        std::optional<QString> name;  // stacked: up to two lines under the title; none: no name line
        QList<Line> lines;            // stacked: side by side under the value, in place of the subtitle
        QString compactTitle;         // the title while compact; empty: the title
        int radius = 12;
        qreal inset = 0;            // the card is drawn this far inside its rectangle
        bool readableFill = true;   // false: the colours as given, not darkened for the white text
        bool shadow = true;         // a soft shadow in the last colour under the card
        bool tapHighlight = true;   // false: a tap shades nothing and the card takes no keyboard focus
    };

    // The sizes the card is drawn with.
    struct Layout {
        QMargins padding;
        int iconSize = 0;
        qreal iconOpacity = 0;
        int titlePixelSize = 0;
        int titleMaxLines = 0;
        int titleGap = 0;
        int valuePixelSize = 0;
        int valueWeight = 0;
        int subtitlePixelSize = 0;
        int subtitleWeight = 0;
        qreal subtitleOpacity = 0;  // the softest white text too (the name and the lines)
        bool showsSubtitle = false;
        bool showsTrendLine = false;
    };
    static Layout layoutFor(const Config &config);
    // The factor the value's font is scaled by so that it fits the width (at most 1).
    static qreal valueScale(qreal textWidth, qreal availableWidth);

    static constexpr int trendLineHeight = 22;
    static constexpr int selectedOutlineWidth = 2;

    explicit GradientFigureCard(Config config, QWidget *parent = nullptr);

    const Config &config() const { return m_config; }
    // Another value on the same card (a figure that changed): drawn again,
    // nothing laid out again.
    void setValue(const QString &value);
    void setTitle(const QString &title);
    // The title shown: the compact title while compact, if it has one.
    QString shownTitle() const;
    // A chosen card has a white outline.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Compact or not changes the form's sizes and the title shown.
    void setCompact(bool compact);
    bool isCompact() const { return m_config.compact; }
    const Layout &cardLayout() const { return m_layout; }
    // The gradient as drawn: each colour of the config darkened in its own
    // hue where the white text would not reach 4.5:1 on it (unless the config
    // asks for the colours as given).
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
    void fillColours();
    QBrush fillBrush(const QRectF &box) const;
    void paintCentred(QPainter &p, const QRectF &box);
    void paintStacked(QPainter &p, const QRectF &box);
    void paintFigureBelow(QPainter &p);
    void paintStackedLines(QPainter &p, const QRectF &content, qreal y);

    Config m_config;
    Layout m_layout;
    QList<QColor> m_fill;
    bool m_pressed = false;
    bool m_selected = false;
};

}  // namespace qv
