/*
 * Checks the summary panel of the sales screen in its prominent and framed layouts, along with the
 * sliding name text and the operation buttons next to it. A panel only displays the
 * SummaryInfoPanelData it is given, so most tests build that data by hand, change it and call
 * setData again. Two tests go further up the path: purchaseSummaryData derives the data from a
 * SalesState, and SalesSummaryBinding connects a controller, a panel and the saved visibility
 * switch.
 */
#include "async_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/auto_scroll_text.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The money values are ready-made texts, while the weight is a number that the panel formats
// itself. onToggleValues stays empty, so a test that presses the eye sets its own.
SummaryInfoPanelData purchaseLike(bool prominent) {
    SummaryInfoPanelData data;
    data.orderLabel = QStringLiteral("Pedido");
    data.orderValue = QStringLiteral("101");
    data.counterpartyLabel = QStringLiteral("Fornecedor");
    data.counterpartyValue = QStringLiteral("Mariana Metais");
    data.totalLabel = QStringLiteral("Total");
    data.totalValue = QStringLiteral("R$ 9.876,54");
    data.itemCount = 3;
    data.totalWeight = 1234.5;
    data.profitValue = QStringLiteral("R$ 321,00");
    data.prominent = prominent;
    data.showValuesToggle = true;
    return data;
}

