/*
 * Drives the load tab's lines the way a user does, with real key and mouse events sent through a
 * window, against a fake service that keeps the draft's lines in memory. A test sets the
 * catalogue, the packagings or the pickers, calls abrir() to build the section and the tab, and
 * then adds lines through the material and quantity fields. The checks compare three places that
 * have to agree: the request that was sent, the tab's state and what the panels show. Because the
 * fake service can store a line and still drop the answer, the tests can also tell a lost answer
 * from a line that was never stored. The clock, the machine id and the computer name are fixed, so
 * times and device fields can be compared word for word.
 */
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/balanceiro/state/carga_linha_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"
#include "presentation/features/sales/balanceiro/widgets/carga_linhas_panels.h"
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "support/async_helpers.h"
#include "support/feedback_recorder.h"
#include "support/quarv_dialog_test_helpers.h"
#include "support/scripted_date_picker.h"
#include "support/service_test_fixture.h"
#include "support/test_environment.h"
#include "support/timed_keys.h"
#include "support/widget_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace carga_tab_linhas_test {

// The base path of the loads. The next constant is built from it and so has to stay below it, as
// constants in one file are initialised in the order they are written. The "g-1" in it is the
// group id that the fake service gives to a new draft.
const QString kSaidas = u"/api/balanceiro/saidas-carga"_s;
const QString kItens = kSaidas + u"/rascunho/g-1/itens"_s;

// Builds an active material unless told otherwise. The id is kept as text here, yet the tests
// expect it as a number in the line that is sent.
MaterialItem material(int id, const QString &code, const QString &name, const QString &status = u"Ativo"_s) {
    MaterialItem item;
    item.id = QString::number(id);
    item.code = code;
    item.name = name;
    item.unit = u"KG"_s;
    item.status = status;
    return item;
}

// The draft on the service: its lines, and how an added line is answered.
struct RascunhoNoServico {
    // The last two look the same to the tab, a connection that drops. They differ in whether the
    // line was kept, which the tab can find out just by reading the lines again.
    enum class Add { responde, gravaSemResponder, naoGravaSemResponder };
    Add add = Add::responde;
    QJsonArray registros;
    // The first line stored in a test gets 500 and the next 501, which is where the "/500" in the
    // paths of the tests comes from.
    qint64 proximoId = 500;
    int numeroOperacao = 12;

    // Keeps what was sent, the line key included, and adds the fields the service decides. A later
    // read therefore returns the key, so a line whose answer was lost can be known again.
    QJsonObject registrar(const QJsonObject &body) {
        QJsonObject registro = body;
        registro.insert("id", proximoId++);
        registro.insert("status", "RASCUNHO");
        registro.insert("numero_operacao", numeroOperacao);
        registros.append(registro);
        return registro;
    }
};

// Stands in for the time dialog. With `time` empty it answers as a cancelled dialog does, and
// `shown` keeps the time it was opened with, so the test can check that as well.
class TimePickerRoteirizado final : public FinalizeDateTimePicker {
public:
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *, QTime initial) override {
        shown = initial;
        std::optional<QTime> answer = time;
        co_return answer;
    }
    std::optional<QTime> time;
    QTime shown;
};

