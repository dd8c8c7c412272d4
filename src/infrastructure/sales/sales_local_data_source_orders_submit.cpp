// Order submission and order update of the service client.
//
// The members are thin: the work runs in coroutines of this file that hold a
// copy of the client handle, so a submission in flight completes (and is not
// sent twice) even when the owner of the instance is destroyed meanwhile.
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "utils/preferences/auth_preferences.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQueue>

#include <algorithm>

namespace qv {

namespace {

// This text is the "type" of the body, the prefix of the request id and the transaction type used
// when an answer names none, so changing it alters all three.
const QString kPurchase = QStringLiteral("purchase");
const QString kSale = QStringLiteral("sale");
// Used for the body text and again for the Content-Type header of the POST and the PUT, so the two
// agree.
const QString kJsonContentType = QStringLiteral("application/json");

// The logger is a function-local static: it is built on the first call, not while the program
// loads its globals.
const Logger &submitLog() {
    static const Logger logger(QStringLiteral("SalesLocalDataSource"));
    return logger;
}

using Sales = SalesLocalDataSource;

// --- request ids ---

// The request ids of the submissions of this login, one entry of the
// application scope.
struct SubmissionRequestIds {
    // How many keyed submissions are remembered. Once the 513th is added the oldest is dropped,
    // and a later attempt with that dropped key gets a new id.
    static constexpr int kRemembered = 512;
    // The highest value handed out so far. It only grows, even when the clock is set back.
    qint64 lastMicros = 0;
    // From the lookup text (prefix, suffix and key, joined by line feeds) to the request id given
    // to the first attempt.
    QHash<QString, QString> byKey;
    // The lookups of byKey, oldest first. Both containers must change together, or dropping the
    // oldest entry would miss some ids and byKey would outgrow its limit.
    QQueue<QString> order;
};

// Returns the shared entry itself, not a copy, so what the callers change in it is still there for
// the next submission.
SubmissionRequestIds &requestIds() { return AppScope::root().get<SubmissionRequestIds>(); }

// Microseconds of the local clock, never the same twice, so two submissions
// made within one millisecond still get different request ids.
qint64 uniqueClockMicros() {
    // A reference, so the assignment below also stores the value for the next call.
    qint64 &last = requestIds().lastMicros;
    const qint64 now = Clock::current().nowMs() * 1000;
    // With the clock at 5000 ms the first call gives 5000000 and a second call in the same
    // millisecond gives 5000001. If the clock steps back, the count goes on from the last value
    // instead of repeating one.
    last = std::max(now, last + 1);
    return last;
}

// The request id of a submission. Every attempt made with the same idempotency
// key is one submission to the service, so it keeps the id of the first attempt.
QString submissionRequestId(const QString &prefix, const std::optional<QString> &idempotencyKey,
                            const QString &suffix = QStringLiteral("0")) {
    SubmissionRequestIds &ids = requestIds();
    // A missing key and a blank one are treated alike, and spaces around a key do not make it a
    // different submission.
    const QString key = idempotencyKey.value_or(QString()).trimmed();
    // The line feeds keep the parts apart, so a prefix ending in some text cannot be mixed up with
    // a suffix beginning with it. The same key used for a purchase and for a sale gives two
    // separate ids.
    const QString lookup = prefix + QLatin1Char('\n') + suffix + QLatin1Char('\n') + key;
    if (!key.isEmpty()) {
        const auto it = ids.byKey.constFind(lookup);
        if (it != ids.byKey.cend()) {
            return it.value();
        }
    }
    // For example "purchase-5000001-0". Without a key this id is new on each call and is not
    // remembered, so two attempts count as two submissions.
    const QString id = prefix + QLatin1Char('-') + QString::number(uniqueClockMicros()) + QLatin1Char('-') + suffix;
    if (!key.isEmpty()) {
        // Reached only when the lookup was not found above, so a lookup stands in the queue once
        // and dropping it removes exactly one id.
        ids.byKey.insert(lookup, id);
        ids.order.enqueue(lookup);
        while (ids.order.size() > SubmissionRequestIds::kRemembered) {
            ids.byKey.remove(ids.order.dequeue());
        }
    }
    return id;
}

// --- formats ---

// ISO 8601 with milliseconds; a final Z only for a UTC time.
QString isoTimestamp(const QDateTime &value) {
    // A time with another offset is converted to local time and written without any zone mark. On
    // a machine at -03:00, 09:30 UTC gives "09:30:00.000Z", while 12:30 at +03:00 gives
    // "06:30:00.000".
    if (value.timeSpec() == Qt::UTC) {
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    }
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The Portuguese names appear in the message of unexpectedResponse.
QString jsonKindName(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("texto");
    case QJsonValue::Array:
        return QStringLiteral("lista");
    case QJsonValue::Double:
        return QStringLiteral("numero");
    case QJsonValue::Bool:
        return QStringLiteral("booleano");
    case QJsonValue::Object:
        return QStringLiteral("mapa");
    // Null and a missing value share one name, since both mean that the answer carried nothing.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("vazio");
}

// The message names only the kind of the body, not its content, so server text does not end up in
// front of the user.
StateError unexpectedResponse(const QJsonValue &body) {
    return StateError(QStringLiteral("Resposta inesperada do servidor (") + jsonKindName(body) + QStringLiteral(")."));
}

// --- confirmation requests ---

enum class FlagRule {
    // With the snake spelling false and the camel spelling true, this rule gives true and
    // firstPresent gives false.
    anyKey,        // either spelling of the flag counts
    firstPresent,  // only the first spelling that is present counts
};

// Only a JSON boolean true counts. A text "true" or a number 1 does not ask for confirmation under
// either rule.
bool confirmationFlag(const QJsonObject &map, FlagRule rule) {
    const QJsonValue snake = map.value(QLatin1String("requires_confirmation"));
    const QJsonValue camel = map.value(QLatin1String("requiresConfirmation"));
    if (rule == FlagRule::firstPresent) {
        const QJsonValue first = jsonIsPresent(snake) ? snake : camel;
        return first.isBool() && first.toBool();
    }
    return (snake.isBool() && snake.toBool()) || (camel.isBool() && camel.toBool());
}

// Whether an answer to a submission asks the user to confirm first.
bool asksForConfirmation(const QJsonValue &body, FlagRule rule) {
    if (!body.isObject()) {
        return false;
    }
    const QJsonObject map = body.toObject();
    // A status of "success", in any letter case, wins over the flags and warnings below: the order
    // is already stored, and asking again could lead to a second submission.
    if (Sales::stringValue(map.value(QLatin1String("status"))).trimmed().toLower() ==
        QLatin1String("success")) {
        return false;
    }
    if (confirmationFlag(map, rule)) {
        return true;
    }
    // The flag may also sit inside a list of warnings. The singular key is read only when the
    // plural one is not present, and a value that is not a list is no request for confirmation.
    QJsonValue warnings = map.value(QLatin1String("warnings"));
    if (!jsonIsPresent(warnings)) {
        warnings = map.value(QLatin1String("warning"));
    }
    if (!warnings.isArray()) {
        return false;
    }
    const QJsonArray list = warnings.toArray();
    // One flagged entry is enough. Entries that are plain texts are passed over, so ordinary
    // warnings do not stop the submission.
    return std::any_of(list.begin(), list.end(), [rule](const QJsonValue &entry) {
        return entry.isObject() && confirmationFlag(entry.toObject(), rule);
    });
}

// Turns the request for confirmation into an exception that carries the whole answer, so the
// caller can show its warnings. The conversion to an object loses nothing, since only objects pass
// the test.
void raiseIfConfirmationAsked(const QJsonValue &body, FlagRule rule) {
    if (asksForConfirmation(body, rule)) {
        throw ProvisionalRequiredException(body.toObject());
    }
}

// --- bodies ---

QJsonValue optionalId(const std::optional<qint64> &id) { return id ? QJsonValue(*id) : QJsonValue(); }

// Copies the fields that itemPesoDescontoToApi returns into the item. A field with the same key as
// one already in the item replaces it, which is why the item builders call this last.
void appendDiscount(QJsonObject &item, std::optional<double> descontoPeso, std::optional<double> pesoBruto,
                    std::optional<ItemPesoDescontoTipo> tipo) {
    const QJsonObject discount = itemPesoDescontoToApi(descontoPeso, pesoBruto, tipo);
    for (auto it = discount.begin(); it != discount.end(); ++it) {
        item.insert(it.key(), it.value());
    }
}

// Sends the stored id under both keys. A line without one gets neither key, rather than a null.
void appendStoredItemId(QJsonObject &item, const std::optional<qint64> &serverItemId) {
    if (serverItemId) {
        item.insert(QStringLiteral("id"), *serverItemId);
        item.insert(QStringLiteral("item_id"), *serverItemId);
    }
}

// Builds one item of a purchase body. The sale price goes out under two keys, and a missing
// material id becomes a JSON null, though validateLines has refused such lines by the time the
// senders call this. withStoredId is false for a new order and true for an update.
QJsonObject purchaseItem(const PurchaseLine &line, bool withStoredId) {
    QJsonObject item{
        {QStringLiteral("material"), line.material},
        {QStringLiteral("quantity"), line.quantity},
        {QStringLiteral("unitPrice"), line.unitPrice},
        {QStringLiteral("saleUnitPrice"), line.saleUnitPrice},
        {QStringLiteral("valor_venda"), line.saleUnitPrice},
        {QStringLiteral("total"), line.total()},
        {QStringLiteral("material_id"), optionalId(line.materialId)},
    };
    if (withStoredId) {
        appendStoredItemId(item, line.serverItemId);
    }
    appendDiscount(item, line.descontoPeso, line.pesoBruto, line.tipoDesconto);
    return item;
}

// The sale counterpart of purchaseItem, without the separate sale price. Discounts and stored ids
// follow the same rules.
QJsonObject saleItem(const SaleLine &line, bool withStoredId) {
    QJsonObject item{
        {QStringLiteral("material"), line.material},
        {QStringLiteral("quantity"), line.quantity},
        {QStringLiteral("unitPrice"), line.unitPrice},
        {QStringLiteral("total"), line.total()},
        {QStringLiteral("material_id"), optionalId(line.materialId)},
    };
    if (withStoredId) {
        appendStoredItemId(item, line.serverItemId);
    }
    appendDiscount(item, line.descontoPeso, line.pesoBruto, line.tipoDesconto);
    return item;
}

// Adds up the same total() that each item is sent with, so the order total matches its items. No
// rounding is done here, and an empty list gives 0.
template <typename Line>
double linesTotal(const QList<Line> &lines) {
    double total = 0.0;
    for (const Line &line : lines) {
        total += line.total();
    }
    return total;
}

// Zero and negative ids count as missing, so a placeholder 0 is looked up by name or refused
// instead of being sent.
bool lacksMaterialId(const std::optional<qint64> &id) { return !id || *id < 1; }

// The texts of one kind of line validation.
struct LineTexts {
    QString missingMaterial;  // followed by the material name and "."
    // Also followed by the material name and a full stop, as is badPrice, so the texts must end
    // with a space.
    QString badQuantity;
    QString badPrice;
};

// Throws at the first bad line, checking its material, then its quantity, then its price. The
// callers run it before they send the order, so a refusal here means that the service has stored
// nothing. An empty list passes.
template <typename Line>
void validateLines(const QList<Line> &lines, const LineTexts &texts) {
    for (const Line &line : lines) {
        if (lacksMaterialId(line.materialId)) {
            throw OrderRefusedBeforeSending(texts.missingMaterial + line.material + QLatin1Char('.'));
        }
        // Written as a negated comparison so that a NaN is refused too; "quantity <= 0" would let
        // it through.
        if (!(line.quantity > 0)) {
            throw OrderRefusedBeforeSending(texts.badQuantity + line.material + QLatin1Char('.'));
        }
        // A price of 0 is accepted, a negative one or a NaN is not.
        if (!(line.unitPrice >= 0)) {
            throw OrderRefusedBeforeSending(texts.badPrice + line.material + QLatin1Char('.'));
        }
    }
}

// The payment payload of a purchase: the payee by id, or its typed data; and
// the supplier's name.
QJsonObject purchasePaymentPayload(const PurchasePayee &payee, const QString &supplier) {
    QJsonObject payload;
    // The id wins: when the payee is chosen by id, typed data that may still be in the payee is
    // left out.
    if (payee.byId()) {
        payload.insert(QStringLiteral("pagamento_id"), *payee.pagamentoId);
    } else {
        // Pairs of a payload key and a pointer to the payee's text. The pointers are used only
        // within this call, while the payee is alive.
        const std::pair<const char *, const QString *> fields[] = {
            {"nome_pix", &payee.nomePix},       {"chave_pix", &payee.chavePix},     {"pix_key_type", &payee.pixKeyType},
            {"contato_pix", &payee.contatoPix}, {"cpf_cnpj", &payee.cpfCnpj},       {"banco_nome", &payee.bancoNome},
            {"banco_codigo", &payee.bancoCodigo}, {"agencia", &payee.agencia},      {"conta", &payee.conta},
            {"tipo_conta", &payee.tipoConta},   {"telefone", &payee.telefone},
        };
        for (const auto &[key, value] : fields) {
            const QString text = value->trimmed();
            // Blank fields are left out, so the service does not receive an empty text as if it
            // were a value.
            if (!text.isEmpty()) {
                payload.insert(QLatin1String(key), text);
            }
        }
    }
    // Added in both cases, even when empty. paymentFollowUpBody reads it only for a payee that is
    // not given by id.
    payload.insert(QStringLiteral("supplier"), supplier);
    return payload;
}

// "responsavel_trouxe_pagamento_id" unless the one who brought the material is the payee itself.
void appendBroughtBy(QJsonObject &body, const PurchasePayee &payee, const std::optional<qint64> &broughtBy) {
    // A missing id and one below 1 both mean that nobody was named.
    if (!broughtBy || *broughtBy < 1) {
        return;
    }
    // With payee 7, a bringer 7 adds nothing, while a bringer 9 is sent as 9. A payee given by
    // typed data has no id to compare, so the bringer is sent.
    if (payee.byId() && *payee.pagamentoId == *broughtBy) {
        return;
    }
    body.insert(QStringLiteral("responsavel_trouxe_pagamento_id"), *broughtBy);
}

// A date-time of an answer, or the local clock's now when it carries none or
// one that cannot be read (an epoch number out of range among them): the order
// is stored either way, and its result must not be lost over a field.
QDateTime dateTimeOrNow(const QJsonValue &value) {
    std::optional<QDateTime> parsed;
    try {
        parsed = parseApiDateTime(value);
    } catch (...) {
        // Whatever the parser throws is treated like a date that it could not read.
        parsed.reset();
    }
    return parsed.value_or(Clock::current().now());
}

// An order read back after a lost answer, as a submission result.
OrderSubmissionResult resultFromStoredOrder(const QJsonObject &order, const QString &kind) {
    // Fills only what a stored order can tell. The list of inserted items and the payment error
    // keep their defaults.
    OrderSubmissionResult result;
    bool ok = false;
    const QString numberText = Sales::stringValue(jsonFirstOf(order, {"orderNumber", "numero_pedido"}));
    // The number is converted as a whole: "00042" gives 42, while "QV-00042" does not convert and
    // gives 0.
    const qint64 number = numberText.trimmed().toLongLong(&ok);
    result.orderNumber = ok ? number : 0;
    result.total = Sales::parseDouble(order.value(QLatin1String("total")));
    const QJsonValue items = order.value(QLatin1String("items"));
    if (items.isArray()) {
        const QJsonArray list = items.toArray();
        // Only entries that are objects count, so a null in the list does not raise the number of
        // items.
        result.itemCount = static_cast<int>(
            std::count_if(list.begin(), list.end(), [](const QJsonValue &v) { return v.isObject(); }));
    }
    result.timestamp = dateTimeOrNow(jsonFirstOf(order, {"timestamp", "data_hora"}));
    const QString type = Sales::stringValue(jsonFirstOf(order, {"type", "tipo"}));
    // The kind of the submission stands in when the stored order names no type.
    result.transactionType = type.isEmpty() ? kind : type;
    const QString code = Sales::stringValue(
        jsonFirstOf(order, {"authCode", "authenticationCode", "codigo_autenticacao"}));
    // The code stays unset rather than empty, so a caller can test whether there is one.
    if (!code.isEmpty()) {
        result.authenticationCode = code;
    }
    return result;
}

// Takes JSON that is already encoded, so one encoding can serve several requests.
HttpBody jsonText(const QByteArray &json) {
    return HttpBody::text(QString::fromUtf8(json), kJsonContentType.toLatin1());
}

// Compact form, without line breaks or indentation.
QByteArray encodeObject(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

// Order numbers come from outside (typing, QR codes, links): always one path segment.
QString submitOrdersPath(const QString &orderNumber) {
    return QStringLiteral("/api/orders/") + encodePathSegment(orderNumber);
}


// --- answer reading ---

QList<InsertedOrderItem> readInsertedItemsSalesLocalDataSourceOrdersSubmit(const QJsonValue &value) {
    // Reads the ids that the service gave to the new items. Anything but a list gives an empty
    // result, not an error, since the order itself is stored.
    QList<InsertedOrderItem> items;
    if (!value.isArray()) {
        return items;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject map = entry.toObject();
        const qint64 id = Sales::parseInt(map.value(QLatin1String("id")));
        // An entry without a usable id cannot be matched to a stored item, so it is skipped.
        if (id < 1) {
            continue;
        }
        qint64 position = Sales::parseInt(jsonFirstOf(map, {"ordem_item", "ordemItem"}));
        // Without a position, the entry takes the next place among the accepted ones. For three
        // entries without positions whose second has no id, the first gets 1 and the third gets 2.
        if (position < 1) {
            position = items.size() + 1;
        }
        // An id below 1 becomes an empty optional, so callers do not take 0 for a real material.
        const qint64 materialId = Sales::parseInt(jsonFirstOf(map, {"material_id", "materialId"}));
        items.append(InsertedOrderItem{
            .id = id,
            .ordemItem = static_cast<int>(position),
            .materialId = materialId >= 1 ? std::optional<qint64>(materialId) : std::nullopt,
        });
    }
    return items;
}

// Reads the answer of a successful POST or PUT. Missing texts and dates fall back to a usable
// value instead of failing, because the order is already stored when this runs.
OrderSubmissionResult readSubmissionAnswer(const QJsonObject &map, const QString &kind) {
    OrderSubmissionResult result;
    result.orderNumber = Sales::parseInt(map.value(QLatin1String("orderNumber")));
    result.total = Sales::parseDouble(map.value(QLatin1String("total")));
    result.itemCount = static_cast<int>(Sales::parseInt(map.value(QLatin1String("itemCount"))));
    result.timestamp = dateTimeOrNow(map.value(QLatin1String("timestamp")));
    const QString type = Sales::stringValue(map.value(QLatin1String("type")));
    result.transactionType = type.isEmpty() ? kind : type;
    // The first code present counts, even an empty one.
    const QString code = Sales::stringValue(jsonFirstOf(map, {"authCode", "authenticationCode", "codigoAutenticacao"}));
    if (!code.isEmpty()) {
        result.authenticationCode = code;
    }
    // The camel spelling is preferred. The snake one is read only when the first is not present.
    QJsonValue inserted = map.value(QLatin1String("insertedItems"));
    if (!jsonIsPresent(inserted)) {
        inserted = map.value(QLatin1String("inserted_items"));
    }
    result.insertedItems = readInsertedItemsSalesLocalDataSourceOrdersSubmit(inserted);
    return result;
}

// --- shared pieces ---

void addAuditUser(QJsonObject &body) {
    try {
        // The fields are added to a copy that replaces the body only at the end. If reading the
        // preferences throws halfway, the body keeps its old content and does not carry a user id
        // without its login.
        QJsonObject audited = body;
        const qint64 userId = AuthPreferences::getUserId().value_or(0);
        // A missing user id is read as 0 and left out, so the service does not get an invalid
        // user.
        if (userId > 0) {
            audited.insert(QStringLiteral("usuario_id"), userId);
        }
        // The signed-in user's login, remembered or not; never the user name
        // the login form remembers (another user may have signed in since).
        const QString login = AuthPreferences::getUserLogin().value_or(QString()).trimmed();
        if (!login.isEmpty()) {
            audited.insert(QStringLiteral("usuario"), login);
        }
        body = audited;
    } catch (...) {
        // The audit fields never stop a submission.
    }
}

// Fills in missing material ids by looking up the material name in the catalogue. The parameters
// are values, not references, because the coroutine may go on after a suspension when the caller's
// objects are gone.
QCoro::Task<QList<PurchaseLine>> resolveMaterialIds(Sales self, QList<PurchaseLine> lines) {
    const bool anyMissing = std::any_of(lines.cbegin(), lines.cend(),
                                        [](const PurchaseLine &line) { return lacksMaterialId(line.materialId); });
    // When each line already has its id, the catalogue is not fetched and the submission needs no
    // extra request.
    if (!anyMissing) {
        co_return lines;
    }
    auto catalogue = self.fetchMaterials();
    const QList<MaterialItem> materials = co_await std::move(catalogue);
    QHash<QString, qint64> idByName;
    for (const MaterialItem &material : materials) {
        bool ok = false;
        // Catalogue ids are texts. One that is not a whole number, or is below 1, cannot be sent
        // as a material_id and is skipped below.
        const qint64 id = material.id.trimmed().toLongLong(&ok);
        const QString name = material.name.trimmed().toLower();
        // When two materials share a name, the first in the catalogue keeps it. Names are compared
        // without case and outer spaces, so " Cobre " and "cobre" are the same.
        if (!ok || id < 1 || name.isEmpty() || idByName.contains(name)) {
            continue;
        }
        idByName.insert(name, id);
    }
    for (PurchaseLine &line : lines) {
        // An id that the line already has is not replaced, even if the catalogue has another one
        // under that name.
        if (!lacksMaterialId(line.materialId)) {
            continue;
        }
        const auto it = idByName.constFind(line.material.trimmed().toLower());
        // A line whose name is not found stays without an id. validateLines then refuses it with a
        // message that names the material.
        if (it != idByName.cend()) {
            line = line.copyWith({.materialId = it.value()});
        }
    }
    co_return lines;
}

// Builds the body of the payment request from a payload in either spelling of its keys. An empty
// result means that there is nothing to record, and persistOrderPayment then sends no request.
QJsonObject paymentFollowUpBody(const std::optional<QString> &authCode, const QJsonObject &payload) {
    QJsonObject body;
    const QString code = authCode.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        body.insert(QStringLiteral("authCode"), code);
    }
    // A payee id of 1 or more is sent alone with the code. Typed data is not added, so it cannot
    // contradict the registered payee.
    const qint64 payeeId = Sales::parseInt(jsonFirstOf(payload, {"pagamento_id", "pagamentoId"}));
    if (payeeId >= 1) {
        body.insert(QStringLiteral("pagamento_id"), payeeId);
        return body;
    }
    // Body key, then the payload keys it is read from (the first present counts).
    struct Field {
        const char *bodyKey;
        const char *payloadKey;
        const char *otherPayloadKey;
    };
    // The body key and the payload key can differ: purchasePaymentPayload writes "pix_key_type",
    // which goes out here as "tipo_chave_pix", and "supplier" goes out as "nome_fornecedor".
    static constexpr Field kFields[] = {
        {"nome_pix", "nome_pix", "pix_nome"},
        {"chave_pix", "chave_pix", "pix"},
        {"tipo_chave_pix", "pix_key_type", "tipo_chave_pix"},
        {"contato_pix", "contato_pix", "pix_contato"},
        {"cpf_cnpj", "cpf_cnpj", nullptr},
        {"banco_nome", "banco_nome", nullptr},
        {"banco_codigo", "banco_codigo", nullptr},
        {"agencia", "agencia", nullptr},
        {"conta", "conta", nullptr},
        {"tipo_conta", "tipo_conta", nullptr},
        {"telefone", "telefone", nullptr},
        {"nome_fornecedor", "supplier", "fornecedor"},
    };
    for (const Field &field : kFields) {
        QJsonValue value = payload.value(QLatin1String(field.payloadKey));
        // The second spelling is tried only when the first is not present. Rows with a null
        // pointer have no second spelling.
        if (!jsonIsPresent(value) && field.otherPayloadKey) {
            value = payload.value(QLatin1String(field.otherPayloadKey));
        }
        const QString text = Sales::stringValue(value);
        // Empty texts are left out. If they were kept, the body would not be empty and a request
        // without any payment data would be sent.
        if (!text.isEmpty()) {
            body.insert(QLatin1String(field.bodyKey), text);
        }
    }
    return body;
}

// Records the payment side of an order that is already stored. A failed request comes back as a
// text for the user and is not thrown, since an exception would make the stored order look unsent.
// An empty optional means either that it was recorded or that there was nothing to record.
QCoro::Task<std::optional<QString>> persistOrderPayment(HttpClient client, qint64 orderNumber, QJsonObject payload,
                                                        std::optional<QString> authCode) {
    // A number of 0 comes from an answer whose order number could not be read, so there is no
    // order to address.
    if (orderNumber <= 0) {
        co_return std::nullopt;
    }
    const QJsonObject body = paymentFollowUpBody(authCode, payload);
    if (body.isEmpty()) {
        co_return std::nullopt;
    }
    const QString number = QString::number(orderNumber);
    std::exception_ptr error;
    try {
        auto sending = client.fetch(Sales::buildRequest(QStringLiteral("POST"),
                                                        submitOrdersPath(number) + QStringLiteral("/payment"),
                                                        HttpBody::json(body), Sales::skipWriteConfirmOptions(true)));
        co_await std::move(sending);
    } catch (...) {
        // Catches every kind of exception, not only HTTP failures, and keeps it for the log entry
        // and the message below.
        error = std::current_exception();
    }
    if (!error) {
        co_return std::nullopt;
    }
    // The order is saved; the user must still learn that its payee was not.
    // HTTP failures have reached the error reporter through the pipeline.
    submitLog().warning(QStringLiteral("Pagamento do pedido ") + number + QStringLiteral(" nao registrado"),
                        describeException(error));
    // The text begins by saying that the order is saved, so the user does not enter it a second
    // time.
    co_return QStringLiteral("Pedido ") + number +
        QStringLiteral(" salvo, mas os dados de pagamento nao foram registrados: ") + userFacingError(error);
}

// --- submission ---

QCoro::Task<OrderSubmissionResult> sendOrder(HttpClient client, QString kind, QString path, QJsonObject body,
                                             std::optional<QString> idempotencyKey,
                                             std::optional<QJsonObject> orderPaymentPayload) {
    // Without a separate payload the payee is looked for in the order body itself. A body built by
    // sendSale has none of the payee keys, so its follow-up carries at most the authentication
    // code of the answer.
    const QJsonObject payment = orderPaymentPayload.value_or(body);
    // Encoded once: the PUT that may follow a failed POST sends the same text, with the same
    // requestId.
    const QByteArray json = encodeObject(body);

    RequestOptions post;
    post.extras.insert(extras::skipWriteConfirm, true);
    // Trimmed as in submissionRequestId, so both agree on whether the submission has a key.
    const QString key = idempotencyKey.value_or(QString()).trimmed();
    if (!key.isEmpty()) {
        post.extras.insert(extras::idempotencyKey, key);
    }
    HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), path, jsonText(json), post);
    request.headers.set(QStringLiteral("Content-Type"), kJsonContentType);

