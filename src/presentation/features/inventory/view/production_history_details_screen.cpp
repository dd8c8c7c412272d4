/*
 * Shows one production run, read from a JSON row, as a head card, its materials, its costs and a
 * comparison of the profit with and without producing. The constructor reads the row into
 * m_summary once, and the builders take their figures from that summary. A change of form makes
 * rebuild replace the whole content instead of moving widgets, keeping the scroll position. The
 * builders return widgets without a parent, and rebuild gives them an owner by placing them in the
 * new content's layouts. Amounts come from the summary and the rules; the code here arranges,
 * formats and colours them.
 */
#include "presentation/features/inventory/view/production_history_details_screen.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/widgets/production_history_parts.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qv {

namespace {

using PhDetailTexts = inventory::ProductionHistoryTexts;

// Puts the row at the end of the section's body, so the order of calls is the order on screen. The
// row is returned for callers that restyle it, as the gain row does.
ProductionHistoryInfoRow *prodHistoryInfoRow(ProductionHistorySection *section, const QString &label,
                                         const QString &value, bool emphasised = false,
                                         std::optional<QColor> colour = std::nullopt) {
    auto *row = new ProductionHistoryInfoRow(label, value, emphasised, colour, section);
    section->body()->addWidget(row);
    return row;
}

}  // namespace

