// The "Exportar Relatório Fiscal" flow against the loopback fake service, in
// an offscreen window: a failed page, the question at the gathering's limit,
// the dialog with its cards, and its PDF preview.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/finance/state/finance_fiscal_report_rules.h"
#include "presentation/features/finance/widgets/finance_fiscal_report_dialog.h"
#include "presentation/features/finance/widgets/finance_fiscal_report_flow.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFlowOrders = u"/api/orders"_s;

// One order row of the list. The last digit of the number becomes the hour: 999 gives 09:00 and
// 1001 gives 01:00. The payee and payment fields are added just for a positive payment id; without
// one the row has no payment form at all.
QJsonObject compra(int numero, qint64 pagamentoId = 0) {
    QJsonObject row{{"orderNumber", QString::number(numero)},
                    {"supplier", u"Fornecedor %1"_s.arg(numero)},
                    {"total", 100},
                    {"timestamp", u"2025-03-14T0%1:00:00"_s.arg(numero % 10)}};
    if (pagamentoId > 0) {
        row.insert("pagamento_id"_L1, pagamentoId);
        row.insert("nome_pix"_L1, u"Maria Lima"_s);
        row.insert("tipo_pagamento"_L1, u"PIX"_s);
    }
    return row;
}

// One page of the order list. With mais set it announces a further page, which makes the flow ask
// again.
FakeReply paginaFluxo(const QJsonArray &rows, bool mais = false) {
    return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", mais}}}});
}

// Holds the window the flow runs in and a flag telling whether the flow last started is still
// going.
class FinanceFiscalReportFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        service.on(u"GET"_s, u"/api/orders/*"_s, FakeReply::json(QJsonObject{}, 404));
        // Answers with an entry for each order number asked for, holding one line of copper with
        // quantity 2 and value 50, so quantities in the dialog can be worked out from the number
        // of orders.
        service.on(u"POST"_s, u"/api/orders/items-batch"_s, [](const RecordedRequest &r) {
            QJsonObject map;
            for (const QJsonValue &n : r.json().toObject().value("order_numbers"_L1).toArray()) {
                map.insert(n.toString(),
                           QJsonArray{QJsonObject{{"material", u"Cobre"_s}, {"quantity", 2}, {"valor", 50}}});
            }
            return FakeReply::json(map);
        });
        window = std::make_unique<RoutedWindow>();
        window->resize(900, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        // A flow waiting on an open dialog cannot end, so the routes are rejected first, then the
        // flow is waited for, and the window it uses is destroyed last.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->reject();
        }
        // The flag is null when a test never called press().
        if (running) {
            waitUntil([&] { return !*running; });
        }
        window.reset();
    }

    // Starts the flow without waiting for it. Each press makes a new flag and the callback holds
    // its own copy of the pointer, so the end of an earlier flow cannot clear the flag of a later
    // one.
    void press() {
        running = std::make_shared<bool>(true);
        auto flag = running;
        QCoro::connect(exportarRelatorioFiscal(window.get(), SalesLocalDataSource{}), window.get(),
                       [flag] { *flag = false; });
    }

    // Returns null while no visible route holds the fiscal report dialog, which lets tests use it
    // both to wait for the dialog and to show that none opened.
    FinanceFiscalReportDialog *dialog() const {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *d = qobject_cast<FinanceFiscalReportDialog *>(route->content())) {
                return d;
            }
        }
        return nullptr;
    }

    std::unique_ptr<RoutedWindow> window;
    std::shared_ptr<bool> running;
};

}  // namespace

