/*
 * Turns the service's page of orders into list rows, page metadata and each row's place for
 * ordering. There are two routes. parseOrdersPage takes a JSON value already built and normalises
 * its rows at once; decodeOrdersPage walks the raw bytes with simdjson, fills a fixed set of slots
 * per row and keeps the row's position in the text, normalising it when a reader asks. Both routes
 * follow the same rules, so a key or fallback changed in one has to change in the other. The two
 * background functions run these routes on the thread pool.
 */
#include "infrastructure/sales/order_page_parser.h"

#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "domain/entities/order_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

// As the library was built (its CMake package gives this define to its users).
#ifndef SIMDJSON_THREADS_ENABLED
#define SIMDJSON_THREADS_ENABLED 1
#endif
#include <simdjson.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

QString readText(const QJsonValue &value) { return SalesLocalDataSource::stringValue(value); }

// Reads the value as whole-number text first, which also covers numbers sent as strings; whatever
// cannot be read gives 0.
qint64 readInteger(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0;
    }
    bool ok = false;
    const qint64 n = readText(value).toLongLong(&ok);
    if (ok) {
        return n;
    }
    // Fractions are cut, not rounded: the number 12.7 gives 12, while the text "12.7" is not a
    // JSON number and gives 0.
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        // The bound lies just under the largest qint64 (about 9.22e18), because converting a
        // double outside that range is undefined.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) {
            return static_cast<qint64>(d);
        }
    }
    return 0;
}

double readReal(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0.0;
    }
    QString text = readText(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// ISO 8601 text of a readable date-time, else the value as trimmed text.
QString readDateTimeText(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return {};
    }
    std::optional<QDateTime> parsed;
    try {
        parsed = parseApiDateTime(value);
    } catch (...) {
        // An epoch number beyond the calendar: keep the raw text.
    }
    const QString text = readText(value);
    // The order patterns are tried when the general reader finds nothing or throws; a text that
    // both refuse is handed on as it came.
    if (!parsed) {
        parsed = parseOrderDatePatterns(text);
    }
    if (parsed && parsed->isValid()) {
        return parsed->toString(Qt::ISODateWithMs);
    }
    return text;
}

// All eight canonical keys are set, even for an empty row, where total becomes 0. RowTexts relies
// on this when it has to answer for a row it cannot read.
QJsonObject normaliseRow(const QJsonObject &row) {
    // The row's own keys stay; the canonical ones are set over them (an
    // object keeps its keys in one order whatever the order of insertion).
    QJsonObject out = row;
    out.insert(QStringLiteral("orderNumber"), readText(jsonFirstOf(row, {"orderNumber", "numero_pedido"})));
    out.insert(QStringLiteral("clientName"), readText(jsonFirstOf(row, {"clientName", "nome_cliente"})));
    const QJsonValue clienteId = jsonFirstOf(row, {"clienteId", "cliente_id"});
    // A missing client id becomes an explicit null, not 0 or an empty text, so it cannot pass for
    // a real id.
    out.insert(QStringLiteral("clienteId"), jsonIsPresent(clienteId) ? clienteId : QJsonValue(QJsonValue::Null));
    out.insert(QStringLiteral("usuario"), readText(jsonFirstOf(row, {"usuario"})));
    out.insert(QStringLiteral("type"), readText(jsonFirstOf(row, {"type", "tipo"})));
    out.insert(QStringLiteral("authenticationCode"),
               readText(jsonFirstOf(row, {"authenticationCode", "authCode", "codigo_autenticacao"})));
    out.insert(QStringLiteral("total"), readReal(jsonFirstOf(row, {"total"})));
    out.insert(QStringLiteral("timestamp"), readDateTimeText(jsonFirstOf(row, {"timestamp", "data_hora"})));
    return out;
}

