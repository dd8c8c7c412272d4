/*
 * Drives the batch insert dialog inside a shown host window and compares the lines its task
 * returns with expected quantity and price pairs. A test starts the dialog with open(), which
 * keeps the task pending and fills the route and content pointers the other helpers use.
 * Quantities then go in as key presses and end with Enter, while prices are set on the field
 * directly. Finishing or cancelling comes before runTask(), because the task gets its result from
 * that click.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The host must be exposed before a dialog opens on it, since the tests send keys through a window
// and wait for focus. Both QPointers are replaced by each open() and turn null once the dialog
// objects are destroyed.
class OfflineBatchInsertDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Hands back the unfinished task so the caller can work the dialog first and await the result
    // later. The route is looked up by title, and the title depends on restricted. When no route
    // or content is found, content stays null, so callers assert it before use.
    QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> open(double unitPrice, bool restricted,
                                                                   QString unit = QStringLiteral("kg")) {
        auto task = showOfflineBatchInsertDialog(&host, {.restricted = restricted,
                                                         .materialName = QStringLiteral("Cobre mel"),
                                                         .unit = std::move(unit),
                                                         .unitPrice = unitPrice});
        route = waitForRoute(restricted ? kBatchInsertLockedTitle : kBatchInsertTitle);
        content = route ? route->findChild<BatchInsertDialogContent *>() : nullptr;
        return task;
    }

    // Typed into the quantity field through the dialog's window, ended by Enter.
    void enterQuantity(const QString &text) {
        QWidget *window = content->window();
        // Keys go to whichever widget has focus, so each entry waits until focus is on the
        // quantity field again. A failed ASSERT leaves this helper only, not the calling test.
        ASSERT_TRUE(waitUntil([this] { return content->quantityField()->hasFocus(); }));
        typeThroughWindow(window, text);
        pressKeyThroughWindow(window, Qt::Key_Return);
    }
    QAbstractButton *finish() const { return findButton(route, QStringLiteral("Finalizar")); }

    QWidget host;
    QPointer<QuarvDialogRoute> route;
    QPointer<BatchInsertDialogContent> content;
};

TEST_F(OfflineBatchInsertDialogTest, ThreeWeightsTypedInARowBecomeThreeEntries) {
    auto task = open(3.2, false);
    ASSERT_TRUE(content);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Quantidade (KG)")));
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("3,20"));
    EXPECT_TRUE(routeShows(route, kBatchEmptyList));
    ASSERT_TRUE(finish());
    EXPECT_FALSE(finish()->isEnabled()) << "nothing to add yet";

    // The dot groups thousands and the comma marks decimals: "1.500" is read as 1500 and "2,5" as
    // 2.5.
    enterQuantity(QStringLiteral("1.500"));
    enterQuantity(QStringLiteral("2,5"));
    enterQuantity(QStringLiteral("12"));
    ASSERT_EQ(content->lines().size(), 3);
    EXPECT_TRUE(routeShows(route, QStringLiteral("1500,00 KG x R$ 3,20"))) << "the offline quantity text";
    // 1500 x 3.20 gives 4800, shown with a grouping dot.
    EXPECT_TRUE(routeShows(route, QStringLiteral("Total: R$ 4.800,00")));

    // A correction is written the way the field reads it back.
    content->editLine(1);
    EXPECT_EQ(content->quantityField()->text(), QStringLiteral("2,50"));
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("3,20"));
    // addOrUpdate() now replaces the line being edited instead of appending one, so 2.75 comes
    // back in second place, between 1500 and 12.
    content->quantityField()->setText(QStringLiteral("2,75"));
    content->addOrUpdate();

    EXPECT_TRUE(finish()->isEnabled());
    click(finish());
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result);
    const QList<OfflineBatchInsertLine> expected{{1500, 3.2}, {2.75, 3.2}, {12, 3.2}};
    EXPECT_EQ(*result, expected);
}

TEST_F(OfflineBatchInsertDialogTest, APriceFinerThanACentStartsAndStaysAsItIs) {
    auto task = open(0.045, false);
    ASSERT_TRUE(content);
    // Two decimals are a minimum here, not a limit: 3.2 is shown as "3,20", yet 0.045 keeps its
    // third decimal and returns unrounded.
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("0,045"));
    enterQuantity(QStringLiteral("100"));
    click(finish());
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result);
    const QList<OfflineBatchInsertLine> expected{{100, 0.045}};
    EXPECT_EQ(*result, expected);
}

TEST_F(OfflineBatchInsertDialogTest, RestrictedEntriesTakeTheFixedPriceWhateverTheFieldShows) {
    // The unit carries blanks and small letters on purpose; the label must show it as "PC".
    auto task = open(4.5, true, QStringLiteral(" pc "));
    ASSERT_TRUE(content);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Valor unitario (tabela)")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Travado pela tabela do fornecedor")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Quantidade (PC)")));
    EXPECT_FALSE(content->unitPriceField()->isEnabled());

    enterQuantity(QStringLiteral("10"));
    // setText() works on a disabled field too, so the field now shows 99 while the second line
    // must still be priced at 4.5.
    content->unitPriceField()->setText(QStringLiteral("99"));
    enterQuantity(QStringLiteral("20"));
    click(finish());
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result);
    const QList<OfflineBatchInsertLine> expected{{10, 4.5}, {20, 4.5}};
    EXPECT_EQ(*result, expected);
}

TEST_F(OfflineBatchInsertDialogTest, UnusableNumbersAddNothingAndSayWhy) {
    // A null price leaves the field as the dialog filled it. In the last case the refusal
    // therefore comes from the opening price of 0, which the locked field does not let the user
    // correct.
    const struct {
        bool restricted;
        double openedWith;
        const char *quantity;
        const char *price;
        QString message;
    } cases[] = {
        {false, 3, "0", nullptr, kBatchQuantityRequired},
        {false, 3, ",", nullptr, kBatchQuantityRequired},
        {false, 3, "5", "0", kBatchPriceRequired},
        // A mistyped price says so, and one finer than the kept decimals is
        // not rounded to its neighbour.
        {false, 3, "5", "1,2,3", kOfflinePriceUnreadable},
        {false, 3, "5", "4..2", kOfflinePriceUnreadable},
        {false, 3, "5", "0,00001", kOfflinePriceUnreadable},
        {true, 0, "5", nullptr, kBatchLockedPriceInvalid},
    };
    for (const auto &c : cases) {
        auto task = open(c.openedWith, c.restricted);
        ASSERT_TRUE(content);
        // The price has to be in place before the quantity, because the Enter that ends the
        // quantity is what tries to add the line.
        if (c.price != nullptr) {
            content->unitPriceField()->setText(QString::fromLatin1(c.price));
        }
        enterQuantity(QString::fromLatin1(c.quantity));
        EXPECT_TRUE(content->lines().isEmpty()) << c.quantity;
        EXPECT_EQ(content->errorText(), c.message) << c.quantity << " / " << (c.price ? c.price : "");
        // Each case closes its own dialog, so the next open() cannot find a route left over from
        // this one.
        click(findButton(route, QStringLiteral("Cancelar")));
        EXPECT_FALSE(runTask(std::move(task))) << "cancelled: nothing";
    }
}

}  // namespace
