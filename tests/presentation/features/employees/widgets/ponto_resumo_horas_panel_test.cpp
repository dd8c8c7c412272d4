// The summary cards: how many and in what order by the window's width, their
// values with and without a computed period, the balance's colour, and the
// minutes beyond tolerance offered as a delayed tooltip or a tap.
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/employees/widgets/ponto_resumo_horas_panel.h"

#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Monday and Tuesday, 8h of 9h each, 12 minutes late on Tuesday morning.
PontoApuracaoPeriodo resumoPeriodo() {
    // The period's totals are written by hand and not summed from the days, so a change to a day
    // needs the same change below: 2 x 8h gives 16h worked, 2 x 9h gives 18h expected, and the
    // difference is the 2h missing.
    PontoApuracaoPeriodo p;
    for (int d = 0; d < 2; ++d) {
        PontoApuracaoDia dia;
        dia.data = QDate(2025, 3, 3).addDays(d);
        dia.trabalha = true;
        dia.temRegistro = true;
        dia.horasTrabalhadas = std::chrono::hours(8);
        dia.horasEsperadas = std::chrono::hours(9);
        p.dias.append(dia);
    }
    // The three figures belong together: 17 minutes late less 5 of tolerance leaves 12 beyond it.
    // The same 12 is repeated in Tuesday's total and in the period's.
    PontoViolacaoTolerancia atraso;
    atraso.tipo = TipoBatidaPonto::entrada;
    atraso.dataHora = QDateTime(QDate(2025, 3, 4), QTime(8, 17));
    atraso.minutosDesvio = 17;
    atraso.minutosAcimaTolerancia = 12;
    atraso.toleranciaMinutos = 5;
    p.dias[1].minutosAtrasoAcimaTolerancia = 12;
    p.dias[1].violacoes.append(atraso);
    p.horasTrabalhadas = std::chrono::hours(16);
    p.horasEsperadas = std::chrono::hours(18);
    p.minutosFalta = std::chrono::hours(2);
    p.minutosAtrasoAcimaTolerancia = 12;
    p.diasEscalados = 2;
    p.diasTrabalhados = 2;
    return p;
}

PontoHorasResumo resumoHoras() {
    PontoHorasResumo r;
    r.total = std::chrono::hours(16);
    r.quantidadeBatidas = 8;
    r.quantidadeDias = 2;
    return r;
}

// Needs no service or session: the panel gets all its data through setDados.
class PontoResumoHorasPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        // The margins take 32 pixels off the window's width, which the card widths checked below
        // depend on.
        layout->setContentsMargins(16, 16, 16, 16);
        painel = new PontoResumoHorasPanel(&window);
        layout->addWidget(painel);
        layout->addStretch(1);
        window.resize(1280, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // Tooltips belong to the whole application, so one left showing could satisfy the
        // visibility wait of a later test.
        QToolTip::hideText();
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Resizing may take effect later, so this waits for the new width. It asserts inside a helper,
    // so callers wrap it to stop when it fails.
    void larguraJanela(int largura) {
        window.resize(largura, 600);
        ASSERT_TRUE(waitUntil([&] { return window.width() == largura; }));
    }

    // Reads the cards in the order of the current layout, so the same index can mean another card
    // after the width changes.
    QStringList rotulos() const {
        QStringList out;
        for (PontoResumoHorasCard *c : painel->cartoes()) {
            out.append(c->rotulo());
        }
        return out;
    }
    QStringList valores() const {
        QStringList out;
        for (PontoResumoHorasCard *c : painel->cartoes()) {
            out.append(c->valor());
        }
        return out;
    }

    QWidget window;
    PontoResumoHorasPanel *painel = nullptr;
};

}  // namespace

