#pragma once

// The production history's list: the service's rows in its order, whether a
// read is on its way, and whether the last one failed. No widget.
//
// Reads overlap (the page's first read and its refresh button): each carries a
// generation, the answer of an older one is dropped and the loading flag
// follows the newest. A read that failed keeps the rows from before with the
// failure text beside them, never an empty history.
#include "core/state/notifier.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct ProductionHistoryState {
    QList<QJsonObject> rows;       // as the service sent them
    bool loading = true;           // the page opens loading
    std::optional<QString> error;  // the last read failed; `rows` are the ones from before

    bool operator==(const ProductionHistoryState &) const = default;
};

class ProductionHistoryController : public Notifier<ProductionHistoryState> {
    Q_OBJECT
public:
    explicit ProductionHistoryController(SalesLocalDataSource dataSource, QObject *parent = nullptr);

    const QList<QJsonObject> &rows() const { return state().rows; }
    bool isLoading() const { return state().loading; }
    const std::optional<QString> &error() const { return state().error; }

    // Reads the history; completes when this read's answer was shown or
    // dropped. Never fails outward.
    QCoro::Task<> load();

    int loadsStarted() const { return m_loadsStarted; }

private:
    SalesLocalDataSource m_dataSource;
    quint64 m_generation = 0;
    int m_loadsStarted = 0;
};

}  // namespace qv
