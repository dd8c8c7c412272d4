#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

namespace qv {

// Reads a date-time value of the service as a local date-time; nothing when the
// value is null or cannot be read. The service's clock times are yard-local even
// when marked as UTC, so such values keep their calendar fields.
// An epoch number outside the representable range (+-8.64e15 ms) throws
// std::invalid_argument.
std::optional<QDateTime> parseApiDateTime(const QDateTime &value);
// Epoch seconds when |value| <= 1e12, else epoch milliseconds (integer part).
std::optional<QDateTime> parseApiDateTime(int value);
std::optional<QDateTime> parseApiDateTime(long value);
std::optional<QDateTime> parseApiDateTime(long long value);
std::optional<QDateTime> parseApiDateTime(double value);
std::optional<QDateTime> parseApiDateTime(const QString &value);
std::optional<QDateTime> parseApiDateTime(const QJsonValue &value);
std::optional<QDateTime> parseApiDateTime(const QVariant &value);

// parseApiDateTime for the readers of the service's answers, which never fail
// on a malformed value: an epoch outside the range reads as none.
std::optional<QDateTime> readApiDateTime(const QJsonValue &value);
std::optional<QDateTime> readApiDateTime(const QString &value);

// ISO 8601 date or date-time (basic or extended form, optional fraction and
// zone). Without a zone it is local clock time; with one, the UTC instant.
std::optional<QDateTime> parseIso8601DateTime(const QString &text);

namespace detail {
// The same reading by the general pattern alone; the usual extended form is
// read by a plain scan first. Tests hold the two to the same answers.
std::optional<QDateTime> parseIso8601DateTimeByPattern(const QString &text);
}  // namespace detail

}  // namespace qv
