#pragma once

// The past production runs, newest as the service orders them: a title bar
// with the back arrow, the close and the refresh buttons, a progress ring
// while a read runs, "Nenhum processo encontrado." for a history without runs,
// else one card per run. A card (a click, or Enter on the current one) opens
// the run's details page inside the same screen; the back arrow and Escape
// return to the list.
//
// A read that failed says so ("Não foi possível carregar o histórico de
// produção.") instead of the empty text, and keeps the cards it had, with the
// text in a line above them. The screen reads once when it is made and again
// on every refresh; reads overlap without an older answer winning.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

namespace qv {

class ProductionHistoryCardDelegate;
class ProductionHistoryController;
class ProductionHistoryDetailsScreen;
class ProductionHistoryListModel;
class QuarvProgressRing;
class ScreenTitleBar;

class ProductionHistoryScreen : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 720;

    explicit ProductionHistoryScreen(SalesLocalDataSource dataSource, QWidget *parent = nullptr);
    ~ProductionHistoryScreen() override;

    ProductionHistoryController *controller() const { return m_controller; }

    // Reads the history again (the refresh button).
    void load();
    // Opens the details page of the shown row at `row`.
    void openDetails(int row);
    // Back from the details page to the list; false when the list shows.
    bool closeDetails();
    ProductionHistoryDetailsScreen *details() const;

    // Which state the list area shows: "loading", "empty", "failed" or "list".
    QString shownState() const;
    // The failure line above the cards (rows kept after a failed read).
    bool showsFailureLine() const;

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

    ScreenTitleBar *titleBar() const { return m_titleBar; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *closeButton() const { return m_close; }
    QListView *listView() const { return m_view; }
    ProductionHistoryListModel *listModel() const { return m_model; }
    ProductionHistoryCardDelegate *cardDelegate() const { return m_delegate; }
    QWidget *listArea() const { return m_listArea; }

Q_SIGNALS:
    // The close button, or the back arrow on the list, outside a dialog.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitleBar();
    void buildListArea();
    void render();
    void goBack();
    void requestClose();

    ProductionHistoryController *m_controller = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_listArea = nullptr;
    QWidget *m_failureLine = nullptr;
    QLabel *m_failureLabel = nullptr;
    QStackedWidget *m_states = nullptr;
    QuarvProgressRing *m_ring = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_failed = nullptr;
    QWidget *m_listPage = nullptr;
    QListView *m_view = nullptr;
    ProductionHistoryListModel *m_model = nullptr;
    ProductionHistoryCardDelegate *m_delegate = nullptr;
    QPointer<ProductionHistoryDetailsScreen> m_details;
    QList<QJsonObject> m_shownRows;
    bool m_compact = false;
    bool m_filterInstalled = false;
};

}  // namespace qv
