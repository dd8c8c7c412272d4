/*
 * Drives the collection wizard and the home screen with clicks and keys against a fake service,
 * and checks the requests it received and the entries left in the offline queue. A wizard run goes
 * from truck to checklist, client, materials and photos; with the service gone it is queued as a
 * draft and a finish record under one key. The home then sends the queue in passes, one at its
 * start and one for each use of its send button, and signals the end of a pass with filaEnviada.
 * The fixtures build on each other: the first puts session, picker, camera, position and routes
 * into the shared AppScope before opening the wizard, and the queue one adds a yard of stored
 * collections and the home. Overrides and routes must be set before the screen that reads them is
 * built.
 */
#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "seeded_yard_coletas.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/coletas/controller/coletas_camera_photo_source.h"
#include "presentation/features/coletas/view/coletas_step_caminhao.h"
#include "presentation/features/coletas/view/coletas_step_checklist.h"
#include "presentation/features/coletas/view/coletas_step_cliente.h"
#include "presentation/features/coletas/view/coletas_step_fotos.h"
#include "presentation/features/coletas/view/coletas_step_materiais.h"
#include "presentation/features/coletas/widgets/coletas_item_form.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/address/device_region_hint.h"
#include "utils/preferences/auth_preferences.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace qv {
namespace {

using test::FakeReply;
using test::RecordedRequest;

// Encodes a real PNG, so the code that stores photos gets bytes that decode. At 320 by 200 the
// picture is well under the 1600 pixel width checked later.
QByteArray fixturePicture(QColor cor) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FixturePhotoPicker final : public ArquivoPlataforma {
public:
    // Answers at once without a dialog and ignores the parent, title and filters it is given, so a
    // click on the gallery button leads straight to a photo.
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        co_return ArquivoEscolhido{u"galeria.png"_s, fixturePicture(Qt::darkGreen), {}};
    }
};

class FixtureCamera final : public CameraPhotoSource {
public:
    // A camera that has its picture ready at once. The colour differs from the gallery's, so the
    // two photos of a run are not the same picture.
    QCoro::Task<std::optional<QByteArray>> capturar() override { co_return fixturePicture(Qt::darkBlue); }
};

// A position at once, or never (the platform that does not answer).
class FakeLocation final : public DeviceLocationSource {
public:
    // Read when a position is asked for, so a test has to set it before the click that creates the
    // collection.
    bool answers = true;
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    // Service and permission are both granted, which leaves the position itself as the one thing
    // that can hold up a creation.
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
    // The time limit passed in is ignored, so a silent source never gives up by itself: the
    // waiting has to be ended by the caller.
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds) override {
        if (!answers) {
            // Never within the test; the wait still ends with the application.
            co_await Clock::current().sleepWhileAlive(std::chrono::hours(24), QCoreApplication::instance());
        }
        // These coordinates come back in the tests as the latitude -23.55 of the creation request
        // and of the queued draft.
        co_return GeoPosition{-23.55, -46.63};
    }
};

class ColetasWizardScreenTest : public test::ServiceTestFixture {
protected:
    // Runs from the outside in: preferences, session, signed-in user, device sources, routes, and
    // the wizard last, because it loads the catalogue as soon as it opens.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // This hook runs before the session is saved and before the wizard exists, so a store put
        // in place by a derived fixture is the one they all use.
        prepararPreferencias();
        test::saveTestSession(u"T"_s, u"1005"_s);
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 9;
        user.usuarioLogin = u"joao"_s;
        auth.user = user;
        // The login "joao" set here is the driver's name that the tests expect as motorista_nome
        // in the creation requests.
        AppScope::root().get<AuthController>().setState(auth);
        AppScope::root().overrideInstance<ArquivoPlataforma>(std::make_shared<FixturePhotoPicker>());
        AppScope::root().overrideInstance<CameraPhotoSource>(std::make_shared<FixtureCamera>());
        location = std::make_shared<FakeLocation>();
        // The fixture keeps its own pointer to the fake inside the DeviceLocation, so a test can
        // still make it silent after the wizard has been opened.
        AppScope::root().overrideInstance<DeviceLocation>(std::make_shared<DeviceLocation>(DeviceLocation{location}));

        rotasCatalogo();
        service.on(u"POST"_s, u"/api/coletas/checklist"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        service.on(u"POST"_s, u"/api/coletas/operacoes"_s,
                   FakeReply::json(QJsonObject{
                       {u"operacao"_s, QJsonObject{{u"id"_s, 55}, {u"codigo_operacao"_s, u"COL-55"_s}}}}));
        // The counter is raised before it is used: it starts at 100, so the lines of a run get the
        // ids 101, 102, 103 and so on in the order they are posted.
        service.on(u"POST"_s, u"/api/coletas/operacoes/55/itens"_s, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{{u"id"_s, ++nextItem}}}});
        });
        // The answer repeats the id at the end of the path: a change to ".../itens/104" is
        // answered with item 104.
        service.on(u"PATCH"_s, u"/api/coletas/operacoes/55/itens/*"_s, [](const RecordedRequest &r) {
            return FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{{u"id"_s, r.path.section(u'/', -1).toInt()}}}});
        });
        service.on(u"DELETE"_s, u"/api/coletas/operacoes/55/itens/*"_s, FakeReply::json(QJsonObject{}));
        service.on(u"POST"_s, u"/api/coletas/operacoes/55/imagens"_s,
                   FakeReply::json(QJsonObject{{u"imagem"_s, QJsonObject{{u"id"_s, 1}}}}));
        service.on(u"PATCH"_s, u"/api/coletas/operacoes/55"_s,
                   FakeReply::json(QJsonObject{{u"operacao"_s, QJsonObject{{u"id"_s, 55}}}}));
        service.on(u"POST"_s, u"/api/coletas/gps/batch"_s, FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}}));
        service.on(u"POST"_s, u"/api/coletas/operacoes/55/cancelar"_s,
                   FakeReply::json(QJsonObject{{u"operacao"_s, QJsonObject{{u"id"_s, 55}}}}));

        screen = std::make_unique<ColetasWizardScreen>(AppScope::root());
        screen->resize(480, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // The trucks are listed once loading has ended; a click on a row before that would find
        // nothing.
        ASSERT_TRUE(test::waitUntil([&] { return !screen->carregando(); }));
    }

    void TearDown() override { screen.reset(); }

    // Two trucks and two materials.
    void rotasCatalogo() {
        // The first truck's id is a JSON number and the second's a string, so the catalogue has to
        // take both forms. The plates share no letters, so a search for "abc" can match one of
        // them alone.
        service.on(u"GET"_s, u"/api/coletas/veiculos"_s,
                       FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{
                                                                     QJsonObject{{u"id"_s, 1}, {u"rotulo"_s, u"Truck Azul"_s},
                                                                                 {u"placa"_s, u"ABC1D23"_s}},
                                                                     QJsonObject{{u"id"_s, u"2"_s}, {u"rotulo"_s, u"Toco"_s},
                                                                                 {u"placa"_s, u"XYZ9K88"_s}},
                                                                 }}}));
            service.on(u"GET"_s, u"/api/coletas/materiais"_s,
                       FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 3}, {u"nome"_s, u"Cobre"_s}},
                                                                          QJsonObject{{u"id"_s, 4}, {u"nome"_s, u"Aluminio"_s}}}}}));
    }

    // The snack lies over the foot of the window; a person waits it out.
    void dispensarMensagem() {
        // Hiding the snack does not clear the recorded message: lastMessage still returns the last
        // text, which the end-to-end test relies on after ateMateriais has called this.
        if (QWidget *snack = QuarvFeedback::currentSnack(screen.get())) {
            snack->hide();
        }
    }

    // Puts another preference store in place before anything reads one.
    virtual void prepararPreferencias() {}

    // Returns an empty string when nothing has been shown yet, so callers can compare or search
    // without checking first.
    QString lastMessage() const {
        const std::optional<QuarvFeedback::Shown> shown = test::lastFeedback();
        return shown ? shown->message : QString();
    }

    void typeInto(QWidget *field, const QString &text) {
        // The keys are sent to the window, not to the field, so the click that gives the field
        // focus has to come first.
        test::clickThroughWindow(field);
        test::typeThroughWindow(field->window(), text);
    }

    // The truck by its plate typed in lower case, the full checklist, the
    // client; at 4/5 afterwards.
    void ateMateriais(const QString &cliente = u"Ferro Velho Sul"_s) {
        ColetasStepCaminhao *caminhao = screen->stepCaminhao();
        typeInto(caminhao->busca(), u"abc"_s);
        // The typed "abc" matches the plate ABC1D23 whatever its case and leaves one row, so row 0
        // below is surely the truck with id 1.
        ASSERT_EQ(caminhao->lista()->count(), 1);
        ASSERT_TRUE(caminhao->lista()->item(0)->text().contains(u"Truck Azul"_s));
        test::clickListRow(caminhao->lista(), 0);
        // passo counts from 0, so 1 is the second step and the 3 at the end of this helper is the
        // one shown as 4/5.
        ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 1; }));

        ColetasStepChecklist *checklist = screen->stepChecklist();
        // "extintor" is left out on purpose: continuing now must be refused, with the step
        // unchanged and no checklist posted. It is ticked further down.
        for (const char *chave : {"cnh", "pneus", "luz_freio", "luzes", "oleo"}) {
            test::clickThroughWindow(checklist->marca(QString::fromLatin1(chave)));
        }
        test::clickThroughWindow(checklist->continuar());
        ASSERT_TRUE(test::waitUntil([&] { return lastMessage().startsWith(u"Marque os itens obrigatórios"_s); }));
        EXPECT_EQ(screen->passo(), 1);
        EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/checklist"_s), 0);
        // The refusal's message lies over the lower part of the window, where it could take the
        // click meant for the continue button.
        dispensarMensagem();
        test::clickThroughWindow(checklist->marca(u"extintor"_s));
        test::clickThroughWindow(checklist->continuar());
        ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 2; }));

        typeInto(screen->stepCliente()->cliente(), cliente);
        test::clickThroughWindow(screen->stepCliente()->criar());
        // The limit is longer here because some callers use this helper with the connection
        // failing, and the wizard moves on only after the creation attempt has ended.
        ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 3; }, 30s));
        dispensarMensagem();
    }

    // Fills the form and confirms it with Return. It asserts nothing about the outcome, so that it
    // serves for accepted and refused lines alike; the caller checks the list or the message.
    void adicionar(const QString &material, const QString &quantidade) {
        dispensarMensagem();
        ColetasItemForm *form = screen->stepMateriais()->form();
        // Both fields are emptied first, since a refused line may leave its text in them and
        // typing would then add to it.
        form->materialField()->clear();
        form->quantidadeField()->clear();
        typeInto(form->materialField(), material);
        typeInto(form->quantidadeField(), quantidade);
        const int antes = static_cast<int>(screen->itens().size());
        test::pressKeyThroughWindow(form->window(), Qt::Key_Return);
        // A refused line leaves the list at the same size, so a message has to end the wait as
        // well.
        test::waitUntil([&] { return screen->itens().size() > antes || !lastMessage().isEmpty(); });
        // A line is sent to the service while salvando is set. Waiting for it to clear keeps the
        // next action from falling into a running save.
        test::waitUntil([&] { return !screen->salvando(); });
    }

    std::shared_ptr<FakeLocation> location;
    std::unique_ptr<ColetasWizardScreen> screen;
    // The last item id given out; the items route adds one before answering.
    int nextItem = 100;
};

