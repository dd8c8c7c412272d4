#pragma once

// The stock screen's list: every material's balance as the service last gave
// it, whether a read (or a transfer's post) is on its way, and whether the
// last read failed. No widget: the screen draws this state and its flows
// change it through the controller.
//
// Reads overlap (the refresh counter, the "Atualizar" button, the actions):
// each carries a generation, the answer of an older one is dropped and the
// loading flag follows the newest. A read that failed keeps the list from
// before on screen with the failure text beside it.
#include "core/state/notifier.h"
#include "domain/entities/inventory_item.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppDataRefreshController;

struct InventoryStockState {
    QList<InventoryItem> items;    // sorted by name as the service client reads them
    bool loading = false;          // the newest read, or a transfer's post, is on its way
    std::optional<QString> error;  // the last read failed; `items` are the ones from before

    bool operator==(const InventoryStockState &) const = default;
};

class InventoryStockController : public Notifier<InventoryStockState> {
    Q_OBJECT
public:
    static inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar o estoque.");
    static inline const QString kLogPrefix = QStringLiteral("InventoryScreen: erro ao carregar estoque: ");

    // Reads through `dataSource`; with `refresh`, a change of the counter while
    // the screen is shown reloads once (one that came while it was hidden
    // reloads when it is shown again).
    explicit InventoryStockController(SalesLocalDataSource dataSource, AppDataRefreshController *refresh = nullptr,
                                      QObject *parent = nullptr);

    const QList<InventoryItem> &items() const { return state().items; }
    bool isLoading() const { return state().loading; }
    const std::optional<QString> &error() const { return state().error; }

    // The client the screen's flows post through (lives as long as the controller).
    SalesLocalDataSource *dataSource() { return &m_dataSource; }

    // Reads the whole list; completes when this read's answer was shown or
    // dropped. Never fails outward.
    QCoro::Task<> load();

    // Shows a list at once (a transfer's new balances) without a read.
    void replaceItems(QList<InventoryItem> items);

    // A transfer holds the loading flag from its post until it has ended.
    void setPosting(bool posting);

    // Whether the screen is on view; the refresh counter only reloads then.
    void setShown(bool shown);

    // How many reads were started (a read asked by the counter included).
    int loadsStarted() const { return m_loadsStarted; }

private:
    void publish(QList<InventoryItem> items, std::optional<QString> error);
    void onRefreshCounter(int value);

    SalesLocalDataSource m_dataSource;
    quint64 m_generation = 0;
    bool m_reading = false;
    bool m_posting = false;
    bool m_shown = false;
    bool m_refreshPending = false;
    int m_refreshSeen = 0;
    int m_loadsStarted = 0;
};

}  // namespace qv
