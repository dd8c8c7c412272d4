// The status page screens show in place of their content: what each state
// shows, the retry's one request per click, the keys on its button, and where
// its looks set out the parts.
#include "presentation/widgets/quarv_status_page.h"

#include "widget_helpers.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using State = QuarvStatusPage::State;

namespace {

// One row of the table below. The expected texts double as flags: an empty QString means the part
// must not be shown, so a row cannot ask for a visible part without text.
struct PartsCase {
    const char *name;
    State state;
    // These options are filled with designated initializers, which C++ accepts only in the order
    // the struct declares its fields. A new option in a row has to go in its declared place.
    QuarvStatusPageOptions options;
    bool pageShown;
    bool busyShown;
    QString message;      // the message line shown; empty: none shown
    QString retry;        // the retry button shown; empty: none shown
    QString emptyText;    // the empty line shown; empty: none shown
    QString emptyAction;  // the empty page's button shown; empty: none shown
};

// A null part counts as not shown, since a page need not have built the parts of a state it never
// entered. isVisibleTo() asks about the chain from the part up to the host, so a part inside a
// hidden page counts as hidden too, while the host's own visibility plays no role.
bool shownIn(QWidget *part, QWidget *host) { return part && part->isVisibleTo(host); }

}  // namespace

// Each row starts from an error page and goes to its state through setState(), so the test covers
// the change of state and not just the first build. The error rows set the state the page already
// has, which must leave the parts in place.
TEST(QuarvStatusPageTest, EachStateShowsItsOwnPartsWithTheScreensTexts) {
    // Several rows carry texts that belong to another state. The loading row has both a message
    // and an empty text and expects neither, which catches a page that shows a text because it was
    // given and not because the state calls for it.
    const QList<PartsCase> cases = {
        {"loading", State::loading, {.message = u"Falhou"_s, .emptyText = u"Nada"_s}, true, true, {}, {}, {}, {}},
        {"error with the default retry", State::error, {.message = u"Não foi possível carregar."_s}, true, false,
         u"Não foi possível carregar."_s, QuarvStatusPageOptions::kRetryLabel, {}, {}},
        {"error with a retry of its own", State::error, {.message = u"Sem conexão"_s, .retryLabel = u"Recarregar"_s},
         true, false, u"Sem conexão"_s, u"Recarregar"_s, {}, {}},
        {"error without a message", State::error, {}, true, false, {}, QuarvStatusPageOptions::kRetryLabel, {}, {}},
        {"error without retry", State::error, {.message = u"Acesso restrito"_s, .showRetry = false}, true, false,
         u"Acesso restrito"_s, {}, {}, {}},
        {"empty", State::empty, {.message = u"Falhou"_s, .emptyText = u"Nenhum cliente"_s}, true, false, {}, {},
         u"Nenhum cliente"_s, {}},
        {"empty with its action", State::empty,
         {.emptyText = u"Nenhum material"_s, .emptyActionLabel = u"Cadastrar material"_s}, true, false, {}, {},
         u"Nenhum material"_s, u"Cadastrar material"_s},
        {"content", State::content, {.message = u"Falhou"_s, .emptyText = u"Nada"_s}, false, false, {}, {}, {}, {}},
    };
    for (const PartsCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        // Built in the error state whatever the row says, so the message and retry are there
        // before the switch and would be noticed if they stayed. The host lives on the stack and
        // owns the page and the layout, so both go at the end of each pass.
        auto *page = new QuarvStatusPage(State::error, c.options, &host);
        column->addWidget(page);
        host.resize(400, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        page->setState(c.state);
        EXPECT_EQ(page->state(), c.state);
        EXPECT_EQ(page->isVisibleTo(&host), c.pageShown);
        // A page in content is hidden as a whole, so its parts have nothing more to tell and the
        // row ends here.
        if (!c.pageShown) {
            continue;
        }
        EXPECT_EQ(shownIn(page->busyIndicator(), &host), c.busyShown);
        // A label counts as shown when it is visible and has text, so a row without a message
        // passes with no label, a hidden one or a blank one. shownIn() must come first: it is
        // false for null and keeps text() from being called on it.
        const bool messageShown = shownIn(page->messageLabel(), &host) && !page->messageLabel()->text().isEmpty();
        EXPECT_EQ(messageShown, !c.message.isEmpty());
        if (messageShown) {
            EXPECT_EQ(page->messageLabel()->text(), c.message);
            EXPECT_EQ(page->messageLabel()->textFormat(), Qt::PlainText);
        }
        // Unlike the labels, a button gets no allowance for being blank: when the row names no
        // retry, the button must be missing or hidden.
        EXPECT_EQ(shownIn(page->retryButton(), &host), !c.retry.isEmpty());
        if (!c.retry.isEmpty()) {
            EXPECT_EQ(page->retryButton()->text(), c.retry);
        }
        const bool emptyShown = shownIn(page->emptyLabel(), &host) && !page->emptyLabel()->text().isEmpty();
        EXPECT_EQ(emptyShown, !c.emptyText.isEmpty());
        if (emptyShown) {
            EXPECT_EQ(page->emptyLabel()->text(), c.emptyText);
        }
        // The empty page's button follows the same rule as the retry. The plain "empty" row gives
        // no emptyActionLabel and so must show no button.
        EXPECT_EQ(shownIn(page->emptyActionButton(), &host), !c.emptyAction.isEmpty());
        if (!c.emptyAction.isEmpty()) {
            EXPECT_EQ(page->emptyActionButton()->text(), c.emptyAction);
        }
        // What a person reads is the screen's text, never markup.
        EXPECT_FALSE(visibleText(&host).contains(u'<'));
    }
}

// The first half reads the widgets' properties without showing the window. The second half needs
// real positions, so it sizes and shows the host before it compares any coordinates.
TEST(QuarvStatusPageTest, TheNamesAndLooksGivenReachTheParts) {
    QWidget host;
    // The message holds markup on purpose: the checks below want the tags back as typed. No
    // arrangement is given either, so this page also stands for the default one.
    auto *page = new QuarvStatusPage(State::loading,
                                     {.objectName = u"demoStatus"_s,
                                      .titleObjectName = u"demoTitle"_s,
                                      .messageObjectName = u"demoMessage"_s,
                                      .retryObjectName = u"demoRetry"_s,
                                      .busyObjectName = u"demoBusy"_s,
                                      .title = u"Falha"_s,
                                      .message = u"<b>Sem rede</b>"_s,
                                      .messagePixelSize = 15,
                                      .messageColor = QColor(u"#C62828"_s),
                                      .buttonsAutoDefault = false,
                                      .margins = QMargins(24, 24, 24, 24)},
                                     &host);
    EXPECT_EQ(page->objectName(), "demoStatus");
    ASSERT_NE(host.findChild<QProgressBar *>(u"demoBusy"_s), nullptr);
    // No barWidth is set above, so 160 comes from the options' default. It is checked as a
    // maximum, which still lets the bar shrink in a narrow page.
    EXPECT_EQ(host.findChild<QProgressBar *>(u"demoBusy"_s)->maximumWidth(), 160);
    // The error's parts come with the error.
    EXPECT_EQ(host.findChild<QLabel *>(u"demoMessage"_s), nullptr);
    // Called without a text, showError() has to fall back on the message from the options. The
    // label was null just before, so this call is also what builds the error's parts.
    page->showError();
    auto *message = host.findChild<QLabel *>(u"demoMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "<b>Sem rede</b>");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->font().pixelSize(), 15);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(u"#C62828"_s));
    // The margins are read from the layout of the widget that holds the message, which need not be
    // the page itself.
    EXPECT_EQ(message->parentWidget()->layout()->contentsMargins(), QMargins(24, 24, 24, 24));
    auto *title = host.findChild<QLabel *>(u"demoTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().bold());
    auto *retry = host.findChild<QPushButton *>(u"demoRetry"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->autoDefault());

    // A row: the text takes the width, the button at its right, no margins.
    auto *row = new QuarvStatusPage(State::error,
                                    {.message = u"Falha ao carregar."_s, .arrangement = QuarvStatusArrangement::row},
                                    &host);
    // Again the layout around the message. With no margins option a row has none at all, which a
    // default-constructed QMargins of four zeros stands for.
    auto *line = row->messageLabel()->parentWidget()->layout();
    EXPECT_EQ(line->contentsMargins(), QMargins());
    // The row is in no layout of the host, so nothing else would give it a size; it is set by hand
    // before its parts are measured.
    row->resize(500, 40);
    host.resize(500, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    row->show();
    QTRY_VERIFY(row->retryButton()->isVisible());
    // x + width - 1 is the label's last pixel. A label at 0 with a width of 400 ends at 399, so
    // the button must start at 400 or later.
    EXPECT_GT(row->retryButton()->x(), row->messageLabel()->x() + row->messageLabel()->width() - 1);
    // Compares the middles of the two parts. Each half is an integer division and may lose half a
    // pixel, and font and button heights differ, so up to 3 pixels apart still counts as one line.
    EXPECT_LT(qAbs(row->retryButton()->y() + row->retryButton()->height() / 2 -
                   (row->messageLabel()->y() + row->messageLabel()->height() / 2)),
              4);
}

// The spies count from their creation and are never cleared, so the expected counts of the retry
// run on through the test: 1 after the first click, still 1 after the one while loading, 2 after
// the last.
TEST(QuarvStatusPageTest, RetryAsksOncePerClickAndNeverWhileLoading) {
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *page = new QuarvStatusPage(State::error, {.message = u"Falhou"_s}, &host);
    column->addWidget(page);
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QSignalSpy retried(page, &QuarvStatusPage::retryRequested);

    clickThroughWindow(page->retryButton());
    EXPECT_EQ(retried.count(), 1);

    // The screen loads again: a click that reaches the button now asks nothing.
    page->showLoading();
    // click() presses the button from code and needs no visible button under a mouse, so it
    // reaches a retry that the loading page has put away. The page must let no request out even
    // then.
    page->retryButton()->click();
    EXPECT_EQ(retried.count(), 1);

    // A text given here replaces the message from the options. The click that follows shows that
    // the retry works again after a round of loading.
    page->showError(u"Falhou de novo"_s);
    EXPECT_EQ(page->messageLabel()->text(), "Falhou de novo");
    clickThroughWindow(page->retryButton());
    EXPECT_EQ(retried.count(), 2);

    // The empty page's action is its own request, not a retry.
    auto *empty = new QuarvStatusPage(State::empty, {.emptyText = u"Nada"_s, .emptyActionLabel = u"Atualizar"_s},
                                      &host);
    column->addWidget(empty);
    QSignalSpy action(empty, &QuarvStatusPage::emptyActionRequested);
    // A second spy on the same page, so that the empty page's button is seen to send its own
    // signal and not the retry's as well.
    QSignalSpy emptyRetried(empty, &QuarvStatusPage::retryRequested);
    // The page was added to a window already on screen, and its button gets visible and placed
    // once events have run. Clicking before that could miss it, so the check polls.
    QTRY_VERIFY(empty->emptyActionButton()->isVisible());
    clickThroughWindow(empty->emptyActionButton());
    EXPECT_EQ(action.count(), 1);
    EXPECT_EQ(emptyRetried.count(), 0);
}

// Space presses a focused button in any case. Enter presses it when autoDefault is on, which Qt
// turns on by itself for push buttons inside a dialog.
TEST(QuarvStatusPageTest, KeysOnTheFocusedRetryAskOnceAsTheButtonsAutoDefaultSays) {
    struct KeyCase {
        const char *name;
        // nullopt leaves the button with Qt's own choice, and false turns autoDefault off. That is
        // why the two Enter rows differ: 1 request with nullopt, 0 with false.
        std::optional<bool> autoDefault;
        int key;
        int expected;
    };
    const QList<KeyCase> cases = {
        {"space", std::nullopt, Qt::Key_Space, 1},
        {"enter on a dialog's button", std::nullopt, Qt::Key_Return, 1},
        {"enter with autoDefault off", false, Qt::Key_Return, 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // It has to be a QDialog: in a plain QWidget the button's autoDefault would start as off,
        // and the second row would get no request.
        QDialog dialog;
        auto *column = new QVBoxLayout(&dialog);
        auto *page = new QuarvStatusPage(State::error, {.message = u"Falhou"_s, .buttonsAutoDefault = c.autoDefault},
                                         &dialog);
        column->addWidget(page);
        dialog.resize(400, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy retried(page, &QuarvStatusPage::retryRequested);
        page->retryButton()->setFocus();
        // Focus arrives once the window is active, which may take a few rounds of events. The key
        // is given with the dialog and not with the button, so it must not be sent before the
        // button has focus.
        QTRY_VERIFY(page->retryButton()->hasFocus());
        pressKeyThroughWindow(&dialog, c.key);
        EXPECT_EQ(retried.count(), c.expected);
        dialog.reject();
    }
}

// A widget added below belongs to the one state it was added for. It must come up with that
// state's parts and go away with them.
TEST(QuarvStatusPageTest, WidgetsAddedBelowStandUnderTheRetryAndAPageInContentHides) {
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *page = new QuarvStatusPage(State::error, {.message = u"Falhou"_s}, &host);
    auto *offline = new QPushButton(u"Usar offline"_s);
    // The button is made without a parent and is handed to the page here, before the page is
    // shown. The last argument is the gap in pixels that the position check below expects.
    page->addBelow(State::error, offline, 8);
    column->addWidget(page);
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(offline->isVisible());
    // A retry at y 100 with a height of 30 puts the added button at 138 or lower. y() counts from
    // a widget's own parent, so this comparison needs both buttons in the same one.
    EXPECT_GE(offline->y(), page->retryButton()->y() + page->retryButton()->height() + 8);

    page->setState(State::content);
    EXPECT_FALSE(page->isVisible());
    // The page hid itself for content, and showLoading() alone must bring it back, without a
    // show() from the screen. The button added for the error stays hidden, since loading is
    // another state.
    page->showLoading();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->busyIndicator()->isVisible());
    EXPECT_FALSE(offline->isVisible());
}

namespace {

// Where a part stands in the page, in the page's coordinates.
QRect placeIn(QWidget *part, QWidget *page) { return QRect(part->mapTo(page, QPoint(0, 0)), part->size()); }

}  // namespace

// Places are compared in the page's coordinates through placeIn(), because the bar and the text
// may sit in a widget inside the page and their own x and y would then count from there.
TEST(QuarvStatusPageTest, TheLoadingLooksSetOutTheTextAndTheBar) {
    struct LoadingCase {
        const char *name;
        QuarvStatusPageOptions options;
        bool textBelow;  // the line under the bar, else over it
        // The sign picks the check: above 0 the bar has exactly this width, below 0 the number is
        // an upper limit. So 300 wants 300, while -160 takes 160 or less.
        int barWidth;    // 0: the page's width less its margins
        int barHeight;   // 0: the bar's own
        int barMaximum;  // 0: a bar that turns without end
        bool wrap;
    };
    // The last row gives no loadingText but sets showLoadingText, so the label must exist, ready
    // for a text, and be blank. The ring at the end sets neither and must have no label.
    const QList<LoadingCase> cases = {
        {"text over a centred bar", {.loadingText = u"Carregando..."_s}, false, -160, 0, 0, false},
        {"text under the bar after a gap",
         {.loadingText = u"Buscando..."_s, .loadingTextBelow = true, .loadingTextGap = 16, .wrapLoading = true},
         true, -160, 0, 0, true},
        {"a thin bar of the page's width",
         {.loadingText = u"Buscando..."_s, .loadingTextBelow = true, .barWidth = 0, .barHeight = 4}, true, 0, 4, 0,
         false},
        {"a bar of a fixed width that shows progress",
         {.showLoadingText = true, .barWidth = 300, .barWidthFixed = true, .barMaximum = 100}, false, 300, 0, 100,
         false},
    };
    for (const LoadingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        // Without margins in the host the page gets the full 480 pixels, so the widths below
        // depend on the page's own margins alone.
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new QuarvStatusPage(State::loading, c.options, &host);
        column->addWidget(page);
        host.resize(480, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QProgressBar *bar = page->progressBar();
        QLabel *text = page->loadingLabel();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(text, nullptr);
        QTRY_VERIFY(bar->isVisible() && text->isVisible());
        EXPECT_EQ(text->text(), c.options.loadingText);
        EXPECT_EQ(text->wordWrap(), c.wrap);
        const QRect barPlace = placeIn(bar, page);
        const QRect textPlace = placeIn(text, page);
        if (c.textBelow) {
            // QRect::bottom() is the last row inside the rectangle. A bar in rows 100 to 103 with
            // a gap of 16 puts the text at 120, and the check asks for 119 or more.
            EXPECT_GE(textPlace.top(), barPlace.bottom() + c.options.loadingTextGap);
        } else {
            EXPECT_LE(textPlace.bottom(), barPlace.top());
        }
        if (c.barWidth > 0) {
            EXPECT_EQ(bar->width(), c.barWidth);
        } else if (c.barWidth < 0) {
            EXPECT_LE(bar->width(), -c.barWidth);
        } else {
            // The margins are taken from the layout that holds the bar and not written down here:
            // with 24 at each side, a page of 480 would leave 432 for the bar.
            const QMargins margins = bar->parentWidget()->layout()->contentsMargins();
            EXPECT_EQ(bar->width(), page->width() - margins.left() - margins.right());
        }
        // Centred across the page.
        EXPECT_LE(qAbs(barPlace.center().x() - page->width() / 2), 1);
        if (c.barHeight > 0) {
            EXPECT_EQ(bar->height(), c.barHeight);
        }
        EXPECT_EQ(bar->maximum(), c.barMaximum);
        // A maximum of 0 makes QProgressBar a busy bar with no value to show, so progress is tried
        // only on the row that has a range, where 40 fits in 0 to 100.
        if (c.barMaximum > 0) {
            page->setProgress(40);
            EXPECT_EQ(bar->value(), 40);
        }
    }

    // The ring has no bar.
    QuarvStatusPage ring(State::loading, {.busy = QuarvStatusBusy::ring});
    // busyIndicator() answers for either kind of indicator, progressBar() for a bar alone. This
    // page has no parent and is never shown, so its parts must exist right after construction.
    EXPECT_NE(ring.busyIndicator(), nullptr);
    EXPECT_EQ(ring.progressBar(), nullptr);
    EXPECT_EQ(ring.loadingLabel(), nullptr);
}

TEST(QuarvStatusPageTest, TheArrangementsPlaceTheTextAndTheRetry) {
    enum class Place { middle, top };
    struct ArrangementCase {
        const char *name;
        QuarvStatusPageOptions options;
        Place textPlace;
        bool retryRightOfText;
        bool rowCentred;    // text and retry together in the middle of the width
        bool retryAtLeft;   // the retry at the column's left margin
    };
    const QString message = u"Falha ao carregar."_s;
    const QList<ArrangementCase> cases = {
        {"a centred column", {.message = message}, Place::middle, false, false, false},
        {"a column from the top",
         {.message = message, .messageAlignment = Qt::AlignLeft | Qt::AlignVCenter, .centreColumn = false}, Place::top,
         false, false, false},
        {"a column with the retry at the left",
         {.message = message, .retryAlignment = Qt::AlignLeft, .centreColumn = false, .margins = QMargins(0, 4, 0, 4)},
         Place::top, false, false, true},
        {"a row", {.message = message, .wrapMessage = false, .arrangement = QuarvStatusArrangement::row}, Place::middle,
         true, false, false},
        {"a row centred between stretches",
         {.message = message, .wrapMessage = false, .arrangement = QuarvStatusArrangement::row, .centreRow = true},
         Place::middle, true, true, false},
    };
    for (const ArrangementCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new QuarvStatusPage(State::error, c.options, &host);
        column->addWidget(page);
        const bool row = c.options.arrangement == QuarvStatusArrangement::row;
        // A column gets 300 pixels of height so that text in the middle and text at the top lie
        // clearly apart. A row needs little more than its button.
        host.resize(600, row ? 60 : 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(page->retryButton()->isVisible());
        const QRect text = placeIn(page->messageLabel(), page);
        const QRect retry = placeIn(page->retryButton(), page);
        const QMargins margins = page->messageLabel()->parentWidget()->layout()->contentsMargins();
        if (c.textPlace == Place::top) {
            EXPECT_EQ(text.top(), margins.top());
        } else {
            // In a column the text stands above the retry, so the pair is centred and not the
            // text. A quarter of the height, 75 of 300, allows for that. In a row the text itself
            // has to be in the middle.
            EXPECT_LE(qAbs(text.center().y() - page->height() / 2), row ? 4 : page->height() / 4);
        }
        if (c.retryRightOfText) {
            EXPECT_GT(retry.left(), text.right());
        } else {
            EXPECT_GT(retry.top(), text.bottom());
        }
        if (row && !c.rowCentred) {
            EXPECT_EQ(text.left(), margins.left());
            // right() is the last pixel inside, and the page's own last pixel is width - 1. In a
            // page of 600 without margins the button must end at 599.
            EXPECT_EQ(retry.right(), page->width() - 1 - margins.right());
        }
        if (c.rowCentred) {
            const int left = text.left();
            // The free pixels to the right of the button: one that ends at 449 in a page of 600
            // leaves 150, to match a text that starts at 150. More than 100 at the left rules out
            // a row that simply fills the width.
            const int right = page->width() - 1 - retry.right();
            EXPECT_GT(left, 100);
            EXPECT_LE(qAbs(left - right), 2);
        }
        if (c.retryAtLeft) {
            EXPECT_EQ(retry.left(), margins.left());
        } else if (!row) {
            // One pixel of slack for whole numbers: a button 100 wide in a page of 600 covers 250
            // to 349, its center() gives 299, and half the page is 300.
            EXPECT_LE(qAbs(retry.center().x() - page->width() / 2), 1);
        }
    }
}

TEST(QuarvStatusPageTest, ARowTakesTheStyleMarginsTheLeadingIconAndTheFillAsAsked) {
    struct RowCase {
        const char *name;
        QuarvStatusPageOptions options;
        bool styleMargins;
    };
    // Kept outside the table because the pixel checks at the end compare the drawn card with the
    // same colour.
    const QColor fill(u"#1565C0"_s);
    const QList<RowCase> cases = {
        {"no margins", {.message = u"Falhou"_s, .arrangement = QuarvStatusArrangement::row}, false},
        {"the style's margins",
         {.message = u"Falhou"_s, .arrangement = QuarvStatusArrangement::row, .rowStyleMargins = true}, true},
        {"an icon and a filled card",
         {.objectName = u"demoCard"_s,
          .showIcon = true,
          .message = u"Falhou"_s,
          .arrangement = QuarvStatusArrangement::row,
          .margins = QMargins(14, 10, 8, 10),
          .spacing = 10,
          .fill = fill,
          .fillRadius = 12},
         false},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *page = new QuarvStatusPage(State::error, c.options, &host);
        column->addWidget(page);
        // showIcon gives the row a label for the icon, and its picture is set from outside. It is
        // set before the window shows, so the layout already counts its 22 pixels.
        if (c.options.showIcon) {
            QPixmap icon(22, 22);
            icon.fill(Qt::red);
            page->iconLabel()->setPixmap(icon);
        }
        host.resize(500, 120);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(page->retryButton()->isVisible());
        QLayout *line = page->messageLabel()->parentWidget()->layout();
        if (c.styleMargins) {
            const int style = page->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
            EXPECT_EQ(line->contentsMargins().left(), style);
            // Guards the check above: with a style whose margin is 0, it would pass even if
            // rowStyleMargins did nothing.
            EXPECT_GT(style, 0);
        } else if (!c.options.margins) {
            EXPECT_EQ(line->contentsMargins(), QMargins());
        }
        // The rows without an icon have no fill either, so the page must not ask for a styled
        // background. They stop here, since iconLabel() is null for them.
        if (!c.options.showIcon) {
            EXPECT_EQ(page->iconLabel(), nullptr);
            EXPECT_FALSE(page->testAttribute(Qt::WA_StyledBackground));
            continue;
        }
        // The icon leads at the left margin, the text after the spacing.
        const QRect icon = placeIn(page->iconLabel(), page);
        const QRect text = placeIn(page->messageLabel(), page);
        EXPECT_EQ(icon.left(), 14);
        EXPECT_EQ(icon.width(), 22);
        // The icon covers pixels 14 to 35, so right() + 1 is 36, and the spacing of 10 puts the
        // text at 46.
        EXPECT_EQ(text.left(), icon.right() + 1 + 10);
        // The card is drawn in its fill, behind its margins too.
        const QImage image = page->grab().toImage();
        // Both samples lie inside the card's margins, 2 pixels down in a top margin of 10 and 4
        // pixels in from a left margin of 14. They stay clear of the icon, the text and the
        // rounded corners.
        EXPECT_TRUE(coloursNear(image.pixelColor(image.width() / 2, 2), fill));
        EXPECT_TRUE(coloursNear(image.pixelColor(4, image.height() / 2), fill));
        // The host's column keeps the style's margins here, so its corner at (2, 2) lies outside
        // the card and must not have the card's colour.
        const QImage hostImage = host.grab().toImage();
        EXPECT_FALSE(coloursNear(hostImage.pixelColor(2, 2), fill));
    }
}
