#pragma once

// What the stock screen hands to the flows it starts (a stock action, a
// transfer, a physical count, the count history): its stock list, its loading
// flag, its reload, and the service client. Every flow stops without showing
// anything once `screen` is gone.
#include "domain/entities/inventory_item.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

class SalesLocalDataSource;

namespace inventory {
class TransferKeyKeeper;
}

struct InventoryFlowContext {
    QPointer<QWidget> screen;                             // dialogs open over it; none: the flow ends
    SalesLocalDataSource *dataSource = nullptr;            // the shared service client
    std::function<QList<InventoryItem>()> items;           // the stock list as now loaded
    std::function<bool()> loading;                         // the screen is loading or posting
    std::function<void(bool)> setLoading;                  // a transfer holds the flag while it posts
    std::function<void(QList<InventoryItem>)> replaceItems;  // a transfer's balances, shown at once
    std::function<QCoro::Task<void>()> reload;             // the whole list again (awaitable)
    inventory::TransferKeyKeeper *transferKeys = nullptr;  // lives as long as the screen

    bool screenOpen() const { return !screen.isNull(); }
};

// The user a stock operation (a count, a production run) is posted under: the
// remembered login, else the one signed in now, else "sistema".
QString inventoryOperationUser();

}  // namespace qv
