/*
 * Runs the menu of one order row and the commands behind it, as coroutines.
 * ordersScreenRowAndExportActions wraps the entry points in callbacks for the orders screen;
 * showOrderRowActions finds out whether the order is paid, builds the menu from the user's rights
 * and passes the chosen id to runOrderRowAction, which checks rights again where an action needs
 * them and awaits one handler. The handlers keep nothing between calls: they work through the
 * controller, the app scope and the host context they are given. Editing and deleting ask the lock
 * question first, then the user, and only then change the order. A widget can be destroyed during
 * any wait, so a QPointer is tested before the screen is used again.
 */
#include "presentation/features/orders/widgets/order_row_actions.h"

#include "core/utils/money_cents.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/orders/controller/order_delete_operations.h"
#include "presentation/features/orders/controller/order_reopen_operations.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/state/order_row_actions_rules.h"
#include "presentation/features/orders/state/orders_marked_pdf_rules.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/order_details_flow.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/features/orders/widgets/orders_filtered_pdf_export.h"
#include "presentation/features/orders/widgets/orders_fiscal_export_flow.h"
#include "presentation/features/orders/widgets/orders_marked_pdf_export.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "services/printing/cupom_service.h"
#include "utils/access/access_control.h"
#include "utils/preferences/coupon_preferences.h"

#include <QApplication>
#include <QJsonArray>
#include <QLocale>
#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Used by rowSnack only; the success and error messages after a deletion call QuarvFeedback
// without a duration.
constexpr auto kRowSnack = 4000ms;
// Handed to openAfter while the paid state is looked up: an answer that comes after 100 ms ends
// the wait before this delay has run out.
constexpr auto kRowMenuProgressDelay = 250ms;

// Closes the row's progress window when the waiting step ends, however it ends.
class RowProgressCloser {
public:
    explicit RowProgressCloser(OrderRowActionsProgress *progress) : m_progress(progress) {}
    // Covers the exits that skip the explicit close(), such as an exception out of the awaited
    // paid check in showOrderRowActions.
    ~RowProgressCloser() { close(); }
    // A copy would close the same window from its own destructor while the original was still
    // waiting, so one object answers for one window.
    RowProgressCloser(const RowProgressCloser &) = delete;
    RowProgressCloser &operator=(const RowProgressCloser &) = delete;
    // May be called repeatedly: the pointer is cleared after the first call, so the destructor
    // does nothing once showOrderRowActions has closed the window itself.
    void close() {
        if (m_progress) {
            m_progress->close();
        }
        m_progress.clear();
    }

private:
    // Goes null by itself if the window is destroyed first, for instance together with its parent,
    // and close() then touches nothing.
    QPointer<OrderRowActionsProgress> m_progress;
};

// A choice between two texts made outside any coroutine body (GCC 12
// destroys the temporaries of a conditional expression twice inside one).
QString rowEither(bool condition, const QString &yes, const QString &no) { return condition ? yes : no; }

// Reads the user at the moment of the call, so a change of session while a menu or dialog stood
// open is seen by the next caller.
std::optional<UserAccount> rowCurrentUser(AppScope &scope) { return scope.get<AuthController>().state().user; }

// The result is a copy of the rights as they stand now and does not follow later changes. That is
// why runOrderRowAction builds its own, and builds another after waiting in the "pagar" branch. Of
// these rights only the termo one is asked with the user passed in.
OrderRowRights rowRightsOf(AppScope &scope) {
    AccessControl &access = accessControlProvider(scope);
    const std::optional<UserAccount> user = rowCurrentUser(scope);
    return {.canConfirmOrderPayment = access.canConfirmOrderPayment(),
            .canEditOrder = access.canEditOrder(),
            .canDeleteOrder = access.canDeleteOrder(),
            .canOrderAttachments = access.canOrderAttachments(),
            .canGenerateOrderTermo = access.canGenerateOrderTermo(user)};
}

bool rowRestrictedPurchase(AppScope &scope) {
    return accessControlProvider(scope).isPurchaseRestrictedMode(rowCurrentUser(scope));
}

// Translates the icon names of the menu entries into glyphs. A name that is not in the table gets
// moreHoriz instead of failing, so a new icon name in the menu rules needs a row here to show its
// own picture.
QuarvIcon rowIconFor(const QString &name) {
    static const QHash<QString, QuarvGlyph> glyphs = {
        {u"payments_outlined"_s, QuarvGlyph::wallet},
        {u"call_received_outlined"_s, QuarvGlyph::walletFilled},
        {u"edit"_s, QuarvGlyph::edit},
        {u"delete_outline"_s, QuarvGlyph::deleteOutline},
        {u"rule"_s, QuarvGlyph::checklist},
        {u"check_box"_s, QuarvGlyph::doneAll},
        {u"check_box_outline_blank"_s, QuarvGlyph::removeDone},
        {u"print_outlined"_s, QuarvGlyph::print},
        {u"attach_file"_s, QuarvGlyph::upload},
        {u"picture_as_pdf_outlined"_s, QuarvGlyph::pictureAsPdf},
        {u"draw_outlined"_s, QuarvGlyph::draw},
    };
    return glyphs.value(name, QuarvGlyph::moreHoriz);
}

