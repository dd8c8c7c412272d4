#pragma once

// Reading an order's loosely typed records into a digital term: numbers that
// come as numbers or texts with a decimal comma, the first filled field of a
// list of aliases, and one material line per order item.
#include "domain/entities/termo_digital.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace qv::termo_order {

// A number as it is; a text with commas read as points; 0 when unreadable.
double toDouble(const QVariant &value);
// An integer as it is, another number truncated, a text parsed; 0 when unreadable.
qint64 toInt(const QVariant &value);
// The first of the keys whose value, as trimmed text, is not empty; "" when none.
QString pick(const QVariantMap &record, const QStringList &keys);
QString pick(const QJsonObject &record, const QStringList &keys);

// One material line of an order item, without its photos; none for an item
// with neither a name nor a quantity above 0.
std::optional<TermoDigitalItem> itemDoPedido(const QJsonObject &item);

// The two texts of the question asked before replacing attached terms.
QString textoTermoExistente(qsizetype count);

}  // namespace qv::termo_order
