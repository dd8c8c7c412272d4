/*
 * Takes a sale from the finalize request to a stored order, a receipt and an emptied form.
 * runSaleFinalize() passes the checks in a fixed order (lines, counterparties, prices, checklist,
 * confirmation) and then submits; an answer reporting missing stock leads to a question and
 * perhaps a second submission that allows negative stock. Both ways of storing the sale meet in
 * flowFinishStoredSale(), which runs the receipt, shows one message and clears the lines. The user
 * can leave at any wait, so the section is held by a guarded pointer and tested again before it is
 * next used. Once the sale is stored, a receipt failure changes only the message.
 */
#include "presentation/features/sales/sale/finalize/widgets/sale_finalize_flow.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/sale/finalize/state/sale_coupon_builder.h"
#include "presentation/features/sales/sale/finalize/widgets/sale_confirm_dialog.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/counterparty_mix_warning_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
namespace saletext = sale_finalize_text;

namespace {


// Created at first use and kept for the rest of the run, so there is no dependence on static
// initialisation order.
const Logger &flowFlowLog() {
    static const Logger logger(u"SaleFinalize"_s);
    return logger;
}

QLabel *flowDetailLabel(const QString &content, QWidget *parent, bool bold = false) {
    auto *label = new QLabel(content, parent);
    // The text includes material names, which must appear as typed and not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: #dc2626;"_s);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QString flowChecklistInstructions() {
    return QStringList{u"Marque todos os itens conferidos para liberar a finalização."_s,
                       u"Cada item novo libera a marcação após 2 segundos."_s,
                       u"Itens já conferidos nesta compra permanecem marcados (pode desmarcar o anterior e "
                       u"reconferir)."_s,
                       u"Use “Conferir novamente” para recomeçar do zero."_s}
        .join(QLatin1Char('\n'));
}

// Makes one entry for each sale line, in order and numbered from 1, so the titles read like "1.
// Cobre".
QList<FinalizeChecklistEntry> flowChecklistEntries(const SalesState &state) {
    QList<FinalizeChecklistEntry> entries;
    int number = 0;
    for (const SaleLine &line : state.sales) {
        ++number;
        FinalizeChecklistEntry entry;
        entry.title = QString::number(number) + u". "_s + line.material;
        entry.detail = u"Quantidade: "_s + sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' +
                       sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId, line.material) +
                       u" · Valor unitário: "_s + sale_line_rules::money(line.unitPrice);
        entry.id = line.id;
        // Built from the line's identity, quantity and price, so it describes the line as it
        // stands in this snapshot, while the id only says which line it is.
        entry.fingerprint =
            finalizeChecklistFingerprint(line.id, line.material, line.materialId, line.quantity, line.unitPrice);
        entries.append(entry);
    }
    return entries;
}

// Turns blank text into none, so that the choices between two sources further down need to test
// only for presence.
std::optional<QString> flowTrimmedOrNone(const std::optional<QString> &value) {
    const QString trimmed = value.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Rethrows the stored exception to sort it by type. The pointer must not be null; both callers
// take it from current_exception() inside a handler. The clauses are tried in order, so an
// exception with its own user message is matched before the general one, and anything that is not
// a std::exception gets the default text.
QString flowFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &failure) {
        return failure.message();
    } catch (const std::exception &failure) {
        return userFacingError(failure);
    } catch (...) {
    }
    return defaultErrorFallback();
}

// What the receipt step works with.
struct flowSaleReceiptJob {
    // A copy of the lines and client from before the clearing, so the receipt does not depend on
    // what the controller holds by then.
    SalesState snapshot;
    OrderSubmissionResult result;
    std::optional<QString> authenticationCode;
    std::optional<QString> clientName;
    SaleConfirmResult answer;
    // Chooses which preview screen opens; printing and sharing do not look at it.
    bool negativeStock = false;
};