void rowSnack(QWidget *context, const QString &text) { QuarvFeedback::showInfoSnack(context, text, kRowSnack); }

// Lets one reader serve fields that may hold text or a number. Text passes untouched; numbers keep
// up to 15 significant digits without trailing zeros, so 12.50 becomes "12.5" and 1234 becomes
// "1234". Booleans, null, arrays and objects give empty text.
QString rowJsonText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    return {};
}

// The order of the keys is their priority. A key that is missing or null is skipped, but an empty
// string or a zero counts as present and stops the search. With no match the result is a null
// value, which rowJsonText turns into empty text and toArray() into an empty array.
QJsonValue rowFirstPresent(const QJsonObject &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return {};
}

// Only asks and reports the answer. It does not watch the widget, so the caller must test its own
// QPointer after awaiting it, as rowHandleEdit does. The number is taken by value so that it lives
// as long as the dialog is awaited.
QCoro::Task<bool> rowConfirmReopen(QWidget *context, QString number) {
    QuarvRandomCodeConfirmOptions options;
    options.contextChip = u"Pedido "_s + number;
    QCoro::Task<bool> asking = showRandomCodeConfirmDialog(
        context, u"Reabrir pedido"_s,
        u"O pedido "_s + number + u" será reaberto para edição.\nAo finalizar, os dados atuais do pedido serão atualizados."_s,
        u"Reabrir"_s, options);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// Goes through lock check, confirmation, reopening, hand-over to the host and a closing message.
// Each early return before reopenOrder ends without asking for the order to be reopened.
QCoro::Task<> rowHandleEdit(QWidget *context, QString number, std::optional<QString> authenticationCode,
                         OrdersController &controller, AppScope &scope, OrdersScreenContext host) {
    // The raw context pointer would dangle if the widget died during a wait; this one goes null.
    // It is tested after each wait that is followed by more work on the screen.
    const QPointer<QWidget> alive(context);
    QCoro::Task<bool> checking = controller.confirmOrderLockedForMutation(number, authenticationCode);
    const bool locked = co_await std::move(checking);
    if (!alive) {
        co_return;
    }
    // The lock is asked before the confirmation, so the user is not made to confirm a reopening
    // that would then be refused. A locked order ends here with an explanation.
    if (locked) {
        QuarvDialogOptions options;
        options.barrierDismissible = false;
        options.message =
            u"Pedido com pagamento ou recebimento não pode ser alterado (itens, valores, fornecedor/cliente ou formas "
            u"de pagamento).\n\nPara corrigir: estorne o lançamento no caixa ou no extrato (gera movimento inverso — o "
            u"histórico não é apagado), reabra o pedido, corrija e efetue o pagamento/recebimento novamente.\n\nAnexos "
            u"e comprovantes continuam disponíveis no menu do pedido."_s;
        QCoro::Task<std::optional<QVariant>> telling =
            showQuarvDialog(context, OrderRowActionTexts::kEditLocked, QuarvDialogType::warning, options);
        co_await std::move(telling);
        co_return;
    }
    QCoro::Task<bool> confirming = rowConfirmReopen(context, number);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !alive) {
        co_return;
    }
    // An empty result means the order was not reopened. The return below then leaves the cash
    // desk's memory of the order alone.
    QCoro::Task<std::optional<QJsonObject>> reopening = reopenOrder(controller, number);
    const std::optional<QJsonObject> data = co_await std::move(reopening);
    if (!alive) {
        co_return;
    }
    if (!data) {
        rowSnack(context, OrderRowActionTexts::kReopenFailed);
        co_return;
    }
    // Stays false when the host has no reopen callback as well as when the callback answers false.
    // Both cases lead to the message without "com sucesso".
    bool handed = false;
    if (host.reopen) {
        // The host gets its own copy, since the header is still read from data after the
        // hand-over.
        QCoro::Task<bool> handing = host.reopen(number, QJsonObject(*data));
        handed = co_await std::move(handing);
    }
    if (!alive) {
        co_return;
    }
    // The cash desk forgets what it confirmed of the order: its payment is asked anew.
    forgetConfirmedOrder(scope, number);
    const QJsonObject header = data->value(u"header"_s).toObject();
    // The type may sit under either key, and a null "tipo" counts as missing: with "tipo" null and
    // "type" filled, "type" is used. A missing header turns into an empty object, so both lookups
    // simply find nothing.
    QJsonValue kindValue = header.value(u"tipo"_s);
    if (kindValue.isUndefined() || kindValue.isNull()) {
        kindValue = header.value(u"type"_s);
    }
    const QString kindText = rowJsonText(kindValue);
    // The neutral word stays unless one of the two classifiers accepts the text; the sale test
    // comes first.
    QString kind = u"pedido"_s;
    if (isSaleTransactionType(kindText)) {
        kind = u"venda"_s;
    } else if (isPurchaseTransactionType(kindText)) {
        kind = u"compra"_s;
    }
    rowSnack(context, rowEither(handed, u"Pedido "_s + number + u" aberto para edição com sucesso ("_s + kind + u")."_s,
                          u"Pedido "_s + number + u" aberto para edição ("_s + kind + u")."_s));
}

