/*
 * Turns the codes of a statement's movements into Portuguese labels, through hashes built on the
 * first lookup and kept for later calls. Keys are upper-case, so each function upper-cases its
 * argument for the search and keeps the original spelling for its fallback.
 */
#include "presentation/features/clients/state/client_account_labels.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace qv {

QString contaCorrenteTipoLabel(const QString &kind) {
    static const QHash<QString, QString> labels{
        {u"COMPRA_MATERIAL"_s, u"Compra de material"_s},
        {u"VENDA_PRODUTO"_s, u"Venda de produto"_s},
        {u"ADIANTAMENTO"_s, u"Adiantamento"_s},
        {u"PAGAMENTO_CLIENTE"_s, u"Pagamento do cliente"_s},
        {u"AJUSTE_POSITIVO"_s, u"Ajuste positivo"_s},
        {u"AJUSTE_NEGATIVO"_s, u"Ajuste negativo"_s},
        {u"ESTORNO"_s, u"Estorno"_s},
        {u"ABATIMENTO_DIVIDA"_s, u"Abatimento de dívida"_s},
        {u"UTILIZACAO_CREDITO"_s, u"Utilização de crédito"_s},
        {u"PERMUTA"_s, u"Permuta"_s},
    };
    // Blanks are not trimmed here: "estorno" gives "Estorno", while " estorno" is found under no
    // key and comes back as passed.
    return labels.value(kind.toUpper(), kind);
}

QString clientAccountOrigemLabel(const std::optional<QString> &origem) {
    // A missing origin and one of blanks both become empty here, so one test covers them.
    const QString trimmed = origem.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    static const QHash<QString, QString> labels{
        {u"VENDA"_s, u"Venda"_s},
        {u"SALE"_s, u"Venda"_s},
        {u"COMPRA"_s, u"Compra"_s},
        {u"PURCHASE"_s, u"Compra"_s},
        {u"MANUAL"_s, u"Lançamento manual"_s},
        {u"CREDITO"_s, u"Crédito ao cliente"_s},
        {u"CREDITO_CLIENTE"_s, u"Crédito ao cliente"_s},
        {u"PAGAMENTO"_s, u"Pagamento"_s},
        {u"PAGAMENTO_CLIENTE"_s, u"Pagamento"_s},
        {u"AJUSTE"_s, u"Ajuste"_s},
        {u"SISTEMA"_s, u"Sistema"_s},
    };
    const auto found = labels.constFind(trimmed.toUpper());
    if (found != labels.constEnd()) {
        return *found;
    }
    // replace() edits in place, hence the copy: "nota_Avulsa" gives "nota Avulsa".
    QString shown = trimmed;
    return shown.replace(u'_', u' ');
}

}  // namespace qv