TEST_F(FinanceFiscalReportFlowTest, AFailedPageShowsTheFailureAndALaterPressGathersTheDayAnew) {
    int pedido = 0;
    // The first page is full and announces more, so the flow asks for a second one, which fails.
    service.on(u"GET"_s, kFlowOrders, [&](const RecordedRequest &) {
        ++pedido;
        if (pedido == 2) {
            return FakeReply::json(QJsonObject{{"error", u"x"_s}}, 500);
        }
        QJsonArray rows;
        for (int i = 0; i < 100; ++i) {
            rows.append(compra(2000 + i));
        }
        return paginaFluxo(rows, true);
    });
    press();
    ASSERT_TRUE(waitForSnack(FinanceFiscalReportTexts::kFalha));
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
    EXPECT_EQ(dialog(), nullptr);
    // Items are not requested once a page has failed, even though 100 orders had already come in.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 0);

    // Two orders of one payee, newest first.
    service.on(u"GET"_s, kFlowOrders, paginaFluxo(QJsonArray{compra(1000, 5), compra(999, 5), compra(1001)}));
    // The count runs over the whole test, so the earlier requests are taken off. One more is
    // expected, as this page announces no other.
    const int antes = service.count(u"GET"_s, kFlowOrders);
    press();
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(service.count(u"GET"_s, kFlowOrders), antes + 1);
    FinanceFiscalReportDialog *d = dialog();
    // Orders 1000 and 999 share payment 5 and count as one payment; 1001 has no payment id and
    // stands alone, which makes 2. The total is 3 orders of 100 each.
    EXPECT_TRUE(d->subtituloLabel()->text().contains(u" · 2 pagamento(s) · Total R$"_s));
    EXPECT_TRUE(d->subtituloLabel()->text().contains(u"300,00"_s));
    const QString texto = visibleText(d);
    EXPECT_TRUE(texto.contains(u"Pedido(s) #1000, #999 · "_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"2 pedido(s)"_s));
    EXPECT_TRUE(texto.contains(u"Forma: PIX"_s));
    EXPECT_TRUE(texto.contains(u"Forma: Não informada"_s));
    // Quantity 2 from order 1000 plus 2 from order 999.
    EXPECT_TRUE(texto.contains(u"4.00 · R$"_s)) << "the two orders' copper merged";
    EXPECT_TRUE(*running) << "the flow lasts while the dialog is open";

    clickThroughWindow(d->fecharButton());
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
}

TEST_F(FinanceFiscalReportFlowTest, ADayCutAtTheLimitAsksBeforeTheDialogOpens) {
    int pedido = 0;
    // Numbers run from 1000 to 1099 on the first page, 2000 to 2099 on the second and so on, so no
    // order repeats. Each page announces more, which leaves the limit as the one thing that ends
    // the gathering.
    service.on(u"GET"_s, kFlowOrders, [&](const RecordedRequest &) {
        ++pedido;
        QJsonArray rows;
        for (int i = 0; i < 100; ++i) {
            rows.append(QJsonObject{{"orderNumber", QString::number(pedido * 1000 + i)}, {"total", 1}});
        }
        return paginaFluxo(rows, true);
    });
    press();
    ASSERT_NO_FATAL_FAILURE(answerRoute(FinanceFiscalReportTexts::kCorte, FinanceFiscalReportTexts::kCancelar));
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
    EXPECT_EQ(dialog(), nullptr);
    // 50 pages of 100 rows are 5000 orders. Cancelling the question then ends the flow before
    // items are requested.
    EXPECT_EQ(service.count(u"GET"_s, kFlowOrders), 50);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 0);
}

TEST_F(FinanceFiscalReportFlowTest, AnEmptyDayAndSavingThePdfOverTheDialog) {
    service.on(u"GET"_s, kFlowOrders, paginaFluxo(QJsonArray{}));
    press();
    ASSERT_TRUE(waitForSnack(FinanceFiscalReportTexts::kNenhumaCompra));
    // The first flow has to end before the next press, as press() replaces the flag being watched.
    ASSERT_TRUE(waitUntil([&] { return !*running; }));

    service.on(u"GET"_s, kFlowOrders, paginaFluxo(QJsonArray{compra(1000, 5)}));
    press();
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    QPointer<FinanceFiscalReportDialog> d = dialog();
    clickThroughWindow(d->salvarPdfButton());
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Reset on each poll, so a preview found earlier and since hidden or destroyed is not
        // returned.
        preview = nullptr;
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *p = qobject_cast<PdfPreviewScreen *>(w); p && p->isVisible()) {
                preview = p;
            }
        }
        return preview != nullptr;
    }));
    EXPECT_EQ(preview->mode(), PdfPreviewScreen::Mode::document);
    auto *title = preview->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->toolTip().startsWith(u"Relatório fiscal — "_s)) << title->toolTip().toStdString();
    // The screen can be visible before its document is ready, so the bytes are waited for. A PDF
    // begins with this marker.
    ASSERT_TRUE(waitUntil([&] { return preview->currentPdf().startsWith("%PDF-"); }));

    // Closing may hide the preview or destroy it. The guarded pointer turns null in the second
    // case, where the plain one would dangle.
    QPointer<PdfPreviewScreen> guard(preview);
    auto *close = preview->findChild<QToolButton *>(u"pdfPreviewClose"_s);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull() || !guard->isVisible(); }));
    EXPECT_TRUE(d && d->isVisible()) << "the dialog stays under the preview";
    // Closing the preview does not end the flow; closing the dialog below does.
    EXPECT_TRUE(*running);
    clickThroughWindow(d->fecharButton());
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
}
