/*
 * Keeps unfinished purchases and sales as JSON drafts in the key-value preferences, each stamped
 * with its owner, so that one user's draft is not restored to another. Writing goes from the sales
 * state through buildDraft to hand-built text; reading goes through takeDraftOf, which finds the
 * owner's document, and restoreDraft, which rebuilds the lines and the editing data. Each flow has
 * one main key, plus owner keys where displaced drafts wait. Saving and restoring copy a foreign
 * or unreadable draft to a side key before the main key is reused. The same JSON writers produce
 * the text behind the editing snapshot hash, so their output format matters beyond storage.
 */
#include "presentation/features/sales/state/sales_drafts.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <exception>

namespace qv {
namespace {

// Describes the exception being handled, so it has to be called from inside a catch block;
// elsewhere there is no current exception to read.
void logDraftFailure(const QString &step) {
    debugPrint(QStringLiteral("SalesController: ") + step + QStringLiteral(": ") +
               describeException(std::current_exception()));
}

// -- the compact JSON text of drafts and of the snapshot hash --
// Members keep the order they are written in; texts escape only the quote, the
// backslash and control characters; numbers are written in the shortest form
// that reads back the same value, with a decimal point inside [1e-6, 1e21)
// (10.0, 35.5, 0.0) and in exponent form outside it (1e+21, 1e-7).

QString draftJsonString(const QString &text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        // The loop goes over UTF-16 units, so a character outside the basic plane passes through
        // as its two surrogates, unchanged.
        const char16_t unit = ch.unicode();
        switch (unit) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (unit < 0x20) {
                out += QStringLiteral("\\u00") + QString::number(unit, 16).rightJustified(2, QLatin1Char('0'));
            } else {
                out += ch;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString draftJsonDouble(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // Zero is handled apart because it lies below 1e-6 and would otherwise take the exponent form.
    // The sign bit is asked for since -0.0 compares equal to 0.
    if (value == 0) {
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    }
    char buffer[400];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        // Without a precision argument, to_chars gives the shortest text that reads back as the
        // same value. In this range that takes a few dozen characters at most, far less than the
        // buffer, so the error code is not looked at.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        QString text = QString::fromLatin1(buffer, result.ptr - buffer);
        // A whole number comes out without a point: 35 gives "35" and is completed to "35.0".
        if (!text.contains(QLatin1Char('.'))) {
            text += QStringLiteral(".0");
        }
        return text;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // "1e-07" → "1e-7": the exponent without leading zeros.
    static const QRegularExpression exponent(QStringLiteral("e([+-])0+(\\d)"));
    // An exponent such as "e+21" has no leading zero, does not match and stays as it is.
    text.replace(exponent, QStringLiteral("e\\1\\2"));
    return text;
}

// An absent text becomes null and an empty one becomes "", so the two stay distinct in the
// snapshot text and lead to different input for the hash.
QString draftJsonOptionalText(const std::optional<QString> &text) {
    return text ? draftJsonString(*text) : QStringLiteral("null");
}

QString draftJsonOptionalInteger(const std::optional<qint64> &number) {
    return number ? QString::number(*number) : QStringLiteral("null");
}

// An object of members already in JSON text, in order.
QString draftJsonObject(const QList<QPair<QString, QString>> &members) {
    // Built by hand rather than with QJsonObject, which sorts its keys: the snapshot hash depends
    // on the exact text, so the order of members must stay fixed.
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0) {
            out += QLatin1Char(',');
        }
        // The name is quoted and escaped here, but the value goes in untouched. A caller that
        // passes plain text as a value must run it through draftJsonString first, or the document
        // will not parse.
        out += draftJsonString(members.at(i).first) + QLatin1Char(':') + members.at(i).second;
    }
    return out + QLatin1Char('}');
}

QString draftJsonArray(const QStringList &elements) {
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

// -- draft documents --

using DraftMembers = QList<QPair<QString, QString>>;

void appendWeightDiscount(DraftMembers &members, std::optional<double> pesoBruto, std::optional<double> descontoPeso,
                          std::optional<ItemPesoDescontoTipo> tipo) {
    // As the order items carry it: only a known kind with a positive discount
    // of a positive gross weight.
    if (!tipo || !descontoPeso || *descontoPeso <= 0 || !pesoBruto || *pesoBruto <= 0) {
        return;
    }
    const QString bruto = draftJsonDouble(*pesoBruto);
    const QString desconto = draftJsonDouble(*descontoPeso);
    const QString kind = draftJsonString(itemPesoDescontoTipoApiValue(*tipo));
    // Each figure is written under a snake-case and a camel-case name; readDraftLineBase accepts
    // either one.
    members.append({QStringLiteral("peso_bruto"), bruto});
    members.append({QStringLiteral("pesoBruto"), bruto});
    members.append({QStringLiteral("desconto_peso"), desconto});
    members.append({QStringLiteral("descontoPeso"), desconto});
    members.append({QStringLiteral("tipo_desconto"), kind});
    members.append({QStringLiteral("tipoDesconto"), kind});
}

// Writes the members that purchase and sale lines have in common, relying on both types using the
// same field names. The callers append their own members after these.
template <typename Line>
DraftMembers draftLineHead(const Line &line) {
    DraftMembers members{{QStringLiteral("id"), draftJsonString(line.id)},
                         {QStringLiteral("material"), draftJsonString(line.material)}};
    // An unknown id is left out rather than written as null; on restoring, resolveMaterialId then
    // tries to find it by the material's name.
    if (line.materialId) {
        members.append({QStringLiteral("material_id"), QString::number(*line.materialId)});
    }
    const QString quantity = draftJsonDouble(line.quantity);
    const QString price = draftJsonDouble(line.unitPrice);
    members.append({QStringLiteral("peso"), quantity});
    members.append({QStringLiteral("quantidade"), quantity});
    members.append({QStringLiteral("unitPrice"), price});
    members.append({QStringLiteral("valor_unitario"), price});
    return members;
}

QString purchaseDraftLine(const PurchaseLine &line) {
    DraftMembers members = draftLineHead(line);
    const QString salePrice = draftJsonDouble(line.saleUnitPrice);
    members.append({QStringLiteral("saleUnitPrice"), salePrice});
    members.append({QStringLiteral("sale_unit_price"), salePrice});
    members.append({QStringLiteral("valor_venda"), salePrice});
    // Restoring reads the quantity and the prices back, not this figure, so changing it in a
    // stored draft has no effect on the restored line.
    members.append({QStringLiteral("subtotal"), draftJsonDouble(line.total())});
    appendWeightDiscount(members, line.pesoBruto, line.descontoPeso, line.tipoDesconto);
    return draftJsonObject(members);
}

QString saleDraftLine(const SaleLine &line) {
    DraftMembers members = draftLineHead(line);
    members.append({QStringLiteral("subtotal"), draftJsonDouble(line.total())});
    appendWeightDiscount(members, line.pesoBruto, line.descontoPeso, line.tipoDesconto);
    return draftJsonObject(members);
}

// An edit belongs to one flow: while a sale order is being edited, the purchase draft is written
// without editing data.
bool isEditingFlow(const SalesState &state, SaleFlowType flow) {
    return state.editingOrderNumber && state.editingFlow == flow;
}

QString draftTimestampText(const std::optional<QDateTime> &timestamp) {
    if (!timestamp || !timestamp->isValid()) {
        return QStringLiteral("null");
    }
    if (timestamp->timeSpec() == Qt::UTC) {
        // The Z marks the text as UTC, so that parseDateTime converts it back to the same moment
        // in local time. Text without a mark is read there as local time already.
        return draftJsonString(timestamp->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
    }
    return draftJsonString(timestamp->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

std::optional<QByteArray> buildDraft(SaleFlowType flow, const SalesState &state, const SalesDraftOwner &owner) {
    // A flow other than purchase takes the sale path, the same split that draftFlowKey makes for
    // the key.
    const bool purchase = flow == SaleFlowType::purchase;
    QStringList items;
    if (purchase) {
        for (const PurchaseLine &line : state.purchases) {
            items.append(purchaseDraftLine(line));
        }
    } else {
        for (const SaleLine &line : state.sales) {
            items.append(saleDraftLine(line));
        }
    }
    // Without lines there is no draft, even when a supplier or client is already chosen; persist
    // then removes what is stored under the key.
    if (items.isEmpty()) {
        return std::nullopt;
    }
    DraftMembers members;
    if (purchase) {
        members.append({QStringLiteral("selectedSupplier"), draftJsonOptionalText(state.selectedSupplier)});
    } else {
        members.append({QStringLiteral("selectedClient"), draftJsonOptionalText(state.selectedClient)});
    }
    if (isEditingFlow(state, flow)) {
        // The editing data is already a JSON object in text form, so it goes in as a nested object
        // and must not be quoted again.
        members.append({QStringLiteral("editing"), QString::fromUtf8(SalesDrafts::buildDraftEditingMeta(state, flow))});
    }
    members.append({QStringLiteral("items"), draftJsonArray(items)});
    // These two members are the stamp that ownerOfDraft reads back to decide whose draft this is.
    members.append({QStringLiteral("codigoCliente"), draftJsonString(owner.codigoCliente)});
    members.append({QStringLiteral("usuario"), draftJsonString(owner.usuario)});
    return draftJsonObject(members).toUtf8();
}

// -- where drafts are kept --

QString draftFlowKey(SaleFlowType flow) {
    return flow == SaleFlowType::purchase ? SalesDrafts::kPurchaseKey : SalesDrafts::kSaleKey;
}

// The key a draft of another owner waits under (the owner in hexadecimal, so
// no character of a client code can reach the store's key syntax).
QString draftOwnerKey(SaleFlowType flow, const SalesDraftOwner &owner) {
    // Client code "12" and user "7" give the flow's key followed by "@3132@37". Hexadecimal digits
    // never contain "@", so the two parts cannot run into each other, and different owners get
    // different keys.
    return draftFlowKey(flow) + QLatin1Char('@') + QString::fromLatin1(owner.codigoCliente.toUtf8().toHex()) +
           QLatin1Char('@') + QString::fromLatin1(owner.usuario.toUtf8().toHex());
}

// A draft that does not read is kept under a key of its own, for support.
void setDraftAsideAsUnreadable(SaleFlowType flow, const QString &raw) {
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString key = draftFlowKey(flow) + QStringLiteral(".ilegivel-") + stamp;
    // Two texts set aside in the same millisecond would share a stamp; the counter adds "-1", "-2"
    // and so on, so the earlier text is not overwritten.
    for (int n = 1; prefs.contains(key); ++n) {
        key = draftFlowKey(flow) + QStringLiteral(".ilegivel-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    prefs.setString(key, raw);
    debugPrint(QStringLiteral("SalesController: unreadable draft kept aside as ") + key);
}

// A readable draft document: an object whose "items" is a list.
std::optional<QJsonObject> readDraftDocument(const QString &raw) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
    // A missing "items" reads as undefined, which is not an array, so it is refused here as well.
    // An empty list passes; single lines are judged later by keepsDraftLine.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("items")).isArray()) {
        return std::nullopt;
    }
    return document.object();
}

SalesDraftOwner ownerOfDraft(const QJsonObject &document) {
    return {SalesDrafts::stringValue(document.value(QStringLiteral("codigoCliente"))),
            SalesDrafts::stringValue(document.value(QStringLiteral("usuario")))};
}

// The stored text of this owner's draft of the flow, taking it back from its
// owner's key when it waited there; a draft of another owner under the flow's
// key is moved to that owner's key first, and one that does not read is set aside.
std::optional<QJsonObject> takeDraftOf(SaleFlowType flow, const SalesDraftOwner &owner) {
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    const QString key = draftFlowKey(flow);
    const std::optional<QString> raw = prefs.getString(key);
    if (raw && !raw->trimmed().isEmpty()) {
        const std::optional<QJsonObject> document = readDraftDocument(*raw);
        if (!document) {
            setDraftAsideAsUnreadable(flow, *raw);
            prefs.remove(key);
        } else if (const SalesDraftOwner stored = ownerOfDraft(*document); stored == owner) {
            // The draft stays under the main key, so restoring it does not use it up. The owner's
            // key is not looked at in this case.
            return document;
        } else {
            // Copied before it is removed: a failure between the two steps leaves the draft stored
            // twice rather than lost.
            prefs.setString(draftOwnerKey(flow, stored), *raw);
            prefs.remove(key);
        }
    }
    // Reaching this point means that the main key held nothing usable for this owner, or that its
    // content has just been moved away, so the key is free to take a waiting draft.
    const QString ownKey = draftOwnerKey(flow, owner);
    const std::optional<QString> kept = prefs.getString(ownKey);
    if (!kept) {
        return std::nullopt;
    }
    prefs.remove(ownKey);
    const std::optional<QJsonObject> document = readDraftDocument(*kept);
    if (!document) {
        setDraftAsideAsUnreadable(flow, *kept);
        return std::nullopt;
    }
    // The waiting draft goes back under the main key, where persist, clear and the next restore
    // look for it.
    prefs.setString(key, *kept);
    return document;
}

template <typename Line>
Line readDraftLineBase(const QJsonObject &item, const QList<MaterialItem> &materials) {
    Line line;
    // An absent name becomes an empty text, and keepsDraftLine later drops such a line.
    line.material = item.contains(QStringLiteral("material")) ? jsonTextForm(item.value(QStringLiteral("material")))
                                                              : QString();
    line.materialId = SalesDrafts::resolveMaterialId(
        line.material, jsonFirstOf(item, {"material_id", "materialId", "id_material"}), materials);
    line.quantity = SalesDrafts::parseTempDouble(jsonFirstOf(item, {"quantidade", "peso", "quantity"}));
    line.unitPrice = SalesDrafts::parseTempDouble(jsonFirstOf(item, {"unitPrice", "valor_unitario", "valor"}));
    const QString id = SalesDrafts::stringValue(item.value(QStringLiteral("id")));
    // A line stored without an id gets a new random one, so that restored lines can still be told
    // apart.
    line.id = id.isEmpty() ? crypto::uuidV4() : id;
    line.pesoBruto = SalesDrafts::parseNullableDouble(jsonFirstOf(item, {"peso_bruto", "pesoBruto"}));
    line.descontoPeso = SalesDrafts::parseNullableDouble(jsonFirstOf(item, {"desconto_peso", "descontoPeso"}));
    line.tipoDesconto = tryParseItemPesoDescontoTipo(jsonFirstOf(item, {"tipo_desconto", "tipoDesconto"}));
    return line;
}

template <typename Line>
bool keepsDraftLine(const Line &line) {
    // The comparison is false for NaN too, so a line whose quantity is not a usable number is
    // dropped together with those at zero or below.
    return !line.material.trimmed().isEmpty() && line.quantity > 0;
}

SalesDraftRestore restoreDraft(SaleFlowType flow, const SalesDraftOwner &owner, const QList<MaterialItem> &materials) {
    SalesDraftRestore restored;
    try {
        const std::optional<QJsonObject> document = takeDraftOf(flow, owner);
        if (!document) {
            return restored;
        }
        const bool purchase = flow == SaleFlowType::purchase;
        const QString counterparty = SalesDrafts::stringValue(
            document->value(purchase ? QStringLiteral("selectedSupplier") : QStringLiteral("selectedClient")));
        // The field is set only for a non-empty text, so a stored null or blank selection does not
        // replace the default with an empty name.
        if (!counterparty.isEmpty()) {
            restored.counterparty = counterparty;
        }
        int kept = 0;
        for (const QJsonObject &item : jsonObjects(document->value(QStringLiteral("items")))) {
            if (purchase) {
                PurchaseLine line = readDraftLineBase<PurchaseLine>(item, materials);
                line.saleUnitPrice =
                    SalesDrafts::parseTempDouble(jsonFirstOf(item, {"saleUnitPrice", "sale_unit_price", "valor_venda"}));
                if (keepsDraftLine(line)) {
                    restored.purchases.append(std::move(line));
                    ++kept;
                }
            } else {
                SaleLine line = readDraftLineBase<SaleLine>(item, materials);
                if (keepsDraftLine(line)) {
                    restored.sales.append(std::move(line));
                    ++kept;
                }
            }
        }
        // Set even when none of the lines was kept: the counterparty alone may have been restored,
        // and the caller can still tell that a document was there.
        restored.found = true;
        const QJsonValue editing = document->value(QStringLiteral("editing"));
        // Editing data is taken only when at least one line survived; otherwise the draft would
        // reopen an order with no lines in it.
        if (kept > 0 && editing.isObject()) {
            const QJsonObject meta = editing.toObject();
            const QJsonValue numberValue = jsonIsPresent(meta.value(QStringLiteral("orderNumber")))
                                               ? meta.value(QStringLiteral("orderNumber"))
                                               : meta.value(QStringLiteral("editingOrderNumber"));
            const QString number = SalesDrafts::stringValue(numberValue);
            // Editing data without an order number, or made for another flow, is ignored while the
            // restored lines stay. They then come back without a link to an existing order.
            if (!number.isEmpty() && SalesDrafts::parseSaleFlowType(meta.value(QStringLiteral("flow"))) == flow) {
                restored.editingTaken = true;
                restored.editingOrderNumber = number;
                const QJsonValue original = meta.value(QStringLiteral("originalOrderNumber"));
                // Without an original number of its own, the edit refers to the order number
                // itself, the same fallback that buildDraftEditingMeta uses when writing.
                restored.editingOriginalOrderNumber = jsonIsPresent(original) ? SalesDrafts::stringValue(original)
                                                                              : number;
                restored.editingTimestamp = SalesDrafts::parseDateTime(meta.value(QStringLiteral("timestamp")));
                restored.editingSessionId = SalesDrafts::stringValue(meta.value(QStringLiteral("sessionId")));
                restored.editingSnapshotHash = SalesDrafts::stringValue(meta.value(QStringLiteral("snapshotHash")));
                restored.editingIsPermuta = SalesDrafts::parseBool(meta.value(QStringLiteral("isPermuta")));
            }
        }
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao restaurar rascunho"));
        // A new result is returned because the other one may already hold some lines; a failure
        // midway must not hand over half a draft.
        return SalesDraftRestore{};
    }
    return restored;
}

}  // namespace

SalesDraftOwner SalesDraftOwner::current() {
    SalesDraftOwner owner;
    try {
        // A missing client code or user id becomes an empty text, so there is still an owner value
        // to stamp on drafts and to compare with.
        owner.codigoCliente = AuthPreferences::trimmedCodigoCliente().value_or(QString());
        const std::optional<qint64> user = AuthPreferences::getUserId();
        owner.usuario = user ? QString::number(*user) : QString();
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao ler o dono do rascunho"));
    }
    return owner;
}

std::optional<QByteArray> SalesDrafts::buildPurchaseDraft(const SalesState &state, const SalesDraftOwner &owner) {
    return buildDraft(SaleFlowType::purchase, state, owner);
}

std::optional<QByteArray> SalesDrafts::buildSaleDraft(const SalesState &state, const SalesDraftOwner &owner) {
    return buildDraft(SaleFlowType::sale, state, owner);
}

// Saves the flow's current lines as this owner's draft. Failures are caught and logged, so saving
// a draft does not interrupt the caller.
void SalesDrafts::persist(SaleFlowType flow, const SalesState &state, const SalesDraftOwner &owner) {
    try {
        KeyValuePreferences &prefs = KeyValuePreferences::instance();
        // A draft under the key that does not read, or is another owner's, is
        // kept aside before this owner's write or removal takes the key.
        if (const std::optional<QString> raw = prefs.getString(draftFlowKey(flow)); raw && !raw->trimmed().isEmpty()) {
            const std::optional<QJsonObject> stored = readDraftDocument(*raw);
            if (!stored) {
                setDraftAsideAsUnreadable(flow, *raw);
            } else if (const SalesDraftOwner storedOwner = ownerOfDraft(*stored); !(storedOwner == owner)) {
                // Copying is enough here, with no removal: the main key is either overwritten or
                // removed just below.
                prefs.setString(draftOwnerKey(flow, storedOwner), *raw);
            }
        }
        const std::optional<QByteArray> document = buildDraft(flow, state, owner);
        if (!document) {
            // An emptied list of lines also discards the earlier draft, so that removed lines do
            // not come back on the next restore.
            prefs.remove(draftFlowKey(flow));
            return;
        }
        prefs.setString(draftFlowKey(flow), QString::fromUtf8(*document));
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao salvar rascunho"));
    }
}

// Removes what stands under the flow's main key without checking its owner. Drafts waiting under
// owner keys are untouched and can still be restored.
void SalesDrafts::clear(SaleFlowType flow) {
    try {
        KeyValuePreferences::instance().remove(draftFlowKey(flow));
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao remover rascunho"));
    }
}

void SalesDrafts::keepAsideForOwner() {
    for (SaleFlowType flow : {SaleFlowType::purchase, SaleFlowType::sale}) {
        // The try block is inside the loop so that a failure with the purchase draft does not keep
        // the sale draft from being handled.
        try {
            KeyValuePreferences &prefs = KeyValuePreferences::instance();
            const std::optional<QString> raw = prefs.getString(draftFlowKey(flow));
            if (!raw || raw->trimmed().isEmpty()) {
                continue;
            }
            if (const std::optional<QJsonObject> document = readDraftDocument(*raw)) {
                // The owner comes from the document, not from the current session, so this also
                // works after the session's data is gone. takeDraftOf brings the draft back when
                // that owner restores.
                prefs.setString(draftOwnerKey(flow, ownerOfDraft(*document)), *raw);
            } else {
                setDraftAsideAsUnreadable(flow, *raw);
            }
            // Reached only after one of the copies above went through; if writing throws, the
            // draft stays under the main key.
            prefs.remove(draftFlowKey(flow));
        } catch (...) {
            logDraftFailure(QStringLiteral("falha ao guardar rascunho"));
        }
    }
}

// Looks without moving anything: unlike takeDraftOf, it leaves foreign and unreadable texts where
// they are. A failure is logged and answers false.
bool SalesDrafts::hasDraftOf(const SalesDraftOwner &owner) {
    try {
        KeyValuePreferences &prefs = KeyValuePreferences::instance();
        for (SaleFlowType flow : {SaleFlowType::purchase, SaleFlowType::sale}) {
            // The owner is part of this key, so its presence is enough. Under the main key the
            // document has to be read, because the owner is named inside it.
            if (prefs.contains(draftOwnerKey(flow, owner))) {
                return true;
            }
            const std::optional<QString> raw = prefs.getString(draftFlowKey(flow));
            if (!raw) {
                continue;
            }
            if (const std::optional<QJsonObject> document = readDraftDocument(*raw);
                document && ownerOfDraft(*document) == owner) {
                return true;
            }
        }
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao ler rascunho"));
    }
    return false;
}

QSet<QString> SalesDrafts::storedLineIds() {
    // Declared outside the try block so that the ids gathered before a failure are still returned.
    QSet<QString> ids;
    try {
        KeyValuePreferences &prefs = KeyValuePreferences::instance();
        for (const QString &key : prefs.keys()) {
            bool draftKey = false;
            for (SaleFlowType flow : {SaleFlowType::purchase, SaleFlowType::sale}) {
                // Accepts the main key and the owner keys, which continue with "@". Texts set
                // aside as unreadable continue with ".ilegivel-" and so do not match.
                draftKey = draftKey || key == draftFlowKey(flow) || key.startsWith(draftFlowKey(flow) + QLatin1Char('@'));
            }
            if (!draftKey) {
                continue;
            }
            const std::optional<QString> raw = prefs.getString(key);
            const std::optional<QJsonObject> document = raw ? readDraftDocument(*raw) : std::nullopt;
            if (!document) {
                continue;
            }
            for (const QJsonObject &item : jsonObjects(document->value(QStringLiteral("items")))) {
                const QString id = stringValue(item.value(QStringLiteral("id")));
                if (!id.isEmpty()) {
                    ids.insert(id);
                }
            }
        }
    } catch (...) {
        logDraftFailure(QStringLiteral("falha ao ler rascunhos"));
    }
    return ids;
}

SalesDraftRestore SalesDrafts::restorePurchase(const SalesDraftOwner &owner, const QList<MaterialItem> &materials) {
    return restoreDraft(SaleFlowType::purchase, owner, materials);
}

SalesDraftRestore SalesDrafts::restoreSale(const SalesDraftOwner &owner, const QList<MaterialItem> &materials) {
    return restoreDraft(SaleFlowType::sale, owner, materials);
}

QByteArray SalesDrafts::buildDraftEditingMeta(const SalesState &state, SaleFlowType flow) {
    // The number also stands in for a missing original number below. Without any order number both
    // are written as empty texts, and restoreDraft then ignores the editing data.
    const QString number = state.editingOrderNumber.value_or(QString());
    // The counterparty is the one of the given flow, so that the hash below does not change when a
    // selection of another flow does.
    const std::optional<QString> counterparty =
        flow == SaleFlowType::purchase ? state.selectedSupplier
                                       : (flow == SaleFlowType::sale ? state.selectedClient : state.selectedPartner);
    const DraftMembers members{
        {QStringLiteral("orderNumber"), draftJsonString(number)},
        {QStringLiteral("originalOrderNumber"), draftJsonString(state.editingOriginalOrderNumber.value_or(number))},
        {QStringLiteral("flow"), draftJsonString(saleFlowTypeName(flow))},
        {QStringLiteral("timestamp"), draftTimestampText(state.editingTimestamp)},
        {QStringLiteral("sessionId"), draftJsonString(state.editingSessionId.value_or(QString()))},
        {QStringLiteral("snapshotHash"),
         draftJsonString(buildEditingSnapshotHash(counterparty, flow, state.partnerLines, state.purchases, state.sales))},
        {QStringLiteral("isPermuta"), state.editingIsPermuta ? QStringLiteral("true") : QStringLiteral("false")},
    };
    return draftJsonObject(members).toUtf8();
}

// A 32-bit FNV-1a style hash taken over UTF-16 units instead of bytes: each unit is mixed in by
// XOR, then the product wraps modulo 2^32. It uses no random seed, so the same text gives the same
// result in every run and the value can be stored. An empty text gives "811c9dc5". It serves to
// notice changes, and different texts can share a value.
QString SalesDrafts::stableHashHex(const QString &text) {
    quint32 hash = 0x811C9DC5u;
    for (const QChar ch : text) {
        hash ^= ch.unicode();
        hash *= 0x01000193u;
    }
    // Padding keeps the length at eight digits: 0x1f becomes "0000001f".
    return QString::number(hash, 16).rightJustified(8, QLatin1Char('0'));
}

// Writes the content that the hash covers: flow, counterparty and the lines of that flow in list
// order, so reordering lines changes the text. Line ids and weight discount fields are not part of
// it, and two lists that differ only there give the same text. Renaming or moving a member here
// changes the hash of unchanged content, which would no longer equal a hash stored earlier.
QString SalesDrafts::editingSnapshotText(const std::optional<QString> &counterparty, SaleFlowType flow,
                                         const QList<PartnerLine> &partnerLines, const QList<PurchaseLine> &purchases,
                                         const QList<SaleLine> &sales) {
    QStringList items;
    switch (flow) {
    case SaleFlowType::purchase:
        for (const PurchaseLine &line : purchases) {
            items.append(draftJsonObject({{QStringLiteral("material"), draftJsonString(line.material)},
                                          {QStringLiteral("material_id"), draftJsonOptionalInteger(line.materialId)},
                                          {QStringLiteral("quantity"), draftJsonDouble(line.quantity)},
                                          {QStringLiteral("unit_price"), draftJsonDouble(line.unitPrice)},
                                          {QStringLiteral("sale_unit_price"), draftJsonDouble(line.saleUnitPrice)},
                                          {QStringLiteral("valor_venda"), draftJsonDouble(line.saleUnitPrice)}}));
        }
        break;
    case SaleFlowType::sale:
        for (const SaleLine &line : sales) {
            items.append(draftJsonObject({{QStringLiteral("material"), draftJsonString(line.material)},
                                          {QStringLiteral("material_id"), draftJsonOptionalInteger(line.materialId)},
                                          {QStringLiteral("quantity"), draftJsonDouble(line.quantity)},
                                          {QStringLiteral("unit_price"), draftJsonDouble(line.unitPrice)}}));
        }
        break;
    case SaleFlowType::partner:
        for (const PartnerLine &line : partnerLines) {
            items.append(
                draftJsonObject({{QStringLiteral("material"), draftJsonString(line.material)},
                                 {QStringLiteral("material_id"), draftJsonOptionalInteger(line.materialId)},
                                 {QStringLiteral("quantity"), draftJsonDouble(line.quantity)},
                                 {QStringLiteral("purchase_unit_price"), draftJsonDouble(line.purchaseUnitPrice)},
                                 {QStringLiteral("sale_unit_price"), draftJsonDouble(line.saleUnitPrice)}}));
        }
        break;
    }
    return draftJsonObject({{QStringLiteral("flow"), draftJsonString(saleFlowTypeName(flow))},
                            {QStringLiteral("counterparty"), draftJsonOptionalText(counterparty)},
                            {QStringLiteral("items"), draftJsonArray(items)}});
}

QString SalesDrafts::buildEditingSnapshotHash(const std::optional<QString> &counterparty, SaleFlowType flow,
                                              const QList<PartnerLine> &partnerLines,
                                              const QList<PurchaseLine> &purchases, const QList<SaleLine> &sales) {
    return stableHashHex(editingSnapshotText(counterparty, flow, partnerLines, purchases, sales));
}

// For order " 123 " at 1700000000000 the result is the flow's name followed by
// "_123_1700000000000". The time sets apart two sessions on the same order that start at different
// milliseconds.
QString SalesDrafts::buildEditingSessionId(const QString &orderNumber, SaleFlowType flow, qint64 epochMilliseconds) {
    return saleFlowTypeName(flow) + QLatin1Char('_') + orderNumber.trimmed() + QLatin1Char('_') +
           QString::number(epochMilliseconds);
}

// Drafts hand the reading of texts and numbers to the local data source, so both follow the same
// conversion rules. A change there also changes how stored drafts are read.
QString SalesDrafts::stringValue(const QJsonValue &value) { return SalesLocalDataSource::stringValue(value); }

double SalesDrafts::parseTempDouble(const QJsonValue &value) { return SalesLocalDataSource::parseDouble(value); }

std::optional<double> SalesDrafts::parseNullableDouble(const QJsonValue &value) {
    const double number = parseTempDouble(value);
    // Zero, negative and non-finite values count as absent, in line with appendWeightDiscount,
    // which leaves out a weight or discount that is not positive.
    if (std::isfinite(number) && number > 0) {
        return number;
    }
    return std::nullopt;
}

std::optional<SaleFlowType> SalesDrafts::parseSaleFlowType(const QJsonValue &value) {
    // The stored text is lower-cased before it is compared. One that matches no flow gives none,
    // which makes restoreDraft skip the editing data.
    const QString text = stringValue(value).toLower();
    for (SaleFlowType flow : {SaleFlowType::purchase, SaleFlowType::sale, SaleFlowType::partner}) {
        if (text == saleFlowTypeName(flow)) {
            return flow;
        }
    }
    return std::nullopt;
}

// Finds the id for a draft line: the stored id when it is a positive whole number, otherwise the
// id of a material with the same name, ignoring case and outer blanks of the wanted name.
std::optional<qint64> SalesDrafts::resolveMaterialId(const QString &name, const QJsonValue &rawId,
                                                     const QList<MaterialItem> &materials) {
    bool ok = false;
    const qint64 id = stringValue(rawId).toLongLong(&ok);
    // A usable stored id is taken as it is, without looking it up in the materials, so it holds
    // even when the list is empty or the material was renamed.
    if (ok && id > 0) {
        return id;
    }
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    for (const MaterialItem &material : materials) {
        if (material.name.toLower() != wanted) {
            continue;
        }
        const qint64 materialId = material.id.trimmed().toLongLong(&ok);
        // A material with the right name but an id that is not a positive number is passed over,
        // and the search goes on to the next one of that name.
        if (ok && materialId > 0) {
            return materialId;
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> SalesDrafts::parseDateTime(const QJsonValue &value) {
    QString text = stringValue(value);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Text with a blank between date and time is accepted by turning the first blank into the "T"
    // that the ISO format expects.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        text[blank] = QLatin1Char('T');
    }
    // Matches a zone mark at the very end of the text. The colon is required, so the "-dd" that
    // closes a plain date is not mistaken for an offset.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)\\z"));
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    if (zoned.match(text).hasMatch()) {
        // The moment stays the same and only its display moves to local time: "12:00:00Z" becomes
        // 09:00 on a machine three hours behind UTC.
        return parsed.toLocalTime();
    }
    if (parsed.timeSpec() != Qt::LocalTime) {
        // An offset of another form: read as the text says, shown in local time.
        return parsed.toLocalTime();
    }
    // Text without a zone was read as local time and needs no conversion, which matches how
    // draftTimestampText writes local times.
    return parsed;
}

bool SalesDrafts::parseBool(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (!jsonIsPresent(value)) {
        return false;
    }
    // Other kinds of value are judged by their text, so " SIM " counts as true after trimming and
    // lower-casing. A text outside the four accepted ones is false, not an error.
    const QString text = jsonTextForm(value).trimmed().toLower();
    return text == QStringLiteral("1") || text == QStringLiteral("true") || text == QStringLiteral("yes") ||
           text == QStringLiteral("sim");
}

std::optional<qint64> SalesDrafts::parseNullableInt(const QJsonValue &value) {
    return SalesLocalDataSource::parseNullableInt(value);
}

}  // namespace qv
