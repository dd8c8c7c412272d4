/*
 * Derives what one order row shows, and what its menu offers, from the order's fields, the user's
 * rights and the current user's names. The functions keep no state between calls, so they may be
 * called in any order. The menu builder asks the payment rule once and uses the answer for two
 * entries. The acting name falls back on the operator label, and the row's type word and colour
 * test the transaction type in the same order, so they agree.
 */
#include "presentation/features/orders/state/order_row_actions_rules.h"

#include "core/utils/money_cents.h"

namespace qv {

using namespace Qt::StringLiterals;

bool showOrderPaymentMenuItem(bool paid, bool isPurchase, bool isSale, const OrderRowRights &rights) {
    return (isPurchase || isSale) && !paid && rights.canConfirmOrderPayment;
}

QList<OrderRowMenuEntry> orderRowMenuEntries(bool isMarked, bool paid, bool isPurchase, bool isSale,
                                             const OrderRowRights &rights) {
    QList<OrderRowMenuEntry> entries;
    // One answer governs both "pagar" and "conferir", so the two show or hide together although
    // edit and delete stand between them.
    const bool payment = showOrderPaymentMenuItem(paid, isPurchase, isSale, rights);
    if (payment) {
        // The sale flag alone picks the wording: with both flags set the entry reads "Receber".
        entries.append({u"pagar"_s, isSale ? u"Receber"_s : u"Pagar"_s,
                        isSale ? u"call_received_outlined"_s : u"payments_outlined"_s, false});
    }
    if (!paid && rights.canEditOrder) {
        entries.append({u"edit"_s, u"Editar pedido"_s, u"edit"_s, false});
    }
    if (!paid && rights.canDeleteOrder) {
        entries.append({u"delete"_s, u"Excluir pedido"_s, u"delete_outline"_s, true});
    }
    if (payment) {
        entries.append({u"conferir"_s, u"Conferir pedido"_s, u"rule"_s, false});
    }
    // Marking and printing ask for no right, so the menu is never empty: a paid sale with no
    // rights still gets these two entries.
    entries.append({u"mark"_s, isMarked ? u"Desmarcar"_s : u"Marcar"_s,
                    isMarked ? u"check_box"_s : u"check_box_outline_blank"_s, false});
    entries.append({u"print"_s, u"Imprimir"_s, u"print_outlined"_s, false});
    if (rights.canOrderAttachments) {
        entries.append({u"attachments"_s, u"Comprovantes / Anexos"_s, u"attach_file"_s, false});
    }
    // The paid flag plays no part here, so a paid purchase keeps its term entries while edit and
    // delete are gone.
    if (isPurchase && rights.canGenerateOrderTermo) {
        entries.append({u"ver_termo"_s, u"Ver termo"_s, u"picture_as_pdf_outlined"_s, false});
        entries.append({u"termo_digital"_s, u"Gerar termo de responsabilidade digital"_s, u"draw_outlined"_s, false});
    }
    return entries;
}

QString orderRowTotalText(const OrderSummary &order, bool restrictedPurchase) {
    // Both conditions are needed: a sale's total stays readable in restricted mode.
    if (restrictedPurchase && isPurchaseTransactionType(order.transactionType)) {
        return OrderRowTexts::kHiddenTotal;
    }
    return brlCurrencyText(order.total);
}

QString orderRowDateText(const OrderSummary &order) {
    if (!order.timestamp || !order.timestamp->isValid()) {
        return u"Data: --"_s;
    }
    return u"Data: "_s + order.timestamp->toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

std::optional<QString> orderRowOperatorLabel(const OrderSummary &order, const QString &currentLogin,
                                             const QString &currentUserName) {
    const QString operatorName = order.operadorNome.value_or(QString()).trimmed();
    if (!operatorName.isEmpty()) {
        return operatorName;
    }
    const QString usuario = order.usuario.value_or(QString()).trimmed();
    const QString login = currentLogin.trimmed();
    const QString displayName = currentUserName.trimmed();
    // The display name stands in only when the order was recorded under the current login. With
    // usuario "CAIXA1", login " caixa1 " and a display name set, the display name is returned;
    // under another login the result is "CAIXA1". The blank checks keep an empty login from
    // matching an empty usuario.
    if (!displayName.isEmpty() && !usuario.isEmpty() && !login.isEmpty() &&
        usuario.compare(login, Qt::CaseInsensitive) == 0) {
        return displayName;
    }
    if (!usuario.isEmpty()) {
        return usuario;
    }
    return std::nullopt;
}

QString orderRowActingUserName(const OrderSummary &order, const QString &currentLogin,
                               const QString &currentUserName) {
    const QString login = currentLogin.trimmed();
    if (!login.isEmpty()) {
        return login;
    }
    const QString displayName = currentUserName.trimmed();
    if (!displayName.isEmpty()) {
        return displayName;
    }
    // The display name is blank by now, so the label can only be the order's own operadorNome or
    // usuario.
    const std::optional<QString> operatorLabel = orderRowOperatorLabel(order, currentLogin, currentUserName);
    if (operatorLabel && !operatorLabel->isEmpty()) {
        return *operatorLabel;
    }
    return u"sistema"_s;
}

QString orderRowTypeWord(const OrderSummary &order) {
    if (isSaleTransactionType(order.transactionType)) {
        return u"Venda"_s;
    }
    if (isPurchaseTransactionType(order.transactionType)) {
        return u"Compra"_s;
    }
    return {};
}

std::optional<QString> orderRowTypeColor(const OrderSummary &order) {
    if (isSaleTransactionType(order.transactionType)) {
        return u"#E64A19"_s;
    }
    if (isPurchaseTransactionType(order.transactionType)) {
        return u"#388E3C"_s;
    }
    return std::nullopt;
}

}  // namespace qv
