// The shared tab host: drawn and sized as a tab widget in both of its looks,
// its pages built when the options say, and the tab widget's calls answered
// by tab index.
#include "presentation/widgets/quarv_tab_host.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>

using namespace qv;
using Build = TabIndexedStackBody::Build;

namespace {

const QStringList kLabels{QStringLiteral("Geral"), QStringLiteral("Balança"), QStringLiteral("Movimentações")};

// A page with something to see and something to focus.
QWidget *demoPage(int index, QWidget *parent = nullptr) {
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("demoPage%1").arg(index));
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("Página %1").arg(index + 1), page));
    auto *field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("demoField%1").arg(index));
    column->addWidget(field);
    column->addStretch(1);
    return page;
}

QList<QuarvTab> demoTabs(QList<int> *built = nullptr) {
    QList<QuarvTab> tabs;
    for (int i = 0; i < kLabels.size(); ++i) {
        tabs.append({.label = kLabels.at(i), .build = [i, built] {
                         if (built) {
                             built->append(i);
                         }
                         return demoPage(i);
                     }});
    }
    return tabs;
}

QImage picture(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

// Each look beside a tab widget built the same way, with the style alone and
// with a style sheet for the tabs like the application's: the same picture on
// the first tab and after a switch, the same sizes, the bar and the page in
// the same places.
TEST(QuarvTabHostTest, DrawsAndSizesAsATabWidgetInBothLooks) {
    const QString tabSheet = QStringLiteral(
        "QTabBar::tab { color: #555; background: transparent; border: none; border-bottom: 1px solid #ccc; "
        "padding: 8px 16px; }\n"
        "QTabBar::tab:selected { color: #111; border-bottom: 3px solid #1565c0; }\n");
    for (const auto &[documentMode, sheet] :
         QList<std::pair<bool, QString>>{{true, {}}, {false, {}}, {true, tabSheet}, {false, tabSheet}}) {
        SCOPED_TRACE(documentMode ? "document mode" : "framed pane");
        SCOPED_TRACE(sheet.isEmpty() ? "style alone" : "tab style sheet");
        QWidget window;
        window.setStyleSheet(sheet);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto *reference = new QTabWidget(&window);
        reference->setDocumentMode(documentMode);
        for (int i = 0; i < kLabels.size(); ++i) {
            reference->addTab(demoPage(i), kLabels.at(i));
        }
        auto *host = new QuarvTabHost({.documentMode = documentMode, .build = Build::allAtOnce}, &window);
        host->setTabs(demoTabs());
        row->addWidget(reference);
        row->addWidget(host);
        window.resize(900, 360);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        EXPECT_EQ(host->sizeHint(), reference->sizeHint());
        EXPECT_EQ(host->minimumSizeHint(), reference->minimumSizeHint());
        EXPECT_EQ(host->size(), reference->size());
        for (const int tab : {0, 2}) {
            SCOPED_TRACE(tab);
            reference->setCurrentIndex(tab);
            host->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(host->tabBar()->geometry(), reference->tabBar()->geometry());
            EXPECT_EQ(host->currentWidget()->mapTo(host, QPoint(0, 0)),
                      reference->currentWidget()->mapTo(reference, QPoint(0, 0)));
            EXPECT_EQ(host->currentWidget()->size(), reference->currentWidget()->size());
            EXPECT_TRUE(picture(host) == picture(reference));
        }
    }
}

// Options x switches: which pages exist after each step, and that the shown
// page is the current tab's.
TEST(QuarvTabHostTest, BuildsPagesWhenTheOptionsSay) {
    struct Case {
        const char *name;
        Build build;
        QList<int> switches;
        QList<int> builtAfter;
    };
    const QList<Case> cases{
        {"lazy, never switched", Build::onFirstShow, {}, {0}},
        {"lazy, each tab once, the first again", Build::onFirstShow, {2, 0, 2}, {0, 2}},
        {"lazy, every tab", Build::onFirstShow, {1, 2}, {0, 1, 2}},
        {"eager, never switched", Build::allAtOnce, {}, {0, 1, 2}},
        {"eager, switched", Build::allAtOnce, {2, 1}, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> built;
        QuarvTabHost host({.objectName = QStringLiteral("demoTabs"), .build = c.build});
        host.setTabs(demoTabs(&built));
        host.resize(480, 320);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        for (const int tab : c.switches) {
            host.setCurrentIndex(tab);
            EXPECT_EQ(host.currentWidget()->objectName(), QStringLiteral("demoPage%1").arg(tab));
            EXPECT_TRUE(host.currentWidget()->isVisible());
        }
        EXPECT_EQ(built, c.builtAfter);
        EXPECT_EQ(host.objectName(), QStringLiteral("demoTabs"));
    }
}

// The tab widget's calls, asked of a lazy host: widget() builds a page not yet
// shown and leaves the current tab alone; the others answer by tab index.
TEST(QuarvTabHostTest, AnswersTheTabWidgetsCallsByTabIndex) {
    QList<int> built;
    QuarvTabHost host({.documentMode = false});
    QSignalSpy changed(&host, &QuarvTabHost::currentChanged);
    host.setTabs(demoTabs(&built));
    changed.clear();
    host.resize(480, 320);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    EXPECT_EQ(host.count(), 3);
    EXPECT_EQ(host.tabText(1), kLabels.at(1));
    EXPECT_EQ(host.currentIndex(), 0);
    EXPECT_EQ(host.tabBar()->count(), 3);
    EXPECT_FALSE(host.tabBar()->documentMode());
    EXPECT_TRUE(host.tabBar()->expanding());

    QWidget *second = host.widget(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), QStringLiteral("demoPage1"));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(built, (QList<int>{0, 1}));
    EXPECT_EQ(host.widget(1), second) << "built once";
    EXPECT_EQ(host.currentIndex(), 0);
    EXPECT_EQ(host.indexOf(second), 1);
    EXPECT_EQ(host.indexOf(&host), -1);
    EXPECT_EQ(host.indexOf(nullptr), -1);
    EXPECT_EQ(host.widget(3), nullptr);
    EXPECT_EQ(host.widget(-1), nullptr);
    EXPECT_TRUE(changed.isEmpty());

    // The signal comes once the new page shows.
    bool shownWhenTold = false;
    QObject::connect(&host, &QuarvTabHost::currentChanged, &host,
                     [&](int index) { shownWhenTold = host.widget(index)->isVisible(); });
    host.setCurrentIndex(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);
    EXPECT_TRUE(shownWhenTold);
    EXPECT_EQ(host.indexOf(host.currentWidget()), 2);
}

// Ctrl+Tab from a field inside a page steps to the next tab and round past the
// last; Ctrl+Shift+Tab steps back.
TEST(QuarvTabHostTest, CtrlTabStepsThroughTheTabs) {
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *host = new QuarvTabHost({.build = Build::allAtOnce}, &window);
    host->setTabs(demoTabs());
    column->addWidget(host);
    window.resize(480, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    host->widget(0)->findChild<QLineEdit *>()->setFocus();

    struct Step {
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const QList<Step> steps{{Qt::ControlModifier, 1},
                            {Qt::ControlModifier, 2},
                            {Qt::ControlModifier, 0},
                            {Qt::ControlModifier | Qt::ShiftModifier, 2}};
    for (const Step &step : steps) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab, step.modifiers);
        EXPECT_EQ(host->currentIndex(), step.expected);
    }
}
