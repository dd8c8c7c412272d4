/*
 * Feeds hand-made credit events to the timeline and checks how past decisions are graded, how the
 * event tiles are drawn and opened, and which text appears when nothing can be graded. The events
 * are settled by default, so they count towards the hit rate unless a test changes their decision
 * or leaves them unpaid. Grading shows in a quality card, which is absent when there is nothing to
 * grade.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_credito_eventos_timeline.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

namespace colors = clientScoreColors;

CreditoEventoCliente gradedEvento(const QString &decisao, qint64 atraso, const QString &status = u"QUITADA"_s) {
    CreditoEventoCliente e;
    e.tipoMovimento = u"ADIANTAMENTO"_s;
    e.valor = 500;
    e.fonte = u"API"_s;
    e.status = status;
    e.temSnapshotPre = true;
    e.decisaoAlgoritmo = decisao;
    e.quitou = true;
    e.diasQuitacao = 10;
    e.diasAtraso = atraso;
    e.finalidade = u"Capital de giro"_s;
    return e;
}

// The snapshot count is whatever the caller passes and is not derived from the events, although
// gradedEvento marks each one as having a snapshot. The total is read from t.eventos because the
// parameter has already been moved from.
CreditoEventosTimeline eventosTimelineOf(QList<CreditoEventoCliente> eventos, qint64 comSnapshot = 0) {
    CreditoEventosTimeline t;
    t.eventos = std::move(eventos);
    t.resumo.total = t.eventos.size();
    t.resumo.comSnapshot = comSnapshot;
    return t;
}

QRgb qualityRateColour(const ClientCreditoEventosTimeline &view) {
    return view.qualityCard()->grid()->tileValue(0)->palette().color(QPalette::WindowText).rgba();
}

TEST(ClientCreditoEventosTimelineTest, GradingCardShowsTheHitRateInItsColour) {
    // Four of the five decisions count as right, so 80%. A refusal followed by 30 days of delay is
    // a hit, an approval paid 7 days late still is, even in lower case, and the one paid 9 days
    // late is the false positive.
    const QList<CreditoEventoCliente> fourOfFive = {gradedEvento(u"APROVAR"_s, 0), gradedEvento(u"APROVAR"_s, 2),
                                                    gradedEvento(u"NEGAR"_s, 30), gradedEvento(u"aprovar"_s, 7),
                                                    gradedEvento(u"APROVAR"_s, 9)};
    ClientCreditoEventosTimeline good(eventosTimelineOf(fourOfFive));
    ASSERT_NE(good.qualityCard(), nullptr);
    EXPECT_EQ(good.qualityCard()->grid()->valueOf(u"Taxa de acerto"_s), u"80%"_s);
    EXPECT_EQ(qualityRateColour(good), colors::kGreen700);
    EXPECT_EQ(good.qualityCard()->grid()->valueOf(u"Falsos positivos"_s), u"1"_s);
    EXPECT_EQ(good.qualityCard()->grid()->tileValue(4)->palette().color(QPalette::WindowText).rgba(), colors::kRed700);

    // MANUAL is not graded, so four of the five events are evaluated. Three approvals paid on time
    // are hits, and the manual review of a client who also paid on time is a false negative: 3 / 4
    // gives 75%, which is no longer green.
    const QList<CreditoEventoCliente> threeOfFour = {gradedEvento(u"APROVAR"_s, 0), gradedEvento(u"APROVAR"_s, 0),
                                                     gradedEvento(u"APROVAR"_s, 0), gradedEvento(u"REVISAO_MANUAL"_s, 0),
                                                     gradedEvento(u"MANUAL"_s, 0)};
    ClientCreditoEventosTimeline fair(eventosTimelineOf(threeOfFour));
    EXPECT_EQ(fair.qualityCard()->grid()->valueOf(u"Taxa de acerto"_s), u"75%"_s);
    EXPECT_EQ(fair.qualityCard()->grid()->valueOf(u"Ciclos avaliados"_s), u"4"_s);
    EXPECT_EQ(fair.qualityCard()->grid()->valueOf(u"Falsos negativos"_s), u"1"_s);
    EXPECT_EQ(qualityRateColour(fair), colors::kOrange800);
}

TEST(ClientCreditoEventosTimelineTest, DotsAreJoinedDownToTheLastEvent) {
    ClientCreditoEventosTimeline three(
        eventosTimelineOf({gradedEvento(u"APROVAR"_s, 0), gradedEvento(u"APROVAR"_s, 0, u"VINCULADA"_s), gradedEvento(u"X"_s, 0, u"OUTRO"_s)}));
    ASSERT_EQ(three.tiles().size(), 3);
    EXPECT_TRUE(three.tiles().at(0)->hasConnectorLine());
    EXPECT_TRUE(three.tiles().at(1)->hasConnectorLine());
    EXPECT_FALSE(three.tiles().at(2)->hasConnectorLine());
    EXPECT_EQ(three.tiles().at(1)->dotColour().rgba(), colors::kBlue700);
    EXPECT_TRUE(three.block()->isExpanded());

    // A lone event is also the last one, so it has nothing below it to be joined to.
    ClientCreditoEventosTimeline single(eventosTimelineOf({gradedEvento(u"APROVAR"_s, 0)}));
    EXPECT_FALSE(single.tiles().at(0)->hasConnectorLine());
}

TEST(ClientCreditoEventosTimelineTest, ATapOpensTheDetailsOfAnEvent) {
    ClientCreditoEventosTimeline view(eventosTimelineOf({gradedEvento(u"APROVAR"_s, 3)}));
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ClientCreditoEventoTile *tile = view.tiles().at(0);
    EXPECT_TRUE(findLabel(tile, u"Toque para ver detalhes"_s)->isVisible());
    // The detail labels exist from the start and are merely hidden, so the test checks visibility
    // and not presence. The hint to tap goes away once the tile is open.
    EXPECT_FALSE(findLabel(tile, u"Finalidade: Capital de giro"_s)->isVisible());
    EXPECT_TRUE(findLabel(tile, u"Quitou em 10d (+3d atraso)"_s)->isVisible());
    clickThroughWindow(tile->card());
    EXPECT_TRUE(tile->isExpanded());
    EXPECT_TRUE(findLabel(tile, u"Finalidade: Capital de giro"_s)->isVisible());
    EXPECT_FALSE(findLabel(tile, u"Toque para ver detalhes"_s)->isVisible());
}

TEST(ClientCreditoEventosTimelineTest, WithoutGradedDecisionsANoticeOrTheEmptyText) {
    CreditoEventoCliente open = gradedEvento(u"APROVAR"_s, 0, u"REGISTRADA"_s);
    // An unpaid event has no outcome to compare the decision with. That removes the quality card
    // and brings up the notice, which takes its 1 from the snapshot count passed in on the next
    // line.
    open.quitou = false;
    CreditoEventosTimeline waiting = eventosTimelineOf({open}, 1);
    waiting.migracaoPendente = true;
    ClientCreditoEventosTimeline view(waiting);
    EXPECT_EQ(view.qualityCard(), nullptr);
    EXPECT_NE(findLabel(&view, u"Ha 1 concessao(oes) com snapshot. A qualidade das decisoes aparece apos a quitacao."_s),
              nullptr);
    EXPECT_NE(findLabel(&view, u"Registro estruturado ainda nao migrado neste tenant"_s), nullptr);
    EXPECT_NE(findLabel(&view, u"1 evento(s) — 1 com snapshot PRE, 0 quitada(s)"_s), nullptr);

    // With no events the block starts closed, and neither the snapshot notice nor a grading card
    // takes the place of the empty text.
    ClientCreditoEventosTimeline empty(CreditoEventosTimeline{});
    EXPECT_FALSE(empty.block()->isExpanded());
    EXPECT_NE(findLabel(&empty, u"Nenhuma concessao de credito registrada para este cliente."_s), nullptr);
    EXPECT_EQ(findLabel(&empty, u"Ha "_s), nullptr);
}

}  // namespace
