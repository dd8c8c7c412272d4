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
    QString ms = digits.left(3);
    while (ms.size() < 3) {
        ms.append(QLatin1Char('0'));
    }
    return ms.toInt();
}

}  // namespace

std::optional<QDateTime> parseIso8601DateTime(const QString &text) {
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
    if (m.hasCaptured(4)) {
        time = QTime(m.captured(4).toInt(), m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, fractionToMs(m.captured(7)));
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    if (!m.hasCaptured(8)) {
        const QDateTime local(date, time, Qt::LocalTime);
        return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
    }
    qint64 offsetSeconds = 0;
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
    // The wall time minus its offset is the instant, kept as a UTC date-time.
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    return utc.isValid() ? std::optional<QDateTime>(utc) : std::nullopt;
}

std::optional<QDateTime> parseApiDateTime(const QDateTime &value) {
    if (!value.isValid()) {
        return std::nullopt;
    }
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

std::optional<QDateTime> parseApiDateTime(const QString &value) {
    QString text = value.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }

    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?\d+$)"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok) {
            throw std::invalid_argument("epoch value out of the date-time range: " + text.toStdString());
        }
        return fromEpochNumber(n);
    }

    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        text[blank] = QLatin1Char('T');
    }

    if (text.endsWith(QLatin1Char('Z'))) {
        // Marked as UTC, but the clock time is the yard's: read it as local.
        const std::optional<QDateTime> parsed = parseIso8601DateTime(text.chopped(1));
        if (parsed && parsed->timeSpec() == Qt::LocalTime) {
            return parsed;
        }
    } else {
        static const QRegularExpression offset(QStringLiteral(R"([+-]\d\d:\d\d$)"));
        if (offset.match(text).hasMatch()) {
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
        return parseApiDateTime(value.toString());
    }
}

}  // namespace qv
