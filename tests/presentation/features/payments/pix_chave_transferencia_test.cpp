/*
 * Saves a PIX key that another payee already holds and checks what happens to the refusal. The
 * save callback runs first without a transfer, and the service's 409 names the holder. That opens
 * a confirmation dialog over the host widget, and the typed code repeats the POST with transferir
 * set and the holder's id as the origin. The tests start the task, work the dialog while it is
 * pending, and then collect its result with runTask.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/pix_chave_transferencia.h"

#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kTransferAddPix = u"/api/usuarios-pagamento/40/pix"_s;
using TransferAdded = std::optional<UsuarioPagamentoPixAdicionado>;

class PixChaveTransferenciaTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function, so this wrapper
        // is what stops the rest from running after it.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The first save is refused with the key's holder, the transfer is accepted.
    void answerHeldBy(const QJsonObject &owner) {
        // The owner is captured by copy because the handler runs after this method has returned.
        // The answer depends on the request body alone, so a repeat without transferir is refused
        // again.
        service.on(u"POST"_s, kTransferAddPix, [owner](const RecordedRequest &request) {
            if (request.json().toObject().value(u"transferir"_s).toBool()) {
                return FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 40}}}, {"pix_id", 9}}, 201);
            }
            return FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"}, {"message", "Chave em uso."},
                                               {"usuario_vinculado", owner}},
                                   409);
        });
    }

    QCoro::Task<ResultadoSalvarChavePix<TransferAdded>> saveKey() {
        // The lambda is no coroutine itself: a call builds a fresh input from its two arguments
        // and returns the data source's task, so it can serve the plain save and then the
        // transfer.
        SalvarChavePix<TransferAdded> save = [](bool transferir, std::optional<qint64> origem) -> QCoro::Task<TransferAdded> {
            SalesLocalDataSource::ChavePixInput input;
            input.chavePix = u"ana@exemplo.com"_s;
            input.tipoChavePix = u"email"_s;
            input.transferir = transferir;
            input.usuarioOrigemId = origem;
            return SalesLocalDataSource().addPixToUsuario(40, std::move(input));
        };
        return executarSalvarChavePixComTransferencia<TransferAdded>(&host, std::move(save));
    }

    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    QWidget host;
};

}  // namespace

TEST_F(PixChaveTransferenciaTest, AKeyHeldByAnotherPayeeMovesAfterTheTypedCode) {
    answerHeldBy(QJsonObject{{"id", 57}, {"nome_completo", "MARIA"}});
    auto task = saveKey();
    QuarvDialogRoute *route = waitForRoute(PixChaveTransferenciaTexts::kTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, u"A chave está no cadastro 57 — MARIA. Transferir para este cadastro?"_s));
    EXPECT_TRUE(findWidgetWithText(route, u"Cadastro 57"_s));
    typeText(route->findChild<QLineEdit *>(u"quarvConfirmCodeField"_s), codes.last);
    click(findButton(route, PixChaveTransferenciaTexts::kConfirm));

    const ResultadoSalvarChavePix<TransferAdded> result = runTask(std::move(task));
    EXPECT_FALSE(result.cancelado);
    // TransferAdded is itself an optional, so there are two levels to check before pixId can be
    // read.
    ASSERT_TRUE(result.dados && *result.dados);
    EXPECT_EQ((*result.dados)->pixId, 9);
    // The two POSTs are the refused save and the accepted transfer.
    ASSERT_EQ(service.count(u"POST"_s, kTransferAddPix), 2);
    const QJsonObject moved = service.lastRequest(u"POST"_s, kTransferAddPix).json().toObject();
    EXPECT_EQ(moved.value(u"transferir"_s), QJsonValue(true));
    EXPECT_EQ(moved.value(u"usuario_origem_id"_s).toInteger(), 57);
}

TEST_F(PixChaveTransferenciaTest, CancellingTheCodeKeepsTheKeyWhereItIs) {
    // A name of blanks counts as no name, so the question reads "sem nome".
    answerHeldBy(QJsonObject{{"id", 57}, {"nome_completo", "  "}});
    auto task = saveKey();
    QuarvDialogRoute *route = waitForRoute(PixChaveTransferenciaTexts::kTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, u"A chave está no cadastro 57 — sem nome. Transferir para este cadastro?"_s));
    click(findButton(route, u"Cancelar"_s));
    const ResultadoSalvarChavePix<TransferAdded> result = runTask(std::move(task));
    EXPECT_TRUE(result.cancelado);
    EXPECT_FALSE(result.dados.has_value());
    // The one POST is the refused save; cancelling sends nothing more.
    EXPECT_EQ(service.count(u"POST"_s, kTransferAddPix), 1);
}

TEST_F(PixChaveTransferenciaTest, WithoutAnOwnerIdTheRefusalReachesTheCaller) {
    // An id of 0 is no usable holder: no dialog opens, and the exception leaves through runTask
    // with the service's own message.
    answerHeldBy(QJsonObject{{"id", 0}});
    auto task = saveKey();
    try {
        runTask(std::move(task));
        FAIL() << "the refusal was swallowed";
    } catch (const ChavePixVinculadaException &e) {
        EXPECT_EQ(e.message(), u"Chave em uso."_s);
    }
    EXPECT_TRUE(visibleRoutes().isEmpty());
}
