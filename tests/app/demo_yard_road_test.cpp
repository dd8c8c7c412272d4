// The demo yard's own road: the program as main() starts it, on the seeded
// yard the stand-in service serves, driven by the keys and clicks a person
// gives its window. A purchase of two materials is finalized, found in
// "Pedidos" with its details, paid at the cash desk by its number and then
// shown as paid; a sale is received at the cash desk by the code its stored
// message names, and its details then read what was received.
#include "async_helpers.h"
#include "drawer_steps.h"
#include "feedback_recorder.h"
#include "program_by_keys.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window_config.h"
#include "domain/entities/order_summary.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class DemoYardRoadTest : public ProgramByKeysFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramByKeysFixture::SetUp());
        // The yard's time clocks where every connection is refused.
        SeededYard::seed(service, ownRefusingIp());
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        ProgramByKeysFixture::TearDown();
    }

    // The button of that text a person sees under the root (a narrow window
    // keeps a second copy of some rows, hidden).
    static QAbstractButton *seen(QWidget *root, const QString &text) {
        if (!root) {
            return nullptr;
        }
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text().trimmed() == text) {
                return button;
            }
        }
        return nullptr;
    }

    // The texts a person reads under the widget, the money's non-breaking spaces read as spaces.
    static QString readable(QWidget *root) { return visibleText(root).replace(QChar(0x00A0), u' '); }

    // A click on the widget as a person gives it: scrolled into view first
    // (the window's rows of buttons scroll when it is narrow), on its centre.
    static void press(QWidget *widget) {
        ASSERT_TRUE(widget);
        scrollIntoView(widget);
        clickThroughWindow(widget);
    }

    // A click where a person clicks: the point of the widget, through its window.
    static void clickAt(QWidget *widget, QPoint point) {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), point));
    }

    // The counterparty picker of the section: the name typed, Enter on the row it shows.
    ::testing::AssertionResult pickCounterparty(QAbstractButton *button, const QString &title, const QString &typed,
                                                QWidget *section, const QString &chosen) {
        press(button);
        QPointer<QuarvDialogRoute> picker = waitForRoute(title);
        if (!picker) {
            return ::testing::AssertionFailure() << "no " << title.toStdString();
        }
        waitUntilQuiet([this] { return service.requests().size(); });
        keys.type(typed, 120ms);
        waitUntilQuiet([this] { return service.requests().size(); });
        keys.press(Qt::Key_Return, 150ms);
        if (!waitUntil([&] { return !stillOpen(picker) && readable(section).contains(chosen); })) {
            return ::testing::AssertionFailure() << "the section shows " << readable(section).toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // The keyboard on the window that holds the widget, as a window manager
    // gives it back once the dialog that held it closed.
    static void keyboardTo(QWidget *widget) {
        QWidget *window = widget->window();
        if (QGuiApplication::focusWindow() != window->windowHandle()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
    }

    // One line typed into the section's form: the material, Enter on its
    // suggestion, the quantity, Enter, and Enter on the price it filled in.
    ::testing::AssertionResult addLine(WeighedLineForm *form, LinesTable *lines, const QString &material,
                                       const QString &quantity, const QString &price) {
        const qsizetype before = lines->rows().size();
        keyboardTo(form);
        press(form->materialField());
        keys.type(material, 120ms);
        if (!waitUntil([&] { return !form->materialField()->options().isEmpty(); })) {
            return ::testing::AssertionFailure() << "no suggestion for " << material.toStdString();
        }
        keys.press(Qt::Key_Return, 150ms);
        if (!waitUntil([&] { return form->unitPriceField()->text() == price && form->quantityEdit()->hasFocus(); })) {
            return ::testing::AssertionFailure() << "the price field reads " << form->unitPriceField()->text().toStdString();
        }
        keys.type(quantity, 120ms);
        keys.press(Qt::Key_Return, 150ms);
        if (!waitUntil([&] { return form->unitPriceField()->hasFocus(); })) {
            return ::testing::AssertionFailure() << "Enter did not reach the price";
        }
        keys.press(Qt::Key_Return, 150ms);
        if (!waitUntil([&] { return lines->rows().size() == before + 1; })) {
            return ::testing::AssertionFailure() << "the line was not added";
        }
        return ::testing::AssertionSuccess();
    }

    // "Nenhum" on the receipt wheel of a finalize dialog, clicked where it shows.
    static void chooseNoReceipt(QuarvDialogRoute *route) {
        auto *wheel = route->findChild<WheelSelector *>();
        if (!wheel) {
            return;
        }
        const int none = static_cast<int>(wheel->items().indexOf(u"Nenhum"_s));
        ASSERT_GE(none, 0);
        // Each click on the label beside the one in the middle turns the
        // wheel one step, on the part of that label the wheel shows.
        while (wheel->settledIndex() != none) {
            const int next = wheel->settledIndex() + (wheel->settledIndex() < none ? 1 : -1);
            const QRect shown = wheel->rect().adjusted(4, 4, -4, -4);
            const QPoint centre = wheel->labelRect(next).center().toPoint();
            clickAt(wheel, QPoint(std::clamp(centre.x(), shown.left(), shown.right()), shown.center().y()));
            ASSERT_TRUE(waitUntil([&] { return wheel->settledIndex() == next && !wheel->isAnimating(); }))
                << "the wheel stands on " << wheel->settledIndex();
        }
    }

    // The orders' list shown now, and its model.
    static QListView *ordersList() {
        OrdersScreen *orders = shown<OrdersScreen>();
        auto *list = orders ? orders->findChild<QListView *>(u"ordersList"_s) : nullptr;
        return list && list->isVisible() && qobject_cast<OrdersListModel *>(list->model()) ? list : nullptr;
    }

    // The row of the order in the list as it stands; none while it is not listed.
    static std::optional<int> rowOf(const QString &number) {
        QListView *list = ordersList();
        auto *model = list ? qobject_cast<OrdersListModel *>(list->model()) : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->orderAt(row) && model->orderAt(row)->orderNumber == number) {
                return row;
            }
        }
        return std::nullopt;
    }

    // Menu → Pedidos; true once the order is listed and the list read what it asked.
    ::testing::AssertionResult openOrders(const QString &number) {
        if (::testing::AssertionResult chosen = chooseInDrawer(mainDesktopWindow(), u"Pedidos"_s); !chosen) {
            return chosen;
        }
        if (!waitUntil([&] { return rowOf(number).has_value(); }, 15000ms)) {
            return ::testing::AssertionFailure() << "order " << number.toStdString() << " is not listed";
        }
        waitUntilQuiet([this] { return service.requests().size(); });
        return ::testing::AssertionSuccess();
    }

    // Whether the order's badge reads paid, once the list knows.
    static std::optional<bool> paidBadge(const QString &number) {
        std::optional<bool> paid;
        waitUntil([&] {
            const std::optional<int> row = rowOf(number);
            const QVariant value = row ? ordersList()->model()->index(*row, 0).data(OrdersListModel::PaidRole) : QVariant();
            if (value.isValid()) {
                paid = value.toBool();
            }
            return paid.has_value();
        });
        return paid;
    }

    // The order's row clicked, and its details once they show their total.
    OrdersDetailsScreen *openDetails(const QString &number) {
        const std::optional<int> row = rowOf(number);
        if (!row) {
            return nullptr;
        }
        QListView *list = ordersList();
        clickAt(list->viewport(), list->visualRect(list->model()->index(*row, 0)).center() - QPoint(100, 0));
        OrdersDetailsScreen *details = nullptr;
        waitUntil(
            [&] {
                details = shownAnywhere<OrdersDetailsScreen>();
                return details && details->findChild<QLabel *>(u"orderDetailsTotal"_s);
            },
            15000ms);
        waitUntilQuiet([this] { return service.requests().size(); });
        return details;
    }

    static void leaveDetails(OrdersDetailsScreen *details) {
        press(details->findChild<QAbstractButton *>(u"orderDetailsBack"_s));
        ASSERT_TRUE(waitUntil([] { return shownAnywhere<OrdersDetailsScreen>() == nullptr; }));
    }

    // Menu → Caixa → "Escanear QR Code", the code typed and confirmed: the
    // financial confirmation it opens.
    QuarvDialogRoute *openAtTheCashDesk(const QString &code, const QString &title) {
        EXPECT_TRUE(chooseInDrawer(mainDesktopWindow(), u"Caixa"_s));
        CaixaScreen *caixa = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (caixa = shown<CaixaScreen>()) != nullptr; }));
        if (!caixa) {
            return nullptr;
        }
        waitUntilQuiet([this] { return service.requests().size(); });
        QAbstractButton *scan = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (scan = seen(caixa, u"Escanear QR Code"_s)) && scan->isEnabled(); }));
        press(scan);
        AppQrScannerPage *page = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (page = shownAnywhere<AppQrScannerPage>()) != nullptr; }));
        if (!page) {
            return nullptr;
        }
        keyboardTo(page);
        press(page->codeField());
        EXPECT_TRUE(waitUntil([&] { return page->codeField()->hasFocus(); }));
        keys.type(code, 120ms);
        press(page->confirmButton());
        return waitForRoute(title);
    }

    // "Confirmar" in the financial confirmation, then in "Confirmação de
    // pagamento", and "no" to each question that follows (the dialog's
    // title, then its button); true once the service took the payment, the
    // questions were answered and the cash desk read its session again.
    ::testing::AssertionResult confirmPayment(QuarvDialogRoute *confirmation,
                                              const QList<std::pair<QString, QString>> &questions) {
        const int before = service.count(u"POST"_s, u"/api/caixa/confirm-payment"_s);
        press(seen(confirmation, u"Confirmar"_s));
        QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
        if (!sure) {
            return ::testing::AssertionFailure() << "no final confirmation";
        }
        press(seen(sure, u"Confirmar"_s));
        for (const auto &[title, no] : questions) {
            QPointer<QuarvDialogRoute> question = waitForRoute(title);
            if (!question) {
                return ::testing::AssertionFailure() << "no \"" << title.toStdString() << "\"; last message: "
                                                     << (lastFeedback() ? lastFeedback()->message.toStdString() : "");
            }
            press(seen(question, no));
            if (!waitUntil([&] { return !stillOpen(question); })) {
                return ::testing::AssertionFailure() << "\"" << title.toStdString() << "\" stays open";
            }
        }
        if (!waitUntil([&] { return service.count(u"POST"_s, u"/api/caixa/confirm-payment"_s) == before + 1; })) {
            return ::testing::AssertionFailure() << "the payment was sent "
                                                 << service.count(u"POST"_s, u"/api/caixa/confirm-payment"_s) - before
                                                 << " times";
        }
        // The cash desk reads its session again.
        waitUntilQuiet([this] { return service.requests().size(); });
        if (!visibleRoutes().isEmpty()) {
            return ::testing::AssertionFailure() << "a dialog is left: " << readable(visibleRoutes().last()).toStdString();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DemoYardRoadTest, APurchaseOfTwoMaterialsIsFoundInTheOrdersAndPaidAtTheCashDeskByItsNumber) {
    ASSERT_TRUE(startAndLogIn(SeededYard::kLogin));
    PurchaseSection *purchase = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (purchase = shown<PurchaseSection>()) != nullptr; }, 15000ms));
    waitUntilQuiet([this] { return service.requests().size(); });

    ASSERT_TRUE(pickCounterparty(purchase->supplierButton(), u"Selecionar fornecedor"_s, u"Sucataria"_s, purchase,
                                 u"Sucataria Boa Vista"_s));
    ASSERT_TRUE(addLine(purchase->form(), purchase->linesTable(), u"Cobre misto"_s, u"12,5"_s, u"38,50"_s));
    ASSERT_TRUE(addLine(purchase->form(), purchase->linesTable(), u"Alumínio lata"_s, u"40"_s, u"6,20"_s));
    ASSERT_TRUE(waitUntil([&] { return readable(purchase).contains(u"R$ 729,25"_s); }))
        << readable(purchase).toStdString();

    // "Finalizar", without a receipt, "Finalizar", "Sim".
    ASSERT_TRUE(waitUntil([&] { return purchase->finalizeButton()->isEnabled(); }));
    press(purchase->finalizeButton());
    QuarvDialogRoute *finalize = waitForRoute(u"Finalizar compra"_s);
    ASSERT_TRUE(finalize);
    waitUntilQuiet([this] { return service.requests().size(); });
    ASSERT_NO_FATAL_FAILURE(chooseNoReceipt(finalize));
    press(seen(finalize, u"Finalizar"_s));
    QuarvDialogRoute *sure = waitForRoute(u"Confirmar finalização"_s);
    ASSERT_TRUE(sure);
    press(seen(sure, u"Sim"_s));
    ASSERT_TRUE(waitUntil([] {
        return lastFeedback() && lastFeedback()->message.startsWith(u"Compra registrada com sucesso (pedido 5307)."_s);
    }, 15000ms)) << (lastFeedback() ? lastFeedback()->message.toStdString() : "no message");
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders"_s), 1);

    // In "Pedidos", still to pay, with its lines and total.
    ASSERT_TRUE(openOrders(u"5307"_s));
    EXPECT_EQ(paidBadge(u"5307"_s), false);
    OrdersDetailsScreen *details = openDetails(u"5307"_s);
    ASSERT_TRUE(details);
    const QString shownDetails = readable(details);
    for (const QString &text : {u"Fornecedor: Sucataria Boa Vista"_s, u"Total: R$ 729,25"_s, u"Cobre misto"_s,
                                u"Total: R$ 481,25"_s, u"Alumínio lata"_s, u"Total: R$ 248,00"_s,
                                u"Peso total: 52,50 kg"_s}) {
        EXPECT_TRUE(shownDetails.contains(text)) << text.toStdString() << " in\n" << shownDetails.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(leaveDetails(details));

    // At the cash desk by its number: paid.
    QuarvDialogRoute *confirmation = openAtTheCashDesk(u"5307"_s, u"Confirmação financeira — Compra"_s);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(routeShows(confirmation, u"Sucataria Boa Vista"_s));
    ASSERT_TRUE(confirmPayment(confirmation, {{u"Imprimir cupom"_s, u"Não"_s}}));
    const QJsonObject sent = service.lastRequest(u"POST"_s, u"/api/caixa/confirm-payment"_s).json().toObject();
    EXPECT_EQ(sent.value("codigo").toString(), u"5307"_s);

    ASSERT_TRUE(openOrders(u"5307"_s));
    EXPECT_TRUE(waitUntil([&] { return paidBadge(u"5307"_s) == true; })) << "the purchase shows as paid";
}

