/*
 * Reads loosely typed order records into term items and plain values, accepting several key names
 * for the same field. Conversions don't report failure: absent or unreadable numbers become 0 and
 * missing text becomes empty. itemDoPedido builds on these conversions to fill one line of the
 * term, adding defaults for name and unit and discarding lines with no content.
 */
#include "presentation/features/velmora/state/termo_digital_order_reading.h"

#include "core/utils/number_text.h"

#include <cmath>

namespace qv::termo_order {

using namespace Qt::StringLiterals;

namespace {

QString textOf(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        const qint64 whole = static_cast<qint64>(d);
        return static_cast<double>(whole) == d ? QString::number(whole) : QString::number(d);
    }
    return value.toString();
}

bool isPresent(const QJsonValue &value) { return !value.isUndefined() && !value.isNull(); }

}  // namespace

// Infinite or NaN numbers become 0, so they can't spread into later sums. Types other than the
// numeric ones listed are parsed from their text.
double toDouble(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return 0;
    }
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        const double d = value.toDouble();
        return std::isfinite(d) ? d : 0;
    }
    return tryParseServiceDecimal(QJsonValue(value.toString())).value_or(0);
}

// Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. Text must be a whole number: "
// 42 " gives 42, but "12.5" gives 0.
qint64 toInt(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return 0;
    }
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong) {
        return value.toLongLong();
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The order of keys is their priority. A key holding blank text is skipped, and the result is
// trimmed.
QString pick(const QVariantMap &record, const QStringList &keys) {
    for (const QString &key : keys) {
        const QString text = textOf(record.value(key)).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QString pick(const QJsonObject &record, const QStringList &keys) {
    return pick(record.toVariantMap(), keys);
}

std::optional<TermoDigitalItem> itemDoPedido(const QJsonObject &item) {
    // Unlike pick, this stops at the first key that is neither missing nor null, even if its value
    // is blank or zero: with quantity 0 and peso 5 the result is 0.
    const auto first = [&](std::initializer_list<const char *> keys) -> QJsonValue {
        for (const char *key : keys) {
            const QJsonValue value = item.value(QLatin1String(key));
            if (isPresent(value)) {
                return value;
            }
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    TermoDigitalItem line;
    const QJsonValue name = first({"materialName", "nome", "descricao", "material"});
    line.nome = isPresent(name) ? textOf(name.toVariant()) : u"Item"_s;
    line.quantidade = toDouble(first({"quantity", "quantidade", "peso"}).toVariant());
    // The two keys are tried separately so that a blank "unit" still gives way to "unidade", which
    // first would not do.
    QString unit = textOf(first({"unit"}).toVariant()).trimmed();
    if (unit.isEmpty()) {
        unit = textOf(first({"unidade"}).toVariant()).trimmed();
    }
    line.unidade = unit.isEmpty() ? u"kg"_s : unit;
    line.valorUnitario = toDouble(first({"unitPrice", "valor", "preco", "preco_unitario", "unit_price"}).toVariant());
    // Both conditions are needed to drop a line. A record with no name key was already named
    // "Item", so it is kept even with quantity 0; a blank name with quantity 3 is kept too.
    if (line.nome.trimmed().isEmpty() && !(line.quantidade > 0)) {
        return std::nullopt;
    }
    return line;
}

// Any count other than 1 gets the plural text, zero included, so the wording holds only when a
// term already exists.
QString textoTermoExistente(qsizetype count) {
    if (count == 1) {
        return u"Este pedido ja possui um termo de responsabilidade anexado. Gerar outro termo ira substituir o "
               u"antigo (o PDF atual sera removido)."_s;
    }
    return u"Este pedido ja possui "_s + QString::number(count) +
           u" termos anexados. Gerar outro termo ira substituir os antigos (os PDFs atuais serao removidos)."_s;
}

}  // namespace qv::termo_order
