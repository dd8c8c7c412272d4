/*
 * Drives the finished-operations tab of the Balanceiro section through real windows, mouse clicks
 * and dialogs, against a fake HTTP service. The fixture's GET replies for the finished, load and
 * locked lists are built from its JSON arrays when a request comes in, so a test changes an array
 * and then lets the section load again to see the effect. Every test calls openTab() after its
 * arrays and extra routes are in place. It then acts through the tab's widgets or the section's
 * free functions and checks three things: the requests recorded, the feedback shown and the
 * section's state.
 */
#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"

#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_operacoes_finalizadas_flow.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QListView>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// These paths serve both as keys for registering replies and as keys for counting, holding and
// releasing requests later, so a test and the fixture must use the same string.
const QString kOperacoes = u"/api/balanceiro/operacoes"_s;
const QString kFinalizadasSaidas = u"/api/balanceiro/saidas-carga"_s;
const QString kTrancadas = u"/api/balanceiro/operacao/trancadas"_s;

// The date decides the row's place in the list. The weight is a string and the item count a
// number.
QJsonObject finalizada(const QString &codigo, const QString &quando, int itens = 2) {
    return {{"codigo_operacao", codigo}, {"material_nome", "Cobre"}, {"peso", "40"}, {"itens_count", itens},
            {"cliente_nome", "Sucata Central"}, {"finalizado", true}, {"finalizado_em", quando}};
}

// One truck visit of three lines (one of them cancelled) and a line of its own.
QJsonArray saidasFixture() {
    // All lines share one group, one number and one pair of dates, so grouping has to give a
    // single row. Its code comes from the number: 31 is expected as GC-31.
    auto linha = [](int id, const char *grupo, const char *material, const char *status) {
        return QJsonObject{{"id", id}, {"operacao_grupo_id", grupo}, {"numero_operacao", 31}, {"sentido", "SAIDA"},
                           {"status", status}, {"placa", "ABC1D23"}, {"cliente_nome", "Ferro Velho Sul"},
                           {"material_nome", material}, {"pesado", true}, {"peso_kg", "100,5"},
                           {"saida_em", "2026-12-15T16:00:00"}, {"criado_em", "2026-12-15T15:00:00"}};
    };
    // Material and status differ between the lines. The search test needs a word found in just one
    // material, and the detail test needs a group with mixed statuses.
    return {linha(12, "g-1", "Big Bag Alumínio", "ATIVA"), linha(11, "g-1", "Cobre", "CANCELADA"),
            linha(13, "g-1", "Latão", "ATIVA")};
}

// Returns the codes in model order, so comparing the result with a list checks content, order and
// the absence of duplicate rows in one step.
QStringList codigosDoModelo(const BalanceiroOperacoesFinalizadasModel *model) {
    QStringList out;
    for (const QJsonObject &operacao : model->operacoes()) {
        out.append(operacao.value("codigo_operacao").toString());
    }
    return out;
}

class BalanceiroOperacoesFinalizadasTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // makes this one stop too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        // The saved user id and the id in the authentication state below are both 7, so the stored
        // session and the signed-in user agree.
        AuthPreferences::saveUserId(7);
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"rita"_s;
        user.privilegio = u"gerente"_s;
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        auth.user = user;
        AppScope::root().get<AuthController>().setState(auth);
        // The default rights cover listing and reopening locked operations. A test about missing
        // rights calls grant() again with a shorter list.
        grant({u"balanceiro.listar_trancadas"_s, u"balanceiro.reabrir"_s});

        // This reply is built once, here, so changing atual in a test body would not alter it. The
        // three list routes below capture this instead and read their array on each request.
        service.on("GET", u"/api/balanceiro/operacao/open"_s, FakeReply::json(atual));
        service.on("GET", kOperacoes, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"operacoes", finalizadas}});
        });
        service.on("GET", kFinalizadasSaidas, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", saidas}});
        });
        service.on("GET", kTrancadas, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", trancadas}});
        });
        // The one employee, code 12, is the person every picker dialog offers. Tests look for 12
        // in the request body and for the name in the confirmation text.
        service.on("GET", u"/api/employees"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"codigo", 12}, {"nome", "Rita Souza"}}}));
        controller = std::make_unique<SalesController>(SalesLocalDataSource());
    }

    void TearDown() override {
        // Dialogs are closed before the section goes away, and events are pumped last so that
        // deferred deletions and pending callbacks run inside this test and not in the next one.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // The section was given a raw pointer to the controller, so it has to be destroyed while
        // the controller is still alive.
        section.reset();
        pumpEvents();
    }

    // Sets the whole permission list, not an addition to it: grant({}) is how a test takes away
    // what SetUp gave.
    static void grant(const QStringList &permissions) {
        permissionServiceProvider().setFromLogin(false, permissions, true, u"gerente"_s);
    }

    // The section open on its third tab, with both lists loaded.
    BalanceiroOperacoesFinalizadasTab *openTab() {
        // The content is filled before the section is constructed, because the constructor takes
        // it as an argument.
        BalanceiroSection::Content content;
        preencherOperacoesFinalizadas(content);
        section = std::make_unique<BalanceiroSection>(controller.get(), content, SalesLocalDataSource());
        section->resize(1000, 760);
        section->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(section.get()));
        // These checks are EXPECT and not ASSERT because a gtest ASSERT cannot be used in a
        // function that returns a value. The result may therefore be null, and callers test it
        // first.
        EXPECT_TRUE(waitUntil([&] { return section->tabBar() && !section->state().opening; }));
        // Waiting for AB12 makes sure the open operation has arrived before the tab changes; later
        // checks compare the first tab with it.
        EXPECT_TRUE(waitUntil([&] { return section->state().codigoOperacao == u"AB12"_s; }));
        section->tabBar()->setCurrentIndex(2);
        BalanceiroOperacoesFinalizadasTab *tab = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            // The lookup is repeated on each round since the tab may not exist right after the
            // index changes. Being visible is not enough: the finished list must also have stopped
            // loading.
            tab = section->findChild<BalanceiroOperacoesFinalizadasTab *>();
            return tab && tab->isVisible() && !section->state().loadingOperacoes;
        }));
        pumpEvents(std::chrono::milliseconds(60));
        return tab;
    }

    // Gives -1 when the code is not in the list; choose() turns that into a failure naming the
    // code.
    int rowOf(BalanceiroOperacoesFinalizadasTab *tab, const QString &codigo) const {
        return static_cast<int>(codigosDoModelo(tab->model()).indexOf(codigo));
    }

    // A tap on the row's "Ações" button, then the entry of its menu.
    void choose(BalanceiroOperacoesFinalizadasTab *tab, const QString &codigo, const QString &entry) {
        const int row = rowOf(tab, codigo);
        ASSERT_GE(row, 0) << codigo.toStdString();
        QListView *list = tab->lista();
        // The row is scrolled into view first; the rectangle of a row outside the viewport would
        // put the click where no row can receive it.
        list->scrollTo(tab->model()->index(row));
        const QRect rect = list->visualRect(tab->model()->index(row));
        // The button's area is worked out from the row's rectangle, so the click goes to the
        // viewport at that point and not to a button widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          BalanceiroOperacaoRow::acoesRect(rect).center());
        QuarvDialogRoute *menu = waitForRoute(BalanceiroOperacoesFinalizadasTab::kAcoes);
        ASSERT_TRUE(menu);
        QAbstractButton *button = findButton(menu, entry);
        ASSERT_TRUE(button) << entry.toStdString();
        click(button);
    }

    // The employee picker of the section: picks its only employee.
    static void pickEmployee(const QString &title) {
        QuarvDialogRoute *route = waitForRoute(title);
        ASSERT_TRUE(route) << title.toStdString();
        auto *list = route->findChild<QListView *>();
        ASSERT_TRUE(list);
        // The dialog can be up before its employees have arrived, so the row must exist before its
        // rectangle is asked for.
        ASSERT_TRUE(waitUntil([&] { return list->model() && list->model()->rowCount() > 0; }));
        pumpEvents();
        // Only a press is sent, with no release, so the picker has to accept the choice on the
        // press itself.
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
    }

    // The operation open on the first tab. It has one item, which lets tests tell it from an
    // emptied tab (0) and from a reopened operation (2).
    QJsonObject atual{{"codigo_operacao", "AB12"},
                      {"status", "aberto"},
                      {"itens", QJsonArray{QJsonObject{{"id", 1}, {"material_id", 1}, {"peso", 10}}}}};
    // AB12 is also the open operation, so deleting it from this list must affect the first tab,
    // while CD34 is unrelated to it. CD34 has the later date.
    QJsonArray finalizadas{finalizada(u"AB12"_s, u"2026-12-14T10:00:00"_s),
                           finalizada(u"CD34"_s, u"2026-12-16T09:00:00"_s, 0)};
    QJsonArray saidas = saidasFixture();
    // Empty by default. Tests that need a waiting card fill it before openTab(), because the list
    // is requested while the section opens.
    QJsonArray trancadas;
    std::unique_ptr<SalesController> controller;
    // Declared after the controller, so even without TearDown it would be destroyed first.
    std::unique_ptr<BalanceiroSection> section;
};

}  // namespace