// Holds the fake draft and builds the tab around it. The route handlers read `rascunho` and
// `recusarRemocao` when a request arrives, so a test can change how the service behaves halfway
// through; the catalogue, though, is copied by abrir() and has to be complete before it.
class EntradaSaidaCargaTabLinhasTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        routes();
        catalogo = {material(1, u"01"_s, u"Cobre"_s), material(2, u"02"_s, u"Alumínio"_s),
                    material(9, u"09"_s, u"Latão velho"_s, u"Inativo"_s)};
    }

    // The order matters: dialogs first, then the tab, which was built on a reference to the
    // section, and then the section. The sales controller they use is a member and lives on until
    // the fixture is destroyed. One test attaches the scanner guard, and detaching it here keeps
    // it from filtering the keys of the next.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        delete tab.data();
        delete section.data();
        pumpEvents();
        ScannerEnterGuard::detach();
    }

    void routes() {
        service.on(u"GET"_s, kSaidas + u"/rascunhos"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        service.on(u"POST"_s, kSaidas + u"/rascunho"_s,
                   FakeReply::json(QJsonObject{{"operacao_grupo_id", "g-1"}}, 201));
        service.on(u"PATCH"_s, kSaidas + u"/rascunho/g-1"_s, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on(u"POST"_s, kItens, [this](const RecordedRequest &request) {
            // This check stands before the line is recorded and the other one after it. That order
            // is the whole difference between an answer lost for a line that was kept and one for
            // a line that wasn't.
            if (rascunho.add == RascunhoNoServico::Add::naoGravaSemResponder) {
                return FakeReply{.dropConnection = true};
            }
            const QJsonObject registro = rascunho.registrar(request.json().toObject());
            if (rascunho.add == RascunhoNoServico::Add::gravaSemResponder) {
                return FakeReply{.dropConnection = true};
            }
            return FakeReply::json(registro, 201);
        });
        service.on(u"GET"_s, kSaidas, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", rascunho.registros}});
        });
        service.on(u"DELETE"_s, kSaidas + u"/*"_s, [this](const RecordedRequest &request) {
            // A refusal leaves the record where it is, so the line has to stay in the tab too.
            if (recusarRemocao) {
                return FakeReply::json(QJsonObject{}, 409);
            }
            // The id is the last part of the path, as in "/500". The loop runs from the end, so
            // taking one record out doesn't move those still to be looked at.
            const qint64 id = request.path.section('/', -1).toLongLong();
            for (qsizetype at = rascunho.registros.size() - 1; at >= 0; --at) {
                if (rascunho.registros.at(at).toObject().value("id").toInteger() == id) {
                    rascunho.registros.removeAt(at);
                }
            }
            return FakeReply::json(QJsonObject{{"ok", true}});
        });
        // Answers with the very fields that were sent, so a change to a line comes back as
        // accepted.
        service.on(u"PATCH"_s, kSaidas + u"/*"_s,
                   [](const RecordedRequest &request) { return FakeReply::json(request.json().toObject()); });
    }

    // The tab in a window of its own, loaded, with a truck chosen.
    void abrir(bool comCaminhao = true) {
        vendas = std::make_unique<SalesController>(SalesLocalDataSource());
        // The catalogue goes in before the tab is built, so materials a test wants to see must be
        // in `catalogo` before abrir() is called.
        vendas->setState(vendas->state().copyWith({.materials = catalogo}));
        section = new BalanceiroSection(vendas.get(), BalanceiroSection::Content{}, SalesLocalDataSource());
        CargaRascunhoController::Dependencias deps;
        deps.client = SalesLocalDataSource();
        deps.vendas = vendas.get();
        deps.machineId = []() -> QCoro::Task<QString> { co_return u"MACHINE-1"_s; };
        deps.nomeComputador = [] { return u"balanca-pc"_s; };
        deps.usuarioLogin = [] { return u"balanca"_s; };
        // Copies the list into the task when it is called, so packagings are likewise set before
        // the tab asks for them.
        deps.carregarEmbalagens = [this]() -> QCoro::Task<QList<QJsonObject>> {
            QList<QJsonObject> itens = embalagens;
            co_return itens;
        };
        // The seconds matter: lines sent with this time carry 07:05:09, while a time chosen by
        // hand ends in :00.
        deps.agora = [] { return QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)); };
        tab = new EntradaSaidaCargaTab(*section, [] {}, std::move(deps));
        tab->resize(1200, 800);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
        focusWindow(tab);
        // The panels appear once loading has ended. The helpers below use them without a null
        // check, so no test may go on before both exist.
        ASSERT_TRUE(waitUntil([this] { return !tab->state().carregando && esquerdo() && direito(); }));
        if (comCaminhao) {
            // Puts the truck straight into the state, because a line without one is refused.
            // abrir(false) leaves it out for the tests that look at that refusal or at the empty
            // fields.
            tab->updateState([](EntradaSaidaCargaState &s) {
                s.caminhaoId = 5;
                s.placa = u"ABC1D23"_s;
            });
        }
    }

    // Key events and hasFocus() need an active window. The result of the wait is not checked;
    // after a second at most the caller goes on, and its own checks on the focus fail if the
    // window didn't become active.
    static void focusWindow(QWidget *window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        waitUntil([window] { return QApplication::activeWindow() == window; }, 1000ms);
    }

    // Looks the panel up at each call. A change of width can replace the left panel with a new
    // object, so a pointer kept across a resize may be stale.
    CargaPainelEsquerdo *esquerdo() const { return qobject_cast<CargaPainelEsquerdo *>(tab->painelEsquerdo()); }
    CargaPainelDireito *direito() const { return qobject_cast<CargaPainelDireito *>(tab->painelDireito()); }
    // Gives an empty text when nothing has been told yet, so a wait that compares messages can
    // start before the first one.
    static QString lastMessage() { return lastFeedback() ? lastFeedback()->message : QString(); }
    int postsDeLinha() const { return service.count(u"POST"_s, kItens); }
    QJsonObject ultimaLinhaEnviada() const { return service.lastRequest(u"POST"_s, kItens).json().toObject(); }

    // Types the material through the window and takes the highlighted match.
    void escolherMaterial(const QString &texto) {
        // A dialog that was open gave the window back.
        focusWindow(tab);
        QLineEdit *campo = esquerdo()->materialField();
        clickThroughWindow(campo);
        ASSERT_TRUE(waitUntil([campo] { return campo->hasFocus(); }));
        // Selects what an earlier choice left in the field, so the typing replaces it and isn't
        // added to it.
        campo->selectAll();
        typeThroughWindow(tab, texto);
        pressKeyThroughWindow(tab, Qt::Key_Return);
        // The focus moves on to the quantity when a material has been taken, so this wait is also
        // the proof that the Enter found a match.
        QLineEdit *quantidade = esquerdo()->quantidadeField();
        ASSERT_TRUE(waitUntil([quantidade] { return quantidade->hasFocus(); }));
    }

    // A line through the keyboard: material, Enter, quantity, Enter.
    void adicionarPeloTeclado(const QString &materialTexto, const QString &quantidade) {
        // The count is taken before the typing, so the helper can be used several times in one
        // test. It returns when one more line has been sent and the focus is back on the material,
        // ready for the next.
        const int antes = postsDeLinha();
        escolherMaterial(materialTexto);
        typeThroughWindow(tab, quantidade);
        pressKeyThroughWindow(tab, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return postsDeLinha() == antes + 1 && esquerdo()->materialField()->hasFocus(); }));
    }

    RascunhoNoServico rascunho;
    bool recusarRemocao = false;
    QList<MaterialItem> catalogo;
    QList<QJsonObject> embalagens;
    std::unique_ptr<SalesController> vendas;
    // A QPointer becomes null when its object is deleted elsewhere. The delete in TearDown then
    // does nothing, as it does for a test that never called abrir().
    QPointer<BalanceiroSection> section;
    QPointer<EntradaSaidaCargaTab> tab;
};