// Reads from and writes to the same object: the canonical keys are added beside the other
// spellings, which stay. The nested object comes separately and is applied last.
void normaliseMeta(QJsonObject &meta, const QJsonValue &nested) {
    auto setInteger = [&meta](const char *key, std::initializer_list<const char *> sources) {
        meta.insert(QLatin1String(key), readInteger(jsonFirstOf(meta, sources)));
    };
    auto setReal = [&meta](const char *key, std::initializer_list<const char *> sources) {
        meta.insert(QLatin1String(key), readReal(jsonFirstOf(meta, sources)));
    };
    setInteger("page", {"page"});
    setInteger("pageSize", {"pageSize"});
    // Unlike the other numbers, a total the service did not send is removed instead of becoming 0,
    // so an unknown total stays distinct from an empty result.
    const QJsonValue total = jsonFirstOf(meta, {"total", "totalCount", "total_count"});
    if (jsonIsPresent(total)) {
        meta.insert(QStringLiteral("total"), readInteger(total));
    } else {
        meta.remove(QStringLiteral("total"));
    }
    setInteger("totalPages", {"totalPages", "total_pages"});
    setReal("totalValor", {"totalValor", "total_valor"});
    setReal("totalQuantidade", {"totalQuantidade", "total_quantidade"});
    setReal("totalSales", {"totalSales", "total_sales"});
    setReal("totalPurchases", {"totalPurchases", "total_purchases"});

    // The paging cursor is lifted from the nested object to the top level, replacing keys of the
    // same name. A cursor key that is absent there leaves the top level as it was.
    if (nested.isObject()) {
        const QJsonObject cursor = nested.toObject();
        for (const char *key : {"has_more", "last_id", "last_ts"}) {
            const QString k = QLatin1String(key);
            if (cursor.contains(k)) {
                meta.insert(k, cursor.value(k));
            }
        }
    }
}

// ---- the page read from the answer's bytes ----
//
// One pass of simdjson's on-demand parser over the body: each row's fields of
// the list are read once into their own kind (a text, a number, a flag), the
// rest of the row is skipped and kept as the row's JSON text. The rules are
// those of normaliseRow followed by OrderSummary::fromJson; the common shapes
// are read directly, anything else goes through the same JSON value readers.

namespace sj = simdjson::ondemand;

// Missing is a key the row does not have and Null one written as null; both count as not present.
// Other is an object or a list, kept as text until someone needs its value.
enum class FieldKind : quint8 { Missing, Null, Bool, Number, String, Other };

struct PageField {
    FieldKind kind = FieldKind::Missing;
    bool flag = false;       // a Bool
    bool whole = false;      // a Number written as a whole number that fits 64 bits
    qint64 integer = 0;      // a whole Number
    double real = 0;         // any other Number
    // A view, not a copy: it points into the parser's string buffer or the padded body and dies
    // with the page's parse. It has to become a QString before the parser starts on another
    // document.
    std::string_view text;   // a String's text, or the JSON text of an Other
};

// The keys a row of the list reads, each with its own slot.
enum RowKey : int {
    // The values index RowFields, so they run from 0 without gaps and kRowKeyCount stays last. A
    // new key also needs its name in RowKeyTable.
    kOrderNumber, kNumeroPedido, kClientName, kNomeCliente, kTransactionType, kType, kTipo, kUsuario,
    kNomeCompleto, kNomeCompletoCamel, kFullName, kDisplayName, kOperatorFullName, kOperatorFullNameSnake,
    kOperadorNomeCompleto, kNome, kName, kUsuarioNome, kOperatorName, kOperadorNome, kSobrenome, kLastName,
    kUsuarioSobrenome, kOperatorLastName, kOperadorSobrenome, kTotal, kTimestamp, kDataHora, kClienteId,
    kClienteIdSnake, kPagamentoId, kPagamentoIdSnake, kAuthenticationCode, kAuthCode, kCodigoAutenticacao,
    kPaymentStatus, kStatusPagamentoCamel, kStatusPagamento, kAlreadyPaid, kFinanceiroImutavel,
    kFinanceiroImutavelCamel, kRowKeyCount
};

// The keys by their length: a row's key is compared with the few of its length.
class RowKeyTable {
public:
    RowKeyTable() {
        for (const auto &[name, key] : std::initializer_list<std::pair<std::string_view, int>>{
        {"orderNumber", kOrderNumber}, {"numero_pedido", kNumeroPedido}, {"clientName", kClientName},
        {"nome_cliente", kNomeCliente}, {"transactionType", kTransactionType}, {"type", kType}, {"tipo", kTipo},
        {"usuario", kUsuario}, {"nome_completo", kNomeCompleto}, {"nomeCompleto", kNomeCompletoCamel},
        {"full_name", kFullName}, {"display_name", kDisplayName}, {"operatorFullName", kOperatorFullName},
        {"operator_full_name", kOperatorFullNameSnake}, {"operador_nome_completo", kOperadorNomeCompleto},
        {"nome", kNome}, {"name", kName}, {"usuario_nome", kUsuarioNome}, {"operator_name", kOperatorName},
        {"operador_nome", kOperadorNome}, {"sobrenome", kSobrenome}, {"last_name", kLastName},
        {"usuario_sobrenome", kUsuarioSobrenome}, {"operator_last_name", kOperatorLastName},
        {"operador_sobrenome", kOperadorSobrenome}, {"total", kTotal}, {"timestamp", kTimestamp},
        {"data_hora", kDataHora}, {"clienteId", kClienteId}, {"cliente_id", kClienteIdSnake},
        {"pagamentoId", kPagamentoId}, {"pagamento_id", kPagamentoIdSnake},
        {"authenticationCode", kAuthenticationCode}, {"authCode", kAuthCode},
        {"codigo_autenticacao", kCodigoAutenticacao}, {"paymentStatus", kPaymentStatus},
        {"statusPagamento", kStatusPagamentoCamel}, {"status_pagamento", kStatusPagamento},
        {"alreadyPaid", kAlreadyPaid}, {"financeiro_imutavel", kFinanceiroImutavel},
        {"financeiroImutavel", kFinanceiroImutavelCamel}}) {
            // Indexed without a check, so a name added above must be shorter than 32 bytes; the
            // longest now, operador_nome_completo, has 22. The views stay valid because they point
            // at string literals.
            m_byLength[name.size()].push_back({name, key});
        }
    }

