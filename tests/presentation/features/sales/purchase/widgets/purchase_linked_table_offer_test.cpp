/*
 * Exercises the offer to apply a price table tied to the payee of a payment, against a scripted
 * service and the dialogs it really opens. A test scripts the replies and adds purchase lines
 * first, then starts the coroutine, answers each dialog as it appears, and finally runs the task
 * to its outcome. The client list and the prices come from the same path, so one handler decides
 * by the query which reply to give. Checks then compare the outcome, the logged requests and the
 * purchase lines held by the controller.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/sales/purchase/widgets/purchase_linked_table_offer.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::test;

namespace {

const QString kLinkedPath = QStringLiteral("/api/caixa/pagamento-clientes-tabela");

// The flag tabelaExiste follows from the first character of the table name: "Especial" gives true,
// "" gives false. The table argument must therefore be a string, possibly empty, and not a null
// pointer.
QJsonObject linkedClient(qint64 id, const char *name, const char *table) {
    return QJsonObject{{"clienteId", id},
                       {"nome", QString::fromUtf8(name)},
                       {"tabelaNome", QString::fromUtf8(table)},
                       {"tabelaExiste", *table != '\0'}};
}

class PurchaseLinkedTableOfferTest : public PurchaseTestFixture {
protected:
    // The service lists the clients without `cliente_id`, the prices with it.
    void serve(QJsonArray clients, QJsonObject prices = {}) {
        // The handler outlives this call, so it keeps its own copies of the clients and prices;
        // captured by reference they would dangle once serve() returns.
        service.on("GET", kLinkedPath, [clients, prices](const RecordedRequest &request) {
            if (request.query.hasQueryItem(QStringLiteral("cliente_id"))) {
                return FakeReply::json(QJsonObject{{"precos", prices}});
            }
            return FakeReply::json(QJsonObject{{"clientes", clients}});
        });
    }

    // Called without arguments this is the case that can lead to an offer: payee 55 and no
    // supplier named yet.
    QCoro::Task<OfertaTabelaPagamento> offer(std::optional<qint64> payee = 55,
                                             std::optional<QString> supplier = std::nullopt) {
        return oferecerTabelaDoPagamentoVinculado(&host, controller.get(), payee, std::move(supplier));
    }

    // Reads the controller's current state at each call, so checks made after the task has ended
    // see what the task left there.
    const QList<PurchaseLine> &lines() const { return controller->state().purchases; }
};

TEST_F(PurchaseLinkedTableOfferTest, GoesOnWithoutAQuestionWhenThereIsNothingToOffer) {
    serve(QJsonArray{linkedClient(9, "Cliente Sem Tabela", "")});
    // With a line in the purchase, an empty purchase cannot be the reason why nothing is offered.
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 30);
    const struct {
        std::optional<qint64> payee;
        std::optional<QString> supplier;
        int requests;
    } cases[] = {
        {55, QStringLiteral("Metal Sul"), 0},  // a named supplier is never offered a table
        {0, std::nullopt, 0},
        {std::nullopt, std::nullopt, 0},
        {55, QStringLiteral(" Não_Identificado "), 1},  // one client, without a table
        {55, std::nullopt, 1},
    };
    for (const auto &c : cases) {
        // Requests are counted from the log, so it is emptied per case; otherwise the last case
        // would see two lookups instead of one.
        service.clearLog();
        EXPECT_EQ(runTask(offer(c.payee, c.supplier)), OfertaTabelaPagamento::seguir)
            << c.supplier.value_or(QStringLiteral("<none>")).toStdString();
        // Zero means the decision fell before the service was asked. The padded, mixed-case
        // supplier with an underscore counts as unidentified, which is why that case still makes
        // its one lookup.
        EXPECT_EQ(service.count("GET", kLinkedPath), c.requests);
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
}

TEST_F(PurchaseLinkedTableOfferTest, ApplyingTheTableChangesOnlyPricesThatDifferAndNamesTheSupplier) {
    // Prices are keyed by the product id written as a string: "1" is the first line added below
    // and "2" the second. The third line has no product id, so no price can match it.
    serve(QJsonArray{linkedClient(9, "Metal Norte", "Especial")},
          QJsonObject{{"1", QJsonObject{{"preco", 32}}}, {"2", QJsonObject{{"preco", 6}}}});
    const QString cobre = controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 30);
    const QString aluminio = controller->addPurchaseLine(QStringLiteral("Alumínio"), 2, 4, 6.009);
    const QString avulso = controller->addPurchaseLine(QStringLiteral("Sucata avulsa"), std::nullopt, 3, 2);

    // The task waits at each dialog until it is answered, so it is kept in a local while the test
    // clicks and is only run to its end afterwards.
    auto task = offer();
    QPointer<QuarvDialogRoute> asked = waitForRoute(kTabelaDesteClienteTitle);
    // Stops the test before a missing dialog is dereferenced; the QPointer also turns null by
    // itself if the route is destroyed.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(
        routeShows(asked, QStringLiteral("Esta Conta/PIX está ligada a Metal Norte.\nA tabela cadastrada é Especial.")));
    click(findButton(asked, QStringLiteral("Aplicar")));

    QPointer<QuarvDialogRoute> confirm = waitForRoute(QStringLiteral("Aplicar Especial"));
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(routeShows(confirm, QStringLiteral("Cliente: Metal Norte. Confira o preço de cada item.")));
    QStringList preview;
    for (QLabel *row : confirm->findChildren<QLabel *>(QStringLiteral("linkedTablePreviewRow"))) {
        preview.append(row->text());
    }
    // The preview has a row for each line, changed or not. The second one shows 6.009 rounded to
    // 6,01 beside 6,00, although the difference is too small for the price to be replaced on
    // applying.
    EXPECT_EQ(preview, (QStringList{QStringLiteral("Cobre: R$ 30,00 → R$ 32,00"),
                                    QStringLiteral("Alumínio: R$ 6,01 → R$ 6,00"),
                                    QStringLiteral("Sucata avulsa: permanece R$ 2,00 (sem preço nesta tabela)")}));
    click(findButton(confirm, QStringLiteral("Aplicar preços")));
    EXPECT_EQ(runTask(std::move(task)), OfertaTabelaPagamento::aplicada);

    // The latest request on the path is the one for prices, since the client list is asked for
    // first. It has to carry both the chosen client and the payee that led to it.
    const RecordedRequest pricesAsked = service.lastRequest("GET", kLinkedPath);
    EXPECT_EQ(pricesAsked.query.queryItemValue(QStringLiteral("cliente_id")), QStringLiteral("9"));
    EXPECT_EQ(pricesAsked.query.queryItemValue(QStringLiteral("pagamento_id")), QStringLiteral("55"));
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines().at(0).id, cobre);
    EXPECT_DOUBLE_EQ(lines().at(0).unitPrice, 32);
    EXPECT_EQ(lines().at(1).id, aluminio);
    // Comparing with 6.009 and not 6 is what tells an untouched line from one overwritten by the
    // table's price.
    EXPECT_DOUBLE_EQ(lines().at(1).unitPrice, 6.009) << "within 0.009 the line is untouched";
    EXPECT_EQ(lines().at(2).id, avulso);
    EXPECT_DOUBLE_EQ(lines().at(2).unitPrice, 2);
    // No supplier was selected before, so this name can only have come from the linked client.
    EXPECT_EQ(controller->state().selectedSupplier, QStringLiteral("Metal Norte"));
    EXPECT_EQ(controller->state().activePurchasePriceTable, QStringLiteral("Especial"));
}

TEST_F(PurchaseLinkedTableOfferTest, AClientIdThatIsNoIntegerOffersNothing) {
    serve(QJsonArray{});
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 30);
    // JSON numbers are doubles, and none of these three fits a qint64, whose range ends near
    // 9.2e18. Converting such a value straight to an integer is undefined in C++, so it must be
    // rejected first.
    for (const double id : {std::nan(""), 1e30, -1e30}) {
        QJsonObject client = linkedClient(9, "Metal Norte", "Especial");
        client.insert(QStringLiteral("clienteId"), id);
        service.clearLog();
        // Calls the price step directly, without the client lookup or the first question. The
        // client does name a table, so the bad id alone has to stop it, before a price request is
        // sent.
        EXPECT_EQ(runTask(confirmarPrecosDaTabela(&host, controller.get(), client, 55)), OfertaTabelaPagamento::seguir)
            << id;
        EXPECT_EQ(service.count("GET", kLinkedPath), 0) << id;
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
}

TEST_F(PurchaseLinkedTableOfferTest, UnreadablePricesCancelAndChangeNothing) {
    // Only the price request loses its connection; the client list still arrives. The failure
    // therefore comes after the operator has agreed to apply the table, not before the question.
    service.on("GET", kLinkedPath, [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("cliente_id"))) {
            FakeReply dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        return FakeReply::json(QJsonObject{{"clientes", QJsonArray{linkedClient(9, "Metal Norte", "Especial")}}});
    });
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 30);
    auto task = offer();
    QPointer<QuarvDialogRoute> asked = waitForRoute(kTabelaDesteClienteTitle);
    ASSERT_TRUE(asked);
    click(findButton(asked, QStringLiteral("Aplicar")));
    // The outcome is a cancellation and not seguir, so a caller can tell unreadable prices from
    // having nothing to offer.
    EXPECT_EQ(runTask(std::move(task)), OfertaTabelaPagamento::cancelada);
    EXPECT_EQ(lastFeedback()->message, kTabelaPrecosIlegivel);
    EXPECT_DOUBLE_EQ(lines().first().unitPrice, 30);
    EXPECT_EQ(controller->state().selectedSupplier, std::nullopt);
}

TEST_F(PurchaseLinkedTableOfferTest, SeveralClientsAreChosenByHandNeverAutomatically) {
    serve(QJsonArray{linkedClient(9, "Metal Norte", "Especial"), linkedClient(10, "Sem Tabela Ltda", "")},
          QJsonObject{{"1", QJsonObject{{"preco", 32}}}});
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 30);
    const struct {
        const char *press;
        OfertaTabelaPagamento answer;
    } cases[] = {{"Voltar", OfertaTabelaPagamento::voltar},
                 {"Manter como está", OfertaTabelaPagamento::seguir},
                 {nullptr, OfertaTabelaPagamento::voltar}};  // closed: back to the finalize dialog
    for (const auto &c : cases) {
        auto task = offer();
        QPointer<QuarvDialogRoute> route = waitForRoute(kQualClienteTitle);
        ASSERT_TRUE(route);
        // Buttons are named by position in the served list, so index 1 is the client without a
        // table. It is listed but disabled, and its text gives the reason.
        auto *withoutTable = route->findChild<QPushButton *>(QStringLiteral("linkedClient_1"));
        ASSERT_TRUE(withoutTable);
        EXPECT_FALSE(withoutTable->isEnabled());
        EXPECT_EQ(withoutTable->text(), QStringLiteral("Sem Tabela Ltda\nSem tabela cadastrada"));
        if (c.press) {
            click(findButton(route, QString::fromUtf8(c.press)));
        } else {
            pressEscape(route);
        }
        EXPECT_EQ(runTask(std::move(task)), c.answer) << (c.press ? c.press : "closed");
    }

    // A chosen client goes on to the prices; cancelling them changes nothing.
    auto task = offer();
    QPointer<QuarvDialogRoute> route = waitForRoute(kQualClienteTitle);
    ASSERT_TRUE(route);
    // Index 0 is the client that has a table, so this button leads on to the price confirmation.
    click(route->findChild<QPushButton *>(QStringLiteral("linkedClient_0")));
    QPointer<QuarvDialogRoute> confirm = waitForRoute(QStringLiteral("Aplicar Especial"));
    ASSERT_TRUE(confirm);
    click(findButton(confirm, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(task)), OfertaTabelaPagamento::cancelada);
    // The table offers 32 for this product; finding 30 shows that the prices fetched for the
    // preview were not written.
    EXPECT_DOUBLE_EQ(lines().first().unitPrice, 30);
    EXPECT_EQ(controller->state().selectedSupplier, std::nullopt);
}

}  // namespace
