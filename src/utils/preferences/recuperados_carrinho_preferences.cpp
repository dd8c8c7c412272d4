/*
 * Turns a cart of recovered products into JSON text and back, and keeps that text in a key-value
 * store under a key made from the unit. Saving encodes the cart and writes it, or removes the
 * draft when the cart has no lines; loading fetches the text and decodes it, dropping lines that
 * cannot be used. Saving, loading and clearing must agree on two keys, the unit's own and, for a
 * unit known by its id, the older bare one. The overloads without a store only pass the shared
 * instance on.
 */
#include "utils/preferences/recuperados_carrinho_preferences.h"

#include "core/http/http_body.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace qv {

namespace {

// A JSON object written member by member, keeping the order given (QJsonObject
// sorts its keys).
class OrderedObject {
public:
    OrderedObject &add(const char *key, const QJsonValue &value) {
        // An undefined value is written as null, so the member still appears in the text.
        return addRaw(key, value.isUndefined() ? QByteArrayLiteral("null") : encodeJsonCompact(value));
    }
    OrderedObject &addRaw(const char *key, const QByteArray &json) {
        // The empty text marks the first member, which opens the object; later ones get a comma.
        // Adding id 1 and then nome "x" gives {"id":1,"nome":"x" and text() supplies the closing
        // brace on a copy, so members can still be added afterwards. The json argument must
        // already be valid JSON, and a key added twice appears twice.
        m_text += m_text.isEmpty() ? '{' : ',';
        m_text += encodeJsonCompact(QJsonValue(QLatin1String(key))) + ':' + json;
        return *this;
    }
    QByteArray text() const { return m_text.isEmpty() ? QByteArrayLiteral("{}") : m_text + '}'; }

private:
    QByteArray m_text;
};

template <typename T>
QJsonValue orNull(const std::optional<T> &value) {
    // An empty optional becomes an explicit null, so the key stays in the object.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Optional fields go through orNull(), so each product carries the same keys in the same order
// whatever it has filled in. ProdutoRecuperado::fromJson() reads this object back in readLinha(),
// so a key renamed here must be one it knows.
QByteArray produtoJson(const ProdutoRecuperado &p) {
    return OrderedObject()
        .add("id", p.id)
        .add("nome", p.nome)
        .add("codigo", orNull(p.codigo))
        .add("descricao", orNull(p.descricao))
        .add("material_origem_id", orNull(p.materialOrigemId))
        .add("material_origem_nome", orNull(p.materialOrigemNome))
        .add("material_origem_unidade", orNull(p.materialOrigemUnidade))
        .add("unidade_medida", p.unidadeMedida)
        .add("preco_sugerido", orNull(p.precoSugerido))
        .add("preco_compra", orNull(p.precoCompra))
        .add("peso_padrao", orNull(p.pesoPadrao))
        .add("tipo_estoque", p.tipoEstoque)
        .add("estoque_proprio", p.estoqueProprio)
        .add("exigir_cliente", p.exigirCliente)
        .add("ativo", p.ativo)
        .add("imagem_url", orNull(p.imagemUrl))
        .text();
}

// A number, or a text in C notation; 0 otherwise.
double realOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    }
    bool ok = false;
    // The conversion uses the C locale: "12.5" gives 12.5, while "12,5" does not convert and gives
    // 0. The isfinite test also turns a text such as "inf" into 0.
    const double number = jsonTextForm(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

double realOfFirst(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return realOf(jsonFirstOf(map, keys));
}

// Reads a whole number or its text form: "42" gives 42, while "4.5" or a text beyond the 64-bit
// range gives none. None is kept apart from 0 so that the caller can choose its own fallback.
std::optional<qint64> integerOf(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return value.toInteger();
    }
    bool ok = false;
    const qint64 number = jsonTextForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<RecuperadoVendaLinha> readLinha(const QJsonObject &map) {
    const QJsonValue produto = map.value(QLatin1String("produto"));
    if (!produto.isObject()) {
        return std::nullopt;
    }
    RecuperadoVendaLinha linha;
    linha.produto = ProdutoRecuperado::fromJson(produto.toObject());
    linha.id = jsonTextForm(map.value(QLatin1String("id")));
    // A line needs an id and a product with a positive id; without them the whole line is dropped.
    // The amounts below are treated more gently: one that does not read becomes 0 and the line
    // stays.
    if (linha.id.isEmpty() || linha.produto.id <= 0) {
        return std::nullopt;
    }
    linha.quantidade = realOf(map.value(QLatin1String("quantidade")));
    // Both spellings of the key are accepted on reading, while encode() writes the camel-case one.
    linha.pesoOrigem = realOfFirst(map, {"pesoOrigem", "peso_origem"});
    linha.precoUnitario = realOfFirst(map, {"precoUnitario", "preco_unitario"});
    return linha;
}

}  // namespace

QString RecuperadosCarrinhoPreferences::unidadeDoRascunho(const QString &codigoCliente,
                                                         std::optional<qint64> unidadeId) {
    // The client code wins over the id: " A12 " gives "A12" even when an id is known. With a blank
    // code, id 7 gives "unidade-7"; an id of 0 or below counts as missing, which leaves an empty
    // unit.
    const QString codigo = codigoCliente.trimmed();
    if (!codigo.isEmpty()) {
        return codigo;
    }
    return unidadeId && *unidadeId > 0 ? kUnidadePrefix + QString::number(*unidadeId) : QString();
}

std::optional<QString> RecuperadosCarrinhoPreferences::legacyKeyFor(const QString &unidade) {
    // Only a unit text that starts with the id prefix has an older key to look at. A client code
    // gets none, and for an empty unit keyFor() already is the bare prefix.
    return unidade.trimmed().startsWith(kUnidadePrefix) ? std::optional<QString>(kKeyPrefix) : std::nullopt;
}

QByteArray RecuperadosCarrinhoPreferences::encode(std::optional<qint64> clienteId, const QString &clienteNome,
                                                  const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter,
                                                  const RecuperadosCarrinhoPendencia &pendencia) {
    QByteArray itens("[");
    for (const RecuperadoVendaLinha &linha : linhas) {
        // The array text starts as a single bracket, so a size above 1 means a line was already
        // written and a comma is due.
        if (itens.size() > 1) {
            itens += ',';
        }
        itens += OrderedObject()
                     .add("id", linha.id)
                     .add("quantidade", linha.quantidade)
                     .add("pesoOrigem", linha.pesoOrigem)
                     .add("precoUnitario", linha.precoUnitario)
                     .addRaw("produto", produtoJson(linha.produto))
                     .text();
    }
    itens += ']';
    OrderedObject draft;
    draft.add("linhaCounter", linhaCounter)
        .add("clienteId", orNull(clienteId))
        .add("clienteNome", clienteNome.trimmed())
        .addRaw("itens", itens);
    const QString chave = pendencia.chaveVenda.value_or(QString()).trimmed();
    // The two members about a pending sale are left out when they hold nothing; decode() reads
    // their absence as no key and false, so the round trip keeps the same meaning.
    if (!chave.isEmpty()) {
        draft.add("chaveVenda", chave);
    }
    if (pendencia.vendaNaoConfirmada) {
        draft.add("vendaNaoConfirmada", true);
    }
    return draft.text();
}

std::optional<RecuperadosCarrinhoRascunho> RecuperadosCarrinhoPreferences::decode(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject map = document.object();
    RecuperadosCarrinhoRascunho draft;
    const QJsonValue itens = map.value(QLatin1String("itens"));
    // An "itens" that is missing or not an array yields an empty array here, so the draft ends as
    // none below.
    for (const QJsonValue &entry : itens.toArray()) {
        if (entry.isObject()) {
            if (std::optional<RecuperadoVendaLinha> linha = readLinha(entry.toObject())) {
                draft.linhas.append(std::move(*linha));
            }
        }
    }
    if (draft.linhas.isEmpty()) {
        return std::nullopt;
    }
    // An unreadable counter falls back to the number of lines kept: three entries of which one was
    // dropped give 2.
    draft.linhaCounter = integerOf(map.value(QLatin1String("linhaCounter"))).value_or(draft.linhas.size());
    const QJsonValue cliente = map.value(QLatin1String("clienteId"));
    if (jsonIsPresent(cliente)) {
        draft.clienteId = integerOf(cliente);
    }
    const QJsonValue nome = map.value(QLatin1String("clienteNome"));
    if (jsonIsPresent(nome)) {
        draft.clienteNome = jsonTextForm(nome);
    }
    const QString chave = jsonTextForm(map.value(QLatin1String("chaveVenda"))).trimmed();
    if (!chave.isEmpty()) {
        draft.pendencia.chaveVenda = chave;
    }
    // Only a JSON true counts; the text "true" or a number reads as false.
    draft.pendencia.vendaNaoConfirmada = map.value(QLatin1String("vendaNaoConfirmada")).toBool(false);
    return draft;
}

void RecuperadosCarrinhoPreferences::salvar(KeyValuePreferences &store, const QString &unidade,
                                            std::optional<qint64> clienteId, const QString &clienteNome,
                                            const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter,
                                            const RecuperadosCarrinhoPendencia &pendencia) {
    if (linhas.isEmpty()) {
        limpar(store, unidade);
        return;
    }
    // The new text is written before the older draft is removed, so an interruption between the
    // two steps still leaves a draft, and carregar() prefers the unit's own key.
    store.setString(keyFor(unidade),
                    QString::fromUtf8(encode(clienteId, clienteNome, linhas, linhaCounter, pendencia)));
    // The unit's own draft replaces the one it may have read under the bare prefix.
    if (const std::optional<QString> legacy = legacyKeyFor(unidade)) {
        store.remove(*legacy);
    }
}

void RecuperadosCarrinhoPreferences::salvar(const QString &unidade, std::optional<qint64> clienteId,
                                            const QString &clienteNome, const QList<RecuperadoVendaLinha> &linhas,
                                            qint64 linhaCounter, const RecuperadosCarrinhoPendencia &pendencia) {
    salvar(KeyValuePreferences::instance(), unidade, clienteId, clienteNome, linhas, linhaCounter, pendencia);
}

std::optional<RecuperadosCarrinhoRascunho> RecuperadosCarrinhoPreferences::carregar(const KeyValuePreferences &store,
                                                                                     const QString &unidade) {
    std::optional<QString> text = store.getString(keyFor(unidade));
    // The older key is tried only when the unit's own key holds nothing. A text that is there but
    // does not decode gives none, without falling back. Loading leaves both entries as they are;
    // salvar() is what moves the draft to its new key.
    if (!text) {
        if (const std::optional<QString> legacy = legacyKeyFor(unidade)) {
            text = store.getString(*legacy);
        }
    }
    return text ? decode(*text) : std::nullopt;
}

std::optional<RecuperadosCarrinhoRascunho> RecuperadosCarrinhoPreferences::carregar(const QString &unidade) {
    return carregar(KeyValuePreferences::instance(), unidade);
}

void RecuperadosCarrinhoPreferences::limpar(KeyValuePreferences &store, const QString &unidade) {
    store.remove(keyFor(unidade));
    // Removing only the unit's own key would let carregar() find the older draft and bring a
    // cleared cart back.
    if (const std::optional<QString> legacy = legacyKeyFor(unidade)) {
        store.remove(*legacy);
    }
}

void RecuperadosCarrinhoPreferences::limpar(const QString &unidade) {
    limpar(KeyValuePreferences::instance(), unidade);
}

}  // namespace qv
