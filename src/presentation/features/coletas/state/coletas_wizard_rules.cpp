/*
 * Holds the wizard's decisions as functions of their arguments: step navigation, truck and
 * material lookup, checklist gating, and the records to send or queue. Form text passes through
 * coletasPesoDigitado and coletasLinhaDoForm into a ColetasItemLinha, which coletasLinhaRegistro
 * and coletasRegistroFinalLocal then turn into fields. Records are built as ordered fields, and
 * coletasObjeto converts them where a plain QJsonObject is needed. The data kept between calls is
 * the static checklist table and the name lists inside ColetasCatalogo.
 */
#include "presentation/features/coletas/state/coletas_wizard_rules.h"

#include "presentation/features/coletas/state/coletas_checklist_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// An absent text becomes an explicit JSON null, so the key stays in the record instead of dropping
// out.
QJsonValue textoOuNulo(const std::optional<QString> &texto) {
    return texto ? QJsonValue(*texto) : QJsonValue(QJsonValue::Null);
}

QJsonValue inteiroOuNulo(std::optional<qint64> valor) {
    return valor ? QJsonValue(*valor) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// The total of 5 is written out in each title, so a change to kColetasPassos means changing these
// texts as well.
QString coletasTituloPasso(int passo) {
    switch (passo) {
    case kColetasPassoCaminhao:
        return u"1/5 Caminhão"_s;
    case kColetasPassoChecklist:
        return u"2/5 Checklist"_s;
    case kColetasPassoCliente:
        return u"3/5 Cliente da coleta"_s;
    case kColetasPassoMateriais:
        return u"4/5 Materiais da carga"_s;
    case kColetasPassoFotos:
        return u"5/5 Fotos e finalizar"_s;
    default:
        return {};
    }
}

// The first step closes the wizard, and so does any negative value. Materials (3) stays where it
// is; steps 1, 2 and 4 go back one.
ColetasVoltar coletasVoltarEm(int passo) {
    if (passo <= kColetasPassoCaminhao) {
        return ColetasVoltar::fechar;
    }
    if (passo == kColetasPassoMateriais) {
        return ColetasVoltar::ficar;
    }
    return ColetasVoltar::passoAnterior;
}

// Closing and staying both return the step unchanged, so a caller that must tell them apart has to
// ask coletasVoltarEm.
int coletasPassoAoVoltar(int passo) {
    switch (coletasVoltarEm(passo)) {
    case ColetasVoltar::passoAnterior:
        return passo == kColetasPassoFotos ? kColetasPassoMateriais : passo - 1;
    case ColetasVoltar::fechar:
    case ColetasVoltar::ficar:
        break;
    }
    return passo;
}

std::optional<QString> coletasVeiculoRotulo(const QJsonObject &veiculo) {
    const QJsonValue rotulo = jsonFirstOf(veiculo, {"rotulo", "placa", "modelo"});
    if (rotulo.isUndefined()) {
        return std::nullopt;
    }
    return jsonTextForm(rotulo);
}

std::optional<qint64> coletasVeiculoId(const QJsonObject &veiculo) { return jsonIdFromText(veiculo.value(u"id"_s)); }

QString coletasVeiculoTitulo(const QJsonObject &veiculo) {
    if (const std::optional<QString> rotulo = coletasVeiculoRotulo(veiculo)) {
        return *rotulo;
    }
    if (const std::optional<qint64> id = coletasVeiculoId(veiculo)) {
        return QString::number(*id);
    }
    return u"—"_s;
}

QList<QJsonObject> coletasVeiculosFiltrados(const QList<QJsonObject> &veiculos, const QString &busca) {
    const QString q = busca.trimmed().toLower();
    if (q.isEmpty()) {
        return veiculos;
    }
    QList<QJsonObject> out;
    for (const QJsonObject &v : veiculos) {
        const std::optional<QString> rotulo = coletasVeiculoRotulo(v);
        // The raw id is searched here, not the integer from coletasVeiculoId, so an id that does
        // not read as an integer can still be found.
        const QString titulo = rotulo ? *rotulo : jsonTextForm(v.value(u"id"_s));
        // A truck with a rotulo does not show its placa in the label, so the plate is matched on
        // its own.
        const QString placa = jsonTextForm(v.value(u"placa"_s));
        if (titulo.toLower().contains(q) || placa.toLower().contains(q)) {
            out.append(v);
        }
    }
    return out;
}

// The table is built once, on the first call, and the returned reference stays valid afterwards.
// The initial marks, the check and the record all walk this table, so a key added to either source
// list reaches all three.
const QList<ColetasChecklistItem> &coletasChecklistItens() {
    // The pre-trip checklist screen's own items, in its order.
    static const QList<ColetasChecklistItem> itens = [] {
        QList<ColetasChecklistItem> out;
        for (const ChecklistItem &item : checklistObrigatorios()) {
            out.append({item.chave, item.rotulo, true});
        }
        for (const ChecklistItem &item : checklistOpcionais()) {
            out.append({item.chave, item.rotulo, false});
        }
        return out;
    }();
    return itens;
}

QMap<QString, bool> coletasChecklistInicial() {
    QMap<QString, bool> marcas;
    for (const ColetasChecklistItem &item : coletasChecklistItens()) {
        marcas.insert(item.chave, false);
    }
    return marcas;
}

// A mandatory key absent from marcas counts as unmarked, so an empty map does not pass. Optional
// keys have no effect on the result.
bool coletasChecklistOk(const QMap<QString, bool> &marcas) {
    for (const ColetasChecklistItem &item : coletasChecklistItens()) {
        if (item.obrigatorio && !marcas.value(item.chave, false)) {
            return false;
        }
    }
    return true;
}

OrderedJsonFields coletasChecklistRegistro(const QMap<QString, bool> &marcas, qint64 veiculoId,
                                           const std::optional<QString> &placa) {
    OrderedJsonFields campos;
    for (const ColetasChecklistItem &item : coletasChecklistItens()) {
        campos.append({item.chave, marcas.value(item.chave, false)});
    }
    campos.append({u"veiculo_id"_s, veiculoId});
    campos.append({u"placa"_s, textoOuNulo(placa)});
    // Written without consulting marcas: the record presumes that coletasChecklistOk has already
    // returned true for them.
    campos.append({u"obrigatorios_ok"_s, true});
    return campos;
}

ColetasPesoDigitado coletasPesoDigitado(const QString &texto) {
    const TypedNumber lido = readQuantity(texto, kColetasPesoDecimais);
    // Blank is tested before ok() so that an empty field means no weight and not a refusal; units
    // is dereferenced only after both tests.
    if (lido.blank()) {
        return {};
    }
    if (!lido.ok()) {
        return {.kg = std::nullopt, .recusado = true};
    }
    // 0 kg is a weight not known, as a blank field.
    return {.kg = *lido.units == 0 ? std::nullopt : lido.value(), .recusado = false};
}

QString coletasFmtPeso(std::optional<double> kg) {
    return kg ? quantityText(*kg, kColetasPesoDecimais, QuantityDecimals::upTo) : u"—"_s;
}

// The total can show less detail than the lines: two decimals here, three in coletasFmtPeso.
QString coletasFmtPesoResumo(double kg) { return quantityText(kg, 2, QuantityDecimals::upTo); }

QString coletasPesoEdicao(std::optional<double> kg) {
    return kg ? decimalEditText(*kg, kColetasPesoDecimais) : QString();
}

double coletasTotalPeso(const QList<ColetasItemLinha> &itens) {
    double total = 0;
    for (const ColetasItemLinha &linha : itens) {
        total += linha.pesoEstimadoKg.value_or(0);
    }
    return total;
}

// Only exactly 1 goes without the final s, so 0 gives "0 itens".
QString coletasBadgeItens(int quantidade) {
    return QString::number(quantidade) + u" iten"_s + (quantidade == 1 ? QString() : u"s"_s);
}

// An absent optional value leaves its key out, unlike the nulls of the draft and finish records. A
// mixed lot of 12.5 kg writes modo, material_nome, descricao and peso_estimado_kg, with no
// material_id. The line's itemId is not written.
OrderedJsonFields coletasLinhaRegistro(const ColetasItemLinha &linha) {
    OrderedJsonFields campos;
    campos.append({u"modo"_s, linha.modo});
    if (linha.materialId) {
        campos.append({u"material_id"_s, *linha.materialId});
    }
    campos.append({u"material_nome"_s, linha.materialNome});
    if (linha.descricao) {
        campos.append({u"descricao"_s, *linha.descricao});
    }
    if (linha.pesoEstimadoKg) {
        campos.append({u"peso_estimado_kg"_s, *linha.pesoEstimadoKg});
    }
    return campos;
}

ColetasCatalogo::ColetasCatalogo(QList<QJsonObject> materiais) : m_materiais(std::move(materiais)) {
    m_nomesMinusculos.reserve(m_materiais.size());
    m_nomesExatos.reserve(m_materiais.size());
    // The loop reads the member because the parameter has been moved from. Each material adds one
    // entry to both lists, even with an empty name: filtrados and porNome use a position in these
    // lists as an index into m_materiais, and a skipped entry would shift the later ones.
    for (const QJsonObject &m : m_materiais) {
        const QString nome = jsonTextForm(m.value(u"nome"_s));
        m_nomesMinusculos.append(nome.toLower());
        m_nomesExatos.append(nome.trimmed().toLower());
    }
}

QList<int> ColetasCatalogo::filtrados(const QString &busca, int limite) const {
    const QString q = busca.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < m_nomesMinusculos.size(); ++i) {
        // Tested before the match, so a limit of 0 gives an empty list and the scan stops as soon
        // as enough are found.
        if (limite >= 0 && out.size() >= limite) {
            break;
        }
        if (q.isEmpty() || m_nomesMinusculos.at(i).contains(q)) {
            out.append(i);
        }
    }
    return out;
}