TEST_F(ColetasWizardScreenTest, WizardEndToEndOnTheService) {
    ASSERT_NO_FATAL_FAILURE(ateMateriais());
    const QJsonObject checklist = service.lastRequest(u"POST"_s, u"/api/coletas/checklist"_s).json().toObject();
    const QJsonObject itens = checklist.value(u"itens"_s).toObject();
    for (const char *chave : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor", "big_bags", "paletes",
                              "cintas", "lona", "veiculo_id", "placa", "obrigatorios_ok"}) {
        // "big_bags", "paletes", "cintas" and "lona" were never ticked, yet their keys must be in
        // the body: the whole checklist is sent, together with the truck's id and plate.
        EXPECT_TRUE(itens.contains(QString::fromLatin1(chave))) << chave;
    }
    EXPECT_EQ(itens.value(u"veiculo_id"_s).toInt(), 1);
    EXPECT_TRUE(itens.value(u"obrigatorios_ok"_s).toBool());
    // The id and the code COL-55 both come from the creation answer set up in the fixture, so the
    // wizard has taken them from the service.
    EXPECT_EQ(screen->coletaId(), 55);
    EXPECT_TRUE(lastMessage().contains(u"COL-55"_s));
    EXPECT_TRUE(test::visibleText(screen.get()).contains(u"COL-55"_s));
    const QJsonObject criacao = service.lastRequest(u"POST"_s, u"/api/coletas/operacoes"_s).json().toObject();
    EXPECT_EQ(criacao.value(u"motorista_nome"_s).toString(), u"joao"_s);
    // The position was read before the creation was posted and is part of that same request.
    EXPECT_DOUBLE_EQ(criacao.value(u"latitude"_s).toDouble(), -23.55);

    // The back control never leaves a created collection.
    screen->voltar();
    EXPECT_EQ(screen->passo(), 3);
    EXPECT_EQ(lastMessage(), u"Coleta já criada. Finalize ou adicione itens/fotos."_s);

    // The suggestions follow the typing; a misspelt name is refused.
    ColetasItemForm *form = screen->stepMateriais()->form();
    typeInto(form->materialField(), u"co"_s);
    // "co" is found in "Cobre" and not in "Aluminio", so one suggestion is left.
    EXPECT_EQ(form->sugestoesModel()->stringList(), QStringList{u"Cobre"_s});
    adicionar(u"Cobr"_s, u"1"_s);
    // "Cobr" is the start of a catalogue name but not the whole of it. A suggestion may be
    // partial, a confirmed material may not.
    EXPECT_EQ(lastMessage(), u"Selecione um material válido do catálogo."_s);
    EXPECT_TRUE(screen->itens().isEmpty());

    // Blanks around the name and its capitals do not matter, so this is the catalogue's "Cobre".
    // The decimal comma is read too: "12,5" becomes 12.5.
    adicionar(u"  COBRE "_s, u"12,5"_s);
    // A weight that does not read is refused with nothing sent, never taken
    // as no weight; a blank one is no weight.
    for (const QString &recusado : {u"abc"_s, u"1e3"_s, u"-3"_s, u"0,1255"_s}) {
        SCOPED_TRACE(recusado.toStdString());
        adicionar(u"aluminio"_s, recusado);
        EXPECT_EQ(lastMessage(), ColetasItemFormTexts::kQuantidadeInvalida);
        EXPECT_EQ(screen->itens().size(), 1);
        // The count stays at 1, the request of the copper line added before the loop, so none of
        // the refused weights reached the service.
        EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes/55/itens"_s), 1);
    }
    adicionar(u"aluminio"_s, u""_s);
    // A weight of zero is accepted but kept as no weight, as the blank one before it; both lines
    // are expected below without a value.
    adicionar(u"Cobre"_s, u"0"_s);
    ASSERT_EQ(screen->itens().size(), 3);
    EXPECT_EQ(screen->itens().at(0).materialNome, u"Cobre"_s);
    EXPECT_EQ(screen->itens().at(0).pesoEstimadoKg, 12.5);
    // The first id given out by the items route, 100 + 1. It shows that the refused lines in
    // between used up no id.
    EXPECT_EQ(screen->itens().at(0).itemId, 101);
    EXPECT_FALSE(screen->itens().at(1).pesoEstimadoKg);
    EXPECT_FALSE(screen->itens().at(2).pesoEstimadoKg);
    // Request 1 is the second one posted, the aluminium line with a blank weight. The key has to
    // be absent from its body, not null or zero.
    EXPECT_TRUE(service.requestsTo(u"POST"_s, u"/api/coletas/operacoes/55/itens"_s)
                    .at(1)
                    .json()
                    .toObject()
                    .value(u"peso_estimado_kg"_s)
                    .isUndefined());

    // Editing a 1234.5 kg line shows "1234,5" and saving it unchanged keeps it.
    adicionar(u"Aluminio"_s, u"1234,5"_s);
    ASSERT_EQ(screen->itens().size(), 4);
    // Index 3 is the fourth line, which the service knows as item 104; the change below must go to
    // that id.
    screen->carregarEdicao(3);
    EXPECT_EQ(form->quantidadeField()->text(), u"1234,5"_s);
    EXPECT_TRUE(form->editandoChip()->isVisible());
    test::clickThroughWindow(form->confirmar());
    ASSERT_TRUE(test::waitUntil([&] { return service.count(u"PATCH"_s, u"/api/coletas/operacoes/55/itens/104"_s) == 1; }));
    // The answer has to be handled before the line is read: the form leaves edit mode and the save
    // ends only after the request was counted.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->editIndex() && !screen->salvando(); }));
    EXPECT_EQ(screen->itens().at(3).pesoEstimadoKg, 1234.5);
    EXPECT_DOUBLE_EQ(service.lastRequest(u"PATCH"_s, u"/api/coletas/operacoes/55/itens/104"_s)
                         .json()
                         .toObject()
                         .value(u"peso_estimado_kg"_s)
                         .toDouble(),
                     1234.5);

    // Removing the line being edited returns the form to add mode; removing
    // one before it keeps editing the same line.
    screen->carregarEdicao(2);
    auto removing = screen->removerItem(0);
    test::runTask(std::move(removing));
    EXPECT_EQ(screen->editIndex(), 1);
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/coletas/operacoes/55/itens/101"_s), 1);
    // Index 1 is now the edited line itself. Removing it must end the edit, or a later confirm
    // would change a line that no longer exists.
    auto removingEdited = screen->removerItem(1);
    test::runTask(std::move(removingEdited));
    EXPECT_FALSE(screen->editIndex());
    EXPECT_FALSE(form->editandoChip()->isVisible());
    EXPECT_EQ(form->confirmar()->text(), u"Adicionar item"_s);
    // Four lines less the two removed. At least one must be left, because the photos button does
    // not leave this step without a line.
    ASSERT_EQ(screen->itens().size(), 2);

    // Two photos, from the camera and the gallery, then the finish.
    test::clickThroughWindow(screen->stepMateriais()->fotosCarga());
    ASSERT_EQ(screen->passo(), 4);
    test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Câmera"_s));
    // Waiting for the camera's photo before clicking the gallery fixes the order of the two, which
    // the loop over the image requests depends on.
    ASSERT_TRUE(test::waitUntil([&] { return screen->fotos().size() == 1; }));
    test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Galeria"_s));
    ASSERT_TRUE(test::waitUntil([&] { return screen->fotos().size() == 2; }));
    for (const QString &foto : screen->fotos()) {
        // Reading the file back through QImage shows that the stored path leads to a picture that
        // can be decoded.
        const QImage image(foto);
        EXPECT_FALSE(image.isNull()) << foto.toStdString();
        EXPECT_LE(image.width(), 1600);
        // The mask keeps the group and other read bits and expects neither to be set: the photo
        // file is readable by its owner alone.
        EXPECT_EQ(QFileInfo(foto).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
    test::clickThroughWindow(screen->stepFotos()->finalizar());
    ASSERT_TRUE(test::waitUntil([&] { return screen->fechada(); }, 30s));
    EXPECT_EQ(screen->resultado(), true);

    const QList<RecordedRequest> imagens = service.requestsTo(u"POST"_s, u"/api/coletas/operacoes/55/imagens"_s);
    ASSERT_EQ(imagens.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject body = imagens.at(i).json().toObject();
        // The request carries the path of the photo on this computer, in the order the photos were
        // taken.
        EXPECT_EQ(body.value(u"caminho_arquivo"_s).toString(), screen->fotos().at(i));
        EXPECT_EQ(body.value(u"tipo"_s).toString(), u"coleta_campo"_s);
    }
    EXPECT_EQ(service.lastRequest(u"PATCH"_s, u"/api/coletas/operacoes/55"_s).json().toObject().value(u"status"_s),
              u"REGISTRADA"_s);
    const QJsonArray pontos =
        service.lastRequest(u"POST"_s, u"/api/coletas/gps/batch"_s).json().toObject().value(u"pontos"_s).toArray();
    // The run reports one position in its batch, with a capture time that must parse as an ISO
    // date.
    ASSERT_EQ(pontos.size(), 1);
    EXPECT_TRUE(QDateTime::fromString(pontos.at(0).toObject().value(u"capturado_em"_s).toString(), Qt::ISODateWithMs)
                    .isValid());
    // The closing message names the code given by the service; an offline run shows OFFLINE in the
    // same place.
    EXPECT_EQ(lastMessage(), u"Coleta COL-55 finalizada no campo (tudo carregado — sem estoque)."_s);
}

TEST_F(ColetasWizardScreenTest, ServiceGoneAtCreationCarriesOnLocally) {
    location->answers = true;
    // This replaces the creation route of the fixture. The request arrives but the connection is
    // dropped without an answer, while the checklist before it still goes through.
    service.on(u"POST"_s, u"/api/coletas/operacoes"_s, [](const RecordedRequest &) {
        FakeReply reply;
        reply.dropConnection = true;
        return reply;
    });
    ASSERT_NO_FATAL_FAILURE(ateMateriais());
    // Stopped only after the creation was tried. From here the wizard must not need the service,
    // and the request count taken below must not grow.
    service.stop();
    EXPECT_EQ(screen->codigoOperacao(), u"OFFLINE"_s);
    EXPECT_FALSE(screen->coletaId());
    // Just the end of the message is compared: what comes before it is the reason of the failure.
    EXPECT_TRUE(lastMessage().endsWith(u" Continuando em modo local/offline."_s)) << lastMessage().toStdString();

    const int antes = static_cast<int>(service.requests().size());
    adicionar(u"cobre"_s, u"12,5"_s);
    ASSERT_EQ(screen->itens().size(), 1);
    // A line gets its id from the service, so one added locally has none.
    EXPECT_FALSE(screen->itens().at(0).itemId);
    test::clickThroughWindow(screen->stepMateriais()->fotosCarga());
    test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Galeria"_s));
    ASSERT_TRUE(test::waitUntil([&] { return screen->fotos().size() == 1; }));
    test::clickThroughWindow(screen->stepFotos()->finalizar());
    ASSERT_TRUE(test::waitUntil([&] { return screen->fechada(); }));
    EXPECT_EQ(screen->resultado(), true);
    EXPECT_EQ(service.requests().size(), antes);
    EXPECT_EQ(lastMessage(), u"Coleta OFFLINE finalizada no campo (tudo carregado — sem estoque)."_s);

    const QList<QJsonObject> fila = ColetasOfflineQueue::list();
    // Two entries from one run: the draft written when the creation failed and the finish record
    // written at the end, in that order.
    ASSERT_EQ(fila.size(), 2);
    const QJsonObject rascunho = fila.at(0).value(u"payload"_s).toObject();
    EXPECT_EQ(rascunho.value(u"status"_s).toString(), u"RASCUNHO"_s);
    EXPECT_EQ(rascunho.value(u"cliente_nome"_s).toString(), u"Ferro Velho Sul"_s);
    EXPECT_EQ(rascunho.value(u"caminhao_id"_s).toInt(), 1);
    // The position is kept with the draft, so a later send can still report where the collection
    // was started.
    EXPECT_DOUBLE_EQ(rascunho.value(u"latitude"_s).toDouble(), -23.55);
    const QJsonObject final = fila.at(1).value(u"payload"_s).toObject();
    EXPECT_EQ(final.value(u"status"_s).toString(), u"REGISTRADA"_s);
    EXPECT_EQ(final.value(u"itens"_s).toArray().at(0).toObject().value(u"material_nome"_s).toString(), u"Cobre"_s);
    // The finish record holds the paths of the photos, not their content, so the files must still
    // be there when the entry is sent.
    EXPECT_EQ(final.value(u"fotos_paths"_s).toArray(), QJsonArray{screen->fotos().at(0)});
    // One key for the run in both entries, with the tenant logged in.
    ASSERT_TRUE(screen->chaveFila());
    for (const QJsonObject &entrada : fila) {
        // The shared key is what ties a draft to its finish record when the queue is sent. The
        // company stored beside it is the one from the test session, 1005.
        EXPECT_EQ(entrada.value(u"chave"_s).toString(), *screen->chaveFila());
        EXPECT_EQ(entrada.value(u"codigo_cliente"_s).toString(), u"1005"_s);
    }
}

// The INI path is a folder: nothing can be written there.
class ColetasWizardUnwritableQueueTest : public ColetasWizardScreenTest {
protected:
    void prepararPreferencias() override {
        ASSERT_TRUE(pasta.isValid());
        // The preferences are given the folder's own path as their file. Opening a folder for
        // writing fails, so the queue cannot be stored, which is the case under test.
        AppScope::root().overrideInstance<KeyValuePreferences>(std::make_shared<IniKeyValuePreferences>(pasta.path()));
    }
    // Held by the fixture because QTemporaryDir removes its folder when destroyed; the path has to
    // stay a folder for the whole test.
    QTemporaryDir pasta;
};

TEST_F(ColetasWizardUnwritableQueueTest, QueueThatCannotBeWrittenKeepsTheClientStep) {
    // With the creation dropped and the queue not writable, the collection is held nowhere, so the
    // wizard has no ground to move on.
    service.on(u"POST"_s, u"/api/coletas/operacoes"_s, [](const RecordedRequest &) {
        FakeReply reply;
        reply.dropConnection = true;
        return reply;
    });
    // The steps are clicked here one by one because ateMateriais expects to arrive at the
    // materials step, which this run must not reach.
    ColetasStepCaminhao *caminhao = screen->stepCaminhao();
    test::clickListRow(caminhao->lista(), 0);
    for (const char *chave : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"}) {
        test::clickThroughWindow(screen->stepChecklist()->marca(QString::fromLatin1(chave)));
    }
    test::clickThroughWindow(screen->stepChecklist()->continuar());
    ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 2; }));
    typeInto(screen->stepCliente()->cliente(), u"Ferro Velho"_s);
    test::clickThroughWindow(screen->stepCliente()->criar());
    ASSERT_TRUE(test::waitUntil([&] { return lastMessage().contains(u"Não foi possível guardar a coleta neste computador."_s); }));
    EXPECT_EQ(screen->passo(), 2);
    EXPECT_FALSE(screen->salvando());
    // The step is left usable: no save is running and the button can be pressed again with the
    // client still typed.
    EXPECT_TRUE(screen->stepCliente()->criar()->isEnabled());
}

