/*
 * Turns bursts of typed queries into few catalogue searches and keeps the last good answer for
 * when one fails. schedule() stores the search, the callback and the trimmed query; the
 * single-shot timer then calls fire(), which spawns runScheduled(), and that delivers only while
 * its generation is still the current one. searchNow() goes round both the timer and the
 * generation, yet it reads and writes the same last results, so a success on either path is the
 * fallback of the other.
 */
#include "presentation/features/sales/controller/material_live_search.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QPointer>

namespace qv {

namespace {

QCoro::Task<QList<MaterialItem>> searchActiveMaterials(QPointer<SalesController> controller, QString query, int limit) {
    if (!controller) {
        co_return QList<MaterialItem>{};
    }
    auto searching = controller->searchMaterials(std::move(query), limit);
    QList<MaterialItem> found = co_await std::move(searching);
    co_return found;
}

}  // namespace

MaterialSearchFunction liveCatalogueSearch(SalesController *controller, int limit) {
    return [guard = QPointer<SalesController>(controller), limit](QString query) {
        return searchActiveMaterials(guard, std::move(query), limit);
    };
}

MaterialLiveSearch::MaterialLiveSearch(std::chrono::milliseconds debounce, QObject *parent)
    : QObject(parent), m_debounce(debounce), m_timer(new ClockTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_debounce);
    connect(m_timer, &ClockTimer::timeout, this, &MaterialLiveSearch::fire);
}

MaterialLiveSearch::~MaterialLiveSearch() { dispose(); }

bool MaterialLiveSearch::isPending() const { return m_timer->isActive(); }

void MaterialLiveSearch::schedule(MaterialSearchFunction search, MaterialResultsCallback onResults, QString query) {
    m_timer->stop();
    m_pendingSearch = {};
    m_pendingCallback = {};
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        // A search already running for an earlier query may still deliver:
        // the caller checks that its field still holds that query.
        if (onResults) {
            onResults({});
        }
        return;
    }
    // Each accepted query takes a new number: if search 4 is still running when this makes it 5,
    // runScheduled() finds 4 != 5 and drops the answer.
    ++m_generation;
    m_pendingSearch = std::move(search);
    m_pendingCallback = std::move(onResults);
    m_pendingQuery = trimmed;
    m_pendingGeneration = m_generation;
    m_timer->start();
}

void MaterialLiveSearch::fire() {
    // The members are emptied before the spawn because the search starts at once and its callback
    // may call schedule() again, which fills them anew.
    MaterialSearchFunction search = std::move(m_pendingSearch);
    MaterialResultsCallback onResults = std::move(m_pendingCallback);
    m_pendingSearch = {};
    m_pendingCallback = {};
    if (!search) {
        return;
    }
    spawn(runScheduled(QPointer<MaterialLiveSearch>(this), std::move(search), std::move(onResults), m_pendingQuery,
                       m_pendingGeneration));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> MaterialLiveSearch::runScheduled(QPointer<MaterialLiveSearch> self, MaterialSearchFunction search,
                                               MaterialResultsCallback onResults, QString query, int generation) {
    QList<MaterialItem> answer;
    bool failed = false;
    try {
        auto searching = search(query);
        answer = co_await std::move(searching);
    } catch (...) {
        failed = true;
    }
    if (!self || self->m_generation != generation) {
        co_return;
    }
    if (failed) {
        QList<MaterialItem> fallback = self->m_lastResults;
        if (onResults) {
            onResults(std::move(fallback));
        }
        co_return;
    }
    // Stored before the callback runs, since the callback may destroy this object; nothing touches
    // `self` after it.
    self->m_lastResults = answer;
    self->m_lastQuery = query;
    if (onResults) {
        onResults(std::move(answer));
    }
}

QCoro::Task<QList<MaterialItem>> MaterialLiveSearch::searchNow(MaterialSearchFunction search, QString query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || !search) {
        co_return QList<MaterialItem>();
    }
    const QPointer<MaterialLiveSearch> self(this);
    QList<MaterialItem> answer;
    bool failed = false;
    try {
        auto searching = search(trimmed);
        answer = co_await std::move(searching);
    } catch (...) {
        failed = true;
    }
    if (!self) {
        co_return failed ? QList<MaterialItem>() : answer;
    }
    if (!failed) {
        self->m_lastResults = answer;
        self->m_lastQuery = trimmed;
        co_return answer;
    }
    const QList<MaterialItem> last = self->m_lastResults;
    const QString lastQuery = self->m_lastQuery;
    if (last.isEmpty()) {
        co_return QList<MaterialItem>();
    }
    // With "cop" as the last good query, a failed "copper" or "co" still gets its list, while a
    // failed "iron" gets an empty one. The comparison is case-sensitive.
    if (!lastQuery.isEmpty() && !trimmed.startsWith(lastQuery) && !lastQuery.startsWith(trimmed)) {
        co_return QList<MaterialItem>();
    }
    co_return QList<MaterialItem>(last);
}

// The raised generation outdates any runScheduled() still waiting. searchNow() does not compare
// it, so its awaiter still gets an answer.
void MaterialLiveSearch::dispose() {
    m_timer->stop();
    m_pendingSearch = {};
    m_pendingCallback = {};
    ++m_generation;
}

}  // namespace qv
