// The new-expense wizard offscreen against the loopback fake service, with the
// clock stopped on 15 March 2025.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"
#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kWizardCategoriasPath = u"/api/supplies/categories"_s;
const QString kWizardCategoriaUpsertPath = u"/api/supplies/categories/upsert"_s;
const QString kWizardDespesaPath = u"/api/supplies/expenses/upsert"_s;
const QString kWizardItensPath = u"/api/supplies/items"_s;
const QString kWizardItemUpsertPath = u"/api/supplies/items/upsert"_s;

struct ResultadoWizard {
    bool terminou = false;
    std::optional<bool> valor;
};

QCoro::Task<> abrirWizardTeste(QWidget *screen, QList<QJsonObject> categorias, QList<QJsonObject> itens,
                               std::shared_ptr<ResultadoWizard> resultado) {
    resultado->valor = co_await NovaDespesaWizardDialog::show(screen, std::move(categorias), std::move(itens));
    resultado->terminou = true;
}

NovaDespesaWizard *wizardVisivel() {
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<NovaDespesaWizard *>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
T *campoWizard(NovaDespesaWizard *wizard, const QString &nome) {
    T *found = nullptr;
    waitUntil([&] {
        found = wizard->findChild<T *>(nome);
        return found && found->isVisible();
    });
    return found;
}

// A category without subtypes: one-off or monthly values, or stock items.
QJsonObject categoriaSemSubtipo() { return {{"id", 4}, {"nome", "Utilidades"}, {"descricao", "Água, luz"}}; }

class NovaDespesaWizardTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        scopedClock = std::make_unique<ScopedClock>(&clock);
        saveTestSession(u"sessao"_s, u"1007"_s);
        signInTestUser(3, u"marta"_s, u"admin"_s);
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        if (window) {
            window->router().pop();
        }
        pumpEvents();
        window.reset();
        pumpEvents();
        scopedClock.reset();
    }

    NovaDespesaWizard *abrir(int largura, QList<QJsonObject> categorias, QList<QJsonObject> itens = {}) {
        screen = new QWidget;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(largura, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        running.emplace(abrirWizardTeste(screen, std::move(categorias), std::move(itens), resultado));
        NovaDespesaWizard *wizard = nullptr;
        waitUntil([&] { return (wizard = wizardVisivel()) != nullptr; });
        pumpEvents();
        return wizard;
    }

    void digitar(QLineEdit *campo, const QString &texto) {
        campo->setFocus();
        campo->selectAll();
        typeThroughWindow(campo->window(), texto);
    }

    FakeClock clock{QDateTime(QDate(2025, 3, 15), QTime(9, 0), Qt::LocalTime)};
    std::unique_ptr<ScopedClock> scopedClock;
    std::unique_ptr<RoutedWindow> window;
    QWidget *screen = nullptr;
    std::shared_ptr<ResultadoWizard> resultado = std::make_shared<ResultadoWizard>();
    std::optional<QCoro::Task<>> running;
};

TEST_F(NovaDespesaWizardTest, AScreenOf768OpensTheFullPageAndOf769TheDialog) {
    struct Caso {
        int largura;
        bool paginaInteira;
    };
    for (const Caso caso : {Caso{768, true}, Caso{769, false}}) {
        SCOPED_TRACE(caso.largura);
        resultado = std::make_shared<ResultadoWizard>();
        NovaDespesaWizard *wizard = abrir(caso.largura, {categoriaSemSubtipo()});
        ASSERT_TRUE(wizard);
        EXPECT_EQ(wizard->compact(), caso.paginaInteira);
        EXPECT_EQ(FullPageRoute::enclosing(wizard) != nullptr, caso.paginaInteira);
        EXPECT_EQ(QuarvDialogRoute::enclosing(wizard) != nullptr, !caso.paginaInteira);
        if (caso.paginaInteira) {
            EXPECT_TRUE(findLabel(wizard, u"Passo 1 de 4"_s));
        } else {
            EXPECT_TRUE(findLabel(wizard, u"1. Tipo de despesa"_s));
            EXPECT_FALSE(QuarvDialogRoute::enclosing(wizard)->barrierDismissible());
        }
        // "Cancelar" answers false.
        clickThroughWindow(wizard->cancelarButton());
        ASSERT_TRUE(waitUntil([&] { return resultado->terminou; }));
        EXPECT_EQ(resultado->valor, false);
        running.reset();
        window.reset();
        pumpEvents();
    }
}

