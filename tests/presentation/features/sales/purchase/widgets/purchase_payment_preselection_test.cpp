/*
 * Follows the lookup that goes from a supplier's name to a client, from the client to a payee, and
 * from there to a preselected payment. The fixture scripts the two service replies of that chain,
 * and a test can hold one of them back to decide which answer arrives last. Replies land only
 * while the event loop runs, so the tests wait on a condition or pump events before they check.
 * The last two tests run the free lookup functions directly and read the result from the returned
 * task.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The key's own id is ten times the payee's, for instance 220 for payee 22, so the two ids differ
// and cannot be mistaken for one another in a check.
QJsonObject payeeWithKey(qint64 id, const char *name, const char *key, const char *type) {
    return QJsonObject{{"id", id},
                       {"nome_completo", name},
                       {"pix_principal", QJsonObject{{"id", id * 10}, {"chave_pix", key}, {"tipo_chave_pix", type}}}};
}

class PurchasePaymentPreselectionTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the object built below takes the host and
        // controller. If it fails fatally, the macro returns from here and nothing is built on a
        // half-ready fixture.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        preselection = std::make_unique<PurchasePaymentPreselection>(&host, controller.get());
    }

    // The name is the last part of the path exactly as given, so a lookup started with " Ana "
    // finds this reply only if the name was trimmed. The payee id is the link to the second
    // request.
    void client(const QString &name, qint64 payeeId) {
        service.on("GET", QStringLiteral("/api/clients/") + name,
                   FakeReply::json(QJsonObject{{"nome", name}, {"pagamento_id", payeeId}}));
    }
    void payee(qint64 id, const QJsonObject &data) {
        service.on("GET", QStringLiteral("/api/usuarios-pagamento/") + QString::number(id),
                   FakeReply::json(QJsonObject{{"data", data}}));
    }
    // Gives an empty string while nothing is preselected, so it can be polled inside waitUntil
    // without testing the optional first.
    QString shownName() const { return preselection->preselection() ? preselection->preselection()->name : QString(); }

    std::unique_ptr<PurchasePaymentPreselection> preselection;
};

}  // namespace

TEST_F(PurchasePaymentPreselectionTest, TheSlowerLookupOfAnEarlierSupplierDoesNotPreselectItsPayee) {
    client(QStringLiteral("Ferraria"), 11);
    client(QStringLiteral("Ana"), 22);
    payee(11, payeeWithKey(11, "FERRARIA LTDA", "12345678000199", "cnpj"));
    payee(22, payeeWithKey(22, "ANA SOUZA", "ana@x.com", "email"));
    service.hold(QStringLiteral("/api/clients/Ferraria"));

    preselection->supplierChanged(std::nullopt, QStringLiteral("Ferraria"));
    // Waiting for the held request proves that the first lookup is really under way before the
    // supplier changes; otherwise there would be no late answer to ignore.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/clients/Ferraria")) == 1; }));
    EXPECT_TRUE(preselection->isLoading());
    preselection->supplierChanged(QStringLiteral("Ferraria"), QStringLiteral(" Ana "));
    ASSERT_TRUE(waitUntil([&] { return shownName() == QStringLiteral("ANA SOUZA"); }));

    service.release(QStringLiteral("/api/clients/Ferraria"));
    // The outdated lookup still goes on to ask for its payee after the release. Waiting for that
    // request, then pumping a little longer, gives its reply time to arrive; checking at once
    // would pass without testing anything.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", QStringLiteral("/api/usuarios-pagamento/11")) == 1; }));
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(shownName(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(preselection->preselection()->type, pix_type_label::email);
    EXPECT_EQ(preselection->preselection()->payeeId, 22);
    // The loading state must end as well, although the lookup that first set it was overtaken.
    EXPECT_FALSE(preselection->isLoading());
}

TEST_F(PurchasePaymentPreselectionTest, TheOperatorsChoiceOutranksALookupStillUnderWay) {
    client(QStringLiteral("Ferraria"), 11);
    payee(11, payeeWithKey(11, "FERRARIA LTDA", "12345678000199", "cnpj"));
    service.hold(QStringLiteral("/api/clients/Ferraria"));
    preselection->supplierChanged(std::nullopt, QStringLiteral("Ferraria"));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/clients/Ferraria")) == 1; }));

    PixInfo chosen;
    chosen.payeeId = 99;
    chosen.name = QStringLiteral("ESCOLHIDO");
    chosen.type = pix_type_label::cpf;
    chosen.key = QStringLiteral("12345678909");
    // The choice is made while the client reply is still held, so the lookup finishes after it and
    // has to leave it alone.
    preselection->applyPixInfoToPurchasePreselection(chosen);
    service.release(QStringLiteral("/api/clients/Ferraria"));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", QStringLiteral("/api/usuarios-pagamento/11")) == 1; }));
    pumpEvents(std::chrono::milliseconds(100));
    // Compares the whole record, so a single field taken over from the late payee would fail too.
    EXPECT_EQ(preselection->preselection(), chosen);
}

TEST_F(PurchasePaymentPreselectionTest, AFailedLookupClearsThePreselectionAndSaysThePayeeIsNotVerified) {
    struct Case {
        const char *what;
        // The lambdas have different types, so std::function lets them share one array. They are
        // called inside the loop, which means each case scripts its replies just before its own
        // lookup.
        std::function<void()> serve;
    };
    const Case cases[] = {
        {"the client search fails",
         [&] {
             FakeReply dropped;
             dropped.dropConnection = true;
             service.on("GET", QStringLiteral("/api/clients/Falha"), dropped);
         }},
        {"the client's payee cannot be read",
         [&] {
             // Here the first step succeeds and hands on payee 31, so it is the second step,
             // answered with status 500, that fails.
             client(QStringLiteral("Falha"), 31);
             service.on("GET", QStringLiteral("/api/usuarios-pagamento/31"), FakeReply::json(QJsonObject{}, 500));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        // Something has to be preselected beforehand, or the later check for an empty preselection
        // would hold even if the failure cleared nothing.
        PixInfo earlier;
        earlier.name = QStringLiteral("ANTERIOR");
        earlier.type = pix_type_label::cpf;
        earlier.key = QStringLiteral("12345678909");
        preselection->applyPixInfoToPurchasePreselection(earlier);
        preselection->supplierChanged(QStringLiteral("Outro"), QStringLiteral("Falha"));
        ASSERT_TRUE(waitUntil([&] { return preselection->unverifiedCounterparty().has_value(); }));
        EXPECT_EQ(preselection->preselection(), std::nullopt);
        // The mark holds the supplier's name as it was looked up, and the message to the operator
        // is built around the same name.
        EXPECT_EQ(*preselection->unverifiedCounterparty(), QStringLiteral("Falha"));
        ASSERT_TRUE(lastFeedback());
        EXPECT_EQ(lastFeedback()->message,
                  QStringLiteral("Não foi possível verificar o cadastro de pagamento de Falha."));
        EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    }
    // A later successful lookup takes the mark away.
    client(QStringLiteral("Ana"), 22);
    payee(22, payeeWithKey(22, "ANA SOUZA", "ana@x.com", "email"));
    preselection->supplierChanged(QStringLiteral("Falha"), QStringLiteral("Ana"));
    ASSERT_TRUE(waitUntil([&] { return shownName() == QStringLiteral("ANA SOUZA"); }));
    EXPECT_EQ(preselection->unverifiedCounterparty(), std::nullopt);
}

TEST_F(PurchasePaymentPreselectionTest, SupplierChangesAndPayeesWithoutInstruments) {
    client(QStringLiteral("Ana"), 22);
    // The record has no pix_principal. The payee is still preselected, with the semChave type and
    // the phone taken from telefone, so a missing key is not treated as a failed lookup.
    payee(22, QJsonObject{{"id", 22}, {"nome_completo", "ANA SOUZA"}, {"telefone", "11912345678"}});
    preselection->start(QStringLiteral("Ana"));
    ASSERT_TRUE(waitUntil([&] { return shownName() == QStringLiteral("ANA SOUZA"); }));
    EXPECT_EQ(preselection->preselection()->type, pix_type_label::semChave);
    EXPECT_EQ(preselection->preselection()->payeeId, 22);
    EXPECT_EQ(preselection->preselection()->phone, QStringLiteral("11912345678"));

    // The same name again starts nothing; an unidentified one clears at once.
    service.clearLog();
    // Names are compared after trimming, so "Ana" and " Ana" are the same supplier and no lookup
    // starts.
    preselection->supplierChanged(QStringLiteral("Ana"), QStringLiteral(" Ana"));
    preselection->supplierChanged(QStringLiteral("Ana"), QStringLiteral("Não identificado"));
    // The absence of a request cannot be waited for, so the loop runs for a short while to let a
    // wrongly started one show up in the log.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(preselection->preselection(), std::nullopt);
}

TEST_F(PurchasePaymentPreselectionTest, TheCounterpartyLookupTriesTheSaleClientOnlyWhenItIsAnother) {
    // A payee id of 0 means the client has no payee, so the supplier is found but yields no
    // payment.
    client(QStringLiteral("Ana"), 0);
    service.on("GET", QStringLiteral("/api/clients"), FakeReply::json(QJsonArray{}));
    client(QStringLiteral("Bruno"), 23);
    payee(23, payeeWithKey(23, "BRUNO LIMA", "12345678909", "cpf"));

    SalesState same;
    same.selectedSupplier = QStringLiteral("Ana");
    same.selectedClient = QStringLiteral(" Ana ");
    EXPECT_EQ(runTask(loadPixInfoFromPurchaseCounterparty(controller.get(), same)), std::nullopt);
    // After trimming, the sale's client equals the supplier. One request in the log shows that the
    // same name was not tried a second time.
    EXPECT_EQ(service.count("GET", QStringLiteral("/api/clients/Ana")), 1);

    // The supplier stays the one without a payee, so a result can only come from the sale's
    // client, tried second.
    SalesState other = same;
    other.selectedClient = QStringLiteral("Bruno");
    const std::optional<PixInfo> found = runTask(loadPixInfoFromPurchaseCounterparty(controller.get(), other));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(found->type, pix_type_label::cpf);
}

TEST_F(PurchasePaymentPreselectionTest, TheFinalizeDialogStartsFromTheEditedOrdersPaymentElseTheSupplier) {
    service.on("GET", QStringLiteral("/api/orders/555"),
               FakeReply::json(QJsonObject{{"orderNumber", "555"},
                                           {"pagamentoId", 12},
                                           {"nome_pix", "JOAO PEREIRA"},
                                           {"pix", "11912345678"},
                                           {"pixKeyType", "celular"},
                                           {"contato_pix", "11912345678"}}));
    service.on("GET", QStringLiteral("/api/orders/555/details"), FakeReply::json(QJsonArray{}));
    SalesState editing;
    // The padding has to be trimmed, since the reply is registered for 555 without spaces.
    editing.editingOrderNumber = QStringLiteral(" 555 ");
    editing.selectedSupplier = QStringLiteral("Ana");
    const std::optional<PixInfo> fromOrder = runTask(loadPurchasePixBootstrap(controller.get(), editing));
    ASSERT_TRUE(fromOrder);
    EXPECT_EQ(fromOrder->payeeId, 12);
    EXPECT_EQ(fromOrder->name, QStringLiteral("JOAO PEREIRA"));
    EXPECT_EQ(fromOrder->type, pix_type_label::celular);
    // The key comes back formatted, 11912345678 as "(11) 9 1234-5678", while the phone below keeps
    // its bare digits.
    EXPECT_EQ(fromOrder->key, QStringLiteral("(11) 9 1234-5678"));
    EXPECT_EQ(fromOrder->phone, QStringLiteral("11912345678"));
    // The order's payment is enough by itself; the supplier must not even be looked up.
    EXPECT_EQ(service.count("GET", QStringLiteral("/api/clients/Ana")), 0);

    // An order without payment fields falls back to the supplier's payee.
    service.on("GET", QStringLiteral("/api/orders/555"), FakeReply::json(QJsonObject{{"orderNumber", "555"}}));
    client(QStringLiteral("Ana"), 22);
    payee(22, payeeWithKey(22, "ANA SOUZA", "ana@x.com", "email"));
    const std::optional<PixInfo> fromSupplier = runTask(loadPurchasePixBootstrap(controller.get(), editing));
    ASSERT_TRUE(fromSupplier);
    EXPECT_EQ(fromSupplier->name, QStringLiteral("ANA SOUZA"));
}
