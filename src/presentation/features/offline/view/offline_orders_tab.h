#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class QVBoxLayout;

namespace qv {

// The "Pedidos" tab of the offline shell: every stored order as a card, with
// its details, and editing or deleting the pending and failed ones.
class OfflineOrdersTab : public QWidget {
    Q_OBJECT
public:
    explicit OfflineOrdersTab(QString dateFormat = QStringLiteral("dd/MM/yyyy HH:mm"), QWidget *parent = nullptr);
    ~OfflineOrdersTab() override;

    // Reads the orders again (only while the tab is shown).
    void reload();
    QCoro::Task<> reloadAsync();

    bool isLoading() const { return m_loading; }
    const QList<OfflineOrderRow> &rows() const { return m_rows; }

    // The steps behind the cards' buttons.
    QCoro::Task<> showDetails(OfflineOrderRow row);
    QCoro::Task<> editOrder(OfflineOrderRow row);
    QCoro::Task<> deleteOrder(OfflineOrderRow row);

Q_SIGNALS:
    // The user confirmed editing this pending or failed order.
    void editOrderRequested(const OfflineOrderRow &row);
    // An order was deleted.
    void ordersChanged();

private:
    void rebuild();

    QString m_dateFormat;
    bool m_loading = true;
    QList<OfflineOrderRow> m_rows;
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace qv
