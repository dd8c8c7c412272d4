#include "domain/entities/recuperado_venda.h"

#include "core/utils/json_values.h"

#include <QJsonArray>

#include <cmath>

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
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> optionalReal(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    return jsonIsPresent(value) ? strictReal(value) : std::nullopt;
}

double realOr0(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return optionalReal(map, keys).value_or(0.0);
}

QString upperTrimmed(const QString &text) { return text.trimmed().toUpper(); }

}  // namespace

ProdutoRecuperado ProdutoRecuperado::fromJson(const QJsonObject &map) {
    ProdutoRecuperado p;
    p.id = strictInteger(map.value(QLatin1String("id"))).value_or(0);
    p.nome = optionalText(map, {"nome", "name"}).value_or(QString());
    p.codigo = optionalText(map, {"codigo"});
    p.descricao = optionalText(map, {"descricao"});
    const QJsonValue origem = jsonFirstOf(map, {"material_origem_id", "materialOrigemId"});
    if (jsonIsIntegerNumber(origem)) {
        p.materialOrigemId = origem.toInteger();
    } else if (jsonIsPresent(origem)) {
        bool ok = false;
        const qint64 id = jsonTextForm(origem).toLongLong(&ok);
        if (ok && id >= 1) {
            p.materialOrigemId = id;
        }
    }
    p.materialOrigemNome = optionalText(map, {"material_origem_nome", "materialOrigemNome"});
    p.materialOrigemUnidade = optionalText(map, {"material_origem_unidade", "materialOrigemUnidade"});
    p.unidadeMedida = optionalText(map, {"unidade_medida", "unidadeMedida"}).value_or(QStringLiteral("UN"));
    p.precoSugerido = optionalReal(map, {"preco_sugerido", "precoSugerido"});
    p.precoCompra = optionalReal(map, {"preco_compra", "precoCompra"});
    p.pesoPadrao = optionalReal(map, {"peso_padrao", "pesoPadrao"});
    p.tipoEstoque = optionalText(map, {"tipo_estoque", "tipoEstoque"}).value_or(QStringLiteral("RECICLAVEL"));
    p.estoqueProprio = realOr0(map, {"estoque_proprio", "estoqueProprio"});
    const QJsonValue exigir = jsonFirstOf(map, {"exigir_cliente", "exigirCliente"});
    p.exigirCliente = jsonIsTrue(map.value(QLatin1String("exigir_cliente"))) ||
                      jsonIsTrue(map.value(QLatin1String("exigirCliente"))) ||
                      (jsonIsPresent(exigir) && jsonTextForm(exigir).toLower() == QLatin1String("true"));
    const QJsonValue ativo = map.value(QLatin1String("ativo"));
    p.ativo = !((ativo.isBool() && !ativo.toBool()) ||
                (ativo.isString() && ativo.toString().toLower() == QLatin1String("false")));
    p.imagemUrl = optionalText(map, {"imagem_thumb_url", "imagemThumbUrl", "imagem_content_url", "imagemContentUrl",
                                     "imagem_url", "imagemUrl", "imageUrl"});
    return p;
}

bool ProdutoRecuperado::isRevenda() const { return upperTrimmed(tipoEstoque) == QLatin1String("REVENDA"); }

bool ProdutoRecuperado::isPorKg() const {
    const QString unit = upperTrimmed(unidadeMedida);
    return unit == QLatin1String("KG") || unit == QLatin1String("KILO") || unit == QLatin1String("QUILO");
}

bool ProdutoRecuperado::isPorLitro() const {
    const QString unit = upperTrimmed(unidadeMedida);
    return unit == QLatin1String("L") || unit == QLatin1String("LT") || unit == QLatin1String("LITRO") ||
           unit == QLatin1String("LITROS");
}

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

std::optional<RecuperadoVenda> RecuperadoVenda::fromJson(const QJsonObject &map) {
    RecuperadoVenda sale;
    sale.id = strictInteger(map.value(QLatin1String("id"))).value_or(0);
    sale.nomeCliente = optionalText(map, {"nomeCliente", "nome_cliente"}).value_or(QStringLiteral("—"));
    sale.total = realOr0(map, {"total"});
    sale.usuarioLogin = optionalText(map, {"usuarioLogin", "usuario_login"});
    sale.criadoEm = optionalText(map, {"criadoEm", "criado_em"});
    sale.cancelada = jsonIsTrue(map.value(QLatin1String("cancelada")));
    const QJsonValue itens = map.value(QLatin1String("itens"));
    if (jsonIsPresent(itens)) {
        if (!itens.isArray()) {
            return std::nullopt;
        }
        for (const QJsonValue &entry : itens.toArray()) {
            if (!entry.isObject()) {
                return std::nullopt;
            }
            sale.itens.append(RecuperadoVendaItem::fromJson(entry.toObject()));
        }
    }
    return sale;
}

}  // namespace qv