    // The key's slot, or -1 for a key the list does not read.
    int find(std::string_view name) const {
        // Keys come from the service and may have any length; this test keeps the index inside the
        // array.
        if (name.size() >= m_byLength.size()) {
            return -1;
        }
        for (const auto &[candidate, key] : m_byLength[name.size()]) {
            if (candidate == name) {
                return key;
            }
        }
        return -1;
    }

private:
    std::array<std::vector<std::pair<std::string_view, int>>, 32> m_byLength;
};

// Built once on first use, which the language makes safe across threads, and read-only afterwards,
// so the pool's threads can share it.
const RowKeyTable &rowKeys() {
    static const RowKeyTable keys;
    return keys;
}

using RowFields = std::array<PageField, kRowKeyCount>;

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool asciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// QString::trimmed of the text: the ASCII blanks cut off the bytes; where a
// byte beyond ASCII is at an end (a blank of Unicode may be there) the text is
// trimmed as a QString.
QString trimmedUtf8(std::string_view text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && asciiBlank(text[from])) {
        ++from;
    }
    while (to > from && asciiBlank(text[to - 1])) {
        --to;
    }
    const std::string_view inner = text.substr(from, to - from);
    // A no-break space is the bytes C2 A0 in UTF-8, so a text ending with one ends in A0 and takes
    // the slower path. "José" takes it too and comes out unchanged.
    if (!inner.empty() && (static_cast<unsigned char>(inner.front()) >= 0x80 ||
                           static_cast<unsigned char>(inner.back()) >= 0x80)) {
        return utf8(inner).trimmed();
    }
    return utf8(inner);
}

// A number as the JSON document reader keeps it: a whole number that fits 64
// bits as an integer, anything else as a real (which QJsonValue itself keeps
// as an integer when it is whole).
void readNumber(sj::value value, PageField &field) {
    const std::string_view token = value.raw_json_token();
    // 17 is plain and is tried as an integer; 17.0 and 1e3 are read as reals.
    const bool plain = token.find_first_of(".eE") == std::string_view::npos;
    field.kind = FieldKind::Number;
    if (plain) {
        int64_t n = 0;
        // A plain number that does not fit, such as 9223372036854775808, fails here without
        // throwing and falls through to the real below.
        if (value.get_int64().get(n) == simdjson::SUCCESS) {
            field.whole = true;
            field.integer = n;
            return;
        }
    }
    field.real = double(value.get_double());
}

QJsonValue numberJson(const PageField &field) {
    return field.whole ? QJsonValue(field.integer) : QJsonValue(field.real);
}

// Any value as the JSON document reader would give it.
QJsonValue jsonOf(sj::value value) {
    switch (value.type()) {
    case sj::json_type::object: {
        QJsonObject object;
        for (auto member : value.get_object()) {
            const std::string_view key = member.unescaped_key();
            // Inserting replaces an earlier member of the same name, so the last of a repeated key
            // wins.
            object.insert(utf8(key), jsonOf(member.value()));
        }
        return object;
    }
    case sj::json_type::array: {
        QJsonArray array;
        for (sj::value element : value.get_array()) {
            array.append(jsonOf(element));
        }
        return array;
    }
    case sj::json_type::string: return utf8(value.get_string());
    case sj::json_type::number: {
        PageField field;
        readNumber(value, field);
        return numberJson(field);
    }
    case sj::json_type::boolean: return bool(value.get_bool());
    case sj::json_type::null:
        // type() judges by the token's first character; is_null looks at the whole token, so a
        // misspelt null is refused and not taken as null.
        if (!value.is_null()) {
            throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
        }
        return QJsonValue(QJsonValue::Null);
    }
    return {};
}