    // After the try block exactly one of the two is set. An exception that is not an ApiFailure
    // leaves the coroutine at once.
    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;
    try {
        auto sending = client.fetch(request);
        response = co_await std::move(sending);
    } catch (const ApiFailure &e) {
        failure = e;
    }

    if (response) {
        // Comes before the status check, because an answer that asks for confirmation may have any
        // status. In the other order it could end as an unexpected response.
        raiseIfConfirmationAsked(response->data, FlagRule::anyKey);
        // Success needs both a 2xx status and an object body, since the order number is read from
        // that object.
        if (response->statusCode < 200 || response->statusCode > 299 || !response->data.isObject()) {
            throw unexpectedResponse(response->data);
        }
        const QJsonObject map = response->data.toObject();
        raiseIfConfirmationAsked(map, FlagRule::firstPresent);
        OrderSubmissionResult result = readSubmissionAnswer(map, kind);
        // Runs only now because it needs the number that the service gave to the order. Its error
        // is put into the result, which still reports a stored order.
        auto followUp = persistOrderPayment(client, result.orderNumber, payment, result.authenticationCode);
        result.paymentFollowUpError = co_await std::move(followUp);
        co_return result;
    }

    // A failure can carry the request for confirmation too. It is raised before the recovery
    // below, so the order is not written again without the user's consent.
    if (failure->response) {
        raiseIfConfirmationAsked(failure->response->data, FlagRule::anyKey);
    }
    // A body that re-sends an existing order (a partner settlement) may have been
    // stored although the answer was lost: write it again, or read it back.
    const QString number = Sales::stringValue(jsonFirstOf(body, {"orderNumber", "numero_pedido", "numero"}));
    // The bodies of sendPurchase and sendSale carry none of these keys, so for a new order the
    // failure is thrown here. There is no number yet under which the order could be looked up.
    if (number.isEmpty()) {
        throw *failure;
    }

