/*
 * Builds the receipt data of a recovered-products sale and the short texts that sum up its items.
 * The cart path and the saved-sale path each make one CouponLine per entry through buildLine, add
 * the totals in whole centavos, and meet in buildRecuperadoCouponData, which adds the company,
 * client and operator. The kind of unit decides which number is the measure, and that choice is
 * left to ProdutoRecuperado. No state is kept here, but the company header, its style and the
 * fallback time are read from shared sources, so the same sale can give a different receipt later.
 */
#include "utils/receipts/recuperado_coupon.h"

#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "utils/preferences/company_preferences.h"

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A saved item has its unit as text only, so a blank product carrying that unit answers isPorKg
// and isPorLitro. The rules for unit spellings thus stay in ProdutoRecuperado, and only the
// answers that depend on the unit may be used from this probe.
ProdutoRecuperado probeOfUnit(const QString &unit) {
    ProdutoRecuperado probe;
    probe.unidadeMedida = unit;
    return probe;
}

bool isPorKgUnit(const QString &unit) { return probeOfUnit(unit).isPorKg(); }

// A whole number without decimals, anything else with three.
QString formatUnits(double value) { return quantityText(value, 3, QuantityDecimals::wholeOrFixed); }

QString formatLitres(double value) { return quantityText(value, 3); }

// A missing or blank description gives no detail line at all. "limpo" becomes "- limpo", while "-
// limpo" is left as it is, so the dash is not doubled.
QStringList detailLinesOf(const std::optional<QString> &description) {
    const QString text = description ? description->trimmed() : QString();
    if (text.isEmpty()) {
        return {};
    }
    return {text.startsWith(u'-') ? text : u"- "_s + text};
}

// How a line is measured on the receipt: by kg, by litre or by unit.
enum class Medida { kg, litro, unidade };

// Kg is asked first, then litre; a unit that neither test accepts is sold by the piece.
Medida medidaDe(const ProdutoRecuperado &produto) {
    if (produto.isPorKg()) {
        return Medida::kg;
    }
    return produto.isPorLitro() ? Medida::litro : Medida::unidade;
}

// Each line in its own unit and quantity, the price per that unit: "0,556 kg"
// at "R$ 38,50/kg", "2,500 L" at "R$ 4,90/L", "3 UN" at "R$ 35,00/UN".
CouponLine buildLine(const RecuperadoCurrencyFormat &currency, const QString &name,
                     const std::optional<QString> &description, Medida medida, double measure, double units,
                     double unitPrice, qint64 totalCents) {
    // Only one of measure and units is printed: measure for kg and litre, units for pieces. The
    // total is the caller's and is not recomputed from price and quantity, so 0.556 kg at 38.50
    // (21.406) prints whatever centavos the caller settled on.
    CouponLine line;
    line.material = name.trimmed();
    line.detailLines = detailLinesOf(description);
    switch (medida) {
    case Medida::kg:
        line.quantity = formatRecuperadoPesoKg(measure);
        line.unitPrice = currency(unitPrice) + u"/kg"_s;
        break;
    case Medida::litro:
        line.quantity = quantityWithUnitText(measure, 3, u"L"_s);
        line.unitPrice = currency(unitPrice) + u"/L"_s;
        break;
    case Medida::unidade:
        line.quantity = quantityWithUnitText(units, 3, u"UN"_s, QuantityDecimals::wholeOrFixed);
        line.unitPrice = currency(unitPrice) + u"/UN"_s;
        break;
    }
    line.total = currency(static_cast<double>(totalCents) / 100.0);
    return line;
}

// A missing, blank or unreadable timestamp falls back to the current time, so the receipt still
// has one. Text with a zone is converted for printing: 15:00Z shows as 12:00 on a machine at
// UTC-3.
QDateTime saleTime(const std::optional<QString> &createdAt) {
    const QString text = createdAt ? createdAt->trimmed() : QString();
    if (!text.isEmpty()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid()) {
            return parsed.toLocalTime();
        }
    }
    return Clock::current().now();
}

}  // namespace

QString formatRecuperadoPesoKg(double kg) {
    return quantityWithUnitText(kg, 3, u"kg"_s);
}

