/*
 * Drives two modal sheets over a host window with simulated clicks and keys: one puts imported
 * items in an order, the other takes a weight and a price for each material. A test starts a
 * sheet, which hands back a task, waits for its route by title, acts on it, and then runs the task
 * to its answer. The answer is an optional: a list when the sheet was confirmed, nothing when it
 * was dismissed.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/sales/widgets/balanceiro_import_sheets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

BalanceiroItemImportavel sheetItem(const QString &name, double weight) {
    BalanceiroItemImportavel item;
    item.material.id = name;
    item.material.name = name;
    item.material.unit = u"KG"_s;
    item.weight = weight;
    return item;
}

// The order here, Cobre, Latão, Alumínio, differs from the one the ordering test taps, so an
// answer left in list order would fail it.
const QList<BalanceiroItemImportavel> kSheetItems{sheetItem(u"Cobre"_s, 12.5), sheetItem(u"Latão"_s, 3),
                                                  sheetItem(u"Alumínio"_s, 7.25)};

class BalanceiroImportSheetsTest : public ::testing::Test {
protected:
    // The host has to be on screen before a sheet opens over it, since the tests send input
    // through its window. A fatal failure here also keeps the test body from running.
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The ordering sheet's row of `name`.
    static QPushButton *orderRow(QuarvDialogRoute *route, const QString &name) {
        // The rows share one object name and are told apart by their materialNome property. A name
        // without a row gives null, which the caller asserts on.
        for (QPushButton *row : route->findChildren<QPushButton *>(u"balanceiroOrdemItem"_s)) {
            if (row->property("materialNome").toString() == name) {
                return row;
            }
        }
        return nullptr;
    }

    QWidget host;
};

TEST_F(BalanceiroImportSheetsTest, TheOrderingSheetConfirmsOnlyOnceEveryItemIsMarkedAndGivesThemInTapOrder) {
    auto showing = showBalanceiroOrdenacaoSheet(&host, kSheetItems, BalanceiroPedidoTipo::venda);
    const QPointer<QuarvDialogRoute> route = waitForRoute(u"Ordenar itens para a venda"_s);
    ASSERT_TRUE(route);
    // The pair is Limpar first, then Confirmar, the same order as clearEnabled and confirmEnabled
    // in Step.
    const auto buttonsShown = [&] {
        return std::pair(findButton(route, u"Limpar"_s)->isEnabled(), findButton(route, u"Confirmar"_s)->isEnabled());
    };
    struct Step {
        const char *what;
        QString tap;  // empty: press Limpar
        bool clearEnabled;
        bool confirmEnabled;
        QString counter;
    };
    // After Limpar the marks start over: Latão gets 1, Alumínio 2 and Cobre 3. Taking Cobre back
    // disables Confirmar at 2 of 3, and tapping it again gives it 3 once more, so the confirmed
    // order is Latão, Alumínio, Cobre.
    const QList<Step> steps = {
        {"a first mark", u"Alumínio"_s, true, false, u"Marcados: 1 de 3"_s},
        {"a second", u"Cobre"_s, true, false, u"Marcados: 2 de 3"_s},
        {"Limpar takes every mark back", {}, false, false, u"Marcados: 0 de 3"_s},
        {"marked again", u"Latão"_s, true, false, u"Marcados: 1 de 3"_s},
        {"", u"Alumínio"_s, true, false, u"Marcados: 2 de 3"_s},
        {"the last one", u"Cobre"_s, true, true, u"Marcados: 3 de 3"_s},
        {"a mark taken back", u"Cobre"_s, true, false, u"Marcados: 2 de 3"_s},
        {"and given again", u"Cobre"_s, true, true, u"Marcados: 3 de 3"_s},
    };
    EXPECT_EQ(buttonsShown(), std::pair(false, false));
    EXPECT_TRUE(routeShows(route, u"Marcados: 0 de 3"_s));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.tap.isEmpty()) {
            clickThroughWindow(findButton(route, u"Limpar"_s));
        } else {
            QPushButton *row = orderRow(route, step.tap);
            ASSERT_TRUE(row);
            clickThroughWindow(row);
        }
        EXPECT_EQ(buttonsShown(), std::pair(step.clearEnabled, step.confirmEnabled));
        EXPECT_TRUE(routeShows(route, step.counter));
    }
    clickThroughWindow(findButton(route, u"Confirmar"_s));
    const std::optional<QList<BalanceiroItemImportavel>> sorted = runTask(std::move(showing));
    ASSERT_TRUE(sorted);
    QStringList names;
    for (const BalanceiroItemImportavel &item : *sorted) {
        names.append(item.material.name);
    }
    EXPECT_EQ(names, QStringList({u"Latão"_s, u"Alumínio"_s, u"Cobre"_s}));
}

TEST_F(BalanceiroImportSheetsTest, TheOrderingSheetAnswersNothingOnCancelOrEscape) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancelar");
        auto showing = showBalanceiroOrdenacaoSheet(&host, kSheetItems, BalanceiroPedidoTipo::compra);
        const QPointer<QuarvDialogRoute> route = waitForRoute(u"Ordenar itens para a compra"_s);
        ASSERT_TRUE(route);
        // The outside tap comes first in both rounds, so the sheet must survive it and still
        // answer to Escape or Cancelar afterwards.
        tapBarrier(route);
        EXPECT_TRUE(stillOpen(route)) << "a tap outside closes nothing";
        if (byEscape) {
            pressKeyThroughWindow(route, Qt::Key_Escape);
        } else {
            clickThroughWindow(findButton(route, u"Cancelar"_s));
        }
        EXPECT_EQ(runTask(std::move(showing)), std::nullopt);
    }
}

TEST_F(BalanceiroImportSheetsTest, TheManualEntrySavesOnlyWhenEveryLineHasAWeightAndAPrice) {
    struct Case {
        const char *what;
        QStringList weights;
        QStringList prices;
        QString message;  // empty: the sheet saves
    };
    // Only the first case saves; in the others one field is bad and the message names its
    // material. The point in 1.250 groups thousands, so it reads as 1250, while the comma in 12,5
    // marks the decimals.
    const QList<Case> cases = {
        {"every line typed", {u"12,5"_s, u"1.250"_s}, {u"4,25"_s, u"1.000"_s}, {}},
        {"a weight cleared", {u"12,5"_s, u""_s}, {u"4,25"_s, u"1"_s}, u"Informe peso válido para Latão."_s},
        {"a price that does not read", {u"12,5"_s, u"3"_s}, {u"4,2,"_s, u"1"_s}, u"Informe preço válido para Cobre."_s},
        {"a zero price", {u"12,5"_s, u"3"_s}, {u"4,25"_s, u"0"_s}, u"Informe preço válido para Latão."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the task, so it outlives it: the sheet's callback writes into this list
        // by reference.
        QStringList messages;
        auto showing = showBalanceiroEdicaoManualSheet(&host, kSheetItems.mid(0, 2),
                                                       [&](const QString &text) { messages.append(text); });
        const QPointer<QuarvDialogRoute> route = waitForRoute(u"Informe peso e preço de cada material"_s);
        ASSERT_TRUE(route);
        // The test relies on findChildren giving the fields in line order, so index 0 is Cobre and
        // index 1 is Latão, as in the cases.
        const QList<QLineEdit *> weights = route->findChildren<QLineEdit *>(u"balanceiroManualPeso"_s);
        const QList<QLineEdit *> prices = route->findChildren<QLineEdit *>(u"balanceiroManualPreco"_s);
        ASSERT_EQ(weights.size(), 2);
        ASSERT_EQ(prices.size(), 2);
        EXPECT_EQ(weights.at(0)->text(), u"12,5"_s) << "each line starts with its weighing";
        for (int i = 0; i < 2; ++i) {
            weights.at(i)->setText(c.weights.at(i));
            prices.at(i)->setText(c.prices.at(i));
        }
        clickThroughWindow(findButton(route, u"Salvar"_s));
        // A refused save reports exactly one message and leaves the sheet open, so Cancelar is
        // needed to end the task before the next case opens its own sheet.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(stillOpen(route));
            EXPECT_EQ(messages, QStringList{c.message});
            clickThroughWindow(findButton(route, u"Cancelar"_s));
            EXPECT_EQ(runTask(std::move(showing)), std::nullopt);
            continue;
        }
        const std::optional<QList<BalanceiroItemEdicaoManual>> typed = runTask(std::move(showing));
        ASSERT_TRUE(typed);
        ASSERT_EQ(typed->size(), 2);
        EXPECT_DOUBLE_EQ(typed->at(0).weight, 12.5);
        EXPECT_DOUBLE_EQ(typed->at(0).unitPrice, 4.25);
        EXPECT_DOUBLE_EQ(typed->at(1).weight, 1250);
        EXPECT_DOUBLE_EQ(typed->at(1).unitPrice, 1000);
        EXPECT_TRUE(messages.isEmpty());
    }
}

}  // namespace