// Three lines cover the three readings of the quantity: empty means no weight, "2,5" is 2.5 with a
// decimal comma, and "1.500" is 1500 with a dot for thousands.
TEST_F(EntradaSaidaCargaTabLinhasTest, LinesAddedByKeyboardCarryTheirWeightOrNoneAndFillTheSummary) {
    abrir();
    adicionarPeloTeclado(u"cob"_s, u""_s);
    QJsonObject body = ultimaLinhaEnviada();
    // A line without weight says so with `pesado` false and leaves the weight out. Sending 0 would
    // look like a load that had been weighed.
    EXPECT_EQ(body.value("pesado"), QJsonValue(false));
    EXPECT_FALSE(body.contains("peso_kg"));
    EXPECT_EQ(body.value("linha_key").toString(), u"l1"_s);
    EXPECT_EQ(body.value("material_nome").toString(), u"01 - Cobre"_s);
    EXPECT_EQ(body.value("material_id").toInteger(), 1);
    EXPECT_EQ(body.value("placa").toString(), u"ABC1D23"_s);
    EXPECT_EQ(body.value("saida_em").toString(), u"2026-03-04T07:05:09.000"_s);
    EXPECT_EQ(body.value("dispositivo_id").toString(), u"MACHINE-1"_s);
    EXPECT_EQ(body.value("dispositivo_nome").toString(), u"balanca-pc"_s);
    EXPECT_EQ(service.count(u"POST"_s, kSaidas + u"/rascunho"_s), 1) << "the first line creates the draft";

    adicionarPeloTeclado(u"alum"_s, u"2,5"_s);
    EXPECT_DOUBLE_EQ(ultimaLinhaEnviada().value("peso_kg").toDouble(), 2.5);
    adicionarPeloTeclado(u"cobre"_s, u"1.500"_s);
    body = ultimaLinhaEnviada();
    EXPECT_EQ(body.value("pesado"), QJsonValue(true));
    EXPECT_DOUBLE_EQ(body.value("peso_kg").toDouble(), 1500);
    // The keys count on within the draft, l1, l2 and l3, and the second and third lines use the
    // draft that the first one created.
    EXPECT_EQ(body.value("linha_key").toString(), u"l3"_s);
    EXPECT_EQ(service.count(u"POST"_s, kSaidas + u"/rascunho"_s), 1);

    const QList<CargaLinhaRow *> rows = direito()->linhas();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->pesoLabel()->text(), u"sem peso"_s);
    EXPECT_EQ(rows[1]->pesoLabel()->text(), u"2,5 kg"_s);
    EXPECT_EQ(rows[2]->pesoLabel()->text(), u"1.500,0 kg"_s);
    // The line without weight adds nothing: 2.5 + 1500 = 1502.5. The rows show one decimal and the
    // total two.
    EXPECT_EQ(direito()->celulaPesoTotal()->valor(), u"1.502,50 KG"_s);
    EXPECT_EQ(direito()->celulaItens()->valor(), u"3"_s);
    EXPECT_EQ(direito()->celulaOperacao()->valor(), u"GC-12"_s);
    EXPECT_TRUE(esquerdo()->materialField()->text().isEmpty());
    EXPECT_TRUE(esquerdo()->quantidadeField()->text().isEmpty());
}

