#pragma once

// The "Compra" tab of the offline shell: a purchase taken without the
// service, assembled from the supplier, the payee and the material lines, kept
// as a draft in the offline database after every change and turned into an
// offline order by the finalize step.
#include "offline/storage/offline_database_models.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

class OfflinePurchaseSection : public QWidget {
    Q_OBJECT
public:
    // onOrderSaved runs after an order was stored or rewritten and the screen
    // was reset (the shell refreshes its orders tab with it).
    explicit OfflinePurchaseSection(std::function<void()> onOrderSaved, QWidget *parent = nullptr);
    ~OfflinePurchaseSection() override;

    // Reads the catalogue, payees and next order number from the offline
    // database and restores the draft.
    QCoro::Task<> reload();
    // Fills the purchase from a stored order that was not sent yet.
    QCoro::Task<> loadOrderForEditing(OfflineOrderRow row);
    // Lines, a supplier, a payee or an order being edited are on the screen.
    bool hasUnsavedWork() const;

private:
    std::function<void()> m_onOrderSaved;
};

// The shell's tab body: the purchase section, nothing more.
class OfflinePurchaseTab : public QWidget {
    Q_OBJECT
public:
    explicit OfflinePurchaseTab(std::function<void()> onOrderSaved, QWidget *parent = nullptr);
    OfflinePurchaseSection *section() const { return m_section; }

private:
    OfflinePurchaseSection *m_section = nullptr;
};

}  // namespace qv
