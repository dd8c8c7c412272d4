// The origin material field offscreen, keys sent to its window, against the
// fake service and the fake clock: the debounced lookup, choosing a result,
// typing after a choice, clearing, a failed lookup and an answer that comes
// after the field is gone.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/produtos_recuperados/widgets/origem_material_search_field.h"
#include "presentation/widgets/input/typeahead_field.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace origem_material_search_field_test {

// Routes, counts, holds and releases all use this one path, so a count covers each lookup whatever
// its query says.
const QString kMaterials = u"/api/materials"_s;

// Unit and status are the same in each row, so the rows differ just by id, code and name, which
// the assertions rely on.
QJsonObject materialJson(const QString &id, const QString &code, const QString &name) {
    return QJsonObject{{"id", id}, {"code", code}, {"name", name}, {"unit", "KG"}, {"status", "Ativo"}};
}

// The fixture keeps the field inside a real shown window and logs what it reports. Tests build the
// field with make() or makeOnService(), drive it with keys or presses, and read the effects from
// the field, from `reported` and from the service's request counts.
class OrigemMaterialSearchFieldTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base leaves SetUp here, before a session is saved or a route is
        // set.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // The same three rows answer whatever search text is sent: a numeric id with a code, an id
        // that is not a number, and a numeric id with an empty code.
        service.on("GET", kMaterials, [](const RecordedRequest &) {
            return FakeReply::json(QJsonArray{materialJson("12", "12", "Cobre mel"),
                                              materialJson("abc", "", "Cobre sem cadastro"),
                                              materialJson("15", "", "Cobre misto")});
        });
    }
    // The field goes while the members are still alive. Left to the destructor, `reported` would
    // be destroyed before `host`, because members go in reverse order, and the field's callback
    // appends to it.
    void TearDown() override { host.reset(); }

    // The returned pointer belongs to `host`, so it dies with host.reset() or with the next
    // make(), which replaces the window. The checks inside are EXPECT because fatal assertions
    // need a function that returns void.
    OrigemMaterialSearchField *make(OrigemMaterialSearchField::Lookup lookup, std::optional<qint64> id = {},
                                    std::optional<QString> name = {}) {
        host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(host.get());
        auto *field = new OrigemMaterialSearchField(
            std::move(lookup), id, name,
            [this](const std::optional<MaterialItem> &material) { reported.append(material); }, host.get());
        column->addWidget(field);
        column->addWidget(new QLineEdit(host.get()));
        column->addStretch();
        host->resize(480, 400);
        host->show();
        // Exposure, activation and focus go in this order because hasFocus() is true just in an
        // active window, and keys sent to the window reach its focused widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        field->lineEdit()->setFocus();
        EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
        return field;
    }
    OrigemMaterialSearchField *makeOnService(std::optional<qint64> id = {}, std::optional<QString> name = {}) {
        return make(OrigemMaterialSearchField::serviceLookup(SalesLocalDataSource()), id, name);
    }

    // The null check comes first because resultsList() may have nothing to return yet. The size
    // check keeps a visible but empty list from counting as shown.
    static bool listShown(OrigemMaterialSearchField *field) {
        return field->resultsList() && field->resultsList()->isVisible() && field->results().size() > 0;
    }
    // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and not
    // to the list itself. The ASSERT leaves this helper alone; the calling test runs on.
    static void pressRow(OrigemMaterialSearchField *field, int row) {
        QListView *list = field->resultsList();
        ASSERT_TRUE(list);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // `clock` stands before `scoped`, which holds its address: it is built first and destroyed
    // last.
    FakeClock clock;
    ScopedClock scoped{&clock};
    std::unique_ptr<QWidget> host;
    // One entry per report, in order. An entry without a value is a cleared choice, so the size
    // tells how often the field reported and the entry tells what.
    QList<std::optional<MaterialItem>> reported;
};