// The cart line still holds its product, so no probe is needed, and its own methods give the
// measure and the rounded total.
CouponLine buildRecuperadoCupomLineFromCarrinho(const RecuperadoCurrencyFormat &currencyFormat,
                                                const RecuperadoVendaLinha &cartLine) {
    return buildLine(currencyFormat, cartLine.produto.nome, cartLine.produto.descricao, medidaDe(cartLine.produto),
                     cartLine.medidaVendida(), cartLine.quantidade, cartLine.precoUnitario, cartLine.totalCentavos());
}

// The description comes separately from the item, so a caller can pass another text or none. An
// amount that moneyCents gives no value for prints as zero, and buildRecuperadoCouponDataFromVenda
// counts it as zero too, which keeps the lines and their sum equal.
CouponLine buildRecuperadoCupomLineFromVendaItem(const RecuperadoCurrencyFormat &currencyFormat,
                                                 const RecuperadoVendaItem &item,
                                                 const std::optional<QString> &description) {
    const Medida medida = medidaDe(probeOfUnit(item.unidadeMedida));
    // The measure of a kg or litre item is what left the stock, which is the
    // quantity sold.
    const double measure = medida == Medida::unidade ? item.pesoOrigem
                           : item.pesoOrigem > 0      ? item.pesoOrigem
                                                      : item.quantidade;
    return buildLine(currencyFormat, item.produtoNome, description, medida, measure, item.quantidade,
                     item.precoUnitario, moneyCents(item.valorTotal).value_or(0));
}

// Total and weight are taken as given and not checked against the lines, so the caller must derive
// them from the same entries.
CouponData buildRecuperadoCouponData(const QList<CouponLine> &lines, const std::optional<QString> &clientName,
                                     const std::optional<QString> &operatorLogin, const QDateTime &time,
                                     qint64 orderNumber, double total, double totalWeight) {
    CouponData data;
    // The first header line serves as the company name and the rest go below it. With no lines,
    // mid(1) is also empty, so the fallback name stands alone.
    const QStringList companyLines = CompanyPreferences::buildHeaderLines();
    data.companyName = companyLines.isEmpty() ? u"Quarvex Desktop"_s : companyLines.first();
    data.headerLines = companyLines.mid(1);
    data.companyStyle = CompanyPreferences::cachedStyle();
    // A path of blanks counts as no logo, so logoPath is then left as CouponData sets it.
    if (data.companyStyle.logoPath && !data.companyStyle.logoPath->trimmed().isEmpty()) {
        data.logoPath = data.companyStyle.logoPath;
    }
    data.operation = u"VENDA DE SUCATA"_s;
    data.orderNumber = QString::number(orderNumber);
    data.timestamp = time;
    data.total = total;
    // Counts receipt lines, not pieces: a single line of "3 UN" is one item.
    data.itemCount = static_cast<int>(lines.size());
    data.lines = lines;
    data.counterpartyLabel = u"Cliente"_s;
    const QString client = clientName ? clientName->trimmed() : QString();
    data.counterpartyValue = client.isEmpty() ? u"Não informado"_s : client;
    data.footerMessage = buildCouponFooterMessage(u"venda"_s);
    data.operatorName = operatorLogin;
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    data.totalWeight = totalWeight;
    return data;
}

CouponData buildRecuperadoCouponDataFromCarrinho(const RecuperadoCurrencyFormat &currencyFormat,
                                                 const QList<RecuperadoVendaLinha> &cartLines,
                                                 const std::optional<QString> &clientName,
                                                 const std::optional<QString> &operatorLogin, const QDateTime &time,
                                                 qint64 orderNumber) {
    QList<CouponLine> lines;
    // The sum uses the same totalCentavos that each line prints, and integers do not drift: three
    // lines of 3333 give 9999, which is 99.99 on the receipt.
    qint64 totalCents = 0;
    for (const RecuperadoVendaLinha &line : cartLines) {
        lines.append(buildRecuperadoCupomLineFromCarrinho(currencyFormat, line));
        totalCents += line.totalCentavos();
    }
    return buildRecuperadoCouponData(lines, clientName, operatorLogin, time, orderNumber,
                                     static_cast<double>(totalCents) / 100.0,
                                     somarPesoTotalRecuperadoCarrinho(cartLines));
}

