/*
 * Turns the date-time values of the service, which arrive as numbers, text, JSON values or
 * variants, into QDateTime. The parseApiDateTime overloads funnel into two readers: epoch numbers
 * go to fromEpochNumber, text to the ISO 8601 reader. That reader tries a hand-written scan first
 * and falls back to a regular expression for other forms; both end in dateTimeOf. Out-of-range
 * epochs throw std::invalid_argument, which the readApiDateTime wrappers turn into an empty
 * result.
 */
#include "core/utils/api_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <stdexcept>

namespace qv {
namespace {

// Up to this magnitude an epoch number is seconds; beyond it, milliseconds.
constexpr qint64 kEpochSecondsLimit = 1'000'000'000'000LL;
// The widest instant a date-time may hold.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000LL;

// 1741617000 is within the limit, so it is read as seconds and becomes 1741617000000 ms,
// 2025-03-10 14:30 UTC. The limit itself still counts as seconds. Multiplying only below it keeps
// the product within 1e15, so it cannot overflow.
QDateTime fromEpochNumber(qint64 n) {
    qint64 ms = n;
    if (n >= -kEpochSecondsLimit && n <= kEpochSecondsLimit) {
        ms = n * 1000;
    }
    if (ms > kMaxEpochMs || ms < -kMaxEpochMs) {
        throw std::invalid_argument("epoch value out of the date-time range: " + std::to_string(n));
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

// Digits of a fraction of a second as milliseconds (extra digits truncated).
int fractionToMs(const QString &digits) {
    if (digits.isEmpty()) {
        return 0;
    }
    // "5" becomes "500" and "1239" becomes "123": the digits are decimal places, so short ones are
    // padded on the right.
    QString ms = digits.left(3);
    while (ms.size() < 3) {
        ms.append(QLatin1Char('0'));
    }
    return ms.toInt();
}

}  // namespace

namespace {

// The fields of an ISO 8601 text as the pattern below reads them.
struct IsoFields {
    QDate date;
    QTime time{0, 0};
    bool hasZone = false;
    qint64 offsetSeconds = 0;
};

// The time spec of the result tells callers whether the text had a zone: LocalTime without one,
// UTC with one. For example, 14:30 with offset 7200 becomes 12:30 UTC.
std::optional<QDateTime> dateTimeOf(const IsoFields &fields) {
    if (!fields.hasZone) {
        const QDateTime local(fields.date, fields.time, Qt::LocalTime);
        return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
    }
    // The wall time minus its offset is the instant, kept as a UTC date-time.
    const QDateTime utc = QDateTime(fields.date, fields.time, Qt::UTC).addSecs(-fields.offsetSeconds);
    return utc.isValid() ? std::optional<QDateTime>(utc) : std::nullopt;
}

// Returns -1 past the end as well as for a non-digit, so callers may look ahead without checking
// the length. Only ASCII digits count. The index must not be negative.
int digitAt(const QString &text, qsizetype at) {
    if (at >= text.size()) {
        return -1;
    }
    const char16_t c = text.at(at).unicode();
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

// Two digits at `at`, or -1.
int twoDigits(const QString &text, qsizetype at) {
    const int tens = digitAt(text, at);
    const int ones = digitAt(text, at + 1);
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

// With refused, the form was recognised but a value is impossible, so the pattern need not be
// tried. With otherForm, the fields may be half filled and must be dropped.
enum class Scan { read, refused, otherForm };

// The extended form the service writes, "2025-03-10T14:30:00.123Z" and its
// shorter kin (no seconds, no fraction, no zone, an offset), read without the
// pattern. Any other form is left to the pattern; what this reads, the
// pattern reads alike.
Scan scanExtendedIso(const QString &text, IsoFields &fields) {
    const qsizetype size = text.size();
    // The length check comes first because at(4) and at(7) need those characters to exist.
    if (size < 10 || text.at(4) != u'-' || text.at(7) != u'-') {
        return Scan::otherForm;
    }
    const int century = twoDigits(text, 0);
    const int yearInCentury = twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    if (century < 0 || yearInCentury < 0 || month < 0 || day < 0) {
        return Scan::otherForm;
    }
    fields.date = QDate(century * 100 + yearInCentury, month, day);
    qsizetype at = 10;
    if (at < size) {
        // A time needs at least "Thh:mm", six characters from here. A shorter one such as "T14" is
        // valid ISO and is left to the pattern.
        if (text.at(at) != u'T' || size < at + 6 || text.at(at + 3) != u':') {
            return Scan::otherForm;
        }
        const int hour = twoDigits(text, at + 1);
        const int minute = twoDigits(text, at + 4);
        if (hour < 0 || minute < 0) {
            return Scan::otherForm;
        }
        int second = 0;
        int ms = 0;
        at += 6;
        if (at < size && text.at(at) == u':') {
            second = twoDigits(text, at + 1);
            if (second < 0) {
                return Scan::otherForm;
            }
            at += 3;
            if (at < size && (text.at(at) == u'.' || text.at(at) == u',')) {
                ++at;
                const qsizetype first = at;
                int kept = 0;
                while (digitAt(text, at) >= 0) {
                    // Digits after the third are passed over without changing ms, as fractionToMs
                    // truncates them.
                    if (kept < 3) {
                        ms = ms * 10 + digitAt(text, at);
                        ++kept;
                    }
                    ++at;
                }
                if (at == first) {
                    return Scan::otherForm;
                }
                // Scales a short fraction: ".5" leaves ms at 5 with one digit kept, and two rounds
                // make it 500.
                for (; kept < 3; ++kept) {
                    ms *= 10;
                }
            }
        }
        fields.time = QTime(hour, minute, second, ms);
        if (at < size) {
            const char16_t zone = text.at(at).unicode();
            if ((zone == u'Z' || zone == u'z') && at + 1 == size) {
                fields.hasZone = true;
                at = size;
            } else if (zone == u'+' || zone == u'-') {
                const int hours = twoDigits(text, at + 1);
                int minutes = 0;
                qsizetype end = at + 3;
                if (hours < 0) {
                    return Scan::otherForm;
                }
                if (end < size) {
                    // The colon is optional, so "+02:00" and "+0200" read alike; "+02" already
                    // ends at size and keeps zero minutes.
                    const qsizetype minutesAt = text.at(end) == u':' ? end + 1 : end;
                    minutes = twoDigits(text, minutesAt);
                    if (minutes < 0) {
                        return Scan::otherForm;
                    }
                    end = minutesAt + 2;
                }
                if (end != size) {
                    return Scan::otherForm;
                }
                if (minutes > 59) {
                    return Scan::refused;
                }
                fields.hasZone = true;
                // "-03:30" gives (3 * 60 + 30) * 60 = 12600, negated to -12600.
                fields.offsetSeconds = (hours * 60 + minutes) * 60 * (zone == u'-' ? -1 : 1);
                at = size;
            } else {
                return Scan::otherForm;
            }
        }
    }
    if (at != size) {
        return Scan::otherForm;
    }
    // Checked only once the whole text has matched the form, so "2025-02-30" is refused here while
    // a malformed tail still goes to the pattern.
    if (!fields.date.isValid() || !fields.time.isValid()) {
        return Scan::refused;
    }
    return Scan::read;
}

// "[+-]digits", as a whole.
bool isIntegerText(const QString &text) {
    qsizetype at = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    // An empty text or a lone sign has no digits and is not a number.
    if (at == text.size()) {
        return false;
    }
    for (; at < text.size(); ++at) {
        if (digitAt(text, at) < 0) {
            return false;
        }
    }
    return true;
}

// Ends with "+hh:mm" or "-hh:mm".
bool endsWithOffset(const QString &text) {
    // The offset is exactly six characters. A plain date is not mistaken for one: the tail of
    // "2025-03-10" is "-03-10", which has no colon in the fourth place.
    const qsizetype at = text.size() - 6;
    if (at < 0) {
        return false;
    }
    const QChar sign = text.at(at);
    return (sign == u'+' || sign == u'-') && twoDigits(text, at + 1) >= 0 && text.at(at + 3) == u':' &&
           twoDigits(text, at + 4) >= 0;
}

}  // namespace

// The scanned fields are used only on Scan::read; the pattern starts again from the text.
std::optional<QDateTime> parseIso8601DateTime(const QString &text) {
    IsoFields scanned;
    switch (scanExtendedIso(text, scanned)) {
    case Scan::read:
        return dateTimeOf(scanned);
    case Scan::refused:
        return std::nullopt;
    case Scan::otherForm:
        break;
    }
    return detail::parseIso8601DateTimeByPattern(text);
}

namespace detail {

std::optional<QDateTime> parseIso8601DateTimeByPattern(const QString &text) {
    // Groups: 1 to 3 are the date, 4 to 7 hour, minute, second and fraction, 8 the whole zone, 9
    // to 11 its sign, hours and minutes. The zone is nested in the time part, so a date alone
    // cannot carry one. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                         // date
        R"((?:T(\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"        // time
        R"(((?:[zZ])|(?:([+-])(\d\d)(?::?(\d\d))?))?)?$)"));           // zone
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    QTime time(0, 0);
    // A missing minute or second counts as zero, and an absent fraction is captured as empty text,
    // which fractionToMs reads as 0. An hour of 24 makes the QTime invalid and the text is
    // refused.
    if (m.hasCaptured(4)) {
        time = QTime(m.captured(4).toInt(), m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, fractionToMs(m.captured(7)));
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    IsoFields fields{.date = date, .time = time};
    if (!m.hasCaptured(8)) {
        return dateTimeOf(fields);
    }
    qint64 offsetSeconds = 0;
    // "Z" fills group 8 but not group 9, so its offset stays zero.
    if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (m.captured(9) == QLatin1String("-")) {
            offsetSeconds = -offsetSeconds;
        }
    }
    fields.hasZone = true;
    fields.offsetSeconds = offsetSeconds;
    return dateTimeOf(fields);
}

}  // namespace detail

std::optional<QDateTime> parseApiDateTime(const QDateTime &value) {
    if (!value.isValid()) {
        return std::nullopt;
    }
    // 14:30 marked UTC becomes 14:30 local. Other specs, such as a fixed offset, name a real
    // instant and are converted, so their clock time may change.
    switch (value.timeSpec()) {
    case Qt::LocalTime:
        return value;
    case Qt::UTC:
        // Same calendar fields, read as local clock time.
        return QDateTime(value.date(), value.time(), Qt::LocalTime);
    default:
        return value.toLocalTime();
    }
}

// The separate int, long and long long overloads give each of these types an exact match; without
// them an integer argument could convert equally well to several overloads.
std::optional<QDateTime> parseApiDateTime(int value) { return fromEpochNumber(value); }

std::optional<QDateTime> parseApiDateTime(long value) { return fromEpochNumber(value); }

std::optional<QDateTime> parseApiDateTime(long long value) { return fromEpochNumber(value); }

std::optional<QDateTime> parseApiDateTime(double value) {
    const double whole = std::trunc(value);
    // Also refuses NaN and infinities.
    if (!(std::fabs(whole) <= static_cast<double>(kMaxEpochMs))) {
        throw std::invalid_argument("epoch value out of the date-time range");
    }
    return fromEpochNumber(static_cast<qint64>(whole));
}

// Whole numbers are recognised before dates, so an all-digit text such as "20250310" is an epoch
// number here, although parseIso8601DateTime alone would read it as a date.
std::optional<QDateTime> parseApiDateTime(const QString &value) {
    QString text = value.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }

    if (isIntegerText(text)) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // The text holds only digits and a sign, so a failed conversion means it does not fit 64
        // bits; it is reported like any other epoch out of range.
        if (!ok) {
            throw std::invalid_argument("epoch value out of the date-time range: " + text.toStdString());
        }
        return fromEpochNumber(n);
    }

