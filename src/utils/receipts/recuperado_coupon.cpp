#include "utils/receipts/recuperado_coupon.h"

#include "core/clock/clock.h"
#include "utils/preferences/company_preferences.h"

#include <QLocale>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QLocale &brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

bool isPorKgUnit(const QString &unit) {
    ProdutoRecuperado probe;
    probe.unidadeMedida = unit;
    return probe.isPorKg();
}

// A whole number without decimals, anything else with three.
QString formatUnits(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return brazil().toString(static_cast<qint64>(value));
    }
    return brazil().toString(std::isfinite(value) ? value : 0.0, 'f', 3);
}

QStringList detailLinesOf(const std::optional<QString> &description) {
    const QString text = description ? description->trimmed() : QString();
    if (text.isEmpty()) {
        return {};
    }
    return {text.startsWith(u'-') ? text : u"- "_s + text};
}

CouponLine buildLine(const RecuperadoCurrencyFormat &currency, const QString &name,
                     const std::optional<QString> &description, bool porKg, double measure, double units,
                     double unitPrice, double total) {
    CouponLine line;
    line.material = name.trimmed();
    line.detailLines = detailLinesOf(description);
    if (porKg) {
        line.quantity = formatRecuperadoPesoKg(measure);
        line.unitPrice = currency(unitPrice) + u"/kg"_s;
    } else {
        line.quantity = formatUnits(units) + u" UN"_s;
        line.unitPrice = currency(unitPrice) + u" · "_s + formatRecuperadoPesoKg(measure);
    }
    line.total = currency(total);
    return line;
}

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
    return brazil().toString(std::isfinite(kg) ? kg : 0.0, 'f', 3) + u" kg"_s;
}

CouponLine buildRecuperadoCupomLineFromCarrinho(const RecuperadoCurrencyFormat &currencyFormat,
                                                const RecuperadoVendaLinha &cartLine) {
    return buildLine(currencyFormat, cartLine.produto.nome, cartLine.produto.descricao, cartLine.produto.isPorKg(),
                     cartLine.pesoOrigem, cartLine.quantidade, cartLine.precoUnitario, cartLine.total());
}

CouponLine buildRecuperadoCupomLineFromVendaItem(const RecuperadoCurrencyFormat &currencyFormat,
                                                 const RecuperadoVendaItem &item,
                                                 const std::optional<QString> &description) {
    return buildLine(currencyFormat, item.produtoNome, description, isPorKgUnit(item.unidadeMedida), item.pesoOrigem,
                     item.quantidade, item.precoUnitario, item.valorTotal);
}

CouponData buildRecuperadoCouponData(const QList<CouponLine> &lines, const std::optional<QString> &clientName,
                                     const std::optional<QString> &operatorLogin, const QDateTime &time,
                                     qint64 orderNumber, double total, double totalWeight) {
    CouponData data;
    const QStringList companyLines = CompanyPreferences::buildHeaderLines();
    data.companyName = companyLines.isEmpty() ? u"Quarvex Desktop"_s : companyLines.first();
    data.headerLines = companyLines.mid(1);
    data.companyStyle = CompanyPreferences::cachedStyle();
    if (data.companyStyle.logoPath && !data.companyStyle.logoPath->trimmed().isEmpty()) {
        data.logoPath = data.companyStyle.logoPath;
    }
    data.operation = u"VENDA DE SUCATA"_s;
    data.orderNumber = QString::number(orderNumber);
    data.timestamp = time;
    data.total = total;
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
    double total = 0;
    for (const RecuperadoVendaLinha &line : cartLines) {
        lines.append(buildRecuperadoCupomLineFromCarrinho(currencyFormat, line));
        total += line.total();
    }
    return buildRecuperadoCouponData(lines, clientName, operatorLogin, time, orderNumber, total,
                                     somarPesoTotalRecuperadoCarrinho(cartLines));
}

CouponData buildRecuperadoCouponDataFromVenda(const RecuperadoCurrencyFormat &currencyFormat,
                                              const RecuperadoVenda &sale) {
    QList<CouponLine> lines;
    for (const RecuperadoVendaItem &item : sale.itens) {
        lines.append(buildRecuperadoCupomLineFromVendaItem(currencyFormat, item, item.produtoDescricao));
    }
    return buildRecuperadoCouponData(lines, sale.nomeCliente, sale.usuarioLogin, saleTime(sale.criadoEm), sale.id,
                                     sale.total, somarPesoTotalRecuperadoVenda(sale.itens));
}

QString formatRecuperadoVendaItemResumo(const RecuperadoVendaItem &item) {
    const QString name = item.produtoNome.trimmed();
    if (isPorKgUnit(item.unidadeMedida)) {
        const QString weight = formatRecuperadoPesoKg(item.pesoOrigem);
        return name.isEmpty() ? weight : weight + u" "_s + name;
    }
    const QString units = formatUnits(item.quantidade);
    return name.isEmpty() ? units + u" un"_s : units + u" un "_s + name;
}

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

double somarPesoTotalRecuperadoCarrinho(const QList<RecuperadoVendaLinha> &cartLines) {
    double sum = 0;
    for (const RecuperadoVendaLinha &line : cartLines) {
        sum += line.pesoOrigem;
    }
    return sum;
}

double somarPesoTotalRecuperadoVenda(const QList<RecuperadoVendaItem> &items) {
    double sum = 0;
    for (const RecuperadoVendaItem &item : items) {
        sum += item.pesoOrigem;
    }
    return sum;
}

}  // namespace qv