TEST_F(ColetasWizardScreenTest, FailedStatusChangeRegistersEachPhotoOnce) {
    // This run has its collection on the service as number 55, so finishing posts the photos first
    // and changes the status afterwards.
    ASSERT_NO_FATAL_FAILURE(ateMateriais());
    test::clickThroughWindow(screen->stepMateriais()->fotosCarga());
    EXPECT_EQ(screen->passo(), 3) << "no line yet: the photos button waits for one";
    adicionar(u"Cobre"_s, u"10"_s);
    test::clickThroughWindow(screen->stepMateriais()->fotosCarga());
    ASSERT_EQ(screen->passo(), 4);
    test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Câmera"_s));
    test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Galeria"_s));
    ASSERT_TRUE(test::waitUntil([&] { return screen->fotos().size() == 2; }));

    // Refuses one status change and no more. Both photos are registered by then, which is the
    // state a second finish has to start from.
    service.refuseNext(u"PATCH"_s, u"/api/coletas/operacoes/55"_s, 500);
    test::clickThroughWindow(screen->stepFotos()->finalizar());
    ASSERT_TRUE(test::waitUntil([&] { return service.count(u"PATCH"_s, u"/api/coletas/operacoes/55"_s) == 1; }));
    // The request is counted when it arrives, before its answer is handled, so the end of the save
    // is awaited too.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->salvando(); }));
    EXPECT_FALSE(screen->fechada());
    EXPECT_EQ(screen->passo(), 4);
    EXPECT_EQ(screen->fotos().size(), 2);

    test::clickThroughWindow(screen->stepFotos()->finalizar());
    ASSERT_TRUE(test::waitUntil([&] { return screen->fechada(); }));
    // Two photo requests over both finishes and two status changes: the second finish skips the
    // photos already registered and repeats just the step that failed.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes/55/imagens"_s), 2);
    EXPECT_EQ(service.count(u"PATCH"_s, u"/api/coletas/operacoes/55"_s), 2);
}

