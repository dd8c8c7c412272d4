// The page frame of the full-page screens: the bar at the top, the rows fixed
// above and below the body, the scroll area and the content column inside it,
// at a desktop window's size and at a narrow one.
#include "presentation/widgets/screen_page_frame.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A page size under test, with the name a failure message prints for it.
struct PageSize {
    const char *name;
    QSize size;
};

// The two widths lie on either side of the 1000 pixels that the test below uses to pick the
// expected scrolling. A further size has to fit one of those two expectations as well.
constexpr PageSize kSizes[] = {{"desktop", {1366, 768}}, {"narrow", {360, 640}}};

// One row of the table: what the frame is built from, what the test itself adds to it, and what
// should come out. The defaults describe a page with a short block, no extra rows and no
// scrolling, so a case names just what differs.
struct FrameCase {
    const char *name;
    // Handed to the frame unchanged. A case has to fill in the column, because the test
    // dereferences it without asking whether it is there.
    ScreenPageFrame::Options options;
    // The height of the one block in the column.
    int blockHeight = 40;
    // The footer and the row above are not options of the frame: the test makes these widgets and
    // hands them over by calls after the frame is built.
    bool footer = false;
    bool rowAbove = false;
    // Expected: the column's width at the page's width (0: as wide as the
    // viewport), whether the content scrolls vertically.
    int expectedMaxWidth = 0;
    // Both scroll expectations are read for frames with a scroll area; a case without one leaves
    // the loop before they are used.
    bool scrollsAtDesktop = false;
    bool scrollsNarrow = false;
};

// Shared by the table and by the test that adds the bar later, so both look for the same title and
// object names.
ScreenTitleBar::Options barWithBack() {
    return {.title = QStringLiteral("Cadastro"),
            .objectName = QStringLiteral("demoPageBar"),
            .backToolTip = QStringLiteral("Voltar"),
            .backObjectName = QStringLiteral("demoPageBack")};
}

// The block heights are chosen against the two page heights. A block of 600 with margins of 16 and
// 24 needs 640 pixels: under a bar this is too much for the 640 page, while the 768 page still has
// 128 pixels for the bar. Blocks of 900 and 1200 are taller than both pages, and 40 fits both.
std::vector<FrameCase> frameCases() {
    return {
        {.name = "bar, defaults, short content",
         .options = {.titleBar = barWithBack(), .scroll = {.objectName = QStringLiteral("demoScroll")}, .column = ScreenPageFrame::ColumnOptions{}}},
        {.name = "no bar, own margins and spacing, tall content",
         .options = {.column = ScreenPageFrame::ColumnOptions{.objectName = QStringLiteral("demoBody"),
                                                              .margins = {24, 20, 24, 24},
                                                              .spacing = 12}},
         .blockHeight = 1200,
         .scrollsAtDesktop = true,
         .scrollsNarrow = true},
        {.name = "no horizontal bar, content a little taller than a narrow page",
         .options = {.titleBar = barWithBack(),
                     .scroll = {.horizontalScrollBar = Qt::ScrollBarAlwaysOff},
                     .column = ScreenPageFrame::ColumnOptions{.margins = {16, 16, 16, 24}, .spacing = 8}},
         .blockHeight = 600,
         .scrollsNarrow = true},
        {.name = "centred column of at most 720",
         .options = {.titleBar = barWithBack(), .column = ScreenPageFrame::ColumnOptions{.maxWidth = 720}},
         .expectedMaxWidth = 720},
        {.name = "rows fixed above and below the body",
         .options = {.titleBar = barWithBack(), .column = ScreenPageFrame::ColumnOptions{}},
         .blockHeight = 900,
         .footer = true,
         .rowAbove = true,
         .scrollsAtDesktop = true,
         .scrollsNarrow = true},
        {.name = "no scroll: the column under the bar",
         .options = {.titleBar = barWithBack(), .column = ScreenPageFrame::ColumnOptions{.spacing = 6}, .scrolls = false},
         .blockHeight = 200,
         .footer = true},
    };
}

}  // namespace

