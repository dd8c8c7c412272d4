/*
 * Reads price differences and the people behind a payment out of a loosely keyed JSON map. Texts
 * are trimmed first, so a blank value counts as missing and the next source or a fixed label takes
 * over. The two name resolvers are linked through an argument: the beneficiary lookup takes the
 * finisher's name so that it can refuse to show the same person twice.
 */
#include "presentation/features/caixa/state/caixa_payment_notices.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QJsonArray>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QString noticeText(const QJsonValue &value) { return jsonText(value, {.trim = true}); }

bool noticeItemFlagged(const QJsonObject &item) {
    return jsonIsTrue(item.value(u"precoDiverge"_s)) || jsonIsTrue(item.value(u"preco_diverge"_s));
}

// Not empty and not the word "null".
bool noticeUsable(const QString &text) { return !text.isEmpty() && text.compare(u"null"_s, Qt::CaseInsensitive) != 0; }

// A blank text or the word "null" does not stop the search: with "paidBy" holding "null" and
// "paidByName" holding "Ana", the result is "Ana".
QString noticeFirstUsable(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QString text = noticeText(map.value(QLatin1String(key)));
        if (noticeUsable(text)) {
            return text;
        }
    }
    return {};
}

}  // namespace

bool caixaPaymentHasPriceDivergence(const QJsonObject &lookup) {
    // The order's own flag is enough, so this can return true while caixaDivergentItems(), which
    // looks at item flags alone, returns an empty list.
    if (jsonIsTrue(lookup.value(u"precosDivergemTabela"_s)) || jsonIsTrue(lookup.value(u"precos_divergem_tabela"_s))) {
        return true;
    }
    const QJsonValue items = lookup.value(u"items"_s);
    if (!items.isArray()) {
        return false;
    }
    for (const QJsonValue &item : items.toArray()) {
        if (item.isObject() && noticeItemFlagged(item.toObject())) {
            return true;
        }
    }
    return false;
}

QList<CaixaDivergentItem> caixaDivergentItems(const QJsonObject &lookup) {
    QList<CaixaDivergentItem> out;
    for (const QJsonObject &item : jsonObjects(lookup.value(u"items"_s))) {
        if (!noticeItemFlagged(item)) {
            continue;
        }
        CaixaDivergentItem row;
        row.material = noticeText(item.value(u"material"_s));
        if (row.material.isEmpty()) {
            row.material = u"Item"_s;
        }
        row.currentPrice =
            parseServiceDecimal(jsonFirstOf(item, {"precoVigente", "preco_vigente", "precoTabela", "preco_tabela"}));
        row.orderPrice = parseServiceDecimal(jsonFirstOf(item, {"precoInserido", "preco_inserido", "unitPrice"}));
        out.append(row);
    }
    return out;
}

QString caixaPriceTableName(const QJsonObject &lookup) {
    const QString name = noticeText(jsonFirstOf(lookup, {"tabelaPrecosNome", "tabela_precos_nome"}));
    return name.isEmpty() ? u"Padrão"_s : name;
}

QString caixaOrderChip(const QJsonObject &lookup) {
    const QString number = noticeText(jsonFirstOf(lookup, {"number", "orderNumber"}));
    return number.isEmpty() ? QString() : u"Pedido "_s + number;
}

QString caixaResolveConfirmedByName(const QJsonObject &lookup) {
    const QString first = noticeText(lookup.value(u"confirmedByFirstName"_s));
    const QString last = noticeText(lookup.value(u"confirmedByLastName"_s));
    // Trimming after the join covers a missing half: an empty first name with "Silva" gives "
    // Silva" and then "Silva", and two empty halves leave an empty text that falls through to the
    // next source.
    const QString whole = (first + u' ' + last).trimmed();
    if (!whole.isEmpty()) {
        return whole;
    }
    const QString confirmedBy = noticeText(lookup.value(u"confirmedBy"_s));
    if (!confirmedBy.isEmpty()) {
        return confirmedBy;
    }
    return noticeFirstUsable(lookup,
                       {"confirmedByName", "paidBy", "paidByName", "usuario_pagamento", "usuarioPagamento", "usuario"});
}

QString caixaResolveBeneficiaryName(const QJsonObject &lookup, const QString &confirmedBy) {
    const QString named =
        noticeFirstUsable(lookup, {"beneficiario", "nomeBeneficiario", "nome_pix", "nomePix", "paymentBeneficiaryName"});
    if (!named.isEmpty()) {
        return named;
    }
    const QString name = noticeText(lookup.value(u"name"_s));
    // The generic "name" key may hold the finisher, so it is dropped when it equals confirmedBy
    // without regard to case: "ANA" against "Ana " gives an empty result. The specific beneficiary
    // keys above are returned without this comparison.
    if (!noticeUsable(name) || name.compare(confirmedBy.trimmed(), Qt::CaseInsensitive) == 0) {
        return {};
    }
    return name;
}

}  // namespace qv
