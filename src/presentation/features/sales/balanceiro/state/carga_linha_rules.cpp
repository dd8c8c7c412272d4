/*
 * Holds the rules of the load's lines: reading the typed weight, suggesting materials, composing
 * the request for a new line, and wording lines and summaries for display. A typed weight and a
 * chosen material travel in a NovaLinhaCarga, which corpoNovaLinhaCarga turns into the request
 * body and linhaAdicionada into the line shown, both deriving material and weight the same way.
 * The line key ties the two together and lets linhaGravadaSobChave find a line that was stored but
 * is not yet listed. The suggestion state is the one part here that changes in place; the rest
 * computes results from its arguments.
 */
#include "presentation/features/sales/balanceiro/state/carga_linha_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/features/sales/state/sales_number_format.h"


#include <algorithm>
#include <cmath>

namespace qv {

QuantidadeLinhaLida lerQuantidadeLinha(const QString &texto) {
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty()) {
        return {};
    }
    // A weight to the gram, as every quantity field reads it.
    const std::optional<double> valor = readQuantity(limpo, 3).value();
    // Written as a negated comparison so that NaN is refused along with 0 and negative weights. An
    // empty field returned earlier and is not an error: the line may go without a weight.
    if (!valor || !(*valor > 0)) {
        return QuantidadeLinhaLida{.invalida = true, .pesoKg = std::nullopt};
    }
    return QuantidadeLinhaLida{.invalida = false, .pesoKg = *valor};
}

// Matches keep the catalogue's order, and the search ends as soon as the limit is reached. A blank
// query gives no suggestions rather than the whole catalogue.
QList<MaterialItem> materiaisFiltrados(const QList<MaterialItem> &catalogo, const QString &texto) {
    const QString consulta = texto.trimmed().toLower();
    QList<MaterialItem> encontrados;
    if (consulta.isEmpty()) {
        return encontrados;
    }
    for (const MaterialItem &material : catalogo) {
        if (material.isActive() && material.matches(consulta)) {
            encontrados.append(material);
            if (encontrados.size() == kMaxSugestoesMaterial) {
                break;
            }
        }
    }
    return encontrados;
}

// Uses the same tests in the same order as materiaisFiltrados, so its result is that list's first
// entry, the one highlighted at index 0. Change the two together.
std::optional<MaterialItem> primeiroMaterialCorrespondente(const QList<MaterialItem> &catalogo,
                                                           const QString &texto) {
    const QString consulta = texto.trimmed().toLower();
    if (consulta.isEmpty()) {
        return std::nullopt;
    }
    for (const MaterialItem &material : catalogo) {
        if (material.isActive() && material.matches(consulta)) {
            return material;
        }
    }
    return std::nullopt;
}

void SugestoesMaterialEstado::aoMudarTexto(const QString &texto, qsizetype correspondencias) {
    visivel = !texto.trimmed().isEmpty();
    // Each edit can change the matches, so the highlight returns to the first one; -1 means that
    // nothing is highlighted. The list can be marked visible with no matches, which is why key
    // handling asks mostrada with the count.
    destacado = correspondencias > 0 ? 0 : -1;
}

void SugestoesMaterialEstado::aoMudarFoco(bool ganhou, const QString &texto, qsizetype correspondencias) {
    if (!ganhou) {
        esconder();
        return;
    }
    // Gaining focus on an empty field leaves the state untouched, as there is nothing to search
    // for yet.
    if (texto.trimmed().isEmpty()) {
        return;
    }
    visivel = true;
    destacado = correspondencias > 0 ? 0 : -1;
}

// Returns true when the key was used here, and false when the caller may give it its ordinary
// meaning.
bool SugestoesMaterialEstado::aoTeclar(Tecla tecla, qsizetype correspondencias) {
    switch (tecla) {
    case Tecla::baixo:
    case Tecla::cima: {
        if (!mostrada(correspondencias)) {
            return false;
        }
        const int passo = tecla == Tecla::baixo ? 1 : -1;
        // Stops at both ends instead of wrapping: with 3 matches, down from 2 stays at 2 and up
        // from 0 stays at 0, and the key still counts as used. std::clamp needs an upper bound not
        // below 0, hence at least one match.
        destacado = std::clamp(destacado + passo, 0, static_cast<int>(correspondencias) - 1);
        return true;
    }
    case Tecla::escape:
        // Tests the flag rather than mostrada, so Escape also closes a list that is open without
        // matches.
        if (!visivel) {
            return false;
        }
        esconder();
        return true;
    }
    return false;
}

void SugestoesMaterialEstado::esconder() {
    visivel = false;
    destacado = -1;
}