TEST(ScreenPageFrameTest, EachOptionShowsAsThePageAsksAtADesktopAndANarrowWidth) {
    // The six cases run at both sizes, twelve pages in all. The loop keeps the returned vector
    // alive, so the reference stays valid in the body.
    for (const FrameCase &c : frameCases()) {
        for (const PageSize &size : kSizes) {
            SCOPED_TRACE(std::string(c.name) + " at " + size.name);
            // Declared before the frame, so it is destroyed after it. The page then deletes the
            // child widgets still in it, which is why nothing made with new below is deleted by
            // hand.
            QWidget page;
            ScreenPageFrame frame(&page, c.options);
            QLabel *above = nullptr;
            if (c.rowAbove) {
                above = new QLabel(QStringLiteral("Aviso"), &page);
                frame.addAboveBody(above);
            }
            auto *block = new QWidget(frame.content());
            // The fixed height makes the content's height known in advance; the width stays free,
            // so that the checks below can read from it what the column leaves to its content.
            block->setFixedHeight(c.blockHeight);
            frame.contentLayout()->addWidget(block);
            // Takes the height left over when the block is shorter than the body.
            frame.contentLayout()->addStretch(1);
            QWidget *footer = nullptr;
            if (c.footer) {
                footer = new QWidget(&page);
                footer->setFixedHeight(56);
                frame.addFooter(footer);
            }
            page.resize(size.size);
            page.show();
            // Positions are read after the window is up and pending layout events have run; before
            // that the widgets may still hold their initial geometry.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();

            // The page's own column has no margins, its rows no gaps.
            EXPECT_EQ(frame.pageLayout()->contentsMargins(), QMargins());
            EXPECT_EQ(frame.pageLayout()->spacing(), 0);

            // Runs down the page: a part that is present must start exactly here and then moves
            // the mark to its own end, so a gap or an overlap between two parts fails.
            int top = 0;
            if (c.options.titleBar) {
                ASSERT_NE(frame.titleBar(), nullptr);
                EXPECT_EQ(frame.titleBar()->objectName(), c.options.titleBar->objectName);
                EXPECT_EQ(frame.titleBar()->titleLabel()->text(), c.options.titleBar->title);
                EXPECT_EQ(frame.titleBar()->geometry().top(), 0);
                EXPECT_EQ(frame.titleBar()->width(), size.size.width());
                top = frame.titleBar()->geometry().bottom() + 1;
            } else {
                EXPECT_EQ(frame.titleBar(), nullptr);
                // A bar that was made but hidden would fail here too.
                EXPECT_EQ(page.findChild<ScreenTitleBar *>(), nullptr);
            }
            if (above) {
                EXPECT_EQ(above->geometry().top(), top);
                top = above->geometry().bottom() + 1;
            }

            // Without a scroll area the content itself is the body. Its geometry counts from its
            // parent, so comparing it with the mark holds for a body placed directly in the page.
            QWidget *body = frame.scrollArea() ? static_cast<QWidget *>(frame.scrollArea()) : frame.content();
            EXPECT_EQ(body->geometry().top(), top);
            const int bottom = footer ? footer->geometry().top() : size.size.height();
            EXPECT_EQ(body->geometry().bottom() + 1, bottom);
            if (footer) {
                // QRect's bottom is the last row inside the rectangle, hence the 1. A footer of 56
                // on the 768 page starts at 712, has its bottom at 767 and so ends at 768.
                EXPECT_EQ(footer->geometry().bottom() + 1, size.size.height());
            }

            const ScreenPageFrame::ColumnOptions column = *c.options.column;
            EXPECT_EQ(frame.content()->objectName(), column.objectName);
            EXPECT_EQ(frame.contentLayout()->contentsMargins(), column.margins);
            EXPECT_EQ(frame.contentLayout()->spacing(), column.spacing);

            // Without scrolling the column spans the page itself, and the checks on the viewport
            // further down have nothing to look at.
            if (!c.options.scrolls) {
                EXPECT_EQ(frame.scrollArea(), nullptr);
                EXPECT_EQ(page.findChild<QScrollArea *>(), nullptr);
                EXPECT_EQ(frame.content()->width(), size.size.width());
                continue;
            }
            QScrollArea *scroll = frame.scrollArea();
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(page.findChild<QScrollArea *>(), scroll);
            EXPECT_EQ(scroll->objectName(), c.options.scroll.objectName);
            EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
            // Lets the area stretch its content to the viewport; otherwise the content would keep
            // its own size and the width check below could not hold.
            EXPECT_TRUE(scroll->widgetResizable());
            EXPECT_EQ(scroll->widget(), frame.content());
            EXPECT_EQ(scroll->horizontalScrollBarPolicy(), c.options.scroll.horizontalScrollBar);

            // The content follows the viewport's width; a capped column stays
            // centred on a wide page and takes the whole of a narrow one.
            const int viewportWidth = scroll->viewport()->width();
            EXPECT_EQ(frame.content()->width(), viewportWidth);
            QWidget *columnBox = frame.contentLayout()->parentWidget();
            // With the cap of 720, a viewport of 1366 gives 720 and one of 360 gives 360.
            const int expected =
                c.expectedMaxWidth > 0 ? std::min(c.expectedMaxWidth, viewportWidth) : viewportWidth;
            EXPECT_EQ(columnBox->width(), expected);
            // For 720 in 1366 the column starts at 323. The tolerance of 1 covers an odd
            // remainder, and without a cap the expected start is 0.
            EXPECT_NEAR(columnBox->x(), (viewportWidth - expected) / 2, 1);
            EXPECT_EQ(block->width(), expected - column.margins.left() - column.margins.right());
            EXPECT_EQ(block->x(), column.margins.left());

            // The scroll bar's maximum is 0 as long as the content fits, so the range tells
            // whether the page scrolls without asking if the bar is visible.
            const bool scrolls = size.size.width() > 1000 ? c.scrollsAtDesktop : c.scrollsNarrow;
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, scrolls);
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        }
    }
}