// The typed order number, then the irreversible question, then the snapshot.
QCoro::Task<std::optional<std::optional<QJsonObject>>> rowConfirmDelete(QWidget *context, QString number,
                                                                     OrdersController &controller) {
    // The result has two layers. An empty outer layer means stop: the user declined or the widget
    // is gone. A filled outer layer means the user agreed, even if the snapshot inside it is
    // empty.
    const QPointer<QWidget> alive(context);
    QuarvCodeConfirmOptions codeOptions;
    codeOptions.codeHintLabel = u"Digite o código do pedido"_s;
    codeOptions.contextChip = u"Pedido "_s + number;
    codeOptions.destructiveConfirm = true;
    // Spaces around the stored number are not part of what must be typed: " 123 " is expected as
    // "123".
    codeOptions.expectedCode = number.trimmed();
    codeOptions.type = QuarvDialogType::danger;
    QCoro::Task<bool> typing = showQuarvCodeConfirmDialog(
        context, u"Excluir pedido"_s, u"Digite o código do pedido exibido na tela para confirmar a exclusão."_s,
        u"Continuar"_s, codeOptions);
    const bool typed = co_await std::move(typing);
    if (!typed || !alive) {
        co_return std::nullopt;
    }
    // Takes the keyboard focus away from whichever widget still holds it after the typed code,
    // before the next dialog opens. focusWidget() is null when no widget of the application has
    // focus.
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // Together with the 280 ms wait below, this leaves at least 330 ms between the two dialogs
    // without blocking the event loop. The widget may vanish during either wait, so each has its
    // own check.
    QCoro::Task<> settling = QCoro::sleepFor(50ms);
    co_await std::move(settling);
    if (!alive) {
        co_return std::nullopt;
    }
    QCoro::Task<> closing = QCoro::sleepFor(280ms);
    co_await std::move(closing);
    if (!alive) {
        co_return std::nullopt;
    }
    QuarvConfirmActionOptions confirmOptions;
    confirmOptions.destructive = true;
    QCoro::Task<bool> asking = showConfirmActionDialog(
        context, u"Confirmação irreversível"_s,
        u"Esta ação é irreversível e excluirá definitivamente o pedido "_s + number +
            u" de todas as tabelas. Deseja continuar?"_s,
        u"Excluir definitivamente"_s, confirmOptions);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) {
        co_return std::nullopt;
    }
    // Read after both confirmations but while the order still exists: the stock analysis and
    // deleteOrder both work from this copy.
    QCoro::Task<std::optional<QJsonObject>> reading = controller.fetchOrderSnapshot(number);
    std::optional<QJsonObject> snapshot = co_await std::move(reading);
    // The outer layer is filled here even when the snapshot is empty, so a failed read does not
    // look like a refusal to the caller.
    co_return std::optional<std::optional<QJsonObject>>(std::move(snapshot));
}

// Lock check, two-step confirmation, stock analysis and deletion, in that order. Each return above
// the call to deleteOrder ends without requesting the deletion.
QCoro::Task<> rowHandleDelete(QWidget *context, QString number, QString actingUser,
                           std::optional<QString> authenticationCode, OrdersController &controller) {
    const QPointer<QWidget> alive(context);
    QCoro::Task<bool> checking = controller.confirmOrderLockedForMutation(number, authenticationCode);
    const bool locked = co_await std::move(checking);
    if (!alive) {
        co_return;
    }
    if (locked) {
        QuarvDialogOptions options;
        options.barrierDismissible = false;
        options.message =
            u"Pedido com movimentação financeira não pode ser excluído.\n\nEstorne o pagamento/recebimento no caixa ou "
            u"extrato, corrija o pedido e lance novamente. Lançamentos de caixa não são apagados — só estornados."_s;
        QCoro::Task<std::optional<QVariant>> telling =
            showQuarvDialog(context, OrderRowActionTexts::kDeleteLocked, QuarvDialogType::warning, options);
        co_await std::move(telling);
        co_return;
    }
    QCoro::Task<std::optional<std::optional<QJsonObject>>> confirming = rowConfirmDelete(context, number, controller);
    const std::optional<std::optional<QJsonObject>> request = co_await std::move(confirming);
    // Tests the outer layer only. An empty snapshot inside it goes on to the analysis and the
    // deletion.
    if (!request || !alive) {
        co_return;
    }
    const std::optional<QJsonObject> snapshot = *request;
    // A local of this coroutine, so the data source stays alive for the whole of the awaited
    // analysis.
    SalesLocalDataSource client = controller.dataSource();
    QCoro::Task<DeleteStockImpact> analysing = analyzeDeleteStockImpact(client, snapshot);
    const DeleteStockImpact impact = co_await std::move(analysing);
    if (!alive) {
        co_return;
    }
    // Tells deleteOrder whether the user accepted a stock warning. Not blocked gives false,
    // blocked and accepted gives true, and blocked and declined never reaches the deletion.
    bool proceed = false;
    if (impact.blocked) {
        QuarvConfirmActionOptions options;
        options.destructive = true;
        QCoro::Task<bool> asking =
            showConfirmActionDialog(context, u"Estoque insuficiente"_s, impact.message, u"Continuar"_s, options);
        const bool go = co_await std::move(asking);
        if (!go || !alive) {
            co_return;
        }
        proceed = true;
    }
    QCoro::Task<OrderDeletionResult> deleting = deleteOrder(controller, number, proceed, snapshot, actingUser);
    const OrderDeletionResult result = co_await std::move(deleting);
    if (!alive) {
        co_return;
    }
    if (result.ok) {
        QuarvFeedback::showSuccessSnack(context, u"Pedido "_s + number + u" excluído com sucesso."_s);
        co_return;
    }
    // A missing, empty or blank message falls back to the general text: "  " trims to nothing and
    // shows kDeleteFailed, while a real reason is shown as it came.
    const QString message = result.message.value_or(QString()).trimmed();
    QuarvFeedback::showErrorSnack(context, rowEither(message.isEmpty(), OrderRowActionTexts::kDeleteFailed, message));
}

