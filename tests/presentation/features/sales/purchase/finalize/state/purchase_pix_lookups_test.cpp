/*
 * Checks the two server lookups around the PIX form against a fake service.
 * findPixKeyHeldByAnotherPayee asks who holds the form's key and returns a record only when it
 * belongs to a different payee. SavedPixSearchSession sends one request with the typed text and
 * then one without it, and merges both answers into its rows. Its run yields true for the newest
 * search and false for one that was overtaken, and an overtaken search leaves the rows alone.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_lookups.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kLookupPath = u"/api/pagamentos-dados/lookup"_s;
const QString kSearchPath = u"/api/pagamentos-dados/search"_s;

class PurchasePixLookupsTest : public PurchaseTestFixture {
protected:
    PixKeyForm emailForm(std::optional<qint64> payeeId) {
        PixInfo info;
        info.payeeId = payeeId;
        info.name = u"Ana"_s;
        info.type = u"E-mail"_s;
        info.key = u" Ana@X.com "_s;
        info.phone = u"11987654321"_s;
        return PixKeyForm(info, true);
    }
    // QPointer does not own the controller and turns null when the object is destroyed. The
    // fixture keeps ownership.
    QPointer<SalesController> ctrl() { return QPointer<SalesController>(controller.get()); }
};

}  // namespace

TEST_F(PurchasePixLookupsTest, AKeySavedForAnotherPayeeIsReported) {
    service.on(u"GET"_s, kLookupPath,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"nome_completo", "Bruno"},
                                                                {"chave_pix", "ana@x.com"}, {"tipo_chave_pix", "email"}}}}));
    const std::optional<PixInfo> other = runTask(findPixKeyHeldByAnotherPayee(ctrl(), emailForm(7)));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name, u"Bruno"_s);
    const RecordedRequest asked = service.lastRequest(u"GET"_s, kLookupPath);
    EXPECT_EQ(asked.query.queryItemValue(u"chave_pix"_s, QUrl::FullyDecoded), u"ana@x.com"_s);  // lookup form

    // The same payee: no question.
    EXPECT_FALSE(runTask(findPixKeyHeldByAnotherPayee(ctrl(), emailForm(12))));

    // A failing lookup lets the form close with its own record.
    service.on(u"GET"_s, kLookupPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    EXPECT_FALSE(runTask(findPixKeyHeldByAnotherPayee(ctrl(), emailForm(7))));
}

TEST_F(PurchasePixLookupsTest, SearchMergesBothAnswersAndKeepsOnlyTheNewest) {
    const QJsonObject ana{{"id", 1}, {"nome_completo", "Ana"}, {"chave_pix", "ana@x.com"}, {"tipo_pagamento", "pix"}};
    const QJsonObject bia{{"id", 2}, {"nome_completo", "Bia"}, {"chave_pix", "bia@x.com"}, {"tipo_pagamento", "pix"}};
    // The reply depends on q: a typed text gets Bia alone, an empty one gets both. This lets the
    // row order reveal which answer was placed first.
    service.on(u"GET"_s, kSearchPath, [ana, bia](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        return q.isEmpty() ? FakeReply::json(QJsonObject{{"data", QJsonArray{ana, bia}}})
                           : FakeReply::json(QJsonObject{{"data", QJsonArray{bia}}});
    });
    SavedPixSearchSession session(ctrl(), SavedPixSearchMode::pix);
    EXPECT_TRUE(runTask(session.run(u"bi"_s)));
    ASSERT_EQ(session.rows().size(), 2);  // the query's answer first, then the rest of the mode's data
    EXPECT_EQ(session.rows()[0].displayName, u"Bia"_s);
    EXPECT_EQ(session.rows()[1].displayName, u"Ana"_s);
    // shown narrows the merged rows without regard to case, so it finds Ana although the search
    // was for "bi".
    EXPECT_EQ(session.shown(u"ANA"_s).size(), 1);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kSearchPath).query.queryItemValue(u"tipo_pagamento"_s), u"pix"_s);

    // A slower earlier search is dropped when a newer one has started.
    service.hold(kSearchPath);
    auto older = session.run(u"an"_s);
    // The older request must be waiting before the newer search starts, or it would not be certain
    // which of them is the newest.
    ASSERT_TRUE(waitUntil([&] { return service.held(kSearchPath).size() == 1; }));
    auto newer = session.run(u"zzz"_s);
    ASSERT_TRUE(waitUntil([&] { return service.held(kSearchPath).size() == 2; }));
    // The newer answers first (its query, then the mode's data), the older after it.
    ASSERT_TRUE(service.releaseOne(kSearchPath, [](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s) == u"zzz"_s; }));
    // The count is back at two because the older "an" is still held and the newer search has now
    // sent its second request, the one with an empty q. Releasing that one completes the newer
    // search.
    ASSERT_TRUE(waitUntil([&] { return service.held(kSearchPath).size() == 2; }));
    ASSERT_TRUE(service.releaseOne(kSearchPath, [](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s).isEmpty(); }));
    EXPECT_TRUE(runTask(std::move(newer)));
    // This frees the older search after the newer has finished. It ends with false, and the two
    // rows stay as they were.
    service.release(kSearchPath);
    EXPECT_FALSE(runTask(std::move(older)));
    EXPECT_EQ(session.rows().size(), 2);

    // Without a controller a search still ends, on no rows.
    SavedPixSearchSession orphan(QPointer<SalesController>(), SavedPixSearchMode::pix);
    EXPECT_TRUE(runTask(orphan.run(u"ana"_s)));
    EXPECT_FALSE(orphan.running());
    EXPECT_TRUE(orphan.rows().isEmpty());
}