// The gaps between keys stay under the 250 ms pause, so "cob" and "re" end in a single request for
// "cobre". The count is still 0 at 249 ms after typing and becomes 1 with the next millisecond.
TEST_F(OrigemMaterialSearchFieldTest, PausedTypingMakesOneLookupAndAChoiceWritesCodeAndName) {
    OrigemMaterialSearchField *field = makeOnService();
    EXPECT_TRUE(field->searchAction()->isVisible());
    EXPECT_FALSE(field->clearAction()->isVisible());

    TimedKeys keys(&clock);
    keys.type(u"cob"_s, 40ms);
    keys.wait(100ms);
    keys.type(u"re"_s, 40ms);
    EXPECT_TRUE(field->isSearching());
    EXPECT_TRUE(field->progressRing()->isVisible());
    EXPECT_FALSE(field->searchAction()->isVisible());
    keys.wait(249ms);
    // Moving the fake clock runs no event loop. The pump gives a request sent too early the time
    // to arrive, so that the zero below means something.
    pumpEvents(60ms);
    EXPECT_EQ(service.count("GET", kMaterials), 0);
    keys.wait(1ms);
    ASSERT_TRUE(waitUntil([&] { return listShown(field); }));
    ASSERT_EQ(service.count("GET", kMaterials), 1);
    const RecordedRequest lookup = service.lastRequest("GET", kMaterials);
    EXPECT_EQ(lookup.query.queryItemValue(u"search"_s), u"cobre"_s);
    EXPECT_EQ(lookup.query.queryItemValue(u"limit"_s), u"40"_s);
    EXPECT_FALSE(field->isSearching());
    EXPECT_FALSE(field->progressRing()->isVisible());

    // The rows in the order answered, the code under the name when there is one.
    QAbstractItemModel *rows = field->resultsList()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(0, 0).data().toString(), u"Cobre mel"_s);
    EXPECT_EQ(rows->index(0, 0).data(TypeaheadOptionsModel::kSubtitleRole).toString(), u"Codigo: 12"_s);
    EXPECT_TRUE(rows->index(2, 0).data(TypeaheadOptionsModel::kSubtitleRole).toString().isEmpty());

    // A row whose id is not a positive number cannot be taken.
    pressRow(field, 1);
    pumpEvents();
    EXPECT_EQ(field->text(), u"cobre"_s);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_FALSE(field->materialOrigemId());

    pressRow(field, 0);
    // Fatal, because at(0) on an empty list would abort the whole run.
    ASSERT_EQ(reported.size(), 1);
    ASSERT_TRUE(reported.at(0));
    EXPECT_EQ(reported.at(0)->name, u"Cobre mel"_s);
    EXPECT_EQ(field->text(), u"12 — Cobre mel"_s);
    EXPECT_EQ(field->materialOrigemId(), 12);
    EXPECT_TRUE(field->clearAction()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !field->resultsList()->isVisible(); }));
    EXPECT_TRUE(field->lineEdit()->hasFocus());
    // Writing the choice starts no lookup.
    keys.wait(400ms);
    // 400 ms is well past the 250 ms pause, so a lookup started by the text the choice wrote would
    // have been counted by now.
    pumpEvents(60ms);
    EXPECT_EQ(service.count("GET", kMaterials), 1);
}

