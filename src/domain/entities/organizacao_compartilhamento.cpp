/*
 * Answers questions about sharing between units by scanning the service's rows linearly, keeping
 * no state besides a fixed category list. Codes are compared in upper case, and ids as parsed
 * optionals, so rows with odd case or text ids still match.
 */
#include "domain/entities/organizacao_compartilhamento.h"

#include "core/utils/json_values.h"

namespace qv::compartilhamento {

using namespace Qt::StringLiterals;

namespace {

QString upperText(const QJsonValue &value) { return jsonText(value, {.trim = true}).toUpper(); }

}  // namespace

const QStringList &categorias() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList list = {kMateriais, u"CLIENTES"_s, u"ESTOQUE"_s, u"PEDIDOS"_s, u"PIX"_s, u"FINANCEIRO"_s};
    return list;
}

std::optional<QString> consultaSegmento(const QString &categoria) {
    const QString code = categoria.trimmed().toUpper();
    // FINANCEIRO is listed as a category but has no segment, hence the separate test. " Pix "
    // gives "pix".
    if (code == u"FINANCEIRO"_s || !categorias().contains(code)) {
        return std::nullopt;
    }
    return code.toLower();
}

QStringList niveisPara(const QString &categoria) {
    // Only materials split the consulting level by whether prices are shown.
    if (categoria.trimmed().toUpper() == kMateriais) {
        return {kNenhum, kConsultaSemPreco, kConsultaComPreco};
    }
    return {kNenhum, kConsulta};
}

QString nivelLabel(const QString &nivel) {
    const QString code = nivel.trimmed().toUpper();
    if (code == kConsulta) {
        return u"Somente visualizar"_s;
    }
    if (code == kConsultaSemPreco) {
        return u"Compartilhar sem preços"_s;
    }
    if (code == kConsultaComPreco) {
        return u"Compartilhar com preços"_s;
    }
    return u"Não compartilhar"_s;
}

std::optional<qint64> tenantId(const QJsonObject &row, const QString &key) { return jsonIdFromText(row.value(key)); }

QString nivelAtual(const QList<QJsonObject> &compartilhamentos, const QString &categoria,
                   std::optional<qint64> origem, std::optional<qint64> destino) {
    // Needed before the loop: two empty optionals compare equal, so an unset origin would
    // otherwise match a row whose id does not parse.
    if (!origem || !destino) {
        return kNenhum;
    }
    // Only the case is normalised here, so surrounding spaces in categoria prevent a match.
    const QString wanted = categoria.toUpper();
    for (const QJsonObject &row : compartilhamentos) {
        if (tenantId(row, u"tenant_origem_id"_s) != origem || tenantId(row, u"tenant_destino_id"_s) != destino ||
            upperText(row.value(u"categoria"_s)) != wanted) {
            continue;
        }
        // Only the boolean true counts; a matching row that is off is passed over.
        if (row.value(u"ativo"_s) != QJsonValue(true)) {
            continue;
        }
        const QString nivel = upperText(row.value(u"nivel"_s));
        // The first active match ends the search even when its level is blank, which reads as
        // NENHUM.
        return nivel.isEmpty() ? kNenhum : nivel;
    }
    return kNenhum;
}

std::optional<qint64> primeiraUnidadeDoTipo(const QList<QJsonObject> &unidades, const QString &tipo) {
    for (const QJsonObject &unidade : unidades) {
        // tipo is compared as passed, so it must already be in upper case: "filial" matches no
        // row.
        if (upperText(unidade.value(u"tipo_unidade"_s)) == tipo) {
            // The first unit of the kind decides; if its id does not parse, later units are not
            // tried.
            return tenantId(unidade, u"tenant_id"_s);
        }
    }
    return std::nullopt;
}

QString nomeUnidade(const QList<QJsonObject> &unidades, qint64 id) {
    for (const QJsonObject &unidade : unidades) {
        if (tenantId(unidade, u"tenant_id"_s) == id) {
            const QJsonValue nome = unidade.value(u"nome_unidade"_s);
            if (jsonIsPresent(nome)) {
                return jsonText(nome);
            }
            // The first unit with this id settles the search; without a name it falls back to a
            // text such as "Tenant 7".
            break;
        }
    }
    return u"Tenant "_s + QString::number(id);
}

QList<QJsonObject> compartilhadosComigo(const QList<QJsonObject> &compartilhamentos) {
    QList<QJsonObject> rows;
    for (const QJsonObject &row : compartilhamentos) {
        const QString nivel = upperText(row.value(u"nivel"_s));
        // Both tests are needed: a row without a level has empty text, which differs from NENHUM
        // but grants nothing.
        if (!nivel.isEmpty() && nivel != kNenhum) {
            rows.append(row);
        }
    }
    return rows;
}

}  // namespace qv::compartilhamento