// Hands the payment over to the cash desk flow and refreshes the list once that flow reports a
// confirmation. It does no check of rights or paid state; runOrderRowAction has done both before
// calling.
QCoro::Task<> rowHandlePagar(QWidget *context, bool isSale, QString number, OrdersController &controller,
                          AppScope &scope) {
    // A number made only of spaces counts as missing and stops here, before the cash desk is
    // opened without an order to look for.
    const QString code = number.trimmed();
    if (code.isEmpty()) {
        rowSnack(context, rowEither(isSale, u"Número do pedido indisponível para recebimento."_s,
                              u"Número do pedido indisponível para pagamento."_s));
        co_return;
    }
    // The callback below keeps this weak pointer instead of a reference, so a confirmation that
    // arrives after the controller was destroyed does nothing.
    const QPointer<OrdersController> list(&controller);
    CaixaPaymentByCodeOptions options;
    options.onAfterConfirmed = [list] {
        if (list) {
            // The cache must go before the reload; otherwise the list could be rebuilt with the
            // order still remembered as unpaid. The callback cannot await, so the reload is
            // spawned.
            list->invalidateOrderPaidCache();
            spawn(list->load());
        }
    };
    QCoro::Task<CaixaPaymentByCodeResult> paying = openCaixaPaymentByCode(context, code, scope, options);
    // The result is dropped on purpose of the flow above: a confirmed payment takes effect here
    // through onAfterConfirmed.
    co_await std::move(paying);
}

// Zero stands for "no position": it comes from a missing key, from unreadable text and from a real
// zero alike. Numbers lose their fraction, so 2.9 gives 2, and the text " 7 " gives 7.
int rowItemPosition(const QJsonObject &item, std::initializer_list<const char *> keys) {
    const QJsonValue value = rowFirstPresent(item, keys);
    if (value.isDouble()) {
        return static_cast<int>(value.toDouble());
    }
    return rowJsonText(value).trimmed().toInt();
}

// Accepts a number or its text, so 12.5 and " 12.5 " give the same value. Text that cannot be read
// as a number gives 0.0 instead of an error.
double rowLenientNumber(const QJsonValue &value) {
    bool ok = false;
    const double parsed = rowJsonText(value).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

// Takes the list by value because it sorts it; the caller's order is not touched. Sorting comes
// before numbering, so the numbers shown follow the sorted order.
QList<FinalizeChecklistEntry> rowChecklistOf(QList<QJsonObject> items) {
    std::stable_sort(items.begin(), items.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int pa = rowItemPosition(a, {"ordem_item", "ordemItem"});
        const int pb = rowItemPosition(b, {"ordem_item", "ordemItem"});
        // Equal positions compare as equal here, and stable_sort then keeps the order in which the
        // items arrived.
        if (pa != 0 && pb != 0) {
            return pa < pb;
        }
        // An item with a position goes before one without: positions 3, 0, 1 come out as 1, 3, 0.
        if ((pa != 0) != (pb != 0)) {
            return pa != 0;
        }
        // Reached only when neither item has a position.
        const int ia = rowItemPosition(a, {"id", "itemId"});
        const int ib = rowItemPosition(b, {"id", "itemId"});
        if (ia != 0 && ib != 0) {
            return ia < ib;
        }
        return false;
    });
    QList<FinalizeChecklistEntry> entries;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject &item = items.at(i);
        const QJsonValue name = rowFirstPresent(item, {"material", "nome_material", "descricao"});
        // The number shown is the place in the sorted list, not the stored position: items stored
        // at 10 and 20 appear as 1 and 2.
        const QString title = QString::number(i + 1) + u". "_s +
                              (name.isUndefined() ? u"Item "_s + QString::number(i + 1) : rowJsonText(name));
        // A missing or unreadable amount becomes 0, so the item still appears on the list. The
        // first key that is present decides: if "quantity" holds unreadable text, "peso" is not
        // tried.
        const double quantity = rowLenientNumber(rowFirstPresent(item, {"quantity", "quantidade", "peso"}));
        const QString quantityShown = qv::quantityText(quantity, 3, QuantityDecimals::wholeOrFixed);
        QJsonValue unitValue = rowFirstPresent(item, {"unidade", "unit"});
        const QString unit = unitValue.isUndefined() ? u"kg"_s : rowJsonText(unitValue).trimmed();
        const double price = rowLenientNumber(rowFirstPresent(item, {"unitPrice", "valor_unitario", "preco"}));
        entries.append({title,
                        u"Quantidade: "_s + quantityShown + u" "_s + unit + u" · Valor unitário: "_s +
                            brlCurrencyText(price),
                        std::nullopt, std::nullopt});
    }
    return entries;
}

