#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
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

    // Reads the orders again; nothing while the tab is not shown (it reads
    // them when it shows).
    void reload();

    bool isLoading() const { return m_loading; }
    const QList<OfflineOrderRow> &rows() const { return m_rows; }
    // How many times the orders were read.
    int reloadCount() const { return m_reloads; }

    // The steps behind the cards' buttons.
    QCoro::Task<> showDetails(OfflineOrderRow row);
    QCoro::Task<> editOrder(OfflineOrderRow row);
    QCoro::Task<> deleteOrder(OfflineOrderRow row);

Q_SIGNALS:
    // The user confirmed editing this pending or failed order.
    void editOrderRequested(const OfflineOrderRow &row);
    // An order was deleted.
    void ordersChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildCard(const OfflineOrderRow &row);

    QString m_dateFormat;
    bool m_loading = true;
    bool m_loadedOnce = false;
    int m_reloads = 0;
    QList<OfflineOrderRow> m_rows;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

}  // namespace qv
