#pragma once

// The "Fidelizacao" tab of the orders screen: how loyal the accounts of the
// yard's whole PIX base are. The service's summary fills five cards that also
// filter the list; the accounts are searched by name and listed by class and
// name, with their orders, total, registration and last movement.
//
// Desktop (a window wider than 768): the cards in one row, the search field,
// the chips and the table. Compact: the cards in a grid, a hint and the
// handle that opens the list in a bottom sheet with its own search field
// bound to the same text and the chips.
//
// Every load carries a generation: an answer to an older load is dropped and
// the loading flag follows the newest one. A failed load keeps the summary
// counts and empties the list.

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/state/orders_client_fidelizacao_rules.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class ListSheetHandle;
class TextController;
class OrdersClientFidelizacaoModel;
class OrdersClientFidelizacaoChips;

// One summary card: filled with its class colour (stronger when it stands
// for the current filter), the label in white and the count below it.
class OrdersClientFidelizacaoCard : public QWidget {
    Q_OBJECT
public:
    explicit OrdersClientFidelizacaoCard(fidelizacao::Filtro filtro, QWidget *parent = nullptr);

    fidelizacao::Filtro filtro() const { return m_filtro; }
    QString label() const;
    QString countText() const { return m_countText; }
    bool isSelected() const { return m_selected; }

    void setCount(qint64 count);
    void setSelected(bool selected);
    void setCompact(bool compact);

    std::function<void()> onTap;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    fidelizacao::Filtro m_filtro;
    QString m_countText = QStringLiteral("0");
    bool m_selected = false;
    bool m_compact = false;
};

class OrdersClientFidelizacaoTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidth = 768;  // a window this wide or narrower is compact
    static constexpr int kMargin = 12;

    // The tab needs nothing from its host; the first load starts right after
    // it is built.
    explicit OrdersClientFidelizacaoTab(QWidget *parent = nullptr);
    ~OrdersClientFidelizacaoTab() override;

    // State, for the host and tests.
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    fidelizacao::Filtro filtro() const { return m_filtro; }
    const fidelizacao::Resumo &resumo() const { return m_resumo; }
    const QList<fidelizacao::FidRow> &rows() const { return m_rows; }
    // The rows the views show, in their order.
    QList<fidelizacao::FidRow> filteredRows() const;
    int filteredCount() const;
    bool isCompact() const { return m_compact; }

    // Parts, for tests.
    TextController *searchController() const { return m_search; }
    QLineEdit *searchField() const { return m_searchField; }
    // The refresh button of the current form.
    QWidget *refreshButton() const;
    QLabel *noteLabel() const;
    QLabel *errorLabel() const { return m_errorLabel; }
    QWidget *progressIndicator() const { return m_progress; }
    OrdersClientFidelizacaoCard *card(fidelizacao::Filtro filtro) const;
    // The chip of a filter on the desktop form, or in the open list sheet.
    QPushButton *chip(fidelizacao::Filtro filtro) const;
    QPushButton *sheetChip(fidelizacao::Filtro filtro) const;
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
    // The texts of a shown line: name, class label, orders, total,
    // registration and last movement.
    QStringList lineTexts(int filteredRow) const;

    // The actions, as the buttons, cards and chips run them.
    QCoro::Task<> reload();
    // A chip: sets its filter.
    void setFiltro(fidelizacao::Filtro filtro);
    // A summary card: toggles its filter (fidelizacao::cardTap).
    void tapCard(fidelizacao::Filtro filtro);
    // Completes when the sheet closes.
    QCoro::Task<> openListSheet();

Q_SIGNALS:
    // A load ended (answered, failed or dropped as outdated).
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildSheetContent();
    void applyLayout();
    void arrangeCards();
    void applyFilter();
    void renderState();
    void renderCounts();

    SalesLocalDataSource m_source;
    TextController *m_search = nullptr;

    bool m_loading = false;
    std::optional<QString> m_error;
    fidelizacao::Filtro m_filtro = fidelizacao::Filtro::todos;
    fidelizacao::Resumo m_resumo;
    QList<fidelizacao::FidRow> m_rows;
    QList<int> m_order;  // of m_rows, sorted once per load
    quint64 m_generation = 0;

    OrdersClientFidelizacaoModel *m_model = nullptr;

    QLabel *m_note = nullptr;
    QPushButton *m_refreshDesktop = nullptr;
    QToolButton *m_refreshCompact = nullptr;
    QLabel *m_errorLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_progress = nullptr;
    QGridLayout *m_cardsGrid = nullptr;
    QList<OrdersClientFidelizacaoCard *> m_cards;
    QStackedWidget *m_bodies = nullptr;
    QWidget *m_desktopBody = nullptr;
    QWidget *m_compactBody = nullptr;
    QLineEdit *m_searchField = nullptr;
    OrdersClientFidelizacaoChips *m_chips = nullptr;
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
    QPointer<OrdersClientFidelizacaoChips> m_sheetChips;

    bool m_compact = false;
    bool m_arranged = false;
    bool m_sheetOpen = false;
};

}  // namespace qv