// Prints, previews or shares the receipt and extends the message. Failures
// after the sale was stored are the caller's to report, a failed print on
// either path among them; a closed printer picker printed nothing.
QCoro::Task<> flowRunSaleReceipt(QPointer<SaleSection> section, flowSaleReceiptJob job, QString *message) {
    auto readingTara = CouponPreferences::getShowTaraImpurezaOnSale();
    const bool tara = co_await std::move(readingTara);
    auto loadingDecimals = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loadingDecimals);
    // Stored before the receipt is made, so the choice is remembered even when printing then fails
    // or the preview is closed. It also happens when the section has already gone.
    if (job.answer.rememberReceiptAction) {
        auto remembering = CouponPreferences::setLastSaleReceiptAction(saleReceiptActionName(job.answer.receiptAction));
        co_await std::move(remembering);
    }
    // The receipt screens need the section as their context, so without it there is no receipt;
    // the sale itself stays stored.
    if (!section) {
        co_return;
    }
    SaleCouponFields fields;
    fields.authenticationCode = job.authenticationCode;
    fields.clientName = job.clientName;
    fields.operatorName = resolveCouponOperatorName(AppScope::root());
    fields.showTaraImpureza = tara;
    CupomRequest request;
    request.orderNumber = QString::number(job.result.orderNumber);
    request.data = buildSaleCouponData(job.snapshot, job.result, sale_line_rules::money, fields);
    request.documentType = CupomDocumentoTipo::venda;
    const QString title = u"Comprovante - Pedido "_s + QString::number(job.result.orderNumber);

    switch (job.answer.receiptAction) {
    case SaleReceiptAction::print: {
        // A failure goes up to the caller, which tells it beside the stored sale.
        auto printing = CupomService().imprimir(request);
        // False means that nothing was printed because the user cancelled, which is not an error:
        // the success message is kept and only its ending differs.
        const bool printed = co_await std::move(printing);
        *message += printed ? saletext::kPrinted : saletext::kPrintCancelled;
        co_return;
    }
    case SaleReceiptAction::preview: {
        // A copy, so the hooks stay valid across the waits even if the section is destroyed. A
        // hook that is set replaces the real screen.
        const SaleFinalizeHooks hooks = section->finalizeHooks();
        std::optional<PreviewReceiptChoice> choice;
        if (hooks.askPreviewChoice) {
            auto asking = hooks.askPreviewChoice(section);
            choice = co_await std::move(asking);
        } else {
            auto asking = askPreviewReceiptChoice(section);
            choice = co_await std::move(asking);
        }
        // Closing the question without a choice adds nothing to the message, and the caller still
        // reports the sale and clears the lines.
        if (!section || !choice) {
            co_return;
        }
        if (*choice == PreviewReceiptChoice::whatsappText) {
            const std::optional<QString> forced = u"text"_s;
            auto sharing = CupomService().compartilharWhatsApp(section, request, QStringList(), forced);
            co_await std::move(sharing);
            *message += saletext::kShared;
            co_return;
        }
        // Only the copy is switched to A4: the preview uses that format whatever the request held.
        CupomRequest a4 = request;
        a4.format = CouponFormat::a4;
        auto preparing = CupomService().preparar(a4);
        CupomResolved resolved = co_await std::move(preparing);
        if (!section) {
            co_return;
        }
        // A sale stored with negative stock opens in the PDF preview screen, any other in the
        // coupon preview. Both branches try their own hook first.
        if (job.negativeStock) {
            if (hooks.openNegativeStockPreview) {
                auto opening = hooks.openNegativeStockPreview(section, std::move(resolved), title);
                co_await std::move(opening);
            } else {
                PdfPreviewScreen::Options options;
                options.title = title;
                options.couponData = std::move(resolved.data);
                // Still valid after the move above, which took only the data member out of the
                // resolved coupon.
                options.format = resolved.format;
                auto opening = PdfPreviewScreen::open(section, std::move(options));
                co_await std::move(opening);
            }
        } else if (hooks.openPreview) {
            auto opening = hooks.openPreview(section, std::move(resolved), title);
            co_await std::move(opening);
        } else {
            // Moves two separate members, the data and the layout, out of the resolved coupon,
            // which is not used afterwards.
            auto opening = openCouponPreview(section, std::move(resolved.data), CouponFormat::a4, title,
                                             std::move(resolved.layout));
            co_await std::move(opening);
        }
        *message += saletext::kPreviewed;
        co_return;
    }
    case SaleReceiptAction::none:
        break;
    }
}

