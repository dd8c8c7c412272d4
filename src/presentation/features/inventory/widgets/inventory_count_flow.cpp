/*
 * Runs a physical stock count as one long coroutine, and loads past counts to show them as PDFs.
 * The count moves through dialogs and service requests in a fixed order: note, materials, session,
 * typed quantities, confirmation, items, apply, close. Each flow copies the service client, and
 * because the user can leave the screen during any await, it tests the screen again before opening
 * the next dialog. The PDF of a running count is built from the typed texts, while that of a past
 * one comes from the service's detail JSON.
 */
#include "presentation/features/inventory/widgets/inventory_count_flow.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/message_error.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"
#include "presentation/features/inventory/widgets/inventory_history_dialog.h"
#include "presentation/features/inventory/widgets/inventory_materials_select_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>

#include <chrono>
#include <utility>

namespace qv {

namespace flow_texts = inventory_flow_texts;

namespace {

constexpr std::chrono::milliseconds kMessageTime{4000};

// The user a session is opened and applied under: the remembered login, else
// the one signed in now, else "sistema".
QString sessionTitle(qint64 sessionId) { return flow_texts::kPdfTitlePrefix + QString::number(sessionId); }

// The preview of the count as typed so far, over the count dialog, which
// stays open beneath it with its values.
QCoro::Task<> previewActiveCount(QPointer<QWidget> over, InventoryAuditPdfBuilder::Input input) {
    // The pointer is guarded, so a dialog destroyed before this runs gets no page pushed over it.
    // Both parameters are taken by value and live in the coroutine frame, so they outlast the
    // click that started the preview.
    if (!over) {
        co_return;
    }
    PdfPreviewScreen::Options options;
    // The id has to be read here, before the next line moves the input away.
    options.title = sessionTitle(input.id);
    options.buildPdf = inventoryAuditPdfLayout(std::move(input));
    auto pushing = Router::pushPageOver(over, new PdfPreviewScreen(std::move(options)));
    co_await std::move(pushing);
}

// Taken as a guarded pointer because the progress dialog may be destroyed while a request is
// awaited; it then reads as null and there is nothing to close.
void closeWait(QPointer<OrderRowActionsProgress> &wait) {
    if (wait) {
        wait->close();
    }
}

}  // namespace

// Builds the PDF input purely from its arguments, without touching the service, so it can be
// called repeatedly while the count goes on. No end date is set, and a note of blanks only leaves
// the note field untouched.
InventoryAuditPdfBuilder::Input activeCountPdfInput(qint64 sessionId, const QList<InventoryItem> &materials,
                                                    const QStringList &texts, const QString &user,
                                                    const QString &note, const QDateTime &now) {
    QList<std::pair<double, InventoryItem>> pairs;
    pairs.reserve(materials.size());
    for (int i = 0; i < materials.size(); ++i) {
        const InventoryItem &item = materials.at(i);
        // The same rule decides which items the flow sends later, so the PDF and the requests
        // agree on what counts as changed. Texts pair with materials by position; with 3 materials
        // and 2 texts, the third is read as an empty text.
        const inventory::InventoryCountEntry entry =
            inventory::inventoryCountEntry(item, i < texts.size() ? texts.at(i) : QString());
        // What would be sent: an unchanged field counts the system quantity.
        pairs.append({entry.send ? entry.counted : item.quantity, item});
    }
    InventoryAuditPdfBuilder::Input input;
    input.id = sessionId;
    input.status = flow_texts::kOpenStatus;
    input.usuario = user;
    const QString trimmedNote = note.trimmed();
    if (!trimmedNote.isEmpty()) {
        input.observacao = trimmedNote;
    }
    input.dataInicio = now;
    input.linhas = InventoryAuditPdfBuilder::linhasFromContagem(pairs);
    return input;
}

// The heading fields come from the parsed detail, while the lines are read from the same JSON by
// the PDF builder itself.
InventoryAuditPdfBuilder::Input pastSessionPdfInput(qint64 sessionId, const QJsonObject &detail) {
    const inventory::InventorySessionDetail read = inventory::readInventorySessionDetail(detail);
    InventoryAuditPdfBuilder::Input input;
    input.id = sessionId;
    input.status = read.status;
    input.usuario = read.user;
    input.observacao = read.note;
    input.dataInicio = read.start;
    input.dataFim = read.end;
    input.linhas = InventoryAuditPdfBuilder::linhasFromSessionDetail(detail);
    return input;
}

// The context is taken by value because the coroutine suspends many times and a reference could
// dangle by the time it resumes.
QCoro::Task<void> runPhysicalInventoryAudit(InventoryFlowContext context) {
    if (!context.screenOpen() || !context.dataSource) {
        co_return;
    }
    // A copy: the requests after the apply still go out when the screen has
    // gone meanwhile.
    SalesLocalDataSource source = *context.dataSource;
    // A missing list callback is treated like an empty stock list: the user is told and no session
    // is created.
    const QList<InventoryItem> items = context.items ? context.items() : QList<InventoryItem>{};
    if (items.isEmpty()) {
        QuarvFeedback::showInfoSnack(context.screen, flow_texts::kNoMaterials, kMessageTime);
        co_return;
    }

    auto starting = showInventoryStartDialog(context.screen);
    const std::optional<QString> note = co_await std::move(starting);
    // No value means the start was cancelled; a blank note is still a value and lets the count go
    // on.
    if (!note || !context.screenOpen()) {
        co_return;
    }
    auto choosing = mostrarDialogoMateriaisInventario(context.screen, items);
    const std::optional<QList<InventoryItem>> chosen = co_await std::move(choosing);
    if (!context.screenOpen() || !chosen || chosen->isEmpty()) {
        co_return;
    }
    const QList<InventoryItem> materials = *chosen;
    const QString user = inventoryOperationUser();

    QStringList codes;
    codes.reserve(materials.size());
    for (const InventoryItem &item : materials) {
        codes.append(item.code);
    }
    // This request creates the session, so every cancellation before it leaves nothing behind on
    // the service.
    auto creating = source.startInventoryAudit(codes, *note, user);
    const std::optional<qint64> created = co_await std::move(creating);
    if (!created) {
        QuarvFeedback::showErrorSnack(context.screen, flow_texts::kStartFailed, kMessageTime);
        co_return;
    }
    const qint64 id = *created;
    // From here on the session exists on the service.
    if (!context.screenOpen()) {
        co_return;
    }

    const QString typedNote = *note;
    // The callback owns copies of all it uses, since it can fire many times while this coroutine
    // is suspended. Each click reads the clock anew, so the preview's start time is the moment of
    // that click.
    auto counting = showInventoryCountDialog(
        context.screen, id, materials, [id, materials, user, typedNote](QWidget *over, QStringList texts) {
            spawn(previewActiveCount(
                over, activeCountPdfInput(id, materials, texts, user, typedNote, Clock::current().now())));
        });
    const InventoryCountDialogResult counted = co_await std::move(counting);

    // These two requests do not depend on the screen; only the message and the reload do.
    if (!counted.apply) {
        // Nothing was recorded: the session is applied empty and closed.
        auto applying = source.applyInventoryAuditAdjustments(id, user);
        co_await std::move(applying);
        auto closing = source.closeInventoryAudit(id);
        co_await std::move(closing);
        if (context.screenOpen()) {
            QuarvFeedback::showInfoSnack(context.screen, flow_texts::kFinishedWithoutAdjustments, kMessageTime);
            if (context.reload) {
                co_await context.reload();
            }
        }
        co_return;
    }

    if (!context.screenOpen()) {
        co_return;
    }
    // The number shown is that of all chosen materials, not of the changed ones: with 5 chosen and
    // 2 altered, the text says 5.
    auto confirming = showRandomCodeConfirmDialog(
        context.screen, flow_texts::kConfirmTitle,
        flow_texts::kConfirmMessagePrefix + QString::number(materials.size()) + flow_texts::kConfirmMessageSuffix,
        flow_texts::kConfirmLabel);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed) {
        // The session stays open on the service, without items.
        co_return;
    }

