#pragma once

#include <QJsonObject>
#include <QString>

#include <utility>

namespace qv {

// A punch the time clock most likely recorded twice, offered to HR for
// invalidation.
struct PontoDuplicataSugestao {
    PontoDuplicataSugestao(qint64 id, QJsonObject registro, QString horaBase)
        : id(id), registro(std::move(registro)), horaBase(std::move(horaBase)) {}

    qint64 id = 0;
    QJsonObject registro;
    // "HH:mm" of the earlier punch this one repeats, or "-".
    QString horaBase;

    bool operator==(const PontoDuplicataSugestao &other) const = default;
};

}  // namespace qv