TEST_F(NovaDespesaWizardTest, AValueExpenseRefusesAbcSendsTheJoinedNoteAndRetriesAFailureWithTheSameKey) {
    int respostasComFalha = 1;
    service.on(u"POST"_s, kWizardDespesaPath, [&respostasComFalha](const RecordedRequest &) {
        if (respostasComFalha > 0) {
            --respostasComFalha;
            return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
        }
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    NovaDespesaWizard *wizard = abrir(1100, {categoriaSemSubtipo()});
    ASSERT_TRUE(wizard);
    // The first category is chosen already, without flags: straight to step 1.
    clickThroughWindow(wizard->primaryButton());
    ASSERT_TRUE(campoWizard<QWidget>(wizard, u"novaDespesaPassoConfiguracao"_s));
    clickThroughWindow(wizard->primaryButton());
    auto *valor = campoWizard<FormTextField>(wizard, u"novaDespesaValor"_s);
    ASSERT_TRUE(valor);
    EXPECT_TRUE(findLabel(wizard, u"Valor da despesa"_s));
    digitar(valor->lineEdit(), u"abc"_s);
    clickThroughWindow(wizard->primaryButton());
    EXPECT_TRUE(waitForSnack(u"Informe o valor da despesa maior que zero."_s));
    EXPECT_EQ(wizard->estado().passo, 2);

    digitar(wizard->findChild<FormTextField *>(u"novaDespesaDescricao"_s)->lineEdit(), u"Internet"_s);
    digitar(valor->lineEdit(), u"12,5"_s);
    clickThroughWindow(wizard->primaryButton());
    auto *nota = campoWizard<FormTextField>(wizard, u"novaDespesaObservacao"_s);
    ASSERT_TRUE(nota);
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaTotal"_s)->text(), u"Total: R$\u00A012,50"_s);
    EXPECT_EQ(wizard->findChild<QLineEdit *>(u"novaDespesaData"_s)->text(), u"2025-03-15"_s);
    nota->textEdit()->setFocus();
    typeThroughWindow(nota->window(), u"fibra"_s);

    // A cancelled calendar changes nothing; a picked day becomes the expense's.
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    clickThroughWindow(wizard->findChild<QAbstractButton *>(u"novaDespesaAlterarData"_s));
    ASSERT_TRUE(waitUntil([&] { return dias.asked == 1; }));
    EXPECT_EQ(dias.offered, (QPair<QDate, QDate>(QDate(2000, 1, 1), QDate(2027, 1, 1))));
    EXPECT_EQ(dias.shown, QDate(2025, 3, 15));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(wizard->estado().dataDespesa.date(), QDate(2025, 3, 15));
    dias.date = QDate(2025, 3, 10);
    clickThroughWindow(wizard->findChild<QAbstractButton *>(u"novaDespesaAlterarData"_s));
    ASSERT_TRUE(waitUntil([&] {
        auto *data = wizard->findChild<QLineEdit *>(u"novaDespesaData"_s);
        return data && data->text() == u"2025-03-10"_s;
    }));
    EXPECT_EQ(wizard->findChild<FormTextField *>(u"novaDespesaObservacao"_s)->text(), u"fibra"_s);

    clickThroughWindow(wizard->primaryButton());
    EXPECT_TRUE(waitForSnack(u"Falha ao criar despesa."_s));
    ASSERT_TRUE(waitUntil([&] { return !wizard->isSaving(); }));
    EXPECT_EQ(wizard->estado().passo, 3);
    EXPECT_EQ(wizard->primaryButton()->text(), u"Salvar despesa"_s);
    EXPECT_TRUE(wizard->primaryButton()->isEnabled());
    EXPECT_FALSE(resultado->terminou);

    clickThroughWindow(wizard->primaryButton());
    ASSERT_TRUE(waitUntil([&] { return resultado->terminou; }));
    EXPECT_EQ(resultado->valor, true);
    const QList<RecordedRequest> enviados = service.requestsTo(u"POST"_s, kWizardDespesaPath);
    ASSERT_EQ(enviados.size(), 2);
    EXPECT_EQ(enviados.at(0).json().toObject(), (QJsonObject{{"data_despesa", "2025-03-10"},
                                                             {"valor_total", 12.5},
                                                             {"usuario_login", "marta"},
                                                             {"observacao", "Internet • fibra"},
                                                             {"categoria_id", 4},
                                                             {"controla_estoque", false},
                                                             {"recorrente", false}}));
    EXPECT_FALSE(enviados.at(0).header("Idempotency-Key").isEmpty());
    EXPECT_EQ(enviados.at(1).header("Idempotency-Key"), enviados.at(0).header("Idempotency-Key"));
    EXPECT_EQ(enviados.at(1).json(), enviados.at(0).json());
}

TEST_F(NovaDespesaWizardTest, AMonthlySubtypeAsksTheMonthlyValueAndTheWizardCannotCloseWhileSaving) {
    service.on(u"POST"_s, kWizardDespesaPath, FakeReply::json(QJsonObject{{"ok", true}}));
    const QJsonObject categoria{
        {"id", 2},
        {"nome", "Escritório"},
        {"subcategorias", QJsonArray{QJsonObject{{"id", 21}, {"nome", "Papel"}, {"controla_estoque", true}},
                                     QJsonObject{{"id", 22},
                                                 {"nome", "Software"},
                                                 {"icone", "computer"},
                                                 {"controla_estoque", true},
                                                 {"sugere_recorrente", 1}}}}};
    NovaDespesaWizard *wizard = abrir(1100, {categoria});
    ASSERT_TRUE(wizard);
    clickThroughWindow(wizard->primaryButton());
    auto *software = campoWizard<QWidget>(wizard, u"novaDespesaSubtipo_1"_s);
    ASSERT_TRUE(software);
    // Only an exact true makes the tag line: "Estoque" alone.
    EXPECT_EQ(software->findChild<QLabel *>(u"novaDespesaSubtipoMarcas"_s)->text(), u"Estoque"_s);
    clickThroughWindow(wizard->primaryButton());
    EXPECT_TRUE(waitForSnack(u"Selecione o subtipo da despesa."_s));
    clickThroughWindow(software);
    ASSERT_TRUE(waitUntil([&] { return wizard->estado().subtipo == 22; }));
    EXPECT_TRUE(wizard->estado().recorrente);
    EXPECT_FALSE(wizard->estado().controlaEstoque);
    auto *dia = campoWizard<QComboBox>(wizard, u"novaDespesaDia"_s);
    ASSERT_TRUE(dia);
    EXPECT_EQ(dia->count(), 31);
    EXPECT_EQ(dia->currentText(), u"Dia 15"_s);

    clickThroughWindow(wizard->primaryButton());
    auto *valor = campoWizard<FormTextField>(wizard, u"novaDespesaValor"_s);
    ASSERT_TRUE(valor);
    EXPECT_TRUE(findLabel(wizard, u"Valor mensal da despesa"_s));
    EXPECT_EQ(wizard->findChild<FormTextField *>(u"novaDespesaDescricao"_s)->text(), u"Software"_s);
    digitar(valor->lineEdit(), u"1.500"_s);
    clickThroughWindow(wizard->primaryButton());
    auto *data = campoWizard<QLineEdit>(wizard, u"novaDespesaData"_s);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), u"Todo dia 15"_s);
    EXPECT_FALSE(wizard->findChild<QAbstractButton *>(u"novaDespesaAlterarData"_s));
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaTotal"_s)->text(), u"Total: R$\u00A01.500,00"_s);

    service.hold(kWizardDespesaPath);
    clickThroughWindow(wizard->primaryButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kWizardDespesaPath) == 1; }));
    EXPECT_EQ(wizard->primaryButton()->text(), u"Salvando..."_s);
    EXPECT_FALSE(wizard->primaryButton()->isEnabled());
    EXPECT_FALSE(wizard->cancelarButton()->isEnabled());
    EXPECT_FALSE(wizard->voltarButton()->isEnabled());
    auto *fechar = wizard->window()->findChild<QToolButton *>(u"quarvFormClose"_s);
    ASSERT_TRUE(fechar);
    EXPECT_FALSE(fechar->isEnabled());
    pressKeyThroughWindow(wizard, Qt::Key_Escape);
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(resultado->terminou);
    service.release(kWizardDespesaPath);
    ASSERT_TRUE(waitUntil([&] { return resultado->terminou; }));
    EXPECT_EQ(resultado->valor, true);
    ASSERT_EQ(service.count(u"POST"_s, kWizardDespesaPath), 1);
    const QJsonObject sent = service.lastRequest(u"POST"_s, kWizardDespesaPath).json().toObject();
    EXPECT_EQ(sent.value("recorrente"), QJsonValue(true));
    EXPECT_EQ(sent.value("dia_recorrencia"), QJsonValue(15));
    EXPECT_EQ(sent.value("subcategoria_id"), QJsonValue(22));
    EXPECT_EQ(sent.value("valor_total"), QJsonValue(1500.0));
    EXPECT_EQ(sent.value("observacao"), QJsonValue(u"Software"_s));
    EXPECT_EQ(sent.value("controla_estoque"), QJsonValue(false));
}

