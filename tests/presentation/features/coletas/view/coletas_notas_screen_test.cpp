// The driver's notes offscreen over the preferences of the test, keys given
// to the window: a note added first with its date, blanks refused, a bin that
// deletes at once, and a note the store cannot save kept in the field.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "presentation/features/coletas/view/coletas_notas_screen.h"
#include "presentation/features/coletas/widgets/coletas_notas_lista.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using NotasTexts = ColetasNotasTexts;

// The test's preferences, with writes that can be made to fail as a full disk
// fails them.
class RefusablePreferences final : public KeyValuePreferences {
public:
    std::optional<QVariant> value(const QString &key) const override { return inner.value(key); }
    void setValue(const QString &key, const QVariant &v) override { inner.setValue(key, v); }
    void remove(const QString &key) override { inner.remove(key); }
    QStringList keys() const override { return inner.keys(); }
    // The refuse flag stops this checked write alone: setValue and seed still reach the inner
    // store while it is set. A refusal changes nothing in the store, so a test can clear the flag
    // and repeat the same action.
    bool writeChecked(const QString &key, const QVariant &v) override {
        if (refuse) {
            return false;
        }
        inner.setValue(key, v);
        return true;
    }

    InMemoryKeyValuePreferences inner;
    bool refuse = false;
};

class ColetasNotasScreenTest : public ::testing::Test {
protected:
    // The override has to be in place before a screen is built. The assertion checks that the
    // global accessor hands out this very object; otherwise seed would fill one store while the
    // notes were read from another.
    void SetUp() override {
        AppScope::root().overrideWith<KeyValuePreferences>([this](AppScope &) { return prefs; });
        ASSERT_EQ(&KeyValuePreferences::instance(), prefs.get());
    }

    // The screen goes first and the event loop is turned after it, so that work still queued runs
    // before the next test starts.
    void TearDown() override {
        screen.reset();
        pumpEvents();
    }

    // Writes the list as JSON text under the store's own key. It has to come before open, since
    // the tests expect the seeded notes in the model as soon as open returns.
    void seed(const QJsonArray &notas) {
        prefs->setString(ColetasNotesStore::kKey, QString::fromUtf8(QJsonDocument(notas).toJson()));
    }

    // No wait stands between the exposed window and the isLoading check, so the notes must be
    // loaded by then. A failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open() {
        screen = std::make_unique<ColetasNotasScreen>(AppScope::root());
        screen->resize(480, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_FALSE(screen->isLoading());
    }

    // Keys go to the window and from there to whatever has focus, so the click comes first and the
    // focus is asserted before a character is typed.
    void typeNote(const QString &text) {
        clickThroughWindow(screen->notaField());
        ASSERT_TRUE(screen->notaField()->hasFocus());
        typeThroughWindow(screen.get(), text);
    }

    ColetasNotasModel *model() const { return screen->lista()->notasModel(); }

    std::shared_ptr<RefusablePreferences> prefs = std::make_shared<RefusablePreferences>();
    std::unique_ptr<ColetasNotasScreen> screen;
};

TEST_F(ColetasNotasScreenTest, ANewNoteIsListedFirstWithTodaysDate) {
    // The time is fixed with 33 seconds and 120 milliseconds, so the text expected below,
    // "2026-03-09 14:05:33", also shows that the milliseconds are dropped.
    FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 33, 120), Qt::LocalTime));
    ScopedClock scoped(&clock);
    seed(QJsonArray{QJsonObject{{"id", "1"}, {"texto", "Ligar para a Recicla Sul"},
                                {"created_at", "2026-03-08T09:00:00.000"}}});
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(screen->lista()->isVisible());
    ASSERT_EQ(model()->rowCount(), 1);

    ASSERT_NO_FATAL_FAILURE(typeNote(u"  Trocar a lona  "_s));
    pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    ASSERT_EQ(model()->rowCount(), 2);
    // The two blanks typed on either side are gone from the listed text, and the seeded note has
    // moved down to row 1.
    EXPECT_EQ(model()->index(0).data().toString(), u"Trocar a lona"_s);
    EXPECT_EQ(model()->index(0).data(ColetasNotasModel::DataRole).toString(), u"2026-03-09 14:05:33"_s);
    EXPECT_EQ(model()->index(1).data(ColetasNotasModel::DataRole).toString(), u"2026-03-08 09:00:00"_s);
    // The field must be empty after a save, or the next note typed would be joined to this one.
    EXPECT_TRUE(screen->notaField()->text().isEmpty());

    // The add button does the same.
    ASSERT_NO_FATAL_FAILURE(typeNote(u"Calibrar pneus"_s));
    clickThroughWindow(screen->adicionarButton());
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(model()->index(0).data().toString(), u"Calibrar pneus"_s);
    EXPECT_EQ(ColetasNotesStore::list().size(), 3);
}