// The JSON text of an object or a list as its value.
QJsonValue jsonOfText(std::string_view text) {
    // simdjson may read some bytes past the end of its input, so the text is copied into a buffer
    // with the padding it needs.
    const simdjson::padded_string padded(text);
    // A local parser on purpose: summaryOf can lead here while readPage's thread_local parser is
    // halfway through the page, and a second iterate on that one would invalidate the page's
    // document and its string views.
    sj::parser parser;
    sj::document doc = parser.iterate(padded);
    sj::value value = doc.get_value();
    // The result owns its data, so the parser and the padded copy can be dropped on return.
    return jsonOf(value);
}

QJsonValue fieldJson(const PageField &field) {
    switch (field.kind) {
    // Undefined and Null are kept apart, as they would be in a value taken from a QJsonObject.
    case FieldKind::Missing: return QJsonValue(QJsonValue::Undefined);
    case FieldKind::Null: return QJsonValue(QJsonValue::Null);
    case FieldKind::Bool: return field.flag;
    case FieldKind::Number: return numberJson(field);
    case FieldKind::String: return utf8(field.text);
    case FieldKind::Other: return jsonOfText(field.text);
    }
    return {};
}

bool fieldPresent(const PageField &field) { return field.kind != FieldKind::Missing && field.kind != FieldKind::Null; }

// jsonText of the field: untrimmed.
QString fieldText(const PageField &field) {
    switch (field.kind) {
    case FieldKind::Missing:
    case FieldKind::Null: return {};
    case FieldKind::String: return utf8(field.text);
    case FieldKind::Bool: return field.flag ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Number:
        // Whole numbers are printed from the integer, so long ids keep all their digits without
        // passing through a double.
        if (field.whole) {
            return QString::number(field.integer);
        }
        return jsonText(numberJson(field));
    case FieldKind::Other: return jsonText(fieldJson(field));
    }
    return {};
}

// jsonText of the field, trimmed.
QString fieldTrimmed(const PageField &field) {
    // The common case trims the bytes first and converts just what is left.
    if (field.kind == FieldKind::String) {
        return trimmedUtf8(field.text);
    }
    return fieldText(field).trimmed();
}

// Takes the first key that is present, even when its text is blank: with orderNumber "" and
// numero_pedido "17" the result is the blank one. firstNonBlankField would move on to "17".
const PageField &firstField(const RowFields &row, std::initializer_list<int> keys) {
    // Static, because a reference to it is returned when no key is present.
    static const PageField missing;
    for (const int key : keys) {
        if (fieldPresent(row[key])) {
            return row[key];
        }
    }
    return missing;
}