std::optional<QJsonObject> ColetasCatalogo::porNome(const QString &texto) const {
    const QString q = texto.trimmed().toLower();
    // Without this test an empty text would match a material whose name is blank.
    if (q.isEmpty()) {
        return std::nullopt;
    }
    // With duplicate names the earliest in the catalogue wins.
    const qsizetype i = m_nomesExatos.indexOf(q);
    if (i < 0) {
        return std::nullopt;
    }
    return m_materiais.at(i);
}

QString ColetasCatalogo::nome(int indice) const {
    return indice >= 0 && indice < m_materiais.size() ? jsonTextForm(m_materiais.at(indice).value(u"nome"_s))
                                                      : QString();
}

// Catalogue mode ignores descricao and mixed-lot mode ignores material. The weight is read first
// but its refusal is reported last, so a missing material or description is what the driver hears
// about first. In catalogue mode, a known material with "12,5" gives a line of 12.5 kg, while the
// same material with "abc" gives kQuantidadeInvalida.
ColetasItemFormResultado coletasLinhaDoForm(const ColetasCatalogo &catalogo, bool loteMisto,
                                            const QString &material, const QString &quantidade,
                                            const QString &descricao) {
    using T = ColetasItemFormTexts;
    ColetasItemLinha linha;
    const ColetasPesoDigitado peso = coletasPesoDigitado(quantidade);
    linha.pesoEstimadoKg = peso.kg;
    if (!loteMisto) {
        const QString nome = material.trimmed();
        if (nome.isEmpty()) {
            return {std::nullopt, T::kInformeMaterial};
        }
        const std::optional<QJsonObject> achado = catalogo.porNome(nome);
        if (!achado) {
            return {std::nullopt, T::kMaterialInvalido};
        }
        const std::optional<qint64> id = jsonIdFromText(achado->value(u"id"_s));
        // Neither a line nor a message comes back, even if the weight was refused too; the caller
        // must handle both being empty.
        if (!id) {
            return {};
        }
        linha.modo = QString::fromLatin1(kColetasModoCatalogo);
        linha.materialNome = jsonTextForm(achado->value(u"nome"_s));
        linha.materialId = id;
        if (peso.recusado) {
            return {std::nullopt, T::kQuantidadeInvalida};
        }
        return {linha, std::nullopt};
    }
    const QString texto = descricao.trimmed();
    if (texto.isEmpty()) {
        return {std::nullopt, T::kDescrevaLote};
    }
    linha.modo = QString::fromLatin1(kColetasModoLoteMisto);
    linha.materialNome = T::kLoteMisto;
    linha.descricao = texto;
    if (peso.recusado) {
        return {std::nullopt, T::kQuantidadeInvalida};
    }
    return {linha, std::nullopt};
}