// Readers used by the coroutines of the row: braced lists stay out of
// coroutine bodies (GCC 12 mishandles their backing arrays there).
bool rowIsTermAttachment(const QJsonObject &attachment) {
    // Case and surrounding spaces do not matter: " Termo " matches. "tipo" is used before "type"
    // when both are present.
    return rowJsonText(rowFirstPresent(attachment, {"tipo", "type"})).trimmed().toLower() == u"termo"_s;
}

// Trimmed so that a name made only of spaces comes out empty, which rowViewTerm rejects before it
// tries to download.
QString rowTermFileName(const QJsonObject &term) {
    return rowJsonText(rowFirstPresent(term, {"name", "filename", "arquivo"})).trimmed();
}

QString rowTermFileLink(const QJsonObject &term) { return rowJsonText(rowFirstPresent(term, {"url", "content_url", "caminho"})); }

// The first list key that is present decides, even if its array is empty. A value that is not an
// array gives no items, and elements that are not objects are dropped.
QList<QJsonObject> rowSnapshotItems(const QJsonObject &snapshot) {
    QList<QJsonObject> items;
    for (const QJsonValue &element : rowFirstPresent(snapshot, {"items", "itens", "details"}).toArray()) {
        if (element.isObject()) {
            items.append(element.toObject());
        }
    }
    return items;
}

// Writes the name under all four spellings. The list must match the one in
// rowHeaderHasOperatorName, which looks at the same keys to decide whether a name is already
// there.
void rowSetOperatorName(QJsonObject &header, const QString &name) {
    for (const char *key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"}) {
        header.insert(QLatin1StringView(key), name);
    }
}

// Loads the items, shows them as a checklist and reports the outcome. It records nothing: whether
// the user finished or cancelled only changes the closing message.
QCoro::Task<> rowHandleConferir(QWidget *context, bool isSale, QString number, OrdersController &controller) {
    const QPointer<QWidget> alive(context);
    QList<QJsonObject> items;
    QCoro::Task<QMap<QString, QList<QJsonObject>>> batching = controller.fetchOrderItemsBatch(QStringList(number));
    const QMap<QString, QList<QJsonObject>> batch = co_await std::move(batching);
    if (!alive) {
        co_return;
    }
    // value() gives an empty list when the batch has no entry for this number, which leads to the
    // second source below.
    items = batch.value(number);
    if (items.isEmpty()) {
        // The snapshot is read only when the batch brought no items. Its absence is not reported
        // here; the empty list is handled once for both sources further down.
        QCoro::Task<std::optional<QJsonObject>> reading = controller.fetchOrderSnapshot(number);
        const std::optional<QJsonObject> snapshot = co_await std::move(reading);
        if (snapshot) {
            items = rowSnapshotItems(*snapshot);
        }
    }
    if (!alive) {
        co_return;
    }
    if (items.isEmpty()) {
        rowSnack(context, u"Nao foi possivel carregar os itens deste pedido."_s);
        co_return;
    }
    QCoro::Task<bool> checking = showFinalizeChecklistDialog(
        u"Conferência concluída"_s, context,
        u"Conferência adicional do caixa: marque cada item antes de pagar/receber.\nCada item libera a marcação após "
        u"2 segundos."_s,
        rowChecklistOf(items), rowEither(isSale, u"Pedido (venda)"_s, u"Pedido (compra)"_s));
    const bool done = co_await std::move(checking);
    if (!alive) {
        co_return;
    }
    rowSnack(context, rowEither(done, u"Conferência do pedido "_s + number + u" concluída."_s, u"Conferência cancelada."_s));
}

