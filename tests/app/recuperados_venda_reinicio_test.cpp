// A store sale across a killed program: the sale tab runs as a program of its
// own (tests/tools/recuperados_venda_host) on a settings folder kept between
// its starts, against the fake service on this process's own loopback
// address. The service stores the sale and drops its answer, the program is
// killed by its pid with SIGKILL and started again on the same folder.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <signal.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kProdutos = u"/api/produtos-recuperados"_s;
const QString kVenda = u"/api/produtos-recuperados/venda"_s;

QJsonObject produto(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

class RecuperadosVendaReinicioTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/qv_recuperados_venda_host"_s);
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << "not built: " << program.toStdString();
        ASSERT_TRUE(pasta.isValid());
        const QJsonArray catalogo{
            produto(R"({"id": 4, "nome": "Motor", "material_origem_unidade": "UN", "preco_sugerido": 30})"),
            produto(R"({"id": 5, "nome": "Roda", "material_origem_unidade": "KG", "peso_padrao": 1.5,
                        "preco_sugerido": 10})"),
        };
        service.on(u"GET"_s, kProdutos, FakeReply::json(catalogo));
        // One sale per key, as the service keeps its keyed writes.
        service.on(u"POST"_s, kVenda, [this](const RecordedRequest &r) {
            const QByteArray key = r.header("Idempotency-Key");
            if (!vendas.contains(key)) {
                vendas.insert(key, 57 + static_cast<int>(vendas.size()));
            }
            FakeReply reply = FakeReply::json(QJsonObject{{"orderNumber", vendas.value(key)}});
            // Stored, but the answer never reaches the program.
            reply.dropConnection = perderRespostas;
            return reply;
        });
        service.startOn(ownLoopbackAddress());
    }

    void TearDown() override {
        if (running && running->state() != QProcess::NotRunning) {
            running->kill();
            running->waitForFinished(5000);
        }
    }

    void start(const QString &step) {
        running = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QV_HOST_HOME"_s, pasta.path());
        env.insert(u"QV_HOST_SERVICE"_s, service.baseUrl());
        env.insert(u"QV_HOST_STEP"_s, step);
        running->setProcessEnvironment(env);
        running->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(running.get(), &QProcess::readyRead, running.get(),
                         [this] { output += running->readAll(); });
        running->start(program, {u"--gtest_brief=1"_s});
        ASSERT_TRUE(running->waitForStarted(10000));
    }

    // The program's end on its own, with status 0.
    void expectItsEnd() {
        ASSERT_TRUE(waitUntil([&] { return running->state() == QProcess::NotRunning; }, 60s)) << output.toStdString();
        EXPECT_EQ(running->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(running->exitCode(), 0) << output.toStdString();
    }

    // Two wheels sold, the answer lost after the service stored the sale, the
    // program killed by its pid; the key the sale went under.
    QByteArray aSaleKilledWithoutItsAnswer() {
        perderRespostas = true;
        start(u"vender"_s);
        EXPECT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kVenda) >= 1; }, 60s)) << output.toStdString();
        const qint64 pid = running->processId();
        EXPECT_GT(pid, 0);
        EXPECT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        EXPECT_TRUE(waitUntil([&] { return running->state() == QProcess::NotRunning; }, 10s));
        EXPECT_EQ(running->exitStatus(), QProcess::CrashExit) << "killed, not ended";
        perderRespostas = false;
        EXPECT_EQ(vendas.size(), 1) << "the service stored the sale";
        return service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key");
    }

    QString program;
    QTemporaryDir pasta;
    FakeService service;
    QHash<QByteArray, int> vendas;
    bool perderRespostas = false;
    std::unique_ptr<QProcess> running;
    QByteArray output;
};

}  // namespace

TEST_F(RecuperadosVendaReinicioTest, TheRestoredCartGoesAgainUnderItsKeyAndTheServiceHoldsOneSale) {
    const QByteArray chave = aSaleKilledWithoutItsAnswer();
    ASSERT_FALSE(chave.isEmpty());
    const int antes = service.count(u"POST"_s, kVenda);

    output.clear();
    ASSERT_NO_FATAL_FAILURE(start(u"reenviar"_s));
    ASSERT_NO_FATAL_FAILURE(expectItsEnd());
    EXPECT_TRUE(output.contains("carrinho restaurado: 1 linha(s), chave " + chave)) << output.toStdString();
    const QList<RecordedRequest> posts = service.requestsTo(u"POST"_s, kVenda);
    ASSERT_GT(posts.size(), antes);
    for (const RecordedRequest &post : posts) {
        EXPECT_EQ(post.header("Idempotency-Key"), chave);
    }
    EXPECT_EQ(vendas.size(), 1);
    EXPECT_TRUE(output.contains("venda registrada")) << output.toStdString();
}

TEST_F(RecuperadosVendaReinicioTest, ACartChangedAfterTheKillIsWarnedAboutAndGoesAsASecondSale) {
    const QByteArray primeira = aSaleKilledWithoutItsAnswer();
    ASSERT_FALSE(primeira.isEmpty());

    output.clear();
    ASSERT_NO_FATAL_FAILURE(start(u"alterar"_s));
    ASSERT_NO_FATAL_FAILURE(expectItsEnd());
    EXPECT_TRUE(output.contains("aviso: A venda anterior não foi confirmada.")) << output.toStdString();
    const QByteArray segunda = service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key");
    EXPECT_FALSE(segunda.isEmpty());
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(vendas.size(), 2);
    EXPECT_EQ(vendas.value(segunda), 58);
}