// Editing 3 and removing 1 gives 2; editing 1 and removing 3 stays 1; editing 2 and removing 2
// gives none.
std::optional<int> coletasEdicaoAposRemover(std::optional<int> editando, int removido) {
    if (!editando || *editando < removido) {
        return editando;
    }
    if (*editando == removido) {
        return std::nullopt;
    }
    return *editando - 1;
}

OrderedJsonFields coletasRascunhoLocal(const QString &clienteNome, const std::optional<QString> &motorista,
                                       const std::optional<QString> &placa, std::optional<qint64> caminhaoId,
                                       const ColetasPosicao &posicao) {
    OrderedJsonFields campos{
        {u"status"_s, u"RASCUNHO"_s},
        {u"tipo_registro"_s, u"DETALHADO"_s},
        {u"cliente_nome"_s, clienteNome},
        {u"motorista_nome"_s, textoOuNulo(motorista)},
        {u"placa"_s, textoOuNulo(placa)},
        {u"caminhao_id"_s, inteiroOuNulo(caminhaoId)},
    };
    // Each coordinate is tested by itself, so a position with just one of them still writes that
    // one.
    if (posicao.latitude) {
        campos.append({u"latitude"_s, *posicao.latitude});
    }
    if (posicao.longitude) {
        campos.append({u"longitude"_s, *posicao.longitude});
    }
    campos.append({u"itens"_s, QJsonArray()});
    return campos;
}