QString summaryLabelText(QWidget *root, const char *name) {
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

class SummaryInfoPanelTest : public ::testing::Test {
protected:
    // Sizes the widget to its own height hint and waits until it is exposed, so that sizes and
    // positions can be relied on. The ASSERT leaves only this helper; the test itself goes on.
    void show(QWidget &widget, int width = 900) {
        widget.resize(width, widget.sizeHint().height());
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
};

}  // namespace

TEST_F(SummaryInfoPanelTest, EachLayoutWritesTheWeightItsOwnWay) {
    struct Case {
        double kg;
        const char *prominent;
        const char *framed;
    };
    // Both layouts use a decimal comma and two places, but only the prominent one groups
    // thousands: 1234567.891 becomes 1.234.567,89 or 1234567,89. The value 12.005 rounds up to
    // 12,01.
    const Case cases[] = {
        {1234.5, "1.234,50 KG", "1234,50 KG"},
        {0, "0,00 KG", "0,00 KG"},
        {1234567.891, "1.234.567,89 KG", "1234567,89 KG"},
        {12.005, "12,01 KG", "12,01 KG"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SummaryInfoPanel::prominentWeightText(c.kg), QString::fromUtf8(c.prominent));
        EXPECT_EQ(SummaryInfoPanel::framedWeightText(c.kg), QString::fromUtf8(c.framed));
    }

    SummaryInfoPanel prominent(purchaseLike(true));
    show(prominent);
    // The prominent layout keeps the caption in a label of its own, so the value stands alone. The
    // framed one writes caption and value into a single label.
    EXPECT_EQ(summaryLabelText(&prominent, "summaryWeight"), QStringLiteral("1.234,50 KG"));
    EXPECT_TRUE(findLabel(&prominent, QStringLiteral("Peso Total")));
    EXPECT_EQ(summaryLabelText(&prominent, "summaryItems"), QStringLiteral("3"));

    SummaryInfoPanel framed(purchaseLike(false));
    show(framed);
    EXPECT_EQ(summaryLabelText(&framed, "summaryWeight"), QStringLiteral("Peso Total: 1234,50 KG"));
    EXPECT_EQ(summaryLabelText(&framed, "summaryItems"), QStringLiteral("Itens: 3"));
    EXPECT_EQ(summaryLabelText(&framed, "summaryProfit"), QStringLiteral("Lucro: R$ 321,00"));
}

TEST_F(SummaryInfoPanelTest, MaskedValuesInBothLayoutsAndTheEyeOnlyCallsTheSection) {
    for (const bool prominent : {true, false}) {
        SCOPED_TRACE(prominent ? "prominent" : "framed");
        int toggles = 0;
        SummaryInfoPanelData data = purchaseLike(prominent);
        data.valuesVisible = false;
        data.onToggleValues = [&] { ++toggles; };
        SummaryInfoPanel panel(data);
        show(panel);
        EXPECT_EQ(summaryLabelText(&panel, "summaryTotalValue"), SummaryInfoPanel::kMasked);
        // The real amount must not be in any widget of the panel, not just be absent from the
        // total's label.
        EXPECT_FALSE(findWidgetWithText(&panel, QStringLiteral("R$ 9.876,54")));
        // The profit is left out altogether while values are hidden; it is not masked.
        EXPECT_FALSE(panel.findChild<QLabel *>(QStringLiteral("summaryProfit")));

        ASSERT_TRUE(panel.valuesToggle());
        click(panel.valuesToggle());
        pumpEvents();
        EXPECT_EQ(toggles, 1);
        // The panel only reflects the section's state: still masked.
        EXPECT_EQ(summaryLabelText(&panel, "summaryTotalValue"), SummaryInfoPanel::kMasked);

        // Only new data from the owner unmasks the total, here handed to the same panel.
        data.valuesVisible = true;
        panel.setData(data);
        EXPECT_EQ(summaryLabelText(&panel, "summaryTotalValue"), QStringLiteral("R$ 9.876,54"));
    }
}

TEST_F(SummaryInfoPanelTest, ProminentFrameTakesTheAccentOrGreen) {
    SummaryInfoPanelData data = purchaseLike(true);
    SummaryInfoPanel panel(data);
    // No accent is set yet, so the frame falls back to its green. The accent passed below through
    // setData replaces it on the existing panel.
    EXPECT_EQ(panel.prominentBorderColor(), QColor::fromRgba(0xFF43A047));
    data.accentColor = QColor::fromRgba(0xFFF57C00);
    panel.setData(data);
    EXPECT_EQ(panel.prominentBorderColor(), QColor::fromRgba(0xFFF57C00));
}

TEST_F(SummaryInfoPanelTest, ARestrictedPurchaseShowsNoValueAndNoEye) {
    SalesState state = SalesState::initial();
    state.nextOrderNumber = 77;
    state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
    // Two lines worth 10 × 30 + 2.5 × 10 = 325, weighing 12.5 kg together. The item count is the
    // number of lines, so 2.
    state.purchases = {PurchaseLine{.material = QStringLiteral("Cobre"), .quantity = 10, .unitPrice = 30},
                       PurchaseLine{.material = QStringLiteral("Latão"), .quantity = 2.5, .unitPrice = 10}};
    // The second argument is what restricts the purchase. The panel built further down differs in
    // that argument alone and shows the total and the eye.
    SummaryInfoPanel restricted(purchaseSummaryData(state, true, true));
    show(restricted);
    EXPECT_FALSE(restricted.findChild<QLabel *>(QStringLiteral("summaryTotalValue")));
    EXPECT_FALSE(restricted.valuesToggle());
    // Weight and item count stay visible in a restricted purchase; only the money is withheld.
    EXPECT_EQ(summaryLabelText(&restricted, "summaryWeight"), QStringLiteral("12,50 KG"));
    EXPECT_EQ(summaryLabelText(&restricted, "summaryItems"), QStringLiteral("2"));

    SummaryInfoPanel open(purchaseSummaryData(state, false, true));
    show(open);
    EXPECT_TRUE(open.valuesToggle());
    const QString total = summaryLabelText(&open, "summaryTotalValue");
    // Start and end are checked separately, so the test does not depend on the kind of space
    // between the symbol and the amount.
    EXPECT_TRUE(total.startsWith(QStringLiteral("R$"))) << total.toStdString();
    EXPECT_TRUE(total.endsWith(QStringLiteral("325,00"))) << total.toStdString();
    EXPECT_EQ(open.counterpartyText()->text(), QStringLiteral("Ferro Velho Silva"));
    EXPECT_TRUE(findLabel(&open, QStringLiteral("77")));
}

TEST_F(SummaryInfoPanelTest, TheEyeFlipsTheSavedSwitchAndTheValues) {
    // The saved switch has to be loaded before it is read. The test needs it to start as visible,
    // since the first click is expected to hide the values.
    runTask(UiVisibilityPreferences::ensureLoaded());
    ASSERT_TRUE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
    SalesController controller(AppScope::root());
    SalesState state = controller.state();
    state.sales = {SaleLine{.material = QStringLiteral("Cobre"), .quantity = 2, .unitPrice = 40}};
    controller.setState(state);
    SummaryInfoPanel panel;
    // The panel starts without data and the binding fills it from the controller. Declared last,
    // the binding is destroyed before the controller and the panel it works on. The single sale
    // gives 2 × 40 = 80,00.
    SalesSummaryBinding binding(controller, panel, SalesSummaryBinding::Flow::sale);
    show(panel);
    EXPECT_TRUE(summaryLabelText(&panel, "summaryTotalValue").endsWith(QStringLiteral("80,00")));

    click(panel.valuesToggle());
    // The mask appears only some time after the click, so it is awaited before the switch is read.
    ASSERT_TRUE(waitUntil([&] { return summaryLabelText(&panel, "summaryTotalValue") == SummaryInfoPanel::kMasked; }));
    EXPECT_FALSE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());

    // Saved, not only shown.
    EXPECT_EQ(LocalAppConfigStore::readSwitch(UiVisibilityPreferences::kOperacoesValoresMonetariosVisiveisKey),
              std::optional<bool>(false));
    // A refresh must keep the saved choice: if it brought the values back, the next click would
    // hide them and the wait for 80,00 would fail. That second click also returns the switch to
    // its starting value.
    binding.refresh();
    click(panel.valuesToggle());
    ASSERT_TRUE(waitUntil([&] { return summaryLabelText(&panel, "summaryTotalValue").endsWith(QStringLiteral("80,00")); }));
    EXPECT_TRUE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
}

