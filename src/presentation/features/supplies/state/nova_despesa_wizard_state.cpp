/*
 * Moves the expense wizard from an opening choice of category to a finished JSON record, with
 * refusals returned as texts rather than thrown. A category choice resets what hangs on it
 * (subtype, flags, rows, item), and a subtype choice then sets the stock and recurrence flags.
 * Those two flags, through usaItensEstoque, decide whether avancar, totalCentavos and
 * registroDespesa work from the item rows or from the typed value. Money stays in whole centavos
 * in the state and becomes a decimal number when the record is built. Variations arrive separately
 * through aplicarVariacoes after an item has been selected.
 */
#include "presentation/features/supplies/state/nova_despesa_wizard_state.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace nova_despesa_wizard {

// Steps count from 0, and any number other than 0, 1 or 2 gets the title of the last step.
QString tituloPasso(int passo) {
    switch (passo) {
    case 0:
        return u"Tipo de despesa"_s;
    case 1:
        return u"Subtipo"_s;
    case 2:
        return u"Itens ou valor"_s;
    default:
        return u"Dados e confirmação"_s;
    }
}

namespace {

// A JSON number that is a whole integer within 64 bits.
std::optional<qint64> inteiroExato(const QJsonValue &value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The bound of 9.0e15 lies below 2^53, where a double still holds every integer exactly, so
    // the cast cannot overflow or land on a neighbouring id. The finite test also keeps NaN and
    // infinity away from the cast.
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

// toLongLong gives 0 for a text it cannot read, so the ok flag is what tells a failure from a real
// "0".
std::optional<qint64> inteiroDoTexto(const QString &text) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Strict match against a JSON number: 5 matches id 5, while 5.5 and the text "5" do not. The test
// on id comes first because two empty optionals compare equal, which would make an unreadable
// value match a missing selection.
bool mesmoId(const QJsonValue &value, std::optional<qint64> id) {
    return id && inteiroExato(value) == id;
}

}  // namespace

// Lenient where inteiroExato is strict: 7.9 gives 7, and " 12 " gives 12. A text with decimals
// such as "7.5" gives none, since only numbers are truncated.
std::optional<qint64> asInt(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::abs(number) > 9.0e15) {
            return std::nullopt;
        }
        return static_cast<qint64>(std::trunc(number));
    }
    if (value.isString()) {
        return inteiroDoTexto(value.toString().trimmed());
    }
    return std::nullopt;
}

// Unlike asInt, a fractional number is refused instead of truncated: 3.7 gives none here, not 3.
// The state's subtype is set and looked up through this same reading, so both sides must keep
// using it.
std::optional<qint64> idSubtipo(const QJsonValue &value) {
    if (const std::optional<qint64> exato = inteiroExato(value)) {
        return exato;
    }
    return value.isString() ? inteiroDoTexto(value.toString()) : std::nullopt;
}

// Anything outside the accepted forms is false, including the number 2, the text "1", null and an
// absent field.
bool flagSubtipo(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() == 1.0;
    }
    return value.isString() && value.toString().compare("true"_L1, Qt::CaseInsensitive) == 0;
}

QList<QJsonObject> normalizarCategorias(const QList<QJsonObject> &records) {
    QList<QJsonObject> result;
    for (const QJsonObject &record : records) {
        const std::optional<qint64> id = asInt(record.value("id"_L1));
        // The test follows truncation, so an id of 0.5 becomes 0 and is dropped, while 3.7 is kept
        // as 3.
        if (!id || *id < 1) {
            continue;
        }
        const QJsonValue ativo = record.value("ativo"_L1);
        const bool inativo = (ativo.isBool() && !ativo.toBool()) || (ativo.isDouble() && ativo.toDouble() == 0.0) ||
                             (ativo.isString() && ativo.toString().compare("false"_L1, Qt::CaseInsensitive) == 0);
        if (inativo) {
            continue;
        }
        // A copy is changed so that the caller's record keeps its original id, and the other
        // fields pass through untouched.
        QJsonObject copia = record;
        copia.insert("id"_L1, *id);
        result.append(copia);
    }
    return result;
}

std::optional<double> lerQuantidade(const QString &text) { return readQuantity(text, kDecimaisQuantidade).value(); }