// The item fields take the operation fields' look: an underline in the
// theme's outline colour, no box around them.
TEST_F(EntradaSaidaCargaTabLinhasTest, TheItemFieldsAreUnderlinedAsTheOperationFields) {
    abrir();
    for (QLineEdit *field : {esquerdo()->materialField(), esquerdo()->quantidadeField()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The look is checked on the pixels that were drawn: the middle of the bottom row must be
        // near the outline colour, the middle of the top row must not. The tolerance of 24 leaves
        // room for small differences in the drawing.
        const QImage image = field->grab().toImage();
        const QColor bottom = image.pixelColor(image.width() / 2, image.height() - 1);
        const QColor top = image.pixelColor(image.width() / 2, 0);
        EXPECT_TRUE(coloursNear(bottom, AppColors::current().outline, 24)) << bottom.name().toStdString();
        EXPECT_FALSE(coloursNear(top, AppColors::current().outline, 24)) << "no border on top";
    }
}

// Goes through the refusals in turn: no truck, a quantity that can't be used, and a material that
// is no longer chosen. Each has its own message, and because the draft is created with the first
// accepted line, none of them may leave an empty draft behind.
TEST_F(EntradaSaidaCargaTabLinhasTest, WhatCannotMakeALineIsToldAndNothingIsSent) {
    abrir(false);
    clickThroughWindow(tab->botaoAdicionar());
    ASSERT_TRUE(waitUntil([] { return lastMessage() == CargaLinhasTexts::selecioneCaminhao; }));
    tab->updateState([](EntradaSaidaCargaState &s) {
        s.caminhaoId = 5;
        s.placa = u"ABC1D23"_s;
    });

    // Zero is refused although an empty field is allowed, since no weight and a weight of zero are
    // different things. The last two are not numbers: a second comma and two dots in a row.
    for (const QString &quantidade : {u"0"_s, u"0,0"_s, u"2,5,1"_s, u"1..2"_s}) {
        SCOPED_TRACE(quantidade.toStdString());
        escolherMaterial(u"cobre"_s);
        typeThroughWindow(tab, quantidade);
        // All the cases give the same message. Without forgetting the previous one, the wait below
        // would pass before the tab had refused this quantity.
        forgetLastFeedback();
        clickThroughWindow(tab->botaoAdicionar());
        ASSERT_TRUE(waitUntil([] { return lastMessage() == CargaLinhasTexts::quantidadeInvalida; }));
        EXPECT_EQ(esquerdo()->quantidadeField()->text(), quantidade) << "the fields stay as typed";
        // Clears the quantity through the state, because the refusal leaves it as it was typed and
        // the next case would be typed on after it.
        tab->updateState([](EntradaSaidaCargaState &s) { s.quantidadeTexto.clear(); });
    }

    // Typing after the choice undoes it.
    escolherMaterial(u"cobre"_s);
    clickThroughWindow(esquerdo()->materialField());
    // The field now holds the chosen name plus an "x", which is no longer that material. Keeping
    // the choice would add a line for something other than what the field shows.
    typeThroughWindow(tab, u"x"_s);
    clickThroughWindow(tab->botaoAdicionar());
    ASSERT_TRUE(waitUntil([] { return lastMessage() == CargaLinhasTexts::selecioneMaterial; }));
    EXPECT_TRUE(waitUntil([this] { return esquerdo()->materialField()->hasFocus(); }));

    EXPECT_EQ(postsDeLinha(), 0);
    EXPECT_EQ(service.count(u"POST"_s, kSaidas + u"/rascunho"_s), 0) << "no draft for a refused line";
}

TEST_F(EntradaSaidaCargaTabLinhasTest, TheSuggestionListOffersFortyActiveMatchesAndFollowsTheKeys) {
    // Must run before abrir(), which copies the catalogue. "Ferro 10" gets the code 110, which is
    // used further down.
    for (int n = 0; n < 50; ++n) {
        catalogo.append(material(100 + n, QString::number(100 + n), u"Ferro %1"_s.arg(n)));
    }
    abrir();
    QLineEdit *campo = esquerdo()->materialField();
    QListWidget *lista = esquerdo()->sugestoesLista();
    clickThroughWindow(campo);
    ASSERT_TRUE(waitUntil([campo] { return campo->hasFocus(); }));
    typeThroughWindow(tab, u"ferro"_s);
    ASSERT_TRUE(waitUntil([lista] { return lista->isVisible(); }));
    EXPECT_EQ(lista->count(), kMaxSugestoesMaterial);
    EXPECT_EQ(tab->state().sugestaoDestacada, 0);

    // Starting at row 0, 45 presses would pass the end of a list of forty rows, so the highlight
    // has to stop at row 39 and not go round to the top.
    for (int n = 0; n < 45; ++n) {
        pressKeyThroughWindow(tab, Qt::Key_Down);
    }
    EXPECT_EQ(tab->state().sugestaoDestacada, kMaxSugestoesMaterial - 1) << "Down at the last row stays there";
    EXPECT_TRUE(lista->item(kMaxSugestoesMaterial - 1)->font().bold());
    pressKeyThroughWindow(tab, Qt::Key_Up);
    pressKeyThroughWindow(tab, Qt::Key_Escape);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(campo->hasFocus()) << "Escape hides the list, not the field";

    // The focus coming back brings the list back; Enter takes the highlighted row.
    typeThroughWindow(tab, u" 1"_s);
    ASSERT_TRUE(waitUntil([lista] { return lista->isVisible(); }));
    pressKeyThroughWindow(tab, Qt::Key_Down);
    pressKeyThroughWindow(tab, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return esquerdo()->quantidadeField()->hasFocus(); }));
    ASSERT_TRUE(tab->state().materialSelecionado);
    EXPECT_EQ(tab->state().materialSelecionado->name, u"Ferro 10"_s);
    EXPECT_EQ(campo->text(), u"110 - Ferro 10"_s);
    EXPECT_FALSE(lista->isVisible());

    // A press on a row takes that material at once.
    clickThroughWindow(campo);
    campo->selectAll();
    typeThroughWindow(tab, u"alum"_s);
    ASSERT_TRUE(waitUntil([lista] { return lista->isVisible() && lista->count() == 1; }));
    const QRect linha = lista->visualItemRect(lista->item(0));
    // Just the press is sent, and the choice has to be made before the release. The release is
    // sent afterwards so that the click doesn't stay half done.
    QTest::mousePress(lista->viewport(), Qt::LeftButton, {}, linha.center());
    ASSERT_TRUE(waitUntil([this] { return esquerdo()->quantidadeField()->hasFocus(); }));
    EXPECT_EQ(tab->state().materialSelecionado->name, u"Alumínio"_s);
    QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, linha.center());

    // Only an inactive material holds the text: nothing is taken.
    clickThroughWindow(campo);
    campo->selectAll();
    // The inactive "Latão velho" is in the catalogue but is not offered. The Enter finds nothing
    // to take, and the earlier choice of "Alumínio" must be gone as well, or the line would be
    // added with it.
    typeThroughWindow(tab, u"velho"_s);
    EXPECT_FALSE(lista->isVisible());
    pressKeyThroughWindow(tab, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return lastMessage() == CargaLinhasTexts::selecioneMaterial; }));
    EXPECT_FALSE(tab->state().materialSelecionado);
    EXPECT_TRUE(campo->hasFocus());
}

