#pragma once

// The "Estoque" tab of the stock screen. From the width it is given it takes
// one of two forms: wide (720 and above), the action bar, the figure cards and
// the list filling the rest; compact, the action menu and the cards in a
// scrolling column with the handle that opens the list as a sheet pinned at
// the bottom. It draws the screen's stock list, loading flag, failure and
// highlighted material, and redraws when any of them changes.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class InventoryActionBar;
class InventoryKpiCards;
class ListSheetHandle;
class InventoryListPanel;
class InventoryScreen;

class InventoryStockTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentMargin = 16;
    static constexpr int kGap = 12;

    explicit InventoryStockTab(InventoryScreen *screen, QWidget *parent = nullptr);
    ~InventoryStockTab() override;

    bool isCompactForm() const { return m_compact; }
    InventoryActionBar *actionBar() const { return m_actionBar; }
    InventoryKpiCards *kpiCards() const { return m_cards; }
    // The list of the wide form (hidden in the compact one).
    InventoryListPanel *listPanel() const { return m_panel; }
    // The handle of the compact form (hidden in the wide one).
    ListSheetHandle *listHandle() const { return m_handle; }
    // The list panel of the open sheet, or null.
    InventoryListPanel *sheetPanel() const;

    // Opens the list as a bottom sheet (the handle's tap and upward drag).
    void openListSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyForm(bool compact);
    void render();
    void renderHighlight();
    void renderPanel(InventoryListPanel *panel);
    QCoro::Task<> runListSheet();

    QPointer<InventoryScreen> m_screen;
    bool m_compact = false;
    bool m_formSet = false;
    int m_entriesShape = -1;  // how many of the list's thresholds the entries were made for

    QStackedWidget *m_forms = nullptr;
    QWidget *m_wide = nullptr;
    QVBoxLayout *m_wideColumn = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_compactColumn = nullptr;
    InventoryActionBar *m_actionBar = nullptr;
    InventoryKpiCards *m_cards = nullptr;
    InventoryListPanel *m_panel = nullptr;
    ListSheetHandle *m_handle = nullptr;
    QPointer<InventoryListPanel> m_sheetPanel;
    bool m_sheetOpen = false;
};

}  // namespace qv