std::optional<qint64> lerCentavos(const QString &text) { return readMoneyAmount(text).units; }

QString textoValor(qint64 centavos) { return moneyText(centavos); }

QString textoQuantidade(double quantidade) {
    QString text = quantityText(quantidade, kDecimaisQuantidade, QuantityDecimals::upTo);
    // A text without a comma has no decimals yet, so ",0" completes it: 2 becomes "2,0", while
    // 2.125 stays "2,125".
    if (!text.contains(u',')) {
        text += ",0"_L1;
    }
    return text;
}

QString juntarObservacao(const QString &descricao, const QString &nota) {
    QStringList partes;
    for (const QString &parte : {descricao.trimmed(), nota.trimmed()}) {
        if (!parte.isEmpty()) {
            partes.append(parte);
        }
    }
    return partes.join(u" • "_s);
}

}  // namespace nova_despesa_wizard

namespace wz = nova_despesa_wizard;

// The unit price goes back to a decimal amount before multiplying: 2.5 units at 1250 centavos is
// 2.5 × 12.50 = 31.25, or 3125 centavos. A product that moneyCents cannot convert counts as 0.
qint64 NovaDespesaLinha::totalCentavos() const {
    return moneyCents(quantidade * (static_cast<double>(valorUnitarioCentavos) / 100.0)).value_or(0);
}

NovaDespesaWizardState NovaDespesaWizardState::abrir(const QList<QJsonObject> &categorias,
                                                     const QList<QJsonObject> &itens, const QDateTime &agora) {
    NovaDespesaWizardState state;
    state.itens = itens;
    state.categorias = wz::normalizarCategorias(categorias);
    // The category has to be set before selecionarPrimeiroItem runs below, because itensLocais
    // filters by it. With no category left after normalising, the first of all items is selected
    // instead.
    if (!state.categorias.isEmpty()) {
        state.categoria = wz::asInt(state.categorias.constFirst().value("id"_L1));
    }
    state.diaRecorrencia = agora.date().day();
    state.dataDespesa = agora;
    state.selecionarPrimeiroItem();
    return state;
}

// Empty when no category is chosen, when it is not in the list, or when its `subcategorias` is not
// an array. avancar relies on that emptiness to decide whether a subtype must be chosen.
QList<QJsonObject> NovaDespesaWizardState::subcategorias() const {
    QList<QJsonObject> result;
    if (!categoria) {
        return result;
    }
    for (const QJsonObject &record : categorias) {
        if (wz::asInt(record.value("id"_L1)) != categoria) {
            continue;
        }
        const QJsonValue lista = record.value("subcategorias"_L1);
        if (lista.isArray()) {
            for (const QJsonValue &entry : lista.toArray()) {
                if (entry.isObject()) {
                    result.append(entry.toObject());
                }
            }
        }
        // Only the first record with the chosen id counts; a later duplicate is not merged in.
        break;
    }
    return result;
}

// Searches the current category's list on each call, so a stored id that this list does not
// contain gives none and nomeSubtipo then comes out empty.
std::optional<QJsonObject> NovaDespesaWizardState::subtipoSelecionado() const {
    if (!subtipo) {
        return std::nullopt;
    }
    for (const QJsonObject &record : subcategorias()) {
        if (wz::idSubtipo(record.value("id"_L1)) == subtipo) {
            return record;
        }
    }
    return std::nullopt;
}

QString NovaDespesaWizardState::nomeCategoria() const {
    if (!categoria) {
        return {};
    }
    for (const QJsonObject &record : categorias) {
        if (wz::asInt(record.value("id"_L1)) == categoria) {
            // Going through QVariant also turns a numeric name into text, where
            // QJsonValue::toString would give an empty string.
            return record.value("nome"_L1).toVariant().toString();
        }
    }
    return {};
}

QString NovaDespesaWizardState::nomeSubtipo() const {
    const std::optional<QJsonObject> escolhido = subtipoSelecionado();
    return escolhido ? escolhido->value("nome"_L1).toVariant().toString() : QString();
}

QList<QJsonObject> NovaDespesaWizardState::itensLocais() const {
    if (!categoria) {
        return itens;
    }
    QList<QJsonObject> result;
    for (const QJsonObject &record : itens) {
        if (wz::mesmoId(record.value("categoria_id"_L1), categoria)) {
            result.append(record);
        }
    }
    return result;
}