TEST_F(NovaDespesaWizardTest, ADoubleClickOnCadastrarItemSendsOneUpsertAndSelectsTheNewItem) {
    service.on(u"GET"_s, kWizardItensPath,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 41}, {"nome", "Luva"}, {"categoria_id", 9}},
                                          QJsonObject{{"id", 42}, {"nome", "Sabao"}, {"categoria_id", 4}}}));
    service.on(u"POST"_s, kWizardItemUpsertPath, FakeReply::json(QJsonObject{{"ok", true}}));
    service.on(u"GET"_s, u"/api/supplies/items/42/variations"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"descricao", "1 L"}}}));
    NovaDespesaWizard *wizard = abrir(1100, {categoriaSemSubtipo()});
    ASSERT_TRUE(wizard);
    clickThroughWindow(wizard->primaryButton());
    auto *estoque = campoWizard<QAbstractButton>(wizard, u"novaDespesaControlaEstoque"_s);
    ASSERT_TRUE(estoque);
    clickThroughWindow(estoque);
    ASSERT_TRUE(waitUntil([&] { return wizard->estado().usaItensEstoque(); }));
    clickThroughWindow(wizard->primaryButton());
    ASSERT_TRUE(campoWizard<QWidget>(wizard, u"novaDespesaPassoItens"_s));
    EXPECT_TRUE(findLabel(wizard, u"Você ainda não cadastrou itens nesta categoria. Crie o primeiro item abaixo."_s));
    // Without rows the step is refused.
    clickThroughWindow(wizard->primaryButton());
    EXPECT_TRUE(waitForSnack(u"Adicione pelo menos um item à despesa."_s));

    auto *modo = campoWizard<QAbstractButton>(wizard, u"novaDespesaModoNovoItem"_s);
    ASSERT_TRUE(modo);
    EXPECT_EQ(modo->text(), u"Cadastrar novo item de despesa"_s);
    clickThroughWindow(modo);
    auto *nome = campoWizard<FormTextField>(wizard, u"novaDespesaNovoItemNome"_s);
    ASSERT_TRUE(nome);
    digitar(nome->lineEdit(), u" sabao "_s);
    digitar(wizard->findChild<FormTextField *>(u"novaDespesaNovoItemUnidade"_s)->lineEdit(), u"L"_s);

    service.hold(kWizardItemUpsertPath);
    auto *cadastrar = campoWizard<QAbstractButton>(wizard, u"novaDespesaCadastrarItem"_s);
    ASSERT_TRUE(cadastrar);
    const QPoint centro = cadastrar->rect().center();
    QTest::mouseDClick(cadastrar, Qt::LeftButton, Qt::NoModifier, centro);
    clickThroughWindow(cadastrar);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kWizardItemUpsertPath) == 1; }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"POST"_s, kWizardItemUpsertPath), 1);
    EXPECT_TRUE(wizard->isRegisteringItem());
    service.release(kWizardItemUpsertPath);

    ASSERT_TRUE(waitUntil([&] { return wizard->estado().item == 42 && wizard->estado().variacao == 7; }));
    EXPECT_EQ(service.count(u"POST"_s, kWizardItemUpsertPath), 1);
    const RecordedRequest sent = service.lastRequest(u"POST"_s, kWizardItemUpsertPath);
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"nome", "sabao"},
                                                   {"categoria_id", 4},
                                                   {"unidade", "L"},
                                                   {"controla_estoque", true},
                                                   {"ativo", 1}}));
    EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());

    // The quantity and price fields appear; a row of 2,5 × 10 reads as such.
    auto *quantidade = campoWizard<FormTextField>(wizard, u"novaDespesaQuantidade"_s);
    ASSERT_TRUE(quantidade);
    digitar(quantidade->lineEdit(), u"2,5"_s);
    digitar(wizard->findChild<FormTextField *>(u"novaDespesaValorUnitario"_s)->lineEdit(), u"10"_s);
    clickThroughWindow(wizard->findChild<QAbstractButton *>(u"novaDespesaAdicionarItem"_s));
    ASSERT_TRUE(waitUntil([&] { return wizard->estado().linhas.size() == 1; }));
    pumpEvents();
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaLinhaTitulo"_s)->text(), u"Sabao — 1 L"_s);
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaLinhaDetalhe"_s)->text(), u"Qtd: 2,5 • Unit.: R$\u00A010,00"_s);
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaLinhaValor"_s)->text(), u"R$\u00A025,00"_s);
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaSubtotal"_s)->text(), u"Subtotal: R$\u00A025,00"_s);
    EXPECT_EQ(wizard->findChild<FormTextField *>(u"novaDespesaQuantidade"_s)->text(), u"1"_s);
    EXPECT_EQ(wizard->findChild<FormTextField *>(u"novaDespesaValorUnitario"_s)->text(), u"0"_s);
}