    std::optional<OrderSubmissionResult> rewritten;
    try {
        HttpRequest put = Sales::buildRequest(QStringLiteral("PUT"), submitOrdersPath(number), jsonText(json),
                                              Sales::skipWriteConfirmOptions(true));
        put.headers.set(QStringLiteral("Content-Type"), kJsonContentType);
        auto sending = client.fetch(put);
        const HttpResponse answer = co_await std::move(sending);
        // Any other answer leaves the result unset, and the flow goes on to reading the order.
        if (answer.statusCode >= 200 && answer.statusCode <= 299 && answer.data.isObject()) {
            const QJsonObject map = answer.data.toObject();
            raiseIfConfirmationAsked(map, FlagRule::firstPresent);
            rewritten = readSubmissionAnswer(map, kind);
        }
    } catch (...) {
        // The error of this attempt is not thrown, since the order may still be found by reading
        // it back.
        rewritten.reset();
    }
    if (rewritten) {
        // The rewritten order gets the same payment step as one stored at the first attempt.
        auto followUp = persistOrderPayment(client, rewritten->orderNumber, payment, rewritten->authenticationCode);
        rewritten->paymentFollowUpError = co_await std::move(followUp);
        co_return *rewritten;
    }

    // Last resort: if the service knows the order, the submission counts as stored and the result
    // is built from what it returns.
    std::optional<OrderSubmissionResult> stored;
    try {
        auto reading = client.get(submitOrdersPath(number));
        const HttpResponse answer = co_await std::move(reading);
        if (answer.statusCode == 200 && answer.data.isObject()) {
            stored = resultFromStoredOrder(answer.data.toObject(), kind);
        }
    } catch (...) {
        stored.reset();
    }
    if (stored) {
        co_return *stored;
    }
    // The failure of the POST is thrown, not that of the PUT or the GET, because it tells why the
    // submission itself did not go through.
    throw *failure;
}

// Checks and builds a new purchase, then hands it to sendOrder. A refusal is an exception that
// reaches the caller when the task is awaited.
QCoro::Task<OrderSubmissionResult> sendPurchase(Sales self, PurchasePayee payee, std::optional<QString> idempotencyKey,
                                                QList<PurchaseLine> lines, bool modoRestrito, QString supplier,
                                                qint64 supplierId, QDateTime timestamp,
                                                Sales::SubmitPurchaseOptions options) {
    if (supplierId < 1) {
        throw OrderRefusedBeforeSending(QStringLiteral("Fornecedor invalido: client_id ausente."));
    }
    // The ids must be resolved before the validation. In the other order, a line typed by name
    // alone would be refused although the catalogue knows its material.
    auto resolving = resolveMaterialIds(self, std::move(lines));
    const QList<PurchaseLine> resolved = co_await std::move(resolving);
    validateLines(resolved, LineTexts{
                                QStringLiteral("Item de compra invalido: material_id ausente para "),
                                QStringLiteral("Quantidade invalida na compra para "),
                                QStringLiteral("Valor unitario invalido na compra para "),
                            });

    // Kept apart from the body, which names a payee only by id. Typed PIX and bank data reach the
    // service through the payment request after the order is stored.
    const QJsonObject payment = purchasePaymentPayload(payee, supplier);

    QJsonArray items;
    for (const PurchaseLine &line : resolved) {
        // A new order has no stored items yet, so the lines go out without item ids.
        items.append(purchaseItem(line, false));
    }
    QJsonObject body{
        {QStringLiteral("type"), kPurchase},
        {QStringLiteral("supplier"), supplier},
        {QStringLiteral("client_id"), supplierId},
        {QStringLiteral("total"), linesTotal(resolved)},
        {QStringLiteral("items"), items},
        {QStringLiteral("timestamp"), isoTimestamp(timestamp)},
    };
    const QString authCode = options.authCode.value_or(QString());
    if (!authCode.isEmpty()) {
        body.insert(QStringLiteral("authCode"), authCode);
    }
    if (payee.byId()) {
        body.insert(QStringLiteral("pagamento_id"), *payee.pagamentoId);
    }
    appendBroughtBy(body, payee, options.responsavelTrouxePagamentoId);
    // The code is sent in one form: " ab1 " becomes "AB1", and a blank one is left out.
    const QString balanceiro = options.balanceiroCodigo.value_or(QString()).trimmed().toUpper();
    if (!balanceiro.isEmpty()) {
        body.insert(QStringLiteral("balanceiro_codigo"), balanceiro);
    }
    // The key is sent only when the mode is on. Its absence stands for false.
    if (modoRestrito) {
        body.insert(QStringLiteral("modo_restrito"), true);
    }
    const QString offlineUuid = options.offlineUuid.value_or(QString()).trimmed();
    if (!offlineUuid.isEmpty()) {
        body.insert(QStringLiteral("offline_origin"), true);
        body.insert(QStringLiteral("offline_uuid"), offlineUuid);
        // The id depends only on the uuid, so each time the same offline order is sent it has the
        // same request id. The remembered ids are not needed, and neither the clock nor the
        // idempotency key plays a part.
        body.insert(QStringLiteral("requestId"), QStringLiteral("offline-") + offlineUuid);
    } else {
        // An attempt repeated with the same key gets the id of the first attempt, while one
        // without a key gets a new id.
        body.insert(QStringLiteral("requestId"), submissionRequestId(kPurchase, idempotencyKey));
    }
    addAuditUser(body);

    // The payment payload is passed along so that sendOrder does not fall back to the body, which
    // lacks the typed data.
    auto submitting =
        sendOrder(self.client(), kPurchase, QStringLiteral("/api/orders"), body, idempotencyKey, payment);
    co_return co_await std::move(submitting);
}

// --- update ---

QCoro::Task<OrderUpdateResult> sendUpdate(HttpClient client, QString orderNumber, QJsonObject body,
                                          bool allowNegativeStock, std::optional<QJsonObject> orderPaymentPayload) {
    // The flag goes into a copy, so the body that may serve as payment payload further down stays
    // as the caller gave it.
    QJsonObject sent = body;
    if (allowNegativeStock) {
        sent.insert(QStringLiteral("allow_negative_stock"), true);
    }
    // Not exempt from the write confirmation: changing a stored order asks for the code.
    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;
    try {
        auto sending =
            client.fetch(Sales::buildRequest(QStringLiteral("PUT"), submitOrdersPath(orderNumber), HttpBody::json(sent)));
        response = co_await std::move(sending);
    } catch (const ApiFailure &e) {
        failure = e;
    }

    if (failure) {
        const QJsonValue data = failure->response ? failure->response->data : QJsonValue();
        // A failure without a readable object, such as a lost connection, ends in a default result
        // and not in an exception. The payment step is not reached.
        if (!data.isObject()) {
            co_return OrderUpdateResult{};
        }
        const QJsonObject map = data.toObject();
        if (confirmationFlag(map, FlagRule::firstPresent)) {
            throw ProvisionalRequiredException(map);
        }
        const QString error = Sales::stringValue(map.value(QLatin1String("error"))).trimmed().toLower();
        // Too little stock is reported as a sentence or as a code. Both become a request for
        // confirmation, after which the caller may send the update again with allowNegativeStock.
        if (error.contains(QLatin1String("estoque insuficiente")) ||
            error.contains(QLatin1String("insufficient_stock"))) {
            throw ProvisionalRequiredException(map);
        }
        // Confirming cannot solve this case, so it ends in a message for the user. The text of the
        // service is preferred, and the one below is used when it sends none.
        if (error.contains(QLatin1String("permuta_ja_abatida"))) {
            const QString message = Sales::stringValue(map.value(QLatin1String("message"))).trimmed();
            throw UserFacingException(
                message.isEmpty() ? QStringLiteral("Esta permuta ja tem abatimento no extrato. Estorne o abatimento "
                                                   "antes de alterar a venda.")
                                  : message);
        }
        co_return OrderUpdateResult{};
    }

    // A 2xx answer can ask for confirmation as well. Without this check before the status is read,
    // such an update would be reported as stored.
    if (response->data.isObject() && confirmationFlag(response->data.toObject(), FlagRule::firstPresent)) {
        throw ProvisionalRequiredException(response->data.toObject());
    }
    OrderUpdateResult result;
    result.stored = response->statusCode >= 200 && response->statusCode <= 299;
    // The payment data is not sent for an order whose change was not stored.
    if (!result.stored) {
        co_return result;
    }
    bool ok = false;
    const qint64 number = orderNumber.trimmed().toLongLong(&ok);
    // The payment request needs a plain positive number: "00042" is used as 42, and a number that
    // does not convert skips the step.
    if (ok && number > 0) {
        // No authentication code is passed here, so the request holds payee data alone, taken from
        // the payload or, without one, from the body.
        auto followUp = persistOrderPayment(client, number, orderPaymentPayload.value_or(body), std::nullopt);
        result.paymentFollowUpError = co_await std::move(followUp);
    }
    co_return result;
}

// Follows the same steps as sendPurchase: check the supplier, resolve the ids, validate the lines,
// build the body. It sends neither a "type" nor a "timestamp", and the order is addressed by its
// number in the path.
QCoro::Task<OrderUpdateResult> sendPurchaseUpdate(Sales self, PurchasePayee payee, QList<PurchaseLine> lines,
                                                  QString orderNumber,
                                                  std::optional<qint64> responsavelTrouxePagamentoId,
                                                  QString supplier, qint64 supplierId) {
    if (supplierId < 1) {
        throw OrderRefusedBeforeSending(QStringLiteral("Fornecedor invalido: client_id ausente."));
    }
    auto resolving = resolveMaterialIds(self, std::move(lines));
    const QList<PurchaseLine> resolved = co_await std::move(resolving);
    const QString invalid = QStringLiteral("Item de compra invalido para atualizacao: ");
    // Quantity and price share one text, so the message names the material but not which of the
    // two was wrong.
    validateLines(resolved, LineTexts{invalid + QStringLiteral("material_id ausente para "), invalid, invalid});

    QJsonArray items;
    for (const PurchaseLine &line : resolved) {
        // Lines that are already stored keep their item ids. Lines added during the edit have none
        // and go out without the two id keys.
        items.append(purchaseItem(line, true));
    }
    QJsonObject body{
        {QStringLiteral("supplier"), supplier},
        {QStringLiteral("client_id"), supplierId},
        {QStringLiteral("total"), linesTotal(resolved)},
        {QStringLiteral("items"), items},
    };
    if (payee.byId()) {
        body.insert(QStringLiteral("pagamento_id"), *payee.pagamentoId);
    }
    appendBroughtBy(body, payee, responsavelTrouxePagamentoId);
    // Each call makes a new id, for example "purchase-update-5000001-42". Unlike a submission, a
    // repeated update is not tied to its first attempt.
    body.insert(QStringLiteral("requestId"), QStringLiteral("purchase-update-") +
                                                 QString::number(uniqueClockMicros()) + QLatin1Char('-') +
                                                 orderNumber);

    // The false means that the request does not carry allow_negative_stock.
    auto updating = sendUpdate(self.client(), orderNumber, body, false, purchasePaymentPayload(payee, supplier));
    co_return co_await std::move(updating);
}

QCoro::Task<OrderSubmissionResult> sendSale(HttpClient client, bool allowNegativeStock,
                                            std::optional<QString> balanceiroCodigo, QString clientName,
                                            qint64 clientId, std::optional<QDate> dueDate,
                                            std::optional<QString> idempotencyKey, bool isPermuta,
                                            QList<SaleLine> lines, std::optional<int> prazoDias,
                                            QDateTime timestamp) {
    if (clientId < 1) {
        throw OrderRefusedBeforeSending(QStringLiteral("Cliente invalido: client_id ausente."));
    }
    // Sales do no catalogue lookup, so each line must arrive with its material id.
    validateLines(lines, LineTexts{
                             QStringLiteral("Item de venda invalido: material_id ausente para "),
                             QStringLiteral("Quantidade invalida na venda para "),
                             QStringLiteral("Valor unitario invalido na venda para "),
                         });

    QJsonArray items;
    for (const SaleLine &line : lines) {
        items.append(saleItem(line, false));
    }
    QJsonObject body{
        {QStringLiteral("type"), kSale},
        {QStringLiteral("client"), clientName},
        {QStringLiteral("client_id"), clientId},
        {QStringLiteral("total"), linesTotal(lines)},
        {QStringLiteral("items"), items},
        {QStringLiteral("timestamp"), isoTimestamp(timestamp)},
    };
    if (allowNegativeStock) {
        body.insert(QStringLiteral("allow_negative_stock"), true);
    }
    const QString balanceiro = balanceiroCodigo.value_or(QString()).trimmed().toUpper();
    if (!balanceiro.isEmpty()) {
        body.insert(QStringLiteral("balanceiro_codigo"), balanceiro);
    }
    // The due date is sent in two forms, for example "2024-07-15" and "2024-07-15T00:00:00.000".
    // The second is local midnight without a Z, so a change of zone cannot move it to the day
    // before.
    if (dueDate && dueDate->isValid()) {
        body.insert(QStringLiteral("data_vencimento"), dueDate->toString(QStringLiteral("yyyy-MM-dd")));
        body.insert(QStringLiteral("due_date"), isoTimestamp(QDateTime(*dueDate, QTime(0, 0))));
    }
    // A term of 0 days or less is left out, as if none had been given.
    if (prazoDias && *prazoDias > 0) {
        body.insert(QStringLiteral("prazo_dias"), *prazoDias);
    }
    body.insert(QStringLiteral("requestId"), submissionRequestId(kSale, idempotencyKey));
    // Sent under both spellings, and also when false, unlike the optional flags above.
    body.insert(QStringLiteral("is_permuta"), isPermuta);
    body.insert(QStringLiteral("isPermuta"), isPermuta);
    addAuditUser(body);

    // No separate payment payload: sendOrder uses the body in its place.
    auto submitting = sendOrder(client, kSale, QStringLiteral("/api/sales"), body, idempotencyKey, std::nullopt);
    co_return co_await std::move(submitting);
}

// Like sendPurchaseUpdate, but the lines must bring their ids, and a shortage of stock can be
// accepted through allowNegativeStock.
QCoro::Task<OrderUpdateResult> sendSaleUpdate(HttpClient client, QString clientName, qint64 clientId,
                                              QList<SaleLine> lines, QString orderNumber, bool allowNegativeStock,
                                              bool isPermuta) {
    if (clientId < 1) {
        throw OrderRefusedBeforeSending(QStringLiteral("Cliente invalido: client_id ausente."));
    }
    const QString invalid = QStringLiteral("Item de venda invalido para atualizacao: ");
    validateLines(lines, LineTexts{invalid + QStringLiteral("material_id ausente para "), invalid, invalid});

    QJsonArray items;
    for (const SaleLine &line : lines) {
        items.append(saleItem(line, true));
    }
    const QJsonObject body{
        {QStringLiteral("client"), clientName},
        {QStringLiteral("client_id"), clientId},
        {QStringLiteral("total"), linesTotal(lines)},
        {QStringLiteral("items"), items},
        {QStringLiteral("requestId"), QStringLiteral("sale-update-") + QString::number(uniqueClockMicros()) +
                                          QLatin1Char('-') + orderNumber},
        {QStringLiteral("is_permuta"), isPermuta},
        {QStringLiteral("isPermuta"), isPermuta},
    };
    // sendUpdate adds the stock flag itself, so the body is built without it.
    auto updating = sendUpdate(client, orderNumber, body, allowNegativeStock, std::nullopt);
    co_return co_await std::move(updating);
}

}  // namespace