// Builds the frame without options and adds the parts by calls, in another order than the one they
// should have on the page.
TEST(ScreenPageFrameTest, PartsComeInTheOrderTheScreenAsksAndTheBarKeepsItsActions) {
    QWidget page;
    ScreenPageFrame frame(&page);
    auto *notice = new QLabel(QStringLiteral("Aviso"), &page);
    frame.addAboveBody(notice);
    QScrollArea *scroll = frame.addScrollArea({.objectName = QStringLiteral("demoLista"), .placeInPage = true});
    // A bar asked for last still heads the page, the row above the body below it.
    ScreenTitleBar *bar = frame.addTitleBar(barWithBack());
    QToolButton *refresh = bar->addTrailingAction(QIcon(), QStringLiteral("Atualizar"), QStringLiteral("demoAtualizar"));
    // The notice was added first, yet it moves to place 1 once the bar arrives.
    EXPECT_EQ(frame.pageLayout()->indexOf(bar), 0);
    EXPECT_EQ(frame.pageLayout()->indexOf(notice), 1);
    EXPECT_EQ(frame.pageLayout()->indexOf(scroll), 2);
    EXPECT_EQ(page.findChild<QToolButton *>(QStringLiteral("demoAtualizar")), refresh);
    EXPECT_EQ(refresh->toolTip(), "Atualizar");

    // A content rebuilt on every render is a column of its own given to the area.
    ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.margins = {16, 16, 16, 88}, .spacing = 8});
    // The new column has no parent, so it belongs to the caller until the scroll area takes it
    // over in setWidget.
    EXPECT_EQ(column.widget->parentWidget(), nullptr);
    EXPECT_EQ(column.layout->contentsMargins(), QMargins(16, 16, 16, 88));
    scroll->setWidget(column.widget);
    EXPECT_EQ(scroll->widget(), column.widget);

    // A scroll area the screen places itself stays out of the page's column.
    QWidget other;
    ScreenPageFrame placed(&other, {.scroll = {.placeInPage = false}});
    EXPECT_NE(placed.scrollArea(), nullptr);
    // The layout answers -1 for a widget it does not hold; the area exists all the same.
    EXPECT_EQ(placed.pageLayout()->indexOf(placed.scrollArea()), -1);
}

TEST(ScreenPageFrameTest, ABackgroundPaintsBehindTheContent) {
    QWidget page;
    // Looked for twice below: in the picture of the page and in the palette of the viewport.
    const QColor grey(0xEE, 0xEE, 0xEE);
    ScreenPageFrame frame(&page, {.scroll = {.background = grey}, .column = ScreenPageFrame::ColumnOptions{}});
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage shot = page.grab().toImage();
    // The middle of the 400 by 300 page, where no content covers the background. On a screen with
    // a higher pixel ratio the picture is larger, and the point still falls inside the area.
    EXPECT_EQ(shot.pixelColor(200, 150), grey);
    EXPECT_EQ(frame.scrollArea()->viewport()->palette().color(QPalette::Window), grey);
}