    // Accepts "2025-03-10 14:30:00". Only the first blank is replaced, and trimming came before,
    // so a leading blank cannot take the place of the "T".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        text[blank] = QLatin1Char('T');
    }

    if (text.endsWith(QLatin1Char('Z'))) {
        // Marked as UTC, but the clock time is the yard's: read it as local.
        const std::optional<QDateTime> parsed = parseIso8601DateTime(text.chopped(1));
        // LocalTime shows that nothing but the "Z" marked a zone. A text with an offset before the
        // "Z" comes back as UTC, is not accepted here and is tried again whole below.
        if (parsed && parsed->timeSpec() == Qt::LocalTime) {
            return parsed;
        }
    } else {
        // An explicit offset is taken at its word: 14:30+02:00 is 12:30 UTC, then shown on the
        // local clock.
        if (endsWithOffset(text)) {
            const std::optional<QDateTime> parsed = parseIso8601DateTime(text);
            if (parsed) {
                return parsed->toLocalTime();
            }
        }
    }
    return parseIso8601DateTime(text);
}

std::optional<QDateTime> parseApiDateTime(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::Double:
        return parseApiDateTime(value.toDouble());
    case QJsonValue::String:
        return parseApiDateTime(value.toString());
    case QJsonValue::Bool:
        // Neither word is a number or a date, so a boolean ends as an empty result through the
        // text reader.
        return parseApiDateTime(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Array:
    case QJsonValue::Object:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QDateTime> parseApiDateTime(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return parseApiDateTime(value.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromEpochNumber(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // Compared while still unsigned: a value above the qint64 range would turn negative in the
        // cast and could pass for a valid epoch.
        if (n > static_cast<qulonglong>(kMaxEpochMs)) {
            throw std::invalid_argument("epoch value out of the date-time range");
        }
        return fromEpochNumber(static_cast<qint64>(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return parseApiDateTime(value.toDouble());
    case QMetaType::QString:
        return parseApiDateTime(value.toString());
    case QMetaType::QJsonValue:
        return parseApiDateTime(value.toJsonValue());
    default:
        // Other types are read through their text form, so one that has no such form gives an
        // empty text and no date.
        return parseApiDateTime(value.toString());
    }
}

namespace {

template <typename Value>
std::optional<QDateTime> readApiDateTimeOf(const Value &value) {
    // Only std::invalid_argument is absorbed; any other exception still reaches the caller.
    try {
        return parseApiDateTime(value);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QDateTime> readApiDateTime(const QJsonValue &value) { return readApiDateTimeOf(value); }

std::optional<QDateTime> readApiDateTime(const QString &value) { return readApiDateTimeOf(value); }

}  // namespace qv