TEST_F(ColetasWizardScreenTest, SilentLocationServiceGivesUpAfterTwentySeconds) {
    // Set before the client is confirmed, since that is when the position is asked for.
    location->answers = false;
    FakeClock clock;
    // Installed after SetUp, which ran on the real clock. From here time moves when the test
    // advances it, for the wizard's limit and for the fake's 24-hour sleep alike.
    ScopedClock installed(&clock);
    test::clickListRow(screen->stepCaminhao()->lista(), 0);
    for (const char *chave : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"}) {
        test::clickThroughWindow(screen->stepChecklist()->marca(QString::fromLatin1(chave)));
    }
    test::clickThroughWindow(screen->stepChecklist()->continuar());
    ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 2; }));
    typeInto(screen->stepCliente()->cliente(), u"Ferro Velho"_s);
    test::clickThroughWindow(screen->stepCliente()->criar());
    // The click has started the save, which now waits for a position; that wait must have begun
    // before the clock is moved.
    ASSERT_TRUE(screen->salvando());
    // One second short of the limit: 19 seconds pass and no creation may be sent yet. The next
    // second makes 20 and ends the wait.
    clock.advance(19s);
    test::pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 0);
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return screen->passo() == 3; }));
    const QJsonObject criacao = service.lastRequest(u"POST"_s, u"/api/coletas/operacoes"_s).json().toObject();
    // A position that was not obtained is left out of the request altogether. A zero in its place
    // would name a real spot on the map.
    EXPECT_FALSE(criacao.contains(u"latitude"_s));
    EXPECT_FALSE(criacao.contains(u"longitude"_s));
}

TEST_F(ColetasWizardScreenTest, BackAndCancelOfALocalCollection) {
    service.on(u"POST"_s, u"/api/coletas/operacoes"_s, [](const RecordedRequest &) {
        FakeReply reply;
        reply.dropConnection = true;
        return reply;
    });
    // The creation was dropped, so the collection exists as a draft in the queue and has no id on
    // the service.
    ASSERT_NO_FATAL_FAILURE(ateMateriais());
    const int antes = static_cast<int>(service.requests().size());
    // Started without being awaited, because it stops at a question; the next line answers that
    // question by its text and its button.
    spawn(screen->cancelarColeta());
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(u"A coleta OFFLINE será cancelada. Itens não entram em estoque."_s,
                                              u"Cancelar coleta"_s));
    ASSERT_TRUE(test::waitUntil([&] { return screen->fechada(); }));
    // Cancelling closes the wizard with a result of true, while backing out of the first step
    // closes it with none.
    EXPECT_EQ(screen->resultado(), true);
    EXPECT_EQ(lastMessage(), u"Coleta cancelada."_s);
    // There is no number to cancel on the service, so no request may be made for it.
    EXPECT_EQ(service.requests().size(), antes);
    // A cancelled local collection is never sent: its draft left the queue.
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
}

TEST_F(ColetasWizardScreenTest, BackAtTheFirstStepClosesWithoutResult) {
    EXPECT_EQ(screen->passo(), 0);
    // At step 0 nothing has been created yet, so going back closes the wizard at once and without
    // a question.
    screen->voltar();
    EXPECT_TRUE(screen->fechada());
    EXPECT_FALSE(screen->resultado());
}