    // Each material adds one to exactly one counter, so the three additions together match the
    // number of materials. For 5 materials with 2 unchanged, 2 accepted and 1 refused, the
    // counters grow by 2, 2 and 1.
    inventory::InventoryCountTally tally;
    for (int i = 0; i < materials.size(); ++i) {
        const InventoryItem &item = materials.at(i);
        const inventory::InventoryCountEntry entry =
            inventory::inventoryCountEntry(item, i < counted.texts.size() ? counted.texts.at(i) : QString());
        if (!entry.send) {
            ++tally.unchanged;
            continue;
        }
        // Items go out one at a time, each awaited before the next, and a refused one does not
        // stop the rest. No screen test is made here, so leaving the screen does not cut the
        // sending short.
        auto adding = source.addInventoryAuditItem(id, item.code, entry.counted);
        const bool added = co_await std::move(adding);
        if (added) {
            ++tally.saved;
        } else {
            ++tally.failed;
        }
    }

    // Must come after the loop, when every item has been answered. It is sent even if no item was,
    // and an empty result means the apply failed.
    auto applying = source.applyInventoryAuditAdjustments(id, user);
    const std::optional<QJsonObject> applied = co_await std::move(applying);
    if (!applied) {
        // Not reported as applied, and not closed: the session stays open
        // with its items for another try.
        if (context.screenOpen()) {
            QuarvFeedback::showErrorSnack(context.screen, inventory::inventoryCountApplyFailedMessage(id),
                                          kMessageTime);
            if (context.reload) {
                co_await context.reload();
            }
        }
        co_return;
    }