TEST_F(PontoResumoHorasPanelTest, SixCardsInOneRowOnWideWindowsSevenInPairsBelow) {
    painel->setDados(resumoPeriodo(), resumoHoras(), false);
    // 960 still gives the single row and 930 the pairs, so the switch between the two layouts lies
    // between these widths.
    ASSERT_NO_FATAL_FAILURE(larguraJanela(960));
    ASSERT_TRUE(waitUntil([&] { return painel->modo() == PontoResumoHorasPanel::Modo::amplo; }));
    EXPECT_EQ(rotulos(), (QStringList{u"Batidas"_s, u"Dias c/ batida"_s, u"Horas trabalhadas"_s, u"Horas esperadas"_s,
                                      u"Saldo do dia"_s, u"Faltas/atrasos"_s}));
    // The balance is worked less expected, 16h - 18h = -2h.
    EXPECT_EQ(valores(), (QStringList{u"8"_s, u"2"_s, u"16h"_s, u"18h"_s, u"-2h"_s, u"12min"_s}));
    // Hours worked as a share of those expected: 16 / 18 is 88.9%, rounded to 89%.
    EXPECT_EQ(painel->cartoes().at(3)->subLinha(), u"89%"_s);
    ASSERT_TRUE(waitUntil([&] { return painel->cartoes().first()->isVisible(); }));
    const QList<PontoResumoHorasCard *> seis = painel->cartoes();
    for (PontoResumoHorasCard *c : seis) {
        EXPECT_EQ(c->y(), seis.first()->y());
        // The width left for the cards need not divide evenly by six, so one pixel of difference
        // is allowed.
        EXPECT_NEAR(c->width(), seis.first()->width(), 1);
    }

    ASSERT_NO_FATAL_FAILURE(larguraJanela(930));
    ASSERT_TRUE(waitUntil([&] { return painel->modo() == PontoResumoHorasPanel::Modo::estreito; }));
    EXPECT_EQ(rotulos(), (QStringList{u"Horas trabalhadas"_s, u"Batidas"_s, u"Dias c/ batida"_s, u"Horas esperadas"_s,
                                      u"Saldo do dia"_s, u"Faltas (horas)"_s, u"Acima tolerancia"_s}));
    EXPECT_EQ(valores().at(5), u"2h"_s);
    const QList<PontoResumoHorasCard *> sete = painel->cartoes();
    // Two per row, each (930 - 48) / 2 wide.
    ASSERT_TRUE(waitUntil([&] { return sete.at(5)->isVisible() && sete.at(2)->y() > sete.at(0)->y(); }));
    // The margins take 32 and the gap between two cards 16, so each card is (930 - 48) / 2 = 441
    // wide. The expression i - i % 2 is the first card of a row: card 5 is compared with card 4.
    // Card 6 is alone in its row and still keeps half the width.
    for (int i = 0; i < sete.size(); ++i) {
        EXPECT_EQ(sete.at(i)->width(), (930 - 48) / 2) << i;
        EXPECT_EQ(sete.at(i)->y(), sete.at(i - i % 2)->y()) << i;
    }
    EXPECT_LT(sete.at(1)->y(), sete.at(2)->y());
    EXPECT_EQ(sete.at(1)->x() - (sete.at(0)->x() + sete.at(0)->width()), PontoResumoHorasPanel::kEspaco);
}

TEST_F(PontoResumoHorasPanelTest, WithoutAComputationEveryCardReadsADash) {
    // Filled first and then emptied, so the dashes show that old values are cleared and not merely
    // that nothing was ever set.
    painel->setDados(resumoPeriodo(), resumoHoras(), false);
    painel->setDados(std::nullopt, std::nullopt, false);
    for (const QString &valor : valores()) {
        EXPECT_EQ(valor, u"-"_s);
    }
    EXPECT_TRUE(painel->cartoes().at(3)->subLinha().isEmpty());
    EXPECT_FALSE(painel->cartaoTolerancia()->ofereceDetalhe());
    EXPECT_TRUE(painel->cartaoTolerancia()->textoDica().isEmpty());

    // Paid by the day: the expected and missing cards say days and discount.
    PontoApuracaoPeriodo diaria = resumoPeriodo();
    diaria.tipoRemuneracao = u"diaria"_s;
    // Sets the width on the panel itself without resizing the window. At 700 the narrow layout
    // applies, where index 5 is the card for missing hours.
    painel->setLarguraTela(700);
    painel->setDados(diaria, resumoHoras(), true);
    EXPECT_EQ(rotulos().at(3), u"Dias esperados"_s);
    EXPECT_EQ(rotulos().at(5), u"Desconto (horas)"_s);
}

