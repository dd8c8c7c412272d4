/*
 * Answers the two questions the purchase asks about saved PIX data. Both take a guarded controller
 * pointer, since the controller may go away during a wait. The session keeps its rows and flags in
 * one shared State: run() raises the generation and starts the search coroutine, which reaches the
 * state back through weak pointers, so an abandoned search writes nothing. shown() then filters
 * the stored rows without asking the service again.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_lookups.h"

#include "presentation/features/sales/controller/sales_controller.h"

#include <functional>

namespace qv {

namespace {

QCoro::Task<bool> runSavedPixSearch(QPointer<SalesController> controller, SavedPixSearchMode mode,
                                    QString query,
                                    std::function<bool(quint64)> isCurrent, quint64 generation,
                                    std::function<void(std::optional<QList<SavedPixRow>>)> apply) {
    const QString q = query.trimmed();
    const std::optional<QString> type = savedPixSearchPaymentType(mode);
    // With no controller the answer is empty: the search must still end, or
    // the list would show its progress for good.
    std::optional<QList<QJsonObject>> rows = QList<QJsonObject>{};
    if (controller) {
        auto first = controller->listSavedPix(q, type);
        rows = co_await std::move(first);
    }
    // A blank query has already fetched the unfiltered data. If either request fails, the whole
    // search counts as failed, even when the first one brought rows.
    if (rows && !q.isEmpty() && controller) {
        auto second = controller->listSavedPix(QString(), type);
        const std::optional<QList<QJsonObject>> all = co_await std::move(second);
        rows = all ? std::optional<QList<QJsonObject>>(mergeSavedRows(*rows, *all)) : std::nullopt;
    }
    // Checked after the last wait and before the rows are prepared. If search 3 starts while 2
    // waits, 2 sees 3 != 2 and leaves `running` set for the newer one.
    if (!isCurrent(generation)) co_return false;
    if (!rows) {
        apply(std::nullopt);
        co_return true;
    }
    QList<SavedPixRow> prepared;
    prepared.reserve(rows->size());
    for (const QJsonObject &row : *rows) prepared.append(prepareSavedPixRow(row));
    apply(std::move(prepared));
    co_return true;
}

}  // namespace

QCoro::Task<std::optional<PixInfo>> findPixKeyHeldByAnotherPayee(QPointer<SalesController> controller, PixKeyForm form) {
    if (!controller || !form.needsDuplicateLookup()) co_return std::nullopt;
    const QString key = form.lookupKey();
    const QString type = form.type;
    auto looking = controller->lookupSavedPixByKey(key, type);
    const std::optional<QJsonObject> saved = co_await std::move(looking);
    const std::optional<PixInfo> found = pixInfoFromSavedMap(saved);
    if (!found || !form.isOtherPayee(*found)) co_return std::nullopt;
    co_return found;
}

SavedPixSearchSession::SavedPixSearchSession(QPointer<SalesController> controller, SavedPixSearchMode mode)
    : m_controller(controller), m_mode(mode) {}

QCoro::Task<bool> SavedPixSearchSession::run(QString query) {
    std::shared_ptr<State> state = m_state;
    const quint64 generation = ++state->generation;
    state->running = true;
    std::weak_ptr<State> weak = state;
    auto isCurrent = [weak](quint64 g) {
        const std::shared_ptr<State> s = weak.lock();
        return s && s->generation == g;
    };
    auto apply = [weak](std::optional<QList<SavedPixRow>> rows) {
        if (const std::shared_ptr<State> s = weak.lock()) {
            s->failed = !rows.has_value();
            s->rows = rows.value_or(QList<SavedPixRow>{});
            s->running = false;
        }
    };
    // Not a coroutine itself: the callbacks travel as parameters, so their captures live in the
    // search's own frame.
    return runSavedPixSearch(m_controller, m_mode, std::move(query), isCurrent, generation, apply);
}

QList<SavedPixRow> SavedPixSearchSession::shown(const QString &typedQuery) const {
    return filterSavedPixRows(m_state->rows, m_mode, typedQuery);
}

}  // namespace qv