// After the service stored the sale: the receipt, then the message and the
// clearing, whatever became of the receipt. Nobody is asked to redo it.
QCoro::Task<> flowFinishStoredSale(QPointer<SaleSection> section, flowSaleReceiptJob job, QString message) {
    // Collected here and handled after the try block. An empty text means that the receipt step
    // ended without an exception, which includes a cancelled print.
    QString failure;
    try {
        // The job is passed as a copy because its order number is read again below. The message is
        // passed by address and lives in this coroutine, which waits for the receipt step, so the
        // pointer stays good.
        auto receipt = flowRunSaleReceipt(section, job, &message);
        co_await std::move(receipt);
    } catch (...) {
        failure = flowFailureText(std::current_exception());
        flowFlowLog().warning(u"Sale print error: "_s, failure);
    }
    if (!section) {
        co_return;
    }
    // Replaces the whole text, so a sentence that the receipt step may already have added cannot
    // contradict the failure.
    if (!failure.isEmpty()) {
        message = saleStoredReceiptFailedMessage(job.result.orderNumber, failure);
    }
    section->showMessage(message);
    // Reached after a failed receipt too: lines left in the form would invite the user to submit a
    // stored sale a second time. Form and controller are tested separately, as either may be
    // absent.
    if (SaleLineForm *form = section->form()) {
        form->clear();
    }
    if (SalesController *controller = section->controller()) {
        controller->clearSales();
        controller->selectClient(std::nullopt);
    }
}

// Sends the sale again with the same confirmed answers, this time accepting negative stock, so the
// user is not asked to confirm the date, exchange or term twice.
QCoro::Task<> flowResubmitAllowingNegativeStock(QPointer<SaleSection> section, SaleConfirmResult answer) {
    SalesController *controller = section->controller();
    if (!controller) {
        co_return;
    }
    const QPointer<SalesController> guard(controller);
    section->setSubmitting(true);
    // Taken before the wait, so the receipt shows the lines as they were when the sale was sent.
    const SalesState snapshot = controller->state();
    std::optional<OrderSubmissionResult> stored;
    QString failure;
    try {
        auto submitting =
            controller->finalizeSaleAllowNegative(section->codigoBalanceiroVinculado(), answer.saleDateTime,
                                                  answer.dueDate, answer.isPermuta, answer.permutaDays);
        OrderSubmissionResult result = co_await std::move(submitting);
        stored = std::move(result);
    } catch (...) {
        // Only the text is worked out in the handler, since C++ allows no co_await there; the
        // optional left empty marks the failure for the code below.
        failure = flowFailureText(std::current_exception());
    }
    if (!section) {
        co_return;
    }
    // Comes before the success test, so the section is usable again in both outcomes.
    section->setSubmitting(false);
    if (!stored) {
        // The lines and the linked code are left as they are, so the user can try again.
        section->showMessage(saletext::kNegativeStockFailed + failure);
        co_return;
    }
    // Cleared only once the sale is stored, because the code belongs to that sale and must not go
    // along with the next one.
    section->limparCodigoBalanceiroVinculado();
    const OrderSubmissionResult result = *stored;
    // On this path the stored order is always read back, and the client name for the receipt comes
    // from there alone.
    auto reading = fetchCouponExtras(SalesLocalDataSource(), result.orderNumber);
    const CouponExtras extras = co_await std::move(reading);
    if (!section) {
        co_return;
    }
    // The code read back wins over the one in the service's answer: with "A1" stored and "B2"
    // answered, the receipt and the message show "A1".
    const std::optional<QString> code = extras.authenticationCode ? extras.authenticationCode
                                                                  : result.authenticationCode;
    flowSaleReceiptJob job{.snapshot = snapshot,
                       .result = result,
                       .authenticationCode = code,
                       .clientName = extras.counterpartyName,
                       .answer = answer,
                       .negativeStock = true};
    // The message is built from the local result and code, not from the job, which is moved in the
    // same call; argument order is not fixed, so reading the job here could find it emptied.
    auto finishing = flowFinishStoredSale(section, std::move(job), saleStoredNegativeStockMessage(result.orderNumber, code));
    co_await std::move(finishing);
}

