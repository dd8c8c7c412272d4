/*
 * Runs the questions asked while a sale or purchase is being edited and finalized: deduction kind
 * and value, new photos for a line, and registering a counterparty. Each dialog test starts a task
 * on the host window, finds the route by a text it shows, acts on it and then runs the task to
 * read the answer. An empty optional stands for no answer, and the photo question adds true and
 * false to that. Pending photos and the registration page's factory live outside the fixture, so
 * the steps that change them depend on their order. The finalize frame, the checklist fingerprint
 * and the layout of the value dialog are checked as well.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The host is shown and exposed before a test starts, so the dialogs have a real window of known
// size to lay themselves out in.
class SalesOperationPromptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
};

TEST_F(SalesOperationPromptsTest, DeductionKindAnswersTheChosenKindOrNothing) {
    const struct {
        const char *press;
        std::optional<ItemPesoDescontoTipo> answer;
    } cases[] = {{"Tara", ItemPesoDescontoTipo::tara},
                 {"Impureza", ItemPesoDescontoTipo::impureza},
                 {"Cancelar", std::nullopt}};
    for (const auto &c : cases) {
        auto task = perguntarTipoDescontoPeso(&host, QStringLiteral("Cobre"), QStringLiteral("KG"), 1234.5);
        QPointer<QuarvDialogRoute> route = waitForRoute(kDescontoTipoTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, QStringLiteral("Material: Cobre\nQuantidade atual: 1.234,50 KG\n\n"
                                                     "Escolha o tipo de desconto. O valor será gravado no pedido.")));
        // A click beside the dialog must not count as an answer; it stays open until a button is
        // pressed.
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        click(findButton(route, QString::fromLatin1(c.press)));
        EXPECT_EQ(runTask(std::move(task)), c.answer) << c.press;
    }
}

TEST_F(SalesOperationPromptsTest, DeductionValueReadsCommasAndRefusesWhatIsNoNumber) {
    // A comma or a point may mark the decimals, and surrounding blanks are dropped. "nan" and
    // "1e3" are refused although a general number parser would take them, and so is the negative
    // "-2".
    const struct {
        const char *typed;
        std::optional<double> answer;
    } cases[] = {{"0,5", 0.5},          {" 1.25 ", 1.25},       {"", std::nullopt}, {"abc", std::nullopt},
                 {"nan", std::nullopt}, {"1e3", std::nullopt}, {"-2", std::nullopt}};
    for (const auto &c : cases) {
        auto task = perguntarValorDescontoPeso(&host, QStringLiteral("Alumínio"), QStringLiteral("KG"),
                                               ItemPesoDescontoTipo::impureza, 10);
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Desconto de Impureza"));
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, QStringLiteral("Impureza (KG)")));
        auto *field = route->findChild<QLineEdit *>(QStringLiteral("descontoValorField"));
        ASSERT_TRUE(field);
        field->setText(QString::fromLatin1(c.typed));
        click(findButton(route, QStringLiteral("Aplicar")));
        // Applying an unreadable value still closes the dialog and gives nothing, so the caller
        // cannot tell "abc" from a cancel.
        EXPECT_EQ(runTask(std::move(task)), c.answer) << c.typed;
    }
    // The same reading is available without a dialog.
    EXPECT_EQ(lerValorDescontoPeso(QStringLiteral("2,75")), 2.75);

    // A valid value is typed this time, so the empty answer can come from nothing but the cancel.
    auto task = perguntarValorDescontoPeso(&host, QStringLiteral("Ferro"), QStringLiteral("KG"),
                                           ItemPesoDescontoTipo::tara, 10);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Desconto de Tara"));
    ASSERT_TRUE(route);
    route->findChild<QLineEdit *>(QStringLiteral("descontoValorField"))->setText(QStringLiteral("3"));
    click(findButton(route, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// The answer has three values. True means go on with new photos, which also holds for a line that
// has none; false means keep the old ones; nothing means the question was dismissed.
TEST_F(SalesOperationPromptsTest, NewPhotosQuestionAndItsStepOnTheController) {
    const QString lineId = QStringLiteral("123e4567-e89b-12d3-a456-426614174000");
    SalesController controller{SalesLocalDataSource()};

    // A line without photos is not asked about.
    EXPECT_EQ(runTask(decidirImagensAoEditarLinha(&host, &controller, lineId)), true);
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Saved directly in the pending store, which is looked up by line id. The controller takes no
    // part, so its tick is still untouched when it is read further down.
    runTask(ItemPedidoImagensPendentes::salvar(lineId, QByteArray("jpeg-1"), std::nullopt));
    ASSERT_TRUE(ItemPedidoImagensPendentes::temImagens(lineId));
    {
        auto task = decidirImagensAoEditarLinha(&host, &controller, lineId);
        QPointer<QuarvDialogRoute> route = waitForRoute(kImagensItemTitle);
        ASSERT_TRUE(route);
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        click(findButton(route, QStringLiteral("Manter anterior")));
        EXPECT_EQ(runTask(std::move(task)), false);
        EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(lineId)) << "kept photos stay";
    }
    {
        auto task = decidirImagensAoEditarLinha(&host, &controller, lineId);
        QPointer<QuarvDialogRoute> route = waitForRoute(kImagensItemTitle);
        ASSERT_TRUE(route);
        // Escape closes this dialog although a tap on the barrier does not. It gives no answer,
        // which differs from the false of "Manter anterior", and the photos stay.
        pressEscape(route);
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
        EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(lineId));
    }
    // Read just before the question, so that the check at the end sees the effect of this one
    // answer: dropping the photos raises the tick by exactly one.
    const int tick = controller.state().offlineImagensTick;
    auto task = decidirImagensAoEditarLinha(&host, &controller, lineId);
    QPointer<QuarvDialogRoute> route = waitForRoute(kImagensItemTitle);
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Capturar nova")));
    EXPECT_EQ(runTask(std::move(task)), true);
    EXPECT_FALSE(ItemPedidoImagensPendentes::temImagens(lineId)) << "the old photos are dropped first";
    EXPECT_EQ(controller.state().offlineImagensTick, tick + 1);
}

// A positive material id identifies the material and the name is ignored: 12 gives "m12". Without
// an id, or with 0, the trimmed name takes its place, so "  Latão  " and " Latão" give the same
// key. Quantity is written with six decimals and price with four, so 1/3 becomes 0.333333 and
// 2.00005 becomes 2.0000. Smaller differences do not change the fingerprint.
TEST(SalesFinalizeChecklistFingerprint, KeysOnIdMaterialQuantityAndPrice) {
    const struct {
        const char *material;
        std::optional<qint64> materialId;
        double quantity;
        double price;
        const char *expected;
    } cases[] = {
        {"Cobre", 12, 12.5, 3.2, "L1|m12|12.500000|3.2000"},
        {"  Latão  ", std::nullopt, 2, 1, "L1|Latão|2.000000|1.0000"},
        {" Latão", 0, 2, 1, "L1|Latão|2.000000|1.0000"},
        {"Ferro", 5, 1.0 / 3.0, 2.00005, "L1|m5|0.333333|2.0000"},
    };
    for (const auto &c : cases) {
        // The names hold characters outside ASCII, so both sides are read as UTF-8.
        EXPECT_EQ(finalizeChecklistFingerprint(QStringLiteral("L1"), QString::fromUtf8(c.material), c.materialId,
                                               c.quantity, c.price),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(SalesOperationPromptsTest, FinalizeFrameShowsItsTextsAndClosesWithTheAction) {
    auto *body = new QLabel(QStringLiteral("3 itens"));
    // The height limit is 72 percent of the host's 800 pixels, that is 576, and the frame is
    // checked against it once it is on screen.
    QWidget *frame = quarvFinalizeDialogFrame(
        kPurchaseAccent,
        {{.label = QStringLiteral("Voltar"), .value = 0}, {.label = QStringLiteral("Confirmar"), .value = 1, .primary = true}},
        body, QStringLiteral("Fornecedor: Ferro Sul"), QStringLiteral("Finalizar compra"), QuarvDialogType::purchase,
        0.72 * 800, 920);
    auto task = showQuarvDialogRoute(&host, frame, quarvFinalizeRouteOptions());
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Finalizar compra"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Fornecedor: Ferro Sul")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("3 itens")));
    EXPECT_LE(frame->height(), static_cast<int>(0.72 * 800));
    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route));
    click(findButton(route, QStringLiteral("Confirmar")));
    // The route returns the value of the pressed action, here the 1 given to "Confirmar"; "Voltar"
    // would give 0.
    EXPECT_EQ(quarvValueAs<int>(runTask(std::move(task))), 1);
}

TEST_F(SalesOperationPromptsTest, RegistrationPageAnswersTheRegisteredNameOrNothing) {
    // Without the clients screen the page says so and goes back with nothing.
    {
        auto task = openCounterpartyRegistrationModal(&host);
        QPointer<QuarvDialogRoute> route = waitForRoute(FeatureUnavailablePage::kMessage);
        ASSERT_TRUE(route);
        click(findButton(route, QStringLiteral("Voltar")));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
    // The factory is set on the root scope and stays there, so the case without a screen has to
    // run before this line. It builds a new page on each call, as the two openings below need one
    // each.
    AppScope::root().get<CounterpartyRegistrationPage>().factory = [] {
        auto *page = new QWidget;
        auto *save = new QPushButton(QStringLiteral("Salvar cliente"), page);
        // The page is the context of the connection, so the connection ends with it. Closing from
        // inside the page passes the name on as the dialog's result.
        QObject::connect(save, &QPushButton::clicked, page,
                         [page] { closeQuarvDialog(page, QStringLiteral("Ferro Sul")); });
        return page;
    };
    {
        auto task = openCounterpartyRegistrationModal(&host);
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Salvar cliente"));
        ASSERT_TRUE(route);
        // Leaving the page without saving gives the same empty answer as the unavailable page.
        pressEscape(route);
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
    auto task = openCounterpartyRegistrationModal(&host);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Salvar cliente"));
    ASSERT_TRUE(route);
    // The factory sets no object name, so the name searched for here comes from the code that
    // opens the page.
    QWidget *page = route->findChild<QWidget *>(QStringLiteral("counterpartyRegistrationPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), route->size()) << "the page takes the whole window";
    click(findButton(route, QStringLiteral("Salvar cliente")));
    EXPECT_EQ(runTask(std::move(task)), QStringLiteral("Ferro Sul"));
}

}  // namespace

TEST_F(SalesOperationPromptsTest, TheDeductionValueDialogIsAsTallAsItsFormWithoutGaps) {
    // Two host sizes show that the dialog's height follows its form: the same limits have to hold
    // when the window is 200 pixels taller.
    for (const QSize size : {QSize(1000, 800), QSize(1366, 1000)}) {
        SCOPED_TRACE(size.height());
        host.resize(size);
        pumpEvents();
        auto task = perguntarValorDescontoPeso(&host, QStringLiteral("Ferro"), QStringLiteral("KG"),
                                               ItemPesoDescontoTipo::tara, 10);
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Desconto de Tara"));
        ASSERT_TRUE(route);
        // Gives the dialog time to finish its layout before positions are measured.
        pumpEvents(std::chrono::milliseconds(100));
        // Top to bottom: the two lines, the field's label, the field and the buttons, each close to the last.
        QList<QWidget *> rows;
        for (const QString &text : {QStringLiteral("Material: Ferro"), QStringLiteral("Quantidade atual: 10,00 KG"),
                                    QStringLiteral("Tara (KG)")}) {
            rows.append(findLabel(route, text));
            // A label that was not found is null and must stop the test here, before its position
            // is asked for below.
            ASSERT_TRUE(rows.last()) << text.toStdString();
        }
        rows.append(route->findChild<QLineEdit *>(QStringLiteral("descontoValorField")));
        rows.append(findButton(route, QStringLiteral("Aplicar")));
        for (int i = 1; i < rows.size(); ++i) {
            // The gap is the top of this row minus the bottom of the one before. Both are mapped
            // to the route because the widgets may have different parents. A row at 100 with
            // height 20, followed by one at 130, gives 10; a negative result means that they
            // overlap.
            const int gap = rows.at(i)->mapTo(route, QPoint(0, 0)).y() -
                            (rows.at(i - 1)->mapTo(route, QPoint(0, 0)).y() + rows.at(i - 1)->height());
            EXPECT_LE(gap, 24) << "between row " << i - 1 << " and " << i;
            EXPECT_GE(gap, 0);
        }
        // The limit is the same for both host sizes, so a dialog that stretched with its window
        // would exceed it.
        EXPECT_LE(route->contentGeometry().height(), 320) << "a short form in a short dialog";
        EXPECT_TRUE(route->rect().contains(route->contentGeometry()));
        // Closes the dialog before the next round, which looks for a route with the same title and
        // must not find this one.
        click(findButton(route, QStringLiteral("Cancelar")));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}