TEST_F(EntradaSaidaCargaTabLinhasTest, AScannersEnterInTheQuantityAddsNothingAndAPersonsEnterAdds) {
    // The guard is attached before the tab opens. Telling a scanner from a person rests on the
    // time between keys, so from here on the test controls the clock.
    ScannerEnterGuard::ensureAttached();
    abrir();
    escolherMaterial(u"cobre"_s);
    // The clock is declared before the object that installs it. Locals are destroyed in reverse
    // order, so the clock is taken out of use before it goes away.
    FakeClock clock;
    ScopedClock installed(&clock);
    TimedKeys keys(&clock);
    // Keys 10 ms apart are a scanner's pace, and the Enter that ends them is dropped: a barcode
    // read into the quantity must not become a line of 789123 kg.
    keys.type(u"789123"_s, 10ms);
    keys.press(Qt::Key_Return, 10ms);
    pumpEvents(200ms);
    EXPECT_EQ(postsDeLinha(), 0);

    // The pause separates the two runs of keys. At 150 ms a key the second run counts as typed by
    // hand, and its Enter adds the line.
    keys.wait(1000ms);
    // Field and state are both emptied, so that no digit of the scan is left in front of the new
    // quantity.
    esquerdo()->quantidadeField()->clear();
    tab->updateState([](EntradaSaidaCargaState &s) { s.quantidadeTexto.clear(); });
    keys.type(u"12,5"_s, 150ms);
    keys.press(Qt::Key_Return, 150ms);
    ASSERT_TRUE(waitUntil([this] { return direito()->linhas().size() == 1; }));
    EXPECT_EQ(postsDeLinha(), 1);
    EXPECT_DOUBLE_EQ(ultimaLinhaEnviada().value("peso_kg").toDouble(), 12.5);
}

TEST_F(EntradaSaidaCargaTabLinhasTest, ALineStoredWithItsAnswerLostIsListedOnceAfterTheReRead) {
    abrir();
    rascunho.add = RascunhoNoServico::Add::gravaSemResponder;
    escolherMaterial(u"cobre"_s);
    typeThroughWindow(tab, u"7,5"_s);
    // Called directly and waited for, so the lost answer and the read that follows it are over
    // before the checks.
    runTask(tab->adicionarItem());
    ASSERT_EQ(direito()->linhas().size(), 1);
    const ItemCargaRascunho &linha = tab->state().itens.first();
    EXPECT_EQ(linha.key, u"l1"_s);
    EXPECT_EQ(linha.id, 500);
    EXPECT_EQ(linha.pesoKg, 7.5);
    EXPECT_EQ(postsDeLinha(), 1) << "the line is not sent again";
    // The read asks for this draft's group and for drafts to be included. The new line is still a
    // draft, so a read for finished loads alone could not show it.
    const RecordedRequest releitura = service.lastRequest(u"GET"_s, kSaidas);
    EXPECT_EQ(releitura.query.queryItemValue(u"operacao_grupo_id"_s), u"g-1"_s);
    EXPECT_EQ(releitura.query.queryItemValue(u"include_rascunho"_s), u"1"_s);
    EXPECT_EQ(direito()->celulaOperacao()->valor(), u"GC-12"_s);
    EXPECT_TRUE(esquerdo()->materialField()->text().isEmpty());

    // Not stored: the failure is told, nothing is listed, the next key is new.
    rascunho.add = RascunhoNoServico::Add::naoGravaSemResponder;
    escolherMaterial(u"alum"_s);
    forgetLastFeedback();
    runTask(tab->adicionarItem());
    EXPECT_EQ(tab->state().itens.size(), 1);
    EXPECT_FALSE(lastMessage().isEmpty());
    EXPECT_EQ(esquerdo()->materialField()->text(), u"02 - Alumínio"_s) << "the entry stays for another try";

    rascunho.add = RascunhoNoServico::Add::responde;
    runTask(tab->adicionarItem());
    // The keys were l1 for the line found again, l2 for the one that was lost and l3 for this one.
    // A key that was tried isn't used a second time, even though its line was never stored.
    EXPECT_EQ(ultimaLinhaEnviada().value("linha_key").toString(), u"l3"_s);
    EXPECT_EQ(tab->state().itens.size(), 2);
    EXPECT_EQ(rascunho.registros.size(), 2) << "no line stored twice";
}

