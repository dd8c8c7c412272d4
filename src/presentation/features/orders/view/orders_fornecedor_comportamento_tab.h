#pragma once

// The "Comportamento" tab of the orders screen: which suppliers keep their
// own rhythm of bringing material and which fall behind it. The service's
// rows are brought to today with FornecedorComportamentoCalculator, counted
// by status on five cards that also filter the list, searched by name, and
// a row opens its behaviour detail: the supplier panel in a dialog, or, for a
// client, the client detail on its profile tab.
//
// Desktop (a window wider than 768): the cards, the search field and the
// table. Compact: the cards in a grid and the handle that opens the list in
// a bottom sheet with its own search field bound to the same text.
//
// Every load carries a generation: an answer to an older load is dropped and
// the loading flag follows the newest one.

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/state/orders_fornecedor_comportamento_rules.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qv {

class AppScope;
class ListSheetHandle;
class TextController;
class OrdersFornecedorComportamentoModel;

// One status card: a rounded tile on a diagonal gradient of its colour, its
// label in white and the count below it; the chosen card has a white border.
// The figure card in its figure-below form, sized by the tab.
class OrdersFornecedorComportamentoStatusCard : public GradientFigureCard {
    Q_OBJECT
public:
    OrdersFornecedorComportamentoStatusCard(fornecedor_comportamento::StatusCard card, QWidget *parent = nullptr);

    fornecedor_comportamento::StatusCard card() const { return m_card; }
    QString label() const { return shownTitle(); }
    QString countText() const { return config().value; }

    void setCount(int count);

    std::function<void()> onTap;

private:
    fornecedor_comportamento::StatusCard m_card;
};

class OrdersFornecedorComportamentoTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidth = 768;  // a window this wide or narrower is compact
    static constexpr int kCardsRowWidth = 980;  // the cards share one row from this width on
    static constexpr int kScrollCardWidth = 200;
    static constexpr int kCardSpacing = 10;
    static constexpr int kMargin = 12;  // around the tab's content
    static constexpr int kDialogPanelWidth = 520;

    // `scope` is the one the client detail opens with. The first load starts
    // right after the tab is built.
    explicit OrdersFornecedorComportamentoTab(AppScope &scope, QWidget *parent = nullptr);
    ~OrdersFornecedorComportamentoTab() override;

    // State, for the host and tests.
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QString &statusFilter() const { return m_filter; }
    const fornecedor_comportamento::StatusCounts &counts() const { return m_counts; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    // The rows the views show, in the service's order.
    QList<QJsonObject> filteredRows() const;
    int filteredCount() const;
    bool isCompact() const;
    bool cardsInOneRow() const { return m_cardsOneRow; }

    // Parts, for tests.
    TextController *searchController() const { return m_search; }
    QLineEdit *searchField() const { return m_searchField; }
    QPushButton *refreshButton() const;
    QLabel *errorLabel() const { return m_errorLabel; }
    QWidget *progressIndicator() const { return m_progress; }
    OrdersFornecedorComportamentoStatusCard *statusCard(fornecedor_comportamento::StatusCard card) const;
    QScrollArea *cardsArea() const { return m_cardsArea; }
    QListView *tableView() const { return m_table; }
    QWidget *tableHeader() const { return m_tableHeader; }
    QLabel *tableEmptyLabel() const { return m_tableEmpty; }
    QLabel *compactHint() const { return m_hint; }
    ListSheetHandle *listHandle() const { return m_handle; }
    // The list sheet while it is open, else null.
    DraggableListSheet *listSheet() const { return m_sheet; }
    QListView *sheetList() const { return m_sheetList; }
    QLineEdit *sheetSearchField() const { return m_sheetSearch; }
    QLabel *sheetEmptyLabel() const { return m_sheetEmpty; }
    // The texts of a table line, column by column ("Nome" .. "Qtd").
    QStringList tableLineTexts(int filteredRow) const;
    // The header's column titles as drawn now (elided where a column is narrow).
    QStringList tableHeaderTitles() const;
    // The line the table shows at a point of its viewport.
    int tableRowAt(const QPoint &viewportPos) const;

    // The actions, as the buttons, cards and lines run them.
    QCoro::Task<> reload();
    void selectStatus(const QString &filter);
    QCoro::Task<> openDetail(int filteredRow);
    QCoro::Task<> openListSheet();

Q_SIGNALS:
    // A load ended (answered, failed or dropped as outdated).
    void loadFinished();
    // A detail's requests ended and its dialog or screen is about to show.
    void detailShowing();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildCards();
    QWidget *buildDesktopBody();
    QWidget *buildCompactBody();
    QWidget *buildSheetContent();
    void applyLayout();
    void arrangeCards();
    void applyLocalFilter();
    void renderState();
    void renderCards();
    QCoro::Task<> openDetailOf(QJsonObject row);
    QCoro::Task<> showPanelDialog(QJsonObject detail, QList<QJsonObject> serie, bool tendencia, QString title);

    AppScope &m_scope;
    SalesLocalDataSource m_source;
    TextController *m_search = nullptr;

    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_filter;
    fornecedor_comportamento::StatusCounts m_counts;
    QList<QJsonObject> m_rows;
    quint64 m_generation = 0;
    bool m_openingDetail = false;

    OrdersFornecedorComportamentoModel *m_model = nullptr;

    QWidget *m_desktopHeader = nullptr;
    QWidget *m_compactHeader = nullptr;
    QPushButton *m_refreshDesktop = nullptr;
    QPushButton *m_refreshCompact = nullptr;
    QLabel *m_errorLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_progress = nullptr;
    QScrollArea *m_cardsArea = nullptr;
    QWidget *m_cardsBox = nullptr;
    QList<OrdersFornecedorComportamentoStatusCard *> m_cards;
    QWidget *m_desktopBody = nullptr;
    QWidget *m_compactBody = nullptr;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_tableHeader = nullptr;
    QStackedWidget *m_tableStack = nullptr;
    QListView *m_table = nullptr;
    QLabel *m_tableEmpty = nullptr;
    QLabel *m_hint = nullptr;
    ListSheetHandle *m_handle = nullptr;

    QPointer<DraggableListSheet> m_sheet;
    QPointer<QListView> m_sheetList;
    QPointer<QLineEdit> m_sheetSearch;
    QPointer<QLabel> m_sheetEmpty;
    QPointer<QStackedWidget> m_sheetStack;

    bool m_compactShown = false;
    bool m_cardsOneRow = true;
    bool m_arranged = false;
};

}  // namespace qv