TEST_F(PontoResumoHorasPanelTest, TheBalanceIsGreenAboveZeroOrangeBelowPlainAtZero) {
    struct Caso {
        SaldoTom tom;
        std::optional<QColor> cor;
    };
    // Zero is expressed by no colour at all, which leaves the card's value in its ordinary text
    // colour.
    const Caso casos[] = {{SaldoTom::positivo, QColor(0xFF388E3C)},
                          {SaldoTom::negativo, QColor(0xFFEF6C00)},
                          {SaldoTom::neutro, std::nullopt}};
    for (const Caso &caso : casos) {
        // The data is 2h short in all three rounds, so a green or plain balance can only come from
        // the tone passed in, which wins over the period's own.
        painel->setDados(resumoPeriodo(), resumoHoras(), false, caso.tom);
        PontoResumoHorasCard *saldo = painel->cartoes().at(4);
        // Guards the index used above: if the cards were reordered, the colour check would look at
        // the wrong one.
        ASSERT_EQ(saldo->rotulo(), u"Saldo do dia"_s);
        EXPECT_EQ(saldo->corValor(), caso.cor);
    }
    // Without a tone given, the period's own: 2h short is orange.
    painel->setDados(resumoPeriodo(), resumoHoras(), false);
    EXPECT_EQ(painel->cartoes().at(4)->corValor(), QColor(0xFFEF6C00));
}

TEST_F(PontoResumoHorasPanelTest, TheMinutesBeyondToleranceShowAsATooltipAfterAQuarterSecond) {
    painel->setDados(resumoPeriodo(), resumoHoras(), false);
    PontoAcimaToleranciaCard *cartao = painel->cartaoTolerancia();
    ASSERT_TRUE(waitUntil([&] { return cartao->isVisible(); }));
    EXPECT_TRUE(cartao->corDestaque().has_value());
    // The expected text comes from the period's own method, so this checks that the card passes it
    // on with this date format, not how it is worded.
    const QString esperado = resumoPeriodo().textoAcimaToleranciaDetalhe(u"dd/MM/yyyy"_s);
    ASSERT_EQ(cartao->textoDica(), esperado);

    // The move is sent to the native window in window coordinates, so the card gets its hover the
    // way it would from a real pointer.
    QTest::mouseMove(window.windowHandle(), cartao->mapTo(&window, cartao->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return QToolTip::isVisible(); }, 2000ms));
    EXPECT_EQ(QToolTip::text(), esperado);

    // None for a period within tolerance.
    PontoApuracaoPeriodo emDia = resumoPeriodo();
    // Only the period's total is set to zero. Tuesday's violation stays in the list, so the card
    // must go by the total.
    emDia.minutosAtrasoAcimaTolerancia = 0;
    painel->setDados(emDia, resumoHoras(), false);
    EXPECT_EQ(cartao->valor(), u"Nenhum"_s);
    EXPECT_TRUE(cartao->textoDica().isEmpty());
    EXPECT_FALSE(cartao->corDestaque().has_value());
}

TEST_F(PontoResumoHorasPanelTest, OnAPhoneATapOpensTheDetail) {
    ASSERT_NO_FATAL_FAILURE(larguraJanela(480));
    // With the tap enabled the card gives no tooltip text, so the detail is offered in one way at
    // a time.
    painel->setToqueAbreDetalhe(true);
    painel->setDados(resumoPeriodo(), resumoHoras(), false);
    PontoAcimaToleranciaCard *cartao = painel->cartaoTolerancia();
    ASSERT_TRUE(waitUntil([&] { return cartao->isVisible(); }));
    EXPECT_TRUE(cartao->textoDica().isEmpty());
    clickThroughWindow(cartao);
    QuarvDialogRoute *route = waitForRoute(u"Acima da tolerancia"_s);
    ASSERT_TRUE(route);
    // The dialog shows the same 12 minutes as the card, formatted alike.
    EXPECT_TRUE(routeShows(route, u"Total: 12min"_s));
    EXPECT_TRUE(routeShows(route, u"Nao altera descontos nem horas extras."_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Acima da tolerancia"_s, u"Fechar"_s));
}