QString NovaDespesaWizardState::nomeItem(qint64 id) const {
    for (const QJsonObject &record : itens) {
        if (wz::mesmoId(record.value("id"_L1), id)) {
            return record.value("nome"_L1).toString();
        }
    }
    return {};
}

QString NovaDespesaWizardState::tituloLinha(const NovaDespesaLinha &linha) const {
    QString descricaoVariacao;
    // The row's own variations are searched, not the state's, because the state's list is replaced
    // whenever another item is selected.
    for (const QJsonObject &record : linha.variacoes) {
        if (wz::mesmoId(record.value("id"_L1), linha.variacaoId)) {
            descricaoVariacao = record.value("descricao"_L1).toString();
            break;
        }
    }
    const QString nome = nomeItem(linha.itemId);
    return descricaoVariacao.isEmpty() ? nome : nome + u" — "_s + descricaoVariacao;
}

// Variations belong to one item, so the previous ones are dropped with it and stay empty until
// aplicarVariacoes delivers those of the new item.
void NovaDespesaWizardState::selecionarPrimeiroItem() {
    const QList<QJsonObject> locais = itensLocais();
    item = locais.isEmpty() ? std::nullopt : wz::asInt(locais.constFirst().value("id"_L1));
    variacao.reset();
    variacoes.clear();
}

void NovaDespesaWizardState::escolherCategoria(qint64 id) {
    // Must precede selecionarPrimeiroItem, which would otherwise pick an item of the previous
    // category.
    categoria = id;
    subtipo.reset();
    controlaEstoque = false;
    recorrente = false;
    novoItem = false;
    linhas.clear();
    selecionarPrimeiroItem();
}

// The id is read before anything changes, so a refusal leaves the state whole. The flags are
// applied before the rows are handled because controlaEstoque decides between emptying them and
// selecting the first item; with stock control on, rows already added stay.
bool NovaDespesaWizardState::escolherSubtipo(const QJsonObject &escolhido) {
    const std::optional<qint64> id = wz::idSubtipo(escolhido.value("id"_L1));
    if (!id) {
        return false;
    }
    subtipo = id;
    aplicarFlagsDoSubtipo(escolhido);
    sugerirDescricaoDoSubtipo(escolhido);
    novoItem = false;
    if (!controlaEstoque) {
        linhas.clear();
    } else {
        selecionarPrimeiroItem();
    }
    return true;
}

void NovaDespesaWizardState::aplicarFlagsDoSubtipo(const QJsonObject &escolhido) {
    const bool estoque = wz::flagSubtipo(escolhido.value("controla_estoque"_L1));
    const bool mensal = wz::flagSubtipo(escolhido.value("sugere_recorrente"_L1));
    // Recurrence wins when a subtype carries both flags: stock control ends up off and recurrence
    // on. The two are kept from being on together, as in setRecorrente and setControlaEstoque.
    controlaEstoque = estoque && !mensal;
    recorrente = mensal;
    if (mensal) {
        linhas.clear();
    }
}

// Replaces the description only while it is blank or still equal to the last suggestion. After
// "Gasolina" was suggested, choosing "Diesel" replaces it, but a typed "Viagem" stays.
void NovaDespesaWizardState::sugerirDescricaoDoSubtipo(const QJsonObject &escolhido) {
    const QString nome = escolhido.value("nome"_L1).toVariant().toString().trimmed();
    if (nome.isEmpty()) {
        return;
    }
    const QString atual = descricao.trimmed();
    if (atual.isEmpty() || (ultimaSugestao && atual == ultimaSugestao->trimmed())) {
        descricao = nome;
        ultimaSugestao = nome;
    }
}

void NovaDespesaWizardState::setRecorrente(bool on) {
    recorrente = on;
    if (on) {
        controlaEstoque = false;
        linhas.clear();
    }
}

// Ignored while recurrence is on, so the caller has to switch recurrence off first. Switching
// recurrence off does not bring stock control back by itself.
void NovaDespesaWizardState::setControlaEstoque(bool on) {
    if (!recorrente) {
        controlaEstoque = on;
    }
}