TEST_F(SummaryInfoPanelTest, ALongNameSlidesAndStopsWhenItFits) {
    QWidget host;
    host.resize(160, 40);
    // Owned by the host, like the second text further down.
    auto *text = new AutoScrollText(QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale Ltda"),
                                    QFont(), false, &host);
    text->resize(160, text->height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(text->overflows());
    EXPECT_TRUE(text->isSliding());
    QScrollBar *bar = text->horizontalScrollBar();
    // Sliding is real movement of the horizontal scroll bar, so the test waits for the first step
    // away from zero.
    ASSERT_TRUE(waitUntil([&] { return bar->value() > 0; }));

    text->setText(QStringLiteral("Ana"));
    EXPECT_FALSE(text->overflows());
    EXPECT_FALSE(text->isSliding());
    // The position has to return to the start, otherwise a short text could remain scrolled out of
    // sight.
    EXPECT_EQ(bar->value(), 0);

    auto *still = new AutoScrollText(QStringLiteral("Ana"), QFont(), true, &host);
    still->resize(160, still->height());
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    still->show();
    pumpEvents();
    EXPECT_FALSE(still->isSliding());
}

TEST_F(SummaryInfoPanelTest, TheSuppliersNameSlidesUntilAShortOneReplacesIt) {
    SummaryInfoPanelData data = purchaseLike(true);
    data.counterpartyValue = QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale do Paraíba Ltda ME");
    SummaryInfoPanel panel(data);
    show(panel, 640);
    // Kept to check below that setData reuses this text element and does not create another one.
    AutoScrollText *name = panel.counterpartyText();
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->isSliding());

    data.counterpartyValue = QStringLiteral("Ana");
    data.totalWeight = 10;
    panel.setData(data);
    // The same text element, now still; the other values follow.
    EXPECT_EQ(panel.counterpartyText(), name);
    // The new name fits, so the slide stops as soon as the data is set, with no event processing
    // in between.
    EXPECT_FALSE(name->isSliding());
    EXPECT_EQ(summaryLabelText(&panel, "summaryWeight"), QStringLiteral("10,00 KG"));
}