// The order follows the dates across both sources: CD34 on the 16th, the load GC-31 on the 15th,
// AB12 on the 14th. The loads come from their own request with a limit of 200, against 100 for the
// weighings.
TEST_F(BalanceiroOperacoesFinalizadasTabTest, WeighingsAndLoadGroupsShowNewestFirstAndTheSearchFindsALoadByItsLine) {
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    const RecordedRequest listed = service.lastRequest("GET", kOperacoes);
    EXPECT_EQ(listed.query.queryItemValue("finalizado"), u"1"_s);
    EXPECT_EQ(listed.query.queryItemValue("limit"), u"100"_s);
    EXPECT_EQ(service.lastRequest("GET", kFinalizadasSaidas).query.queryItemValue("limit"), u"200"_s);
    // The three lines of one visit are one load, coded by its number.
    EXPECT_EQ(codigosDoModelo(tab->model()), (QStringList{u"CD34"_s, u"GC-31"_s, u"AB12"_s}));
    EXPECT_EQ(section->state().dispositivoId, u"MACHINE-1"_s);

    // "bag" occurs only in "Big Bag Alumínio", one of the load's three lines, and in another case.
    // A match on a single line must keep the whole load, and the typed text must reach the
    // section's state.
    typeText(tab->busca(), u"bag"_s);
    EXPECT_EQ(codigosDoModelo(tab->model()), QStringList{u"GC-31"_s});
    EXPECT_EQ(section->state().buscaOperacoesText, u"bag"_s);
    tab->busca()->setText(u"nada disso"_s);
    EXPECT_EQ(tab->model()->rowCount(), 0);
    EXPECT_TRUE(findLabel(tab, BalanceiroOperacoesFinalizadasTab::kNenhumaEncontrada)->isVisible());
    tab->busca()->clear();
    EXPECT_EQ(tab->model()->rowCount(), 3);
}