// Collections finished while the service could not be reached, sent once it
// answers again: the home's start, "Enviar agora", the run's key on every try.
class ColetasFilaTest : public ColetasWizardScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ColetasWizardScreenTest::SetUp());
        // Sets the service up with a yard that stores what it is sent. The catalogue routes are
        // registered again after it, so the wizard keeps the two trucks and two materials its
        // helpers expect.
        yard = test::seedYardColetas(service);
        rotasCatalogo();
    }

    void TearDown() override {
        // The home is destroyed before the base fixture ends the wizard.
        home.reset();
        ColetasWizardScreenTest::TearDown();
    }

    // One collection recorded with the service gone: two lines and a photo.
    void coletaOffline(const QString &cliente) {
        // A finished wizard cannot be used again, so the next run gets a new one. It is opened
        // while the service still answers, because it loads its catalogue from there.
        if (screen->fechada()) {
            screen = std::make_unique<ColetasWizardScreen>(AppScope::root());
            screen->resize(480, 800);
            screen->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
            ASSERT_TRUE(test::waitUntil([&] { return !screen->carregando(); }));
        }
        // Stopped before the first step, so the checklist and the creation both fail to reach the
        // service and the run is local from the start.
        service.stop();
        ASSERT_NO_FATAL_FAILURE(ateMateriais(cliente));
        ASSERT_EQ(screen->codigoOperacao(), u"OFFLINE"_s);
        adicionar(u"Cobre"_s, u"10"_s);
        adicionar(u"Aluminio"_s, u"5,5"_s);
        ASSERT_EQ(screen->itens().size(), 2);
        test::clickThroughWindow(screen->stepMateriais()->fotosCarga());
        test::clickThroughWindow(test::findButton(screen->stepFotos(), u"Galeria"_s));
        ASSERT_TRUE(test::waitUntil([&] { return screen->fotos().size() == 1; }));
        test::clickThroughWindow(screen->stepFotos()->finalizar());
        ASSERT_TRUE(test::waitUntil([&] { return screen->fechada(); }));
        // Taken while the closed wizard still exists, and in the order of the runs, for comparison
        // with the keys the service receives later.
        chaves.append(screen->chaveFila().value_or(QString()));
        // The service is up again when the helper ends, for the next run's catalogue or for the
        // home. A port of 0 would mean that it could not listen.
        ASSERT_NE(service.start(), 0);
    }

    void tresColetasOffline() {
        for (const QString &cliente : clientes) {
            ASSERT_NO_FATAL_FAILURE(coletaOffline(cliente));
        }
        // Three runs with a draft and a finish record each make six entries.
        ASSERT_EQ(ColetasOfflineQueue::count(), 6);
    }

    // Opens the home, whose start sends the queue, and waits for that pass.
    void abrirHome() {
        home = std::make_unique<ColetasHomeScreen>(AppScope::root());
        // Counting starts again with each home, so 1 means the pass made by its own start. The
        // connection is made before show so that this pass is not missed.
        passes = 0;
        QObject::connect(home.get(), &ColetasHomeScreen::filaEnviada, home.get(), [this] { ++passes; });
        home->resize(900, 640);
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        ASSERT_TRUE(test::waitUntil([&] { return passes == 1; }, 30s));
    }

    // "Enviar agora" with `antigas` old collections kept: each one ticked and sent.
    void enviarTodasAntigas(int antigas) {
        test::clickThroughWindow(home->enviarAgoraButton());
        QuarvDialogRoute *route = test::waitForRoute(ColetasHomeScreen::textoAntigas(antigas));
        ASSERT_TRUE(route);
        const QList<QCheckBox *> marcas = route->findChildren<QCheckBox *>();
        // One checkbox per collection, not per queue entry: a draft and its finish record share
        // one.
        ASSERT_EQ(marcas.size(), antigas);
        for (QCheckBox *marca : marcas) {
            test::clickThroughWindow(marca);
        }
        // Answers the question but does not wait for the sending. Callers wait for passes
        // themselves, as the total they expect depends on what ran before.
        ASSERT_NO_FATAL_FAILURE(
            test::answerRoute(ColetasHomeScreen::textoAntigas(antigas), ColetasHomeScreen::kAntigasBotao));
    }

    // For queues without old collections, since it answers no question: with one open the pass
    // would not end and the wait would run out.
    void enviarAgora() {
        const int antes = passes;
        test::clickThroughWindow(home->enviarAgoraButton());
        ASSERT_TRUE(test::waitUntil([&] { return passes > antes; }, 30s));
    }

    // The writes the service received, as "METHOD path".
    QStringList escritas() const {
        QStringList out;
        for (const RecordedRequest &r : service.requests()) {
            // Leaves out the reads, and by the path also the checklist and position requests, so
            // the list can be compared exactly with passosDe.
            if (r.method != u"GET"_s && r.path.startsWith(u"/api/coletas/operacoes"_s)) {
                out.append(r.method + u" "_s + r.path);
            }
        }
        return out;
    }

    // Lists the key of each creation request in order of arrival, including those refused or left
    // without an answer, so that a repeated try shows as a repeated key.
    QStringList chavesDasCriacoes() const {
        QStringList out;
        for (const RecordedRequest &r : service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s)) {
            out.append(QString::fromUtf8(r.header("Idempotency-Key")));
        }
        return out;
    }

    // The writes of one collection with two lines and one photo. passosDe(20) gives five: the
    // creation, two lines, the photo and the status change. Without comCriacao the first is
    // missing, as for a collection created in an earlier pass.
    static QStringList passosDe(qint64 id, bool comCriacao = true) {
        const QString base = u"/api/coletas/operacoes/"_s + QString::number(id);
        QStringList out;
        if (comCriacao) {
            out.append(u"POST /api/coletas/operacoes"_s);
        }
        out << u"POST "_s + base + u"/itens"_s << u"POST "_s + base + u"/itens"_s << u"POST "_s + base + u"/imagens"_s
            << u"PATCH "_s + base;
        return out;
    }

    // The order matters: the collections must reach the service in the order they were queued.
    const QStringList clientes{u"Sucata Um"_s, u"Sucata Dois"_s, u"Sucata Tres"_s};
    std::shared_ptr<test::YardColetas> yard;
    std::unique_ptr<ColetasHomeScreen> home;
    // One key per offline run, in the order of the runs.
    QStringList chaves;
    int passes = 0;
};

TEST_F(ColetasFilaTest, ThreeCollectionsFinishedOfflineAreSentOnceEachInQueuingOrder) {
    ASSERT_NO_FATAL_FAILURE(tresColetasOffline());
    // As a set the keys still number three, so no two runs share one. With a shared key the
    // service could take the second run for a repeat of the first.
    EXPECT_EQ(QSet<QString>(chaves.begin(), chaves.end()).size(), 3);
    // Drops what the wizards sent, so the lists compared below hold the home's requests alone.
    service.clearLog();
    const qsizetype antes = yard->operacoes.size();

    // The start's pass is held at its first line: "Enviar agora" neither
    // shows as available nor starts a second pass.
    service.hold(u"/api/coletas/operacoes/20/itens"_s);
    // abrirHome is not used because it waits for a finished pass, and this one is held back by the
    // service.
    home = std::make_unique<ColetasHomeScreen>(AppScope::root());
    QObject::connect(home.get(), &ColetasHomeScreen::filaEnviada, home.get(), [this] { ++passes; });
    home->resize(900, 640);
    home->show();
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount(u"/api/coletas/operacoes/20/itens"_s) == 1; }, 30s));
    EXPECT_TRUE(home->filaResumo()->isVisible());
    EXPECT_EQ(home->filaResumo()->text(), u"3 coleta(s) aguardando envio"_s);
    EXPECT_FALSE(home->enviarAgoraButton()->isEnabled());
    // The disabled button would swallow a click, so the call is made directly, to show that the
    // sending itself also refuses to run twice.
    spawn(home->enviarAgora());
    test::pumpEvents(50ms);
    // Still the one creation made by the start's pass. A second pass would have posted another
    // while the first was held.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 1);
    service.release(u"/api/coletas/operacoes/20/itens"_s);
    ASSERT_TRUE(test::waitUntil([&] { return passes >= 1 && ColetasOfflineQueue::count() == 0; }, 30s));

    // One collection is finished, status change included, before the next is created; nothing of
    // them is mixed.
    EXPECT_EQ(escritas(), passosDe(20) + passosDe(21) + passosDe(22));
    EXPECT_EQ(chavesDasCriacoes(), chaves);
    const QList<RecordedRequest> criacoes = service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject body = criacoes.at(i).json().toObject();
        EXPECT_EQ(body.value(u"cliente_nome"_s).toString(), clientes.at(i));
        EXPECT_EQ(body.value(u"motorista_nome"_s).toString(), u"joao"_s);
        // The finish record is built without a position, so this latitude comes from the draft:
        // one creation draws on both entries.
        EXPECT_DOUBLE_EQ(body.value(u"latitude"_s).toDouble(), -23.55);
        EXPECT_EQ(body.value(u"codigo_cliente"_s).toString(), u"1005"_s);
        const QString base = u"/api/coletas/operacoes/"_s + QString::number(20 + i);
        EXPECT_EQ(service.lastRequest(u"PATCH"_s, base).json().toObject().value(u"status"_s).toString(),
                  u"REGISTRADA"_s);
        EXPECT_EQ(service.lastRequest(u"POST"_s, base + u"/imagens"_s).json().toObject().value(u"tipo"_s).toString(),
                  u"coleta_campo"_s);
    }
    // Three collections on the service, each registered with its two lines;
    // no draft beside them.
    ASSERT_EQ(yard->operacoes.size(), antes + 3);
    for (qsizetype at = antes; at < yard->operacoes.size(); ++at) {
        EXPECT_EQ(yard->operacoes.at(at).value(u"status"_s).toString(), u"REGISTRADA"_s);
        EXPECT_EQ(yard->operacoes.at(at).value(u"itens"_s).toArray().size(), 2);
    }
    EXPECT_FALSE(home->filaResumo()->isVisible());
    EXPECT_EQ(home->queuedCount(), 0);
}

