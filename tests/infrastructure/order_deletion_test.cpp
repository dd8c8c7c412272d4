#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Runs in a temporary working directory: the deletion log lives beside it.
class OrderDeletionTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        Clock::setCurrent(&clock);
        saveTestSession(QStringLiteral("tok-1"), {}, QStringLiteral("key-9"));
    }
    void TearDown() override {
        QDir::setCurrent(previousDir);
        ServiceTestFixture::TearDown();
    }
    QString logPath() const { return workDir.filePath(QStringLiteral("data/order_deletions.json")); }
    QJsonValue readLog() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly)) {
            return QJsonValue::Undefined;
        }
        return QJsonDocument::fromJson(f.readAll()).array();
    }

    QTemporaryDir workDir;
    QString previousDir;
    FakeClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
};

const QJsonObject kSnapshot{{"header", QJsonObject{{"total", 150.5}}}, {"items", QJsonArray{1, 2}}};

}  // namespace

TEST_F(OrderDeletionTest, DeletionBodyCarriesBothConfirmationsAndAnEmptyPassword) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/QV-10/7"), FakeReply::json(QJsonObject{}));
    SalesLocalDataSource ds;
    const OrderDeletionResult plain = runTask(ds.deleteOrderCascade(
        QStringLiteral("QV-10/7"), QStringLiteral("QV-10/7"), QStringLiteral(""), QStringLiteral("ana")));
    EXPECT_EQ(plain, (OrderDeletionResult{true, std::nullopt}));
    const RecordedRequest &sent = service.requests().last();
    EXPECT_EQ(sent.rawPath, QStringLiteral("/api/orders/QV-10%2F7"));
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"confirmation", "QV-10/7"},
                                                   {"confirmacao", "QV-10/7"},
                                                   {"usuario", "ana"},
                                                   {"senha", ""},
                                                   {"motivo", ""}}));

    runTask(ds.deleteOrderCascade(QStringLiteral("QV-10/7"), QStringLiteral("QV-10/7"), QStringLiteral("duplicado"),
                                  QStringLiteral("ana"), true));
    const QJsonObject forced = service.requests().last().json().toObject();
    EXPECT_EQ(forced.value("proceedWithInsufficientStock"), QJsonValue(true));
    EXPECT_EQ(forced.value("motivo"), QJsonValue("duplicado"));
    // No picture of the order was given: nothing is logged.
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(OrderDeletionTest, OutcomesAndTheirTexts) {
    const QString fixed = QStringLiteral("Falha de comunicacao ao excluir pedido.");
    struct Case {
        FakeReply reply;
        OrderDeletionResult expected;
    };
    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    const QList<Case> cases = {
        {FakeReply::empty(204), {true, std::nullopt}},
        {FakeReply::json(QJsonObject{{"mensagem", "Estoque insuficiente"}}, 409), {false, "Estoque insuficiente"}},
        {FakeReply::empty(500), {false, fixed}},
        {dropped, {false, fixed}},
    };
    SalesLocalDataSource ds;
    for (const Case &c : cases) {
        service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/12"), c.reply);
        EXPECT_EQ(runTask(ds.deleteOrderCascade(QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("erro"),
                                                QStringLiteral("ana"), false, kSnapshot)),
                  c.expected)
            << c.reply.status;
    }
    // Only the successful deletion was logged.
    EXPECT_EQ(readLog().toArray().size(), 1);
}