// The line leaves the tab after the service has agreed, not before. With a 409 both lines stay,
// and nothing has to be put back.
TEST_F(EntradaSaidaCargaTabLinhasTest, ARemovalGoesToTheServiceFirstAndTakesOutTheLineAskedFor) {
    abrir();
    adicionarPeloTeclado(u"cob"_s, u"10"_s);
    adicionarPeloTeclado(u"alum"_s, u"20"_s);
    ASSERT_EQ(direito()->linhas().size(), 2);

    recusarRemocao = true;
    clickThroughWindow(direito()->linhas().at(0)->botaoRemover());
    ASSERT_TRUE(waitUntil([] { return lastMessage() == CargaLinhasTexts::falhaRemover; }));
    EXPECT_EQ(direito()->linhas().size(), 2);
    const RecordedRequest recusada = service.lastRequest(u"DELETE"_s, kSaidas + u"/500"_s);
    EXPECT_EQ(recusada.query.queryItemValue(u"dispositivo_id"_s), u"MACHINE-1"_s);

    // While the first removal waits, the second line goes; the first answer
    // then takes out the first line, not whatever stands at its old index.
    recusarRemocao = false;
    service.hold(kSaidas + u"/500"_s);
    clickThroughWindow(direito()->linhas().at(0)->botaoRemover());
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kSaidas + u"/500"_s) == 1; }));
    // The first line is still listed while its answer is held, so the second is still at index 1.
    // Once it is gone the first is all that remains, and the late answer must find it by what it
    // is and not by its position.
    clickThroughWindow(direito()->linhas().at(1)->botaoRemover());
    ASSERT_TRUE(waitUntil([this] { return tab->state().itens.size() == 1; }));
    EXPECT_EQ(tab->state().itens.first().key, u"l1"_s);
    service.release(kSaidas + u"/500"_s);
    ASSERT_TRUE(waitUntil([this] { return tab->state().itens.isEmpty(); }));
    EXPECT_TRUE(direito()->linhas().isEmpty());
    EXPECT_EQ(direito()->celulaPesoTotal()->valor(), u"0,00 KG"_s);
}

TEST_F(EntradaSaidaCargaTabLinhasTest, APackagingChosenOnTheLineRowIsStoredAndShownRounded) {
    // Set before abrir(), like the catalogue. The stock of 4.6 is shown as "saldo 5" in the
    // dialog, while the stored value keeps its decimals.
    embalagens = {QJsonObject{{"id", 31}, {"nome", "Big bag"}, {"_saldo", 12}},
                  QJsonObject{{"id", 32}, {"nome", "Pallet"}, {"_saldo", 4.6}}};
    abrir();
    adicionarPeloTeclado(u"cob"_s, u"10"_s);
    CargaLinhaRow *row = direito()->linhas().at(0);
    EXPECT_EQ(findLabel(row, u"Bags/pallets (opcional)"_s) != nullptr, true);

    struct Case {
        QString digitado;
        double guardado;
        QString mostrado;
    };
    // What is stored and what is shown differ: 2.5 is sent as typed and shown as 3. "1.500" is
    // read as 1500 with a thousands dot, and the label writes it without one.
    const Case cases[] = {{u"2,5"_s, 2.5, u"3 Big bag"_s}, {u"1.500"_s, 1500, u"1500 Big bag"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digitado.toStdString());
        // The row is asked for again in each round and not kept from before, because storing the
        // packaging changes what the list shows.
        clickThroughWindow(direito()->linhas().at(0)->botaoEmbalagem());
        QuarvDialogRoute *route = waitForRoute(EmbalagemCargaTexts::titulo);
        ASSERT_TRUE(route);
        auto *combo = route->findChild<QComboBox *>(u"embalagemItem"_s);
        auto *quantidade = route->findChild<QLineEdit *>(u"embalagemQuantidade"_s);
        ASSERT_TRUE(combo && quantidade);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), u"Pallet (saldo 5)"_s);
        combo->setCurrentIndex(0);
        quantidade->setText(c.digitado);
        clickThroughWindow(findButton(route, u"Salvar"_s));
        // The label changes after the line has been updated, so the PATCH read below is the one of
        // this case.
        ASSERT_TRUE(waitUntil([&] { return findLabel(direito(), c.mostrado) != nullptr; }));
        const QJsonObject body = service.lastRequest(u"PATCH"_s, kSaidas + u"/500"_s).json().toObject();
        EXPECT_EQ(body.value("embalagem_item_id").toInteger(), 31);
        EXPECT_EQ(body.value("embalagem_nome").toString(), u"Big bag"_s);
        EXPECT_DOUBLE_EQ(body.value("embalagem_qtd").toDouble(), c.guardado);
        EXPECT_EQ(body.value("dispositivo_id").toString(), u"MACHINE-1"_s);
    }
    EXPECT_TRUE(tab->state().itens.first().temEmbalagem());

    // The dialog of a line without packaging starts at one.
    adicionarPeloTeclado(u"alum"_s, u""_s);
    clickThroughWindow(direito()->linhas().at(1)->botaoEmbalagem());
    QuarvDialogRoute *route = waitForRoute(EmbalagemCargaTexts::titulo);
    ASSERT_TRUE(route);
    // The earlier line's 1500 must not carry over: a line that has no packaging yet starts at one,
    // and cancelling leaves it without.
    EXPECT_EQ(route->findChild<QLineEdit *>(u"embalagemQuantidade"_s)->text(), u"1"_s);
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    EXPECT_FALSE(tab->state().itens.at(1).temEmbalagem());
}