// None means that all the keys were missing, null or blank, which keeps "no value" apart from an
// empty text.
std::optional<QString> firstNonBlankField(const RowFields &row, std::initializer_list<int> keys) {
    for (const int key : keys) {
        if (!fieldPresent(row[key])) {
            continue;
        }
        QString text = fieldTrimmed(row[key]);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// An id: a whole number as it is, else the trimmed text read as a decimal.
std::optional<qint64> fieldId(const PageField &direct, const PageField &first) {
    // The two parameters differ for the payment id: a numeric pagamentoId is taken directly, while
    // pagamento_id arrives through `first` and its text, so 55 becomes "55" and then 55. An empty
    // text or one like "12a" gives none.
    if (direct.kind == FieldKind::Number && jsonIsIntegerNumber(numberJson(direct))) {
        return numberJson(direct).toInteger();
    }
    bool ok = false;
    const qint64 n = fieldText(first).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<bool> fieldFlag(const PageField &field) {
    if (field.kind == FieldKind::Bool) {
        return field.flag;
    }
    // Any number other than 0 counts as true. Texts, objects and lists go to the word reader,
    // which may give none.
    if (field.kind == FieldKind::Number) {
        return numberJson(field).toDouble() != 0;
    }
    return orderFlagFromWord(fieldText(field));
}

// Reads `width` digits at `at`; -1 when one is not a digit.
int digitsAt(std::string_view text, size_t at, size_t width) {
    // The caller must make sure that `at + width` lies within the text; there is no bounds check
    // here.
    int n = 0;
    for (size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

// One or two digits at `at`, moving past them; -1 when there is none.
int shortNumberAt(std::string_view text, size_t &at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return -1;
    }
    int n = text[at++] - '0';
    // Stops after two digits: for "123/" it returns 12 and leaves "3", so the caller's test for
    // the separator then fails.
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        n = n * 10 + (text[at++] - '0');
    }
    return n;
}

std::optional<QDateTime> validLocal(int year, int month, int day, int hour, int minute, int second, int ms) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // Digits alone do not make a date: 31/2/2024 or an hour of 25 is turned away here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    QDateTime local(date, time, Qt::LocalTime);
    return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
}

// The service's two usual forms of an order's time, read directly:
// "yyyy-MM-dd[T ]HH:mm:ss[.fff…][Z]" (yard clock time, a "Z" ignored) and
// "d/M/yyyy[ H:m[:s]]". Through the page's reading and the list's, both end
// as that local clock time. None for any other text (read the long way).
std::optional<QDateTime> usualOrderTime(std::string_view text) {
    // The length is tested first, which makes the fixed positions up to 18 valid. A text that
    // fails this shape is tried as d/M/yyyy below.
    if (text.size() >= 19 && text[4] == '-' && text[7] == '-' && (text[10] == 'T' || text[10] == ' ') &&
        text[13] == ':' && text[16] == ':') {
        const int year = digitsAt(text, 0, 4);
        const int month = digitsAt(text, 5, 2);
        const int day = digitsAt(text, 8, 2);
        const int hour = digitsAt(text, 11, 2);
        const int minute = digitsAt(text, 14, 2);
        const int second = digitsAt(text, 17, 2);
        // One comparison covers both an unreadable year (-1) and years below 1000, which are left
        // to the long way.
        if (year < 1000 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
            return std::nullopt;
        }
        size_t at = 19;
        int ms = 0;
        if (at < text.size() && text[at] == '.') {
            ++at;
            const size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                ++at;
            }
            if (at == first) {
                return std::nullopt;
            }
            // Takes three digits and fills up with zeros: ".5" goes 5, 50, 500 and gives 500 ms,
            // while ".123456" gives 123. The remaining digits are dropped without rounding.
            for (size_t i = first; i < first + 3; ++i) {
                ms = ms * 10 + (i < at ? text[i] - '0' : 0);
            }
        }
        if (at < text.size() && text[at] == 'Z') {
            ++at;
        }
        // Anything left over, such as an offset "+03:00", belongs to the general reader, since
        // ignoring it would shift the time.
        if (at != text.size()) {
            return std::nullopt;
        }
        return validLocal(year, month, day, hour, minute, second, ms);
    }
    size_t at = 0;
    const int day = shortNumberAt(text, at);
    if (day < 0 || at >= text.size() || text[at++] != '/') {
        return std::nullopt;
    }
    const int month = shortNumberAt(text, at);
    // Room for the slash and four year digits, which digitsAt does not check. In "5/3/2024" `at`
    // is 3 here, and 3 + 5 equals the length 8; "5/3/24" is refused.
    if (month < 0 || at + 5 > text.size() || text[at++] != '/') {
        return std::nullopt;
    }
    const int year = digitsAt(text, at, 4);
    at += 4;
    if (year < 1000) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (at < text.size()) {
        // The order of the tests matters: each `at++` follows a bounds check, and short-circuiting
        // stops at the first mismatch. "5/3/2024 9:07" gives hour 9 and minute 7, with the seconds
        // left at 0.
        if (text[at++] != ' ' || (hour = shortNumberAt(text, at)) < 0 || at >= text.size() || text[at++] != ':' ||
            (minute = shortNumberAt(text, at)) < 0) {
            return std::nullopt;
        }
        if (at < text.size() && (text[at++] != ':' || (second = shortNumberAt(text, at)) < 0)) {
            return std::nullopt;
        }
        if (at != text.size()) {
            return std::nullopt;
        }
    }
    return validLocal(year, month, day, hour, minute, second, 0);
}

// Here a text that makes the reader throw is simply a row without a time, so one bad date does not
// lose the page.
std::optional<QDateTime> pageReadingOf(const QString &text) {
    try {
        return parseApiDateTime(QJsonValue(text));
    } catch (...) {
        return std::nullopt;
    }
}

// The list's row of one service row, and its place in the page.
void summaryOf(const RowFields &row, OrderSummary &s, OrderRowPlace &place) {
    s.orderNumber = fieldTrimmed(firstField(row, {kOrderNumber, kNumeroPedido}));
    s.clientName = fieldTrimmed(firstField(row, {kClientName, kNomeCliente}));
    // A present transactionType settles the matter even when blank: type and tipo are then not
    // consulted and the field keeps its default. Its text is stored untrimmed, unlike theirs.
    if (fieldPresent(row[kTransactionType])) {
        QString text = fieldText(row[kTransactionType]);
        if (!text.trimmed().isEmpty()) {
            s.transactionType = std::move(text);
        }
    } else if (QString type = fieldTrimmed(firstField(row, {kType, kTipo})); !type.isEmpty()) {
        s.transactionType = std::move(type);
    }
    if (QString usuario = fieldTrimmed(row[kUsuario]); !usuario.isEmpty()) {
        s.usuario = std::move(usuario);
    }
    QString fullName = fieldTrimmed(firstField(row, {kNomeCompleto, kNomeCompletoCamel, kFullName, kDisplayName,
                                                  kOperatorFullName, kOperatorFullNameSnake,
                                                  kOperadorNomeCompleto}));
    // The name is put together from its parts when no full name has text: "Ana" and "Silva" give
    // "Ana Silva", and one part alone is used as it is. With neither, operadorNome is not touched.
    if (fullName.isEmpty()) {
        const QString first =
            fieldTrimmed(firstField(row, {kNome, kName, kUsuarioNome, kOperatorName, kOperadorNome}));
        const QString last = fieldTrimmed(firstField(row, {kSobrenome, kLastName, kUsuarioSobrenome,
                                                        kOperatorLastName, kOperadorSobrenome}));
        fullName = first.isEmpty() ? last : (last.isEmpty() ? first : first + QLatin1Char(' ') + last);
        fullName = fullName.trimmed();
    }
    if (!fullName.isEmpty()) {
        s.operadorNome = std::move(fullName);
    }

    const PageField &total = row[kTotal];
    // Numbers skip the detour through text. A total that is missing or null leaves the summary's
    // default in place.
    if (total.kind == FieldKind::Number) {
        const double d = total.whole ? static_cast<double>(total.integer) : total.real;
        s.total = std::isfinite(d) ? d : 0.0;
    } else if (fieldPresent(total)) {
        QString text = fieldText(total).trimmed();
        // Every comma becomes a point, so "12,5" gives 12.5, while "1.234,50" turns into
        // "1.234.50", fails to parse and gives 0.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = text.toDouble(&ok);
        s.total = ok && std::isfinite(d) ? d : 0.0;
    }

    const PageField &time = firstField(row, {kTimestamp, kDataHora});
    std::optional<QDateTime> usual;
    if (time.kind == FieldKind::String) {
        usual = usualOrderTime(time.text);
    }
    // A usual text serves both fields from one parse. Otherwise the text is first made the way
    // normaliseRow makes it, then the summary and the place read it with their own readers.
    if (usual) {
        s.timestamp = usual;
        place.timestamp = std::move(usual);
    } else {
        const QString text = readDateTimeText(fieldJson(time));
        s.timestamp = OrderSummary::readDateTime(QJsonValue(text));
        place.timestamp = pageReadingOf(text);
    }
    bool ok = false;
    const qint64 number = s.orderNumber.toLongLong(&ok);
    // An order number that is not a whole number, such as "A-17", gets place 0; the summary keeps
    // its text.
    place.number = ok ? number : 0;

    s.clienteId = fieldId(firstField(row, {kClienteId, kClienteIdSnake}), firstField(row, {kClienteId, kClienteIdSnake}));
    s.pagamentoId = fieldId(row[kPagamentoId], firstField(row, {kPagamentoId, kPagamentoIdSnake}));
    s.authenticationCode = firstNonBlankField(row, {kAuthenticationCode, kAuthCode, kCodigoAutenticacao});
    s.paymentStatus = firstNonBlankField(row, {kPaymentStatus, kStatusPagamentoCamel, kStatusPagamento});
    // The first flag that can be read decides, even when it is false: alreadyPaid false ends the
    // search although financeiro_imutavel may be true. One that is present but unreadable lets the
    // next be tried.
    for (const int key : {kAlreadyPaid, kFinanceiroImutavel, kFinanceiroImutavelCamel}) {
        if (!fieldPresent(row[key])) {
            continue;
        }
        if (const std::optional<bool> flag = fieldFlag(row[key])) {
            s.alreadyPaid = flag;
            break;
        }
    }
}

void readField(sj::value value, PageField &field) {
    // Reset first, so that a key repeated in a row replaces the earlier value completely and
    // leaves no trace of its kind or number.
    field = PageField{};
    switch (value.type()) {
    case sj::json_type::string: field.kind = FieldKind::String; field.text = value.get_string(); break;
    case sj::json_type::number: readNumber(value, field); break;
    case sj::json_type::boolean: field.kind = FieldKind::Bool; field.flag = bool(value.get_bool()); break;
    case sj::json_type::null:
        if (!value.is_null()) {
            throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
        }
        field.kind = FieldKind::Null;
        break;
    case sj::json_type::object:
        field.kind = FieldKind::Other;
        // raw_json steps over the nested object and returns its text without building any values;
        // jsonOfText does that if the field is used.
        field.text = sj::object(value.get_object()).raw_json();
        break;
    case sj::json_type::array:
        field.kind = FieldKind::Other;
        field.text = sj::array(value.get_array()).raw_json();
        break;
    }
}

// Whether only blanks follow the body (the document reader refuses anything else).
bool endsAfter(std::string_view body, const QByteArray &bytes) {
    const char *end = bytes.constData() + bytes.size();
    for (const char *at = body.data() + body.size(); at < end; ++at) {
        if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r') {
            return false;
        }
    }
    return true;
}