// The group mixes active and cancelled lines, so "Finalizada" has to come from the visit as a
// whole and not from the status of one line.
TEST_F(BalanceiroOperacoesFinalizadasTabTest, TheLoadRowOpensItsDetailWithTheGroupsStatus) {
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_NO_FATAL_FAILURE(choose(tab, u"GC-31"_s, u"Ver detalhes"_s));
    QuarvDialogRoute *detail = waitForRoute(u"Operação GC-31"_s);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(findWidgetWithText(detail, u"Finalizada"_s));
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, DeletingTheOpenOperationsCodeEmptiesTheFirstTabAndAnotherCodeDoesNot) {
    // The fake service really removes the code: the last path segment of
    // /api/balanceiro/operacao/CD34 is CD34, and the reload after the deletion gets the shorter
    // array. The counts 2 and 4 come back in the success message.
    service.on("DELETE", u"/api/balanceiro/operacao/*"_s, [this](const RecordedRequest &request) {
        const QString code = request.path.section(u'/', -1);
        QJsonArray left;
        for (const QJsonValue &v : finalizadas) {
            if (v.toObject().value("codigo_operacao").toString() != code) {
                left.append(v);
            }
        }
        finalizadas = left;
        return FakeReply::json(QJsonObject{{"itens_excluidos", 2}, {"imagens_excluidas", 4}});
    });
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    // Taken before both deletions. The final check expects exactly one more, so deleting CD34 must
    // leave the number alone and deleting AB12 must raise it once.
    const int generation = section->state().uploadGeneration;

    ASSERT_NO_FATAL_FAILURE(choose(tab, u"CD34"_s, u"Excluir marcação"_s));
    QuarvDialogRoute *ask = waitForRoute(u"Excluir marcação do Balanceiro"_s);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(findWidgetWithText(ask, u"Confirma excluir o código CD34?"_s));
    click(findButton(ask, u"Excluir"_s));
    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message.contains(u"CD34"_s); }));
    EXPECT_EQ(lastFeedback()->message, u"Marcacao CD34 excluida com sucesso (itens: 2, imagens: 4)."_s);
    EXPECT_EQ(service.count("DELETE", u"/api/balanceiro/operacao/CD34"_s), 1);
    EXPECT_EQ(section->state().codigoOperacao, u"AB12"_s) << "another code leaves the first tab alone";
    EXPECT_EQ(section->state().itens.size(), 1);
    EXPECT_EQ(codigosDoModelo(tab->model()), (QStringList{u"GC-31"_s, u"AB12"_s}));
    EXPECT_FALSE(section->state().busy);

    ASSERT_NO_FATAL_FAILURE(choose(tab, u"AB12"_s, u"Excluir marcação"_s));
    ask = waitForRoute(u"Excluir marcação do Balanceiro"_s);
    ASSERT_TRUE(ask);
    click(findButton(ask, u"Excluir"_s));
    // Waiting for a message with AB12 matters here, since the feedback about CD34 may still be the
    // last one and would satisfy a looser condition.
    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message.contains(u"AB12"_s); }));
    EXPECT_TRUE(section->state().codigoOperacao.isEmpty());
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_FALSE(section->state().finalizado);
    EXPECT_EQ(section->state().uploadGeneration, generation + 1) << "the uploads of the deleted operation stop";
    EXPECT_EQ(codigosDoModelo(tab->model()), QStringList{u"GC-31"_s});
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, AFailedDeletionKeepsTheListAndTheOpenOperation) {
    service.on("DELETE", u"/api/balanceiro/operacao/*"_s,
               FakeReply::json(QJsonObject{{"error", "Operação em uso"}}, 409));
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    // Calls the deletion directly, without the menu or its question. The code differs from AB12 in
    // blanks and case, and the 409 must give false, show the service's own error text and leave
    // list, open operation and busy flag in order.
    auto deleting = excluirOperacaoPorCodigo(*section, u" ab12 "_s, true);
    EXPECT_FALSE(runTask(std::move(deleting)));
    EXPECT_EQ(lastFeedback()->message, u"Operação em uso"_s);
    EXPECT_EQ(section->state().codigoOperacao, u"AB12"_s);
    EXPECT_EQ(tab->model()->rowCount(), 3);
    EXPECT_FALSE(section->state().busy);
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, AnOlderReloadAnsweringAfterANewerOneLeavesTheNewerList) {
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    service.hold(kOperacoes);
    spawn(carregarOperacoesFinalizadas(*section));  // answers with CD34 still there
    // The first request must have reached the service before the array is changed, otherwise both
    // requests could stand for the same list.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOperacoes) == 1; }));
    finalizadas = QJsonArray{finalizada(u"AB12"_s, u"2026-12-14T10:00:00"_s)};
    spawn(carregarOperacoesFinalizadas(*section));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOperacoes) == 2; }));
    EXPECT_TRUE(section->state().loadingOperacoes);

    // The newer request answers first.
    int seen = 0;
    // The predicate counts its calls: it refuses the first held request (seen is 1) and accepts
    // the second (seen is 2), so the older one stays held.
    ASSERT_TRUE(service.releaseOne(kOperacoes, [&](const RecordedRequest &) { return ++seen == 2; }));
    // Loading ends with the newest answer even though the older request is still open.
    ASSERT_TRUE(waitUntil([&] { return !section->state().loadingOperacoes; }));
    EXPECT_EQ(codigosDoModelo(tab->model()), (QStringList{u"GC-31"_s, u"AB12"_s}));
    service.release(kOperacoes);
    // Nothing visible should change after the late answer, so there is no condition to wait for; a
    // fixed pause gives a wrong overwrite time to show up.
    pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(codigosDoModelo(tab->model()), (QStringList{u"GC-31"_s, u"AB12"_s})) << "CD34 does not come back";
    EXPECT_FALSE(section->state().loadingOperacoes);
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, PrintingAnOperationWithoutWeighingsSaysThePrinterIsMissing) {
    // The operation is fetched again by its code when printing, with for_import=1, and its item
    // list is empty. The message expected is still the one about the printer.
    service.on("GET", u"/api/balanceiro/operacao/CD34"_s,
               FakeReply::json(QJsonObject{{"codigo_operacao", "CD34"}, {"itens", QJsonArray{}}}));
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_NO_FATAL_FAILURE(choose(tab, u"CD34"_s, u"Imprimir"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", u"/api/balanceiro/operacao/CD34"_s) == 1; }));
    EXPECT_EQ(service.lastRequest("GET", u"/api/balanceiro/operacao/CD34"_s).query.queryItemValue("for_import"), u"1"_s);
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Impressora do balanceiro nao configurada ou indisponivel."_s);
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, ALockedOperationsTextsAreShownAsTextNeverAsMarkup) {
    // All three fields carry markup, so each label checked below has some to show.
    trancadas = QJsonArray{QJsonObject{{"codigo_operacao", "<b>x</b>"}, {"cliente_nome", "<b>x</b>"},
                                       {"trancado_por_nome", "<b>x</b>"}}};
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->secaoAguardando()->isVisible());
    for (const QString &name : {u"balanceiroTrancadaCodigo"_s, u"balanceiroTrancadaDetalhe"_s, u"balanceiroTrancadaPor"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *label = tab->secaoAguardando()->findChild<QLabel *>(name);
        ASSERT_TRUE(label);
        // A QLabel defaults to guessing the format and would render this as bold. text() returns
        // the raw string either way, so the format check is the one that proves the tags are not
        // interpreted.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Case is ignored because a code may be shown in capitals, as lk77 becomes LK77 in the
        // reopening test.
        EXPECT_TRUE(label->text().contains(u"<b>x</b>"_s, Qt::CaseInsensitive)) << label->text().toStdString();
    }
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, ReopenSendsTheCodeShownAndBringsBackTheFirstTabWithTheOperation) {
    // The code arrives in lower case and the weight as "1234.5". The card must show 1.234,50 kg,
    // and the dialogs and the request must use LK77.
    trancadas = QJsonArray{QJsonObject{{"codigo_operacao", "lk77"}, {"cliente_nome", "Ana"}, {"itens_count", 2},
                                       {"peso_total", "1234.5"}, {"trancado_por_nome", "Beto"}}};
    service.on("POST", u"/api/balanceiro/operacao/reabrir"_s, [](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"codigo_operacao", "LK77"}, {"cliente_nome", "Ana"}, {"status", "aberto"},
                                           {"itens", QJsonArray{QJsonObject{{"id", 5}, {"material_id", 1}, {"peso", 9}},
                                                                QJsonObject{{"id", 6}, {"material_id", 1}, {"peso", 3}}}}});
    });
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->secaoAguardando()->isVisible());
    EXPECT_TRUE(findLabel(tab->secaoAguardando(), u"Ana · 2 itens · 1.234,50 kg"_s));
    EXPECT_TRUE(findLabel(tab->secaoAguardando(), u"Trancado por Beto"_s));

    // Emptied before the click, so the reload after reopening finds no locked operation and the
    // state check at the end can prove that it happened.
    trancadas = QJsonArray{};
    clickThroughWindow(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kReabrir));
    ASSERT_NO_FATAL_FAILURE(pickEmployee(u"Quem está reabrindo LK77"_s));
    QuarvDialogRoute *confirm = waitForRoute(u"Confirmar reabertura"_s);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(findWidgetWithText(confirm, u"Rita Souza vai reabrir a marcação LK77."_s));
    QString shown;
    for (QLabel *label : confirm->findChildren<QLabel *>()) {
        if (label->text().startsWith(u"Código: "_s)) {
            // "Código: " is 8 characters long, so a label "Código: 4821" leaves "4821".
            shown = label->text().mid(8).trimmed();
        }
    }
    ASSERT_EQ(shown.size(), 4);
    // Four characters and at least 1000 means four digits without a leading zero; toInt() gives 0
    // for text that is not a number, which fails here too.
    EXPECT_GE(shown.toInt(), 1000);
    // Choosing the employee and opening the dialog must send nothing; the request waits for the
    // typed code.
    EXPECT_EQ(service.count("POST", u"/api/balanceiro/operacao/reabrir"_s), 0);
    typeText(confirm->findChild<QLineEdit *>(u"quarvConfirmCodeField"_s), shown);
    click(findButton(confirm, u"Reabrir"_s));

    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message == u"Pesagem LK77 reaberta."_s; }));
    const QJsonObject body = service.lastRequest("POST", u"/api/balanceiro/operacao/reabrir"_s).json().toObject();
    EXPECT_EQ(body.value("codigo_confirmacao").toString(), shown);
    EXPECT_EQ(body.value("codigo_operacao").toString(), u"LK77"_s);
    EXPECT_EQ(body.value("funcionario_codigo").toInt(), 12);
    EXPECT_EQ(section->tabBar()->currentIndex(), 0);
    EXPECT_EQ(section->state().codigoOperacao, u"LK77"_s);
    // Two items come from the reopening reply, while the operation open before had one, so the
    // first tab has really been replaced.
    EXPECT_EQ(section->state().itens.size(), 2);
    EXPECT_TRUE(section->state().operacoesTrancadas.isEmpty()) << "the locked list was loaded again";
    EXPECT_FALSE(section->state().busy);
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, LockedOperationsFollowTheUsersRights) {
    trancadas = QJsonArray{QJsonObject{{"codigo_operacao", "LK77"}, {"pode_reabrir", true}}};
    // Rights are removed before the section opens, since that is when the locked list would be
    // requested.
    grant({});
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(service.count("GET", kTrancadas), 0) << "the list is not asked for without the right";
    EXPECT_FALSE(tab->secaoAguardando()->isVisible());

    // The service lets this operation reopen, but the user may not.
    grant({u"balanceiro.listar_trancadas"_s});
    // The list is loaded directly with the listing right alone, which brings up a card the user
    // can see but not reopen.
    auto loading = carregarOperacoesTrancadas(*section);
    runTask(std::move(loading));
    pumpEvents();
    ASSERT_TRUE(tab->secaoAguardando()->isVisible());
    QAbstractButton *reabrir = findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kReabrir);
    ASSERT_TRUE(reabrir);
    clickThroughWindow(reabrir);
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Sem permissão para reabrir pesagem."_s);
    // The refusal has to come before the employee picker. The pause lets a wrongly started request
    // arrive before the two counts are expected to be 0.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_EQ(service.count("GET", u"/api/employees"_s), 0);
    EXPECT_EQ(service.count("POST", u"/api/balanceiro/operacao/reabrir"_s), 0);

    // While the section is busy neither button can be pressed.
    section->setBusy(true);
    pumpEvents();
    // The buttons are looked up again instead of reusing the earlier pointer, so the check does
    // not depend on the same widget still being there.
    EXPECT_FALSE(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kReabrir)->isEnabled());
    EXPECT_FALSE(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kFinalizar)->isEnabled());
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, FinalizingALockedOperationNamesTheEmployeeAndReloadsBothLists) {
    // The client id is a string here but must be sent as a number: toInt() on a JSON string would
    // give 0, not 9.
    trancadas = QJsonArray{QJsonObject{{"codigo_operacao", "LK77"}, {"cliente_id", "9"}, {"cliente_nome", "Ana"}}};
    service.on("POST", u"/api/balanceiro/operacao/finalizar"_s,
               FakeReply::json(QJsonObject{{"codigo_operacao", "LK77"}, {"finalizado", true}}));
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    // Counts taken after opening serve as the baseline, because opening has already loaded both
    // lists.
    const int finishedLoads = service.count("GET", kOperacoes);
    const int lockedLoads = service.count("GET", kTrancadas);

    clickThroughWindow(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kFinalizar));
    ASSERT_NO_FATAL_FAILURE(pickEmployee(u"Quem está finalizando LK77"_s));
    QuarvDialogRoute *confirm = waitForRoute(u"Finalizar pesagem trancada?"_s);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(findWidgetWithText(confirm, u"Rita Souza vai finalizar LK77 sem reabrir."_s));
    click(findButton(confirm, u"Sim, finalizar"_s));
    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message == u"Pesagem LK77 finalizada."_s; }));
    const QJsonObject body = service.lastRequest("POST", u"/api/balanceiro/operacao/finalizar"_s).json().toObject();
    EXPECT_EQ(body.value("codigo_operacao").toString(), u"LK77"_s);
    EXPECT_EQ(body.value("cliente_id").toInt(), 9);
    EXPECT_EQ(body.value("cliente_nome").toString(), u"Ana"_s);
    EXPECT_EQ(body.value("funcionario_codigo").toInt(), 12);
    // Checked right after the feedback without another wait, so both reloads must have been
    // requested by the time the message appears, and exactly once each.
    EXPECT_EQ(service.count("GET", kOperacoes), finishedLoads + 1);
    EXPECT_EQ(service.count("GET", kTrancadas), lockedLoads + 1);
    EXPECT_EQ(section->state().codigoOperacao, u"AB12"_s) << "the current operation is not touched";
}