TEST_F(EntradaSaidaCargaTabLinhasTest, TheLinesPhotoButtonOpensItsGalleryAndThePhoneSessionFromThere) {
    // One photo is already stored for the line. The badge is hidden until the gallery has read the
    // list, and then shows that count.
    service.on(u"GET"_s, kSaidas + u"/500/imagens"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 1}}}}}));
    // The token of this answer is part of the two paths that follow, the one that reads the
    // session's status and the one that cancels it.
    service.on(u"POST"_s, kSaidas + u"/upload-sessao"_s,
               FakeReply::json(QJsonObject{{"token", "tok-abc"}, {"url", "https://fotos.exemplo/u/tok-abc"}}, 201));
    service.on(u"GET"_s, kSaidas + u"/upload-sessao/tok-abc"_s, FakeReply::json(QJsonObject{{"status", "ABERTA"}}));
    service.on(u"POST"_s, kSaidas + u"/upload-sessao/tok-abc/cancelar"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    abrir();
    adicionarPeloTeclado(u"cob"_s, u"10"_s);
    EXPECT_FALSE(direito()->linhas().at(0)->fotosBadge()->isVisible()) << "no badge without photos";

    clickThroughWindow(direito()->linhas().at(0)->botaoFotos());
    QuarvDialogRoute *galeria = waitForRoute(CargaFotosTexts::galeriaTitulo(u"01 - Cobre"_s));
    ASSERT_TRUE(galeria);
    ASSERT_TRUE(waitUntil([this] { return direito()->linhas().at(0)->fotosBadge()->isVisible(); }));
    EXPECT_EQ(direito()->linhas().at(0)->fotosBadge()->text(), u"1"_s);

    clickThroughWindow(findButton(galeria, CargaFotosTexts::adicionarQr));
    QuarvDialogRoute *sessao = waitForRoute(CargaFotosTexts::sessaoTitulo);
    ASSERT_TRUE(sessao);
    const QJsonObject body = service.lastRequest(u"POST"_s, kSaidas + u"/upload-sessao"_s).json().toObject();
    // The session is tied to the line in two ways: by the id the service gave it, 500, and by the
    // tab's own key, l1.
    EXPECT_EQ(body.value("saida_carga_id").toInteger(), 500);
    EXPECT_EQ(body.value("materiais").toArray().at(0).toObject().value("key").toString(), u"l1"_s);
    clickThroughWindow(findButton(sessao, CargaFotosTexts::fechar));
    // Closing the dialog has to end the session on the service as well, or the phone's page would
    // stay open for a window that is gone.
    ASSERT_TRUE(waitUntil(
        [this] { return service.count(u"POST"_s, kSaidas + u"/upload-sessao/tok-abc/cancelar"_s) == 1; }));
}

TEST_F(EntradaSaidaCargaTabLinhasTest, TheCalendarChangesTheTimeLaterLinesAreSentWith) {
    // Both pickers are put in the scope before the tab opens, so the button finds these and shows
    // no real dialog.
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    auto &horas = putInScope<FinalizeDateTimePicker, TimePickerRoteirizado>();
    abrir();
    adicionarPeloTeclado(u"cob"_s, u"10"_s);

    // Cancelling the time changes nothing.
    dias.date = QDate(2026, 3, 1);
    clickThroughWindow(direito()->botaoDataHora());
    ASSERT_TRUE(waitUntil([&] { return dias.asked == 1; }));
    pumpEvents();
    EXPECT_EQ(direito()->celulaData()->valor(), u"04/03/2026 07:05"_s);
    // The days on offer run from the start of 2020 to the day after the tab's own clock, 4 March
    // 2026, and not after the computer's date. The time dialog starts at 07:05, without the
    // seconds.
    EXPECT_EQ(dias.offered.first, QDate(2020, 1, 1));
    EXPECT_EQ(dias.offered.second, QDate(2026, 3, 5));
    EXPECT_EQ(horas.shown, QTime(7, 5));

    // The seconds are given on purpose, to show that they are dropped: 18:40:33 is sent as
    // 18:40:00.000.
    horas.time = QTime(18, 40, 33);
    clickThroughWindow(direito()->botaoDataHora());
    ASSERT_TRUE(waitUntil([this] { return direito()->celulaData()->valor() == u"01/03/2026 18:40"_s; }));
    EXPECT_EQ(service.count(u"PATCH"_s, kSaidas + u"/rascunho/g-1"_s), 0) << "nothing is sent at that moment";
    adicionarPeloTeclado(u"alum"_s, u"5"_s);
    EXPECT_EQ(ultimaLinhaEnviada().value("saida_em").toString(), u"2026-03-01T18:40:00.000"_s);
    // The first line was sent before the change and keeps the time it went out with.
    EXPECT_EQ(service.requestsTo(u"POST"_s, kItens).first().json().toObject().value("saida_em").toString(),
              u"2026-03-04T07:05:09.000"_s);
}

