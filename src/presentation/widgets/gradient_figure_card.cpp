#include "presentation/widgets/gradient_figure_card.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/widgets/finance/finance_sparkline_painter.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace qv {
namespace {

constexpr qreal kSubtitleOpacity = 0.82;

}  // namespace

GradientFigureCard::Layout GradientFigureCard::layoutFor(const Config &config) {
    Layout l;
    if (config.compact) {
        l.padding = QMargins(8, 8, 8, 6);
        l.iconSize = 22;
        l.titlePixelSize = 10;
        l.titleMaxLines = 2;
        l.titleGap = 3;
        l.valuePixelSize = 15;
    } else {
        l.padding = QMargins(16, 14, 16, 12);
        l.iconSize = 36;
        l.titlePixelSize = 13;
        l.titleMaxLines = 1;
        l.titleGap = 6;
        l.valuePixelSize = 22;
    }
    if (config.titleMaxLines > 0) {
        l.titleMaxLines = config.titleMaxLines;
    }
    l.showsSubtitle = !config.compact && !config.subtitle.trimmed().isEmpty();
    l.showsTrendLine = !config.compact && config.height >= 100;
    return l;
}

qreal GradientFigureCard::valueScale(qreal textWidth, qreal availableWidth) {
    if (textWidth <= 0 || textWidth <= availableWidth) {
        return 1.0;
    }
    return availableWidth > 0 ? availableWidth / textWidth : 0.0;
}

GradientFigureCard::GradientFigureCard(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_layout(layoutFor(m_config)) {
    setFixedHeight(qMax(0, qRound(m_config.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (isTappable()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    if (!m_config.colors.isEmpty()) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 6);
        shadow->setColor(withOpacity(m_config.colors.last(), 0.35));
        setGraphicsEffect(shadow);
    }
    setAccessibleName(m_config.title);
    setAccessibleDescription(m_config.value);
    for (const QColor &colour : m_config.colors) {
        m_fill.append(readableFillUnderWhite(colour, m_layout.showsSubtitle ? kSubtitleOpacity : 1.0));
    }
}

void GradientFigureCard::setValue(const QString &value) {
    if (value == m_config.value) {
        return;
    }
    m_config.value = value;
    setAccessibleDescription(value);
    update();
}

QSize GradientFigureCard::sizeHint() const {
    return {m_config.compact ? 140 : 200, qRound(m_config.height)};
}

QSize GradientFigureCard::minimumSizeHint() const {
    return {m_layout.padding.left() + m_layout.padding.right() + 24, qRound(m_config.height)};
}

void GradientFigureCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.setClipPath(shape);

    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    const QList<QColor> &colors = m_fill;
    if (colors.size() == 1) {
        gradient.setColorAt(0, colors.first());
        gradient.setColorAt(1, colors.first());
    } else {
        for (qsizetype i = 0; i < colors.size(); ++i) {
            gradient.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(colors.size() - 1), colors.at(i));
        }
    }
    p.fillPath(shape, colors.isEmpty() ? QBrush(Qt::gray) : QBrush(gradient));

    if (m_layout.showsTrendLine) {
        p.save();
        p.setOpacity(0.22);
        FinanceSparklinePainter::paint(&p, QRectF(0, box.height() - trendLineHeight, box.width(), trendLineHeight));
        p.restore();
    }

    const QRectF content = box.marginsRemoved(QMarginsF(m_layout.padding));
    const int iconSize = m_layout.iconSize;
    m_config.icon.paint(&p, QRectF(content.right() - iconSize, content.top(), iconSize, iconSize),
                        withOpacity(Qt::white, 0.35));

    const QFont titleFont = pixelFont(m_layout.titlePixelSize, QFont::DemiBold);
    const QFont valueFont = pixelFont(m_layout.valuePixelSize, QFont::ExtraBold);
    const QFont subtitleFont = pixelFont(11, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);

    const QStringList titleLines = wrapTextLines(m_config.title, titleFont, content.width(), m_layout.titleMaxLines);
    const qreal scale = valueScale(valueMetrics.horizontalAdvance(m_config.value), content.width());
    qreal columnHeight = titleLines.size() * titleMetrics.height() + m_layout.titleGap + valueMetrics.height() * scale;
    if (m_layout.showsSubtitle) {
        columnHeight += 4 + subtitleMetrics.height();
    }
    qreal y = content.top() + (content.height() - columnHeight) / 2;

    p.setPen(Qt::white);
    p.setFont(titleFont);
    for (const QString &line : titleLines) {
        p.drawText(QPointF(content.left(), y + titleMetrics.ascent()), line);
        y += titleMetrics.height();
    }
    y += m_layout.titleGap;

    p.save();
    p.translate(content.left(), y);
    p.scale(scale, scale);
    p.setFont(valueFont);
    p.drawText(QPointF(0, valueMetrics.ascent()), m_config.value);
    p.restore();
    y += valueMetrics.height() * scale;

    if (m_layout.showsSubtitle) {
        y += 4;
        p.setFont(subtitleFont);
        p.setPen(withOpacity(Qt::white, kSubtitleOpacity));
        p.drawText(QPointF(content.left(), y + subtitleMetrics.ascent()),
                   subtitleMetrics.elidedText(m_config.subtitle, Qt::ElideRight, content.width()));
    }

    if (isTappable()) {
        if (m_pressed) {
            p.fillPath(shape, withOpacity(Qt::white, 0.16));
        } else if (underMouse()) {
            p.fillPath(shape, withOpacity(Qt::white, 0.06));
        }
    }
}

void GradientFigureCard::mousePressEvent(QMouseEvent *event) {
    if (!isTappable() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void GradientFigureCard::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void GradientFigureCard::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()) && m_config.onTap) {
        auto onTap = m_config.onTap;
        onTap();
    }
}

void GradientFigureCard::keyPressEvent(QKeyEvent *event) {
    if (isTappable() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Space)) {
        auto onTap = m_config.onTap;
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