// m_summary is read from the member m_row, because the parameter has been moved from by then.
// Members are initialised in declaration order, so m_row must stay declared before m_summary.
ProductionHistoryDetailsScreen::ProductionHistoryDetailsScreen(QJsonObject row, bool compact, QWidget *parent)
    : QWidget(parent),
      m_row(std::move(row)),
      m_summary(inventory::readProductionHistorySummary(m_row)),
      m_compact(compact) {
    setObjectName(QStringLiteral("productionHistoryDetails"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productionHistoryDetailsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);
    // Must come last, since rebuild uses m_scroll straight away.
    rebuild();
}

QString ProductionHistoryDetailsScreen::title() const { return inventory::productionHistoryRunTitle(m_summary); }

void ProductionHistoryDetailsScreen::setCompact(bool compact) {
    // An unchanged form keeps the current widgets, so row pointers already obtained stay valid.
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    rebuild();
}

// Labels are not unique: the total cost appears under both the costs and the comparison, and the
// first match in child order is returned, which is the one under the costs. The pointer is valid
// only until the next rebuild.
ProductionHistoryInfoRow *ProductionHistoryDetailsScreen::infoRow(const QString &label) const {
    for (ProductionHistoryInfoRow *row : findChildren<ProductionHistoryInfoRow *>()) {
        if (row->label() == label) {
            return row;
        }
    }
    return nullptr;
}

void ProductionHistoryDetailsScreen::rebuild() {
    // Read before the old content is deleted, because the scroll bar's range and value follow the
    // content. On the first build it is 0.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("productionHistoryDetailsContent"));
    auto *column = new QVBoxLayout(content);
    const int side = m_compact ? 8 : 16;
    const int vertical = m_compact ? 6 : 12;
    column->setContentsMargins(side, vertical, side, vertical);
    column->setSpacing(12);
    column->addWidget(buildHead());
    if (m_compact) {
        column->addWidget(buildMaterials());
        column->addWidget(buildCosts());
        column->addWidget(buildComparison());
    } else {
        // Materials and costs share the left half and the comparison takes the right one. The
        // stretch at the foot of each column keeps its sections at the top when the other column
        // is taller.
        auto *columns = new QHBoxLayout;
        columns->setSpacing(12);
        auto *left = new QVBoxLayout;
        left->setSpacing(12);
        left->addWidget(buildMaterials());
        left->addWidget(buildCosts());
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(buildComparison());
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        column->addLayout(columns);
    }
    column->addStretch(1);
    // takeWidget passes ownership to the caller, so the old content has to be deleted here; on the
    // first build it returns null and the delete does nothing. The deletion is immediate, so
    // rebuild must not run from within a handler of one of the content's own widgets.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    // The scroll bar clamps the value to its range, so an old position beyond the end of the new
    // content cannot overshoot.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *ProductionHistoryDetailsScreen::buildHead() {
    const AppColors &colors = AppColors::current();
    const QColor typeColour = productionHistoryTypeColour(m_summary.isPress());
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("productionHistoryHead"));
    // The selector names this card only, which keeps the border and background off the labels
    // inside it. It must match the object name set above.
    card->setStyleSheet(QStringLiteral("#productionHistoryHead { background: %1; border: 1px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(colors.surfaceContainerLow.name(), colors.outlineVariant.name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(8);
    auto *icon = new QLabel(card);
    // The pixmap is drawn for the current device pixel ratio, so the icon stays sharp at 24
    // logical pixels on a scaled display.
    icon->setPixmap(
        QuarvIcon(productionHistoryTypeGlyph(m_summary.isPress())).pixmap(24, typeColour, devicePixelRatioF()));
    typeRow->addWidget(icon);
    auto *label = weightedTextLabel(m_summary.typeLabel(), 14, QFont::Bold, card);
    label->setWordWrap(false);
    typeRow->addWidget(label);
    typeRow->addWidget(new ProductionHistoryTypeTag(m_summary, card));
    typeRow->addStretch(1);
    column->addLayout(typeRow);

    auto *summary = weightedTextLabel(m_summary.materialSummary(), 17, QFont::Bold, card);
    summary->setObjectName(QStringLiteral("productionHistoryMaterialSummary"));
    column->addWidget(summary);

    auto *facts = new QuarvFlowLayout(16);
    // A run without an operator shows the dash, so the prefix never stands alone.
    const QStringList lines{
        PhDetailTexts::kDatePrefix + m_summary.dateDisplay(PhDetailTexts::kDateFormat),
        PhDetailTexts::kOperatorPrefix + (m_summary.operatorName.isEmpty() ? PhDetailTexts::kDash : m_summary.operatorName),
        PhDetailTexts::kCostPrefix + inventory::productionHistoryMoney(m_summary.netCostCents()),
    };
    for (const QString &line : lines) {
        auto *fact = weightedTextLabel(line, 13, QFont::Normal, card);
        // Each fact stays on one line, so a date or an amount is not split in the middle.
        fact->setWordWrap(false);
        facts->addWidget(fact);
    }
    column->addLayout(facts);
    // An empty note adds no label, which would otherwise leave an extra gap at the foot of the
    // card.
    if (!m_summary.note.isEmpty()) {
        auto *note = weightedTextLabel(m_summary.note, 12, QFont::Normal, card, colors.onSurfaceVariant);
        note->setObjectName(QStringLiteral("productionHistoryNote"));
        column->addWidget(note);
    }
    return card;
}

QWidget *ProductionHistoryDetailsScreen::buildMaterials() {
    auto *section = new ProductionHistorySection(PhDetailTexts::kMaterials);
    for (const inventory::ProductionHistoryMaterialLine &line : inventory::productionHistoryMaterialLines(m_summary)) {
        section->body()->addWidget(new ProductionHistoryMaterialRow(line, section));
    }
    return section;
}

// The total is taken from netCostCents and not summed from the rows above it. The head card and
// the comparison use the same call, so the three places show the same amount.
QWidget *ProductionHistoryDetailsScreen::buildCosts() {
    using inventory::productionHistoryMoney;
    auto *section = new ProductionHistorySection(PhDetailTexts::kProductionCost);
    prodHistoryInfoRow(section, PhDetailTexts::kInputs, productionHistoryMoney(m_summary.inputCost));
    prodHistoryInfoRow(section, PhDetailTexts::kAdditional, productionHistoryMoney(m_summary.additionalCost));
    prodHistoryInfoRow(section, PhDetailTexts::kRecovered, productionHistoryMoney(m_summary.recoveredValue));
    section->addDivider();
    prodHistoryInfoRow(section, PhDetailTexts::kTotalCost, productionHistoryMoney(m_summary.netCostCents()), true);
    // Without itemised costs the heading is left out too, while the additional cost row above
    // still shows its amount.
    if (!m_summary.costs.isEmpty()) {
        section->addHeading(PhDetailTexts::kAdditionalDetail);
        for (const inventory::ProductionHistoryCost &cost : m_summary.costs) {
            prodHistoryInfoRow(section, inventory::productionHistoryCostLabel(cost), productionHistoryMoney(cost.value));
        }
    }
    return section;
}

// Lists the sale, cost and profit without producing, then the same three with production, then the
// gain and, when there are outputs, the sale of each one.
QWidget *ProductionHistoryDetailsScreen::buildComparison() {
    using inventory::productionHistoryMoney;
    auto *section = new ProductionHistorySection(PhDetailTexts::kComparison, PhDetailTexts::kComparisonNote);
    section->addHeading(PhDetailTexts::kWithoutProducing);
    prodHistoryInfoRow(section, inventory::productionHistoryOriginSaleLabel(m_summary),
                   productionHistoryMoney(m_summary.originSaleCents()));
    prodHistoryInfoRow(section, PhDetailTexts::kOriginCost, productionHistoryMoney(m_summary.inputCostCents()));
    // Held in a local so that the text and the colour of the row come from the same number; the
    // profit with production and the gain do likewise.
    const qint64 without = m_summary.profitWithoutProducingCents();
    prodHistoryInfoRow(section, PhDetailTexts::kProfitWithout, productionHistoryMoney(without), true,
                   productionHistoryProfitColour(without));
    section->addDivider();
    section->addHeading(PhDetailTexts::kWithProduction);
    prodHistoryInfoRow(section, PhDetailTexts::kOutputsSale, productionHistoryMoney(m_summary.revenueWithProductionCents()));
    prodHistoryInfoRow(section, PhDetailTexts::kTotalCost, productionHistoryMoney(m_summary.netCostCents()));
    const qint64 with = m_summary.profitWithProductionCents();
    prodHistoryInfoRow(section, PhDetailTexts::kProfitWith, productionHistoryMoney(with), true,
                   productionHistoryProfitColour(with));
    section->addDivider();
    const qint64 gain = m_summary.productionGainCents();
    ProductionHistoryInfoRow *gainRow = prodHistoryInfoRow(section, PhDetailTexts::kGain,
                                                       inventory::productionHistoryGainText(gain), true,
                                                       productionHistoryProfitColour(gain));
    // Only the value gets the larger, heavier font; the label keeps the look of the other
    // emphasised rows.
    gainRow->valueLabel()->setFont(pixelFont(16, QFont::Black));
    if (!m_summary.outputs.isEmpty()) {
        section->addHeading(PhDetailTexts::kPerOutput);
        // The loop runs by index because outputSaleCents takes a position. The name and the amount
        // must use the same i, or a sale would appear under another output.
        for (int i = 0; i < m_summary.outputs.size(); ++i) {
            const inventory::ProductionHistoryOutput &output = m_summary.outputs.at(i);
            auto *name = weightedTextLabel(output.label, 13, QFont::Bold, section);
            name->setObjectName(QStringLiteral("productionHistoryOutputName"));
            // Caps the name at two text lines plus two pixels: with a line spacing of 16 the limit
            // is 34, and a longer name is cut there. The measure comes from the label's own font,
            // so it has to follow the label's creation.
            name->setMaximumHeight(2 * name->fontMetrics().lineSpacing() + 2);
            section->body()->addWidget(name);
            prodHistoryInfoRow(section, inventory::productionHistoryOutputSaleLine(output),
                           productionHistoryMoney(m_summary.outputSaleCents(i)));
        }
        section->addDivider();
        // Repeats the amount of the outputs' sale row above, from the same call, as the closing
        // total of the list.
        prodHistoryInfoRow(section, PhDetailTexts::kOutputsTotal,
                       productionHistoryMoney(m_summary.revenueWithProductionCents()), true);
    }
    return section;
}

}  // namespace qv
