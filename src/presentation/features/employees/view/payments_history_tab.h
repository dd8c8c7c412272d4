#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QListView;
class QStackedWidget;

namespace qv {

class LongPressGesture;
class PaymentsHistoryModel;

// "Pagamentos" of the HR screen: the payments of every employee in one year,
// as the finance service lists them, each correctable or removable from its
// menu (a long press or the context menu). It loads when created; the HR
// screen calls reload() each time the tab is selected. A failed list shows
// "Nenhum pagamento encontrado.". Two loads may overlap: the last to finish
// is shown.
class PaymentsHistoryTab : public QWidget {
    Q_OBJECT
public:
    explicit PaymentsHistoryTab(SalesLocalDataSource client, QWidget *parent = nullptr);
    ~PaymentsHistoryTab() override;

    const PaymentsHistoryTabState &state() const { return m_state; }
    PaymentsHistoryModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }

    void reload();
    // The year of the drop-down; the list reloads.
    void chooseYear(int year);

    // The user's actions, as the controls run them.
    QCoro::Task<> load();
    QCoro::Task<> showPaymentMenu(int row);

Q_SIGNALS:
    // After every change of the state (tests wait on it).
    void stateChanged();

private:
    void setState(PaymentsHistoryTabState state, bool entriesArrived = false);
    void render();

    SalesLocalDataSource m_client;
    PaymentsHistoryTabState m_state;
    int m_currentYear = 0;

    QComboBox *m_years = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    QListView *m_list = nullptr;
    PaymentsHistoryModel *m_model = nullptr;
    LongPressGesture *m_rowPress = nullptr;
    bool m_rendering = false;
};

}  // namespace qv
