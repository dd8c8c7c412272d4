/*
 * Builds recovered-material products and sales from the service's JSON and answers questions about
 * their units and totals. A product row is indexed by ProdutoMembers in one walk and its fields
 * are then read by position, while sales and their items look up their keys through jsonFirstOf.
 * Both paths share the strict number readers, which give none for a value that does not read, and
 * the caller then picks the fallback. Most bad values therefore cost one field; only a malformed
 * item list makes a whole sale unreadable.
 */
#include "domain/entities/recuperado_venda.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qv {

namespace {

// The first present key's value as text; none when no key is present.
std::optional<QString> optionalText(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonTextForm(value);
}

// An integer from a JSON number written without a fraction, or a text of a
// decimal integer; 5.0 and "5.0" do not read.
std::optional<qint64> strictInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonIsIntegerNumber(value) ? std::optional<qint64>(value.toInteger()) : std::nullopt;
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    bool ok = false;
    // A text beyond the 64-bit range clears ok and gives none, as letters do.
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A finite real from a JSON number, or a text in C notation ("12.5"; blanks
// around are allowed, "12,5" is not a number).
std::optional<double> strictReal(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Qt converts texts such as "inf" and "nan" with ok set, so the finite check is needed to keep
    // them out of prices and weights.
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The key is chosen before its value is read: with "abc" under the first key and 2 under the
// second, the result is none, not 2.
std::optional<double> optionalReal(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    return jsonIsPresent(value) ? strictReal(value) : std::nullopt;
}

// Absent and unreadable both become 0, so use optionalReal where the two must differ from a real
// zero.
double realOr0(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return optionalReal(map, keys).value_or(0.0);
}

QString upperTrimmed(const QString &text) { return text.trimmed().toUpper(); }

}  // namespace

namespace {

// The fields of a product row and the keys that name each one, in the order
// they are preferred: of two keys of one field, the earlier one present and
// not null gives the value, as jsonFirstOf reads them.
enum class ProdutoField : quint8 {
    id,
    nome,
    codigo,
    descricao,
    origemId,
    origemNome,
    origemUnidade,
    unidade,
    precoSugerido,
    precoCompra,
    pesoPadrao,
    tipoEstoque,
    estoque,
    exigir,
    ativo,
    imagem,
    // Not a field: it sizes the arrays of ProdutoMembers, so it must stay last and new fields go
    // before it.
    count
};

// Ties one JSON key to its field; a lower rank is preferred among the keys of that field.
struct ProdutoKey {
    QLatin1StringView name;
    ProdutoField field;
    quint8 rank;
};

// Ranks start at 0 within each field and must differ there, since two keys of equal rank would
// leave the choice to the order of the walk. Here snake_case comes before camelCase, and for the
// image the thumb comes first, then the content, then the plain URL.
constexpr ProdutoKey kProdutoKeys[] = {
    {QLatin1StringView("id"), ProdutoField::id, 0},
    {QLatin1StringView("nome"), ProdutoField::nome, 0},
    {QLatin1StringView("name"), ProdutoField::nome, 1},
    {QLatin1StringView("codigo"), ProdutoField::codigo, 0},
    {QLatin1StringView("descricao"), ProdutoField::descricao, 0},
    {QLatin1StringView("material_origem_id"), ProdutoField::origemId, 0},
    {QLatin1StringView("materialOrigemId"), ProdutoField::origemId, 1},
    {QLatin1StringView("material_origem_nome"), ProdutoField::origemNome, 0},
    {QLatin1StringView("materialOrigemNome"), ProdutoField::origemNome, 1},
    {QLatin1StringView("material_origem_unidade"), ProdutoField::origemUnidade, 0},
    {QLatin1StringView("materialOrigemUnidade"), ProdutoField::origemUnidade, 1},
    {QLatin1StringView("unidade_medida"), ProdutoField::unidade, 0},
    {QLatin1StringView("unidadeMedida"), ProdutoField::unidade, 1},
    {QLatin1StringView("preco_sugerido"), ProdutoField::precoSugerido, 0},
    {QLatin1StringView("precoSugerido"), ProdutoField::precoSugerido, 1},
    {QLatin1StringView("preco_compra"), ProdutoField::precoCompra, 0},
    {QLatin1StringView("precoCompra"), ProdutoField::precoCompra, 1},
    {QLatin1StringView("peso_padrao"), ProdutoField::pesoPadrao, 0},
    {QLatin1StringView("pesoPadrao"), ProdutoField::pesoPadrao, 1},
    {QLatin1StringView("tipo_estoque"), ProdutoField::tipoEstoque, 0},
    {QLatin1StringView("tipoEstoque"), ProdutoField::tipoEstoque, 1},
    {QLatin1StringView("estoque_proprio"), ProdutoField::estoque, 0},
    {QLatin1StringView("estoqueProprio"), ProdutoField::estoque, 1},
    {QLatin1StringView("exigir_cliente"), ProdutoField::exigir, 0},
    {QLatin1StringView("exigirCliente"), ProdutoField::exigir, 1},
    {QLatin1StringView("ativo"), ProdutoField::ativo, 0},
    {QLatin1StringView("imagem_thumb_url"), ProdutoField::imagem, 0},
    {QLatin1StringView("imagemThumbUrl"), ProdutoField::imagem, 1},
    {QLatin1StringView("imagem_content_url"), ProdutoField::imagem, 2},
    {QLatin1StringView("imagemContentUrl"), ProdutoField::imagem, 3},
    {QLatin1StringView("imagem_url"), ProdutoField::imagem, 4},
    {QLatin1StringView("imagemUrl"), ProdutoField::imagem, 5},
    {QLatin1StringView("imageUrl"), ProdutoField::imagem, 6},
};

const ProdutoKey *produtoKey(const QString &key) {
    for (const ProdutoKey &known : kProdutoKeys) {
        // Unequal lengths rule a key out before its characters are compared.
        if (known.name.size() == key.size() && key == known.name) {
            return &known;
        }
    }
    return nullptr;
}

// A product row read in one walk over its members (a row is read for every
// product of the catalogue, so each member is looked at once instead of each
// key being searched for): per field, the member of the preferred key present.
// Values are read in place, never copied out of the object.
class ProdutoMembers {
public:
    // Keeps an iterator into map, so the object must outlive this reader and stay unchanged while
    // it is used.
    explicit ProdutoMembers(const QJsonObject &map) : m_begin(map.constBegin()) {
        std::fill(std::begin(m_at), std::end(m_at), -1);
        // 0xFF lies above every rank in the table, so the first usable key of a field is accepted
        // whatever its rank.
        std::fill(std::begin(m_ranks), std::end(m_ranks), quint8(0xFF));
        const qsizetype count = map.size();
        for (qsizetype at = 0; at < count; ++at) {
            const QJsonObject::const_iterator member = m_begin + at;
            const ProdutoKey *key = produtoKey(member.key());
            if (!key) {
                continue;
            }
            const QJsonValue::Type type = member.value().type();
            // Noted before the ranks are weighed, so that a true under the less preferred key
            // counts too: exigir_cliente false with exigirCliente true still sets it.
            if (key->field == ProdutoField::exigir && type == QJsonValue::Bool && member.value().toBool()) {
                m_exigirTrue = true;
            }
            const int field = static_cast<int>(key->field);
            // "id" and "ativo" are read as they are, null included.
            const bool asIs = key->field == ProdutoField::id || key->field == ProdutoField::ativo;
            const bool present = type != QJsonValue::Null && type != QJsonValue::Undefined;
            // The lower rank wins whatever the order of the members: "name" (1) is recorded first,
            // then "nome" (0) replaces it. If "nome" is null it is not present, and "name" stays.
            if ((asIs || present) && key->rank < m_ranks[field]) {
                m_at[field] = at;
                m_ranks[field] = key->rank;
            }
        }
    }

    bool has(ProdutoField field) const { return m_at[static_cast<int>(field)] >= 0; }
    // Call it only when has(field) is true; otherwise the stored index is -1 and the iterator
    // would point before the first member.
    QJsonValueConstRef operator[](ProdutoField field) const {
        return (m_begin + m_at[static_cast<int>(field)]).value();
    }
    // The field's value, undefined when no key of it is present.
    QJsonValue value(ProdutoField field) const {
        return has(field) ? QJsonValue((*this)[field]) : QJsonValue(QJsonValue::Undefined);
    }
    // Either key of the flag holds the JSON boolean true.
    bool exigirTrue() const { return m_exigirTrue; }

    std::optional<QString> text(ProdutoField field) const {
        if (!has(field)) {
            return std::nullopt;
        }
        const QJsonValueConstRef value = (*this)[field];
        // Other kinds take their text form, so a numeric codigo 12 reads as "12".
        return value.isString() ? value.toString() : jsonTextForm(value);
    }

    // Numbers are handled here without building a QJsonValue; the rest goes to strictReal, which
    // holds the rules for texts.
    std::optional<double> real(ProdutoField field) const {
        if (!has(field)) {
            return std::nullopt;
        }
        const QJsonValueConstRef value = (*this)[field];
        if (value.isDouble()) {
            const double number = value.toDouble();
            return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
        }
        return strictReal(value);
    }

private:
    static constexpr int kFields = static_cast<int>(ProdutoField::count);
    QJsonObject::const_iterator m_begin;
    // Position of the chosen member within the object, or -1 when the field has none.
    qsizetype m_at[kFields];
    // Rank of the key chosen so far; needed only during the walk.
    quint8 m_ranks[kFields];
    bool m_exigirTrue = false;
};

}  // namespace

ProdutoRecuperado ProdutoRecuperado::fromJson(const QJsonObject &map) {
    using F = ProdutoField;
    const ProdutoMembers row(map);
    ProdutoRecuperado p;
    // An id that is absent, null or unreadable becomes 0, and the row is still returned.
    p.id = strictInteger(row.value(F::id)).value_or(0);
    p.nome = row.text(F::nome).value_or(QString());
    p.codigo = row.text(F::codigo);
    p.descricao = row.text(F::descricao);
    if (row.has(F::origemId)) {
        const QJsonValue origem = row.value(F::origemId);
        // A JSON integer is taken as it is. Anything else goes through its text form, which must
        // be a whole number of 1 or more: "12" gives 12, while "0", "abc" and 5.5 leave the field
        // untouched.
        if (jsonIsIntegerNumber(origem)) {
            p.materialOrigemId = origem.toInteger();
        } else {
            bool ok = false;
            const qint64 id = jsonTextForm(origem).toLongLong(&ok);
            if (ok && id >= 1) {
                p.materialOrigemId = id;
            }
        }
    }
    p.materialOrigemNome = row.text(F::origemNome);
    p.materialOrigemUnidade = row.text(F::origemUnidade);
    // Assigned only when a key is present, so otherwise the unit a new ProdutoRecuperado starts
    // with stands. An empty text counts as present and replaces it. The stock type below follows
    // the same rule.
    if (std::optional<QString> unidade = row.text(F::unidade)) {
        p.unidadeMedida = std::move(*unidade);
    }
    // The prices and the standard weight stay none when they do not read, which keeps unknown
    // apart from 0; the stock below falls to 0 instead.
    p.precoSugerido = row.real(F::precoSugerido);
    p.precoCompra = row.real(F::precoCompra);
    p.pesoPadrao = row.real(F::pesoPadrao);
    if (std::optional<QString> tipo = row.text(F::tipoEstoque)) {
        p.tipoEstoque = std::move(*tipo);
    }
    p.estoqueProprio = row.real(F::estoque).value_or(0.0);
    // Besides the boolean under either key, the text "true" in any case counts, but only from the
    // preferred key that is present. The number 1 does not count.
    p.exigirCliente = row.exigirTrue() || (row.has(F::exigir) && row[F::exigir].isString() &&
                                           row[F::exigir].toString().toLower() == QLatin1String("true"));
    if (row.has(F::ativo)) {
        const QJsonValueConstRef ativo = row[F::ativo];
        // Only the boolean false and the text "false" switch a product off; null, 0 or any other
        // value gives true. Without the key, the initial value stands.
        p.ativo = !((ativo.isBool() && !ativo.toBool()) ||
                    (ativo.isString() && ativo.toString().toLower() == QLatin1String("false")));
    }
    p.imagemUrl = row.text(F::imagem);
    return p;
}

bool ProdutoRecuperado::isRevenda() const { return upperTrimmed(tipoEstoque) == QLatin1String("REVENDA"); }

// Only these three spellings, trimmed and in any case, count as sold by weight; "g" does not.
bool ProdutoRecuperado::isPorKg() const {
    const QString unit = upperTrimmed(unidadeMedida);
    return unit == QLatin1String("KG") || unit == QLatin1String("KILO") || unit == QLatin1String("QUILO");
}

bool ProdutoRecuperado::isPorLitro() const {
    const QString unit = upperTrimmed(unidadeMedida);
    return unit == QLatin1String("L") || unit == QLatin1String("LT") || unit == QLatin1String("LITRO") ||
           unit == QLatin1String("LITROS");
}

// Brings the free unit text down to three codes: " quilo " gives "KG", "litros" gives "L", and
// whatever is neither, such as "CX" or an empty text, gives "UN".
QString RecuperadoVendaLinha::unidadeDaMedida() const {
    if (produto.isPorKg()) {
        return QStringLiteral("KG");
    }
    return produto.isPorLitro() ? QStringLiteral("L") : QStringLiteral("UN");
}

// An amount that moneyCents gives no value for counts as 0 centavos.
qint64 RecuperadoVendaLinha::totalCentavos() const { return moneyCents(precoUnitario * medidaVendida()).value_or(0); }

// Never refuses an item: missing texts get a placeholder or none, and missing or unreadable
// numbers become 0. Where both spellings are present camelCase wins here, the reverse of the
// product rows.
RecuperadoVendaItem RecuperadoVendaItem::fromJson(const QJsonObject &map) {
    RecuperadoVendaItem item;
    item.produtoNome = optionalText(map, {"produtoNome", "produto_nome"}).value_or(QStringLiteral("-"));
    item.produtoDescricao = optionalText(map, {"produtoDescricao", "produto_descricao"});
    item.quantidade = realOr0(map, {"quantidade"});
    item.unidadeMedida = optionalText(map, {"unidadeMedida", "unidade_medida"}).value_or(QStringLiteral("UN"));
    item.pesoOrigem = realOr0(map, {"pesoOrigem", "peso_origem"});
    item.materialOrigemNome = optionalText(map, {"materialOrigemNome", "material_origem_nome"});
    item.precoUnitario = realOr0(map, {"precoUnitario", "preco_unitario"});
    item.valorTotal = realOr0(map, {"valorTotal", "valor_total"});
    return item;
}

// Gives none only when "itens" is malformed; other fields fall back one by one, so a sale with an
// unreadable id is returned with id 0.
std::optional<RecuperadoVenda> RecuperadoVenda::fromJson(const QJsonObject &map) {
    RecuperadoVenda sale;
    sale.id = strictInteger(map.value(QLatin1String("id"))).value_or(0);
    sale.nomeCliente = optionalText(map, {"nomeCliente", "nome_cliente"}).value_or(QStringLiteral("—"));
    sale.total = realOr0(map, {"total"});
    sale.usuarioLogin = optionalText(map, {"usuarioLogin", "usuario_login"});
    sale.criadoEm = optionalText(map, {"criadoEm", "criado_em"});
    // Needs the JSON boolean true; the text "true" leaves the sale as not cancelled.
    sale.cancelada = jsonIsTrue(map.value(QLatin1String("cancelada")));
    const QJsonValue itens = map.value(QLatin1String("itens"));
    // An absent or null list is accepted and gives a sale without items, just as an empty array
    // does.
    if (jsonIsPresent(itens)) {
        if (!itens.isArray()) {
            return std::nullopt;
        }
        for (const QJsonValue &entry : itens.toArray()) {
            if (!entry.isObject()) {
                // One entry that is not an object drops the whole sale, including items already
                // read, so a caller never gets a partial list beside the full total.
                return std::nullopt;
            }
            sale.itens.append(RecuperadoVendaItem::fromJson(entry.toObject()));
        }
    }
    return sale;
}

}  // namespace qv