TEST_F(OrderDeletionTest, LogAppendsEntriesAndReplacesACorruptFile) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/*"), FakeReply::empty(204));
    SalesLocalDataSource ds;

    ASSERT_TRUE(QDir(workDir.path()).mkpath(QStringLiteral("data")));
    {
        QFile corrupt(logPath());
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("{\"not\": \"an array\"");
    }
    runTask(ds.deleteOrderCascade(QStringLiteral("41"), QStringLiteral("41"), QStringLiteral("teste"),
                                  QStringLiteral("ana"), false, kSnapshot));
    QJsonArray log = readLog().toArray();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).toObject(), (QJsonObject{{"orderNumber", "41"},
                                                 {"user", "ana"},
                                                 {"reason", "teste"},
                                                 {"timestamp", "2026-03-09T14:05:07.000"},
                                                 {"data", kSnapshot}}));

    clock.advance(std::chrono::minutes(1));
    runTask(ds.deleteOrderCascade(QStringLiteral("42"), QStringLiteral("42"), QStringLiteral(""),
                                  QStringLiteral("bia"), false, QJsonObject{{"x", 1}}));
    log = readLog().toArray();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(0).toObject().value("orderNumber"), QJsonValue("41"));
    EXPECT_EQ(log.at(1).toObject().value("orderNumber"), QJsonValue("42"));
    EXPECT_EQ(log.at(1).toObject().value("timestamp"), QJsonValue("2026-03-09T14:06:07.000"));
}

TEST_F(OrderDeletionTest, LogFolderThatCannotBeCreatedDoesNotChangeTheResult) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/5"), FakeReply::empty(200));
    {
        // A file where the folder should be.
        QFile blocker(workDir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.deleteOrderCascade(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("r"),
                                            QStringLiteral("ana"), false, kSnapshot)),
              (OrderDeletionResult{true, std::nullopt}));
}

TEST_F(OrderDeletionTest, TermReservationSendsOnlyGivenFieldsAndAcceptsCreated) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::json(QJsonObject{{"codigo_validacao", "ABCD-1234"}}, 201));
    SalesLocalDataSource ds;

    const auto reserved = runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("  João Silva "),
                                                              QStringLiteral("   "), 1250.75));
    ASSERT_TRUE(reserved.has_value());
    EXPECT_EQ(reserved->value("codigo_validacao"), QJsonValue("ABCD-1234"));
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"assinante_nome", "João Silva"}, {"valor", 1250.75}}));

    const QDateTime signedAt(QDate(2026, 3, 9), QTime(10, 30));
    runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QStringLiteral("Sucata SA"),
                                        std::nullopt, signedAt, signedAt.addSecs(60), QStringLiteral(" s-9 ")));
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"sessao_velmora_id", "s-9"},
                                                                         {"empresa_nome", "Sucata SA"},
                                                                         {"assinante_nome", "Ana"},
                                                                         {"data_assinatura", "2026-03-09T10:30:00.000"},
                                                                         {"data_aceite", "2026-03-09T10:31:00.000"}}));

    // A success that is no record gives none.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::empty(204));
    EXPECT_FALSE(runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QString()))
                     .has_value());
}

TEST_F(OrderDeletionTest, TermConfirmationNeedsA200AndRaisesServiceErrors) {
    SalesLocalDataSource ds;
    auto confirm = [&] {
        return runTask(ds.confirmarTermoVerificacao(QStringLiteral("88"), QStringLiteral(" ABCD-1234 "),
                                                    QStringLiteral("e3b0c442"), QStringLiteral(""),
                                                    QStringLiteral("termo_88.pdf"), QStringLiteral("Ana"),
                                                    QStringLiteral("Sucata SA"), 10.0));
    };
    const QString path = QStringLiteral("/api/orders/88/termo-verificacao/confirmar");

    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"ok", true}}));
    const auto confirmed = confirm();
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"codigo_validacao", "ABCD-1234"},
                                                                         {"hash_sha256_pdf", "e3b0c442"},
                                                                         {"nome_arquivo", "termo_88.pdf"},
                                                                         {"empresa_nome", "Sucata SA"},
                                                                         {"assinante_nome", "Ana"},
                                                                         {"valor", 10.0}}));

    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"ok", true}}, 201));
    EXPECT_FALSE(confirm().has_value());

    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"mensagem", "Codigo expirado"}}, 422));
    EXPECT_THROW(confirm(), ApiFailure);
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::json(QJsonObject{{"mensagem", "Pedido nao encontrado"}}, 404));
    EXPECT_THROW(runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QString())),
                 ApiFailure);
}
