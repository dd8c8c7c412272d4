/*
 * Opens the price divergence and already-paid notices over a visible host window and checks which
 * texts they build from a JSON record. Every test follows the same path: start the dialog's task,
 * wait for its route by a text, read what the route shows, click "Entendi" and run the task to its
 * end. The records are passed in directly, so no service is involved.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/caixa/widgets/caixa_already_paid_dialog.h"
#include "presentation/features/caixa/widgets/caixa_price_divergence_dialog.h"

#include <QFrame>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class CaixaPaymentNoticeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Closes what an assertion left open, so that one failed test does not leave a route for the
    // next to find.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }
    QWidget host;
};

TEST_F(CaixaPaymentNoticeDialogsTest, ElevenFlaggedItemsShowEightCardsAndTheRest) {
    QJsonArray items;
    // Eleven flagged items are three more than the eight cards shown, which gives the "… e mais 3
    // item(ns)" line.
    for (int i = 1; i <= 11; ++i) {
        items.append(QJsonObject{{"material", u"Material %1"_s.arg(i)}, {"precoDiverge", true},
                                 {"precoVigente", 10}, {"precoInserido", 12}});
    }
    auto showing = showCaixaPriceDivergenceDialog(
        &host, QJsonObject{{"items", items}, {"tabelaPrecosNome", ""}, {"number", "321"}});
    QuarvDialogRoute *route = waitForRoute(CaixaPriceDivergenceTexts::kTitle);
    ASSERT_TRUE(route);
    QList<QFrame *> cards;
    for (QFrame *frame : route->findChildren<QFrame *>(u"caixaDivergenceCard"_s)) {
        cards.append(frame);
    }
    EXPECT_EQ(cards.size(), 8);
    EXPECT_TRUE(routeShows(route, u"… e mais 3 item(ns)"_s));
    EXPECT_TRUE(routeShows(route, u"Material 8"_s));
    // The limit is checked at 8 and 9 because "Material 1" would also match inside "Material 10"
    // and "Material 11".
    EXPECT_FALSE(routeShows(route, u"Material 9"_s));
    // The table name in the record is empty, so the message falls back to "Padrão".
    EXPECT_TRUE(routeShows(route, CaixaPriceDivergenceTexts::message(u"Padrão"_s)));
    EXPECT_TRUE(routeShows(route, u"Pedido 321"_s));
    click(findButton(route, u"Entendi"_s));
    runTask(std::move(showing));
}

TEST_F(CaixaPaymentNoticeDialogsTest, TheWholeOrderFlagAloneAsksToLookAtTheMaterials) {
    auto showing = showCaixaPriceDivergenceDialog(&host, QJsonObject{{"precosDivergemTabela", true}});
    QuarvDialogRoute *route = waitForRoute(CaixaPriceDivergenceTexts::kOnlyOrderFlag);
    ASSERT_TRUE(route);
    // The record has no number, so the order line must be missing altogether and not shown with a
    // blank after "Pedido".
    EXPECT_FALSE(routeShows(route, u"Pedido "_s));
    click(findButton(route, u"Entendi"_s));
    runTask(std::move(showing));
}

TEST_F(CaixaPaymentNoticeDialogsTest, TheAlreadyPaidNoticeTellsWhoAndToWhom) {
    using T = CaixaAlreadyPaidTexts;
    // A known finisher: no message, whatever the fallback.
    auto known = showCaixaAlreadyPaidDialog(
        &host, u"Pedido bloqueado"_s,
        QJsonObject{{"confirmedBy", "Rui"}, {"beneficiario", "Joana"}, {"number", "321"}});
    QuarvDialogRoute *route = waitForRoute(T::kTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Rui"_s));
    EXPECT_TRUE(routeShows(route, T::kBeneficiary));
    EXPECT_TRUE(routeShows(route, u"Joana"_s));
    EXPECT_TRUE(routeShows(route, u"Pedido 321"_s));
    EXPECT_FALSE(routeShows(route, u"Pedido bloqueado"_s));
    click(findButton(route, u"Entendi"_s));
    runTask(std::move(known));

    // The empty record of a refused confirmation: the fallback, nobody known.
    auto unknown = showCaixaAlreadyPaidDialog(&host, u"  "_s, QJsonObject());
    route = waitForRoute(T::kTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, T::kProcessed));
    EXPECT_TRUE(routeShows(route, T::kUnknownUser));
    EXPECT_FALSE(routeShows(route, T::kBeneficiary));
    click(findButton(route, u"Entendi"_s));
    runTask(std::move(unknown));
}

// Names come from the service: markup in them is shown as its characters.
TEST_F(CaixaPaymentNoticeDialogsTest, TheAlreadyPaidNoticeShowsNamesHoldingMarkupAsTyped) {
    using T = CaixaAlreadyPaidTexts;
    auto showing = showCaixaAlreadyPaidDialog(
        &host, std::nullopt,
        QJsonObject{{"confirmedBy", "<b>Ana</b>"}, {"beneficiario", "<i>Joana</i> &amp; filhos"}, {"number", "321"}});
    QuarvDialogRoute *route = waitForRoute(T::kTitle);
    ASSERT_TRUE(route);
    // Each name is looked up by its exact characters, tags included. The second also holds
    // "&amp;", which must not turn into a plain ampersand.
    for (const QString &name : {u"<b>Ana</b>"_s, u"<i>Joana</i> &amp; filhos"_s}) {
        QLabel *label = findLabel(route, name);
        ASSERT_TRUE(label) << name.toStdString();
        EXPECT_EQ(shownText(label), name);
    }
    click(findButton(route, u"Entendi"_s));
    runTask(std::move(showing));
}

}  // namespace