// Where a row's JSON text lies in the answer's bytes.
struct RowSpan {
    // Offsets rather than pointers: they are measured in the padded copy used for parsing and
    // applied to the original bytes, which have the same content at the same places.
    qsizetype from = 0;
    qsizetype size = 0;
};

// The rows kept as their JSON text in the answer's bytes (shared, not
// copied), normalised when a reader asks for them.
class RowTexts final : public OrderPageRows::Source {
public:
    RowTexts(QByteArray bytes, QList<RowSpan> spans) : m_bytes(std::move(bytes)), m_spans(std::move(spans)) {}
    qsizetype size() const override { return m_spans.size(); }
    QJsonObject row(qsizetype index) const override {
        const RowSpan span = m_spans.at(index);
        // A row that cannot be parsed still answers with an empty normalised row, so size() and
        // the indexes of the other rows hold.
        try {
            const std::string_view text(m_bytes.constData() + span.from, static_cast<size_t>(span.size));
            return normaliseRow(jsonOfText(text).toObject());
        } catch (const simdjson::simdjson_error &) {
            return normaliseRow(QJsonObject());
        }
    }

private:
    QByteArray m_bytes;
    QList<RowSpan> m_spans;
};

// `start` must be the first byte of the buffer the rows lie in. The row, its place and its span
// are appended together, so one index means the same order in all three lists.
void readRows(sj::array rows, const char *start, DecodedOrdersPage &decoded, QList<RowSpan> &texts) {
    const auto &keys = rowKeys();
    RowFields fields;
    for (sj::value element : rows) {
        // Elements that are not objects are skipped, as in parseOrdersPage, so an index in the
        // page can be lower than in the answer.
        if (element.type() != sj::json_type::object) {
            continue;
        }
        sj::object row = element.get_object();
        const std::string_view text = row.raw_json();
        // Taking the raw text has consumed the object; it must be reset before its members can be
        // iterated.
        if (row.reset().error() != simdjson::SUCCESS) {
            throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
        }
        // The slots are reused for all rows. Without this, a key missing from one row would show
        // the previous row's value.
        fields.fill(PageField{});
        for (auto member : row) {
            const int slot = keys.find(member.unescaped_key());
            // Members without a slot are not read; the iteration steps over them, and they survive
            // in the row's text.
            if (slot >= 0) {
                readField(member.value(), fields[slot]);
            }
        }
        texts.append(RowSpan{text.data() - start, static_cast<qsizetype>(text.size())});
        OrderSummary summary;
        OrderRowPlace place;
        summaryOf(fields, summary, place);
        decoded.page.rows.append(std::move(summary));
        decoded.places.append(std::move(place));
        // Overwritten row by row, so it ends with the last object's numero_pedido. It is empty
        // when that row lacks the key, even if it has orderNumber.
        decoded.lastNumeroPedido = fieldTrimmed(fields[kNumeroPedido]);
    }
}