TEST_F(DemoYardRoadTest, ASaleIsReceivedAtTheCashDeskByItsCodeAndItsDetailsReadWhatWasReceived) {
    ASSERT_TRUE(startAndLogIn(SeededYard::kLogin));
    ASSERT_TRUE(waitUntil([&] { return shown<PurchaseSection>() != nullptr; }, 15000ms));
    waitUntilQuiet([this] { return service.requests().size(); });
    // "Venda" on the window's bar.
    QTabBar *tabs = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QTabBar *bar : mainDesktopWindow()->findChildren<QTabBar *>(u"topBarSubmenuTabs"_s)) {
            if (bar->isVisible()) {
                tabs = bar;
            }
        }
        return tabs != nullptr;
    }));
    int saleTab = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        saleTab = tabs->tabText(i) == u"Venda"_s ? i : saleTab;
    }
    ASSERT_GE(saleTab, 0);
    clickAt(tabs, tabs->tabRect(saleTab).center());
    SaleSection *sale = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sale = shown<SaleSection>()) != nullptr; }, 10000ms));
    waitUntilQuiet([this] { return service.requests().size(); });

    ASSERT_TRUE(pickCounterparty(sale->clientButton(), u"Selecionar cliente"_s, u"Metais"_s, sale,
                                 u"Metais Paraná Ltda"_s));
    ASSERT_TRUE(addLine(sale->form(), sale->linesTable(), u"Cobre misto"_s, u"10"_s, u"46,20"_s));
    ASSERT_TRUE(waitUntil([&] { return sale->finalizeButton()->isEnabled(); }));
    press(sale->finalizeButton());
    QuarvDialogRoute *finalize = waitForRoute(u"Confirmar venda"_s);
    ASSERT_TRUE(finalize);
    waitUntilQuiet([this] { return service.requests().size(); });
    ASSERT_NO_FATAL_FAILURE(chooseNoReceipt(finalize));
    press(seen(finalize, u"Confirmar"_s));
    // The stored message names the sale and the code the service gave it.
    QString code;
    ASSERT_TRUE(waitUntil([&] {
        const QRegularExpressionMatch match =
            QRegularExpression(u"^Venda registrada com sucesso \\(pedido 5307\\)\\. Código legado: (\\w+)\\."_s)
                .match(lastFeedback() ? lastFeedback()->message : QString());
        code = match.captured(1);
        return match.hasMatch();
    }, 15000ms)) << (lastFeedback() ? lastFeedback()->message.toStdString() : "no message");

    ASSERT_TRUE(openOrders(u"5307"_s));
    OrdersDetailsScreen *details = openDetails(u"5307"_s);
    ASSERT_TRUE(details);
    for (const QString &text : {u"Cliente: Metais Paraná Ltda"_s, u"Total: R$ 462,00"_s, u"Status: Pendente"_s,
                                u"Valor recebido: R$ 0,00"_s, u"Valor pendente: R$ 462,00"_s}) {
        EXPECT_TRUE(readable(details).contains(text)) << text.toStdString() << " in\n"
                                                         << readable(details).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(leaveDetails(details));

    // At the cash desk by its code: the whole value received in cash.
    QuarvDialogRoute *confirmation = openAtTheCashDesk(code, u"Confirmação financeira — Venda"_s);
    ASSERT_TRUE(confirmation);
    QLineEdit *value = nullptr;
    for (QLineEdit *field : confirmation->findChildren<QLineEdit *>()) {
        value = field->isVisible() && field->placeholderText() == u"Valor 1"_s ? field : value;
    }
    ASSERT_TRUE(value);
    press(value);
    ASSERT_TRUE(waitUntil([&] { return value->hasFocus() && QGuiApplication::focusWindow(); }));
    keys.type(u"462,00"_s, 120ms);
    ASSERT_TRUE(confirmPayment(confirmation, {{u"Comprovante de pagamento"_s, u"Nao"_s}}));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/caixa/confirm-payment"_s).json().toObject().value("codigo").toString(),
              code.toUpper());

    ASSERT_TRUE(openOrders(u"5307"_s));
    details = openDetails(u"5307"_s);
    ASSERT_TRUE(details);
    for (const QString &text : {u"Status: Pago"_s, u"Valor recebido: R$ 462,00"_s, u"Valor pendente: R$ 0,00"_s}) {
        EXPECT_TRUE(waitUntil([&] { return readable(details).contains(text); }))
            << text.toStdString() << " in\n" << readable(details).toStdString();
    }
}

}  // namespace
