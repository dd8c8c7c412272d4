#pragma once

// The "Desempenho" tab of the finance screen: a forward-looking view of the
// current stock with no date filter. Five figure cards, the counts of
// materials by cost status, and a searchable, sortable list of the materials
// with their quantity, cost, sale price, margin or warnings and potential
// profit. Every figure comes computed from the service; the tab writes nothing.
//
// Wide (a window at least 720 wide): header, summary lines, search bar and
// the list one below the other. Compact: the header in a scroll area over the
// handle that opens the summary, search and list in a bottom sheet.
//
// A load reads the material catalogue (for the codes the search knows), then
// the performance figures. Every load carries a generation: only the newest
// applies and the loading flag follows it. A read the service did not answer
// shows the error view with "Tentar novamente"; the figures of the last good
// load stay behind it.

#include "presentation/features/finance/state/performance_rules.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class GradientFigureCard;
class ListSheetHandle;
class PerformanceMaterialsModel;
class TextController;

class PerformanceScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidth = 720;  // narrower than this is compact
    static constexpr int kPullDistance = 72;   // a pull down this far at the top of a list refreshes

    // Needs nothing from its host; the first load starts right after it is built.
    explicit PerformanceScreen(QWidget *parent = nullptr);
    ~PerformanceScreen() override;

    // Loads the figures and the rows again (the retry button and a pull at the
    // top of a list run it). A load started meanwhile wins over this one.
    QCoro::Task<> reload();

    // State, for the host and tests.
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const desempenho::PerformanceFigures &figures() const { return m_figures; }
    const QList<QJsonObject> &materials() const { return m_rows; }
    const QHash<QString, QString> &codesByMaterialId() const { return m_codes; }
    desempenho::Ordenacao ordenacao() const { return m_ordenacao; }
    void setOrdenacao(desempenho::Ordenacao ordenacao);
    // The indexes into materials() the list shows, in its order.
    QList<int> visibleRows() const;
    bool isCompact() const { return m_compact; }

    // Parts, for tests.
    TextController *searchController() const { return m_search; }
    QLineEdit *searchField() const { return m_searchField; }
    QComboBox *sortSelector() const { return m_sortSelector; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QPushButton *retryButton() const { return m_retry; }
    QListView *listView() const { return m_list; }
    // The text of the list's empty panel ("" while rows are shown).
    QString emptyText() const;
    QList<GradientFigureCard *> cards() const;
    QStringList summaryLines() const;
    ListSheetHandle *listHandle() const { return m_handle; }
    DraggableListSheet *listSheet() const { return m_sheet; }
    QListView *sheetList() const { return m_sheetList; }
    // Completes when the sheet closes.
    QCoro::Task<> openListSheet();

Q_SIGNALS:
    // A load ended (applied, failed or dropped as outdated).
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Body;

    void buildUi();
    Body buildBody(bool sheet);
    QWidget *buildHeader(QVBoxLayout *&cardsHolder);
    void applyLayout();
    void arrangeCards();
    void applyRows();
    void renderState();
    void renderFigures();
    void watchPull(QListView *list);

    TextController *m_search = nullptr;
    bool m_loading = false;
    std::optional<QString> m_error;
    desempenho::Ordenacao m_ordenacao = desempenho::Ordenacao::margemMaiorMenor;
    desempenho::PerformanceFigures m_figures;
    QList<QJsonObject> m_rows;
    QHash<QString, QString> m_codes;
    quint64 m_generation = 0;

    PerformanceMaterialsModel *m_model = nullptr;

    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QStackedWidget *m_layouts = nullptr;
    QWidget *m_wide = nullptr;
    QWidget *m_compactPage = nullptr;
    QWidget *m_wideHeader = nullptr;
    QWidget *m_compactHeader = nullptr;
    QWidget *m_wideCards = nullptr;
    QWidget *m_compactCards = nullptr;
    QList<QLabel *> m_summary;
    QLineEdit *m_searchField = nullptr;
    QComboBox *m_sortSelector = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_listEmpty = nullptr;
    ListSheetHandle *m_handle = nullptr;

    QPointer<DraggableListSheet> m_sheet;
    QPointer<QListView> m_sheetList;
    QPointer<QStackedWidget> m_sheetStack;
    QPointer<QLabel> m_sheetEmpty;
    QPointer<QComboBox> m_sheetSort;
    QList<QPointer<QLabel>> m_sheetSummary;

    bool m_compact = false;
    bool m_arranged = false;
    bool m_sheetOpen = false;
};

}  // namespace qv
