/*
 * Turns the loosely typed item records of the current operation into the labels, numbers, weights
 * and picture lists the marking tab shows. Labels come from the catalogue through materialDoItem
 * and fall back to the item's own fields. After an add that got no answer, maiorIdItem and
 * itemGuardadoPeloAdd work as a pair: the first is taken before sending, the second searches the
 * items read afterwards. The functions change none of the records or lists they are given.
 */
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"

#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qv::balanceiro_marcacao {

namespace {

// Text of an id or name stored either as text or as a number: 12.0 becomes "12", so a numeric
// material_id can match the catalogue's text id.
QString textOf(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below 9.0e15 a double holds whole numbers exactly, so the cast to qint64 loses nothing.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number, 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

}  // namespace

// A typed weight is read to the gram; a row shows it to the tenth.
constexpr int kDecimaisPesoDigitado = 3;
// The row text and the correction form both use this, so changing it changes both.
constexpr int kDecimaisPesoItem = 1;

std::optional<double> pesoDigitado(const QString &text) {
    const std::optional<double> value = readQuantity(text, kDecimaisPesoDigitado).value();
    if (!value || *value <= 0) {
        return std::nullopt;
    }
    return value;
}

QString pesoParaEdicao(double kg) { return decimalEditText(kg, kDecimaisPesoItem, QuantityDecimals::fixed); }

QString pesoItemTexto(double kg) { return quantityWithUnitText(kg, kDecimaisPesoItem, QStringLiteral("kg")); }

std::optional<MaterialItem> materialDoItem(const QJsonObject &item, const QList<MaterialItem> &materials) {
    // A blank id stops here, so it cannot match a catalogue entry whose own id is blank.
    const QString id = textOf(item.value(QStringLiteral("material_id"))).trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    for (const MaterialItem &material : materials) {
        if (material.id.trimmed() == id) {
            return material;
        }
    }
    return std::nullopt;
}

QString rotuloMaterial(const QJsonObject &item, const QList<MaterialItem> &materials) {
    if (const std::optional<MaterialItem> material = materialDoItem(item, materials)) {
        const QString label = material->displayLabel().trimmed();
        return label.isEmpty() ? material->name.trimmed() : label;
    }
    // Matches the whole name: "Material 12" is passed over, while "Material 12 mm" is kept as a
    // real name.
    static const QRegularExpression placeholder(QStringLiteral("^material\\s+\\d+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString nome = textOf(item.value(QStringLiteral("material_nome"))).trimmed();
    if (!nome.isEmpty() && !placeholder.match(nome).hasMatch()) {
        return nome;
    }
    const qint64 materialId = balanceiroInteiro(item.value(QStringLiteral("material_id")));
    return materialId >= 1 ? QStringLiteral("Material #%1").arg(materialId) : QStringLiteral("Material");
}

// The name comes before the display label here, the reverse of rotuloMaterial.
QString nomeMaterialImpressao(const MaterialItem &material) {
    const QString name = material.name.trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString label = material.displayLabel().trimmed();
    return label.isEmpty() ? QStringLiteral("Material") : label;
}

bool textoNomeiaMaterial(const QString &text, const MaterialItem &material) {
    const QString typed = text.trimmed();
    for (const QString &candidate : {material.name, material.code, material.displayLabel()}) {
        if (typed.compare(candidate.trimmed(), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// With ids 7, 9 and 12, id 9 gives 2 and the unknown id 40 gives 3.
int numeroItem(const QList<QJsonObject> &items, qint64 itemId) {
    for (qsizetype at = 0; at < items.size(); ++at) {
        if (balanceiroInteiro(items.at(at).value(QStringLiteral("id"))) == itemId) {
            return static_cast<int>(at) + 1;
        }
    }
    return static_cast<int>(items.size());
}

qint64 maiorIdItem(const QList<QJsonObject> &items) {
    qint64 maior = 0;
    for (const QJsonObject &item : items) {
        maior = std::max(maior, balanceiroInteiro(item.value(QStringLiteral("id"))));
    }
    return maior;
}

// With 8 as the highest id before the add, an item 9 of the same material and weight is taken as
// the stored one, while an equal item 5 is ignored as older.
qint64 itemGuardadoPeloAdd(const QList<QJsonObject> &items, qint64 maiorIdAntes, qint64 materialId, double peso) {
    for (const QJsonObject &item : items) {
        const qint64 id = balanceiroInteiro(item.value(QStringLiteral("id")));
        if (id <= maiorIdAntes || balanceiroInteiro(item.value(QStringLiteral("material_id"))) != materialId) {
            continue;
        }
        // Half a gram of tolerance, since typed weights carry three decimals: 12.345 matches
        // 12.3452 but not 12.346.
        if (std::abs(balanceiroPeso(item.value(QStringLiteral("peso"))) - peso) < 0.0005) {
            return id;
        }
    }
    return 0;
}

QList<QJsonObject> imagensDoItem(const QJsonObject &item) {
    QList<QJsonObject> imagens;
    const QJsonValue list = item.value(QStringLiteral("imagens"));
    if (!list.isArray()) {
        return imagens;
    }
    const qint64 itemId = balanceiroInteiro(item.value(QStringLiteral("id")));
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject imagem = entry.toObject();
        const QJsonValue dono = imagem.value(QStringLiteral("balanceiro_item_id"));
        // A picture naming no owner is taken as this item's, because it came inside its record;
        // one naming another item is dropped.
        if (dono.isUndefined() || dono.isNull() || balanceiroInteiro(dono) == itemId) {
            imagens.append(imagem);
        }
    }
    return imagens;
}

bool itemTemImagens(const QJsonObject &item) { return !imagensDoItem(item).isEmpty(); }

// Type "material", code " ab12 ", item 7 and time 1700000000000 give
// "material_AB12_7_1700000000000.jpg". Each later arg fills the lowest marker left, so the order
// of the calls matters.
QString nomeArquivoFoto(const QString &tipo, const QString &codigo, qint64 itemId, qint64 epochMs) {
    return QStringLiteral("%1_%2_%3_%4.jpg").arg(tipo, codigo.trimmed().toUpper()).arg(itemId).arg(epochMs);
}

}  // namespace qv::balanceiro_marcacao