// Finds the term among the attachments, downloads it and shows it in the preview. The progress
// window is separate from the row's widget handling, so each way out has to close it.
QCoro::Task<> rowViewTerm(QWidget *context, QString number, OrdersController &controller) {
    const QPointer<QWidget> alive(context);
    QPointer<OrderRowActionsProgress> progress = OrderRowActionsProgress::open(context, u"Carregando termo..."_s);
    try {
        SalesLocalDataSource client = controller.dataSource();
        QCoro::Task<QList<QJsonObject>> listing = client.fetchOrderAttachments(number);
        const QList<QJsonObject> attachments = co_await std::move(listing);
        // The progress window is closed even though the row's widget is gone, since it may still
        // be open by itself.
        if (!alive) {
            if (progress) {
                progress->close();
            }
            co_return;
        }
        std::optional<QJsonObject> term;
        // The first matching attachment wins; later ones of the same type are not looked at.
        for (const QJsonObject &attachment : attachments) {
            if (rowIsTermAttachment(attachment)) {
                term = attachment;
                break;
            }
        }
        if (!term) {
            if (progress) {
                progress->close();
            }
            if (alive) {
                rowSnack(context, u"Nenhum termo assinado encontrado neste pedido. Use \"Gerar termo\" após o aceite do "
                               u"operador."_s);
            }
            co_return;
        }
        const QString name = rowTermFileName(*term);
        const QString link = rowTermFileLink(*term);
        if (name.isEmpty()) {
            if (progress) {
                progress->close();
            }
            if (alive) {
                rowSnack(context, u"Anexo do termo sem nome válido."_s);
            }
            co_return;
        }
        // An empty link is passed on as no link at all, so the data source is not given an empty
        // address to try.
        std::optional<QString> linkOrNone;
        if (!link.isEmpty()) {
            linkOrNone = link;
        }
        QCoro::Task<std::optional<QByteArray>> downloading =
            client.fetchOrderAttachmentImageBytes(name, linkOrNone, number);
        const std::optional<QByteArray> bytes = co_await std::move(downloading);
        // Closed before the result is judged, so neither the failure message nor the preview
        // appears behind the progress window.
        if (progress) {
            progress->close();
        }
        if (!alive) {
            co_return;
        }
        // A download that brings zero bytes is treated like one that brings nothing; an empty
        // document never reaches the preview.
        if (!bytes || bytes->isEmpty()) {
            rowSnack(context, u"Não foi possível baixar o PDF do termo."_s);
            co_return;
        }
        PdfPreviewScreen::Options options;
        options.title = u"Termo pedido "_s + number;
        const QByteArray pdf = *bytes;
        // The bytes are captured by value, so the builder does not depend on this coroutine's
        // locals. The page format is ignored because the document is already a finished PDF.
        options.buildPdf = [pdf](CouponPageFormat) -> QCoro::Task<QByteArray> { co_return pdf; };
        QCoro::Task<> previewing = PdfPreviewScreen::open(context, std::move(options));
        co_await std::move(previewing);
    } catch (const std::exception &error) {
        // Reached with the window still open when listing or downloading throws. A coroutine may
        // not co_await inside a catch block, so only plain calls are made here.
        if (progress) {
            progress->close();
        }
        if (alive) {
            rowSnack(context, u"Falha ao abrir o termo: "_s + QString::fromUtf8(error.what()));
        }
    }
}