TEST_F(NovaDespesaWizardTest, CategoriesAreSeededOnlyOverAnAnsweredEmptyRead) {
    int leiturasComFalha = 1;
    auto categorias = std::make_shared<QList<QJsonObject>>();
    service.on(u"GET"_s, kWizardCategoriasPath, [&leiturasComFalha, categorias](const RecordedRequest &) {
        if (leiturasComFalha > 0) {
            --leiturasComFalha;
            return FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500);
        }
        QJsonArray lista;
        for (const QJsonObject &categoria : *categorias) {
            lista.append(categoria);
        }
        return FakeReply::json(lista);
    });
    service.on(u"POST"_s, kWizardCategoriaUpsertPath, [categorias](const RecordedRequest &request) {
        QJsonObject nova = request.json().toObject();
        nova.insert(u"id"_s, 100 + categorias->size());
        categorias->append(nova);
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    NovaDespesaWizard *wizard = abrir(1100, {});
    ASSERT_TRUE(wizard);
    // A failed read creates nothing and says so, with the reload button.
    auto *recarregar = campoWizard<QAbstractButton>(wizard, u"novaDespesaRecarregar"_s);
    ASSERT_TRUE(recarregar);
    EXPECT_EQ(service.count(u"GET"_s, kWizardCategoriasPath), 1);
    EXPECT_EQ(service.count(u"POST"_s, kWizardCategoriaUpsertPath), 0);
    EXPECT_EQ(wizard->findChild<QLabel *>(u"novaDespesaSemCategorias"_s)->text(),
              u"Não foi possível carregar. Tente novamente."_s);

    // An answered empty read: every predefined category, then the first selected.
    clickThroughWindow(recarregar);
    ASSERT_TRUE(waitUntil([&] { return !wizard->estado().categorias.isEmpty(); }));
    EXPECT_EQ(service.count(u"POST"_s, kWizardCategoriaUpsertPath),
              static_cast<int>(std::size(kCategoriasDespesaPredefinidas)));
    EXPECT_EQ(wizard->estado().categoria, 100);
    EXPECT_EQ(wizard->estado().nomeCategoria(), QString::fromUtf8(kCategoriasDespesaPredefinidas[0].nome));
    EXPECT_TRUE(campoWizard<QWidget>(wizard, u"novaDespesaCategoria_100"_s));
}

}  // namespace
