// The production wizard's review page and its three cards: the cost
// preview, the average prices and the profit forecast.
#include "presentation/features/inventory/view/production_screen.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/production_cost_rules.h"
#include "presentation/features/inventory/widgets/production_wizard_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

namespace {

using ProdReviewRuleTexts = inventory::ProductionTexts;
using inventory::ProductionWizardState;

// A constant colour, not taken from the theme. It marks results of zero or more and also the icons
// of the lines for material that enters the stock, so changing it here changes both uses.
const QColor kProductionGain(0xFF388E3C);

// Zero counts as a gain: 0 cents gets the gain colour and -1 gets the theme's error colour. The
// amount is whole cents, so no fraction can tip the sign. The error colour is read from the
// current theme at each call.
QColor productionSignColour(qint64 cents) { return cents >= 0 ? kProductionGain : AppColors::current().error; }

// A plain child widget does not paint its own Window colour, so autoFillBackground has to be on
// for the fill to show. The parent may be null: the three cards are built that way and get their
// parent when the caller adds them to a layout.
QFrame *productionReviewCard(const QColor &fill, QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setAutoFillBackground(true);
    // Changes the Window role on a copy of the card's palette, so the other roles, text among
    // them, stay as they were. A fill with an alpha below 1 lets what lies behind the card show
    // through.
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, fill);
    card->setPalette(palette);
    return card;
}

