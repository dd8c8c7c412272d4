/*
 * Converts through std::string; PrintTo() puts quotes around a single string or byte array, so an
 * empty value or a trailing blank stays visible in a failure.
 */
#pragma once

// Lets GoogleTest print Qt values in assertion messages.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }
inline std::ostream &operator<<(std::ostream &os, const QByteArray &b) { return os << b.toStdString(); }
// A list of a and b prints as [a, b].
inline std::ostream &operator<<(std::ostream &os, const QStringList &l) {
    return os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << l; }