// --- the members ---

QList<InsertedOrderItem> SalesLocalDataSource::parseInsertedOrderItems(const QJsonValue &value) {
    return readInsertedItemsSalesLocalDataSourceOrdersSubmit(value);
}

OrderSubmissionResult SalesLocalDataSource::parseSubmissionResponse(const QJsonObject &map, const QString &kind) {
    return readSubmissionAnswer(map, kind);
}

void SalesLocalDataSource::aplicarAuditoriaUsuario(QJsonObject &body) { addAuditUser(body); }

QString SalesLocalDataSource::submissionRequestIdFor(const QString &kind, const std::optional<QString> &idempotencyKey,
                                                     const QString &suffix) {
    return submissionRequestId(kind, idempotencyKey, suffix);
}

QString SalesLocalDataSource::orderTimestampText(const QDateTime &time) { return isoTimestamp(time); }

// Passes a copy of the instance into the coroutine, so the lookup does not depend on this object
// staying alive.
QCoro::Task<QList<PurchaseLine>> SalesLocalDataSource::resolvePurchaseMaterialIds(QList<PurchaseLine> lines) {
    return resolveMaterialIds(*this, std::move(lines));
}

QJsonObject SalesLocalDataSource::buildOrderPaymentPersistPayload(const std::optional<QString> &authCode,
                                                                  const QJsonObject &payload) {
    return paymentFollowUpBody(authCode, payload);
}