// One filled key is enough. Blank text counts as missing, so a header holding "  " under each key
// may still be given a name.
bool rowHeaderHasOperatorName(const QJsonObject &header) {
    for (const char *key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"}) {
        if (!rowJsonText(header.value(QLatin1StringView(key))).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

// Builds the coupon from the full order and adds what the header may lack: payment code, Pix
// settings, operator name and restricted mode. Additions go into a local copy of the header, which
// is then handed to the print service.
QCoro::Task<> rowPrintOrderCoupon(QWidget *context, QString number, bool isPurchase, OrdersController &controller,
                               AppScope &scope, OrdersScreenContext host) {
    const QPointer<QWidget> alive(context);
    QCoro::Task<std::optional<QJsonObject>> reading = controller.fetchOrderFull(number);
    const std::optional<QJsonObject> full = co_await std::move(reading);
    QJsonObject header;
    QList<QJsonObject> items;
    if (full) {
        if (full->value(u"header"_s).isObject()) {
            header = full->value(u"header"_s).toObject();
        }
        for (const QJsonValue &element : full->value(u"items"_s).toArray()) {
            if (element.isObject()) {
                items.append(element.toObject());
            }
        }
    }
    if (!alive) {
        co_return;
    }
    // Both parts are required: a header without items, or items without a header, is reported as a
    // failed load and nothing is printed.
    if (header.isEmpty() || items.isEmpty()) {
        rowSnack(context, OrderRowActionTexts::kPrintLoadFailed);
        co_return;
    }
    QCoro::Task<std::optional<QString>> paying = controller.fetchOrderPaymentCode(number);
    const std::optional<QString> code = co_await std::move(paying);
    if (!alive) {
        co_return;
    }
    // A blank code is not written, so it cannot replace an authenticationCode the header already
    // carries.
    if (code && !code->trimmed().isEmpty()) {
        header.insert(u"authenticationCode"_s, *code);
    }
    try {
        // Both settings are read before any is written, so an exception from either read leaves
        // the header without these four keys. The coupon is still printed in that case.
        QCoro::Task<bool> readingAmount = CouponPreferences::getPixQrIncludeAmount();
        const bool includeAmount = co_await std::move(readingAmount);
        QCoro::Task<bool> readingTxid = CouponPreferences::getPixQrIncludeOrderTxid();
        const bool includeTxid = co_await std::move(readingTxid);
        // Each setting is stored in snake case and camel case, so a reader of either spelling
        // finds the same value. A change to one must be made to the other.
        header.insert(u"pix_include_amount_in_qr"_s, includeAmount);
        header.insert(u"pixIncludeAmountInQr"_s, includeAmount);
        header.insert(u"pix_include_order_txid_in_qr"_s, includeTxid);
        header.insert(u"pixIncludeOrderTxidInQr"_s, includeTxid);
    } catch (...) {
    }
    if (!alive) {
        co_return;
    }
    const QString login = host.login.value_or(QString()).trimmed();
    const QString displayName = host.displayName.trimmed();
    QJsonValue usuario = header.value(u"usuario"_s);
    if (usuario.isUndefined() || usuario.isNull()) {
        usuario = header.value(u"username"_s);
    }
    // The name is added only if the order belongs to the signed-in user and the header has no name
    // yet. With login "caixa1", a header user "CAIXA1" matches because case is ignored; any other
    // user leaves the header as it is, so nobody's order is printed under someone else's name.
    if (!displayName.isEmpty() && !login.isEmpty() && !rowHeaderHasOperatorName(header) &&
        rowJsonText(usuario).trimmed().compare(login, Qt::CaseInsensitive) == 0) {
        rowSetOperatorName(header, displayName);
    }
    // The restricted mode is looked up only for purchases; a sale never gets these keys. All three
    // spellings carry the same flag.
    if (isPurchase && rowRestrictedPurchase(scope)) {
        header.insert(u"modo_restrito"_s, true);
        header.insert(u"modoRestrito"_s, true);
        header.insert(u"restrictedPurchase"_s, true);
    }
    CupomRequest request;
    request.orderNumber = number;
    request.header = header;
    request.items = items;
    request.documentType = CupomDocumentoTipo::pedido;
    bool printed = false;
    try {
        CupomService service;
        QCoro::Task<bool> printing = service.imprimir(std::move(request));
        printed = co_await std::move(printing);
    } catch (...) {
        // An exception from the printer service counts as a failed print, so the user gets the
        // same message as for a plain false.
        printed = false;
    }
    if (!alive) {
        co_return;
    }
    rowSnack(context, rowEither(printed, OrderRowActionTexts::kPrintSent, OrderRowActionTexts::kPrintFailed));
}

}  // namespace

// Order and host come by value because the coroutine outlives the click that started it. The
// controller and the scope are references and must stay alive until the chosen action has ended.
QCoro::Task<> showOrderRowActions(QWidget *context, OrderSummary order, OrdersController &controller, AppScope &scope,
                                  OrdersScreenContext host) {
    const QPointer<QWidget> alive(context);
    const bool isPurchase = isPurchaseTransactionType(order.transactionType);
    const bool isSale = isSaleTransactionType(order.transactionType);
    // The paid state is mostly known already (the row's word, the badges'
    // cache): the progress shows only when the service is really asked.
    RowProgressCloser progress(OrderRowActionsProgress::openAfter(context, kRowMenuProgressDelay, u"Carregando..."_s));
    QCoro::Task<bool> asking =
        controller.isOrderPaid(order.orderNumber, order.alreadyPaid, order.authenticationCode, order.paymentStatus);
    const bool paid = co_await std::move(asking);
    // Closed here and not left to the destructor: this coroutine goes on living while the menu and
    // the chosen action run, and the window would stay up all that time.
    progress.close();
    if (!alive) {
        co_return;
    }
    // The number goes through distinctMarks before the comparison. value(0) gives an empty string
    // if that returns an empty list, where direct indexing would be out of range.
    const bool isMarked = host.markedOrderNumbers.contains(distinctMarks(QStringList(order.orderNumber)).value(0));
    QList<QuarvActionMenuItem> items;
    for (const OrderRowMenuEntry &entry : orderRowMenuEntries(isMarked, paid, isPurchase, isSale, rowRightsOf(scope))) {
        items.append({entry.id, entry.label, rowIconFor(entry.iconName), entry.destructive});
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvGlyph::moreHoriz;
    options.message = u"Pedido "_s + order.orderNumber;
    // These are plain enum values, so the trouble with temporaries that rowEither avoids does not
    // arise here.
    options.type = isSale ? QuarvDialogType::sale : isPurchase ? QuarvDialogType::purchase : QuarvDialogType::info;
    QCoro::Task<std::optional<QString>> choosing = showQuarvActionMenu(context, items, OrderRowTexts::kMenuTitle, options);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!chosen || !alive) {
        co_return;
    }
    // The order and the host are moved since nothing after this line needs them.
    QCoro::Task<> running = runOrderRowAction(context, *chosen, std::move(order), controller, scope, std::move(host));
    co_await std::move(running);
}

// Can be called with an id directly, without the menu, so it does not rely on the menu having
// hidden a forbidden entry. An id that matches no branch does nothing.
QCoro::Task<> runOrderRowAction(QWidget *context, QString actionId, OrderSummary order, OrdersController &controller,
                                AppScope &scope, OrdersScreenContext host) {
    const QPointer<QWidget> alive(context);
    const bool isPurchase = isPurchaseTransactionType(order.transactionType);
    const bool isSale = isSaleTransactionType(order.transactionType);
    const QString number = order.orderNumber;
    // Read anew because the menu may have stood open for a while since the rights were last looked
    // at.
    const OrderRowRights rights = rowRightsOf(scope);
    if (actionId == u"mark"_s) {
        // The host may leave this callback empty, and calling an empty one would throw. Marking
        // needs no right and changes nothing but the host's selection.
        if (host.toggleMark) {
            host.toggleMark(number);
        }
    } else if (actionId == u"print"_s) {
        QCoro::Task<> printing = rowPrintOrderCoupon(context, number, isPurchase, controller, scope, host);
        co_await std::move(printing);
    } else if (actionId == u"attachments"_s) {
        if (!rights.canOrderAttachments) {
            rowSnack(context, u"Sem permissão para ver anexos."_s);
            co_return;
        }
        // Seeing attachments is one right, adding and deleting are two more: a user may open the
        // sheet with both of these false.
        AccessControl &access = accessControlProvider(scope);
        OrderAttachmentsSheetOptions options{.orderNumber = number,
                                             .canAdd = access.canAddOrderAttachments(),
                                             .canDelete = access.canDeleteOrderAttachments()};
        QCoro::Task<> showing = showOrderAttachmentsSheet(context, std::move(options));
        co_await std::move(showing);
    } else if (actionId == u"ver_termo"_s) {
        // The term belongs to purchases, so a sale is turned away even if the user holds the
        // right. "termo_digital" below applies the same test.
        if (!isPurchase || !rights.canGenerateOrderTermo) {
            rowSnack(context, u"Sem permissão para visualizar o termo."_s);
            co_return;
        }
        QCoro::Task<> viewing = rowViewTerm(context, number, controller);
        co_await std::move(viewing);
    } else if (actionId == u"termo_digital"_s) {
        if (!isPurchase || !rights.canGenerateOrderTermo) {
            rowSnack(context, u"Sem permissão para gerar termo digital."_s);
            co_return;
        }
        const QString acting = orderRowActingUserName(order, host.login.value_or(QString()), host.displayName);
        QCoro::Task<bool> launching = abrirTermoDigitalParaPedido(context, acting, number);
        co_await std::move(launching);
    } else if (actionId == u"conferir"_s) {
        if (!rights.canConfirmOrderPayment) {
            rowSnack(context, u"Sem permissão para conferir/pagar pedido."_s);
            co_return;
        }
        QCoro::Task<> checking = rowHandleConferir(context, isSale, number, controller);
        co_await std::move(checking);
    } else if (actionId == u"pagar"_s) {
        // The paid state is asked again, since the order may have been paid while the menu was
        // open.
        QCoro::Task<bool> asking =
            controller.isOrderPaid(number, order.alreadyPaid, order.authenticationCode, order.paymentStatus);
        const bool paid = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        // Uses the payment rule with rights read after the wait, not the copy taken at the top,
        // which may be older than the answer about the payment.
        if (!showOrderPaymentMenuItem(paid, isPurchase, isSale, rowRightsOf(scope))) {
            rowSnack(context, u"Sem permissão para pagar/receber pedido."_s);
            co_return;
        }
        QCoro::Task<> paying = rowHandlePagar(context, isSale, number, controller, scope);
        co_await std::move(paying);
    } else if (actionId == u"edit"_s) {
        if (!rights.canEditOrder) {
            rowSnack(context, u"Sem permissão para editar pedido."_s);
            co_return;
        }
        QCoro::Task<> editing = rowHandleEdit(context, number, order.authenticationCode, controller, scope, host);
        co_await std::move(editing);
    } else if (actionId == u"delete"_s) {
        if (!rights.canDeleteOrder) {
            rowSnack(context, u"Sem permissão para excluir pedido."_s);
            co_return;
        }
        // Worked out before the deletion starts; rowHandleDelete passes it on to deleteOrder as
        // the acting user.
        const QString acting =
            orderRowActingUserName(order, host.login.value_or(QString()), host.displayName);
        QCoro::Task<> deleting = rowHandleDelete(context, number, acting, order.authenticationCode, controller);
        co_await std::move(deleting);
    }
}

QCoro::Task<> showOrderRowDetails(QWidget *context, OrderSummary order, AppScope &scope) {
    Q_UNUSED(scope);
    QCoro::Task<> showing = openOrderDetails(context, order.orderNumber);
    co_await std::move(showing);
}

OrdersScreenActions ordersScreenRowAndExportActions(AppScope &scope) {
    // The callbacks copy this pointer, so the scope must outlive the returned actions.
    AppScope *where = &scope;
    OrdersScreenActions actions;
    // The screen expects no result, so the task is spawned and runs on after the callback returns.
    // The order arrives by reference but is copied into the coroutine's parameter, so the screen
    // may change its list meanwhile.
    actions.openOrder = [where](QWidget *screen, const OrderSummary &order, OrdersController &,
                                const OrdersScreenContext &) {
        QCoro::Task<> opening = showOrderRowDetails(screen, order, *where);
        spawn(std::move(opening));
    };
    // Order and context are copied into the coroutine, but the controller is passed as a reference
    // and must outlive the spawned work.
    actions.showRowActions = [where](QWidget *screen, const OrderSummary &order, OrdersController &controller,
                                     const OrdersScreenContext &context) {
        QCoro::Task<> showing = showOrderRowActions(screen, order, controller, *where, context);
        spawn(std::move(showing));
    };
    // Unlike the two callbacks above, this returns its task, so the screen can await the export.
    // The lambda is a plain function and not a coroutine, so its capture is read during the call
    // and not after it.
    actions.exportFilteredPdf = [where](QWidget *screen, OrdersController &controller,
                                        OrdersScreenContext context) -> QCoro::Task<> {
        return handleOrdersPdfExport(screen, *where, controller, std::move(context));
    };
    actions.exportMarkedPdf = [where](QWidget *screen, OrdersController &controller,
                                      OrdersScreenContext context) -> QCoro::Task<> {
        return exportMarkedOrdersPdf(screen, *where, controller, context.markedOrderNumbers, context.visibleOrders);
    };
    actions.exportFiscal = [where](QWidget *screen, OrdersController &controller,
                                   OrdersScreenContext context) -> QCoro::Task<> {
        return exportFiscalTerms(screen, *where, controller, std::move(context));
    };
    return actions;
}

}  // namespace qv