CouponData buildRecuperadoCouponDataFromVenda(const RecuperadoCurrencyFormat &currencyFormat,
                                              const RecuperadoVenda &sale) {
    // Each item's total as the service keeps it, to the centavo; the receipt's
    // total is the sum of those printed lines (the sale's own total may be the
    // unrounded sum, a centavo off them). A sale read without its items keeps
    // the service's total.
    QList<CouponLine> lines;
    // Each item is turned into centavos before adding, as on its printed line. Two items of 10.004
    // count 1000 each and total 20.00, where the raw sum of 20.008 would round to 20.01.
    qint64 totalCents = 0;
    for (const RecuperadoVendaItem &item : sale.itens) {
        lines.append(buildRecuperadoCupomLineFromVendaItem(currencyFormat, item, item.produtoDescricao));
        totalCents += moneyCents(item.valorTotal).value_or(0);
    }
    const double total = sale.itens.isEmpty() ? sale.total : static_cast<double>(totalCents) / 100.0;
    return buildRecuperadoCouponData(lines, sale.nomeCliente, sale.usuarioLogin, saleTime(sale.criadoEm), sale.id,
                                     total, somarPesoTotalRecuperadoVenda(sale.itens));
}

// A blank name is dropped together with its space, leaving the quantity alone.
QString formatRecuperadoVendaItemResumo(const RecuperadoVendaItem &item) {
    const QString name = item.produtoNome.trimmed();
    if (isPorKgUnit(item.unidadeMedida)) {
        const QString weight = formatRecuperadoPesoKg(item.pesoOrigem);
        return name.isEmpty() ? weight : weight + u" "_s + name;
    }
    const QString units = formatUnits(item.quantidade);
    return name.isEmpty() ? units + u" un"_s : units + u" un "_s + name;
}

// Items keep their order and are not merged, so a product sold twice is listed twice. An empty
// list gives a phrase instead of an empty text.
QString formatRecuperadoVendaItensResumo(const QList<RecuperadoVendaItem> &items) {
    if (items.isEmpty()) {
        return u"Sem itens registrados"_s;
    }
    QStringList parts;
    for (const RecuperadoVendaItem &item : items) {
        parts.append(formatRecuperadoVendaItemResumo(item));
    }
    return parts.join(u", "_s);
}

QString formatRecuperadoOutrasMedidas(const QuantityTotals &totals) {
    QStringList parts;
    for (const UnitQuantity &entry : totals.counted) {
        // The stored unit name goes through the same probe. Litres get a fixed capital L, while
        // other units are lowercased, so 5 under "UN" reads "5 un".
        const bool litros = probeOfUnit(entry.unit).isPorLitro();
        parts.append(litros ? formatLitres(entry.quantity) + u" L"_s
                            : formatUnits(entry.quantity) + u' ' + entry.unit.toLower());
    }
    return parts.join(u" · "_s);
}

// Items are added under three fixed names, not their own unit text, so different spellings of one
// unit end up in one total.
QuantityTotals somarMedidasRecuperadoVenda(const QList<RecuperadoVendaItem> &items) {
    QuantityTotals totals;
    for (const RecuperadoVendaItem &item : items) {
        const ProdutoRecuperado probe = probeOfUnit(item.unidadeMedida);
        if (probe.isPorKg()) {
            totals.add(u"KG"_s, item.pesoOrigem);
        } else if (probe.isPorLitro()) {
            // Falls back to the quantity when no positive origin measure is stored, as the printed
            // litre line does, so both show the same litres.
            totals.add(u"L"_s, item.pesoOrigem > 0 ? item.pesoOrigem : item.quantidade);
        } else {
            totals.add(u"UN"_s, item.quantidade);
        }
    }
    return totals;
}

// Every line is added under its unit, and QuantityTotals keeps the kilograms apart; reading just
// that field leaves out litres and pieces.
double somarPesoTotalRecuperadoCarrinho(const QList<RecuperadoVendaLinha> &cartLines) {
    QuantityTotals totals;
    for (const RecuperadoVendaLinha &line : cartLines) {
        totals.add(line.unidadeDaMedida(), line.medidaVendida());
    }
    return totals.kilograms;
}

// Shares the sum of somarMedidasRecuperadoVenda, so a sale's weight on the receipt cannot differ
// from the kilograms of its measures.
double somarPesoTotalRecuperadoVenda(const QList<RecuperadoVendaItem> &items) {
    return somarMedidasRecuperadoVenda(items).kilograms;
}

}  // namespace qv