TEST_F(SummaryInfoPanelTest, OperationButtonsFollowTheirActions) {
    int added = 0;
    int finalized = 0;
    {
        // Only onAdd is set. A missing batch action removes its button, while missing cancel and
        // finalize actions leave theirs in place but disabled.
        DesktopOperationButtonsRow row({.onAdd = [&] { ++added; }});
        EXPECT_TRUE(findButton(&row, QStringLiteral("Adicionar"))->isEnabled());
        EXPECT_FALSE(findButton(&row, QStringLiteral("Lote")));
        EXPECT_FALSE(findButton(&row, QStringLiteral("Cancelar"))->isEnabled());
        EXPECT_FALSE(findButton(&row, QStringLiteral("Finalizar"))->isEnabled());
        click(findButton(&row, QStringLiteral("Adicionar")));
        EXPECT_EQ(added, 1);
    }
    {
        DesktopOperationButtonsRow row({.onAdd = [] {},
                                        .onBatch = [] {},
                                        .onCancel = [] {},
                                        .onFinalize = [&] { ++finalized; }});
        EXPECT_TRUE(findButton(&row, QStringLiteral("Lote"))->isEnabled());
        EXPECT_TRUE(findButton(&row, QStringLiteral("Cancelar"))->isEnabled());
        click(findButton(&row, QStringLiteral("Finalizar")));
        EXPECT_EQ(finalized, 1);
    }

    struct Case {
        const char *name;
        bool counterpartyOnly;
        bool operationOnly;
        bool clear;
        bool counterpartyShown;
        bool operationShown;
    };
    // Each flag drops the other half of the row, and with neither set both halves show.
    const Case cases[] = {
        {"both", false, false, false, true, true},
        {"counterparty only", true, false, true, true, false},
        {"operation only", false, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopActionButtons buttons;
        buttons.counterpartyLabel = QStringLiteral("Fornecedor");
        buttons.onSelectCounterparty = [] {};
        if (c.clear) {
            buttons.onClearCounterparty = [] {};
        }
        buttons.operation.onAdd = [] {};
        buttons.counterpartyOnly = c.counterpartyOnly;
        buttons.operationOnly = c.operationOnly;
        DesktopActionButtonsRow row(buttons);
        EXPECT_EQ(findButton(&row, QStringLiteral("Fornecedor")) != nullptr, c.counterpartyShown);
        // The clear button needs both its half of the row and an action. In the operation only
        // case the action is set, but the button must still be absent.
        EXPECT_EQ(findButton(&row, QStringLiteral("Limpar Fornecedor")) != nullptr, c.counterpartyShown && c.clear);
        EXPECT_EQ(findButton(&row, QStringLiteral("Adicionar")) != nullptr, c.operationShown);
    }
}

TEST_F(SummaryInfoPanelTest, TheOperatorsCodeIsNeverCutAndTheCounterpartyGivesWay) {
    SummaryInfoPanelData data = purchaseLike(true);
    data.orderLabel = QStringLiteral("Código");
    data.orderValue = QStringLiteral("W3N6MWQ8");
    data.counterpartyLabel = QStringLiteral("Cliente");
    data.counterpartyValue = QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale do Paraíba Ltda");
    // From a wide panel of 1066 px down to 520 px, where the long name cannot fit beside the code.
    for (const int width : {1366 - 300, 690, 520}) {
        SCOPED_TRACE(width);
        SummaryInfoPanel panel(data);
        show(panel, width);
        auto *code = panel.findChild<SummaryValueLabel *>(QStringLiteral("summaryOrder"));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->text(), data.orderValue);
        // The area inside the label must be at least as wide as the text drawn in its font, so no
        // character of the code is cut.
        EXPECT_GE(code->contentsRect().width(), code->fontMetrics().horizontalAdvance(data.orderValue));
        auto *counterparty = panel.findChild<QWidget *>(QStringLiteral("summaryCounterparty"));
        ASSERT_TRUE(counterparty);
        // geometry() is relative to the parent widget, so the blocks that hold the two labels are
        // compared and not the labels themselves.
        const QRect codePart = code->parentWidget()->geometry();
        const QRect namePart = counterparty->parentWidget()->geometry();
        EXPECT_LT(codePart.right(), namePart.left()) << "the name gives way, it never covers the code";

        // A longer code handed in later is whole too.
        SummaryInfoPanelData longer = data;
        // The same label is checked again after setData, once pumpEvents has let the layout give
        // it the width for the longer text.
        longer.orderValue = QStringLiteral("WWMMWWMM99");
        panel.setData(longer);
        pumpEvents();
        EXPECT_EQ(code->text(), longer.orderValue);
        EXPECT_GE(code->contentsRect().width(), code->fontMetrics().horizontalAdvance(longer.orderValue));
    }
}
