// The punch upload that tells a failed upload from one that inserted nothing,
// against the loopback fake service.
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "infrastructure/sales/sales_local_data_source_time_clock.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using UploadSales = SalesLocalDataSource;

class TimeClockUploadResultTest : public EndpointTestFixture {};

}  // namespace

TEST_F(TimeClockUploadResultTest, TheCountAndTheFailureMarkOfEachAnswer) {
    UploadSales ds;
    EXPECT_EQ(runTask(ds.importPontoRegistrosResult({})), (UploadSales::PontoImportUpload{0, false}));
    EXPECT_TRUE(service.requests().isEmpty()) << "nothing to send";

    // The count in esperado also serves as the expectation for importPontoRegistros, which has no
    // way to show the failure mark.
    struct Case {
        const char *nome;
        FakeReply reply;
        UploadSales::PontoImportUpload esperado;
    };
    // A 200 without the count key is still {0, false}, while a 500 that carries 3 gives {0, true}:
    // on a failure the number in the body is discarded. A 200 whose body is plain text counts as a
    // failure too.
    const Case cases[] = {
        {"inserted", FakeReply::json(QJsonObject{{"inseridos", 3}}, 201), {3, false}},
        {"none new", FakeReply::json(QJsonObject{{"inseridos", 0}, {"ignorados", 4}}), {0, false}},
        {"no count", FakeReply::json(QJsonObject{{"ok", true}}), {0, false}},
        {"refused", FakeReply::json(QJsonObject{{"inseridos", 3}}, 500), {0, true}},
        {"not an object", FakeReply::text("ok", 200), {0, true}},
        {"connection dropped", FakeReply{.dropConnection = true}, {0, true}},
    };
    for (const Case &c : cases) {
        // Both calls of a pass get this same reply, so the two methods are compared on identical
        // answers. It must be registered again for each case.
        service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros"), c.reply);
        const QList<QJsonObject> one{QJsonObject{{"cpf_ponto", "52998224725"}, {"data_hora", "2025-03-12 08:00:00"}}};
        EXPECT_EQ(runTask(ds.importPontoRegistrosResult(one)), c.esperado) << c.nome;
        // The count alone reads 0 for a failure, as before.
        EXPECT_EQ(runTask(ds.importPontoRegistros(one)), c.esperado.inseridos) << c.nome;
    }
}