// Converts to local time and writes no offset, so the text means this computer's clock time and
// has to be read that way.
QString saidaEmTexto(const QDateTime &quando) {
    return quando.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A missing truck or material id is sent as an explicit null, while a missing client, weight or
// driver is left out of the body. `pesado` is true exactly when `peso_kg` is present.
QJsonObject corpoNovaLinhaCarga(const NovaLinhaCarga &linha) {
    QJsonObject body;
    body.insert(QStringLiteral("placa"), linha.placa);
    body.insert(QStringLiteral("caminhao_id"), linha.caminhaoId ? QJsonValue(*linha.caminhaoId) : QJsonValue());
    body.insert(QStringLiteral("saida_em"), saidaEmTexto(linha.saidaEm));
    body.insert(QStringLiteral("sentido"), linha.sentido);
    if (linha.clienteNome) {
        body.insert(QStringLiteral("cliente_nome"), *linha.clienteNome);
    }
    // The material's id goes through the id reader; when it yields no number, the null goes out
    // with the name, which then is what identifies the material.
    const std::optional<qint64> materialId = jsonIdFromText(QJsonValue(linha.material.id));
    body.insert(QStringLiteral("material_id"), materialId ? QJsonValue(*materialId) : QJsonValue());
    body.insert(QStringLiteral("material_nome"), linha.material.displayLabel().trimmed());
    body.insert(QStringLiteral("pesado"), linha.pesoKg.has_value());
    if (linha.pesoKg) {
        body.insert(QStringLiteral("peso_kg"), *linha.pesoKg);
    }
    body.insert(QStringLiteral("usuario_login"), linha.usuarioLogin);
    body.insert(QStringLiteral("linha_key"), linha.linhaKey);
    if (linha.motoristaId) {
        body.insert(QStringLiteral("motorista_id"), *linha.motoristaId);
    }
    const QString motorista = linha.motoristaNome.trimmed();
    if (!motorista.isEmpty()) {
        body.insert(QStringLiteral("motorista_nome"), motorista);
    }
    return body;
}

// The counter alone makes the key, so 7 gives "l7" and a reused counter would give two lines the
// same key.
QString chaveLinhaCarga(int contador) { return QStringLiteral("l") + QString::number(contador); }

std::optional<qint64> inteiroDaResposta(const QJsonValue &valor) {
    if (jsonIsIntegerNumber(valor)) {
        return jsonInteger(valor);
    }
    return jsonIdFromText(valor);
}

// Repeats the label, id and weight derivation of corpoNovaLinhaCarga, so the line on screen agrees
// with what was sent.
ItemCargaRascunho linhaAdicionada(const NovaLinhaCarga &linha, qint64 id) {
    ItemCargaRascunho item;
    item.key = linha.linhaKey;
    item.id = id;
    item.materialNome = linha.material.displayLabel().trimmed();
    item.materialId = jsonIdFromText(QJsonValue(linha.material.id));
    item.pesado = linha.pesoKg.has_value();
    item.pesoKg = linha.pesoKg;
    return item;
}

// Finds the stored counterpart of a line by its key, for adding to the current list. The first
// entry with that key and an id decides; entries without an id are passed over.
std::optional<ItemCargaRascunho> linhaGravadaSobChave(const QList<ItemCargaRascunho> &linhasAtuais,
                                                     const QList<ItemCargaRascunho> &linhasDoGrupo,
                                                     const QString &chave) {
    for (const ItemCargaRascunho &gravada : linhasDoGrupo) {
        if (gravada.key != chave || !gravada.id) {
            continue;
        }
        // Checked by key and by id, since the same line may already be listed under either;
        // returning it again would duplicate the line and count its weight twice. The stored id is
        // known to be set here, so lines without an id cannot match on it.
        const bool jaListada = std::any_of(linhasAtuais.begin(), linhasAtuais.end(), [&](const ItemCargaRascunho &l) {
            return l.key == chave || l.id == gravada.id;
        });
        if (jaListada) {
            return std::nullopt;
        }
        return gravada;
    }
    return std::nullopt;
}

QString pesoLinhaTexto(const ItemCargaRascunho &linha) {
    if (!linha.pesado || !linha.pesoKg) {
        return CargaLinhasTexts::semPeso;
    }
    // To the gram, with one decimal at least: "1.200,0 kg", "12,5 kg", "0,125 kg".
    const double kg = *linha.pesoKg;
    // Guards llround: below 9.0e12 kg the grams stay under 9.0e15, well inside qint64. An
    // infinite, NaN or larger weight is shown as zero. 12.5 kg becomes 12500 grams and reads "12,5
    // kg".
    const qint64 gramas = std::isfinite(kg) && std::abs(kg) < 9.0e12 ? std::llround(kg * 1000) : 0;
    return unitsDecimalText(gramas, 3, true, 1) + QStringLiteral(" kg");
}

QString embalagemLinhaTexto(const ItemCargaRascunho &linha) {
    if (!linha.temEmbalagem()) {
        return CargaLinhasTexts::embalagemOpcional;
    }
    const QString nome = linha.embalagemNome.value_or(QString()).trimmed();
    // Dereferences the quantity on the strength of temEmbalagem above. It is rounded to a whole
    // count, 2.6 giving 3, and the outer trim drops the space left when there is no name.
    return (QString::number(std::llround(*linha.embalagemQtd)) + u' ' + nome).trimmed();
}

double pesoTotalItens(const QList<ItemCargaRascunho> &linhas) {
    double total = 0;
    for (const ItemCargaRascunho &linha : linhas) {
        // The same condition pesoLinhaTexto uses, so a line shown without a weight adds nothing
        // even if a value is still stored in it.
        if (linha.pesado && linha.pesoKg) {
            total += *linha.pesoKg;
        }
    }
    return total;
}

QString pesoTotalTexto(double pesoKg) {
    return sales_format::formatDisplayQuantityDouble(pesoKg, 2) + QStringLiteral(" KG");
}

QString sentidoResumoTexto(const QString &sentido) {
    // The comparison is exact, upper case included; any value other than "ENTRADA" reads as an
    // exit.
    return sentido == QLatin1String("ENTRADA") ? CargaLinhasTexts::entrada : CargaLinhasTexts::saida;
}

QString clienteResumoTexto(bool naoIdentificado, const QString &nome) {
    if (naoIdentificado) {
        return CargaLinhasTexts::naoIdentificado;
    }
    return textoOuTraco(nome);
}

QString textoOuTraco(const QString &texto) {
    const QString limpo = texto.trimmed();
    return limpo.isEmpty() ? CargaLinhasTexts::vazio : limpo;
}

// Prints the time in the zone the value carries, without the local conversion saidaEmTexto makes,
// so a UTC value would show UTC hours.
QString dataResumoTexto(const QDateTime &quando) { return quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

}  // namespace qv