// Takes the response and answer by value, so both stay valid for as long as the question is open.
QCoro::Task<> flowHandleInsufficientStock(QPointer<SaleSection> section, QJsonObject response, SaleConfirmResult answer) {
    auto asking = askInsufficientStockAction(section, saleStockWarnings(response));
    const InsufficientStockAction action = co_await std::move(asking);
    if (!section) {
        co_return;
    }
    // Only continuing leaves the switch. The other two end with the sale not stored and its lines
    // untouched, and the first also takes the user to the inventory.
    switch (action) {
    case InsufficientStockAction::addEntryBeforeSale:
        section->showMessage(saletext::kStockAddEntry);
        section->goTo(saletext::kInventoryRoute);
        co_return;
    case InsufficientStockAction::cancel:
        section->showMessage(saletext::kStockCancelled);
        co_return;
    case InsufficientStockAction::continueWithNegativeStock:
        break;
    }
    auto continuing = flowResubmitAllowingNegativeStock(section, answer);
    co_await std::move(continuing);
}

}  // namespace

// Asks what to do about the missing stock. Each action travels through the dialog as the integer
// value of its enumerator and is cast back at the end.
QCoro::Task<InsufficientStockAction> askInsufficientStockAction(QWidget *context, QList<SaleStockWarning> warnings) {
    const QString details = saleStockWarningDetails(warnings);
    QuarvDialogOptions options;
    options.accentColor = QColor::fromRgba(SaleSection::kAccent);
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::critical;
    options.message = u"Você está vendendo mais do que possui em estoque.\nSe continuar, o estoque ficará negativo e "
                      u"poderá afetar relatórios."_s;
    // Without readable warnings there is no details box, and the question stands on its general
    // message.
    if (!details.trimmed().isEmpty()) {
        auto *box = new QWidget;
        box->setObjectName(u"saleStockDetails"_s);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(flowDetailLabel(details, box));
        options.details = box;
        options.detailsMaxHeight = 220;
    }
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Cancelar"_s, .value = static_cast<int>(InsufficientStockAction::cancel)},
        {.label = u"Adicionar entrada antes"_s, .value = static_cast<int>(InsufficientStockAction::addEntryBeforeSale)},
        {.label = u"Vender mesmo assim"_s,
         .value = static_cast<int>(InsufficientStockAction::continueWithNegativeStock),
         .primary = true,
         .destructive = true},
    };
    auto asking = showQuarvDialog(context, saletext::kStockTitle, QuarvDialogType::warning, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    const std::optional<int> chosen = quarvValueAs<int>(answer);
    // A dialog closed without an answer counts as cancel, the choice that stores nothing.
    if (!chosen) {
        co_return InsufficientStockAction::cancel;
    }
    co_return static_cast<InsufficientStockAction>(*chosen);
}

