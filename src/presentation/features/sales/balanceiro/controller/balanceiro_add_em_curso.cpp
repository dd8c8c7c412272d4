/*
 * Keeps the adds in progress as a JSON array under a single preferences key. Each operation reads
 * the whole list afresh and, when it changes something, writes the whole list back, so no copy is
 * held between calls. Storing replaces the earlier add of the same tenant and code, which leaves
 * one per pair.
 */
#include "presentation/features/sales/balanceiro/controller/balanceiro_add_em_curso.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

namespace qv {

namespace {

const QLatin1String kAddTenant("tenant");
const QLatin1String kAddCodigo("codigo");
const QLatin1String kAddMaterialId("material_id");
const QLatin1String kAddMaterialNome("material_nome");
const QLatin1String kAddPeso("peso");
const QLatin1String kAddMaiorIdAntes("maior_id_antes");
const QLatin1String kAddFotoPainel("foto_painel");
const QLatin1String kAddFotoPlataforma("foto_plataforma");

// Makes " ab12 " and "AB12" the same code; codes are stored and compared in this form.
QString codigoNormalizado(const QString &codigo) { return codigo.trimmed().toUpper(); }

// A missing key, text that is not JSON or JSON that is not an array all give an empty list.
// Entries that fromJson() rejects are skipped, and so disappear from storage at the next write.
QList<BalanceiroAddEmCurso> lerAdds(const KeyValuePreferences &preferences, const QString &chave) {
    QList<BalanceiroAddEmCurso> adds;
    const QByteArray texto = preferences.getString(chave).value_or(QString()).toUtf8();
    // array() returns by value and the loop keeps that array alive, so the temporary document may
    // go.
    for (const QJsonValue &value : QJsonDocument::fromJson(texto).array()) {
        if (auto add = BalanceiroAddEmCurso::fromJson(value.toObject())) {
            adds.append(*add);
        }
    }
    return adds;
}

void gravarAdds(KeyValuePreferences &preferences, const QString &chave, const QList<BalanceiroAddEmCurso> &adds) {
    // An empty list removes the key instead of storing "[]".
    if (adds.isEmpty()) {
        preferences.remove(chave);
        return;
    }
    QJsonArray lista;
    for (const BalanceiroAddEmCurso &add : adds) {
        lista.append(add.toJson());
    }
    preferences.setString(chave, QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact)));
}

}  // namespace

QJsonObject BalanceiroAddEmCurso::toJson() const {
    return QJsonObject{{kAddTenant, tenant},
                       {kAddCodigo, codigoNormalizado(codigo)},
                       {kAddMaterialId, materialId},
                       {kAddMaterialNome, materialNome},
                       {kAddPeso, peso},
                       {kAddMaiorIdAntes, maiorIdAntes},
                       {kAddFotoPainel, fotoPainel},
                       {kAddFotoPlataforma, fotoPlataforma}};
}

std::optional<BalanceiroAddEmCurso> BalanceiroAddEmCurso::fromJson(const QJsonObject &object) {
    BalanceiroAddEmCurso add;
    add.tenant = object.value(kAddTenant).toString();
    add.codigo = codigoNormalizado(object.value(kAddCodigo).toString());
    add.materialId = object.value(kAddMaterialId).toInteger();
    add.materialNome = object.value(kAddMaterialNome).toString();
    add.peso = object.value(kAddPeso).toDouble();
    add.maiorIdAntes = object.value(kAddMaiorIdAntes).toInteger();
    add.fotoPainel = object.value(kAddFotoPainel).toString();
    add.fotoPlataforma = object.value(kAddFotoPlataforma).toString();
    // Absent fields read as empty or zero and are caught here when the code, material or weight is
    // unusable. Writing the weight test as a negation also rejects NaN. The tenant, material name
    // and photos may be empty.
    if (add.codigo.isEmpty() || add.materialId < 1 || !(add.peso > 0)) {
        return std::nullopt;
    }
    return add;
}

// The tenant must match exactly, while the code is normalised first. The result is a copy;
// changing it does not touch the stored add.
std::optional<BalanceiroAddEmCurso> BalanceiroAddsEmCurso::daOperacao(const QString &tenant,
                                                                      const QString &codigo) const {
    const QString procurado = codigoNormalizado(codigo);
    for (const BalanceiroAddEmCurso &add : lerAdds(*m_preferences, kChave)) {
        if (add.tenant == tenant && add.codigo == procurado) {
            return add;
        }
    }
    return std::nullopt;
}

void BalanceiroAddsEmCurso::guardar(const BalanceiroAddEmCurso &add) {
    QList<BalanceiroAddEmCurso> adds = lerAdds(*m_preferences, kChave);
    // The kept codes were normalised on reading, but the new one may come as typed, so it is
    // normalised for the comparison. The replacement goes to the end of the list.
    adds.removeIf([&add](const BalanceiroAddEmCurso &kept) {
        return kept.tenant == add.tenant && kept.codigo == codigoNormalizado(add.codigo);
    });
    adds.append(add);
    gravarAdds(*m_preferences, kChave, adds);
}

void BalanceiroAddsEmCurso::descartar(const QString &tenant, const QString &codigo) {
    QList<BalanceiroAddEmCurso> adds = lerAdds(*m_preferences, kChave);
    const QString procurado = codigoNormalizado(codigo);
    const qsizetype removidos = adds.removeIf([&](const BalanceiroAddEmCurso &kept) {
        return kept.tenant == tenant && kept.codigo == procurado;
    });
    // With no match the preferences are left unwritten.
    if (removidos > 0) {
        gravarAdds(*m_preferences, kChave, adds);
    }
}

}  // namespace qv
