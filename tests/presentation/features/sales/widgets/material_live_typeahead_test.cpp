/*
 * Types into a MaterialLiveTypeahead hosted in a small window and follows each query from key
 * press to suggestion list. A key lists local matches at once; 350 ms after the last key the
 * field's search function goes through the SalesController to the fake service, whose answer
 * replaces the local list. Debounce and closing delays follow a FakeClock moved by hand, while
 * pumpEvents() and waitUntil() let real events and replies through, so tests advance the clock
 * first and then pump. The last two tests add SalesMaterialHooks, through which the window can
 * apply a material to the registered form.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// The field labels such an item "10 - Alumínio bloco", code first; with an empty code the label is
// the name alone.
MaterialItem typeaheadMaterial(const QString &id, const QString &code, const QString &name) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.status = QStringLiteral("Ativo");
    return item;
}

// Keeps the order of the list, so comparing ids also checks which suggestion comes first.
QStringList typeaheadIds(const QList<MaterialItem> &items) {
    QStringList ids;
    for (const MaterialItem &item : items) {
        ids.append(item.id);
    }
    return ids;
}

// A line form as the operation window hosts it: the material field, the next
// text field and a button, over the operation controller talking to the fake
// service. The local catalogue and the service's catalogue differ, so a test
// tells which of them the list shows.
class MaterialLiveTypeaheadTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns only from that function; this wrapper stops
        // the present one too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        // The service answers "S:" ids of the materials whose name holds the query.
        service.on("GET", "/api/materials", [](const RecordedRequest &request) {
            // Matching ignores case, and an empty search matches every name.
            const QString search = request.query.queryItemValue(QStringLiteral("search"));
            QJsonArray list;
            const QStringList names = {"Alumínio perfil", "Alumínio lata", "Cobre mel"};
            for (int i = 0; i < names.size(); ++i) {
                if (names.at(i).contains(search, Qt::CaseInsensitive)) {
                    // The id carries the position and the query: searching "alu" gives "S0-alu"
                    // and "S1-alu". A test can thus tell a service answer from a local one, and
                    // the answer to "al" from the answer to "alu".
                    list.append(QJsonObject{{"id", QStringLiteral("S%1-%2").arg(i).arg(search)},
                                            {"name", names.at(i)},
                                            {"status", "Ativo"}});
                }
            }
            return FakeReply::json(list);
        });
        controller = std::make_unique<SalesController>(SalesLocalDataSource());

        host = std::make_unique<QWidget>();
        host->resize(600, 400);
        auto *layout = new QVBoxLayout(host.get());
        field = new MaterialLiveTypeahead(host.get());
        // Locally "alu" matches ids 1 and 2 and "fer" matches id 3, whereas the service knows no
        // Ferro at all.
        field->setMaterials({typeaheadMaterial("1", "10", "Alumínio bloco"), typeaheadMaterial("2", "11", "Alumínio chaparia"),
                             typeaheadMaterial("3", "12", "Ferro")});
        field->setSearchFunction([this](QString query) { return controller->searchMaterials(query); });
        layout->addWidget(field);
        next = new QLineEdit(host.get());
        next->setObjectName("quantidade");
        layout->addWidget(next);
        button = new QPushButton(QStringLiteral("Adicionar"), host.get());
        layout->addWidget(button);
        layout->addStretch();
        QObject::connect(field, &MaterialLiveTypeahead::materialSelected, host.get(),
                         [this](const MaterialItem &m) { selected.append(m.id); });
        QObject::connect(field, &MaterialLiveTypeahead::submitted, host.get(),
                         [this](const QString &text) { submitted.append(text); });
        host->show();
        host->activateWindow();
        field->lineEdit()->setFocus();
        // Focus arrives through the event loop after the window is activated. The tests about
        // leaving the field need it to be there first.
        ASSERT_TRUE(waitUntil([this] { return field->lineEdit()->hasFocus(); }));
    }

    void TearDown() override {
        // The field's search function calls into the controller, so the window holding the field
        // goes before the controller.
        host.reset();
        controller.reset();
    }

    // The clock moves after each key, the last one included: "alu" with 100 ms ends 100 ms after
    // the final "u". With the default of 0 no time passes at all.
    void typeKeys(const QString &keys, std::chrono::milliseconds between = 0ms) {
        for (const QChar key : keys) {
            QTest::keyClicks(field->lineEdit(), QString(key));
            clock.advance(between);
        }
    }

    // Counts from the start of the test, so a second search shows as 2.
    int searches() const { return service.count("GET", "/api/materials"); }

    // Declared before the ScopedClock that points to it, so it is destroyed later. Both exist
    // before SetUp() runs, so the controller and the field are created with the fake clock already
    // installed.
    FakeClock clock;
    ScopedClock installed{&clock};
    std::unique_ptr<SalesController> controller;
    std::unique_ptr<QWidget> host;
    // This field and the two widgets below belong to the host window; the pointers must not be
    // used once TearDown() has reset it.
    MaterialLiveTypeahead *field = nullptr;
    QLineEdit *next = nullptr;
    QPushButton *button = nullptr;
    QStringList selected;
    QStringList submitted;
};

}  // namespace

TEST_F(MaterialLiveTypeaheadTest, TypingQuicklyListsLocalMatchesAtOnceAndSearchesTheServiceOnceAfterTheLastKey) {
    // Keys fall at 0, 100 and 200 ms and the clock stops at 300. Adding 249 gives 549, or 349 ms
    // after the last key; one more millisecond completes the 350.
    typeKeys("alu", 100ms);
    EXPECT_EQ(typeaheadIds(field->options()), (QStringList{"1", "2"}));
    // Loading is already reported while the field waits for the pause in typing, before a request
    // has been sent.
    EXPECT_TRUE(field->isLoading());
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    const QAbstractItemModel *rows = field->panel()->findChild<QListView *>()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "10 - Alumínio bloco");

    clock.advance(249ms);  // 349 ms after the last key
    // Gives a request sent too early the time to reach the service, so that the count of 0 means
    // something.
    pumpEvents(50ms);
    EXPECT_EQ(searches(), 0);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([this] { return !field->isLoading(); }));
    ASSERT_EQ(searches(), 1);
    const RecordedRequest asked = service.lastRequest("GET", "/api/materials");
    EXPECT_EQ(asked.query.queryItemValue("search"), "alu");
    EXPECT_EQ(asked.query.queryItemValue("limit"), "25");
    EXPECT_EQ(typeaheadIds(field->options()), (QStringList{"S0-alu", "S1-alu"}));
}

TEST_F(MaterialLiveTypeaheadTest, AnOlderSlowerAnswerIsDropped) {
    // Held requests are counted but stay unanswered until released, which allows two searches to
    // be open at once and answered in a chosen order.
    service.hold("/api/materials");
    typeKeys("al");
    clock.advance(350ms);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount("/api/materials") == 1; }));
    typeKeys("u");
    clock.advance(350ms);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount("/api/materials") == 2; }));

    // The answer for "al" comes while the field reads "alu": it changes nothing.
    ASSERT_TRUE(service.releaseOne("/api/materials", [](const RecordedRequest &r) {
        return r.query.queryItemValue("search") == "al";
    }));
    pumpEvents(150ms);
    EXPECT_TRUE(field->isLoading());
    // Had the older answer been applied, the ids would read "S0-al" and "S1-al".
    EXPECT_EQ(typeaheadIds(field->options()), (QStringList{"1", "2"}));

    service.release("/api/materials");
    ASSERT_TRUE(waitUntil([this] { return !field->isLoading(); }));
    EXPECT_EQ(typeaheadIds(field->options()), (QStringList{"S0-alu", "S1-alu"}));
}

TEST_F(MaterialLiveTypeaheadTest, EnterTakesTheFirstSuggestionOrHandsTheTextToTheForm) {
    service.hold("/api/materials");
    typeKeys("alu");
    // The service has not answered: the first local suggestion is taken.
    pressKey(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(selected, QStringList{"1"});
    EXPECT_EQ(field->text(), "10 - Alumínio bloco");
    EXPECT_EQ(field->lineEdit()->cursorPosition(), field->text().size());
    EXPECT_TRUE(field->query().isEmpty());
    // pressKey() is given only Return, so this move of the focus comes from the field accepting
    // the suggestion.
    EXPECT_TRUE(next->hasFocus());  // on to the next field
    ASSERT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
    service.release("/api/materials");

    field->lineEdit()->setFocus();
    // The label of the chosen material is still in the field; selecting it makes the new keys
    // replace it instead of extending it.
    field->lineEdit()->selectAll();
    typeKeys("zinco");
    // No local name contains "zinco", so Enter has no suggestion to take and the raw text is
    // reported through submitted, with no second selection.
    EXPECT_TRUE(field->options().isEmpty());
    pressKey(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{"zinco"});
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(MaterialLiveTypeaheadTest, LeavingForAnotherTextFieldTakesTheFirstSuggestionAndAButtonOnlyDelaysTheClose) {
    typeKeys("ferr");
    // Another text field counts as moving on in the form: the first match of "ferr", id 3, is
    // taken without Enter.
    next->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([this] { return !selected.isEmpty(); }));
    EXPECT_EQ(selected, QStringList{"3"});
    EXPECT_EQ(field->text(), "12 - Ferro");

    field->lineEdit()->setFocus();
    field->lineEdit()->clear();
    typeKeys("alu");
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    // A button takes nothing: the list stays for 500 ms, checked at 499 and again one millisecond
    // later, and closes without a selection.
    button->setFocus(Qt::MouseFocusReason);
    pumpEvents(50ms);
    EXPECT_EQ(selected.size(), 1);
    EXPECT_TRUE(field->isPanelVisible());  // still there for a click on it
    clock.advance(499ms);
    pumpEvents(30ms);
    EXPECT_TRUE(field->isPanelVisible());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(MaterialLiveTypeaheadTest, AFailingServiceSearchKeepsTheLastGoodSuggestions) {
    typeKeys("alu");
    clock.advance(350ms);
    ASSERT_TRUE(waitUntil([this] { return !field->isLoading(); }));
    // Replaces the handler that answered the first search, so only the search for "alum" gets the
    // error.
    service.on("GET", "/api/materials", FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    typeKeys("m");
    clock.advance(350ms);
    ASSERT_TRUE(waitUntil([this] { return !field->isLoading(); }));
    // Shows that the failing request was really sent, so the ids kept below are not simply the
    // result of a search that never ran.
    EXPECT_EQ(searches(), 2);
    EXPECT_EQ(typeaheadIds(field->options()), (QStringList{"S0-alu", "S1-alu"}));
}

TEST_F(MaterialLiveTypeaheadTest, AnAnswerArrivingAfterAChoiceChangesNothing) {
    // A material without a code: its label is what the operator typed.
    field->setMaterials({typeaheadMaterial("9", "", "Cobre")});
    service.hold("/api/materials");
    typeKeys("Cobre");
    pressKey(field->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(selected, QStringList{"9"});
    EXPECT_EQ(field->text(), "Cobre");
    // Far beyond the 350 ms pause, so a search left pending by the choice would have gone out by
    // now.
    clock.advance(1s);
    pumpEvents(50ms);
    service.release("/api/materials");
    pumpEvents(150ms);
    EXPECT_TRUE(field->options().isEmpty());

    // Coming back and leaving for the next field keeps the choice.
    field->lineEdit()->setFocus();
    pumpEvents(20ms);
    // Leaving for a text field normally takes the first suggestion. A repeated choice would add a
    // second "9" to the list.
    next->setFocus(Qt::TabFocusReason);
    pumpEvents(50ms);
    EXPECT_EQ(selected, QStringList{"9"});
    EXPECT_FALSE(field->isPanelVisible());
}

TEST_F(MaterialLiveTypeaheadTest, ClearingTheFieldFromTheFormClosesTheListAndForgetsTheQuery) {
    typeKeys("alu");
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    field->clear();
    EXPECT_TRUE(field->query().isEmpty());
    EXPECT_TRUE(field->options().isEmpty());
    EXPECT_FALSE(field->isLoading());
    ASSERT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
    // The pending service answer does not bring it back.
    clock.advance(400ms);
    // The 400 ms just advanced exceed the search pause, so a timer that survived clear() would
    // have fired before this check.
    pumpEvents(150ms);
    EXPECT_FALSE(field->isPanelVisible());
    EXPECT_TRUE(field->options().isEmpty());
}

TEST_F(MaterialLiveTypeaheadTest, TheFormsMaterialIsNeverReplacedWhenTheFieldLosesTheFocus) {
    SalesMaterialHooks hooks(controller.get());
    // The hooks look materials up in the controller's state, not in the field's own catalogue, so
    // the state is copied, filled and set back.
    SalesState state = controller->state();
    state.materials = {typeaheadMaterial("1", "10", "Alumínio bloco"), typeaheadMaterial("3", "12", "Ferro")};
    controller->setState(state);
    // The form's own wiring: its setter and its reports to the window.
    QString formMaterial;
    int applied = 0;
    // This is the path from the window to the form. Only it raises the counter, which lets the end
    // of the test tell it from choices made in the field.
    hooks.registerMaterialSetter(field, [&](const MaterialItem &m) {
        formMaterial = m.id;
        ++applied;
        field->selectItem(m);
    });
    QObject::connect(field, &MaterialLiveTypeahead::materialSelected, host.get(),
                     [&](const MaterialItem &m) { formMaterial = m.id; });
    QObject::connect(field, &MaterialLiveTypeahead::focusChanged, &hooks, &SalesMaterialHooks::handleMaterialFocusChanged);
    QObject::connect(field, &MaterialLiveTypeahead::submitted, &hooks,
                     [&](const QString &text) { hooks.confirmHighlightedMaterialSuggestion(text); });

    // "alu" confirmed through the window, then the operator picks Ferro.
    ASSERT_TRUE(hooks.confirmHighlightedMaterialSuggestion(QStringLiteral("alu")));
    EXPECT_EQ(formMaterial, "1");
    // The hooks still remember "alu" while the operator picks Ferro. Applying that old query when
    // the focus leaves would bring material 1 back.
    EXPECT_EQ(hooks.queryText(), "alu");
    field->lineEdit()->setFocus();
    field->clear();
    typeKeys("fer");
    // This choice reaches the form through materialSelected, not through the setter, so the
    // counter stays at 1.
    pressKey(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(formMaterial, "3");

    // Back in the field and out again to the next text field: Ferro stays.
    field->lineEdit()->setFocus();
    pumpEvents(30ms);
    next->setFocus(Qt::TabFocusReason);
    pumpEvents(50ms);
    // Outlasts both the 350 ms search pause and the 500 ms closing delay, so a late replacement
    // would show up in the checks below.
    clock.advance(1s);
    pumpEvents(30ms);
    EXPECT_EQ(formMaterial, "3");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(field->text(), "12 - Ferro");
}

TEST(SalesMaterialHooks, ASetterLeavesOnlyWithTheFormThatRegisteredIt) {
    SalesController controller{SalesLocalDataSource()};
    SalesState state = controller.state();
    state.materials = {typeaheadMaterial("1", "07", "Fio de cobre"), typeaheadMaterial("2", "08", "Cobre mel")};
    controller.setState(state);
    SalesMaterialHooks hooks(&controller);
    QStringList first;
    QStringList second;
    auto oldForm = std::make_unique<QObject>();
    auto newForm = std::make_unique<QObject>();
    hooks.registerMaterialSetter(oldForm.get(), [&](const MaterialItem &m) { first.append(m.id); });
    // The newer registration takes over: from here on confirmations go to the second list only.
    hooks.registerMaterialSetter(newForm.get(), [&](const MaterialItem &m) { second.append(m.id); });

    // The old form goes after its successor registered.
    hooks.unregisterMaterialSetter(oldForm.get());
    oldForm.reset();
    EXPECT_TRUE(hooks.hasMaterialSetter());

    // The window confirms the first catalogue match of the typed text, or of
    // its own last query when none is typed.
    EXPECT_TRUE(hooks.confirmHighlightedMaterialSuggestion(QStringLiteral(" cobre ")));
    EXPECT_TRUE(hooks.confirmHighlightedMaterialSuggestion());
    // Without a match the result is false, no setter runs, and the remembered query stays "cobre".
    EXPECT_FALSE(hooks.confirmHighlightedMaterialSuggestion(QStringLiteral("latão")));
    EXPECT_EQ(hooks.queryText(), "cobre");
    EXPECT_EQ(second, (QStringList{"1", "1"}));
    EXPECT_TRUE(first.isEmpty());

    // The form that goes takes its registration with it.
    newForm.reset();
    EXPECT_FALSE(hooks.hasMaterialSetter());
    // The result says that a match was found, not that it was applied, so it is true even without
    // a setter.
    EXPECT_TRUE(hooks.confirmHighlightedMaterialSuggestion(QStringLiteral("mel")));  // nobody to apply it to
    EXPECT_EQ(second.size(), 2);
}
