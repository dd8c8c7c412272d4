/*
 * Drives the batch dialog, which collects pairs of quantity and unit price for one material and
 * answers with them as a list. open() starts the dialog and fills route and content, so it has to
 * come before the helpers that type, press buttons and find rows. Finishing gives the list, and
 * cancelling gives nothing even when pairs were added. A test runs its task to the end before it
 * returns or opens another dialog.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QColor kPurchaseGreen = QColor::fromRgba(0xff388e3cu);

class BatchInsertDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Opens the dialog and waits for it.
    QCoro::Task<std::optional<QList<BatchInsertLine>>> open(double unitPrice, bool locked = false) {
        // The dialog is started before the wait, since there is no route to find until then. A
        // missing route leaves content null, which is why the tests assert on content right after
        // opening.
        auto task = showBatchInsertDialog(kPurchaseGreen, &host, batchDefaultCurrencyFormat,
                                          QuarvDialogType::purchase, QStringLiteral("Cobre mel"),
                                          QStringLiteral("kg"), unitPrice, {.lockUnitPrice = locked});
        route = waitForRoute(locked ? kBatchInsertLockedTitle : kBatchInsertTitle);
        content = route ? route->findChild<BatchInsertDialogContent *>() : nullptr;
        return task;
    }

    // Key events make the field see the edits a person would make. An empty text just leaves the
    // field cleared.
    void setQuantity(const QString &text) {
        content->quantityField()->clear();
        QTest::keyClicks(content->quantityField(), text);
    }
    void add(const QString &quantity) {
        setQuantity(quantity);
        click(content->addButton());
    }
    QAbstractButton *finish() const { return findButton(route, QStringLiteral("Finalizar")); }
    // Rows are named by their present position, not by the pair they hold, so after a removal the
    // same number finds the pair that moved up. A row that does not exist gives null.
    QAbstractButton *rowButton(int row, const char *name) const {
        QWidget *line = content->findChild<QWidget *>(QStringLiteral("batchLine_%1").arg(row));
        return line ? line->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    }

    QWidget host;
    QPointer<QuarvDialogRoute> route;
    QPointer<BatchInsertDialogContent> content;
};

// A point before three final digits groups thousands, so 1.250 is 1250 but 1.25 stays 1.25. Where
// there is a comma it marks the decimals, and 1.250,5 is 1250.5.
TEST_F(BatchInsertDialogTest, QuantitiesAreReadTheBrazilianWay) {
    auto task = open(3.2);
    ASSERT_TRUE(content);
    const struct {
        const char *typed;
        double quantity;
    } cases[] = {{"1.250", 1250}, {"1.25", 1.25}, {"1.250,5", 1250.5}, {"1,5", 1.5}};
    for (const auto &c : cases) {
        add(QString::fromLatin1(c.typed));
    }
    ASSERT_EQ(content->lines().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(content->lines().at(i).quantity, cases[i].quantity) << cases[i].typed;
        EXPECT_DOUBLE_EQ(content->lines().at(i).unitPrice, 3.2);
    }
    EXPECT_TRUE(content->quantityField()->text().isEmpty());
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("3,20")) << "the price stays for the next pair";
    EXPECT_TRUE(routeShows(route, QStringLiteral("1.250,00 KG x R$ 3,20")));
    // 1250 at 3.20 makes 4000, the total of the first pair alone; the four pairs together come to
    // 8010.40.
    EXPECT_TRUE(routeShows(route, QStringLiteral("Total: R$ 4.000,00")));

    click(finish());
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 4);
    EXPECT_DOUBLE_EQ(result->at(2).quantity, 1250.5);
}

TEST_F(BatchInsertDialogTest, FinishFollowsThePairsAndCancelAnswersNothing) {
    auto task = open(2);
    ASSERT_TRUE(content);
    ASSERT_TRUE(finish());
    EXPECT_FALSE(finish()->isEnabled());
    EXPECT_TRUE(routeShows(route, kBatchEmptyList));
    add(QStringLiteral("10"));
    EXPECT_TRUE(finish()->isEnabled());
    click(rowButton(0, "batchRemoveLine"));
    EXPECT_TRUE(content->lines().isEmpty());
    EXPECT_FALSE(finish()->isEnabled());
    click(finish());
    EXPECT_TRUE(stillOpen(route)) << "a disabled Finalizar closes nothing";

    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route)) << "a tap outside does not close it";
    // A pair is added before Cancelar so that the empty answer shows it was dropped, not that
    // there was nothing to give.
    add(QStringLiteral("7"));
    click(findButton(route, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(BatchInsertDialogTest, RefusedNumbersShowAnErrorUntilTheNextEdit) {
    auto task = open(0);
    ASSERT_TRUE(content);
    // The quantity of 5 is good, so the refusal comes from the opening price of 0 alone.
    add(QStringLiteral("5"));
    EXPECT_EQ(content->errorText(), kBatchPriceRequired);
    EXPECT_TRUE(routeShows(route, kBatchPriceRequired));
    QTest::keyClicks(content->unitPriceField(), QStringLiteral("4"));
    EXPECT_EQ(content->errorText(), std::nullopt) << "typing clears the error";

    content->unitPriceField()->setText(QStringLiteral("4,50"));
    // With a good price in place, a zero and an empty quantity give the same error. The price
    // outlives these refusals: the 2 added afterwards is stored at 4.5.
    add(QStringLiteral("0"));
    EXPECT_EQ(content->errorText(), kBatchQuantityRequired);
    add(QString());
    EXPECT_EQ(content->errorText(), kBatchQuantityRequired);
    EXPECT_TRUE(content->lines().isEmpty());

    add(QStringLiteral("2"));
    EXPECT_EQ(content->errorText(), std::nullopt);
    ASSERT_EQ(content->lines().size(), 1);
    EXPECT_DOUBLE_EQ(content->lines().at(0).unitPrice, 4.5);
    click(findButton(route, QStringLiteral("Cancelar")));
    runTask(std::move(task));
}

TEST_F(BatchInsertDialogTest, LockedPriceIsFixedAndAZeroTablePriceRefusesEveryPair) {
    {
        auto task = open(7.5, true);
        ASSERT_TRUE(content);
        EXPECT_FALSE(content->unitPriceField()->isEnabled());
        EXPECT_TRUE(routeShows(route, QStringLiteral("Valor unitario (tabela)")));
        EXPECT_TRUE(routeShows(route, QStringLiteral("Travado pela tabela do fornecedor")));
        // setText works on a disabled field, so the shown text can differ from the table price.
        // The pairs must still take the 7.5 given at opening.
        content->unitPriceField()->setText(QStringLiteral("99"));  // even if the text changed
        add(QStringLiteral("3"));
        add(QStringLiteral("4"));
        click(finish());
        const auto result = runTask(std::move(task));
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, (QList<BatchInsertLine>{{3, 7.5}, {4, 7.5}}));
    }
    // The operator cannot correct a locked price, so a table price of 0 has its own error instead
    // of the one that asks for a price.
    auto task = open(0, true);
    ASSERT_TRUE(content);
    add(QStringLiteral("3"));
    EXPECT_EQ(content->errorText(), kBatchLockedPriceInvalid);
    EXPECT_TRUE(content->lines().isEmpty());
    click(findButton(route, QStringLiteral("Cancelar")));
    runTask(std::move(task));
}

TEST_F(BatchInsertDialogTest, EditingFollowsItsPairWhenAnEarlierOneIsRemoved) {
    auto task = open(1);
    ASSERT_TRUE(content);
    add(QStringLiteral("10"));
    add(QStringLiteral("20"));
    add(QStringLiteral("30"));
    click(rowButton(2, "batchEditLine"));
    EXPECT_EQ(content->editingIndex(), 2);
    EXPECT_EQ(content->quantityField()->text(), QStringLiteral("30,00"));
    EXPECT_EQ(content->addButton()->text(), QStringLiteral("Atualizar"));

    // The edited pair sits at index 2 and drops to 1 once the first pair is gone. Atualizar must
    // then turn 30 into 33 at index 1; an index left at 2 would point past the two remaining
    // pairs.
    click(rowButton(0, "batchRemoveLine"));
    EXPECT_EQ(content->editingIndex(), 1);
    setQuantity(QStringLiteral("33"));
    click(content->addButton());
    EXPECT_EQ(content->lines(), (QList<BatchInsertLine>{{20, 1}, {33, 1}}));
    EXPECT_EQ(content->addButton()->text(), QStringLiteral("Adicionar"));

    // Removing the pair being edited ends the edit.
    click(rowButton(0, "batchEditLine"));
    click(rowButton(0, "batchRemoveLine"));
    EXPECT_EQ(content->editingIndex(), std::nullopt);
    EXPECT_TRUE(content->quantityField()->text().isEmpty());
    EXPECT_EQ(content->addButton()->text(), QStringLiteral("Adicionar"));
    EXPECT_EQ(content->lines(), (QList<BatchInsertLine>{{33, 1}}));
    click(findButton(route, QStringLiteral("Cancelar")));
    runTask(std::move(task));
}

TEST_F(BatchInsertDialogTest, TheEnterEndingAScannerBurstAddsNothing) {
    // The fake clock moves only through advance(), so the gaps between keys are exact and the
    // result does not depend on how fast the test runs. It is in place before the guard is
    // attached.
    FakeClock clock;
    ScopedClock scoped(&clock);
    ScannerEnterGuard::ensureAttached();
    auto task = open(2);
    ASSERT_TRUE(content);
    QLineEdit *quantity = content->quantityField();

    // A person: keys 100 ms apart, then Enter.
    for (const QChar c : QStringLiteral("12345")) {
        QTest::keyClicks(quantity, QString(c));
        clock.advance(std::chrono::milliseconds(100));
    }
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(content->lines().size(), 1);
    EXPECT_DOUBLE_EQ(content->lines().at(0).quantity, 12345);

    // A reader: the whole code at once and its Enter.
    clock.advance(std::chrono::milliseconds(1000));
    // The clock stands still from the first of these keys to the Enter, and that is what makes
    // them a reader's burst.
    QTest::keyClicks(quantity, QStringLiteral("78901"));
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(content->lines().size(), 1) << "the reader's Enter added a pair";
    EXPECT_TRUE(stillOpen(route));

    // Once the block is over, a person's Enter adds again.
    clock.advance(std::chrono::milliseconds(600));
    // setText replaces whatever the field holds without key events, so the Enter is the only key
    // pressed after the pause.
    quantity->setText(QStringLiteral("8"));
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(content->lines().size(), 2);
    EXPECT_DOUBLE_EQ(content->lines().at(1).quantity, 8);
    click(findButton(route, QStringLiteral("Cancelar")));
    runTask(std::move(task));
    // The guard was attached through a static call and does not belong to this test's objects, so
    // it is detached by hand before later tests run.
    ScannerEnterGuard::detach();
}

}  // namespace
