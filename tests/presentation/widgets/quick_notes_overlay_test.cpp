/*
 * Checks the quick notes overlay: loading and saving of the note and the pin, the automatic
 * collapse, the delivery tab and the placing of the round button. Time comes from a fake clock, so
 * the delays are tested to the millisecond by advancing it, without real waiting. Saved values are
 * read straight from the configuration file, apart from the class that wrote them. The access
 * right and the delivery panel are replaced by small doubles that each test can switch or count.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/notifications/notification_sources.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/quick_notes_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Starts without the right. A test can grant or withdraw it while the overlay lives, because the
// fixture keeps a pointer to the same object.
class SuppliesAccess : public NotificationAccess {
public:
    bool supplies = false;
    bool has(const QString &permission) const override {
        return supplies && permission == QStringLiteral("suprimentos.gerenciar");
    }
};

// Stands in for the real delivery panel with a plain widget, so the tab can be tested without a
// service. It counts creations and keeps the callback by which a panel reports interaction.
class CountingEpiPanels : public QuickEpiPanelFactory {
public:
    QWidget *create(std::function<void()> onInteraction, QWidget *parent) override {
        ++made;
        interact = std::move(onInteraction);
        // The parent owns the widget, so the factory keeps no pointer to it.
        return new QWidget(parent);
    }
    int made = 0;
    // Holds the callback of the latest panel. It is empty until one is made, and calling an empty
    // std::function throws.
    std::function<void()> interact;
};

// The stored file's entries, or nothing when it was never written.
std::optional<QJsonObject> storedConfig() {
    // A missing file gives no value, while a file that is not valid JSON gives an empty object.
    // Tests use the first case to prove that nothing was written.
    QFile file(LocalAppConfigStore::filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeConfigQuickNotes(const QJsonObject &entries) {
    const QString path = LocalAppConfigStore::filePath();
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(entries).toJson());
}

class QuickNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both doubles are registered before any overlay is built, so that it finds them and not
        // the real ones.
        AppScope::root().overrideInstance<NotificationAccess>(access);
        AppScope::root().overrideInstance<QuickEpiPanelFactory>(panels);
    }
    void TearDown() override {
        overlay.reset();
    }

    // Shows the overlay over the given content, or over a plain label when there is none. The
    // window must be exposed before geometry and visibility can be checked.
    QuickNotesOverlay *makeOverlay(QWidget *content = nullptr) {
        overlay = std::make_unique<QuickNotesOverlay>(content ? content : new QLabel(QStringLiteral("Pagina")));
        overlay->resize(1000, 700);
        overlay->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overlay.get()));
        return overlay.get();
    }

    // Finds a button by its exact text among those visible in the panel, and gives null if there
    // is none, so callers that may miss it check first.
    QPushButton *panelButton(const QString &text) {
        for (QPushButton *b : overlay->panel()->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisibleTo(overlay->panel())) {
                return b;
            }
        }
        return nullptr;
    }

    // Keys are sent straight to the note field, so typing works even where the platform gives no
    // focus.
    void type(const QString &text) { QTest::keyClicks(overlay->noteField(), text); }

    // Declared before the scope that points at it. Members are destroyed in reverse order, so the
    // scope ends while the clock still exists.
    FakeClock clock;
    ScopedClock scoped{&clock};
    std::shared_ptr<SuppliesAccess> access = std::make_shared<SuppliesAccess>();
    std::shared_ptr<CountingEpiPanels> panels = std::make_shared<CountingEpiPanels>();
    std::unique_ptr<QuickNotesOverlay> overlay;
};

}  // namespace

// Spaces around the value and letter case are ignored, and anything other than "true" means false.
// A blank value counts like a missing one and gives no answer, which leaves the choice to the
// caller.
TEST(QuickNotesPreferencesTest, StoredPinnedValueReading) {
    struct Case {
        std::optional<QString> stored;
        std::optional<bool> pinned;
    };
    const Case cases[] = {
        {QStringLiteral(" TRUE "), true}, {QStringLiteral("true"), true},  {QStringLiteral("false"), false},
        {QStringLiteral("sim"), false},   {QStringLiteral("   "), std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QuickNotesPreferences::parsePinned(c.stored), c.pinned) << c.stored.value_or("<none>").toStdString();
    }
}

TEST_F(QuickNotesTest, StoredNoteAndPinLoadOnce) {
    // The file must be there before the first ensureLoaded, since that is the call that reads it.
    writeConfigQuickNotes({{"quick_notes_text", "Ligar\nfornecedor"}, {"quick_notes_pinned", " TRUE "}});
    runTask(QuickNotesPreferences::ensureLoaded());
    EXPECT_EQ(QuickNotesPreferences::text(), QStringLiteral("Ligar\nfornecedor"));
    EXPECT_TRUE(QuickNotesPreferences::pinned());
    // Later calls read nothing again.
    runTask(LocalAppConfigStore::writeString(QStringLiteral("quick_notes_text"), QStringLiteral("outra")));
    runTask(QuickNotesPreferences::ensureLoaded());
    EXPECT_EQ(QuickNotesPreferences::text(), QStringLiteral("Ligar\nfornecedor"));

    QuickNotesOverlay *notes = makeOverlay();
    EXPECT_TRUE(notes->isLoaded());
    EXPECT_TRUE(notes->isPinned());
    EXPECT_FALSE(notes->isOpen()) << "the panel always starts closed";
    EXPECT_EQ(notes->noteField()->toPlainText(), QStringLiteral("Ligar\nfornecedor"));
    EXPECT_TRUE(notes->showsNoteDot());
}

// Each key starts the 400 ms wait again. The keys fall at 0, 150 and 300 ms, so the write is due
// at 700 ms, not at 400.
TEST_F(QuickNotesTest, TypingWritesTheFileOnce400MsAfterTheLastKeystroke) {
    QuickNotesOverlay *notes = makeOverlay();
    click(notes->toggleButton());
    ASSERT_TRUE(notes->isOpen());
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        type(key);
        clock.advance(150ms);
    }
    // The loop already advanced 150 ms after the last key, so this reaches 399 ms and the next
    // step reaches exactly 400.
    clock.advance(249ms);
    EXPECT_FALSE(storedConfig()) << "nothing written before 400 ms of quiet";
    clock.advance(1ms);
    ASSERT_TRUE(storedConfig());
    EXPECT_EQ(storedConfig()->value("quick_notes_text").toString(), QStringLiteral("abc"));
}

// Closing must not wait for the typing delay, or a note typed just before could be lost.
TEST_F(QuickNotesTest, ClosingSavesAtOnce) {
    QuickNotesOverlay *notes = makeOverlay();
    click(notes->toggleButton());
    type(QStringLiteral("Comprar fio"));
    QPushButton *close = panelButton(QStringLiteral("Fechar"));
    ASSERT_TRUE(close);
    click(close);
    pumpEvents();
    EXPECT_FALSE(notes->isOpen());
    ASSERT_TRUE(storedConfig());
    EXPECT_EQ(storedConfig()->value("quick_notes_text").toString(), QStringLiteral("Comprar fio"));
    // The delayed write was cancelled: nothing writes the file again.
    ASSERT_TRUE(QFile::remove(LocalAppConfigStore::filePath()));
    clock.advance(1s);
    EXPECT_FALSE(storedConfig());
}

// The count runs from the loss of focus: at 4999 ms the panel is still open, and one more
// millisecond closes it.
TEST_F(QuickNotesTest, PanelCollapsesFiveSecondsAfterTheNoteLosesFocus) {
    QuickNotesOverlay *notes = makeOverlay();
    click(notes->toggleButton());
    pumpEvents();
    type(QStringLiteral("x"));
    notes->noteField()->clearFocus();
    clock.advance(4999ms);
    EXPECT_TRUE(notes->isOpen());
    clock.advance(1ms);
    EXPECT_FALSE(notes->isOpen());
    EXPECT_EQ(storedConfig()->value("quick_notes_text").toString(), QStringLiteral("x")) << "closing saved it";
}

TEST_F(QuickNotesTest, FocusedNoteKeepsThePanelOpen) {
    QuickNotesOverlay *notes = makeOverlay();
    // A widget can hold the keyboard focus only in the active window, so the overlay is activated
    // first.
    QApplication::setActiveWindow(notes);
    click(notes->toggleButton());
    pumpEvents();
    notes->noteField()->setFocus();
    if (!notes->noteField()->hasFocus()) {
        GTEST_SKIP() << "this platform gives no focus offscreen";
    }
    // More than twice the five second limit, so a countdown that ignored focus would have closed
    // the panel by now.
    clock.advance(12s);
    EXPECT_TRUE(notes->isOpen());
    notes->noteField()->clearFocus();
    clock.advance(5s);
    EXPECT_FALSE(notes->isOpen());
}

// The pin is saved at once as the text "true" or "false", and the button's label changes with it.
// Unpinning lets the collapse run again, here after five seconds because the note has no focus.
TEST_F(QuickNotesTest, PinnedPanelStaysOpenUntilUnpinned) {
    QuickNotesOverlay *notes = makeOverlay();
    click(notes->toggleButton());
    click(panelButton(QStringLiteral("Fixar")));
    pumpEvents();
    EXPECT_TRUE(notes->isPinned());
    EXPECT_EQ(storedConfig()->value("quick_notes_pinned").toString(), QStringLiteral("true"));
    notes->noteField()->clearFocus();
    // Six times the collapse delay, with the focus already gone, so only the pin can be keeping
    // the panel open.
    clock.advance(30s);
    EXPECT_TRUE(notes->isOpen());

    QPushButton *unpin = panelButton(QStringLiteral("Desfixar"));
    ASSERT_TRUE(unpin);
    click(unpin);
    pumpEvents();
    EXPECT_EQ(storedConfig()->value("quick_notes_pinned").toString(), QStringLiteral("false"));
    clock.advance(5s);
    EXPECT_FALSE(notes->isOpen());
}

// Follows the tab through gaining the right, reopening, switching tabs and losing the right. A
// panel is made each time the tab is shown, so the count goes 1, 2, 3.
TEST_F(QuickNotesTest, EpiTabOnlyWithTheSuppliesRightAndNeverCollapses) {
    // Granted before the overlay is opened, because opening is when the tab choice is offered.
    access->supplies = true;
    QuickNotesOverlay *notes = makeOverlay();
    click(notes->toggleButton());
    auto *epi = qobject_cast<QToolButton *>(findButton(notes->panel(), QStringLiteral("EPI")));
    ASSERT_TRUE(epi && epi->isVisibleTo(notes));
    click(epi);
    EXPECT_TRUE(notes->epiTabShown());
    EXPECT_EQ(panels->made, 1);
    EXPECT_EQ(notes->panel()->height(), 420);
    EXPECT_TRUE(findLabel(notes->panel(), QStringLiteral("Entrega de EPI")));
    clock.advance(60s);
    EXPECT_TRUE(notes->isOpen()) << "the delivery panel never closes by itself";
    // Reports activity as a real panel would; even that must not start the collapse countdown.
    panels->interact();
    EXPECT_FALSE(notes->isAutoCollapseScheduled());
    click(panelButton(QStringLiteral("Fechar")));
    pumpEvents();
    EXPECT_FALSE(notes->isOpen());
    // Shown again, the tab gets a new panel; the notes tab in between makes none.
    click(notes->toggleButton());
    // Reopening returns to the delivery tab by itself, so the second panel appears without a click
    // on the tab.
    EXPECT_EQ(panels->made, 2);
    click(findButton(notes->panel(), QStringLiteral("Anotacoes")));
    click(epi);
    EXPECT_EQ(panels->made, 3);
    click(panelButton(QStringLiteral("Fechar")));
    pumpEvents();
    EXPECT_FALSE(notes->isOpen());

    // The right is lost: no tab choice, and opening shows the notes.
    access->supplies = false;
    click(notes->toggleButton());
    EXPECT_EQ(notes->selectedTab(), 0);
    EXPECT_FALSE(notes->epiTabShown());
    // The tab button still exists and can be found; it is only hidden.
    EXPECT_FALSE(findButton(notes->panel(), QStringLiteral("EPI"))->isVisibleTo(notes));
    EXPECT_EQ(notes->panel()->height(), 280);
    EXPECT_TRUE(findLabel(notes->panel(), QStringLiteral("Anotacao rapida")));
}

// Spaces alone do not count as a note. With the "x" added the text is "   x", and the dot appears.
TEST_F(QuickNotesTest, ButtonDotShowsOnlyForANonBlankNote) {
    QuickNotesOverlay *notes = makeOverlay();
    EXPECT_FALSE(notes->showsNoteDot());
    click(notes->toggleButton());
    type(QStringLiteral("   "));
    EXPECT_FALSE(notes->showsNoteDot());
    type(QStringLiteral("x"));
    EXPECT_TRUE(notes->showsNoteDot());
}

// The round button keeps clear of the content's texts: a figure or a button in
// its corner sends it aside, and it comes back once the corner is clear.
TEST_F(QuickNotesTest, TheRoundButtonMovesAsideOfATextInItsCorner) {
    auto *page = new QWidget;
    auto *figure = new QLabel(QStringLiteral("94,3%"), page);
    auto *finish = new QPushButton(QStringLiteral("FINALIZAR VENDA"), page);
    // Hidden children take up no place, so the button starts in its own corner.
    figure->hide();
    finish->hide();
    QuickNotesOverlay *notes = makeOverlay(page);
    ASSERT_TRUE(waitUntil([&] { return notes->toggleButton()->isVisible(); }));
    EXPECT_EQ(notes->toggleButton()->geometry(), notes->buttonCorner());

    // The overlay is not resized in this test, so the corner taken here holds for both cases.
    const QRect corner = notes->buttonCorner();
    // The label is small and lies near the corner's left edge. The wide button starts 220 left of
    // its right edge and, being 240 wide, runs past it, so the round button has to clear a broad
    // obstacle too.
    const struct {
        QWidget *text;
        QRect at;
    } cases[] = {
        {figure, QRect(corner.left() + 4, corner.top() + 20, 50, 20)},
        {finish, QRect(corner.right() - 220, corner.top() + 6, 240, 48)},
    };
    for (const auto &c : cases) {
        c.text->setGeometry(c.at);
        c.text->show();
        ASSERT_TRUE(waitUntil([&] { return !notes->toggleButton()->geometry().intersects(c.text->geometry()); }))
            << c.text->metaObject()->className();
        // Moving aside must not push the button out of the overlay, where it could not be clicked.
        EXPECT_TRUE(overlay->rect().contains(notes->toggleButton()->geometry()));
        // Hiding the text clears the corner again, and the button must be back there before the
        // next case starts.
        c.text->hide();
        ASSERT_TRUE(waitUntil([&] { return notes->toggleButton()->geometry() == notes->buttonCorner(); }));
    }
}