// Not a coroutine itself: client() is read now and its result handed over, so nothing in the
// running task refers back to this object.
QCoro::Task<std::optional<QString>> SalesLocalDataSource::tryPersistOrderPayment(qint64 orderNumber,
                                                                                 QJsonObject payload,
                                                                                 std::optional<QString> authCode) {
    return persistOrderPayment(client(), orderNumber, std::move(payload), std::move(authCode));
}

QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitOrder(QString kind, QString path, QJsonObject body) {
    return submitOrder(std::move(kind), std::move(path), std::move(body), SubmitOrderOptions{});
}

// For callers that have built their own body. The lines are not validated here, and neither a
// requestId nor the audit fields are added.
QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitOrder(QString kind, QString path, QJsonObject body,
                                                                     SubmitOrderOptions options) {
    return sendOrder(client(), std::move(kind), std::move(path), std::move(body), std::move(options.idempotencyKey),
                     std::move(options.orderPaymentPayload));
}

QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitPurchase(PurchasePayee payee,
                                                                        std::optional<QString> idempotencyKey,
                                                                        QList<PurchaseLine> lines, bool modoRestrito,
                                                                        QString supplier, qint64 supplierId,
                                                                        QDateTime timestamp) {
    return submitPurchase(std::move(payee), std::move(idempotencyKey), std::move(lines), modoRestrito,
                          std::move(supplier), supplierId, std::move(timestamp), SubmitPurchaseOptions{});
}

QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitPurchase(PurchasePayee payee,
                                                                        std::optional<QString> idempotencyKey,
                                                                        QList<PurchaseLine> lines, bool modoRestrito,
                                                                        QString supplier, qint64 supplierId,
                                                                        QDateTime timestamp,
                                                                        SubmitPurchaseOptions options) {
    // The whole instance is copied, not only the client handle, because the material lookup calls
    // fetchMaterials on it.
    return sendPurchase(*this, std::move(payee), std::move(idempotencyKey), std::move(lines), modoRestrito,
                        std::move(supplier), supplierId, std::move(timestamp), std::move(options));
}

QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitSale(bool allowNegativeStock,
                                                                    std::optional<QString> balanceiroCodigo,
                                                                    QString client, qint64 clientId,
                                                                    std::optional<QDate> dueDate,
                                                                    std::optional<QString> idempotencyKey,
                                                                    bool isPermuta, QList<SaleLine> lines,
                                                                    std::optional<int> prazoDias,
                                                                    QDateTime timestamp) {
    // The parameter named client hides the member function of that name, so this-> is needed to
    // reach the handle.
    return sendSale(this->client(), allowNegativeStock, std::move(balanceiroCodigo), std::move(client), clientId,
                    dueDate, std::move(idempotencyKey), isPermuta, std::move(lines), prazoDias, std::move(timestamp));
}