std::optional<DecodedOrdersPage> readPage(const QByteArray &bytes) {
    // Kept per thread so that a pool thread reuses the parser's buffers for its next page.
    thread_local sj::parser parser;
    const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
    sj::document doc = parser.iterate(padded);
    DecodedOrdersPage decoded;
    QList<RowSpan> texts;
    const char *start = padded.data();
    const sj::json_type type = doc.type();
    if (type == sj::json_type::array || type == sj::json_type::object) {
        // Walks to the body's closing bracket to learn where it ends, because the on-demand parser
        // does not by itself refuse text that follows.
        const std::string_view body =
            type == sj::json_type::array ? sj::array(doc.get_array()).raw_json() : sj::object(doc.get_object()).raw_json();
        // The body's text lies in the padded copy: compare its end there.
        const std::string_view copy(padded.data(), padded.size());
        if (!endsAfter(body, QByteArray::fromRawData(copy.data(), static_cast<qsizetype>(copy.size())))) {
            return std::nullopt;
        }
        // The walk above used up the document; reading starts again from its first byte.
        doc.rewind();
    }
    if (type == sj::json_type::array) {
        readRows(doc.get_array(), start, decoded, texts);
    } else if (type == sj::json_type::object) {
        bool hasRows = false;
        QJsonObject meta;
        for (auto member : doc.get_object()) {
            const std::string_view key = member.unescaped_key();
            sj::value value = member.value();
            // A repeated data key drops the rows gathered before it. When its value is not a list,
            // the page has no rows but still keeps its metadata.
            if (key == "data") {
                hasRows = true;
                decoded.page.rows.clear();
                decoded.places.clear();
                texts.clear();
                if (value.type() == sj::json_type::array) {
                    readRows(value.get_array(), start, decoded, texts);
                }
                continue;
            }
            // Every other key is built as a full value, including the nested meta that is read
            // after the loop.
            meta.insert(utf8(key), jsonOf(value));
        }
        decoded.serviceMeta = meta.value(QLatin1String("meta")).toObject();
        // Without data the page stays empty, as in parseOrdersPage, and its other keys are
        // dropped; serviceMeta is already filled and goes out with it.
        if (!hasRows) {
            decoded.page.rows.clear();
            decoded.places.clear();
            decoded.lastNumeroPedido.clear();
            return decoded;
        }
        // An answer holding nothing but data keeps an empty meta; normalising it would fill in
        // page, totalPages and others as zeros.
        if (!meta.isEmpty()) {
            const QJsonValue nested = meta.value(QLatin1String("meta"));
            normaliseMeta(meta, nested);
        }
        decoded.page.meta = std::move(meta);
    } else {
        return std::nullopt;
    }
    // The QByteArray is implicitly shared, so the rows keep the answer's bytes alive after this
    // function returns and the padded copy is gone.
    decoded.page.orders = OrderPageRows(std::make_shared<RowTexts>(bytes, std::move(texts)));
    return decoded;
}

}  // namespace

