/*
 * Lays out one to three gradient cards and makes them anew whenever the figures, the form or the
 * width class changes. Setters and resizeEvent all lead to rebuild, which records the height and
 * compactness it built with. resizeEvent compares the new width against that record, so it
 * rebuilds only when the width crosses the narrow limit. The widget fixes its own height to fit
 * the cards.
 */
#include "presentation/features/inventory/widgets/inventory_kpi_cards.h"

#include "core/utils/money_cents.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace qv {
namespace {

const QString kKpiQuantityTitle = QStringLiteral("Quantidade total");
const QString kKpiAppliedTitle = QStringLiteral("Valor aplicado");
const QString kKpiPotentialTitle = QStringLiteral("Potencial de venda");

QList<QColor> kpiGradient(QRgb from, QRgb to) { return {QColor::fromRgba(from), QColor::fromRgba(to)}; }

}  // namespace

// The layout must exist before rebuild, which uses it at once. The vertical policy is fixed
// because rebuild sets the exact height.
InventoryKpiCards::InventoryKpiCards(QWidget *parent) : QWidget(parent) {
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kRowGap);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuild();
}

void InventoryKpiCards::setFigures(Figures figures) {
    m_figures = figures;
    rebuild();
}

void InventoryKpiCards::setCompactForm(bool compact) {
    if (m_compactForm == compact) {
        return;
    }
    m_compactForm = compact;
    rebuild();
}

// The condition groups as (compactForm || width < kNarrowBelow). The wide form gives 118 at a
// width of 520 and 96 at 519; the compact form gives 96 at any width.
int InventoryKpiCards::cardHeight(bool compactForm, int width) {
    return compactForm || width < kNarrowBelow ? kCompactHeight : kHeight;
}

// Separate from the height: stacked cards are low but have the full width, so they are not marked
// compact. At 519 the wide form gives true and the compact form false.
bool InventoryKpiCards::cardsCompact(bool compactForm, int width) { return !compactForm && width < kNarrowBelow; }

void InventoryKpiCards::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    // Going from 700 to 600 keeps the cards; going from 530 to 510 replaces them. The resize that
    // follows from rebuild's own height change finds the record matching and stops there.
    if (cardHeight(m_compactForm, width) != m_builtHeight || cardsCompact(m_compactForm, width) != m_builtCompact) {
        rebuild();
    }
}

void InventoryKpiCards::rebuild() {
    // Until the first layout the width is unknown: the wide cards are assumed.
    const int width = testAttribute(Qt::WA_Resized) ? this->width() : kNarrowBelow;
    m_builtHeight = cardHeight(m_compactForm, width);
    m_builtCompact = cardsCompact(m_compactForm, width);

    // Old cards are hidden at once, since deleteLater leaves them alive until control returns to
    // the event loop. That delay also lets a tap handler set new figures without destroying the
    // card it is running in.
    for (GradientFigureCard *card : std::as_const(m_cards)) {
        m_layout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_layout->setDirection(m_compactForm ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(m_compactForm ? kColumnGap : kRowGap);

    auto add = [this](QString title, QString value, QuarvIcon icon, QList<QColor> colours,
                      std::function<void()> onTap) {
        GradientFigureCard::Config config;
        config.title = std::move(title);
        config.value = std::move(value);
        config.icon = std::move(icon);
        config.colors = std::move(colours);
        config.onTap = std::move(onTap);
        config.height = m_builtHeight;
        config.compact = m_builtCompact;
        auto *card = new GradientFigureCard(std::move(config), this);
        card->setFixedHeight(m_builtHeight);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout->addWidget(card, 1);
        m_cards.append(card);
    };

    // Stays empty without items, so the card gets no tap handler. Otherwise onQuantityTap is
    // looked up at the moment of the tap and may be assigned after the cards were built.
    std::function<void()> tap;
    if (m_figures.hasItems) {
        tap = [this] {
            if (onQuantityTap) {
                onQuantityTap();
            }
        };
    }
    add(kKpiQuantityTitle, inventory::formatTotalQuantityKg(m_figures.totals.totalQuantity), QuarvGlyph::scale,
        kpiGradient(0xFF1565C0, 0xFF42A5F5), std::move(tap));
    if (m_figures.canViewValues) {
        add(kKpiAppliedTitle, brlCurrencyText(m_figures.totals.appliedValue), QuarvGlyph::walletFilled,
            kpiGradient(0xFF2E7D32, 0xFF66BB6A), {});
        add(kKpiPotentialTitle, brlCurrencyText(m_figures.totals.salesPotential), QuarvGlyph::insertChart,
            kpiGradient(0xFF6A1B9A, 0xFFAB47BC), {});
    }
    const int count = static_cast<int>(m_cards.size());
    // Three stacked cards take 3 * 96 + 2 * 8 = 304, a single one 96. The quantity card is added
    // in every case, so count is at least 1 and the gap term cannot go negative.
    setFixedHeight(m_compactForm ? count * m_builtHeight + (count - 1) * kColumnGap : m_builtHeight);
}

}  // namespace qv