// Each step checks its own fields and moves by exactly one; a refusal leaves the step as it was.
// On the last step the answer is none and the step does not change, since saving goes through
// registroDespesa.
std::optional<QString> NovaDespesaWizardState::avancar() {
    switch (passo) {
    case 0:
        if (!categoria) {
            return wz::Textos::selecioneTipo;
        }
        // A category without subtypes leaves nothing to choose, so a leftover id is cleared before
        // it can reach the record as `subcategoria_id`.
        if (subcategorias().isEmpty()) {
            subtipo.reset();
        }
        passo = 1;
        return std::nullopt;
    case 1:
        if (!subcategorias().isEmpty() && !subtipo) {
            return wz::Textos::selecioneSubtipo;
        }
        if (recorrente && (diaRecorrencia < 1 || diaRecorrencia > 31)) {
            return wz::Textos::informeDia;
        }
        passo = 2;
        return std::nullopt;
    case 2:
        // Only the active mode is checked: the typed value is ignored when the expense is a list
        // of items, and the rows are ignored otherwise.
        if (!usaItensEstoque()) {
            const std::optional<qint64> centavos = valorCentavos();
            if (!centavos || *centavos <= 0) {
                return wz::Textos::valorMaiorQueZero;
            }
        } else if (linhas.isEmpty()) {
            return wz::Textos::adicioneItemPasso;
        }
        passo = 3;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void NovaDespesaWizardState::voltar() {
    if (passo > 0) {
        --passo;
    }
}

// Turns the typed texts into numbers: "2,5" and "12,50" become 2.5 and 1250 centavos. A refusal
// changes nothing, so the typed texts stay for correction.
std::optional<QString> NovaDespesaWizardState::adicionarLinha() {
    const std::optional<double> q = wz::lerQuantidade(quantidade);
    const std::optional<qint64> p = wz::lerCentavos(valorUnitario);
    if (!item || !q || *q <= 0 || !p || *p <= 0) {
        return wz::Textos::linhaInvalida;
    }
    // The row takes its own copy of the variations, which lets tituloLinha name it after the
    // selection moves on.
    linhas.append(NovaDespesaLinha{
        .itemId = *item, .variacaoId = variacao, .variacoes = variacoes, .quantidade = *q, .valorUnitarioCentavos = *p});
    // Only the quantity and the price return to their starting texts; the item and variation stay
    // selected for another row.
    quantidade = u"1"_s;
    valorUnitario = u"0"_s;
    return std::nullopt;
}

void NovaDespesaWizardState::removerLinha(int index) {
    if (index >= 0 && index < linhas.size()) {
        linhas.removeAt(index);
    }
}

// Adds totals already rounded per row, the same way registroDespesa does, so the summary and the
// sent total agree to the centavo.
qint64 NovaDespesaWizardState::totalLinhasCentavos() const {
    qint64 total = 0;
    for (const NovaDespesaLinha &linha : linhas) {
        total += linha.totalCentavos();
    }
    return total;
}

std::optional<qint64> NovaDespesaWizardState::valorCentavos() const { return wz::lerCentavos(valor); }

qint64 NovaDespesaWizardState::totalCentavos() const {
    return usaItensEstoque() ? totalLinhasCentavos() : valorCentavos().value_or(0);
}

void NovaDespesaWizardState::aplicarVariacoes(qint64 itemId, const QList<QJsonObject> &lidas) {
    // With no item selected this comparison is also true, so an answer arriving then is dropped
    // too.
    if (item != itemId) {
        return;
    }
    variacoes = lidas;
    variacao = lidas.isEmpty() ? std::nullopt : wz::asInt(lidas.constFirst().value("id"_L1));
}

// A category already chosen is kept and its item is not selected again. True means the variations
// were cleared as well, so those of the newly selected item are still to be read.
bool NovaDespesaWizardState::aplicarCategorias(const QList<QJsonObject> &normalizadas) {
    categorias = normalizadas;
    if (!categoria && !normalizadas.isEmpty()) {
        categoria = wz::asInt(normalizadas.constFirst().value("id"_L1));
        selecionarPrimeiroItem();
        return true;
    }
    return false;
}

// Needs a category and a non-blank name. The unit may be empty, and stock control is taken from
// the wizard's current flag.
std::variant<QJsonObject, QString> NovaDespesaWizardState::registroNovoItem() const {
    const QString nome = novoItemNome.trimmed();
    if (!categoria || nome.isEmpty()) {
        return wz::Textos::informeNomeItem;
    }
    return QJsonObject{{"nome"_L1, nome},
                       {"categoria_id"_L1, *categoria},
                       {"unidade"_L1, novoItemUnidade.trimmed()},
                       {"controla_estoque"_L1, controlaEstoque},
                       {"ativo"_L1, 1}};
}

void NovaDespesaWizardState::aplicarItemCadastrado(const QList<QJsonObject> &lidos, const QString &nome) {
    itens = lidos;
    const QString procurado = nome.trimmed().toLower();
    std::optional<QJsonObject> novo;
    // The loop runs to the end on purpose: among records of the same name, the last one in the
    // list is taken.
    for (const QJsonObject &record : lidos) {
        if (wz::mesmoId(record.value("categoria_id"_L1), categoria) &&
            record.value("nome"_L1).toString().trimmed().toLower() == procurado) {
            novo = record;
        }
    }
    // Without a match, or with an id that is not a whole number, no item stays selected and
    // adicionarLinha refuses until one is chosen.
    item = novo ? wz::inteiroExato(novo->value("id"_L1)) : std::nullopt;
    variacao.reset();
    variacoes.clear();
    novoItem = false;
    novoItemNome.clear();
    novoItemUnidade.clear();
}

// Repeats the amount and category checks instead of relying on avancar, since it can be called at
// any step. The rows or the value are checked before the category, so with both missing the
// message is about the amount.
std::variant<QJsonObject, QString> NovaDespesaWizardState::registroDespesa(const QString &usuarioLogin) const {
    QJsonArray linhasEnviadas;
    qint64 totalEnviado = 0;
    if (usaItensEstoque()) {
        if (linhas.isEmpty()) {
            return wz::Textos::adicioneItem;
        }
        for (const NovaDespesaLinha &linha : linhas) {
            const qint64 totalLinha = linha.totalCentavos();
            // A missing variation is sent as an explicit null, unlike the supplier, note and
            // subtype, which are left out of the record when empty.
            linhasEnviadas.append(QJsonObject{
                {"item_id"_L1, linha.itemId},
                {"variacao_id"_L1, linha.variacaoId ? QJsonValue(*linha.variacaoId) : QJsonValue(QJsonValue::Null)},
                {"quantidade"_L1, linha.quantidade},
                {"valor_unitario"_L1, static_cast<double>(linha.valorUnitarioCentavos) / 100.0},
                {"valor_total"_L1, static_cast<double>(totalLinha) / 100.0}});
            totalEnviado += totalLinha;
        }
    } else {
        const std::optional<qint64> centavos = valorCentavos();
        if (!centavos || *centavos <= 0) {
            return wz::Textos::informeValor;
        }
        totalEnviado = *centavos;
    }
    if (!categoria) {
        return wz::Textos::selecioneTipo;
    }
    QJsonObject registro;
    // The calendar day is taken in local time, so a moment held in UTC near midnight is sent as
    // the day the user sees.
    registro.insert("data_despesa"_L1, dataDespesa.toLocalTime().date().toString(Qt::ISODate));
    const QString fornecedorEnviado = fornecedor.trimmed();
    if (!fornecedorEnviado.isEmpty()) {
        registro.insert("fornecedor"_L1, fornecedorEnviado);
    }
    registro.insert("valor_total"_L1, static_cast<double>(totalEnviado) / 100.0);
    registro.insert("usuario_login"_L1, usuarioLogin.isEmpty() ? u"unknown"_s : usuarioLogin);
    const QString observacao = wz::juntarObservacao(descricao, nota);
    if (!observacao.isEmpty()) {
        registro.insert("observacao"_L1, observacao);
    }
    registro.insert("categoria_id"_L1, *categoria);
    if (subtipo) {
        registro.insert("subcategoria_id"_L1, *subtipo);
    }
    registro.insert("controla_estoque"_L1, controlaEstoque);
    registro.insert("recorrente"_L1, recorrente);
    if (recorrente) {
        registro.insert("dia_recorrencia"_L1, diaRecorrencia);
    }
    if (usaItensEstoque()) {
        registro.insert("itens"_L1, linhasEnviadas);
    }
    return registro;
}

}  // namespace qv