    // Closing is the default: if the screen is gone, nobody can be asked and the session is
    // closed. With the screen open, the user's answer replaces this value.
    bool closeNow = true;
    if (context.screenOpen()) {
        QuarvConfirmActionOptions options;
        options.cancelLabel = flow_texts::kKeepOpen;
        auto asking = showConfirmActionDialog(context.screen, flow_texts::kAppliedTitle, flow_texts::kAppliedMessage,
                                              flow_texts::kCloseNow, options);
        closeNow = co_await std::move(asking);
    }
    if (closeNow) {
        auto closing = source.closeInventoryAudit(id);
        co_await std::move(closing);
    }
    if (!context.screenOpen()) {
        co_return;
    }
    // The summary joins the tally of sent items, the movements read from the apply's answer, and
    // whether closing was chosen.
    QuarvFeedback::showSuccessSnack(
        context.screen,
        inventory::inventoryCountDoneMessage(tally, inventory::inventoryAppliedMovements(applied), closeNow),
        kMessageTime);
    if (context.reload) {
        co_await context.reload();
    }
}

QCoro::Task<void> runInventoryHistory(InventoryFlowContext context) {
    if (!context.screenOpen() || !context.dataSource) {
        co_return;
    }
    SalesLocalDataSource source = *context.dataSource;
    QPointer<OrderRowActionsProgress> wait = OrderRowActionsProgress::open(context.screen, QString());
    auto fetching = source.fetchInventorySessionList();
    const SalesLocalDataSource::InventorySessionList list = co_await std::move(fetching);
    closeWait(wait);
    if (!context.screenOpen()) {
        co_return;
    }
    // Whether the service answered is passed along with the list, so the dialog can tell an empty
    // history from a failed request.
    auto showing = showInventoryHistoryDialog(context.screen, list.sessions, list.answered);
    const std::optional<qint64> chosen = co_await std::move(showing);
    if (!chosen || !context.screenOpen()) {
        co_return;
    }
    // The context is moved into the next coroutine and must not be used here afterwards. That
    // coroutine checks the screen and the service client again for itself.
    co_await exportInventorySessionPdf(std::move(context), *chosen);
}

QCoro::Task<void> exportInventorySessionPdf(InventoryFlowContext context, qint64 sessionId) {
    // Session ids start above zero, so 0 or a negative id ends here without a request.
    if (!context.screenOpen() || !context.dataSource || sessionId <= 0) {
        co_return;
    }
    SalesLocalDataSource source = *context.dataSource;
    QPointer<OrderRowActionsProgress> wait = OrderRowActionsProgress::open(context.screen, QString());
    auto fetching = source.fetchInventorySessionDetail(sessionId);
    const std::optional<QJsonObject> detail = co_await std::move(fetching);
    closeWait(wait);
    if (!context.screenOpen()) {
        co_return;
    }
    if (!detail) {
        QuarvFeedback::showErrorSnack(context.screen, flow_texts::kDetailFailed, kMessageTime);
        co_return;
    }
    // The handlers only record the text, and one message after them serves both. The try covers
    // building the input from the detail as well as the awaited preview, whose exceptions are
    // rethrown at the co_await.
    QString failure;
    try {
        PdfPreviewScreen::Options options;
        options.title = sessionTitle(sessionId);
        options.buildPdf = inventoryAuditPdfLayout(pastSessionPdfInput(sessionId, *detail));
        auto previewing = PdfPreviewScreen::open(context.screen, std::move(options));
        co_await std::move(previewing);
    } catch (const MessageError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty() && context.screenOpen()) {
        QuarvFeedback::showErrorSnack(context.screen, flow_texts::kPdfFailedPrefix + failure, kMessageTime);
    }
}

}  // namespace qv