TEST_F(BalanceiroOperacoesFinalizadasTabTest, ALostAnswerToFinalizingALockedCardReadsTheListsAgainAndTheCardLeaves) {
    trancadas = QJsonArray{QJsonObject{{"codigo_operacao", "LK77"}, {"cliente_nome", "Ana"}}};
    // The service finishes the card, and the answer never reaches the program.
    service.on("POST", u"/api/balanceiro/operacao/finalizar"_s, [this](const RecordedRequest &) {
        // The card is removed before the connection drops, so the service has done the work
        // although the program sees a failure.
        trancadas = QJsonArray{};
        FakeReply dropped;
        dropped.dropConnection = true;
        return dropped;
    });
    BalanceiroOperacoesFinalizadasTab *tab = openTab();
    ASSERT_TRUE(tab);
    // Confirms that the button is there at the start; without this, its absence at the end would
    // prove nothing.
    ASSERT_TRUE(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kFinalizar));
    const int lockedLoads = service.count("GET", kTrancadas);

    clickThroughWindow(findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kFinalizar));
    ASSERT_NO_FATAL_FAILURE(pickEmployee(u"Quem está finalizando LK77"_s));
    QuarvDialogRoute *confirm = waitForRoute(u"Finalizar pesagem trancada?"_s);
    ASSERT_TRUE(confirm);
    click(findButton(confirm, u"Sim, finalizar"_s));

    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kTrancadas) > lockedLoads; }))
        << "the lists are read again after the lost answer";
    ASSERT_TRUE(waitUntil([&] {
        // findButton() gives null once the card is gone. This is a separate wait because the
        // request is counted before its answer has been applied to the tab.
        return !findButton(tab->secaoAguardando(), BalanceiroOperacoesFinalizadasTab::kFinalizar);
    })) << "the card the service finished leaves the waiting list";
    // The busy flag must be released on the failure path too, or the tab's buttons would stay
    // disabled.
    EXPECT_FALSE(section->isBusy());
}