OrderPage parseOrdersPage(QJsonValue body) {
    OrderPage page;
    try {
        QJsonArray rows;
        if (body.isObject()) {
            QJsonObject map = body.toObject();
            // An object without data yields a wholly empty page, and its other keys do not reach
            // meta.
            if (!map.contains(QLatin1String("data"))) {
                return page;
            }
            rows = map.value(QLatin1String("data")).toArray();
            // Taken out so that meta does not carry a second copy of the rows.
            map.remove(QLatin1String("data"));
            page.meta = map;
        } else if (body.isArray()) {
            rows = body.toArray();
        } else {
            return page;
        }
        QList<QJsonObject> orders;
        orders.reserve(rows.size());
        for (const QJsonValue &row : rows) {
            if (row.isObject()) {
                orders.append(normaliseRow(row.toObject()));
                // The summary is read from the normalised row, not the raw one, so it sees the
                // canonical keys; both lists grow together and share their indexes.
                page.rows.append(OrderSummary::fromJson(orders.last()));
            }
        }
        page.orders = std::move(orders);
        if (!page.meta.isEmpty()) {
            // The nested object is fetched from the untouched body, because page.meta is being
            // changed during the call.
            normaliseMeta(page.meta, body.toObject().value(QLatin1String("meta")));
        }
    } catch (...) {
        // What was built so far stands.
    }
    return page;
}

// None means that the bytes are not one well-formed list or object. Errors that do not come from
// simdjson are passed on.
std::optional<DecodedOrdersPage> decodeOrdersPage(const QByteArray &bytes) {
    try {
        return readPage(bytes);
    } catch (const simdjson::simdjson_error &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<DecodedOrdersPage>> decodeOrdersPageInBackground(QByteArray bytes) {
    std::shared_ptr<OrderPageParseObserver> observer = AppScope::root().findShared<OrderPageParseObserver>();
    QFuture<std::optional<DecodedOrdersPage>> future =
        QtConcurrent::run([bytes = std::move(bytes), observer = std::move(observer)]() {
            if (observer) {
                observer->parsing();
            }
            return decodeOrdersPage(bytes);
        });
    std::optional<DecodedOrdersPage> decoded = co_await future;
    co_return decoded;
}

QCoro::Task<OrderPage> parseOrdersPageInBackground(QJsonValue body) {
    // Looked up here, on the UI thread: the container is not shared with the worker.
    std::shared_ptr<OrderPageParseObserver> observer = AppScope::root().findShared<OrderPageParseObserver>();
    // The body moves into the lambda, and the worker reads its own value. Awaiting the future
    // suspends this coroutine without blocking its thread.
    QFuture<OrderPage> future = QtConcurrent::run([body = std::move(body), observer = std::move(observer)]() {
        if (observer) {
            observer->parsing();
        }
        return parseOrdersPage(body);
    });
    OrderPage page = co_await future;
    co_return page;
}

}  // namespace qv
