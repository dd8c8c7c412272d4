/*
 * Checks the selection dialog in two layers. The functions behind it, such as filtering, paging
 * and geometry, are called with fixed numbers and need no window. The dialog tests open it over a
 * shown host, wait until its entries have arrived, send keys and mouse events, and then run the
 * task, which yields the chosen entry or nothing. A view is ready for these checks once its wait
 * is over, and the action that closes it has to come before the task is run. Small coroutines play
 * the source of the list: they answer at once, fail, or hold back until a signal.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/http/api_failure.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

// An entry that is not a text, for the tests in which the dialog has to be told what label to
// show.
struct Driver {
    QString code;
    QString name;
};

// The list is taken by value, so it lives in the coroutine itself and does not depend on the
// caller's temporary.
QCoro::Task<QList<QString>> ready(QList<QString> items) {
    co_return items;
}

// The co_return after the throw makes this a coroutine. The exception is therefore kept in the
// task and comes out where the task is awaited, not at the call.
QCoro::Task<QList<QString>> failing() {
    throw std::runtime_error("offline");
    co_return {};
}

// Holds an answer back until released.
class Gate : public QObject {
    Q_OBJECT
public:
    // A signal is not remembered: opening the gate before someone waits on it releases nobody. The
    // tests open it once the dialog is seen waiting.
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// The value is kept in the coroutine, but the gate is just pointed to and has to outlive the wait.
template <typename T>
QCoro::Task<T> afterGate(Gate *gate, T value) {
    co_await qCoro(gate, &Gate::opened);
    co_return value;
}

QList<QString> numbered(int count) {
    QList<QString> out;
    for (int i = 0; i < count; ++i) {
        // Padded to three digits, so that sorting by text equals sorting by number: entry 7
        // becomes "Cliente 007" and stands before "Cliente 010". This holds for up to 1000
        // entries.
        out.append(QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return out;
}

// Keeps the host window the dialogs open over. Its 1000 by 800 pixels also decide the size and the
// form the dialog takes.
class SelectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Waits for the dialog with the title to show its entries.
    static SelectionDialogView *waitForView(const QString &title) {
        QuarvDialogRoute *route = waitForRoute(title);
        if (!route) {
            return nullptr;
        }
        auto *view = route->findChild<SelectionDialogView *>();
        // The route appears while the entries may still be on their way. A null result covers a
        // missing route, a missing view and a wait that does not end, so callers check it once.
        if (!view || !waitUntil([&] { return !view->isWaiting(); })) {
            return nullptr;
        }
        pumpEvents();
        return view;
    }

    static void press(QWidget *target, int key) {
        // keyClick has one form for keys and one for characters; the cast picks the one for keys.
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }

    QWidget host;
};

}  // namespace

TEST(SelectionFilterTest, FiltersByFoldedSubstringAndSortsByCharacterCodes) {
    const SelectionLabelIndex index =
        SelectionLabelIndex::build({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"),
                                    QStringLiteral("Ferragens Sul"), QStringLiteral("ALFERES"),
                                    QStringLiteral("Sucata do Fernando"), QStringLiteral("fe r")});
    // The filter returns places in the original list, not texts; this turns them into labels that
    // can be read in a failure.
    auto labels = [&](const QList<int> &entries) {
        QStringList out;
        for (int e : entries) {
            out.append(index.labels.at(e));
        }
        return out;
    };
    struct Case {
        QString query;
        bool ascending;
        QStringList expected;
    };
    // The query is trimmed and compared without case, so "  FeR " finds the same three as "fer". A
    // blank inside a label still counts: "fe r" is not among the results.
    const QList<Case> cases = {
        {QStringLiteral("fer"), true,
         {QStringLiteral("ALFERES"), QStringLiteral("Ferragens Sul"), QStringLiteral("Sucata do Fernando")}},
        {QStringLiteral("  FeR "), false,
         {QStringLiteral("Sucata do Fernando"), QStringLiteral("Ferragens Sul"), QStringLiteral("ALFERES")}},
        {QStringLiteral("zz"), true, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(labels(filterSelectionEntries(index, c.query, c.ascending)), c.expected) << c.query.toStdString();
    }
    const QStringList all = labels(filterSelectionEntries(index, QStringLiteral("   "), true));
    ASSERT_EQ(all.size(), 7) << "a blank query keeps everything";
    // Capital letters have lower codes than small ones, so "Ferragens Sul" stands before "a".
    EXPECT_EQ(all.mid(0, 3), (QStringList{QStringLiteral("A"), QStringLiteral("ALFERES"), QStringLiteral("Ferragens Sul")}));
    const SelectionLabelIndex letters =
        SelectionLabelIndex::build({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")});
    // The places are b 0, A 1 and a 2. By code A is 65, a is 97 and b is 98, which gives 1, 2, 0;
    // the descending order is the exact reverse.
    EXPECT_EQ(filterSelectionEntries(letters, {}, true), (QList<int>{1, 2, 0}));
    EXPECT_EQ(filterSelectionEntries(letters, {}, false), (QList<int>{0, 2, 1}));
}

TEST(SelectionFilterTest, PagesHighlightAndTopEntries) {
    // An empty list still has one page, a partly filled page counts as a whole one (120 by 50
    // gives 3), and the count ends at 9999 even for a million single rows.
    EXPECT_EQ(selectionPageCount(0, 50), 1);
    EXPECT_EQ(selectionPageCount(120, 50), 3);
    EXPECT_EQ(selectionPageCount(100, 50), 2);
    EXPECT_EQ(selectionPageCount(1'000'000, 1), 9999);

    // The first number is the highlighted row, the second the number of rows. Row 3 of 2 is gone,
    // so the highlight returns to 0; without rows it is -1, and from -1 it goes to 0 as soon as
    // rows exist.
    EXPECT_EQ(syncSelectionHighlight(3, 2), 0);
    EXPECT_EQ(syncSelectionHighlight(3, 10), 3);
    EXPECT_EQ(syncSelectionHighlight(-1, 5), 0);
    EXPECT_EQ(syncSelectionHighlight(0, 0), -1);

    const QStringList items = {QStringLiteral("Ana"), QStringLiteral("  bruno "), QStringLiteral("Bruno"),
                               QStringLiteral(""), QStringLiteral("Carla")};
    // Missing, blank and repeated (by case or blanks) top labels give nothing;
    // the first matching entry of the list is taken, in the order of the top list.
    EXPECT_EQ(selectionTopEntries(items, {QStringLiteral("carla"), QStringLiteral("Zeca"), QStringLiteral("BRUNO"),
                                          QStringLiteral(" bruno"), QStringLiteral("  ")}),
              (QList<int>{4, 1}));
    EXPECT_TRUE(selectionTopEntries({}, {QStringLiteral("Ana")}).isEmpty());
}

TEST(SelectionFilterTest, GeometryForWideAndNarrowWindows) {
    struct Case {
        QSize screen;
        int keyboard;
        bool narrow;
        QSize size;
        QMargins margins;
        int chipsMax;
    };
    // In the narrow form 380 is the 400 of the window less 10 on both sides, and 776 is 800 less
    // 12 above and below. With a keyboard of 300 the height is 800 - 300 - 12 - 8 = 480. The last
    // case shows a lower limit: the height stays 240 although the window has just 200.
    const QList<Case> cases = {
        {{1000, 800}, 0, false, {580, 624}, {32, 28, 32, 28}, 140},
        {{1600, 1200}, 0, false, {820, 720}, {32, 28, 32, 28}, 140},
        {{700, 380}, 0, false, {560, 320}, {32, 28, 32, 28}, 140},
        {{1000, 800}, 300, false, {580, 444}, {32, 28, 32, 28}, 140},
        {{400, 800}, 0, true, {380, 776}, {10, 12, 10, 12}, 140},
        {{400, 800}, 300, true, {380, 480}, {10, 12, 10, 8}, 88},
        {{400, 200}, 0, true, {380, 240}, {10, 12, 10, 12}, 140},
    };
    for (const Case &c : cases) {
        const SelectionDialogGeometry g = selectionDialogGeometry(c.screen, c.keyboard);
        EXPECT_EQ(g.narrow, c.narrow);
        EXPECT_EQ(g.size, c.size) << c.screen.width() << "x" << c.screen.height() << " kb " << c.keyboard;
        EXPECT_EQ(g.margins, c.margins);
        EXPECT_EQ(g.chipsMaxHeight, c.chipsMax);
    }
    // The insets of 30 and 20 are added to 8 and not to the 12 used without insets: 30 + 8 = 38
    // above and 20 + 8 = 28 below.
    EXPECT_EQ(selectionDialogGeometry({400, 800}, 0, QMargins(0, 30, 0, 20)).margins, QMargins(10, 38, 10, 28));
}

TEST_F(SelectionDialogTest, PagesOneHundredTwentyEntriesByFifty) {
    auto task = showSelectionDialog<QString>(&host, ready(numbered(120)), QStringLiteral("Selecionar cliente"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar cliente"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pageCount(), 3);
    // 120 entries fill two pages of 50 and leave 20 for the third.
    const QList<int> sizes = {50, 50, 20};
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(view->page(), page);
        EXPECT_EQ(view->pageLabels().size(), sizes.at(page));
        EXPECT_EQ(view->footerLabel()->text(), QStringLiteral("Página %1 de 3").arg(page + 1));
        EXPECT_EQ(view->previousPageButton()->isEnabled(), page > 0);
        EXPECT_EQ(view->nextPageButton()->isEnabled(), page < 2);
        EXPECT_EQ(view->pageLabels().first(), QStringLiteral("Cliente %1").arg(page * 50, 3, 10, QLatin1Char('0')));
        // Clicked on the last page too, where the button is disabled; the check after the loop
        // relies on this extra click having no effect.
        click(view->nextPageButton());
    }
    EXPECT_EQ(view->page(), 2) << "no page after the last";
    click(view->previousPageButton());
    EXPECT_EQ(view->page(), 1);
    // Rows of the model therefore count from the start of the page and not from the start of the
    // list.
    EXPECT_EQ(view->listView()->model()->rowCount(), 50) << "the list holds one page only";
    click(findButton(view, QStringLiteral("Cancelar")));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(SelectionDialogTest, TypingFiltersAtOnceInAnyCaseFromTheFirstPage) {
    // With the three added below there are 63 entries and so a second page, which the test needs
    // in order to see the filter return to the first.
    QList<QString> items = numbered(60);
    items << QStringLiteral("Ferro Velho Silva") << QStringLiteral("ALFERES METAIS") << QStringLiteral("Sucata Fer");
    auto task = showSelectionDialog<QString>(&host, ready(items), QStringLiteral("Selecionar fornecedor"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar fornecedor"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->searchField()->hasFocus()) << "the search field has the keys at start";
    click(view->nextPageButton());
    ASSERT_EQ(view->page(), 1);

    typeText(view->searchField(), QStringLiteral("FER"));
    EXPECT_EQ(view->page(), 0);
    // The filtered rows are sorted as well: the entry added second comes first, since "A" stands
    // before "F".
    EXPECT_EQ(view->pageLabels(), (QStringList{QStringLiteral("ALFERES METAIS"), QStringLiteral("Ferro Velho Silva"),
                                               QStringLiteral("Sucata Fer")}));
    EXPECT_EQ(view->footerLabel()->text(), QStringLiteral("Página 1 de 1"));

    // Typing adds to what is in the field, so it has to be emptied before the next search.
    view->searchField()->clear();
    typeText(view->searchField(), QStringLiteral("xyz"));
    EXPECT_TRUE(view->pageLabels().isEmpty());
    // The message repeats the query, unlike the one for a list that had no entries from the start.
    EXPECT_EQ(view->emptyText(), QStringLiteral("Nenhum resultado para \"xyz\""));
    pressEscape(view->searchField());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(SelectionDialogTest, SortButtonFlipsTheOrderAndReturnsToTheFirstPage) {
    QList<QString> items = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")};
    auto task = showSelectionDialog<QString>(&host, ready(items), QStringLiteral("Selecionar material"),
                                             {.pageSize = 2});
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar material"));
    ASSERT_TRUE(view);
    // In ascending order the pages are A, a and then b. Turned round they are b, a and then A, so
    // the whole list is sorted again and not just the page in view.
    EXPECT_EQ(view->pageLabels(), (QStringList{QStringLiteral("A"), QStringLiteral("a")}));
    EXPECT_EQ(view->sortButton()->toolTip(), QStringLiteral("Alternar ordem"));
    click(view->nextPageButton());
    EXPECT_EQ(view->pageLabels(), QStringList{QStringLiteral("b")});
    click(view->sortButton());
    EXPECT_FALSE(view->isAscending());
    EXPECT_EQ(view->page(), 0);
    EXPECT_EQ(view->pageLabels(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    click(view->nextPageButton());
    EXPECT_EQ(view->pageLabels(), QStringList{QStringLiteral("A")});
    click(findButton(view, QStringLiteral("Cancelar")));
    runTask(std::move(task));
}

TEST_F(SelectionDialogTest, ArrowsMoveWithinThePageAndEnterPicks) {
    auto task = showSelectionDialog<QString>(&host, ready(numbered(7)), QStringLiteral("Selecionar motorista"),
                                             {.pageSize = 5});
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar motorista"));
    ASSERT_TRUE(view);
    // The highlight counts rows of the page, from 0 to 4 here, although the list has seven
    // entries.
    EXPECT_EQ(view->highlighted(), 0) << "the first row is highlighted at start";

    press(view->searchField(), Qt::Key_Up);
    EXPECT_EQ(view->highlighted(), 0);
    EXPECT_FALSE(view->searchField()->hasFocus()) << "the arrows take the keys to the dialog";
    for (int i = 0; i < 8; ++i) {
        // Sent to the view, because the first arrow took the focus from the search field. Eight
        // presses are more than the four steps to the last row.
        press(view, Qt::Key_Down);
    }
    EXPECT_EQ(view->highlighted(), 4) << "the last row of the page stays highlighted";
    EXPECT_EQ(view->page(), 0) << "the arrows do not turn the page";
    // Built by hand, because the last argument marks it as the repeat of a held key. Handled as a
    // fresh press, it would move the highlight to row 3.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeat);
    EXPECT_EQ(view->highlighted(), 4) << "repeats are ignored";
    press(view, Qt::Key_Up);
    EXPECT_EQ(view->highlighted(), 3);
    press(view, Qt::Key_Return);
    // Row 3 of the first page is also entry 3 of the list, since the first page starts at 0.
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("Cliente 003")));
}

TEST_F(SelectionDialogTest, EnterInTheSearchFieldPicksTheHighlightedRow) {
    auto task = showSelectionDialog<QString>(&host, ready({QStringLiteral("Pedro"), QStringLiteral("Paula")}),
                                             QStringLiteral("Selecionar sócio"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar sócio"));
    ASSERT_TRUE(view);
    // Sorted, "Paula" would come first; the filter leaves "Pedro" as the one row, and the
    // highlight on row 0 now means him.
    typeText(view->searchField(), QStringLiteral("ped"));
    // The Enter key of the number pad; other tests use the main Return key.
    press(view->searchField(), Qt::Key_Enter);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("Pedro")));
}

TEST_F(SelectionDialogTest, HighlightIsKeptOnlyWhileItStaysOnThePage) {
    QList<QString> items = numbered(20);
    items << QStringLiteral("Zeca A") << QStringLiteral("Zeca B");
    auto task = showSelectionDialog<QString>(&host, ready(items), QStringLiteral("Selecionar cliente"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar cliente"));
    ASSERT_TRUE(view);
    for (int i = 0; i < 3; ++i) {
        press(view, Qt::Key_Down);
    }
    ASSERT_EQ(view->highlighted(), 3);
    // Matches the numbers 000 to 009. The list has more than four rows after each typed letter, so
    // row 3 stays within the page all the way.
    typeText(view->searchField(), QStringLiteral("Cliente 00"));  // ten rows
    EXPECT_EQ(view->pageLabels().size(), 10);
    EXPECT_EQ(view->highlighted(), 3);
    // Set in one go, so the filter does not pass through shorter texts. Row 3 does not exist among
    // two rows, and the highlight falls back to 0.
    view->searchField()->setText(QStringLiteral("zeca"));  // two rows
    EXPECT_EQ(view->highlighted(), 0);
    view->searchField()->setText(QStringLiteral("nada"));
    EXPECT_EQ(view->highlighted(), -1);
    // With the highlight at -1 there is no entry to answer with, so the dialog has to stay open.
    press(view, Qt::Key_Return);
    EXPECT_TRUE(stillOpen(QuarvDialogRoute::enclosing(view))) << "Enter without rows does nothing";
    click(findButton(view, QStringLiteral("Cancelar")));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(SelectionDialogTest, PressingARowPicksItsEntryOnThePress) {
    auto task = showSelectionDialog<QString>(&host, ready(numbered(5)), QStringLiteral("Selecionar caminhão"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar caminhão"));
    ASSERT_TRUE(view);
    QListView *list = view->listView();
    const QRect row = list->visualRect(list->model()->index(2, 0));
    // Makes sure the rectangle is that of a laid-out row before its centre is used for the press.
    ASSERT_EQ(row.height(), SelectionDialogView::rowHeight);
    // A press without a release: the answer must not wait for the button to come up.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("Cliente 002")));
}

TEST_F(SelectionDialogTest, NoEntriesOrAFailedListShowAnEmptyDialogThatOnlyCloses) {
    for (bool fail : {false, true}) {
        // Just the chosen coroutine is created. The failure of the list does not come out of the
        // dialog's task: both ways end in the same empty dialog and in no value.
        auto task = showSelectionDialog<QString>(&host, fail ? failing() : ready({}),
                                                 QStringLiteral("Selecionar pagamento"));
        SelectionDialogView *view = waitForView(QStringLiteral("Selecionar pagamento"));
        ASSERT_TRUE(view);
        // Guarded, so that the check after the key and the tap can tell a closed route from an
        // open one.
        QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(view);
        EXPECT_EQ(view->footerLabel()->text(), QStringLiteral("Página 1 de 1"));
        EXPECT_FALSE(view->previousPageButton()->isEnabled());
        EXPECT_FALSE(view->nextPageButton()->isEnabled());
        EXPECT_EQ(view->emptyText(), QStringLiteral("Nenhum item disponível."));
        press(view->searchField(), Qt::Key_Return);
        // Unlike in the grouped choice dialog, a tap on the barrier is no way out here; Escape
        // below is.
        tapBarrier(route);
        EXPECT_TRUE(stillOpen(route)) << "neither Enter nor a tap outside closes it";
        pressEscape(view->searchField());
        EXPECT_FALSE(runTask(std::move(task)).has_value());
    }
}

TEST_F(SelectionDialogTest, WaitsBehindASpinnerUntilTheEntriesArrive) {
    // Declared before the task, so the gate outlives the coroutine that waits on its signal.
    Gate gate;
    auto task = showSelectionDialog<QString>(&host, afterGate<QList<QString>>(&gate, numbered(3)),
                                             QStringLiteral("Selecionar cliente"));
    QuarvDialogRoute *route = nullptr;
    // The title is not shown during the wait, so the route cannot be found by it; the last visible
    // route is taken instead.
    ASSERT_TRUE(waitUntil([&] {
        const auto routes = visibleRoutes();
        route = routes.isEmpty() ? nullptr : routes.last();
        return route != nullptr;
    }));
    auto *view = route->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isWaiting());
    EXPECT_FALSE(findWidgetWithText(route, QStringLiteral("Selecionar cliente"))) << "only a spinner";
    EXPECT_LE(view->width(), 120);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !view->isWaiting(); }));
    EXPECT_EQ(view->pageLabels().size(), 3);
    // The small waiting box has to grow to the size that the geometry function gives for the host,
    // here without a keyboard.
    EXPECT_EQ(view->size(), selectionDialogGeometry(host.size(), 0).size);
    pressEscape(view);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(SelectionDialogTest, EscapeWhileWaitingAnswersNothing) {
    Gate gate;
    auto task = showSelectionDialog<QString>(&host, afterGate<QList<QString>>(&gate, numbered(3)),
                                             QStringLiteral("Selecionar cliente"));
    QuarvDialogRoute *route = nullptr;
    // The assignment inside the condition keeps the route that ended the wait.
    ASSERT_TRUE(waitUntil([&] { return !(visibleRoutes().isEmpty()) && (route = visibleRoutes().last()); }));
    pressEscape(route);
    // The task has to finish on Escape alone, while the list is still held back.
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    // Releases the list after the answer was given; letting events run afterwards gives a late use
    // of the closed dialog the chance to show up.
    gate.open();  // the late list finds the dialog gone
    pumpEvents();
}

TEST_F(SelectionDialogTest, MostUsedChipsShowLoadedEntriesOnceAndPickOnPress) {
    const QList<QString> items = {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")};
    auto task = showSelectionDialog<QString>(
        &host, ready(items), QStringLiteral("Selecionar cliente"),
        {.topItems = {QStringLiteral("Carla"), QStringLiteral("Zeca"), QStringLiteral(" carla "), QStringLiteral("Ana")},
         .compactTopItems = true});
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar cliente"));
    ASSERT_TRUE(view);
    // "Zeca" is not among the entries and " carla " repeats the first, which leaves two. They keep
    // the order of the top list, not that of the alphabet.
    EXPECT_EQ(view->topChipLabels(), (QStringList{QStringLiteral("Carla"), QStringLiteral("Ana")}));
    EXPECT_TRUE(findLabel(view, QStringLiteral("Mais selecionados")));
    typeText(view->searchField(), QStringLiteral(" "));
    EXPECT_FALSE(view->topChipLabels().isEmpty()) << "a blank search keeps the chips";
    typeText(view->searchField(), QStringLiteral("b"));
    EXPECT_TRUE(view->topChipLabels().isEmpty()) << "any search text hides them";
    // Emptying the field brings the chips back, so the chip to press is looked for after this and
    // not before.
    view->searchField()->clear();
    CompactUsageChip *carla = nullptr;
    for (auto *chip : view->findChildren<CompactUsageChip *>()) {
        if (chip->label() == QStringLiteral("Carla")) {
            carla = chip;
        }
    }
    ASSERT_TRUE(carla);
    // Like a row, a chip answers on the press, without a release.
    QTest::mousePress(carla, Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("Carla")));
}

TEST_F(SelectionDialogTest, CreatedEntryIsTheAnswer) {
    QWidget *formContext = nullptr;
    SelectionDialogOptions<Driver> options;
    // A Driver has no text of its own to show, so the label comes from its name.
    options.itemLabel = [](const Driver &d) { return d.name; };
    options.createButtonLabel = QStringLiteral("Novo motorista");
    // The outer function is a plain one: it notes the context at once and then returns the task.
    // The coroutine inside captures nothing, since captures would live in a temporary function
    // object that is gone by the time a suspended coroutine goes on.
    options.onCreateAndSelect = [&](QWidget *context) -> QCoro::Task<std::optional<Driver>> {
        formContext = context;
        return [](QWidget *) -> QCoro::Task<std::optional<Driver>> {
            co_return Driver{QStringLiteral("9"), QStringLiteral("Novo")};
        }(context);
    };
    auto task = showSelectionDialog<Driver>(
        &host,
        []() -> QCoro::Task<QList<Driver>> { co_return QList<Driver>{{QStringLiteral("1"), QStringLiteral("Ari")}}; }(),
        QStringLiteral("Selecionar motorista"), options);
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar motorista"));
    ASSERT_TRUE(view);
    click(view->createButton());
    // The created driver was not in the loaded list; it becomes the answer without a further pick.
    const std::optional<Driver> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("9"));
    EXPECT_EQ(formContext, view);
}

TEST_F(SelectionDialogTest, AbandonedCreateReloadsAndClearsTheFilterButNotTheField) {
    // Holds the reload back, so that the busy state lasts long enough to be checked.
    Gate reloadGate;
    int reloads = 0;
    SelectionDialogOptions<QString> options;
    options.createButtonLabel = QStringLiteral("Cadastrar novo");
    // An empty answer means the form was left without creating anything; the dialog then stays
    // open and loads its list again.
    options.onCreateAndSelect = [](QWidget *) -> QCoro::Task<std::optional<QString>> {
        return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
    };
    options.reloadItems = [&]() -> QCoro::Task<QList<QString>> {
        ++reloads;
        return afterGate<QList<QString>>(&reloadGate, {QStringLiteral("Ana"), QStringLiteral("Bia"),
                                                       QStringLiteral("Caio")});
    };
    auto task = showSelectionDialog<QString>(&host, ready({QStringLiteral("Ana"), QStringLiteral("Bia")}),
                                             QStringLiteral("Selecionar cliente"), options);
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar cliente"));
    ASSERT_TRUE(view);
    // A filter has to be in force first, otherwise its removal by the reload could not be seen.
    typeText(view->searchField(), QStringLiteral("bi"));
    ASSERT_EQ(view->pageLabels(), QStringList{QStringLiteral("Bia")});
    click(view->createButton());
    ASSERT_TRUE(waitUntil([&] { return view->isBusy(); }));
    EXPECT_FALSE(view->createButton()->isEnabled()) << "no second create while busy";
    EXPECT_EQ(reloads, 1);
    reloadGate.open();
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_EQ(view->pageLabels(), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Caio")}));
    // After this reload the field and the filter differ: the field still shows "bi", but the query
    // in force is empty, which is why all three entries are listed.
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("bi"));
    EXPECT_TRUE(view->query().isEmpty());
    EXPECT_TRUE(view->createButton()->isEnabled());
    pressEscape(view);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(SelectionDialogTest, TrailingControlsReloadTheListAndPassReloadFailuresOn) {
    bool failReload = false;
    // What a reload hands out. The test changes it later, as if the data had changed behind the
    // dialog.
    QList<QString> served = {QStringLiteral("Caminhão 1"), QStringLiteral("Caminhão 2")};
    // Receives the reload function that the dialog passes to its rows. A later row overwrites it,
    // so it is the one of the row built last.
    std::function<QCoro::Task<>()> reloadFromRow;
    QStringList builtFor;
    SelectionDialogOptions<QString> options;
    options.reloadItems = [&]() -> QCoro::Task<QList<QString>> {
        if (failReload) {
            // The failure lies in the returned task, so it appears when the reload is awaited and
            // not when it is asked for.
            return []() -> QCoro::Task<QList<QString>> {
                throw UserFacingException(QStringLiteral("Falha ao recarregar"));
                co_return {};
            }();
        }
        return ready(served);
    };
    options.itemTrailingBuilder = [&](QWidget *, const QString &entry,
                                      std::function<QCoro::Task<>()> reload) -> QWidget * {
        builtFor.append(entry);
        reloadFromRow = reload;
        auto *button = new QPushButton(QStringLiteral("Editar"));
        return button;
    };
    auto task = showSelectionDialog<QString>(&host, ready(served), QStringLiteral("Selecionar caminhão"), options);
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar caminhão"));
    ASSERT_TRUE(view);
    // The controls may be built after the entries are shown, so the test waits for both rows
    // before it uses the stored function.
    ASSERT_TRUE(waitUntil([&] { return builtFor.size() == 2; }));
    EXPECT_TRUE(findButton(view->listView(), QStringLiteral("Editar")));

    typeText(view->searchField(), QStringLiteral("2"));
    served.append(QStringLiteral("Caminhão 3"));
    // Three entries are loaded now, but the query "2" is kept and still lets one through. The new
    // entry shows once the field is emptied.
    runTask(reloadFromRow());
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("2")) << "a row's reload keeps the query";
    EXPECT_EQ(view->pageLabels(), QStringList{QStringLiteral("Caminhão 2")});
    view->searchField()->clear();
    EXPECT_EQ(view->pageLabels().size(), 3);

    failReload = true;
    // The row that asked for the reload receives the exception. The dialog must drop its busy
    // state on this way out as well and keep the entries it had.
    EXPECT_THROW(runTask(reloadFromRow()), UserFacingException);
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(view->pageLabels().size(), 3) << "the previous entries stay";

    // Pressing a row around its control still picks the row.
    QListView *list = view->listView();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // Close to the left edge of the row, away from the button at its end.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 20, first.center().y()));
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("Caminhão 1")));
}

TEST_F(SelectionDialogTest, ArrowsScrollTheHighlightedRowIntoView) {
    auto task = showSelectionDialog<QString>(&host, ready(numbered(50)), QStringLiteral("Selecionar cliente"));
    SelectionDialogView *view = waitForView(QStringLiteral("Selecionar cliente"));
    ASSERT_TRUE(view);
    QScrollBar *bar = view->listView()->verticalScrollBar();
    // The rows have to be taller than the list, or there would be nothing to scroll.
    ASSERT_GT(bar->maximum(), 0);
    for (int i = 0; i < 20; ++i) {
        press(view, Qt::Key_Down);
    }
    // Twenty steps from row 0 lead to row 20, whose top lies at 20 row heights. The target cannot
    // go past the end of the scroll range, hence the smaller of the two.
    EXPECT_EQ(view->scrollTarget(), qMin(20 * SelectionDialogView::rowHeight, bar->maximum()));
    // The target is known at once, while the bar itself is given time to get there.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == view->scrollTarget(); }));
    pressEscape(view);
    runTask(std::move(task));
}

#include "selection_dialog_test.moc"