TEST_F(ColetasFilaTest, ALostCreationAnswerIsRetriedUnderTheSameKeyAndNothingIsSentTwice) {
    ASSERT_NO_FATAL_FAILURE(tresColetasOffline());
    service.clearLog();
    // The second creation is stored by the service, its answer lost; the
    // third collection's first line likewise.
    bool armada = false;
    QObject::connect(&service, &test::FakeService::requestReceived, &service, [&] {
        // The first creation must be answered, so the loss is armed once that request has been
        // counted. The flag keeps the following ones from arming it again.
        if (!armada && service.count(u"POST"_s, u"/api/coletas/operacoes"_s) == 1) {
            armada = true;
            service.dropAnswers(u"POST"_s, u"/api/coletas/operacoes"_s);
        }
    });
    service.dropAnswers(u"POST"_s, u"/api/coletas/operacoes/22/itens"_s);

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    // The first collection is gone with its two entries, 6 - 2 = 4. The pass ended at the lost
    // answer, so the third collection was not tried.
    EXPECT_EQ(ColetasOfflineQueue::count(), 4);
    EXPECT_EQ(home->filaResumo()->text(), u"2 coleta(s) aguardando envio"_s);
    EXPECT_TRUE(home->filaDetalhe()->text().contains(ColetasRemoteDataSource::kSemConexaoText))
        << home->filaDetalhe()->text().toStdString();

    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    // The second pass finished collection 21 and went on to 22, where the answer to the first line
    // was lost. That leaves the two entries of the third run.
    EXPECT_EQ(ColetasOfflineQueue::count(), 2);
    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);

    QStringList esperado = passosDe(20);
    esperado << u"POST /api/coletas/operacoes"_s;                                   // 21 stored, answer lost
    esperado += passosDe(21);                                                        // the same key again
    esperado << u"POST /api/coletas/operacoes"_s << u"POST /api/coletas/operacoes/22/itens"_s;  // answer lost
    esperado += passosDe(22, false).mid(1);                                          // the second line on
    EXPECT_EQ(escritas(), esperado);
    // The second key appears twice because its answer was lost. The third appears once: its
    // creation was answered, and the next pass resumes from there without creating again.
    EXPECT_EQ(chavesDasCriacoes(), (QStringList{chaves.at(0), chaves.at(1), chaves.at(1), chaves.at(2)}));
    // Before resuming, the collection is read once from the service. The line whose answer was
    // lost is found there, so sending goes on with the second.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/coletas/operacoes/22"_s), 1);
    // The yard gave out 20, 21 and 22 and nothing more, so the repeated creation was answered with
    // the collection already stored.
    EXPECT_EQ(yard->nextOperacao, 23);
    for (qint64 id : {20, 21, 22}) {
        const auto it = std::find_if(yard->operacoes.cbegin(), yard->operacoes.cend(),
                                     [id](const QJsonObject &op) { return op.value(u"id"_s).toInteger() == id; });
        ASSERT_NE(it, yard->operacoes.cend());
        EXPECT_EQ(it->value(u"itens"_s).toArray().size(), 2) << id;
        EXPECT_EQ(it->value(u"status"_s).toString(), u"REGISTRADA"_s) << id;
    }
}

TEST_F(ColetasFilaTest, AnotherTenantsCollectionIsNeverSentAndARefusalWaitsForEnviarAgora) {
    // The queue is filled by hand here, so the wizard opened by the fixture is closed first.
    screen.reset();
    const OrderedJsonFields registro = coletasRegistroFinalLocal(
        u"Outra Empresa"_s, u"ABC1D23"_s, 1, {ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}}, {});
    // Queued first and for company 2001, while the session belongs to 1005. It stands at the head
    // of the queue and must hold up nothing behind it.
    ColetasOfflineQueue::enqueue(registro, u"k-outra"_s, u"2001"_s);
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Recusada"_s, std::nullopt, 1, {}, {}), u"k-recusada"_s,
                                 u"1005"_s);
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Aceita"_s, std::nullopt, 1, {}, {}), u"k-aceita"_s,
                                 u"1005"_s);
    // The first creation that reaches the service is refused with its reason.
    service.refuseNext(u"POST"_s, u"/api/coletas/operacoes"_s, 422);

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    // A refusal does not end the pass, as a lost connection does: the collection after the refused
    // one is still sent.
    EXPECT_EQ(chavesDasCriacoes(), (QStringList{u"k-recusada"_s, u"k-aceita"_s}));
    // The queue holds two entries, but the summary counts the signed-in company's alone.
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);
    EXPECT_TRUE(home->filaDetalhe()->text().contains(u"Recusada: falha_simulada"_s))
        << home->filaDetalhe()->text().toStdString();
    ASSERT_EQ(ColetasOfflineQueue::count(), 2);
    // Entry 0 is the other company's, so entry 1 is the refused one. Its reason is stored with it,
    // and that stored reason is what makes the next start skip it.
    EXPECT_EQ(ColetasOfflineQueue::list().at(1).value(u"envio"_s).toObject().value(u"recusa"_s).toString(),
              u"falha_simulada"_s);

    // Another start leaves the refused one alone; "Enviar agora" tries it.
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_EQ(chavesDasCriacoes().size(), 2);
    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    // The same key as the first try, so a retry chosen by the user is still the same collection to
    // the service.
    EXPECT_EQ(chavesDasCriacoes(), (QStringList{u"k-recusada"_s, u"k-aceita"_s, u"k-recusada"_s}));
    // Only the other tenant's entry is left, untouched.
    const QList<QJsonObject> fila = ColetasOfflineQueue::list();
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila.at(0).value(u"chave"_s).toString(), u"k-outra"_s);
    // No sending record was added to it, so its own company will find it as it was queued.
    EXPECT_FALSE(fila.at(0).contains(u"envio"_s));
    EXPECT_FALSE(home->filaResumo()->isVisible());
}

// Old entries wait for the user and go as their runs: a finish record goes
// with the latest draft before it for its truck and plate, even when the
// driver switched the client in between, and is created once under the
// finish record's name.
TEST_F(ColetasFilaTest, EntriesOfTheOldFormWaitForTheUserAndGoAsOneCollection) {
    screen.reset();
    const ColetasPosicao posicao{-23.5, -46.6};
    // A catalogue line with a weight, and a mixed lot that has neither material id nor weight but
    // a description, "sucata", which must arrive as descricao.
    const QList<ColetasItemLinha> linhas{ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}},
                                         ColetasItemLinha{u"LOTE_MISTO"_s, u"Lote misto"_s, {}, {}, u"sucata"_s, {}}};
    // Queued without key or company, as entries of the old form are. The first draft and the
    // finish record share truck 1 and plate ABC1D23 and differ in the client; the second draft is
    // for another truck.
    ColetasOfflineQueue::enqueue(coletasRascunhoLocal(u"Ferro Sul"_s, u"Ana"_s, u"ABC1D23"_s, 1, posicao));
    ColetasOfflineQueue::enqueue(coletasRascunhoLocal(u"Outro"_s, u"Ana"_s, u"XYZ9K88"_s, 2, posicao));
    ColetasOfflineQueue::enqueue(
        coletasRegistroFinalLocal(u"Ferro Norte"_s, u"ABC1D23"_s, 1, linhas, {u"/fotos/coleta_1.jpg"_s}));

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_TRUE(escritas().isEmpty());
    // Three entries make two collections: the draft and finish record of truck 1 count as one, the
    // draft of truck 2 as the other.
    EXPECT_EQ(home->filaResumo()->text(), u"2 coleta(s) aguardando envio"_s);
    EXPECT_TRUE(home->filaDetalhe()->text().contains(u"2 sem empresa registrada"_s));

    test::clickThroughWindow(home->enviarAgoraButton());
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(ColetasHomeScreen::textoAntigas(2), ColetasHomeScreen::kAntigasCancelar));
    // The end of a pass is signalled even when the question was declined and nothing was sent, so
    // the count rises from 1 to 2.
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }));
    EXPECT_TRUE(escritas().isEmpty());
    ASSERT_EQ(ColetasOfflineQueue::count(), 3);
    // Declining leaves the entries as they were: no key has been given to them.
    EXPECT_FALSE(ColetasOfflineQueue::list().at(0).contains(u"chave"_s));

    ASSERT_NO_FATAL_FAILURE(enviarTodasAntigas(2));
    // The third pass of this home: its start, the declined question and this one.
    ASSERT_TRUE(test::waitUntil([&] { return passes == 3; }, 30s));
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    // The run with its finish record first (its draft was queued first),
    // then the lone draft, created and left as a draft.
    QStringList esperado = passosDe(20);
    esperado << u"POST /api/coletas/operacoes"_s;
    EXPECT_EQ(escritas(), esperado);
    const QStringList usadas = chavesDasCriacoes();
    ASSERT_EQ(usadas.size(), 2);
    EXPECT_FALSE(usadas.at(0).isEmpty());
    // The old entries had no key, so one was made for each collection when it was adopted. They
    // have to differ, or the service would take both for one.
    EXPECT_NE(usadas.at(0), usadas.at(1));
    const QJsonObject criacao = service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s).at(0).json().toObject();
    // The creation joins both entries: the client comes from the finish record, while the driver
    // and the position come from the draft.
    EXPECT_EQ(criacao.value(u"cliente_nome"_s).toString(), u"Ferro Norte"_s);
    EXPECT_EQ(criacao.value(u"motorista_nome"_s).toString(), u"Ana"_s);
    // The company is the one signed in, since the entries named none.
    EXPECT_EQ(criacao.value(u"codigo_cliente"_s).toString(), u"1005"_s);
    EXPECT_DOUBLE_EQ(criacao.value(u"longitude"_s).toDouble(), -46.6);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/coletas/operacoes/20/itens"_s).json().toObject().value(u"descricao"_s),
              u"sucata"_s);
    // No collection on the service under the draft's old client.
    for (const QJsonObject &operacao : yard->operacoes) {
        EXPECT_NE(operacao.value(u"cliente_nome"_s).toString(), u"Ferro Sul"_s);
    }
}

