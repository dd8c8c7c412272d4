/*
 * Drives the dialog that picks which employees go into the time report, from opening it to the
 * answer its coroutine returns. The answer has two layers: the outer optional is filled when the
 * dialog has finished, the inner one only when a choice was confirmed. Each test opens the dialog
 * through the fixture, acts on it with clicks or keys, waits for the outer layer and then looks at
 * the inner one.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"

#include <QListWidget>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using Escolha = std::optional<QList<PontoColaboradorOpcao>>;

// The result is written through a reference after the dialog closes, so the variable passed in
// must outlive the coroutine. Until then it stays empty, which is how a test tells a dialog still
// open from one that was cancelled.
QCoro::Task<> abrirSeletorRelatorioInto(QWidget *host, QList<PontoColaboradorOpcao> opcoes,
                                        std::optional<Escolha> &resultado) {
    resultado = co_await mostrarDialogoColaboradoresRelatorioPonto(host, std::move(opcoes));
}

// The three options cover the ways a row can be labelled: a name with a CPF, no name at all, and a
// name that is just the formatted CPF.
const PontoColaboradorOpcao kSeletorAna{.ref = u"52998224725"_s, .nome = u"Ana Souza"_s, .codigo = 7};
const PontoColaboradorOpcao kSeletorSemNome{.ref = u"39053344705"_s, .nome = QString()};
const PontoColaboradorOpcao kSeletorNomeIgualCpf{.ref = u"11144477735"_s, .nome = u"111.444.777-35"_s, .codigo = 8};

class PontoRelatorioColaboradoresDialogTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    // The old result is cleared first, otherwise a second opening in the same test would seem
    // answered at once. Returns nullptr when the route does not appear.
    PontoRelatorioColaboradoresDialog *abrir(QList<PontoColaboradorOpcao> opcoes) {
        resultado.reset();
        abrindo.emplace(abrirSeletorRelatorioInto(&window, std::move(opcoes), resultado));
        route = waitForRoute(u"Colaboradores no relatorio"_s);
        return route ? route->findChild<PontoRelatorioColaboradoresDialog *>() : nullptr;
    }

    // Looked up again on each call, so it always refers to the dialog opened last.
    QAbstractButton *gerar() const { return findButton(route, u"Gerar PDF"_s); }

    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<Escolha> resultado;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

// Everybody ticked at first; "Desmarcar todos" empties the selection, reads
// "Marcar todos" and disables "Gerar PDF"; one row ticked again is the answer.
TEST_F(PontoRelatorioColaboradoresDialogTest, UnmarkAllDisablesGenerateAndOneTickedRowIsTheAnswer) {
    PontoRelatorioColaboradoresDialog *dialog = abrir({kSeletorAna, kSeletorSemNome, kSeletorNomeIgualCpf});
    ASSERT_TRUE(dialog);
    QListWidget *lista = dialog->lista();
    ASSERT_EQ(lista->count(), 3);
    for (int i = 0; i < lista->count(); ++i) {
        EXPECT_EQ(lista->item(i)->checkState(), Qt::Checked) << i;
    }
    // A named employee gets the name as title, then name and formatted CPF joined on the second
    // line.
    EXPECT_EQ(lista->item(0)->text(), u"Ana Souza\nAna Souza \u00B7 529.982.247-25"_s);
    // Without a name the formatted CPF fills both lines, and a name equal to the CPF is likewise
    // not joined to it a second time.
    EXPECT_EQ(lista->item(1)->text(), u"390.533.447-05\n390.533.447-05"_s);
    EXPECT_EQ(lista->item(2)->text(), u"111.444.777-35\n111.444.777-35"_s);
    ASSERT_TRUE(gerar());
    EXPECT_TRUE(gerar()->isEnabled());

    ASSERT_TRUE(findButton(route, u"Desmarcar todos"_s));
    clickThroughWindow(findButton(route, u"Desmarcar todos"_s));
    // The same button changes its text, so finding the new text shows that the unmarking has been
    // applied.
    ASSERT_TRUE(waitUntil([this] { return findButton(route, u"Marcar todos"_s) != nullptr; }));
    EXPECT_FALSE(gerar()->isEnabled());
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Unchecked);

    clickListRow(lista, 2);
    ASSERT_TRUE(waitUntil([this] { return gerar()->isEnabled(); }));
    EXPECT_EQ(lista->item(2)->checkState(), Qt::Checked);
    // One ticked row out of three is not everybody, so the button keeps offering to mark all.
    EXPECT_TRUE(findButton(route, u"Marcar todos"_s));

    clickThroughWindow(gerar());
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    // The wait above covered the outer layer. This checks the inner one, which must hold a value
    // before the double dereference below.
    ASSERT_TRUE(resultado->has_value());
    EXPECT_EQ(**resultado, (QList<PontoColaboradorOpcao>{kSeletorNomeIgualCpf}));
}

// Rows toggle by click and by Space on the current row; the answer keeps the
// options' order whatever the order of ticking.
TEST_F(PontoRelatorioColaboradoresDialogTest, RowsToggleByClickAndSpaceAndTheAnswerKeepsTheOrder) {
    PontoRelatorioColaboradoresDialog *dialog = abrir({kSeletorAna, kSeletorSemNome, kSeletorNomeIgualCpf});
    ASSERT_TRUE(dialog);
    QListWidget *lista = dialog->lista();
    clickListRow(lista, 1);
    ASSERT_TRUE(waitUntil([lista] { return lista->item(1)->checkState() == Qt::Unchecked; }));
    // A single unticked row is enough to turn the button from unmarking to marking.
    EXPECT_TRUE(findButton(route, u"Marcar todos"_s));
    // Space goes to the widget with focus and acts on its current row, so both are set here. Row 0
    // is made current because the last click was on row 1.
    lista->setFocus(Qt::OtherFocusReason);
    lista->setCurrentRow(0);
    pressKeyThroughWindow(route, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([lista] { return lista->item(0)->checkState() == Qt::Unchecked; }));

    // Row 0 goes off and on again while row 1 stays off. Row 0 is therefore the last one ticked,
    // yet it comes first in the answer: Ana, then the third option.
    clickListRow(lista, 0);
    ASSERT_TRUE(waitUntil([lista] { return lista->item(0)->checkState() == Qt::Checked; }));
    clickThroughWindow(gerar());
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    ASSERT_TRUE(resultado->has_value());
    EXPECT_EQ(**resultado, (QList<PontoColaboradorOpcao>{kSeletorAna, kSeletorNomeIgualCpf}));
}

TEST_F(PontoRelatorioColaboradoresDialogTest, AnEmptyListCancelAndAClickBesideGiveNothing) {
    // With no options there is nothing to choose, so the coroutine finishes before the call
    // returns. That is why the result is checked without any wait.
    std::optional<Escolha> vazio;
    QCoro::Task<> abrindoVazio = abrirSeletorRelatorioInto(&window, {}, vazio);
    ASSERT_TRUE(vazio.has_value());
    EXPECT_EQ(*vazio, Escolha());
    EXPECT_TRUE(visibleRoutes().isEmpty());

    ASSERT_TRUE(abrir({kSeletorAna}));
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, Escolha());

    // Opening again clears the answer left by "Cancelar", so the wait below can only be met by the
    // tap outside the dialog.
    ASSERT_TRUE(abrir({kSeletorAna}));
    tapBarrier(route);
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, Escolha());
}
