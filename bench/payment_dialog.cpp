// One keystroke in the payment confirmation dialog, offscreen: in a part's
// value (redistribution, summary and the refresh of every field) for a
// purchase of 200 items with 4 parts and for a sale with 4 parts, and in the
// weight field of the open materials sheet of that purchase. Each must stay
// well under a frame (16 ms): the cashier feels any lag while typing.
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/features/caixa/widgets/caixa_materials_sheet.h"
#include "presentation/features/caixa/widgets/caixa_order_info_card.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QJsonObject purchaseLookup() {
    QJsonArray items;
    double total = 0;
    for (int i = 0; i < 200; ++i) {
        const double quantity = 10 + i;
        const double price = 2.5 + (i % 7);
        total += quantity * price;
        items.append(QJsonObject{{"id", i + 1}, {"material_id", 100 + i}, {"material", QStringLiteral("MATERIAL %1").arg(i)},
                                 {"quantity", quantity}, {"unitPrice", price}, {"total", quantity * price}});
    }
    QJsonArray parts;
    for (const char *method : {"pix", "dinheiro", "cheque", "transferencia"}) {
        parts.append(QJsonObject{{"method", method}, {"value", total / 4}});
    }
    return QJsonObject{{"kind", "compra"}, {"number", "9000"}, {"valorFinal", total}, {"items", items},
                       {"paymentParts", parts}};
}

QJsonObject saleLookup() {
    QJsonArray parts;
    for (const char *method : {"pix", "dinheiro", "cheque", "cartao"}) {
        parts.append(QJsonObject{{"method", method}, {"value", 250}});
    }
    return QJsonObject{{"kind", "venda"}, {"number", "9001"}, {"value", 1000}, {"paymentParts", parts}};
}

// A form shown on its own, as the dialog holds it.
struct OpenForm {
    explicit OpenForm(const QJsonObject &lookup) : payment(qv::CaixaPaymentLookup::fromJson(lookup)) {
        qv::CaixaFinancialConfirmRequest request;
        request.lookup = payment;
        request.hasOpenSession = true;
        request.canReviewRestrictedPurchase = true;
        form = std::make_unique<qv::CaixaFinancialConfirmationForm>(&payment, std::move(request));
        form->resize(980, 900);
        form->show();
        qv::test::pumpEvents();
    }
    qv::CaixaPaymentLookup payment;
    std::unique_ptr<qv::CaixaFinancialConfirmationForm> form;
};

// Types one digit and takes it back, as alternate keystrokes.
void keystrokes(benchmark::State &state, QLineEdit *field) {
    if (!field) {
        state.SkipWithError("no field");
        return;
    }
    field->setFocus();
    field->end(false);
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_1, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("1"));
        QApplication::sendEvent(field, &press);
        typed = !typed;
        benchmark::DoNotOptimize(field->text().size());
    }
}

void BM_PurchasePartKeystroke(benchmark::State &state) {
    OpenForm open(purchaseLookup());
    keystrokes(state, open.form->findChild<QLineEdit *>(QStringLiteral("Valor 2")));
}

void BM_SalePartKeystroke(benchmark::State &state) {
    OpenForm open(saleLookup());
    open.form->state().addPaymentPart();
    keystrokes(state, open.form->findChild<QLineEdit *>(QStringLiteral("Valor 1")));
}

void BM_SheetWeightKeystroke(benchmark::State &state) {
    OpenForm open(purchaseLookup());
    qv::CaixaOrderInfoCard *card = open.form->findChild<qv::CaixaOrderInfoCard *>();
    if (!card) {
        state.SkipWithError("no order card");
        return;
    }
    auto opening = card->openMateriaisBottomSheet();
    qv::test::waitUntil([&] { return card->sheet() != nullptr; });
    qv::CaixaMaterialsSheet *sheet = card->sheet();
    if (!sheet) {
        state.SkipWithError("no sheet");
        return;
    }
    card->review().toggleEditingRow(100);
    sheet->rebuild();
    qv::test::pumpEvents();
    keystrokes(state, sheet->qtyField());
    open.form.reset();
    qv::test::pumpEvents();
}

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

BENCHMARK(BM_PurchasePartKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalePartKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWeightKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