// Two old collections that name no company: none is ticked at first and
// nothing goes without a tick; the one ticked goes under the signed-in
// company, the other stays and is asked about again on the next start.
TEST_F(ColetasFilaTest, OnlyTheOldCollectionsTheUserTicksGoUnderTheSignedInCompany) {
    screen.reset();
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(
        u"Metais Um"_s, u"ABC1D23"_s, 1, {ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}}, {}));
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(
        u"Metais Dois"_s, u"XYZ9K88"_s, 2, {ColetasItemLinha{u"CATALOGO"_s, u"Ferro"_s, 5, 80.0, {}, {}}}, {}));
    // A copy of the queue before anything is asked, to compare whole entries with later.
    const QList<QJsonObject> guardadas = ColetasOfflineQueue::list();
    // The label's date is derived from the stored creation time, so the comparison needs no fixed
    // clock.
    const QString dia = QDateTime::fromString(guardadas.at(0).value(u"created_at"_s).toString(), Qt::ISODateWithMs)
                            .toString(u"dd/MM/yyyy HH:mm"_s);

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_EQ(home->filaResumo()->text(), u"2 coleta(s) aguardando envio"_s);

    // None ticked: "Enviar" does nothing, "Agora não" sends nothing.
    test::clickThroughWindow(home->enviarAgoraButton());
    // A QPointer because the dialog may be deleted once it is answered; the pointer then becomes
    // null instead of dangling.
    QPointer<QuarvDialogRoute> route = test::waitForRoute(ColetasHomeScreen::textoAntigas(2));
    ASSERT_TRUE(route);
    QList<QCheckBox *> marcas = route->findChildren<QCheckBox *>();
    ASSERT_EQ(marcas.size(), 2);
    EXPECT_EQ(marcas.at(0)->text(), dia + u" · Metais Um · ABC1D23"_s);
    // The end alone is compared: this entry was queued after the first, so its minute could be a
    // different one.
    EXPECT_TRUE(marcas.at(1)->text().endsWith(u" · Metais Dois · XYZ9K88"_s)) << marcas.at(1)->text().toStdString();
    for (QCheckBox *marca : marcas) {
        EXPECT_FALSE(marca->isChecked());
    }
    QAbstractButton *enviar = test::findButton(route, ColetasHomeScreen::kAntigasBotao);
    ASSERT_TRUE(enviar);
    test::clickThroughWindow(enviar);
    // Confirming with nothing ticked leaves the question open, so no pass starts and the cancel
    // button below still finds it.
    EXPECT_TRUE(test::stillOpen(route));
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(ColetasHomeScreen::textoAntigas(2), ColetasHomeScreen::kAntigasCancelar));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }));
    EXPECT_TRUE(escritas().isEmpty());
    // Whole entries are compared, so neither the opened question nor declining it may add a key, a
    // company or a sending record.
    EXPECT_EQ(ColetasOfflineQueue::list(), guardadas);

    // The second one ticked: only it goes, under this login's company.
    test::clickThroughWindow(home->enviarAgoraButton());
    route = test::waitForRoute(ColetasHomeScreen::textoAntigas(2));
    ASSERT_TRUE(route);
    marcas = route->findChildren<QCheckBox *>();
    ASSERT_EQ(marcas.size(), 2);
    // The second box belongs to "Metais Dois". Choosing it rather than the first shows that the
    // ticks are matched to their collections and not just counted.
    test::clickThroughWindow(marcas.at(1));
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(ColetasHomeScreen::textoAntigas(2), ColetasHomeScreen::kAntigasBotao));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 3; }, 30s));
    const QList<RecordedRequest> criacoes = service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s);
    ASSERT_EQ(criacoes.size(), 1);
    EXPECT_EQ(criacoes.at(0).json().toObject().value(u"cliente_nome"_s).toString(), u"Metais Dois"_s);
    EXPECT_EQ(criacoes.at(0).json().toObject().value(u"codigo_cliente"_s).toString(), u"1005"_s);
    // This collection has one line and no photo. Of the five writes in passosDe(20) the first two
    // are kept, creation and line, then the fifth, the status change.
    EXPECT_EQ(escritas(), passosDe(20).mid(0, 2) + passosDe(20).mid(4));
    const QList<QJsonObject> restantes = ColetasOfflineQueue::list();
    ASSERT_EQ(restantes.size(), 1);
    // The entry left unticked is equal to its copy, so the sending of the other one did not touch
    // it.
    EXPECT_EQ(restantes.at(0), guardadas.at(0));

    // The next start counts it and asks about it again.
    home.reset();
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 1);
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);
    test::clickThroughWindow(home->enviarAgoraButton());
    route = test::waitForRoute(ColetasHomeScreen::textoAntigas(1));
    ASSERT_TRUE(route);
    marcas = route->findChildren<QCheckBox *>();
    ASSERT_EQ(marcas.size(), 1);
    EXPECT_EQ(marcas.at(0)->text(), dia + u" · Metais Um · ABC1D23"_s);
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(ColetasHomeScreen::textoAntigas(1), ColetasHomeScreen::kAntigasCancelar));
    // The new home counts its passes from zero: one at its start and one for the declined
    // question.
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 1);
}

// A photo whose answer was lost is on the service's collection already: the
// resumed send reads the collection back and sends only the photos it does
// not list, each once.
TEST_F(ColetasFilaTest, APhotoWhoseAnswerWasLostIsNotSentAgain) {
    screen.reset();
    const QStringList fotos{u"/fotos/carga_1.jpg"_s, u"/fotos/carga_2.jpg"_s, u"/fotos/carga_3.jpg"_s};
    ColetasOfflineQueue::enqueue(
        coletasRegistroFinalLocal(u"Sucata Sul"_s, u"ABC1D23"_s, 1,
                                  {ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}}, fotos),
        u"k-fotos"_s, u"1005"_s);
    service.clearLog();
    // The service stores the first photo and its answer is lost, so the home cannot tell from the
    // request alone whether it arrived.
    service.dropAnswers(u"POST"_s, u"/api/coletas/operacoes/20/imagens"_s);

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    ASSERT_EQ(ColetasOfflineQueue::count(), 1);
    // One photo request: after the lost answer the other two are not tried in this pass.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes/20/imagens"_s), 1);

    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    QStringList enviadas;
    for (const RecordedRequest &r : service.requestsTo(u"POST"_s, u"/api/coletas/operacoes/20/imagens"_s)) {
        enviadas.append(r.json().toObject().value(u"caminho_arquivo"_s).toString());
    }
    // Over both passes each path appears once and in order: carga_1 from the first, carga_2 and
    // carga_3 from the second.
    EXPECT_EQ(enviadas, fotos);
    // The line was answered in the first pass and is not posted again by the second.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes/20/itens"_s), 1);
    const QJsonObject &operacao = yard->operacoes.last();
    EXPECT_EQ(operacao.value(u"id"_s).toInteger(), 20);
    EXPECT_EQ(operacao.value(u"imagens"_s).toArray().size(), 3);
    EXPECT_EQ(operacao.value(u"status"_s).toString(), u"REGISTRADA"_s);
    EXPECT_FALSE(home->filaResumo()->isVisible());
}

