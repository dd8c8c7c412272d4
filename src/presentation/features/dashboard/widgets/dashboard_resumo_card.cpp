#include "presentation/features/dashboard/widgets/dashboard_resumo_card.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qv {
namespace {

constexpr int kCardPadding = 14;
constexpr int kCardIconSize = 34;
constexpr int kCardLineIcon = 14;
constexpr int kCardLineGap = 12;

int dashboardCardHeight(const DashboardResumoCard::Config &config) {
    // Title, value, and two rows of lines or a name and one line under the value.
    return config.material ? 150 : 138;
}

}  // namespace

DashboardResumoCard::DashboardResumoCard(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setFixedHeight(dashboardCardHeight(m_config));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_config.title);
    setAccessibleDescription(m_config.value);
}

QSize DashboardResumoCard::sizeHint() const { return {220, dashboardCardHeight(m_config)}; }

QSize DashboardResumoCard::minimumSizeHint() const { return {120, dashboardCardHeight(m_config)}; }

void DashboardResumoCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // The white text (its softest at 92%) reads at 4.5:1 on both ends: a
    // light end is darkened in its own hue.
    gradient.setColorAt(0, readableFillUnderWhite(m_config.from, 0.92));
    gradient.setColorAt(1, readableFillUnderWhite(m_config.to, 0.92));
    p.fillPath(shape, gradient);
    p.setClipPath(shape);

    const QRectF content = box.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    m_config.icon.paint(&p, QRectF(content.right() - kCardIconSize, content.top(), kCardIconSize, kCardIconSize),
                        withOpacity(Qt::white, 0.28));

    const QFont titleFont = pixelFont(13, QFont::DemiBold);
    const QFont nameFont = pixelFont(12, QFont::Medium);
    const QFont valueFont = pixelFont(24, QFont::ExtraBold);
    const QFont lineFont = pixelFont(12, QFont::Medium);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF lineMetrics(lineFont);

    qreal y = content.top();
    p.setPen(Qt::white);
    p.setFont(titleFont);
    p.drawText(QPointF(content.left(), y + titleMetrics.ascent()),
               titleMetrics.elidedText(m_config.title, Qt::ElideRight, content.width() - kCardIconSize - 4));
    y += titleMetrics.height() + 4;

    if (m_config.material) {
        p.setFont(nameFont);
        p.setPen(withOpacity(Qt::white, 0.92));
        for (const QString &line : wrapTextLines(*m_config.material, nameFont, content.width(), 2)) {
            p.drawText(QPointF(content.left(), y + nameMetrics.ascent()), line);
            y += nameMetrics.height();
        }
        y += 4;
    }

    // The value is drawn whole, scaled down when wider than the card.
    const qreal advance = valueMetrics.horizontalAdvance(m_config.value);
    const qreal scale = advance > content.width() && advance > 0 ? content.width() / advance : 1.0;
    p.save();
    p.setPen(Qt::white);
    p.translate(content.left(), y);
    p.scale(scale, scale);
    p.setFont(valueFont);
    p.drawText(QPointF(0, valueMetrics.ascent()), m_config.value);
    p.restore();
    y += valueMetrics.height() * scale + 6;

    p.setFont(lineFont);
    p.setPen(withOpacity(Qt::white, 0.92));
    if (!m_config.linhas.isEmpty()) {
        // Side by side while they fit, else on the next row; each line alone
        // on a row is cut with "…".
        qreal x = content.left();
        for (const Linha &linha : m_config.linhas) {
            const qreal textWidth = lineMetrics.horizontalAdvance(linha.text);
            const qreal wanted = kCardLineIcon + 4 + textWidth;
            if (x > content.left() && x + wanted > content.right()) {
                x = content.left();
                y += lineMetrics.height() + 4;
            }
            const qreal room = content.right() - x - kCardLineIcon - 4;
            linha.icon.paint(&p, QRectF(x, y + (lineMetrics.height() - kCardLineIcon) / 2, kCardLineIcon, kCardLineIcon),
                             Qt::white);
            const QString shown = lineMetrics.elidedText(linha.text, Qt::ElideRight, qMax<qreal>(0, room));
            p.drawText(QPointF(x + kCardLineIcon + 4, y + lineMetrics.ascent()), shown);
            x += kCardLineIcon + 4 + lineMetrics.horizontalAdvance(shown) + kCardLineGap;
        }
    } else if (!m_config.rodape.isEmpty()) {
        p.drawText(QPointF(content.left(), y + lineMetrics.ascent()),
                   lineMetrics.elidedText(m_config.rodape, Qt::ElideRight, content.width()));
    }
}

}  // namespace qv
