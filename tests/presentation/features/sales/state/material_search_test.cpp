#include "async_helpers.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/state/material_search.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

MaterialItem searchMaterial(const QString &id, const QString &code, const QString &name,
                      const QString &status = QStringLiteral("Ativo")) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.status = status;
    return item;
}

QStringList searchIds(const QList<MaterialItem> &items) {
    QStringList ids;
    for (const MaterialItem &item : items) {
        ids.append(item.id);
    }
    return ids;
}

}  // namespace

TEST(MaterialSearchIndex, ResolvesTypedTextsByCodeLabelNameThenPrefix) {
    const QList<MaterialItem> catalogue = {
        searchMaterial("1", "", "10 mm"),
        searchMaterial("2", "10", "Vergalhão"),
        searchMaterial("3", "07", "Fio de cobre"),
        searchMaterial("4", "08", "Cobre mel"),
        searchMaterial("5", "22", "Alumínio", "Inativo"),
        searchMaterial("6", "23", "Alumínio lata"),
        searchMaterial("7", "22", "Sucata mista"),
        searchMaterial("8", "31", "Bateria"),
        searchMaterial("9", "X", "Metal Bateria"),
    };
    const MaterialSearchIndex index(catalogue);
    struct Case {
        const char *text;
        const char *expectedId;  // empty: none
    };
    const Case cases[] = {
        {"10", "2"},             // the code before a name that equals it
        {" 10 MM ", "1"},        // a name, trimmed and in any case
        {"07 - Fio de cobre", "3"},  // the label the list shows
        {"cob", "4"},            // the name that starts with the text, not the first holding it
        {"22", "7"},             // an inactive material with the code is passed over
        {"alumínio", "6"},       // only active materials are looked at
        {"bateria", "8"},
        {"ateria", "8"},         // none starts with it: the first holding it
        {"", ""},
        {"   ", ""},
        {"latão", ""},
    };
    for (const Case &c : cases) {
        const std::optional<MaterialItem> found = index.find(QString::fromUtf8(c.text));
        const QString expected = QString::fromUtf8(c.expectedId);
        if (expected.isEmpty()) {
            EXPECT_FALSE(found.has_value()) << c.text;
        } else {
            ASSERT_TRUE(found.has_value()) << c.text;
            EXPECT_EQ(found->id, expected) << c.text;
        }
        EXPECT_EQ(findMaterialByInput(catalogue, QString::fromUtf8(c.text)), found) << c.text;
    }
}

TEST(MaterialSearchIndex, SuggestsTheFirstTwentyActiveMatchesInCatalogueOrder) {
    QList<MaterialItem> catalogue;
    for (int i = 1; i <= 30; ++i) {
        catalogue.append(searchMaterial(QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("Cobre %1").arg(i),
                                  i == 2 ? QStringLiteral("Inativo") : QStringLiteral("Ativo")));
    }
    catalogue.append(searchMaterial("31", "ALU", "Perfil"));
    const MaterialSearchIndex index(catalogue);

    const QList<MaterialItem> cobre = index.suggestions(QStringLiteral("COBRE"));
    ASSERT_EQ(cobre.size(), 20);
    EXPECT_EQ(cobre.first().id, "1");
    EXPECT_EQ(cobre.at(1).id, "3");  // the inactive one is left out
    EXPECT_EQ(cobre.last().id, "21");
    EXPECT_EQ(searchIds(index.suggestions(QStringLiteral("alu"))), QStringList{"31"});  // by code
    EXPECT_TRUE(index.suggestions(QString()).isEmpty());

    // The same list is not prepared again; another one is.
    EXPECT_TRUE(index.isIndexOf(catalogue));
    QList<MaterialItem> renamed = catalogue;
    renamed[0].name = QStringLiteral("Latão");
    EXPECT_FALSE(index.isIndexOf(renamed));
}

namespace {

// A service search on the fake clock: it answers after `delay` with the
// materials named in `answers` for its query, or fails for a query in `failing`.
struct ScriptedSearch {
    std::chrono::milliseconds delay = 100ms;
    QMap<QString, QList<MaterialItem>> answers;
    QStringList failing;
    QStringList asked;

