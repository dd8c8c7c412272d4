#include "domain/entities/organizacao_unidade.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace qv {
namespace {

// Functions rather than globals: placeholders may be built while other files
// are still being initialised.
QString tipoMatriz() { return QStringLiteral("MATRIZ"); }
QString tipoFilial() { return QStringLiteral("FILIAL"); }
QString tipoConsolidado() { return QStringLiteral("CONSOLIDADO"); }
QString papelPadrao() { return QStringLiteral("USUARIO_TENANT"); }

bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// The value of the first key unless it is null or absent, then the second.
QJsonValue pick(const QJsonObject &json, const QString &first, const QString &second) {
    const QJsonValue v = json.value(first);
    return isMissing(v) ? json.value(second) : v;
}

QString asText(const QJsonValue &v) { return jsonText(v, {.realPrecision = 17}); }

std::optional<QString> asOptionalText(const QJsonValue &v) {
    if (isMissing(v)) {
        return std::nullopt;
    }
    return asText(v);
}

// An integer as it is; anything else read as decimal text.
std::optional<qint64> asInt(const QJsonValue &v) {
    if (isMissing(v)) {
        return std::nullopt;
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18) {
            return static_cast<qint64>(d);
        }
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = asText(v).trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return n;
}

QJsonValue optionalToJson(const std::optional<qint64> &v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalToJson(const std::optional<QString> &v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

}  // namespace

bool OrganizacaoUnidade::isMatriz() const { return tipoUnidade.toUpper() == tipoMatriz(); }

bool OrganizacaoUnidade::isFilial() const { return tipoUnidade.toUpper() == tipoFilial(); }

OrganizacaoUnidade OrganizacaoUnidade::consolidado() {
    return OrganizacaoUnidade{.tenantId = std::nullopt,
                              .codigoCliente = std::nullopt,
                              .tipoUnidade = tipoConsolidado(),
                              .nomeUnidade = QStringLiteral("Visão consolidada")};
}

OrganizacaoUnidade OrganizacaoUnidade::matrizPadrao() {
    return OrganizacaoUnidade{.tenantId = std::nullopt,
                              .codigoCliente = std::nullopt,
                              .tipoUnidade = tipoMatriz(),
                              .nomeUnidade = QStringLiteral("Matriz")};
}

OrganizacaoUnidade OrganizacaoUnidade::fromJson(const QJsonObject &json) {
    OrganizacaoUnidade unit;
    unit.tenantId = asInt(pick(json, QStringLiteral("tenant_id"), QStringLiteral("tenantId")));

    const QJsonValue codigo = pick(json, QStringLiteral("codigo_cliente"), QStringLiteral("codigoCliente"));
    const QString codigoText = isMissing(codigo) ? QString() : asText(codigo).trimmed();
    if (!codigoText.isEmpty()) {
        unit.codigoCliente = codigoText;
    } else if (unit.tenantId && *unit.tenantId >= 1) {
        unit.codigoCliente = QString::number(*unit.tenantId + 1000);
    }

    const QJsonValue tipo = pick(json, QStringLiteral("tipo_unidade"), QStringLiteral("tipoUnidade"));
    unit.tipoUnidade = isMissing(tipo) ? tipoMatriz() : asText(tipo).trimmed().toUpper();

    const QJsonValue nome = pick(json, QStringLiteral("nome_unidade"), QStringLiteral("nomeUnidade"));
    unit.nomeUnidade = isMissing(nome) ? QStringLiteral("Unidade") : asText(nome).trimmed();
    return unit;
}

QJsonObject OrganizacaoUnidade::toJson() const {
    return QJsonObject{
        {QStringLiteral("tenant_id"), optionalToJson(tenantId)},
        {QStringLiteral("codigo_cliente"), optionalToJson(codigoCliente)},
        {QStringLiteral("tipo_unidade"), tipoUnidade},
        {QStringLiteral("nome_unidade"), nomeUnidade},
    };
}

bool OrganizacaoContexto::mostraSeletor() const {
    return unidades.size() >= 2 || modoConsolidado || podeConsolidado;
}

OrganizacaoContexto OrganizacaoContexto::emptyHome(std::optional<QString> codigoCliente,
                                                   std::optional<qint64> tenantId) {
    OrganizacaoUnidade home{.tenantId = tenantId,
                            .codigoCliente = std::move(codigoCliente),
                            .tipoUnidade = tipoMatriz(),
                            .nomeUnidade = QStringLiteral("Matriz")};
    OrganizacaoContexto ctx;
    ctx.unidadeAtual = home;
    if (tenantId) {
        ctx.unidades.append(home);
    }
    return ctx;
}

OrganizacaoContexto OrganizacaoContexto::fromJson(const QJsonObject &json) {
    OrganizacaoContexto ctx;

    const QJsonValue org = json.value(QStringLiteral("organizacao"));
    if (org.isObject()) {
        const QJsonObject o = org.toObject();
        ctx.organizacaoId = asInt(pick(o, QStringLiteral("id"), QStringLiteral("organizacao_id")));
        ctx.organizacaoNome = asOptionalText(pick(o, QStringLiteral("nome"), QStringLiteral("organizacao_nome")));
    } else {
        ctx.organizacaoId = asInt(pick(json, QStringLiteral("organizacao_id"), QStringLiteral("organizacaoId")));
        ctx.organizacaoNome =
            asOptionalText(pick(json, QStringLiteral("organizacao_nome"), QStringLiteral("organizacaoNome")));
    }

    const QJsonValue unidades = json.value(QStringLiteral("unidades"));
    if (unidades.isArray()) {
        for (const QJsonValue &item : unidades.toArray()) {
            if (item.isObject()) {
                ctx.unidades.append(OrganizacaoUnidade::fromJson(item.toObject()));
            }
        }
    }

    // Only the JSON value true turns the flags on.
    const auto isTrue = [&json](const QString &key) {
        const QJsonValue v = json.value(key);
        return v.isBool() && v.toBool();
    };
    ctx.modoConsolidado = isTrue(QStringLiteral("modo_consolidado")) || isTrue(QStringLiteral("modoConsolidado")) ||
                          isTrue(QStringLiteral("consolidado"));
    ctx.podeConsolidado = isTrue(QStringLiteral("pode_consolidado")) || isTrue(QStringLiteral("podeConsolidado"));

    const QJsonValue atual = pick(json, QStringLiteral("unidade_atual"), QStringLiteral("unidadeAtual"));
    if (atual.isObject()) {
        ctx.unidadeAtual = OrganizacaoUnidade::fromJson(atual.toObject());
    } else if (ctx.modoConsolidado) {
        ctx.unidadeAtual = OrganizacaoUnidade::consolidado();
    } else if (!ctx.unidades.isEmpty()) {
        ctx.unidadeAtual = ctx.unidades.first();
    } else {
        ctx.unidadeAtual = OrganizacaoUnidade::matrizPadrao();
    }

    const QJsonValue papel = pick(json, QStringLiteral("papel_escopo"), QStringLiteral("papelEscopo"));
    ctx.papelEscopo = isMissing(papel) ? papelPadrao() : asText(papel);
    return ctx;
}

QJsonObject OrganizacaoContexto::toJson() const {
    QJsonArray lista;
    for (const OrganizacaoUnidade &u : unidades) {
        lista.append(u.toJson());
    }
    return QJsonObject{
        {QStringLiteral("organizacao_id"), optionalToJson(organizacaoId)},
        {QStringLiteral("organizacao_nome"), optionalToJson(organizacaoNome)},
        {QStringLiteral("unidade_atual"), unidadeAtual.toJson()},
        {QStringLiteral("unidades"), lista},
        {QStringLiteral("modo_consolidado"), modoConsolidado},
        {QStringLiteral("pode_consolidado"), podeConsolidado},
        {QStringLiteral("papel_escopo"), papelEscopo},
    };
}

bool OrgFiliaisAccess::shouldShowSelector(const std::optional<OrganizacaoContexto> &contexto) {
    return contexto && contexto->mostraSeletor();
}

bool OrgFiliaisAccess::canSeeUnidadeSelector(const OrganizacaoContexto &contexto,
                                             const std::function<bool(const QString &)> &hasPermission) {
    if (!contexto.mostraSeletor() || !hasPermission) {
        return false;
    }
    return hasPermission(QString(kPermissaoTrocarUnidade));
}

}  // namespace qv
