#include "presentation/features/inventory/widgets/inventory_transfer_flow.h"

#include "core/clock/clock.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/state/inventory_transfer_rules.h"
#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"
#include "presentation/features/inventory/widgets/inventory_transfer_dialogs.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonObject>

using namespace std::chrono_literals;

namespace qv {

namespace {

using TransferFlowTexts = InventoryTransferFlowTexts;

// Holds the screen's loading flag from the post to the end of the transfer,
// however it ends; a screen that closed meanwhile is left alone.
class TransferLoadingHold {
public:
    explicit TransferLoadingHold(const InventoryFlowContext &context) : m_context(context) {
        if (m_context.setLoading) {
            m_context.setLoading(true);
        }
    }
    ~TransferLoadingHold() {
        if (m_context.setLoading && m_context.screenOpen()) {
            m_context.setLoading(false);
        }
    }
    TransferLoadingHold(const TransferLoadingHold &) = delete;
    TransferLoadingHold &operator=(const TransferLoadingHold &) = delete;

private:
    const InventoryFlowContext &m_context;
};

// What came of the post: the service's answer, or the words to show.
struct TransferPostOutcome {
    std::optional<QJsonObject> answer;
    QString failure;
};

// The service answered the transfer sent under `key`: a key kept for another
// transfer whose answer was lost stays kept.
void forgetAnsweredTransferKey(const InventoryFlowContext &context, const QString &key) {
    if (context.transferKeys && context.transferKeys->pending() && context.transferKeys->pending()->key == key) {
        context.transferKeys->answered();
    }
}

// The source as the list has it now: the same code and name, else the same
// code; none when it is no longer listed.
std::optional<InventoryItem> currentSource(const QList<InventoryItem> &items, const InventoryItem &source) {
    std::optional<InventoryItem> sameCode;
    for (const InventoryItem &item : items) {
        if (item.code != source.code) {
            continue;
        }
        if (item.name == source.name) {
            return item;
        }
        if (!sameCode) {
            sameCode = item;
        }
    }
    return sameCode;
}

QString transferFailureText(const QString &message) {
    const QString text = message.trimmed();
    return text.isEmpty() ? TransferFlowTexts::kFailed : text;
}

}  // namespace

// coroutine guard: not needed, a free function: every step after an await
// checks context.screen before it shows anything.
QCoro::Task<void> runInventoryTransferBySelection(InventoryFlowContext context) {
    // The bar's transfer writes as the row's does, so it passes the same check.
    const bool mayWrite = co_await UnidadeOperacionalGuard::confirmWriteContext(
        InventoryStockActionTexts::kTransferOperation, context.screen.data());
    if (!mayWrite || !context.screenOpen()) {
        co_return;
    }
    const QList<InventoryItem> candidates =
        inventory::transferSourceCandidates(context.items ? context.items() : QList<InventoryItem>{});
    if (candidates.isEmpty()) {
        QuarvFeedback::showInfoSnack(context.screen.data(), TransferFlowTexts::kNoSource, 4s);
        co_return;
    }
    const std::optional<InventoryItem> source =
        co_await showInventoryTransferSourceDialog(context.screen.data(), candidates);
    if (!source || !context.screenOpen()) {
        co_return;
    }
    co_await runInventoryTransfer(context, *source);
}

// coroutine guard: not needed, a free function: every step after an await
// checks context.screen before it shows anything.
QCoro::Task<void> runInventoryTransfer(InventoryFlowContext context, InventoryItem source) {
    if (!context.screenOpen() || (context.loading && context.loading())) {
        co_return;
    }
    // The balance the row showed may be older than a transfer that ended
    // meanwhile: the source is offered as the service has it now.
    if (context.reload && context.items) {
        co_await context.reload();
        if (!context.screenOpen()) {
            co_return;
        }
        if (const std::optional<InventoryItem> current = currentSource(context.items(), source)) {
            source = *current;
        }
    }
    if (source.quantity <= 0) {
        QuarvFeedback::showErrorSnack(context.screen.data(), inventory::transferNoPositiveBalanceMessage(source));
        co_return;
    }
    const QList<InventoryItem> targets =
        inventory::transferTargets(context.items ? context.items() : QList<InventoryItem>{}, source);
    if (targets.isEmpty()) {
        QuarvFeedback::showInfoSnack(context.screen.data(), TransferFlowTexts::kNoTarget, 4s);
        co_return;
    }
    const std::optional<InventoryTransferParams> params =
        co_await showInventoryTransferTargetDialog(context.screen.data(), source, targets);
    if (!params || !context.screenOpen()) {
        co_return;
    }
    const InventoryItem target = params->target;
    const double quantity = params->quantity;

    const QString rememberedUser = AuthPreferences::load().username.value_or(QString());
    QString line = inventory::transferAuthorisationLine(quantity, source, target);
    const std::optional<InventoryTransferAuthorisation> authorisation =
        co_await showInventoryTransferAuthorisationDialog(context.screen.data(), std::move(line), rememberedUser);
    if (!authorisation || !context.screenOpen() || !context.dataSource) {
        co_return;
    }
    // The key belongs to this press of "Confirmar": a transfer whose answer
    // was lost goes again under the key it went with.
    const QString key =
        context.transferKeys ? context.transferKeys->keyFor(source.code, target.code, quantity) : QString();

    TransferLoadingHold hold(context);
    TransferPostOutcome posting;
    bool outcomeUnknown = false;
    try {
        // Named before it is awaited: a braced temporary inside a co_await
        // expression is destroyed twice by the compiler we build with.
        SalesLocalDataSource::MaterialTransfer transfer{.password = authorisation->password.trimmed(),
                                                        .sourceCode = source.code,
                                                        .targetCode = target.code,
                                                        .user = authorisation->user.trimmed(),
                                                        .quantity = quantity};
        std::optional<QString> sentKey = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
        posting.answer = co_await context.dataSource->transferMaterial(std::move(transfer), std::move(sentKey));
        forgetAnsweredTransferKey(context, key);
    } catch (const MaterialTransferOutcomeUnknown &) {
        if (context.transferKeys) {
            context.transferKeys->lostAnswer(source.code, target.code, quantity, key);
        }
        outcomeUnknown = true;
    } catch (const UserFacingException &refused) {
        forgetAnsweredTransferKey(context, key);
        posting.failure = transferFailureText(refused.message());
    }
    if (!context.screenOpen()) {
        co_return;
    }
    if (outcomeUnknown) {
        QuarvFeedback::showErrorSnack(context.screen.data(), TransferFlowTexts::kOutcomeUnknown, 6s);
        if (context.reload) {
            co_await context.reload();
        }
        co_return;
    }
    if (!posting.answer) {
        QuarvFeedback::showErrorSnack(context.screen.data(), posting.failure);
        co_return;
    }
    const inventory::TransferAnswer answer = inventory::readTransferAnswer(*posting.answer);
    if (!answer.succeeded) {
        QuarvFeedback::showErrorSnack(context.screen.data(), transferFailureText(answer.errorText));
        co_return;
    }
    if ((answer.sourceBalance || answer.targetBalance) && context.replaceItems && context.items) {
        context.replaceItems(inventory::withTransferBalances(context.items(), source.code, target.code, answer));
    }
    QuarvFeedback::showSuccessSnack(context.screen.data(), inventory::transferSuccessMessage(quantity, source, target));
    if (context.reload) {
        co_await context.reload();
    }
    // Balances the service was still writing when the first reload was answered.
    if (!context.screenOpen()) {
        co_return;
    }
    co_await Clock::current().sleep(kInventoryTransferSecondReload);
    if (context.screenOpen() && context.reload) {
        co_await context.reload();
    }
}

}  // namespace qv