TEST_F(OrigemMaterialSearchFieldTest, TypingKeepsTheChoiceUntilClearedAndErasingStopsTheSearch) {
    // Shown with the material chosen before: the clear button at once, no lookup.
    OrigemMaterialSearchField *field = makeOnService(7, u"Latão"_s);
    EXPECT_EQ(field->text(), u"Latão"_s);
    EXPECT_TRUE(field->clearAction()->isVisible());
    EXPECT_FALSE(field->searchAction()->isVisible());

    TimedKeys keys(&clock);
    // The cursor goes behind the initial name first, so that the typed " x" makes "Latão x" and
    // lands nowhere else.
    keys.press(Qt::Key_End);
    keys.type(u" x"_s, 30ms);
    keys.wait(250ms);
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kMaterials) == 1; }));
    EXPECT_EQ(service.lastRequest("GET", kMaterials).query.queryItemValue(u"search"_s), u"Latão x"_s);
    ASSERT_TRUE(waitUntil([&] { return listShown(field); }));
    // The text already differs from the name, yet id 7 stays and nothing is reported: editing
    // alone does not drop a choice.
    EXPECT_EQ(field->materialOrigemId(), 7);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(field->clearAction()->isVisible());

    // Another result replaces the choice.
    pressRow(field, 2);
    // Row 2 has id 15 and an empty code, so the field shows the bare name, without the dash that
    // joins code and name elsewhere.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(field->materialOrigemId(), 15);
    EXPECT_EQ(field->text(), u"Cobre misto"_s);

    field->clearAction()->trigger();
    ASSERT_EQ(reported.size(), 2);
    // The second report is an empty optional, which is how the callback learns of the clearing.
    EXPECT_FALSE(reported.at(1));
    EXPECT_FALSE(field->materialOrigemId());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->searchAction()->isVisible());
    EXPECT_FALSE(field->clearAction()->isVisible());

    // Erasing before the pause ends: the list empties at once and nothing is asked.
    keys.type(u"ab"_s, 30ms);
    keys.wait(250ms);
    // Both conditions are needed: the request is counted before its answer has filled the list
    // that the erasing must empty.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kMaterials) == 2 && listShown(field); }));
    keys.type(u"c"_s, 0ms);
    // Searching starts with the key itself: no fake time has passed since "c", and no request has
    // gone out for it.
    EXPECT_TRUE(field->isSearching());
    keys.press(Qt::Key_Backspace);
    keys.press(Qt::Key_Backspace);
    keys.press(Qt::Key_Backspace);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->results().isEmpty());
    EXPECT_FALSE(field->isSearching());
    EXPECT_FALSE(field->progressRing()->isVisible());
    // Twice the pause goes by. The count stays at 2, so erasing cancelled the lookup pending for
    // "abc", and no report was added.
    keys.wait(500ms);
    pumpEvents(60ms);
    EXPECT_EQ(service.count("GET", kMaterials), 2);
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(OrigemMaterialSearchFieldTest, AFailedLookupListsNothingAndALateAnswerChangesNothing) {
    int lookups = 0;
    OrigemMaterialSearchField *field =
        make([&lookups](QString) -> QCoro::Task<QList<MaterialItem>> {
            ++lookups;
            throw UserFacingException(u"Sem conexão"_s);
            // Not reached, but the co_return makes the lambda a coroutine. Without it the
            // exception would leave the call itself instead of arriving through the awaited task.
            co_return QList<MaterialItem>{};
        });
    TimedKeys keys(&clock);
    keys.type(u"cob"_s, 30ms);
    keys.wait(250ms);
    // `lookups` rises before the exception is thrown, so the wait also needs the search to have
    // ended.
    ASSERT_TRUE(waitUntil([&] { return lookups == 1 && !field->isSearching(); }));
    EXPECT_TRUE(field->results().isEmpty());
    EXPECT_FALSE(field->resultsList() && field->resultsList()->isVisible());
    EXPECT_TRUE(field->searchAction()->isVisible());
    EXPECT_EQ(field->text(), u"cob"_s);

    // An answer held by the service until the field is gone.
    service.hold(kMaterials);
    // This make() destroys the first field along with its window. QPointer turns null when the new
    // field is deleted, which is what the check after host.reset() reads.
    QPointer<OrigemMaterialSearchField> onService = makeOnService();
    keys.type(u"fer"_s, 30ms);
    keys.wait(250ms);
    // The request must be in flight before the window goes; otherwise there would be no late
    // answer to test.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kMaterials) == 1; }));
    host.reset();
    EXPECT_FALSE(onService);
    service.release(kMaterials);
    // The released answer is delivered during this pump, with its field already destroyed.
    pumpEvents(100ms);
    EXPECT_TRUE(reported.isEmpty());
}

}  // namespace origem_material_search_field_test
