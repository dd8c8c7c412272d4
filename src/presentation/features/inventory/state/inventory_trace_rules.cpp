/*
 * Reads a service's JSON answer about a material's purchases into plain structs, and writes the
 * texts and shares shown from them. readTraceSummary takes the material's own figures, falling
 * back to the inventory record for the name, unit and stock, and keeps the purchase entries as raw
 * objects. readTraceOrigins then turns those entries into TraceOrigin values, which the share and
 * line functions work on. Fields that are missing or of another type end up as empty text, zero or
 * no value instead of stopping the read. No state is kept between calls.
 */
#include "presentation/features/inventory/state/inventory_trace_rules.h"

#include "core/utils/number_text.h"
#include "utils/pdf/inventory_trace_pdf.h"

#include <QJsonArray>
#include <QStringList>

#include <initializer_list>


namespace qv::inventory {

namespace texts = inventory_trace_texts;

namespace {

// Only an absent key or a JSON null counts as missing. A 0 or an empty text is present, so it is
// used as sent and stops the fallback.
bool traceKeyPresent(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QString traceText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Fifteen significant digits keep a long number sent as JSON readable: 12345678 stays
        // "12345678", where the default of six would write "1.23457e+07".
        return QString::number(value.toDouble(), 'g', 15);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Null, a missing value, an array or an object gives empty text.
    return {};
}

// The first of the keys whose trimmed text is not empty; empty when none.
QString traceFirstText(const QJsonObject &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        // Trimmed before the test, so a key holding only blanks does not hide a later key that has
        // a name.
        const QString text = traceText(object.value(QLatin1String(key))).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

bool traceNameIsUnknown(const QString &name) {
    // An empty name counts as unknown too, so callers need no separate test for it.
    const QString folded = name.trimmed().toLower();
    return folded.isEmpty() || folded == QStringLiteral("nao identificado") ||
           folded == QStringLiteral("não identificado");
}

}  // namespace

double traceNumeric(const QJsonValue &value) { return parseServiceDecimal(value); }

QString traceQuantity(const QString &unit, double quantity) {
    const QString trimmed = unit.trimmed();
    return quantityWithUnitText(quantity, 2, trimmed.isEmpty() ? QStringLiteral("UN") : trimmed);
}

std::optional<QString> traceDateText(const QJsonValue &value) {
    // The PDF's own reader, so the dialog and the PDF show one purchase at
    // the same hour.
    return InventoryTracePdfBuilder::formatarData(value);
}

TraceSummary readTraceSummary(const QJsonObject &answer, const InventoryItem &item) {
    TraceSummary summary;
    const QJsonValue error = answer.value(QStringLiteral("erroApi"));
    // Only a JSON true counts; the text "true" or the number 1 does not set the error.
    summary.error = error.isBool() && error.toBool();
    // A name sent as empty text still wins over the record's name; only a missing or null one
    // falls back.
    summary.materialName = traceKeyPresent(answer, "material") ? traceText(answer.value(QStringLiteral("material")))
                                                               : item.name;
    summary.materialName = summary.materialName.trimmed();
    const QString unit = traceText(answer.value(QStringLiteral("unidade")));
    // Here a blank unit does fall back to the record's. The text is kept untrimmed, and
    // traceQuantity trims it when writing.
    summary.unit = unit.trimmed().isEmpty() ? item.unit : unit;
    summary.currentStock = traceKeyPresent(answer, "estoqueAtual")
                               ? traceNumeric(answer.value(QStringLiteral("estoqueAtual")))
                               : item.quantity;
    const QJsonValue traceable = answer.value(QStringLiteral("rastreavel"));
    // Needs currentStock, so it has to follow the line that sets it. An explicit false always
    // wins, but a true cannot make an empty stock traceable: with true and a stock of 0 the result
    // is false.
    summary.traceable = (traceable.isBool() && !traceable.toBool()) ? false : summary.currentStock > 0;
    // The remaining total is preferred over the purchases total, even when it is sent as 0. With
    // neither key the total stays 0.
    if (traceKeyPresent(answer, "totalRemanescenteFifo")) {
        summary.identifiedTotal = traceNumeric(answer.value(QStringLiteral("totalRemanescenteFifo")));
    } else if (traceKeyPresent(answer, "totalComprasRastreadas")) {
        summary.identifiedTotal = traceNumeric(answer.value(QStringLiteral("totalComprasRastreadas")));
    }
    summary.divergence = traceNumeric(answer.value(QStringLiteral("divergenciaFifo")));
    const QJsonValue complete = answer.value(QStringLiteral("historicoMovimentacoesCompleto"));
    summary.historyComplete = complete.isBool() && complete.toBool();
    const QJsonValue origins = answer.value(QStringLiteral("origens"));
    if (origins.isArray()) {
        const QJsonArray array = origins.toArray();
        summary.origins.reserve(array.size());
        for (const QJsonValue &element : array) {
            // Entries that are not objects are dropped, so the list can be shorter than the array
            // received.
            if (element.isObject()) {
                summary.origins.append(element.toObject());
            }
        }
    }
    return summary;
}

TraceOrigin readTraceOrigin(const QJsonObject &origin) {
    TraceOrigin read;
    read.supplierName = traceText(origin.value(QStringLiteral("nomeFornecedor"))).trimmed();
    read.payeeName = traceFirstText(origin, {"beneficiario", "nomeBeneficiario", "nome_beneficiario"});
    read.paymentName = traceFirstText(origin, {"nomePagamento", "pagamento"});
    // The placeholder is set before the display name is worked out, so an entry with no names at
    // all shows the same text in both fields and tracePaymentLine leaves its line out.
    if (read.paymentName.isEmpty()) {
        read.paymentName = texts::kNotIdentified;
    }
    read.document = traceText(origin.value(QStringLiteral("cpfCnpj"))).trimmed();
    read.contact = traceText(origin.value(QStringLiteral("telefoneContato"))).trimmed();
    read.paymentForm = traceText(origin.value(QStringLiteral("formaPagamento"))).trimmed();
    // A remaining quantity sent as 0 means nothing is left and stays 0; `quantidade` is read only
    // when the key is missing or null.
    read.remaining = traceKeyPresent(origin, "quantidadeRemanescente")
                         ? traceNumeric(origin.value(QStringLiteral("quantidadeRemanescente")))
                         : traceNumeric(origin.value(QStringLiteral("quantidade")));
    read.bought = traceNumeric(origin.value(QStringLiteral("quantidadeOriginal")));
    read.used = traceNumeric(origin.value(QStringLiteral("quantidadeConsumida")));
    read.purchaseDate = traceDateText(origin.value(QStringLiteral("dataCompra")));
    read.orderNumber = traceText(origin.value(QStringLiteral("numeroPedido"))).trimmed();
    // Must come after the three names are read, since it chooses among them.
    read.displayName = traceDisplayName(read.supplierName, read.payeeName, read.paymentName);
    return read;
}

QList<TraceOrigin> readTraceOrigins(const QList<QJsonObject> &origins) {
    QList<TraceOrigin> read;
    read.reserve(origins.size());
    // One result for each entry, in the same order, so an index here matches the same index in the
    // summary's raw list.
    for (const QJsonObject &origin : origins) {
        read.append(readTraceOrigin(origin));
    }
    return read;
}

// With supplier "NÃO IDENTIFICADO", a blank payee and payment "Caixa", the result is "Caixa". The
// payment name is tested only for being blank.
QString traceDisplayName(const QString &supplier, const QString &payee, const QString &payment) {
    if (!traceNameIsUnknown(supplier)) {
        return supplier.trimmed();
    }
    if (!traceNameIsUnknown(payee)) {
        return payee.trimmed();
    }
    if (!payment.trimmed().isEmpty()) {
        return payment.trimmed();
    }
    return texts::kNotIdentified;
}

double traceRemainingSum(const QList<TraceOrigin> &origins) {
    double sum = 0;
    for (const TraceOrigin &origin : origins) {
        sum += origin.remaining;
    }
    return sum;
}

double traceShareBase(const QList<TraceOrigin> &origins, double currentStock) {
    const double sum = traceRemainingSum(origins);
    // With entries of 30 and 10 left the base is 40, so the shares are 75% and 25% and add up to
    // 100% even if the stock is 50.
    return sum > 0 ? sum : currentStock;
}

double traceShare(double remaining, double base) { return base > 0 ? remaining / base : 0.0; }

QString traceSharePercent(double remaining, double base) {
    return quantityText(traceShare(remaining, base) * 100.0, 1) + QLatin1Char('%');
}

std::optional<QString> traceDivergenceWarning(const TraceSummary &summary) {
    // A divergence of exactly the tolerance gives no warning. One the service did not send was
    // read as 0 and gives none either.
    if (!summary.traceable || !(summary.divergence > kTraceDivergenceTolerance)) {
        return std::nullopt;
    }
    // The quantity is stated only when the history is complete; otherwise the text blames the
    // history and gives no number.
    if (summary.historyComplete) {
        return texts::kDivergencePrefix + traceQuantity(summary.unit, summary.divergence) + texts::kDivergenceSuffix;
    }
    return texts::kIncompleteHistory;
}

// A traceable summary already has a stock above 0, so only the presence of entries is left to
// test.
bool traceExportOffered(const TraceSummary &summary) { return summary.traceable && !summary.origins.isEmpty(); }

QString traceOriginsLine(const QList<TraceOrigin> &origins, const QString &unit) {
    return QString::number(origins.size()) + texts::kOriginsLineMiddle +
           traceQuantity(unit, traceRemainingSum(origins));
}

std::optional<QString> tracePaymentLine(const TraceOrigin &origin) {
    // The payment name may already be the row's title; comparing without case keeps "CAIXA" from
    // being repeated under "Caixa".
    if (origin.paymentName.isEmpty() || origin.paymentName.compare(origin.displayName, Qt::CaseInsensitive) == 0) {
        return std::nullopt;
    }
    return texts::kPaymentPrefix + origin.paymentName;
}

std::optional<QString> traceBoughtUsedLine(const TraceOrigin &origin, const QString &unit) {
    QStringList parts;
    // Both quantities read as 0 when they are not sent, so an absent one leaves its part out and
    // does not show as "0".
    if (origin.bought > 0) {
        parts.append(texts::kBoughtPrefix + traceQuantity(unit, origin.bought));
    }
    if (origin.used > 0) {
        parts.append(texts::kUsedPrefix + traceQuantity(unit, origin.used));
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral("   "));
}

std::optional<QString> traceOrderDateLine(const TraceOrigin &origin) {
    QStringList parts;
    if (!origin.orderNumber.isEmpty()) {
        parts.append(texts::kOrderPrefix + origin.orderNumber);
    }
    if (origin.purchaseDate) {
        parts.append(*origin.purchaseDate);
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    // The separator goes only between parts, so an order number or a date on its own is shown
    // without it.
    return parts.join(texts::kJoin);
}

}  // namespace qv::inventory