QCoro::Task<bool> confirmSalePriceDivergence(QWidget *context, std::optional<QString> client,
                                             QList<SalePriceDivergence> divergences) {
    // Nothing to confirm counts as accepted, so the caller can run this step without testing the
    // list itself.
    if (divergences.isEmpty()) {
        co_return true;
    }
    const QString clientName = client.value_or(QString()).trimmed();
    auto *details = new QWidget;
    details->setObjectName(u"saleDivergenceDetails"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Counts the whole list while the rows stop at ten: with 13 divergences the heading says 13
    // above ten rows and the closing one.
    column->addWidget(
        flowDetailLabel(u"Itens divergentes ("_s + QString::number(divergences.size()) + u"):"_s, details, true));
    for (const QString &row : saleDivergenceRows(divergences)) {
        QLabel *label = flowDetailLabel(row, details);
        label->setObjectName(u"saleDivergenceRow"_s);
        column->addWidget(label);
    }
    QuarvDialogOptions options;
    options.accentColor = QColor::fromRgba(SaleSection::kAccent);
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::critical;
    options.message = u"Existem itens com valor diferente do preço de venda padrão. Revise e confirme antes de "
                      u"continuar."_s;
    options.contextChip = u"Cliente: "_s + (clientName.isEmpty() ? u"Não selecionado"_s : clientName);
    options.details = details;
    options.detailsMaxHeight = 280;
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Cancelar"_s, .value = false},
        {.label = u"Confirmar e continuar"_s, .value = true, .primary = true, .destructive = true},
    };
    auto asking = showQuarvDialog(context, saletext::kDivergenceTitle, QuarvDialogType::price, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // No answer counts as refusal, so differing prices go through only after an explicit
    // confirmation.
    co_return quarvValueAs<bool>(answer).value_or(false);
}

// Runs the whole finalize. A refusal at any step before the submission returns with the lines
// still in place, so the user can correct them and start again.
QCoro::Task<> runSaleFinalize(QPointer<SaleSection> section) {
    SalesController *controller = section ? section->controller() : nullptr;
    if (!controller) {
        co_return;
    }
    // One copy serves the checks, the confirmation and the receipt, so they all speak of the same
    // lines even if the state changes while a dialog is open.
    const SalesState snapshot = controller->state();
    // Stops before any dialog and puts the cursor where the first material is entered.
    if (snapshot.sales.isEmpty()) {
        section->showMessage(saletext::kNoLines);
        section->focusMaterialEntryField();
        co_return;
    }
    auto mixing = confirmCounterpartyMix(section, CounterpartyMixFlow::sale, snapshot.selectedSupplier,
                                         snapshot.selectedClient);
    const bool mixAccepted = co_await std::move(mixing);
    // The section is tested first, since it may have been destroyed while the question was open.
    if (!section || !mixAccepted) {
        co_return;
    }
    auto diverging =
        confirmSalePriceDivergence(section, snapshot.selectedClient, collectSalePriceDivergences(snapshot));
    const bool divergenceAccepted = co_await std::move(diverging);
    if (!section || !divergenceAccepted) {
        co_return;
    }
    // The checklist comes after the price question, so a sale refused for its prices does not cost
    // the user the ticking.
    if (requiresSaleFinalizeChecklist(section->finalizeChecklistEnabled(), snapshot)) {
        FinalizeChecklistOptions options;
        options.allowRecheckAll = true;
        auto checking = showFinalizeChecklistDialog(u"Finalizar"_s, section, flowChecklistInstructions(),
                                                    flowChecklistEntries(snapshot), u"Venda"_s, std::move(options));
        const bool checked = co_await std::move(checking);
        // Separate from the test of the answer, because a refused checklist still needs the
        // section for its message and focus.
        if (!section) {
            co_return;
        }
        if (!checked) {
            section->showMessage(saletext::kChecklistCancelled);
            section->focusMaterialEntryField();
            co_return;
        }
    }

    // Both preferences are read at every finalize, so a changed setting applies to the next sale.
    // The section is not used between the two waits, so one test after them is enough.
    auto readingSetting = CouponPreferences::getOperationsSaleFinalizeReceipt();
    const QString setting = co_await std::move(readingSetting);
    auto readingLast = CouponPreferences::getLastSaleReceiptAction();
    const std::optional<QString> last = co_await std::move(readingLast);
    if (!section) {
        co_return;
    }
    const SaleReceiptChoice receipt = saleReceiptChoice(setting, last);
    std::optional<SaleConfirmResult> answer;
    // A confirm hook stands in for the dialog and gets the same snapshot and receipt choice.
    if (section->finalizeHooks().confirm) {
        auto confirming = section->finalizeHooks().confirm(section, snapshot, receipt);
        answer = co_await std::move(confirming);
    } else {
        auto confirming = showSaleConfirmDialog(section, snapshot, receipt);
        answer = co_await std::move(confirming);
    }
    // The controller is asked for again, because the pointer taken at the top may have become
    // stale during the dialogs.
    if (!section || !answer || !section->controller()) {
        co_return;
    }

    const QPointer<SalesController> guard(section->controller());
    // Stays on during the submission; the three outcomes below (missing stock, failure, stored)
    // each turn it off again.
    section->setSubmitting(true);
    // The try block leaves its outcome in these three: a stored result, a response that needs a
    // stock decision, or a failure text. The follow-up runs after the block because a handler may
    // not contain co_await.
    std::optional<OrderSubmissionResult> stored;
    std::optional<QJsonObject> provisional;
    QString failure;
    try {
        auto submitting = guard->finalizeSale(section->codigoBalanceiroVinculado(), answer->saleDateTime,
                                              answer->dueDate, answer->isPermuta, answer->permutaDays);
        OrderSubmissionResult result = co_await std::move(submitting);
        stored = std::move(result);
    } catch (const ProvisionalRequiredException &error) {
        // Copied out, as the exception ends with its handler while the response is needed for the
        // question.
        provisional = error.response();
    } catch (const SalesSubmissionException &error) {
        // A submission error brings its own text for the user. The handlers below show one general
        // message and put the detail, where there is one, in the log.
        failure = error.message();
    } catch (const std::exception &error) {
        flowFlowLog().warning(u"Sale finalize error: "_s, QString::fromUtf8(error.what()));
        failure = saletext::kFailed;
    } catch (...) {
        flowFlowLog().warning(u"Sale finalize error: "_s, u"unknown"_s);
        failure = saletext::kFailed;
    }
    if (!section) {
        co_return;
    }
    if (provisional) {
        // Turned off while the user decides; the second submission turns it on again by itself.
        section->setSubmitting(false);
        auto handling = flowHandleInsufficientStock(section, *provisional, *answer);
        co_await std::move(handling);
        co_return;
    }
    if (!stored) {
        section->setSubmitting(false);
        // The lines and the linked code stay, so the same sale can be sent again.
        section->showMessage(failure);
        co_return;
    }
    // From here on the sale exists, so the linked code is dropped before anything else can
    // interrupt the flow.
    section->limparCodigoBalanceiroVinculado();
    const OrderSubmissionResult result = *stored;
    const std::optional<QString> code = flowTrimmedOrNone(result.authenticationCode);
    const std::optional<QString> client = flowTrimmedOrNone(snapshot.selectedClient);
    std::optional<QString> chosenCode = code;
    std::optional<QString> chosenName = client;
    // The stored order is read back only when code and client are both missing. With the code "A1"
    // and no client there is no reading, and the receipt goes out without a client name.
    if (!code && !client) {
        auto reading = fetchCouponExtras(SalesLocalDataSource(), result.orderNumber);
        const CouponExtras extras = co_await std::move(reading);
        if (!section) {
            co_return;
        }
        chosenCode = extras.authenticationCode;
        chosenName = extras.counterpartyName;
    }
    const std::optional<QString> receiptCode = chosenCode ? chosenCode : result.authenticationCode;
    const std::optional<QString> receiptName = chosenName ? chosenName : client;
    // Turned off before the receipt starts, so a print or preview left open does not keep the
    // section marked as submitting.
    section->setSubmitting(false);
    flowSaleReceiptJob job{.snapshot = snapshot,
                       .result = result,
                       .authenticationCode = receiptCode,
                       .clientName = receiptName,
                       .answer = *answer,
                       .negativeStock = false};
    // The same care as on the negative stock path: the message reads locals, as the job is moved
    // in this call.
    auto finishing =
        flowFinishStoredSale(section, std::move(job), saleStoredMessage(result.orderNumber, answer->isPermuta, receiptCode));
    co_await std::move(finishing);
}

}  // namespace qv
