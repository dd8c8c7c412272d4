#pragma once

#include "domain/entities/material_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace qv {

class ClockTimer;
class SalesController;

// A search of the service's catalogue: the query to the materials it found.
// It may fail; the live search never lets a failure through.
using MaterialSearchFunction = std::function<QCoro::Task<QList<MaterialItem>>(QString query)>;

// The operation's search of the service's active materials, as the material
// fields ask it: at most `limit` of them; nothing once the controller is gone.
MaterialSearchFunction liveCatalogueSearch(SalesController *controller, int limit = 25);
using MaterialResultsCallback = std::function<void(QList<MaterialItem> results)>;

// A debounced search of the service's catalogue that keeps its last good
// answer. Every schedule() restarts the wait, so a burst of keystrokes makes
// one request; an answer that arrives after a newer schedule() (or after
// dispose()) is dropped. Waits run on Clock::current().
class MaterialLiveSearch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDebounce{350};

    explicit MaterialLiveSearch(std::chrono::milliseconds debounce = kDefaultDebounce, QObject *parent = nullptr);
    ~MaterialLiveSearch() override;

    // Searches the trimmed query once the wait has passed without another
    // schedule(), and delivers the answer; a failure delivers the last good
    // results (whatever their query) or an empty list. A blank query delivers
    // an empty list at once.
    void schedule(MaterialSearchFunction search, MaterialResultsCallback onResults, QString query);

    // Searches at once without touching the wait. A failure gives the last
    // good results while the new query and the last one extend one another,
    // else an empty list. Never fails.
    QCoro::Task<QList<MaterialItem>> searchNow(MaterialSearchFunction search, QString query);

    // Cancels the wait; nothing running delivers afterwards.
    void dispose();

    std::chrono::milliseconds debounce() const { return m_debounce; }
    bool isPending() const;
    int generation() const { return m_generation; }
    const QList<MaterialItem> &lastResults() const { return m_lastResults; }
    const QString &lastQuery() const { return m_lastQuery; }

private:
    void fire();
    static QCoro::Task<> runScheduled(QPointer<MaterialLiveSearch> self, MaterialSearchFunction search,
                                      MaterialResultsCallback onResults, QString query, int generation);

    std::chrono::milliseconds m_debounce;
    ClockTimer *m_timer = nullptr;
    int m_generation = 0;
    QList<MaterialItem> m_lastResults;
    QString m_lastQuery;
    // What the pending wait will search when it fires.
    MaterialSearchFunction m_pendingSearch;
    MaterialResultsCallback m_pendingCallback;
    QString m_pendingQuery;
    int m_pendingGeneration = 0;
};

}  // namespace qv