// The driver may still be adding lines to a collection whose draft waits:
// while its wizard is open nothing of it is sent; a wizard gone without a
// finish leaves a draft, which goes as a draft.
TEST_F(ColetasFilaTest, ADraftWaitsWhileItsWizardIsOpen) {
    // With the service stopped the creation fails and leaves a draft in the queue. The wizard then
    // stays open at the materials step.
    service.stop();
    ASSERT_NO_FATAL_FAILURE(ateMateriais(u"Sucata Aberta"_s));
    // Started again before the home opens, so an unsent draft is due to the open wizard and not to
    // a missing connection.
    ASSERT_NE(service.start(), 0);
    service.clearLog();

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_TRUE(escritas().isEmpty());
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);

    // Destroying the wizard without finishing or cancelling ends the run, which frees its draft
    // for sending.
    screen.reset();
    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    // A draft alone needs one request, the creation. It has no lines or photos to send, and no
    // status change turns it into a registered collection.
    EXPECT_EQ(escritas(), QStringList{u"POST /api/coletas/operacoes"_s});
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    EXPECT_EQ(yard->operacoes.last().value(u"status"_s).toString(), u"RASCUNHO"_s);
    EXPECT_EQ(yard->operacoes.last().value(u"cliente_nome"_s).toString(), u"Sucata Aberta"_s);
}

// A 5xx is "not sent yet", unlike a refusal: no reason is kept and the next
// start sends it without being asked. The home shows the service's own text,
// never the connection text for an answer that came.
TEST_F(ColetasFilaTest, AServerErrorLeavesTheCollectionForTheNextStart) {
    screen.reset();
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Sucata Sul"_s, std::nullopt, 1, {}, {}), u"k-1"_s,
                                 u"1005"_s);
    // Every creation is answered with this 500 until the route is replaced, so the start's pass
    // meets it first.
    service.on(u"POST"_s, u"/api/coletas/operacoes"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Erro interno ao gravar coleta"_s}}, 500));
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    ASSERT_EQ(ColetasOfflineQueue::count(), 1);
    // Without a stored reason the entry does not count as refused, so a later start may send it
    // again by itself.
    EXPECT_FALSE(ColetasOfflineQueue::list().at(0).value(u"envio"_s).toObject().contains(u"recusa"_s));
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);
    EXPECT_EQ(home->filaDetalhe()->text(), u"Ainda não enviadas. Erro interno ao gravar coleta"_s);

    // A refusal's text under "error" is shown the same way.
    service.refuseNext(u"POST"_s, u"/api/coletas/operacoes"_s, 503);
    ASSERT_NO_FATAL_FAILURE(enviarAgora());
    // The prepared 503 comes before the route's own 500, so the text is now the simulated one,
    // which replaces the earlier text on the home.
    EXPECT_EQ(home->filaDetalhe()->text(), u"Ainda não enviadas. falha_simulada"_s);

    // Seeding again puts a working creation route in place of the failing one.
    yard = test::seedYardColetas(service);
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    // Three tries, one key: two failed and the last was accepted. None of the failures made a new
    // one.
    EXPECT_EQ(chavesDasCriacoes(), (QStringList{u"k-1"_s, u"k-1"_s, u"k-1"_s}));
    EXPECT_EQ(service.count(u"PATCH"_s, u"/api/coletas/operacoes/20"_s), 1);
}

// Collections kept with no company (null, as an adoption by a login without
// one wrote it, or empty) are counted for the company this computer knows
// now, offered and sent once under it; none is hidden.
TEST_F(ColetasFilaTest, ACollectionKeptWithoutACompanyIsNeverHidden) {
    screen.reset();
    const QList<ColetasItemLinha> linha{ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}};
    // This entry has a key but a null company, and the next has a company of blanks. Both must be
    // treated as naming none.
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Sucata Nula"_s, u"ABC1D23"_s, 1, linha, {}),
                                 u"k-nula"_s, std::nullopt);
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Sucata Vazia"_s, u"XYZ9K88"_s, 2, linha, {}),
                                 u"k-vazia"_s, u"  "_s);
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_TRUE(escritas().isEmpty());
    EXPECT_TRUE(home->filaResumo()->isVisible());
    EXPECT_EQ(home->filaResumo()->text(), u"2 coleta(s) aguardando envio"_s);
    EXPECT_TRUE(home->filaDetalhe()->text().contains(u"2 sem empresa registrada"_s))
        << home->filaDetalhe()->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(enviarTodasAntigas(2));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }, 30s));
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    // The keys they were queued with are kept on adoption; a new one is made only for an entry
    // that has none.
    EXPECT_EQ(chavesDasCriacoes(), (QStringList{u"k-nula"_s, u"k-vazia"_s}));
    for (const RecordedRequest &r : service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s)) {
        // The signed-in company replaces the missing one and the blank one alike.
        EXPECT_EQ(r.json().toObject().value(u"codigo_cliente"_s).toString(), u"1005"_s);
    }
    // The two collections got the numbers 20 and 21, and each was registered once.
    EXPECT_EQ(service.count(u"PATCH"_s, u"/api/coletas/operacoes/20"_s), 1);
    EXPECT_EQ(service.count(u"PATCH"_s, u"/api/coletas/operacoes/21"_s), 1);
    EXPECT_FALSE(home->filaResumo()->isVisible());
}

// An adoption by a login that knows no company writes none: the collection
// keeps naming none, and once the yard's program stores the company on this
// computer it is counted and offered to that company, and sent once.
TEST_F(ColetasFilaTest, AnAdoptionWithoutACompanyWritesNone) {
    screen.reset();
    // Takes the company away from the session that the fixture saved, so the adoption below has
    // none to write.
    AuthPreferences::saveCodigoCliente(std::nullopt);
    const QList<ColetasItemLinha> linha{ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}};
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Sucata Antiga"_s, u"ABC1D23"_s, 1, linha, {}));
    // The creation fails on purpose: the entry stays in the queue after its adoption, where its
    // content can be read.
    service.on(u"POST"_s, u"/api/coletas/operacoes"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Erro interno ao gravar coleta"_s}}, 500));

    ASSERT_NO_FATAL_FAILURE(abrirHome());
    EXPECT_TRUE(escritas().isEmpty());
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);
    ASSERT_NO_FATAL_FAILURE(enviarTodasAntigas(1));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }, 30s));
    ASSERT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 1);
    EXPECT_EQ(home->filaDetalhe()->text(), u"Ainda não enviadas. Erro interno ao gravar coleta"_s);
    // Adopted with a key of its own and no company.
    ASSERT_EQ(ColetasOfflineQueue::count(), 1);
    const QJsonObject adotada = ColetasOfflineQueue::list().at(0);
    // Kept for the end of the test, where the successful creation must carry this same key.
    const QString chave = adotada.value(u"chave"_s).toString();
    EXPECT_FALSE(chave.isEmpty());
    // The field is absent, not empty. An entry marked with some company here could later be passed
    // over as another tenant's.
    EXPECT_FALSE(adotada.contains(u"codigo_cliente"_s));
    home.reset();

    yard = test::seedYardColetas(service);
    // Saved before the next home opens, so that its start already knows the company.
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    service.clearLog();
    ASSERT_NO_FATAL_FAILURE(abrirHome());
    // The entry has a key by now but still names no company, so the start asks for no write and
    // leaves the decision to the user again.
    EXPECT_TRUE(escritas().isEmpty());
    EXPECT_EQ(home->filaResumo()->text(), u"1 coleta(s) aguardando envio"_s);
    ASSERT_NO_FATAL_FAILURE(enviarTodasAntigas(1));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }, 30s));
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    // The key made at the first adoption is used again, so even if the earlier try had been stored
    // the service could recognise it.
    EXPECT_EQ(chavesDasCriacoes(), QStringList{chave});
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/coletas/operacoes"_s).json().toObject().value(u"codigo_cliente"_s),
              u"1005"_s);
    EXPECT_EQ(service.count(u"PATCH"_s, u"/api/coletas/operacoes/20"_s), 1);
}

}  // namespace
}  // namespace qv
