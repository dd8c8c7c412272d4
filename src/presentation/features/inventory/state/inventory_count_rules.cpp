/*
 * Works out what a typed stock count means, reads stored inventory sessions from JSON, and builds
 * the texts for both. A count starts from inventoryCountInitialText; inventoryCountEntry compares
 * the typed text with that same start and fills in the counted value, the difference and whether
 * to send it. The closing message joins a tally with the number of movements, which
 * inventoryAppliedMovements can read from an apply result. The session readers go through the
 * tolerant JSON helpers at the top, so a bad field becomes 0, an empty text or no date and the
 * rest is still read.
 */
#include "presentation/features/inventory/state/inventory_count_rules.h"

#include "core/utils/api_date_time.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace qv::inventory {

namespace {

// Differences below this are floating-point noise: 0.1 + 0.2 differs from 0.3 by about 5.6e-17,
// which must not count as a change.
constexpr double kInventoryCountedChange = 1e-9;

QString countQuantityWithUnit(double value, const QString &unit) { return formatStockQuantity(value, unit, u"UN"_s); }

// A JSON number truncated toward zero; none for anything else.
std::optional<qint64> countTruncatedNumber(const QJsonValue &value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = std::trunc(value.toDouble());
    // The limit lies just under 2^53, about 9.007e15, where a double still holds each integer
    // exactly, and it keeps the cast below in range.
    if (!std::isfinite(number) || std::abs(number) > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

int countTruncatedCount(const QJsonValue &value) {
    const std::optional<qint64> number = countTruncatedNumber(value);
    // A count that does not fit an int becomes 0 rather than wrapping round: 3000000000 gives 0.
    if (!number || *number > std::numeric_limits<int>::max() || *number < std::numeric_limits<int>::min()) {
        return 0;
    }
    return static_cast<int>(*number);
}

// The text a value stands for: a text as it is, a number written plainly,
// a flag as true/false; none for a missing or null value, a list or object.
std::optional<QString> countJsonText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers go through an integer because the default double format keeps six
        // significant digits: 1234567 would read "1.23457e+06". A value such as 2.5 takes the line
        // below and reads "2.5".
        if (number == std::trunc(number) && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return std::nullopt;
    }
}

// A service date-time text read as ISO 8601, in local time.
std::optional<QDateTime> countLocalDateTime(const QJsonValue &value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> parsed = parseIso8601DateTime(value.toString().trimmed());
    if (!parsed || !parsed->isValid()) {
        return std::nullopt;
    }
    // A time with a zone is moved to the local clock, so 15:00 UTC becomes 12:00 on a machine at
    // UTC-3.
    return parsed->toLocalTime();
}

}  // namespace

QString inventoryCountInitialText(double systemQuantity) { return formatStockEditText(systemQuantity); }

// The fallback is used only when the text does not read as a number; a typed zero is a value of
// its own.
double parseInventoryValue(const QString &text, double fallback) { return readStockDecimal(text).value_or(fallback); }

InventoryCountEntry inventoryCountEntry(const InventoryItem &item, const QString &text) {
    InventoryCountEntry entry;
    // Untouched text stands for the exact system quantity. Should the start text show fewer digits
    // than the quantity holds, parsing it back would produce a difference nobody typed.
    if (text.trimmed() == inventoryCountInitialText(item.quantity)) {
        entry.counted = item.quantity;
        return entry;
    }
    // Unreadable text falls back to the system quantity, so its difference is 0 and it is not
    // sent. With 10 in the system, "12" gives counted 12, difference 2 and send true.
    entry.counted = parseInventoryValue(text, item.quantity);
    entry.difference = entry.counted - item.quantity;
    entry.send = std::abs(entry.difference) >= kInventoryCountedChange;
    return entry;
}

// The difference is counted minus system: 10 in the system and 8 counted show as minus 2.
QString inventoryCountRowSubtitle(const InventoryItem &item, double counted) {
    return u"Sistema: "_s + countQuantityWithUnit(item.quantity, item.unit) + u" | Real: "_s +
           countQuantityWithUnit(counted, item.unit) + u" | Diferenca: "_s +
           countQuantityWithUnit(counted - item.quantity, item.unit);
}

// No result at all and a result without a usable "ajustados" number both give 0.
int inventoryAppliedMovements(const std::optional<QJsonObject> &applyResult) {
    if (!applyResult) {
        return 0;
    }
    return countTruncatedCount(applyResult->value(u"ajustados"_s));
}

// The counts read the same either way; `closed` changes the opening words and adds the closing
// remark for an inventory that stays open.
QString inventoryCountDoneMessage(const InventoryCountTally &tally, int movements, bool closed) {
    const QString counts = u"Itens alterados salvos: "_s + QString::number(tally.saved) + u", sem alteracao: "_s +
                           QString::number(tally.unchanged) + u", falhas: "_s + QString::number(tally.failed) +
                           u", movimentos aplicados: "_s + QString::number(movements) + u'.';
    if (closed) {
        return u"Inventario concluido. "_s + counts;
    }
    return u"Ajustes aplicados. "_s + counts + u" Inventario mantido aberto."_s;
}

QString inventoryCountApplyFailedMessage(qint64 sessionId) {
    return u"Falha ao aplicar os ajustes do inventario #"_s + QString::number(sessionId) + u". Ele continua aberto."_s;
}

// The remembered login comes first, then the signed-in one, then "sistema". A login made of blanks
// counts as missing, so the result is never empty.
QString inventoryCountUser(const QString &rememberedLogin, const QString &signedInLogin) {
    const QString remembered = rememberedLogin.trimmed();
    if (!remembered.isEmpty()) {
        return remembered;
    }
    const QString signedIn = signedInLogin.trimmed();
    return signedIn.isEmpty() ? u"sistema"_s : signedIn;
}

InventorySessionRow readInventorySessionRow(const QJsonObject &session) {
    InventorySessionRow row;
    const QJsonValue id = session.value(u"id"_s);
    // The id is accepted as a number or as text. The number 4.2 is cut to 4, but the text "4.2" is
    // not an integer and gives 0; any other JSON type leaves the row's default id.
    if (const std::optional<qint64> number = countTruncatedNumber(id)) {
        row.id = *number;
    } else if (id.isString()) {
        bool ok = false;
        const qint64 parsed = id.toString().trimmed().toLongLong(&ok);
        row.id = ok ? parsed : 0;
    }
    row.status = countJsonText(session.value(u"status"_s)).value_or(QString());
    row.start = countLocalDateTime(session.value(u"data_inicio"_s));
    row.user = countJsonText(session.value(u"usuario"_s)).value_or(QString());
    row.totalItems = countTruncatedCount(session.value(u"total_itens"_s));
    row.withDifference = countTruncatedCount(session.value(u"itens_com_diferenca"_s));
    row.adjusted = countTruncatedCount(session.value(u"itens_ajustados"_s));
    row.note = countJsonText(session.value(u"observacao"_s)).value_or(QString());
    return row;
}

QString inventorySessionRowTitle(const InventorySessionRow &row) {
    return u"Inventario #"_s + QString::number(row.id) + u" · "_s + row.status;
}

QString inventorySessionRowSubtitle(const InventorySessionRow &row) {
    QString text = (row.start ? row.start->toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s) + u" · "_s + row.user + u" · "_s +
                   QString::number(row.totalItems) + u" material(is), "_s + QString::number(row.withDifference) +
                   u" com diff., "_s + QString::number(row.adjusted) + u" ajustado(s)"_s;
    // The note gets a second line only when it has more than blanks, and is then shown untrimmed.
    if (!row.note.trimmed().isEmpty()) {
        text += u"\nObs.: "_s + row.note;
    }
    return text;
}

QString inventorySessionsCountLine(int count) {
    return QString::number(count) +
           u" inventario(s) encontrado(s). Cada sessao fica registrada no banco com itens e ajustes."_s;
}

InventorySessionDetail readInventorySessionDetail(const QJsonObject &detail) {
    InventorySessionDetail read;
    // A missing or null status reads as "fechado" here, while readInventorySessionRow leaves it
    // empty.
    read.status = countJsonText(detail.value(u"status"_s)).value_or(u"fechado"_s);
    read.user = countJsonText(detail.value(u"usuario"_s)).value_or(QString());
    // The note stays optional, so a missing note can be told from an empty one.
    read.note = countJsonText(detail.value(u"observacao"_s));
    read.start = countLocalDateTime(detail.value(u"data_inicio"_s));
    read.end = countLocalDateTime(detail.value(u"data_fim"_s));
    return read;
}

}  // namespace qv::inventory
