// The store's sale tab as a program of its own, for a test that kills it by
// its pid and starts it again: one start does one step of a sale, on the
// preferences file of the settings folder it is given (a temporary home kept
// across starts), against the service it is given. What it does is said on
// its standard output; it ends with status 0 when the step held.
//
// QV_HOST_HOME      the home whose data folder holds the preferences file
// QV_HOST_SERVICE   the service's base address
// QV_HOST_STEP      "vender": two wheels in the cart, the sale confirmed; then
//                   it waits for its end (the test kills it).
//                   "reenviar": the restored cart finalized as it is.
//                   "alterar": a motor added to the restored cart, the warning
//                   answered with "Vender de novo" and the sale confirmed.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_adicionar_item_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kConfirmacao = u"Deseja realmente registrar esta venda de recuperados?"_s;

void say(const QString &line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The home of the settings folder, in place of this start's own temporary one.
void useHome(const QByteArray &home) {
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
}

class RecuperadosVendaHost : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray home = qgetenv("QV_HOST_HOME");
        const QString service = qEnvironmentVariable("QV_HOST_SERVICE");
        step = qEnvironmentVariable("QV_HOST_STEP");
        ASSERT_FALSE(home.isEmpty() || service.isEmpty() || step.isEmpty()) << "started without its settings";
        useHome(home);
        // The program's own store: the preferences file of the data folder.
        AppScope::root().overrideWith<KeyValuePreferences>(&KeyValuePreferences::createDefault);
        setApiBaseUrlOverride(service);
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(3, u"ana.lima"_s, u"gerente"_s);
        window = std::make_unique<RoutedWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QWidget *host = window->stack()->currentWidget();
        tab = new ProdutosRecuperadosVendaTab(host);
        tab->resize(host->size());
        tab->show();
        ASSERT_TRUE(waitUntil([&] { return !tab->isLoading() && !tab->produtos().isEmpty(); }, 20s));
        pumpEvents();
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
    }

    int rowOf(int produtoId) const {
        for (int i = 0; i < tab->produtos().size(); ++i) {
            if (tab->produtos().at(i).id == produtoId) {
                return i;
            }
        }
        return -1;
    }

    // Clicks the product, types the quantity and presses "Adicionar".
    void add(int produtoId, const QString &quantidade) {
        const qsizetype before = tab->carrinho().linhas().size();
        QListView *list = tab->produtosView();
        const QModelIndex index = list->model()->index(rowOf(produtoId), 0);
        ASSERT_TRUE(index.isValid()) << produtoId;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        RecuperadoAdicionarItemDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if ((dialog = top->findChild<RecuperadoAdicionarItemDialog *>()) && dialog->isVisible()) {
                    return true;
                }
            }
            return false;
        }));
        pumpEvents();
        QLineEdit *field = dialog->quantidadeField();
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        field->selectAll();
        typeThroughWindow(field->window(), quantidade);
        clickThroughWindow(dialog->findChild<QWidget *>(u"recuperadoAdicionarConfirmar"_s));
        ASSERT_TRUE(waitUntil([&] { return tab->carrinho().linhas().size() == before + 1; }));
        ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    }

    void waitForTheRestoredCart() {
        ASSERT_TRUE(waitUntil([&] { return !tab->carrinho().isEmpty(); }));
        say(u"carrinho restaurado: "_s + QString::number(tab->carrinho().linhas().size()) + u" linha(s), chave "_s +
            tab->carrinho().chaveAtual().value_or(u"nenhuma"_s));
    }

    QString step;
    std::unique_ptr<RoutedWindow> window;
    QPointer<ProdutosRecuperadosVendaTab> tab;
};

TEST_F(RecuperadosVendaHost, OneStepOfASale) {
    if (step == u"vender"_s) {
        ASSERT_NO_FATAL_FAILURE(add(5, u"2"_s));
        clickThroughWindow(tab->finalizarButton());
        ASSERT_NO_FATAL_FAILURE(answerRoute(kConfirmacao, u"Sim, finalizar"_s));
        say(u"venda enviada"_s);
        // Until the test ends this start.
        waitUntil([] { return false; }, 120s);
        ADD_FAILURE() << "not ended";
    } else if (step == u"reenviar"_s) {
        ASSERT_NO_FATAL_FAILURE(waitForTheRestoredCart());
        clickThroughWindow(tab->finalizarButton());
        ASSERT_NO_FATAL_FAILURE(answerRoute(kConfirmacao, u"Sim, finalizar"_s));
        ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
        say(u"venda registrada"_s);
    } else if (step == u"alterar"_s) {
        ASSERT_NO_FATAL_FAILURE(waitForTheRestoredCart());
        ASSERT_NO_FATAL_FAILURE(add(4, u"1"_s));
        clickThroughWindow(tab->finalizarButton());
        ASSERT_TRUE(waitForRoute(ProdutosRecuperadosVendaTab::kVendaAnteriorNaoConfirmada));
        say(u"aviso: "_s + ProdutosRecuperadosVendaTab::kVendaAnteriorNaoConfirmada);
        ASSERT_NO_FATAL_FAILURE(answerRoute(ProdutosRecuperadosVendaTab::kVendaAnteriorNaoConfirmada, u"Vender de novo"_s));
        ASSERT_NO_FATAL_FAILURE(answerRoute(kConfirmacao, u"Sim, finalizar"_s));
        ASSERT_TRUE(waitForSnack(u"Venda #58 registrada!"_s));
        say(u"venda registrada"_s);
    } else {
        FAIL() << "unknown step " << step.toStdString();
    }
}

}  // namespace