QCoro::Task<OrderUpdateResult> SalesLocalDataSource::updateOrder(QString orderNumber, QJsonObject body,
                                                                 UpdateOrderOptions options) {
    // The body goes out as given, apart from the stock flag. Checking the lines is up to the
    // caller.
    return sendUpdate(client(), std::move(orderNumber), std::move(body), options.allowNegativeStock,
                      std::move(options.orderPaymentPayload));
}

QCoro::Task<OrderUpdateResult> SalesLocalDataSource::updatePurchaseOrder(
    PurchasePayee payee, QList<PurchaseLine> lines, QString orderNumber,
    std::optional<qint64> responsavelTrouxePagamentoId, QString supplier, qint64 supplierId) {
    return sendPurchaseUpdate(*this, std::move(payee), std::move(lines), std::move(orderNumber),
                              responsavelTrouxePagamentoId, std::move(supplier), supplierId);
}

QCoro::Task<OrderUpdateResult> SalesLocalDataSource::updateSaleOrder(QString client, qint64 clientId,
                                                                     QList<SaleLine> lines, QString orderNumber) {
    return updateSaleOrder(std::move(client), clientId, std::move(lines), std::move(orderNumber),
                           UpdateSaleOptions{});
}

QCoro::Task<OrderUpdateResult> SalesLocalDataSource::updateSaleOrder(QString client, qint64 clientId,
                                                                     QList<SaleLine> lines, QString orderNumber,
                                                                     UpdateSaleOptions options) {
    // As in submitSale, this-> is needed because the customer's name is also called client.
    return sendSaleUpdate(this->client(), std::move(client), clientId, std::move(lines), std::move(orderNumber),
                          options.allowNegativeStock, options.isPermuta);
}

}  // namespace qv