TEST_F(EntradaSaidaCargaTabLinhasTest, WhileTheLoadIsRegisteredThePanelAndTheRowsTakeNoInput) {
    abrir();
    adicionarPeloTeclado(u"cob"_s, u"10"_s);
    // Truck and material are both set, so the one reason left to refuse the line is the
    // registration in progress. Without the material the call would stop for another reason and
    // the test would prove nothing.
    tab->updateState([](EntradaSaidaCargaState &s) {
        s.registrando = true;
        s.materialSelecionado = s.materiais.first();
    });
    EXPECT_FALSE(esquerdo()->isEnabled());
    CargaLinhaRow *row = direito()->linhas().at(0);
    EXPECT_FALSE(row->botaoRemover()->isEnabled());
    EXPECT_FALSE(row->botaoFotos()->isEnabled());
    EXPECT_FALSE(row->botaoEmbalagem()->isEnabled());
    // Goes past the disabled controls, since the call itself has to refuse too. The count of one
    // is the line that was added before.
    runTask(tab->adicionarItem());
    EXPECT_EQ(postsDeLinha(), 1);
}

}  // namespace carga_tab_linhas_test

namespace carga_tab_linhas_test {

// First the panels are checked against one change of the state, then the layout is made to change
// under a half-typed line. Both rest on the same rule: the panels show what the state holds and
// keep nothing of their own.
TEST_F(EntradaSaidaCargaTabLinhasTest, ChipsAndNoticeFollowTheStateAndANarrowerWindowKeepsWhatWasTyped) {
    abrir(false);
    CargaParteChip *cliente = esquerdo()->chipCliente();
    EXPECT_FALSE(cliente->botaoLimpar()->isVisible());
    EXPECT_FALSE(esquerdo()->chipCaminhao()->botaoLimpar()->isVisible());
    EXPECT_FALSE(esquerdo()->avisoLabel()->isVisible());
    tab->updateState([](EntradaSaidaCargaState &s) {
        s.clienteNaoIdentificado = true;
        s.placa = u"ABC1D23"_s;
        s.caminhaoId = 5;
        // The spaces around the name are there to be taken off: the summary shows "João".
        s.motoristaNome = u" João "_s;
        s.aviso = u"Há operação em andamento em outro computador (pc-2). Ela só pode ser finalizada lá."_s;
    });
    EXPECT_TRUE(cliente->selecionado());
    EXPECT_TRUE(cliente->botaoLimpar()->isVisible());
    EXPECT_EQ(cliente->botaoLimpar()->toolTip(), u"Limpar cliente"_s);
    EXPECT_TRUE(esquerdo()->chipCaminhao()->botaoLimpar()->isVisible());
    EXPECT_TRUE(esquerdo()->chipMotorista()->selecionado());
    EXPECT_TRUE(esquerdo()->avisoLabel()->isVisible());
    EXPECT_EQ(direito()->celulaCliente()->valor(), u"Não identificado"_s);
    EXPECT_EQ(direito()->celulaMotorista()->valor(), u"João"_s);
    EXPECT_EQ(direito()->celulaCaminhao()->valor(), u"ABC1D23 · Empresa"_s);
    EXPECT_EQ(direito()->celulaSentido()->valor(), u"Saída"_s);
    // No line has been added, so there is no draft and no number to show yet.
    EXPECT_EQ(direito()->celulaOperacao()->valor(), u"—"_s);

    clickThroughWindow(esquerdo()->botaoChegada());
    ASSERT_TRUE(waitUntil([this] { return tab->state().sentido == kCargaSentidoEntrada; }));
    EXPECT_EQ(direito()->celulaSentido()->valor(), u"Entrada"_s);
    EXPECT_TRUE(esquerdo()->botaoChegada()->isChecked());

    escolherMaterial(u"cob"_s);
    typeThroughWindow(tab, u"3,5"_s);
    // Keeps the present panel to compare with. Being a QPointer it turns null if the panel is
    // deleted, so the comparison below never uses a dead address.
    QPointer<CargaPainelEsquerdo> antes = esquerdo();
    // At this width the tab builds a new left panel. The choice, the text and the quantity have to
    // come from the state, as the old fields are no longer the ones in use.
    tab->resize(800, 800);
    ASSERT_TRUE(waitUntil([&] { return esquerdo() && esquerdo() != antes.data(); }));
    EXPECT_EQ(esquerdo()->materialField()->text(), u"01 - Cobre"_s);
    EXPECT_EQ(esquerdo()->quantidadeField()->text(), u"3,5"_s);
    runTask(tab->adicionarItem());
    // The line goes out with what was typed before the resize, and with the direction that was
    // changed by a click before it.
    EXPECT_DOUBLE_EQ(ultimaLinhaEnviada().value("peso_kg").toDouble(), 3.5);
    EXPECT_EQ(ultimaLinhaEnviada().value("sentido").toString(), u"ENTRADA"_s);
}

}  // namespace carga_tab_linhas_test