TEST_F(ColetasNotasScreenTest, BlanksAddNothingAndStayAsTyped) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(screen->vazioLabel()->isVisible());
    EXPECT_EQ(screen->vazioLabel()->text(), NotasTexts::kVazio);
    ASSERT_NO_FATAL_FAILURE(typeNote(u"   "_s));
    pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    clickThroughWindow(screen->adicionarButton());
    EXPECT_EQ(screen->notaField()->text(), u"   "_s);
    // Neither Return nor the button wrote anything: the key itself is absent, which is stricter
    // than an empty list.
    EXPECT_FALSE(prefs->contains(ColetasNotesStore::kKey));
    EXPECT_TRUE(screen->vazioLabel()->isVisible());
}

TEST_F(ColetasNotasScreenTest, TheBinDeletesAtOnceWithoutAQuestion) {
    // The model keeps the stored order, with "Segunda" at row 0 although its id is not the lowest.
    // The row numbers used below rest on that.
    seed(QJsonArray{QJsonObject{{"id", "2"}, {"texto", "Segunda"}, {"created_at", "2026-03-08T10:00:00.000"}},
                    QJsonObject{{"id", "1"}, {"texto", "Primeira"}, {"created_at", "2026-03-08T09:00:00.000"}},
                    // Without a date: shown with an empty one.
                    QJsonObject{{"id", "0"}, {"texto", "Sem data"}}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(model()->index(2).data().toString(), u"Sem data"_s);
    EXPECT_TRUE(model()->index(2).data(ColetasNotasModel::DataRole).toString().isEmpty());

    ColetasNotasView *lista = screen->lista();
    // The click goes to the viewport because an item view takes its mouse input there, and the
    // bin's rectangle is used as a position in it.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, lista->binRectOf(0).center());
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->index(0).data().toString(), u"Primeira"_s);
    EXPECT_FALSE(activeDialog());
    const QList<QJsonObject> stored = ColetasNotesStore::list();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.first().value("id").toString(), u"1"_s);

    // A click on the text is no deletion; Delete on the current line is.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier,
                      lista->visualRect(model()->index(0)).topLeft() + QPoint(30, 20));
    // The click deletes nothing but makes row 0, "Primeira", the current line. The Delete key then
    // removes that one, which leaves "Sem data".
    EXPECT_EQ(model()->rowCount(), 2);
    pressKeyThroughWindow(screen.get(), Qt::Key_Delete);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->index(0).data().toString(), u"Sem data"_s);
}

TEST_F(ColetasNotasScreenTest, ANoteTheStoreCannotSaveStaysInTheField) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Set after open, so that the screen starts normally and the save of the new note is what
    // fails.
    prefs->refuse = true;
    ASSERT_NO_FATAL_FAILURE(typeNote(u"Revisar freio"_s));
    pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    ASSERT_TRUE(lastFeedback().has_value());
    EXPECT_EQ(lastFeedback()->message, NotasTexts::kFalhaGuardar);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(screen->notaField()->text(), u"Revisar freio"_s);
    EXPECT_EQ(model()->rowCount(), 0);

    prefs->refuse = false;
    // Return is pressed again without a click or any typing, so the retry works only if the field
    // kept both its text and the focus.
    pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_TRUE(screen->notaField()->text().isEmpty());
}

}  // namespace
