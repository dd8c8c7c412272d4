/*
 * Drives the price table screen with clicks and typed text inside a shown host window and checks
 * what reaches its save callback. SetUp opens the screen as a dialog over the host and waits until
 * it is visible; the callback records each save in calls and reports success. The tests then type,
 * save or close, and read back rows, error text and calls. TearDown closes the routes that are
 * still showing.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/view/price_table_screen.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class PriceTableScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto *screen = new PriceTableScreen(
            materials, {QString::fromUtf8("Padrão")},
            [this](QString name, QList<QPair<QString, double>> prices, std::optional<QColor>) -> QCoro::Task<bool> {
                calls.append({name, prices});
                // Answering true counts as a successful save, after which the screen closes
                // itself.
                co_return true;
            });
        creator = screen;
        showing = std::make_unique<QCoro::Task<std::optional<QVariant>>>(showQuarvDialogRoute(&host, screen));
        ASSERT_TRUE(waitUntil([&] { return creator && creator->isVisible(); }));
    }

    void TearDown() override {
        // A test may end with the screen or its discard question still open; these are answered
        // with nothing while the host still exists, and pumpEvents lets the closing run.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Text is typed into the window, not into a given field, so the name field has to take the
    // focus first.
    void typeName(const QString &name) {
        creator->nameField()->setFocus();
        typeThroughWindow(creator->window(), name);
    }

    QWidget host;
    // Bronze has an id and a price but no unit; Cobre has a unit but no id and a price of 0.
    // Together they cover the missing-unit text, the empty price field and the code "01" standing
    // in for an id.
    QList<MaterialItem> materials{
        MaterialItem{.id = "b", .code = "02", .name = "Bronze", .unit = "", .price = 7, .salePrice = 9},
        MaterialItem{.id = "", .code = "01", .name = "Cobre", .unit = "KG", .price = 0, .salePrice = 6},
    };
    QList<QPair<QString, QList<QPair<QString, double>>>> calls;
    // Turns null if the screen is deleted on closing, so waits test for both null and hidden.
    QPointer<PriceTableScreen> creator;
    std::unique_ptr<QCoro::Task<std::optional<QVariant>>> showing;
};

TEST_F(PriceTableScreenTest, RowsStartFromTheCatalogueAndTypedPricesAreChecked) {
    const QList<PriceTableEditRow> &rows = creator->model()->rows();
    EXPECT_EQ(rows.at(0).title, "02 - Bronze");
    EXPECT_EQ(rows.at(0).details, QStringList({"Sem unidade"}));
    EXPECT_EQ(rows.at(0).text, "7,00");
    EXPECT_EQ(rows.at(1).text, "") << "a catalogue price of 0";

    clickThroughWindow(creator->saveButton());
    EXPECT_EQ(creator->errorText(), "Informe um nome para a tabela.");
    typeName("Varejo");
    creator->rows()->editRow(0);
    typeThroughWindow(creator->window(), "abc");
    clickThroughWindow(creator->saveButton());
    EXPECT_EQ(creator->errorText(), QString::fromUtf8("Bronze: Preço de compra inválido."));
    EXPECT_TRUE(calls.isEmpty());

    creator->rows()->editRow(0);
    // Without selecting first, the new text could join the rejected "abc" instead of replacing it.
    creator->rows()->openField()->selectAll();
    typeThroughWindow(creator->window(), "1.234,56");
    clickThroughWindow(creator->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !creator || !creator->isVisible(); })) << "closes after a success";
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).first, "Varejo");
    const QList<QPair<QString, double>> sent = calls.at(0).second;
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).first, "b");
    // The dot groups thousands and the comma marks decimals, so "1.234,56" is sent as 1234.56.
    EXPECT_DOUBLE_EQ(sent.at(0).second, 1234.56);
    EXPECT_EQ(sent.at(1).first, "01") << "a material without an id goes by its code";
    // Cobre's price was left empty, and the row is still sent, as 0, rather than dropped.
    EXPECT_DOUBLE_EQ(sent.at(1).second, 0);
}

TEST_F(PriceTableScreenTest, ClosingAsksOnlyWhenSomethingWasChosenOrTyped) {
    // A colour alone, with no name or price typed, is enough to make closing ask first.
    creator->setColor(QColor::fromRgba(0xFF4CAF50));
    clickThroughWindow(findButton(creator, "Fechar"));
    QuarvDialogRoute *discard = waitForRoute(QString::fromUtf8("Cancelar alterações?"));
    ASSERT_TRUE(discard);
    clickThroughWindow(findButton(discard, "Voltar"));
    pumpEvents();
    ASSERT_TRUE(creator && creator->isVisible());

    // Transparent reads back as no colour, which returns the screen to its starting state, so the
    // next close needs no question.
    creator->setColor(QColor(Qt::transparent));
    EXPECT_FALSE(creator->color().has_value());
    clickThroughWindow(creator->findChild<QPushButton *>("priceTableScreenClose"));
    EXPECT_TRUE(waitUntil([&] { return !creator || !creator->isVisible(); })) << "untouched: closes at once";
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