    MaterialSearchFunction function() {
        return [this](QString query) -> QCoro::Task<QList<MaterialItem>> {
            asked.append(query);
            return answer(this, std::move(query));
        };
    }

    static QCoro::Task<QList<MaterialItem>> answer(ScriptedSearch *self, QString query) {
        co_await Clock::current().sleep(self->delay);
        if (self->failing.contains(query)) {
            throw UserFacingException(QStringLiteral("falhou"));
        }
        co_return self->answers.value(query);
    }
};

class MaterialLiveSearchTest : public ::testing::Test {
protected:
    void deliverTo(const QString &query) {
        live.schedule(search.function(), [this](QList<MaterialItem> results) { delivered.append(searchIds(results)); },
                      query);
    }

    FakeClock clock;
    ScopedClock installed{&clock};
    ScriptedSearch search;
    MaterialLiveSearch live;
    QList<QStringList> delivered;
};

}  // namespace

TEST_F(MaterialLiveSearchTest, AQuickBurstMakesOneSearchAfterTheLastKey) {
    search.answers.insert("alu", {searchMaterial("1", "", "Alumínio")});
    deliverTo("a");
    clock.advance(200ms);
    deliverTo("al");
    clock.advance(200ms);
    deliverTo(" alu ");
    clock.advance(349ms);
    EXPECT_TRUE(search.asked.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(search.asked, QStringList{"alu"});
    clock.advance(100ms);
    EXPECT_EQ(delivered, QList<QStringList>{QStringList{"1"}});
    EXPECT_EQ(live.lastQuery(), "alu");

    // A blank query answers an empty list at once, asking nothing.
    deliverTo("  ");
    EXPECT_EQ(delivered.size(), 2);
    EXPECT_TRUE(delivered.last().isEmpty());
    clock.advance(1s);
    EXPECT_EQ(search.asked.size(), 1);
}

TEST_F(MaterialLiveSearchTest, AnAnswerOvertakenByANewerScheduleIsDropped) {
    search.answers.insert("al", {searchMaterial("1", "", "Alumínio")});
    search.answers.insert("alu", {searchMaterial("2", "", "Alumínio lata")});
    search.delay = 300ms;
    deliverTo("al");
    clock.advance(350ms);  // the search for "al" is running
    deliverTo("alu");
    clock.advance(300ms);  // "al" answers: dropped
    EXPECT_TRUE(delivered.isEmpty());
    clock.advance(350ms);
    EXPECT_EQ(delivered, QList<QStringList>{QStringList{"2"}});

    // Nothing running delivers after dispose.
    deliverTo("al");
    clock.advance(400ms);
    live.dispose();
    clock.advance(1s);
    EXPECT_EQ(delivered.size(), 1);
}

TEST_F(MaterialLiveSearchTest, FailuresFallBackToTheLastGoodAnswer) {
    search.answers.insert("alu", {searchMaterial("1", "", "Alumínio"), searchMaterial("2", "", "Alumínio lata")});
    search.failing = {"alum", "al", "ferro"};

    // Before any good answer a failure gives an empty list.
    deliverTo("ferro");
    clock.advance(500ms);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(delivered.last().isEmpty());

    deliverTo("alu");
    clock.advance(500ms);
    // A failing scheduled search shows the last good answer whatever its query.
    for (const QString &query : {QStringLiteral("alum"), QStringLiteral("ferro")}) {
        deliverTo(query);
        clock.advance(500ms);
        EXPECT_EQ(delivered.last(), (QStringList{"1", "2"})) << query.toStdString();
    }

    // The immediate search keeps it only while the queries extend one another.
    const QMap<QString, QStringList> now = {{"alum", {"1", "2"}}, {"al", {"1", "2"}}, {"ferro", {}}};
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        bool done = false;
        QList<MaterialItem> result;
        auto run = [&](QString query) -> QCoro::Task<> {
            result = co_await live.searchNow(search.function(), query);
            done = true;
        };
        auto task = run(it.key());
        clock.advance(200ms);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(searchIds(result), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(live.lastQuery(), "alu");
}