QFrame *productionReviewRule(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// One line of the review: an icon, a title and its detail, the quantity at the right.
QWidget *productionReviewLine(QuarvIcon icon, const QColor &colour, const QString &title, const QString &detail,
                              const QString &right, QWidget *parent) {
    auto *row = new QWidget(parent);
    // Every line of the review carries this same name, so a search by it finds several widgets.
    row->setObjectName(QStringLiteral("productionReviewLine"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);
    auto *glyph = new QLabel(row);
    // Drawn at the row's device pixel ratio, so the glyph stays sharp on a scaled display.
    glyph->setPixmap(icon.pixmap(22, colour, row->devicePixelRatioF()));
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *titleLabel = productionTextLabel(title, true, 0, row);
    // Caps the title at two text lines plus 4 pixels: a line spacing of 16 gives 36. A longer
    // material name is cut there and does not push the row taller.
    titleLabel->setMaximumHeight(titleLabel->fontMetrics().lineSpacing() * 2 + 4);
    texts->addWidget(titleLabel);
    // With no detail text, no label is made, so the title does not get an empty line under it.
    if (!detail.isEmpty()) {
        texts->addWidget(productionMutedLabel(detail, row));
    }
    line->addLayout(texts, 1);
    if (!right.isEmpty()) {
        QLabel *rightLabel = productionTextLabel(right, true, 0, row);
        // Wrapping is off so that a quantity such as "-120 kg" stays in one piece. The texts have
        // the stretch of 1 and give up the width instead.
        rightLabel->setWordWrap(false);
        line->addWidget(rightLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return row;
}

QString productionCostDetail(const QString &prefix, double unitCost, double salePrice) {
    // The prefix brings its own trailing space, as the callers' texts do. The unit cost goes to
    // the per-kg formatter as a double, while the sale price is turned into cents first and shown
    // as ordinary money.
    return prefix + inventory::productionMoneyKgText(unitCost) + QStringLiteral("/kg · Venda ") +
           inventory::productionMoneyText(inventory::productionCents(salePrice)) + QStringLiteral("/kg");
}

}  // namespace

// The figures are worked out once, from the state as it stands when the page is built. The page
// has no input field and adds nothing to m_live, so a value shown here changes only when the page
// is built again.
QWidget *ProductionScreen::buildReview() {
    const AppColors &colors = AppColors::current();
    const inventory::ProductionFigures figures = inventory::productionFigures(m_state);
    const bool press = m_state.isPress();
    // Made without a parent: the scroll area at the end takes ownership through setWidget.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(productionTextLabel(QStringLiteral("Revisão final"), true, 2, page));

    auto *kindRow = new QHBoxLayout;
    auto *kindIcon = new QLabel(page);
    kindIcon->setPixmap(QuarvIcon(press ? QuarvGlyph::layers : QuarvGlyph::contentCut)
                            .pixmap(28, colors.primary, page->devicePixelRatioF()));
    kindRow->addWidget(kindIcon);
    auto *kindTexts = new QVBoxLayout;
    kindTexts->addWidget(productionTextLabel(inventory::productionKindTitle(m_state.kind), true, 1, page));
    kindTexts->addWidget(productionMutedLabel(press ? ProdReviewRuleTexts::kPressApi : ProdReviewRuleTexts::kDismantleApi, page));
    kindRow->addLayout(kindTexts, 1);
    column->addLayout(kindRow);

    const double source = inventory::productionSourceQuantity(m_state);
    // The page can be built with no source chosen. The name is then a dash, and the average cost
    // and sale price below are taken as 0.0, so the optional is never dereferenced while empty.
    const QString originName = m_state.origem ? m_state.origem->name : QStringLiteral("—");
    const QString originCode = m_state.origem ? m_state.origem->code : QString();
    column->addWidget(productionReviewLine(
        QuarvGlyph::arrowBack, colors.error,
        QStringLiteral("Origem: ") + originName + QStringLiteral(" (") + originCode + QStringLiteral(")"),
        QStringLiteral("Custo médio ") +
            inventory::productionMoneyKgText(m_state.origem ? m_state.origem->averageCost : 0.0) +
            QStringLiteral("/kg · Venda ") +
            inventory::productionMoneyText(inventory::productionCents(m_state.origem ? m_state.origem->salePrice : 0.0)) +
            QStringLiteral("/kg"),
        QStringLiteral("-") + inventory::productionKgText(source) + QStringLiteral(" kg"), page));

    if (press) {
        // With no bale chosen, a default item stands in and the line is still built. The cost on
        // this line is the one of this run, from the figures, not the bale's average cost in
        // stock, which the average price card shows.
        const InventoryItem bale = m_state.materialFardo.value_or(InventoryItem{});
        column->addWidget(productionReviewLine(
            QuarvGlyph::chevronRight, kProductionGain,
            QStringLiteral("Destino: ") + bale.name + QStringLiteral(" (") + bale.code + QStringLiteral(")"),
            productionCostDetail(QStringLiteral("Custo desta OP "), figures.unitCost, bale.salePrice),
            QStringLiteral("+") + inventory::productionKgText(inventory::productionUsefulQuantity(m_state)) +
                QStringLiteral(" kg"),
            page));
    } else {
        // Every output shows the same unit cost, since the run has one cost per kg for all of
        // them. With outputs of 60 kg and 30 kg, only the sale price and the quantity can differ
        // between the two lines.
        for (const inventory::ProductionTarget &target : m_state.targets) {
            column->addWidget(productionReviewLine(
                QuarvGlyph::chevronRight, kProductionGain,
                target.material.name + QStringLiteral(" (") + target.material.code + QStringLiteral(")"),
                productionCostDetail(QStringLiteral("Custo OP "), figures.unitCost, target.material.salePrice),
                QStringLiteral("+") + inventory::productionKgText(target.quantity) + QStringLiteral(" kg"), page));
        }
    }
    const double reclassified = inventory::productionReclassifiedQuantity(m_state);
    // Both conditions are needed: the quantity decides whether there is anything to show, and the
    // material is dereferenced on the next line. A quantity without a chosen material gives no
    // line.
    if (reclassified > 0 && m_state.materialReclassificacao) {
        const InventoryItem &material = *m_state.materialReclassificacao;
        column->addWidget(productionReviewLine(
            QuarvGlyph::swapHoriz, QColor(0xFFF57C00),
            QStringLiteral("Reclassificado: ") + material.name + QStringLiteral(" (") + material.code +
                QStringLiteral(")"),
            productionCostDetail(QStringLiteral("Custo OP "), figures.unitCost, material.salePrice),
            QStringLiteral("+") + inventory::productionKgText(reclassified) + QStringLiteral(" kg"), page));
    }
    const double loss = inventory::productionLossForService(m_state);
    QString remainder;
    // The loss is tested first, so a quantity that is still lost is shown whatever the
    // destination. The text in brackets is the stored destination code, not the longer label of
    // the choice on the previous step. Only with no loss does the destination decide between
    // "reclassified" and "nothing left".
    if (loss > 0) {
        remainder = QStringLiteral("Restante: ") + inventory::productionKgText(loss) + QStringLiteral(" kg (") +
                    m_state.destinoPerda + QStringLiteral(")");
    } else if (m_state.destinoPerda == ProdReviewRuleTexts::kReprocessed) {
        remainder = QStringLiteral("Restante reclassificado (sem perda)");
    } else {
        remainder = QStringLiteral("Sem restante / perda");
    }
    // The right side holds money here, not kg, and only when something was recovered. Otherwise it
    // gets an empty text, for which productionReviewLine adds no label.
    column->addWidget(productionReviewLine(
        QuarvGlyph::deleteOutline, colors.onSurfaceVariant, remainder, QString(),
        figures.recoveredCents > 0 ? inventory::productionMoneyText(figures.recoveredCents) : QString(), page));

    column->addWidget(buildAveragePrices());
    column->addWidget(buildProfitForecast());
    column->addWidget(buildCostPreview());
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport, so long texts wrap. With the horizontal bar off,
    // a page wider than the view could not be scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    return scroll;
}

// Used by the review page and by the loss and costs step, which throws the card away and builds a
// new one at each live refresh. For that reason it reads everything from m_state and keeps no
// pointer to its labels. The card has no parent yet, so the caller must put it in a layout.
QWidget *ProductionScreen::buildCostPreview() {
    const inventory::ProductionFigures figures = inventory::productionFigures(m_state);
    QFrame *card = productionReviewCard(AppColors::current().surfaceContainerHigh, nullptr);
    card->setObjectName(QStringLiteral("productionCostPreview"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(productionTextLabel(QStringLiteral("Prévia de custo"), true, 0, card));
    column->addWidget(productionTextLabel(
        QStringLiteral("Insumos: ") + inventory::productionMoneyText(figures.insumosCents), false, 0, card));
    column->addWidget(productionTextLabel(
        QStringLiteral("Adicionais: ") + inventory::productionMoneyText(figures.extraCents), false, 0, card));
    column->addWidget(productionTextLabel(
        QStringLiteral("Recuperado: ") + inventory::productionMoneyText(figures.recoveredCents), false, 0, card));
    column->addWidget(productionTextLabel(
        QStringLiteral("Líquido: ") + inventory::productionMoneyText(figures.netCents), true, 0, card));
    column->addWidget(productionTextLabel(QStringLiteral("Unitário produto: ") +
                                              inventory::productionMoneyKgText(figures.unitCost) +
                                              QStringLiteral("/kg"),
                                          false, 0, card));
    return card;
}

QWidget *ProductionScreen::buildAveragePrices() {
    const AppColors &colors = AppColors::current();
    const inventory::ProductionFigures figures = inventory::productionFigures(m_state);
    QColor fill = colors.primaryContainer;
    // Only a tint: at 35% opacity the background behind the card still shows through, which sets
    // it apart from the two cards with a solid fill.
    fill.setAlphaF(0.35f);
    QFrame *card = productionReviewCard(fill, nullptr);
    card->setObjectName(QStringLiteral("productionAveragePrices"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(productionTextLabel(QStringLiteral("Preços médios (custo)"), true, 0, card));
    column->addWidget(new ProductionAveragePriceLine(
        QStringLiteral("Material de origem (custo médio atual)"),
        m_state.origem ? m_state.origem->name : QStringLiteral("—"),
        inventory::productionMoneyKgText(m_state.origem ? m_state.origem->averageCost : 0.0), false, card));
    column->addWidget(productionReviewRule(card));
    if (m_state.isPress()) {
        column->addWidget(new ProductionAveragePriceLine(
            QStringLiteral("Material prensado (custo médio desta produção)"),
            m_state.materialFardo ? m_state.materialFardo->name : QStringLiteral("—"),
            inventory::productionMoneyKgText(figures.unitCost), true, card));
        // Sets the bale's present average in stock against the cost of this run in the line above.
        // It reads the chosen bale, so it is left out when there is none.
        if (m_state.materialFardo) {
            column->addWidget(productionMutedLabel(QStringLiteral("Custo médio atual do fardo no estoque: ") +
                                                       inventory::productionMoneyKgText(
                                                           m_state.materialFardo->averageCost) +
                                                       QStringLiteral("/kg"),
                                                   card));
        }
    } else {
        // A single line stands for all outputs, because the same cost per kg applies to each of
        // them.
        column->addWidget(new ProductionAveragePriceLine(QStringLiteral("Saídas úteis (custo médio desta produção)"),
                                                         QStringLiteral("Rateio igual em todas as saídas"),
                                                         inventory::productionMoneyKgText(figures.unitCost), true,
                                                         card));
    }
    return card;
}

QWidget *ProductionScreen::buildProfitForecast() {
    const inventory::ProductionFigures figures = inventory::productionFigures(m_state);
    // The forecast and the cost figures come from the same m_state in the same call, so the totals
    // and their breakdown below describe one and the same run.
    const inventory::ProductionProfitForecast forecast = inventory::productionProfitForecast(m_state);
    const double source = inventory::productionSourceQuantity(m_state);
    // Serves only the text of the "kg × price" label. The sale total beside it comes from the
    // forecast and is not multiplied here.
    const double salePrice = m_state.origem ? m_state.origem->salePrice : 0.0;
    QFrame *card = productionReviewCard(AppColors::current().surfaceContainerHigh, nullptr);
    card->setObjectName(QStringLiteral("productionProfitForecast"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(productionTextLabel(QStringLiteral("Previsão de lucro"), true, 0, card));
    column->addWidget(
        productionMutedLabel(QStringLiteral("Compare vender a origem como está versus fazer a produção."), card));
    column->addWidget(productionTextLabel(QStringLiteral("1) Se vender sem produzir"), true, 0, card));
    column->addWidget(new ProductionInfoLine(
        QStringLiteral("Valor de venda (") + inventory::productionKgText(source) + QStringLiteral(" kg × ") +
            inventory::productionMoneyText(inventory::productionCents(salePrice)) + QStringLiteral("/kg)"),
        inventory::productionMoneyText(forecast.saleWithoutCents), std::nullopt, false, card));
    column->addWidget(new ProductionInfoLine(QStringLiteral("Custo da origem (estoque)"),
                                             inventory::productionMoneyText(forecast.sourceCostCents), std::nullopt,
                                             false, card));
    auto *without = new ProductionInfoLine(QStringLiteral("Lucro sem produzir"),
                                           inventory::productionMoneyText(forecast.profitWithoutCents),
                                           productionSignColour(forecast.profitWithoutCents), true, card);
    without->setObjectName(QStringLiteral("productionProfitWithout"));
    column->addWidget(without);
    column->addWidget(productionReviewRule(card));
    column->addWidget(productionTextLabel(QStringLiteral("2) Se fizer a produção"), true, 0, card));
    column->addWidget(new ProductionInfoLine(m_state.isPress() ? QStringLiteral("Valor de venda do produto")
                                                               : QStringLiteral("Valor de venda das saídas"),
                                             inventory::productionMoneyText(forecast.saleWithCents), std::nullopt,
                                             false, card));
    column->addWidget(new ProductionInfoLine(QStringLiteral("Custo total da produção (origem + custos − recuperado)"),
                                             inventory::productionMoneyText(forecast.netCents), std::nullopt, false,
                                             card));
    // Spells out the total in the line above: source cost plus extra costs minus what was
    // recovered. Parts of 10000, 2000 and 500 cents read as a net cost of 11500.
    column->addWidget(productionMutedLabel(QStringLiteral("  Insumos ") +
                                               inventory::productionMoneyText(figures.insumosCents) +
                                               QStringLiteral(" + adicionais ") +
                                               inventory::productionMoneyText(figures.extraCents) +
                                               QStringLiteral(" − recuperado ") +
                                               inventory::productionMoneyText(figures.recoveredCents),
                                           card));
    auto *with = new ProductionInfoLine(QStringLiteral("Lucro com a produção"),
                                        inventory::productionMoneyText(forecast.profitWithCents),
                                        productionSignColour(forecast.profitWithCents), true, card);
    with->setObjectName(QStringLiteral("productionProfitWith"));
    column->addWidget(with);
    QLabel *margin = productionMutedLabel(QStringLiteral("Margem sobre a venda: ") +
                                              inventory::productionPercentText(forecast.marginPercent) +
                                              QStringLiteral("%"),
                                          card);
    margin->setObjectName(QStringLiteral("productionMargin"));
    column->addWidget(margin);
    column->addWidget(productionReviewRule(card));
    auto *gainRow = new QHBoxLayout;
    auto *gainTexts = new QVBoxLayout;
    gainTexts->addWidget(productionTextLabel(QStringLiteral("Ganho da produção"), true, 0, card));
    gainTexts->addWidget(productionMutedLabel(QStringLiteral("(lucro com produção − lucro sem produzir)"), card));
    gainRow->addLayout(gainTexts, 1);
    // The gain compares the two profits, so it can be negative while the run itself earns money: a
    // profit of 10000 cents with the run against 12000 without it gives -2000. That shows in the
    // error colour although the profit line above keeps the gain colour.
    QLabel *gain = productionTextLabel(inventory::productionSignedMoneyText(forecast.gainCents), true, 3, card);
    gain->setObjectName(QStringLiteral("productionGain"));
    gain->setWordWrap(false);
    QPalette palette = gain->palette();
    // A label paints its text with the WindowText role, so this role alone carries the sign's
    // colour.
    palette.setColor(QPalette::WindowText, productionSignColour(forecast.gainCents));
    gain->setPalette(palette);
    gainRow->addWidget(gain, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(gainRow);
    // Only dismantling gets the detail, as a press run has one product and the sale line above
    // already covers it.
    if (!m_state.isPress() && !forecast.lines.isEmpty()) {
        column->addWidget(productionTextLabel(QStringLiteral("Detalhe por saída"), true, 0, card));
        for (const inventory::ProductionProfitLine &line : forecast.lines) {
            QLabel *detail = productionMutedLabel(
                line.nome + QStringLiteral(": venda ") +
                    inventory::productionMoneyText(inventory::productionCents(line.kg * line.precoKg)) + QStringLiteral(" (") +
                    inventory::productionKgText(line.kg) + QStringLiteral(" kg × ") +
                    inventory::productionMoneyText(inventory::productionCents(line.precoKg)) + QStringLiteral("/kg)"),
                card);
            // The same two-line cap as the titles in productionReviewLine, so a long material name
            // cannot stretch the card.
            detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 4);
            column->addWidget(detail);
        }
    }
    return card;
}

}  // namespace qv
