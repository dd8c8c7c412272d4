/*
 * Exercises the payee detail sheet against a fake service that answers and records its requests.
 * Edits go to working copies in the sheet; `saveAll` sends them in a fixed order of personal data,
 * address, keys, accounts, photo and documents, then reloads the payee and asks for a
 * confirmation. Many tests make one step fail and compare the log of the next save, to prove that
 * finished steps are not repeated. The fixture empties the log once the sheet has loaded, and a
 * successful save needs its confirmation clicked before its task is run to the end.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "utils/access/permission_service.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/text_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kBase = u"/api/usuarios-pagamento"_s;

// One key (5), one account (8) and one document (3), the ids that the fixture's paths use. Key and
// account are both main, so adding another does not take the mark from them. The document's id is
// a text while the others are numbers, and the state is stored as `uf`. Each call builds a new
// object, which tests may change freely.
QJsonObject payee() {
    return QJsonObject{
        {"id", 91},
        {"nome_completo", "MARIA DE SOUZA"},
        {"cpf_cnpj", "52998224725"},
        {"telefone", "11987654321"},
        {"tem_foto", false},
        {"endereco", QJsonObject{{"cep", "01001000"},
                                 {"logradouro", "Praça da Sé"},
                                 {"numero", "1"},
                                 {"bairro", "Sé"},
                                 {"cidade", "São Paulo"},
                                 {"uf", "SP"}}},
        {"pix", QJsonArray{QJsonObject{{"id", 5}, {"chave_pix", "maria@exemplo.com"}, {"tipo_chave_pix", "email"},
                                       {"principal", true}}}},
        {"contas", QJsonArray{QJsonObject{{"id", 8}, {"agencia", "0001"}, {"conta", "1234-5"}, {"banco_nome", "Banco A"},
                                          {"principal", true}}}},
        {"documentos", QJsonArray{QJsonObject{{"id", "3"}, {"nome_original", "rg.pdf"},
                                              {"content_type", "application/pdf"}}}},
    };
}

// The envelope in which the service returns a record.
QJsonObject data(const QJsonObject &object) { return QJsonObject{{"data", object}}; }

using Call = std::pair<QString, QString>;

// Shows one loaded sheet for the payee 91. The failure settings are members that the handlers read
// when a request arrives, so a test can still set them after `SetUp`.
class UserDetailSheetTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        host.resize(1200, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

        // The answer to adding an account lists two entries with the same branch and number, 40
        // and 88. The main mark is expected on 88, so taking the first match would fail the
        // comparison of calls.
        QJsonObject withNewAccount = payee();
        withNewAccount.insert(u"contas"_s,
                              QJsonArray{QJsonObject{{"id", 40}, {"agencia", "0002"}, {"conta", "777-1"}},
                                         QJsonObject{{"id", 88}, {"agencia", "0002"}, {"conta", "777-1"}}});
        service.on(u"GET"_s, kBase + u"/91"_s, FakeReply::json(data(payee())));
        service.on(u"PUT"_s, kBase + u"/91/endereco"_s, [this](const RecordedRequest &) {
            // The counter says how many of the next calls fail: with 1 the first fails and the
            // second passes. At 0 or below the calls succeed, however far it has gone down.
            return m_failAddress-- > 0 ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                                       : FakeReply::json(data(QJsonObject{{"cep", "01310100"}}));
        });
        service.on(u"DELETE"_s, kBase + u"/pix/5"_s, FakeReply::json(data(payee())));
        service.on(u"POST"_s, kBase + u"/91/pix"_s, [this](const RecordedRequest &request) {
            // While another payee holds the key, the service refuses it unless the request carries
            // `transferir` as true. The refusal names the holder, which the transfer question
            // depends on.
            if (!m_keyHeldBy.isEmpty() && !request.json().toObject().value(u"transferir"_s).toBool()) {
                return FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"}, {"message", "Chave em uso."},
                                                   {"usuario_vinculado", m_keyHeldBy}},
                                       409);
            }
            // The returned payee still lists only key 5, so the new key's id can be learnt only
            // from `pix_id`. The main mark that follows must go to 77.
            return FakeReply::json(QJsonObject{{"data", payee()}, {"pix_id", 77}}, 201);
        });
        service.on(u"PATCH"_s, kBase + u"/pix/77/principal"_s, FakeReply::json(data(payee())));
        service.on(u"DELETE"_s, kBase + u"/contas/8"_s, FakeReply::json(data(payee())));
        service.on(u"POST"_s, kBase + u"/91/contas"_s, FakeReply::json(data(withNewAccount), 201));
        service.on(u"PATCH"_s, kBase + u"/contas/88/principal"_s, [this](const RecordedRequest &) {
            return m_failAccountMark-- > 0 ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                                           : FakeReply::json(data(payee()));
        });
        service.on(u"POST"_s, kBase + u"/91/foto"_s, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on(u"DELETE"_s, kBase + u"/documentos/3"_s, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on(u"POST"_s, kBase + u"/91/documentos"_s, [this](const RecordedRequest &) {
            // The counter is raised before it is compared, so uploads count from 1 and the default
            // of 0 makes none fail.
            return ++m_uploads == m_failingUpload ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                                                  : FakeReply::json(data(QJsonObject{{"id", 12}}), 201);
        });

        // The host owns this sheet and deletes it; `onChanged` only counts how often the sheet
        // reports a saved change.
        sheet = new UserDetailSheet(payee(), UserDetailSheetOptions{.dataSource = SalesLocalDataSource(),
                                                                    .onChanged = [this] { ++m_changed; },
                                                                    .startInEditMode = false,
                                                                    .dialogMode = true},
                                    &host);
        sheet->resize(1100, 800);
        sheet->show();
        // The sheet re-reads the payee once after it is shown.
        ASSERT_TRUE(waitUntil([this] { return service.count(u"GET"_s, kBase + u"/91"_s) == 1; }));
        // The sheet must take in the answer before a test edits anything, as a reload puts the
        // service's record back in place of the edits. The log is emptied after that, so it starts
        // with the test's own calls.
        pumpEvents();
        service.clearLog();
    }

    // One change of every kind, each with its own calls.
    void editEverything() {
        sheet->cepCtrl()->setText(u"01310-100"_s);
        // Removed before the new key is added: with no main key left, the added one takes the
        // mark, which is why a PATCH for key 77 is expected.
        sheet->removerChave(5);
        sheet->adicionarChave(u"11912345678"_s, u"telefone"_s);
        // The same order for accounts: once 8 is gone, the added account becomes the main one and
        // needs its own PATCH.
        sheet->removerConta(8);
        sheet->adicionarConta(QJsonObject{{"agencia", "0002"}, {"conta", "777-1"}, {"banco_nome", "Banco B"},
                                          {"banco_codigo", "002"}, {"tipo_conta", "corrente"}});
        sheet->escolherFoto(QByteArray("JPEGDATA"), u"selfie.jpg"_s);
        sheet->excluirDocumentoSalvo(3);
        sheet->adicionarDocumento({.bytes = "PNGDATA", .mime = u"image/png"_s, .name = u"cnh.png"_s});
    }

    // Reduces the log to method and path, so that a whole run can be compared with a list, order
    // included. Bodies are checked apart, through `lastRequest`.
    QList<Call> calls() const {
        QList<Call> out;
        for (const RecordedRequest &r : service.requests()) {
            out.append({r.method, r.path});
        }
        return out;
    }

    // Called between the start of a save and `runTask`, because the save waits for this dialog.
    // Its assertions leave only this method, so callers wrap it in `ASSERT_NO_FATAL_FAILURE`.
    static void confirmSaved() {
        QuarvDialogRoute *route = waitForRoute(UserDetailSheetTexts::kCadastroSalvo);
        ASSERT_TRUE(route);
        click(findButton(route, UserDetailSheetTexts::kOk));
    }

    QWidget host;
    UserDetailSheet *sheet = nullptr;
    int m_changed = 0;
    // How many of the next main-account marks fail.
    int m_failAccountMark = 0;
    int m_failAddress = 0;
    QJsonObject m_keyHeldBy;  // the other payee holding a key being added
    int m_uploads = 0;
    int m_failingUpload = 0;  // the upload (counted from 1) that fails
};

// The end of a full save, starting with the account mark itself: a run that failed on the mark has
// to send it again before the photo and documents.
const QList<Call> kAfterAccountMark{{u"PATCH"_s, kBase + u"/contas/88/principal"_s},
                                    {u"POST"_s, kBase + u"/91/foto"_s},
                                    {u"DELETE"_s, kBase + u"/documentos/3"_s},
                                    {u"POST"_s, kBase + u"/91/documentos"_s}};

// The calls that `editEverything` leads to, ten in all. Personal data are not among them because
// that method leaves them alone. Tests cut parts out by position, so a step added or moved here
// shifts those cuts too: 0 is the address, 1 to 3 the keys, 4 to 6 the accounts, 7 the photo, 8
// and 9 the documents.
QList<Call> fullOrder() {
    QList<Call> order{{u"PUT"_s, kBase + u"/91/endereco"_s},
                      {u"DELETE"_s, kBase + u"/pix/5"_s},
                      {u"POST"_s, kBase + u"/91/pix"_s},
                      {u"PATCH"_s, kBase + u"/pix/77/principal"_s},
                      {u"DELETE"_s, kBase + u"/contas/8"_s},
                      {u"POST"_s, kBase + u"/91/contas"_s}};
    order.append(kAfterAccountMark);
    return order;
}

}  // namespace

TEST_F(UserDetailSheetTest, SavesEveryChangeInItsOrderThenReloadsAndConfirms) {
    editEverything();
    ASSERT_TRUE(sheet->hasUnsaved());
    // The save is under way from here; its task can finish only after the confirmation is
    // dismissed.
    auto task = sheet->saveAll();
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(task)));

    QList<Call> expected = fullOrder();
    // The reload comes after the last change, so the sheet ends up with what the service stored.
    expected.append({u"GET"_s, kBase + u"/91"_s});
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(m_changed, 1);
    EXPECT_FALSE(sheet->hasUnsaved()) << "the reload resets the sheet to the service's record";
    EXPECT_FALSE(sheet->isSaving());

    const QJsonObject address = service.lastRequest(u"PUT"_s, kBase + u"/91/endereco"_s).json().toObject();
    // The postal code goes out as it was typed, hyphen included, unlike the phone key below, which
    // is rewritten.
    EXPECT_EQ(address.value(u"cep"_s).toString(), u"01310-100"_s);
    EXPECT_EQ(address.value(u"estado"_s).toString(), u"SP"_s) << "a record's `uf` fills the state";
    const QJsonObject key = service.lastRequest(u"POST"_s, kBase + u"/91/pix"_s).json().toObject();
    // The phone key goes as the directory writes it, with its country code.
    EXPECT_EQ(key.value(u"chave_pix"_s).toString(), u"+5511912345678"_s);
}

TEST_F(UserDetailSheetTest, AFailedStepStopsTheRunAndTheNextSaveSendsOnlyWhatWasLeft) {
    m_failAccountMark = 1;
    editEverything();
    auto first = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kErroMarcarConta));
    // Positions 0 to 6, ending with the account mark that failed; the photo and the documents
    // after it must not be sent.
    QList<Call> upToFailure = fullOrder().mid(0, 7);
    EXPECT_EQ(calls(), upToFailure) << "nothing after the failed main-account mark is sent";
    // The first six calls succeeded, but a run that stops halfway does not report a change.
    EXPECT_EQ(m_changed, 0);
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_TRUE(sheet->hasUnsaved());
    EXPECT_FALSE(sheet->enderecoDirty());
    EXPECT_FALSE(sheet->pixDirty());
    EXPECT_TRUE(sheet->contaDirty()) << "the account's main mark is still to be sent";

    // Emptied so that the second run is compared by itself.
    service.clearLog();
    auto second = sheet->saveAll();
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(second)));
    // Starts with the mark for account 88, although the account was added in the first run: the
    // sheet has to keep the id it learnt then, since adding again would create a second account.
    QList<Call> expected = kAfterAccountMark;
    expected.append({u"GET"_s, kBase + u"/91"_s});
    EXPECT_EQ(calls(), expected) << "no deleted id is deleted again and nothing is added twice";
}

TEST_F(UserDetailSheetTest, AFailedRemovalStopsBeforeAnyAdditionAndIsSentAgainNextTime) {
    editEverything();
    // Replaces the fixture's answer, so the key's removal fails until a new one is registered.
    service.on(u"DELETE"_s, kBase + u"/pix/5"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    auto first = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kErroRemoverChave));
    // The address and the failed removal, positions 0 and 1.
    EXPECT_EQ(calls(), fullOrder().mid(0, 2)) << "no key is added after a failed removal";
    EXPECT_TRUE(sheet->pixDirty());

    // The key's removal goes through now; the account's fails.
    service.on(u"DELETE"_s, kBase + u"/pix/5"_s, FakeReply::json(data(payee())));
    service.on(u"DELETE"_s, kBase + u"/contas/8"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    service.clearLog();
    auto second = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(second)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kErroRemoverConta));
    // Positions 1 to 4: the key's removal again, its addition, its main mark, and the account's
    // removal that fails now.
    EXPECT_EQ(calls(), fullOrder().mid(1, 4)) << "the saved address is not sent again; no account is added";
    EXPECT_FALSE(sheet->pixDirty());
    EXPECT_TRUE(sheet->contaDirty());
}

TEST_F(UserDetailSheetTest, OnlyTheServicesDuplicateAnswerIsShownAsDataAlreadyLinked) {
    // Each row pairs an answer to adding a key or an account with what the operator must see. A
    // set `linked` expects the dialog with that message; an empty one expects the error snack and
    // no dialog.
    struct Case {
        const char *name;
        bool account;  // else a key
        FakeReply reply;
        std::optional<QString> linked;  // the "Dados já vinculados" message, else a failed save's snack
    };
    const QList<Case> cases = {
        {"key, the service failing", false, FakeReply::json(QJsonObject{{"message", "falhou"}}, 500), std::nullopt},
        {"key, no answer", false, FakeReply{.dropConnection = true}, std::nullopt},
        {"account, the service failing", true, FakeReply::json(QJsonObject{{"message", "falhou"}}, 500),
         std::nullopt},
        {"key already there", false,
         FakeReply::json(QJsonObject{{"error", "chave_ja_cadastrada_neste_usuario"}, {"message", "Chave repetida."}},
                         409),
         u"Chave repetida."_s},
        {"account already there", true, FakeReply::json(QJsonObject{{"message", "Conta repetida."}}, 409),
         u"Conta repetida."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(u"POST"_s, kBase + (c.account ? u"/91/contas"_s : u"/91/pix"_s), c.reply);
        // A new sheet for each row, so that the addition left pending by one failure does not
        // enter the next save.
        auto *edited = new UserDetailSheet(payee(), UserDetailSheetOptions{.dataSource = SalesLocalDataSource(),
                                                                           .dialogMode = true},
                                           &host);
        edited->setGeometry(0, 0, 1100, 800);
        edited->show();
        pumpEvents();
        if (c.account) {
            edited->adicionarConta(QJsonObject{{"agencia", "0003"}, {"conta", "55-1"}, {"banco_nome", "Banco C"}});
        } else {
            edited->adicionarChave(u"11912345678"_s, u"telefone"_s);
        }
        clickThroughWindow(edited->saveButton());
        if (c.linked) {
            QuarvDialogRoute *linked = waitForRoute(PayeeSaveTexts::kConflitoTitle);
            ASSERT_TRUE(linked);
            EXPECT_TRUE(routeShows(linked, *c.linked));
            clickThroughWindow(findButton(linked, u"Entendi"_s));
        } else {
            // Only the start of the message is compared, which leaves room for the cause after it.
            const QString failed =
                c.account ? UserDetailSheetTexts::kFalhaSalvarContas : UserDetailSheetTexts::kFalhaSalvarChaves;
            EXPECT_TRUE(waitUntil([&] {
                return lastFeedback() && lastFeedback()->kind == QuarvFeedback::Kind::error &&
                       lastFeedback()->message.startsWith(failed);
            })) << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
            EXPECT_FALSE(findTopLevelWithText(PayeeSaveTexts::kConflitoTitle));
        }
        // The button started this save, so there is no task to wait on. The sheet must be idle
        // before it is deleted below.
        EXPECT_TRUE(waitUntil([&] { return !edited->isSaving(); }));
        EXPECT_TRUE(edited->hasUnsaved()) << "nothing was saved";
        delete edited;
        pumpEvents();
    }
}

TEST_F(UserDetailSheetTest, ASecondUploadFailingKeepsOnlyThatDocumentPending) {
    sheet->adicionarDocumento({.bytes = "A", .mime = u"image/png"_s, .name = u"a.png"_s});
    sheet->adicionarDocumento({.bytes = "B", .mime = u"application/pdf"_s, .name = u"b.pdf"_s});
    // Upload 1 is a.png and passes, upload 2 is b.pdf and fails. The next save makes upload 3,
    // again b.pdf, which no longer matches and passes.
    m_failingUpload = 2;
    auto first = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kFalhaEnviarDocumento));
    // An uploaded document leaves the pending list at once, not at the end of the run; otherwise
    // a.png would be sent again.
    ASSERT_EQ(sheet->documentosPendentes().size(), 1);
    EXPECT_EQ(sheet->documentosPendentes().first().name, u"b.pdf"_s);

    auto second = sheet->saveAll();
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(service.count(u"POST"_s, kBase + u"/91/documentos"_s), 3) << "a.png once, b.pdf twice";
}

TEST_F(UserDetailSheetTest, ASavePressedWhileOneRunsStartsNoSecondRun) {
    sheet->cepCtrl()->setText(u"01310-100"_s);
    // Keeps the address request unanswered, which holds the first save at a known point while the
    // second is tried.
    service.hold(kBase + u"/91/endereco"_s);
    auto first = sheet->saveAll();
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kBase + u"/91/endereco"_s) == 1; }));
    EXPECT_TRUE(sheet->isSaving());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->saveButton()->text(), UserDetailSheetTexts::kSalvando);
    auto second = sheet->saveAll();  // as the leave guard's "save" would
    // The second call returns false without waiting for the first, as the held request has not
    // been released yet.
    EXPECT_FALSE(runTask(std::move(second)));

    service.release(kBase + u"/91/endereco"_s);
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(first)));
    // Counts both calls of `saveAll`: only the first may have sent the address.
    EXPECT_EQ(service.count(u"PUT"_s, kBase + u"/91/endereco"_s), 1);
}

TEST_F(UserDetailSheetTest, NothingChangedIsReportedWithoutAnyCall) {
    // Opening and leaving a section must not count as a change, so the save finds nothing to send
    // and returns false.
    sheet->entrarSecao(PixFichaSecao::dados);
    sheet->sairSecao();
    auto task = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kNadaParaSalvar));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UserDetailSheetTest, WorkingCopiesTrackMainMarksAndLocalAdditions) {
    // A second saved key: marking A, then B, then A again marks both changed and
    // leaves A the only main key.
    QJsonObject two = payee();
    // Starts with B as the main key, the opposite of the state the marks end in, so both keys
    // differ from the record afterwards.
    two.insert(u"pix"_s, QJsonArray{QJsonObject{{"id", 5}, {"chave_pix", "a@x.com"}, {"tipo_chave_pix", "email"},
                                                {"principal", false}},
                                    QJsonObject{{"id", 6}, {"chave_pix", "b@x.com"}, {"tipo_chave_pix", "email"},
                                                {"principal", true}}});
    UserDetailSheet local(two, UserDetailSheetOptions{}, &host);
    // Traced through: A main, then B main, then A main again. A went from false to true and B from
    // true to false, so each carries the changed flag while only A holds the mark.
    local.definirChavePrincipal(5);
    local.definirChavePrincipal(6);
    local.definirChavePrincipal(5);
    ASSERT_EQ(local.pix().size(), 2);
    EXPECT_TRUE(local.pix().at(0).value(u"principal"_s).toBool());
    EXPECT_FALSE(local.pix().at(1).value(u"principal"_s).toBool());
    EXPECT_TRUE(local.pix().at(0).value(u"_principalChanged"_s).toBool());
    EXPECT_TRUE(local.pix().at(1).value(u"_principalChanged"_s).toBool());

    // A key added and removed again in the sheet leaves nothing pending.
    sheet->adicionarChave(u"k@x.com"_s, u"email"_s);
    EXPECT_FALSE(sheet->pix().last().value(u"principal"_s).toBool()) << "key 5 is already the main key";
    // A key added in the sheet has a negative id until it is saved, so it cannot collide with an
    // id from the service.
    const qint64 added = UserDetailSheet::asId(sheet->pix().last().value(u"id"_s));
    EXPECT_LT(added, 0);
    EXPECT_TRUE(sheet->pixDirty());
    // The service never knew this key, so dropping it must leave no removal pending, unlike
    // removing key 5.
    sheet->removerChave(added);
    EXPECT_FALSE(sheet->pixDirty());
    EXPECT_EQ(sheet->pix().size(), 1);
}

TEST_F(UserDetailSheetTest, PhotoRemovalOnlyForAStoredPhotoAndPickedFileTypes) {
    // The picked photo is dropped again first, so what follows meets a payee with neither a picked
    // nor a stored photo.
    sheet->escolherFoto(QByteArray("X"), QString());
    sheet->descartarFoto();
    EXPECT_FALSE(sheet->removerFoto()) << "no stored photo: only the picked one is dropped";
    EXPECT_FALSE(sheet->hasUnsaved());

    // The type is taken from the extension whatever its case, as "RG.PDF" and "foto.JPEG" show.
    for (const auto &[name, mime] : {std::pair{u"RG.PDF"_s, u"application/pdf"_s},
                                     std::pair{u"foto.JPEG"_s, u"image/jpeg"_s},
                                     std::pair{u"scan.png"_s, u"image/png"_s}}) {
        EXPECT_EQ(UserDetailSheet::mimeForFileName(name), mime) << name.toStdString();
    }
}

TEST_F(UserDetailSheetTest, SavedPersonalDataAreNotSentAgainAfterTheAddressFailed) {
    service.on(u"GET"_s, kBase + u"/verificar-documento"_s, FakeReply::json(QJsonObject{{"duplicado", false}}));
    QJsonObject updated = payee();
    updated.insert(u"telefone"_s, u"11911112222"_s);
    service.on(u"PUT"_s, kBase + u"/91"_s, FakeReply::json(data(updated)));
    // Only the first address call fails, so the run stops right after the personal data were
    // stored.
    m_failAddress = 1;
    sheet->telefoneCtrl()->setText(u"(11) 91111-2222"_s);
    sheet->cepCtrl()->setText(u"01310-100"_s);

    auto first = sheet->saveAll();
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(waitForSnack(UserDetailSheetTexts::kDadosSalvosEnderecoFalhou));
    EXPECT_EQ(service.count(u"PUT"_s, kBase + u"/91"_s), 1);
    const QJsonObject sent = service.lastRequest(u"PUT"_s, kBase + u"/91"_s).json().toObject();
    // The phone typed with its mask is sent as bare digits.
    EXPECT_EQ(sent.value(u"telefone"_s).toString(), u"11911112222"_s);
    EXPECT_FALSE(sheet->dadosDirty());
    EXPECT_TRUE(sheet->enderecoDirty());

    service.clearLog();
    auto second = sheet->saveAll();
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(second)));
    // Neither the personal data nor the document check appears here: what the first run stored is
    // neither checked nor sent again.
    const QList<Call> expected{{u"PUT"_s, kBase + u"/91/endereco"_s}, {u"GET"_s, kBase + u"/91"_s}};
    EXPECT_EQ(calls(), expected);
}

TEST_F(UserDetailSheetTest, SectionsUnlockOnlyTheirFieldsAndLeavingKeepsTheEdits) {
    EXPECT_TRUE(sheet->telefoneField()->isReadOnly());
    EXPECT_TRUE(sheet->enderecoValidado()) << "the state comes from the record's `uf`";
    sheet->entrarSecao(PixFichaSecao::dados);
    EXPECT_FALSE(sheet->nomeField()->isReadOnly());
    EXPECT_FALSE(sheet->telefoneField()->isReadOnly());
    sheet->sairSecao();
    EXPECT_FALSE(sheet->hasUnsaved()) << "entering and leaving changes nothing";

    sheet->entrarSecao(PixFichaSecao::dados);
    sheet->telefoneField()->clear();
    // The first eleven digits are the very number already on record, so only the mask makes the
    // field differ from what was loaded.
    typeText(sheet->telefoneField(), u"119876543210"_s);
    EXPECT_EQ(sheet->telefoneField()->text(), u"(11) 98765-4321"_s) << "twelve digits keep the first eleven";
    sheet->sairSecao();
    EXPECT_TRUE(sheet->telefoneField()->isReadOnly());
    EXPECT_TRUE(sheet->hasUnsaved()) << "the masked text differs from the loaded digits";

    // A company: name and document stay locked, the phone is its contact.
    QJsonObject company = payee();
    // Fourteen digits make this payee a company, where the fixture's eleven make a person.
    company.insert(u"cpf_cnpj"_s, u"11222333000181"_s);
    UserDetailSheet other(company, UserDetailSheetOptions{}, &host);
    other.entrarSecao(PixFichaSecao::dados);
    EXPECT_TRUE(other.nomeField()->isReadOnly());
    EXPECT_TRUE(other.documentoField()->isReadOnly());
    EXPECT_FALSE(other.telefoneField()->isReadOnly());
    EXPECT_TRUE(findLabel(&other, UserDetailSheetTexts::kContato));
    EXPECT_FALSE(findLabel(&other, UserDetailSheetTexts::kSemDocumento));

    QJsonObject noDocument = payee();
    noDocument.remove(u"cpf_cnpj"_s);
    UserDetailSheet incomplete(noDocument, UserDetailSheetOptions{}, &host);
    EXPECT_TRUE(findLabel(&incomplete, UserDetailSheetTexts::kSemDocumento));
}

TEST_F(UserDetailSheetTest, TheOpenedSheetAsksBeforeDroppingUnsavedChanges) {
    // The task stays pending while the sheet is open, so the test works on the route and ends the
    // task last.
    auto opening = abrirDetalheUsuarioPagamento(&host, payee(), UserDetailSheetOptions{});
    QuarvDialogRoute *route = waitForRoute(UserDetailSheetTexts::kTitle);
    ASSERT_TRUE(route);
    // Opening returns only a task, so the sheet has to be found inside its route.
    auto *opened = route->findChild<UserDetailSheet *>();
    ASSERT_TRUE(opened);
    opened->cepCtrl()->setText(u"01310-100"_s);
    // With an edit pending, cancelling must bring up the question instead of closing the sheet.
    click(route->findChild<QPushButton *>(u"userDetailCancel"_s));
    QuarvDialogRoute *question = waitForRoute(UserDetailSheetTexts::kSairSemSalvar);
    ASSERT_TRUE(question);
    click(findButton(question, UserDetailSheetTexts::kSairSemSalvar));
    runTask(std::move(opening));
    EXPECT_EQ(service.count(u"PUT"_s, kBase + u"/91/endereco"_s), 0);
}

TEST_F(UserDetailSheetTest, TheOpenedSheetsTitleAndSubtitleStandOutFromWhatIsBehindThem) {
    auto opening = abrirDetalheUsuarioPagamento(&host, payee(), UserDetailSheetOptions{});
    QuarvDialogRoute *route = waitForRoute(UserDetailSheetTexts::kTitle);
    ASSERT_TRUE(route);
    pumpEvents();
    // Draws the route with all its children into an image, so the colours measured are those
    // really painted.
    const QImage shown = route->grab().toImage();
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted. Black
    // gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (const char *name : {"userDetailTitle", "userDetailSubtitle"}) {
        SCOPED_TRACE(name);
        auto *label = route->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_TRUE(label);
        // A point of the label beyond its text: what the text is drawn on.
        const QPoint behind = label->mapTo(route, QPoint(label->width() - 3, label->height() / 2));
        // The image is in device pixels and the label's position is not: at a ratio of 2, the
        // point (100, 20) is the pixel (200, 40).
        const QColor background = shown.pixelColor(behind * shown.devicePixelRatio());
        EXPECT_EQ(background.alpha(), 255) << "the sheet has a surface of its own, not the dimmed barrier";
        // Taken from the palette, because the painted letters have blended edges that would give a
        // false colour.
        const QColor text = label->palette().color(QPalette::WindowText);
        // Sorted by brightness so that the ratio is at least 1 for dark text on light and for
        // light on dark.
        const qreal lighter = std::max(luminance(text), luminance(background));
        const qreal darker = std::min(luminance(text), luminance(background));
        // White against black gives (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1; 4.5 is the
        // WCAG AA minimum for normal text.
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5)
            << text.name().toStdString() << " on " << background.name().toStdString();
    }
    // Closes the route directly so that the opening task can end.
    route->closeWith(std::nullopt);
    runTask(std::move(opening));
}

TEST_F(UserDetailSheetTest, RefusingToMoveAKeyFromAnotherPayeeEndsTheRunQuietly) {
    // Makes the handler refuse the key until a request asks for the transfer.
    m_keyHeldBy = QJsonObject{{"id", 12}, {"nome_completo", "JOSE LIMA"}};
    sheet->adicionarChave(u"jose@exemplo.com"_s, u"email"_s);
    sheet->removerConta(8);
    auto task = sheet->saveAll();
    QuarvDialogRoute *route = waitForRoute(PixChaveTransferenciaTexts::kTitle);
    ASSERT_TRUE(route);
    click(findButton(route, u"Cancelar"_s));
    EXPECT_FALSE(runTask(std::move(task)));
    // A second request would be the one carrying `transferir`; cancelling must not send it.
    EXPECT_EQ(service.count(u"POST"_s, kBase + u"/91/pix"_s), 1);
    EXPECT_EQ(service.count(u"DELETE"_s, kBase + u"/contas/8"_s), 0) << "accounts come after keys";
    // The refused key stays pending, so a later save can offer it again.
    EXPECT_TRUE(sheet->pixDirty());
    EXPECT_FALSE(sheet->isSaving());
}

TEST_F(UserDetailSheetTest, AUserWithoutTheRightSeesOnlyTheCountUntilEditing) {
    // The id 92 keeps this sheet's re-read apart from the fixture's calls to 91. The count says 3
    // while the record lists one document, so a label with 3 proves that the count is what is
    // shown.
    QJsonObject counted = payee();
    counted.insert(u"id"_s, 92);
    counted.insert(u"documentos_count"_s, 3);
    service.on(u"GET"_s, kBase + u"/92"_s, FakeReply::json(data(counted)));
    UserDetailSheet other(counted, UserDetailSheetOptions{}, &host);
    // The re-read after showing would leave a section entered with nothing changed.
    ASSERT_TRUE(waitUntil([this] { return service.count(u"GET"_s, kBase + u"/92"_s) == 1; }));
    pumpEvents();
    EXPECT_TRUE(findLabel(&other, u"3"_s + UserDetailSheetTexts::kDocumentosCadastrados));
    EXPECT_FALSE(findLabel(&other, u"rg.pdf"_s));
    // Entering the section reveals the names, but not the button that opens a document.
    other.entrarSecao(PixFichaSecao::documentos);
    EXPECT_TRUE(findLabel(&other, u"rg.pdf"_s));
    EXPECT_FALSE(findButton(&other, UserDetailSheetTexts::kVer)) << "viewing is for managers";
    EXPECT_TRUE(findButton(&other, UserDetailSheetTexts::kEnviarDocumento));
}

TEST_F(UserDetailSheetTest, ViewingAStoredDocumentReportsARefusalAndShowsAPdfAsANotice) {
    // The Master privilege is set in both the permission service and the auth controller before
    // the sheet is built, and with it the stored documents can be viewed without entering a
    // section.
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = UserAccount{.userId = 99, .usuarioLogin = u"gerente"_s, .privilegio = u"Master"_s};
    permissionServiceProvider().setFromLogin(true, {}, true, u"Master"_s);
    AppScope::root().get<AuthController>().setState(state);
    // Read by the handler at each request, so changing it below turns the refusal into a document.
    bool refuse = true;
    service.on(u"GET"_s, kBase + u"/documentos/3/conteudo"_s, [&refuse](const RecordedRequest &) {
        return refuse ? FakeReply::json(QJsonObject{{"error", "forbidden"}}, 403)
                      : FakeReply::text("%PDF-1.4", 200, "application/pdf");
    });
    UserDetailSheet other(payee(), UserDetailSheetOptions{}, &host);
    other.show();
    QAbstractButton *ver = findButton(&other, UserDetailSheetTexts::kVer);
    ASSERT_TRUE(ver) << "a manager sees the stored documents without editing";

    click(ver);
    EXPECT_TRUE(waitForSnack(u"Somente Gerente/Master podem visualizar documentos."_s));
    // The second click must wait until the refused attempt has let go of the sheet.
    EXPECT_TRUE(waitUntil([&] { return !other.isSaving(); }));

    refuse = false;
    // The button is looked up again, so the test does not rely on the first one having survived.
    click(findButton(&other, UserDetailSheetTexts::kVer));
    QuarvDialogRoute *route =
        waitForRoute(u"Documento PDF baixado na visualizacao. A abertura foi registrada na auditoria."_s);
    ASSERT_TRUE(route);
    // Viewing uses the same busy state as saving, and keeps it until the document's dialog is
    // closed.
    EXPECT_TRUE(other.isSaving());
    click(findButton(route, u"Fechar"_s));
    EXPECT_TRUE(waitForSnack(u"Visualizacao registrada na auditoria."_s));
    EXPECT_FALSE(other.isSaving());
}

TEST_F(UserDetailSheetTest, TheAccountButtonsDrawGlyphsOfTheIconFontNotEmoji) {
    // The removal buttons are looked for with the payment section entered.
    sheet->entrarSecao(PixFichaSecao::pagamento);
    pumpEvents();
    const QList<QToolButton *> removes = sheet->findChildren<QToolButton *>(u"fichaRemoverConta"_s);
    ASSERT_FALSE(removes.isEmpty());
    for (QToolButton *remove : removes) {
        EXPECT_TRUE(remove->text().isEmpty()) << remove->text().toStdString();
        EXPECT_FALSE(remove->icon().isNull());
        EXPECT_EQ(remove->toolTip(), UserDetailSheetTexts::kRemoverConta);
    }
    // Nothing of the sheet is drawn from a character the text fonts lack.
    for (QWidget *w : sheet->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Tool buttons and push buttons both come through here, as they share this base class.
            text = button->text();
        }
        // Whole code points are needed: U+1F5D1 is stored as the two units D83D and DDD1, and each
        // of them alone would pass the limit. 0xFE0F is the selector that asks for the emoji form
        // of the character before it.
        for (const char32_t c : text.toUcs4()) {
            EXPECT_TRUE(c < 0x1F000 && c != 0xFE0F) << text.toStdString();
        }
    }
}

// A key added in the open sheet counts as the payee's own in the next "Adicionar chave PIX":
// the CPF is no longer offered, the same phone is refused with the form's text, and the save
// sends each key once.
TEST_F(UserDetailSheetTest, AKeyAddedInTheSheetIsNotOfferedOrAcceptedASecondTime) {
    sheet->entrarSecao(PixFichaSecao::pagamento);
    pumpEvents();
    // Returns the loaded form, or null with a failure recorded: `ASSERT_TRUE` cannot be used in a
    // lambda that returns a value, so callers assert the pointer.
    const auto openForm = [this]() -> PixFormDialog * {
        auto *add = sheet->findChild<QPushButton *>(u"fichaAdicionarChave"_s);
        if (!add) {
            ADD_FAILURE() << "no \"Adicionar chave PIX\" in the sheet";
            return nullptr;
        }
        clickThroughWindow(add);
        QuarvDialogRoute *route = waitForRoute(PixFormTexts::kTituloAdicionar);
        if (!route) {
            ADD_FAILURE() << "the key form did not open";
            return nullptr;
        }
        auto *form = route->findChild<PixFormDialog *>();
        // The form reads the payee's saved keys, then settles its type.
        if (!form || !waitUntil([&] { return service.count(u"GET"_s, kBase + u"/91"_s) >= 1 && !form->isLoading(); })) {
            ADD_FAILURE() << "the key form did not load";
            return nullptr;
        }
        pumpEvents();
        service.clearLog();
        return form;
    };
    const auto pressAdd = [](PixFormDialog *form) {
        // The route may be deleted when it closes, and the guarded pointer then turns null, which
        // also counts as closed. A form that refuses the key stays visible, and the result is
        // false after three seconds.
        QPointer<QuarvDialogRoute> route = qobject_cast<QuarvDialogRoute *>(form->window());
        clickThroughWindow(form->primaryButton());
        return waitUntil([&] { return !route || !route->isVisible(); }, std::chrono::milliseconds(3000));
    };

    PixFormDialog *first = openForm();
    ASSERT_TRUE(first);
    // Nothing is typed in this test: the form proposes the payee's own data, first the CPF and
    // later the phone.
    ASSERT_EQ(first->tipoSelecionado(), u"cpf"_s);
    ASSERT_TRUE(pressAdd(first));
    pumpEvents();

    PixFormDialog *second = openForm();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->tiposDisponiveis().contains(u"cpf"_s)) << "the sheet already holds the CPF key";
    EXPECT_EQ(second->typeList()->findText(u"CPF"_s), -1);
    // With the CPF taken, the choice falls on the next type, filled with the payee's phone in its
    // mask.
    EXPECT_EQ(second->tipoSelecionado(), u"telefone"_s);
    EXPECT_EQ(second->keyField()->text(), u"(11) 98765-4321"_s);
    ASSERT_TRUE(pressAdd(second)) << "the phone key is new";
    pumpEvents();

    PixFormDialog *third = openForm();
    ASSERT_TRUE(third);
    ASSERT_EQ(third->tipoSelecionado(), u"telefone"_s);
    QPointer<QuarvDialogRoute> thirdRoute = qobject_cast<QuarvDialogRoute *>(third->window());
    // Clicked directly instead of through `pressAdd`, which would wait its full time for a form
    // that is meant to stay open.
    clickThroughWindow(third->primaryButton());
    EXPECT_TRUE(stillOpen(thirdRoute)) << "the same phone again is refused in the form";
    EXPECT_EQ(third->errorText().value_or(QString()), PixFormTexts::kDuplicada);
    clickThroughWindow(third->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !thirdRoute || !thirdRoute->isVisible(); }));

    // The CPF again, now with punctuation and without the form: the sheet itself has to recognise
    // it as the 52998224725 it already holds.
    sheet->adicionarChave(u"529.982.247-25"_s, u"cpf"_s);
    int novas = 0;
    for (const QJsonObject &e : sheet->pix()) {
        // Key 5 came from the service and has no `_new` mark, so only the CPF and the phone are
        // counted.
        novas += e.value(u"_new"_s).toBool() ? 1 : 0;
    }
    EXPECT_EQ(novas, 2) << "a key the sheet holds is not appended again";

    auto task = sheet->saveAll();
    ASSERT_NO_FATAL_FAILURE(confirmSaved());
    EXPECT_TRUE(runTask(std::move(task)));
    // The log was last emptied when the third form opened, and that form was cancelled, so the key
    // additions found here belong to this save.
    QStringList sent;
    for (const RecordedRequest &r : service.requests()) {
        if (r.method == u"POST"_s && r.path == kBase + u"/91/pix"_s) {
            sent.append(r.json().toObject().value(u"tipo_chave_pix"_s).toString());
        }
    }
    // Sorted because the order of the two additions does not matter here; a key sent twice would
    // still make the list longer.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{u"cpf"_s, u"telefone"_s})) << "each key is sent once";
}
