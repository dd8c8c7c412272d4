/*
 * Builds the identification panel around five plain line editors in a real window and checks its
 * wide and narrow layouts and the buttons inside its fields. The same editors have to serve both
 * layouts, since they are handed over once at construction. Clicks on the buttons are observed as
 * signals of the panel, with no picker involved.
 */
#include "presentation/features/pesagem/widgets/pesagem_identificacao_panel.h"

#include "async_helpers.h"
#include "widget_helpers.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Puts the same editor in both places of the Campo, with no wrapping widget around it. It is
// created without a parent and joins the window through the panel.
PesagemIdentificacaoPanel::Campo identCampoSimples(const QString &nome) {
    auto *editor = new QLineEdit;
    editor->setObjectName(nome);
    return {editor, editor};
}

class PesagemIdentificacaoPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        janela = std::make_unique<QWidget>();
        janela->resize(1000, 500);
        auto *coluna = new QVBoxLayout(janela.get());
        // The flag after the fields starts the panel in the wide layout, which the first test
        // relies on before it calls setLargo(false).
        panel = new PesagemIdentificacaoPanel({identCampoSimples(u"placaCavalo"_s), identCampoSimples(u"placaCarreta"_s),
                                               identCampoSimples(u"motorista"_s), identCampoSimples(u"transportadora"_s),
                                               identCampoSimples(u"cliente"_s)},
                                              true, janela.get());
        coluna->addWidget(panel);
        coluna->addStretch();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    }

    // The button of a field's action, as a person clicks it.
    static QToolButton *botao(QLineEdit *campo, QAction *acao) {
        // QLineEdit::addAction() shows an action as a tool button that is a child of the editor
        // and has the action as its default, which is how it is found. An action that is not on
        // this field gives null.
        for (QToolButton *b : campo->findChildren<QToolButton *>()) {
            if (b->defaultAction() == acao) {
                return b;
            }
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> janela;
    PesagemIdentificacaoPanel *panel = nullptr;
};

TEST_F(PesagemIdentificacaoPanelTest, WideRowsPairTheFieldsAndANarrowScreenStacksTheSameOnes) {
    // If the layout change destroyed this editor, the pointer would turn null and the comparison
    // at the end would fail.
    const QPointer<QLineEdit> cavalo = panel->placaCavalo();
    // Window coordinates make fields comparable even when they sit in different parents, where
    // pos() would not.
    auto topo = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)); };
    pumpEvents();
    EXPECT_EQ(topo(panel->placaCavalo()).y(), topo(panel->placaCarreta()).y());
    EXPECT_LT(topo(panel->placaCavalo()).x(), topo(panel->placaCarreta()).x());
    EXPECT_EQ(topo(panel->motorista()).y(), topo(panel->transportadora()).y());
    EXPECT_LT(topo(panel->placaCavalo()).y(), topo(panel->motorista()).y());
    EXPECT_LT(topo(panel->motorista()).y(), topo(panel->cliente()).y());
    // The client has a row to itself, so it spans about two paired fields. The bound is looser
    // than that: beside a plate field 200 wide it must exceed 300.
    EXPECT_GT(panel->cliente()->width(), panel->placaCavalo()->width() * 3 / 2);

    panel->setLargo(false);
    pumpEvents();
    const QList<QLineEdit *> ordem = {panel->placaCavalo(), panel->placaCarreta(), panel->motorista(),
                                      panel->transportadora(), panel->cliente()};
    for (int i = 1; i < ordem.size(); ++i) {
        EXPECT_EQ(topo(ordem[i]).x(), topo(ordem[0]).x());
        // Each field starts 10 pixels below the end of the one before: after a field at y 100 that
        // is 40 high, the next is at 150.
        EXPECT_EQ(topo(ordem[i]).y(), topo(ordem[i - 1]).y() + ordem[i - 1]->height() + 10);
    }
    // The same editors, moved.
    EXPECT_EQ(panel->placaCavalo(), cavalo.data());
}

TEST_F(PesagemIdentificacaoPanelTest, TheClientIsOnlyChosenAndTheButtonsAtTheFieldsEndsAskForThePickers) {
    clickThroughWindow(panel->cliente());
    // Typed into the window, so the text goes to whatever has the focus after the click. The
    // client field must stay empty all the same.
    typeThroughWindow(janela.get(), u"Fulano"_s);
    EXPECT_EQ(panel->cliente()->text(), QString());

    QSignalSpy buscar(panel, &PesagemIdentificacaoPanel::buscarMotoristaPedido);
    QSignalSpy cadastrar(panel, &PesagemIdentificacaoPanel::cadastrarMotoristaPedido);
    QSignalSpy cliente(panel, &PesagemIdentificacaoPanel::selecionarClientePedido);
    QToolButton *botaoBuscar = botao(panel->motorista(), panel->acaoBuscarMotorista());
    QToolButton *botaoCadastrar = botao(panel->motorista(), panel->acaoCadastrarMotorista());
    QToolButton *botaoCliente = botao(panel->cliente(), panel->acaoSelecionarCliente());
    ASSERT_TRUE(botaoBuscar && botaoCadastrar && botaoCliente);
    EXPECT_EQ(botaoBuscar->toolTip(), u"Buscar motorista"_s);
    EXPECT_EQ(botaoCadastrar->toolTip(), u"Cadastrar motorista"_s);
    EXPECT_TRUE(botaoCliente->toolTip().isEmpty());
    clickThroughWindow(botaoBuscar);
    clickThroughWindow(botaoCadastrar);
    clickThroughWindow(botaoCliente);
    // Counted after all three clicks, so a button that also raised another's signal would show up
    // as a 2.
    EXPECT_EQ(buscar.count(), 1);
    EXPECT_EQ(cadastrar.count(), 1);
    EXPECT_EQ(cliente.count(), 1);
}

}  // namespace
