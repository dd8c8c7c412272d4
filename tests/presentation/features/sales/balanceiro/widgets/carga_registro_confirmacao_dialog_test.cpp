/*
 * Drives the load confirmation dialog through a real shown window and checks its summary, its term
 * checkbox and its photo limit. open() starts the dialog's coroutine, keeps the task in the
 * fixture and finds the form inside the route; clicks then act on that form, and finish() runs the
 * task to its result. The form must be read before finish(), because the task ends when the dialog
 * closes. Photos live in one shared list that the fixture and the callbacks given to the dialog
 * both use, so a test can seed it, let the dialog change it and read it back.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/sales/balanceiro/widgets/carga_registro_confirmacao_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using ConfTestTexts = CargaConfirmacaoTexts;

// Marks the line as weighed; a line left at its defaults is the one the dialog lists as "sem
// peso".
ItemCargaRascunho confLinhaPesada(QString material, double peso) {
    ItemCargaRascunho item;
    item.materialNome = std::move(material);
    item.pesado = true;
    item.pesoKg = peso;
    return item;
}

class CargaConfirmacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Builds a departure whose raw values differ from what must be shown. The client name is set
    // together with the "not identified" flag, so a dialog that ignored the flag would show
    // "ignorado", and the plate has blanks and small letters, so " abc1d23 " has to come out as
    // "ABC1D23".
    CargaConfirmacaoResumo saida(QString motorista = u"João"_s) const {
        CargaConfirmacaoResumo resumo;
        resumo.sentido = u"SAIDA"_s;
        resumo.codigoOperacao = u"GC-12"_s;
        resumo.clienteNaoIdentificado = true;
        resumo.clienteNome = u"ignorado"_s;
        resumo.placa = u" abc1d23 "_s;
        resumo.motoristaNome = std::move(motorista);
        ItemCargaRascunho semPeso;
        semPeso.materialNome = u"Papelão"_s;
        resumo.linhas = {confLinhaPesada(u"Cobre"_s, 1234.5), semPeso};
        return resumo;
    }

    // Each callback copies the shared pointer, not the list, so a change made by one is seen by
    // the next call of atuais. The captures belong to the closure, not to the coroutine frame: a
    // co_await added to these bodies would need the closure to stay alive until the body ends.
    CargaConfirmacaoFotos fotosHost() {
        CargaConfirmacaoFotos host;
        auto state = fotos;
        host.atuais = [state] { return *state; };
        host.adicionar = [state, this]() -> QCoro::Task<> {
            ++adicoes;
            // Ids start at 100 to stay apart from seeded ones: with photos 1 to 7 in the list the
            // new one gets 107.
            state->append(ImagemCargaRascunho{.id = 100 + state->size(), .contentUrl = {}, .bytes = {}});
            co_return;
        };
        host.remover = [state](qint64 id) -> QCoro::Task<> {
            state->removeIf([id](const ImagemCargaRascunho &f) { return f.id == id; });
            co_return;
        };
        // Counts the reload without touching the list, which the add or remove callback has
        // already changed.
        host.recarregar = [this]() -> QCoro::Task<> {
            ++recargas;
            co_return;
        };
        return host;
    }

    // Opens the dialog and gives its form; the task ends when it closes.
    CargaRegistroConfirmacaoForm *open(CargaConfirmacaoResumo resumo) {
        // The task is stored before waiting, since destroying it here would lose the result that
        // finish() needs. A later open() in the same test replaces the task already used.
        running.emplace(confirmarRegistroCarga(&host, std::move(resumo), fotosHost()));
        route = waitForRoute(ConfTestTexts::confirmar);
        return route ? route->findChild<CargaRegistroConfirmacaoForm *>() : nullptr;
    }

    // Moves the task out, so it may be called once per open(), after the click that closes the
    // dialog.
    CargaConfirmacaoResultado finish() { return runTask(std::move(*running)); }

    QString valor(const QString &rotulo) const {
        for (auto *label : route->findChildren<QLabel *>(u"cargaResumoValor"_s)) {
            if (label->accessibleName() == rotulo) {
                return label->text();
            }
        }
        return u"<none>"_s;
    }

    // Declared first and so destroyed last: the task, the photo list and the counters go before
    // the window that the dialog was opened on.
    QWidget host;
    std::shared_ptr<QList<ImagemCargaRascunho>> fotos = std::make_shared<QList<ImagemCargaRascunho>>();
    int adicoes = 0;
    int recargas = 0;
    std::optional<QCoro::Task<CargaConfirmacaoResultado>> running;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

TEST_F(CargaConfirmacaoTest, TheSummaryShowsTheLoadAsFixedWhenItOpened) {
    CargaRegistroConfirmacaoForm *form = open(saida(u"  "_s));
    ASSERT_TRUE(form);
    EXPECT_TRUE(routeShows(route, u"Confirmar Saída de carga"_s));
    EXPECT_EQ(valor(u"Operação"_s), u"GC-12"_s);
    EXPECT_EQ(valor(u"Sentido"_s), u"Saída de carga"_s);
    EXPECT_EQ(valor(u"Cliente"_s), u"Não identificado"_s);
    EXPECT_EQ(valor(u"Caminhão"_s), u"ABC1D23"_s);
    EXPECT_EQ(valor(u"Motorista"_s), u"—"_s);
    // The total comes from the weighed line alone, while the count of materials below includes the
    // unweighed one too.
    EXPECT_EQ(valor(u"Peso total"_s), u"1.234,50 kg"_s);
    EXPECT_EQ(valor(u"Materiais"_s), u"2"_s);
    QStringList linhas;
    for (auto *label : form->findChildren<QLabel *>(u"cargaConfirmacaoLinha"_s)) {
        linhas << label->accessibleName();
    }
    EXPECT_EQ(linhas, (QStringList{u"• Cobre — 1.234,50 kg"_s, u"• Papelão — sem peso"_s}));
    EXPECT_TRUE(routeShows(route, ConfTestTexts::semFotos));
    EXPECT_EQ(form->contadorFotos()->text(), u"0/8"_s);

    // A click beside it does not close it.
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    click(findButton(route, ConfTestTexts::voltar));
    const CargaConfirmacaoResultado result = finish();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.exigirAssinaturaTermo);
}

TEST_F(CargaConfirmacaoTest, TheTermNeedsADriverAndOnlyADepartureOffersIt) {
    CargaRegistroConfirmacaoForm *form = open(saida(u" "_s));
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->termoCheck());
    EXPECT_FALSE(form->termoCheck()->isChecked());
    click(form->termoCheck());
    click(findButton(route, ConfTestTexts::confirmar));
    // A ticked term with a blank driver keeps the dialog open. The next click unticks it, and the
    // same form then confirms with the driver still blank.
    ASSERT_TRUE(waitForSnack(ConfTestTexts::semMotorista));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(stillOpen(route));
    click(form->termoCheck());
    click(findButton(route, ConfTestTexts::confirmar));
    CargaConfirmacaoResultado result = finish();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.exigirAssinaturaTermo);

    form = open(saida());
    ASSERT_TRUE(form);
    click(form->termoCheck());
    click(findButton(route, ConfTestTexts::confirmar));
    result = finish();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.exigirAssinaturaTermo);

    // An arrival with no driver still confirms, because the checkbox that would demand one is not
    // created: termoCheck() is null there, and a caller has to test for that.
    CargaConfirmacaoResumo chegada = saida(QString());
    chegada.sentido = u"ENTRADA"_s;
    form = open(chegada);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->termoCheck(), nullptr);
    EXPECT_FALSE(findWidgetWithText(route, ConfTestTexts::termo));
    click(findButton(route, ConfTestTexts::confirmar));
    result = finish();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.exigirAssinaturaTermo);
}

TEST_F(CargaConfirmacaoTest, AtEightPhotosAddingIsDisabledAndRemovingOneEnablesItAgain) {
    // Seeded before open(), one below the limit of eight, so a single add reaches it.
    for (int i = 1; i <= 7; ++i) {
        fotos->append(ImagemCargaRascunho{.id = i, .contentUrl = {}, .bytes = {}});
    }
    CargaRegistroConfirmacaoForm *form = open(saida());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->contadorFotos()->text(), u"7/8"_s);
    ASSERT_TRUE(form->adicionarFotoButton()->isEnabled());

    click(form->adicionarFotoButton());
    ASSERT_TRUE(waitUntil([&] { return form->contadorFotos()->text() == u"8/8"_s; }));
    EXPECT_EQ(adicoes, 1);
    EXPECT_EQ(recargas, 1);
    EXPECT_FALSE(form->adicionarFotoButton()->isEnabled());
    EXPECT_EQ(form->findChildren<QToolButton *>(u"cargaRemoverFoto"_s).size(), 8);

    // The first button belongs to photo 1, so ids 2 to 7 and 107 remain and the counter returns to
    // 7/8.
    click(form->findChildren<QToolButton *>(u"cargaRemoverFoto"_s).first());
    ASSERT_TRUE(waitUntil([&] { return form->contadorFotos()->text() == u"7/8"_s; }));
    EXPECT_TRUE(form->adicionarFotoButton()->isEnabled());
    EXPECT_EQ(recargas, 2);
    EXPECT_EQ(fotos->first().id, 2);

    click(findButton(route, ConfTestTexts::voltar));
    EXPECT_FALSE(finish().ok);
}