// Driver and position are not written here; the draft from coletasRascunhoLocal carries them.
OrderedJsonFields coletasRegistroFinalLocal(const QString &clienteNome, const std::optional<QString> &placa,
                                            std::optional<qint64> caminhaoId,
                                            const QList<ColetasItemLinha> &itens, const QStringList &fotos) {
    QJsonArray linhas;
    for (const ColetasItemLinha &linha : itens) {
        linhas.append(coletasObjeto(coletasLinhaRegistro(linha)));
    }
    return {
        {u"status"_s, u"REGISTRADA"_s},
        {u"tipo_registro"_s, u"DETALHADO"_s},
        {u"cliente_nome"_s, clienteNome},
        {u"placa"_s, textoOuNulo(placa)},
        {u"caminhao_id"_s, inteiroOuNulo(caminhaoId)},
        {u"itens"_s, linhas},
        {u"fotos_paths"_s, QJsonArray::fromStringList(fotos)},
    };
}

// The conversion comes first because the text carries no offset: 13:00 UTC on a computer set to
// UTC-3 is written as 10:00. The quotes in the pattern make the T a literal.
QString coletasMomentoLocal(const QDateTime &momento) {
    return momento.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

QJsonObject coletasPontoGps(double latitude, double longitude, const QDateTime &momento) {
    return QJsonObject{
        {u"latitude"_s, latitude},
        {u"longitude"_s, longitude},
        {u"capturado_em"_s, coletasMomentoLocal(momento)},
    };
}

// QJsonObject keeps its keys sorted, so the order of the fields is lost here, and a repeated key
// keeps its last value.
QJsonObject coletasObjeto(const OrderedJsonFields &campos) {
    QJsonObject objeto;
    for (const auto &campo : campos) {
        objeto.insert(campo.first, campo.second);
    }
    return objeto;
}

QString coletasCodigoOperacao(const QJsonObject &operacao) {
    const QJsonValue codigo = jsonFirstOf(operacao, {"codigo_operacao", "codigoOperacao"});
    return codigo.isUndefined() ? QString() : jsonTextForm(codigo);
}

// The set serves only for lookups; the result follows the order of fotos. With a, b, c taken and b
// registered it gives a, c. A pending path listed twice is returned twice.
QStringList coletasFotosPendentes(const QStringList &fotos, const QStringList &registradas) {
    const QSet<QString> feitas(registradas.begin(), registradas.end());
    QStringList out;
    for (const QString &foto : fotos) {
        if (!feitas.contains(foto)) {
            out.append(foto);
        }
    }
    return out;
}

}  // namespace qv
