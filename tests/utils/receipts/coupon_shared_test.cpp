/*
 * Feeds small JSON headers and item lists through buildCouponDataFromHeaderItems and checks the
 * CouponData that comes out, field by field. A frozen clock stands behind the fixture, so a
 * missing or unreadable timestamp has one exact expected value. Tests that depend on a setting
 * store it first, then run the matching preference call, and build the coupon last. The closing
 * tests cover the footer helpers, copyWith and the number formatting that the built lines use for
 * their text.
 */
#include "async_helpers.h"

#include "core/clock/clock.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_shared.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives a null document, whose object() is empty. A typo in one of the
// literals below therefore acts like "{}" and shows up as default values, not as a parse error.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QList<QJsonObject> items(std::initializer_list<const char *> texts) {
    QList<QJsonObject> list;
    for (const char *text : texts) {
        list.append(json(text));
    }
    return list;
}

// The fixed "77" is the order number to fall back on: it appears in the result when the header has
// none or only a blank one.
CouponData build(const char *header, const QList<QJsonObject> &lines = {}) {
    return buildCouponDataFromHeaderItems(json(header), lines, u"77"_s);
}

// Writes the raw text under the key, with no trimming or checking, so a test can store odd
// spellings such as " TRUE ". runTask finishes the write before the test goes on.
void setConfig(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

// Clock keeps a pointer to m_clock, a member that dies with the fixture. TearDown runs before the
// destructor, so resetting to nullptr there keeps the global from pointing at a dead object.
class CouponSharedTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setCurrent(&m_clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }
    FakeClock m_clock{QDateTime(QDate(2026, 3, 4), QTime(9, 30))};
};

}  // namespace

TEST_F(CouponSharedTest, EmptyHeaderGivesTheDefaults) {
    const CouponData data = build("{}");
    EXPECT_EQ(data.operation, u"pedido"_s);
    EXPECT_EQ(data.orderNumber, u"77"_s);
    EXPECT_EQ(data.timestamp, m_clock.now());
    EXPECT_EQ(data.total, 0);
    EXPECT_EQ(data.itemCount, 0);
    EXPECT_TRUE(data.lines.isEmpty());
    EXPECT_EQ(data.companyName, u"Quarvex Desktop"_s);
    EXPECT_TRUE(data.headerLines.isEmpty());
    EXPECT_EQ(data.counterpartyLabel, u"Cliente"_s);
    EXPECT_EQ(data.counterpartyValue, u"Não informado"_s);
    EXPECT_EQ(data.footerMessage, u"Documento gerado eletronicamente."_s);
    // A missing key means true for this flag alone of the two PIX ones. An explicit null is
    // different and gives false, as a row of the header table shows.
    EXPECT_TRUE(data.pixIncludeOrderTxidInQr);
    EXPECT_FALSE(data.pixIncludeAmountInQr);
    EXPECT_FALSE(data.alreadyPaid);
    // These are optionals tested for presence, not for value: one that held 0 or an empty string
    // would count as true and fail here. "Not given" has to stay distinct from "zero".
    EXPECT_FALSE(data.paymentStatusLabel || data.paymentMethodsLabel || data.paymentDate || data.paidAmount ||
                 data.originalTotal || data.discountAmount || data.debtOffsetAmount || data.remainingDebtBalance);
    EXPECT_FALSE(data.pixKey || data.pixKeyType || data.pixBeneficiaryName || data.bankName);
    EXPECT_TRUE(data.debtOffsetDetails.isEmpty());
    EXPECT_FALSE(data.suppressPaymentDetailsOnPrint());
}

// One header for each row, built without items, so totals and counts here can come from the header
// alone. The rows fix which alias wins, how blanks fall through to the next alias, and how loosely
// typed values are read.
TEST_F(CouponSharedTest, HeaderTable) {
    struct Row {
        const char *header;
        std::function<void(const CouponData &)> check;
    };
    const std::vector<Row> rows = {
        {R"({"type":"C"})", [](const CouponData &d) {
             // The one-letter code resolves to the full operation name, which in turn picks both
             // the counterparty label and the longer footer.
             EXPECT_EQ(d.operation, u"compra"_s);
             EXPECT_EQ(d.counterpartyLabel, u"Fornecedor"_s);
             EXPECT_TRUE(d.footerMessage->startsWith(u"Emitido via Quarvex Desktop.\n\n"_s));
             EXPECT_TRUE(d.footerMessage->endsWith(u"Controle total do seu pátio na palma da sua mão"_s));
         }},
        {R"({"type":" CV "})", [](const CouponData &d) { EXPECT_EQ(d.operation, u"venda"_s); }},
        {R"({"type":"Parceria"})", [](const CouponData &d) {
             EXPECT_EQ(d.operation, u"sociedade"_s);
             EXPECT_EQ(d.counterpartyLabel, u"Sócio"_s);
             EXPECT_EQ(d.footerMessage, u"Operação registrada eletronicamente."_s);
         }},
        {R"({"type":"Pedido avulso","orderNumber":"  ","counterpartyLabel":"  "})", [](const CouponData &d) {
             // An unknown type is kept as written, capitals included, and gets the customer label.
             // Strings of spaces count as missing, so the order number drops back to 77.
             EXPECT_EQ(d.operation, u"Pedido avulso"_s);
             EXPECT_EQ(d.orderNumber, u"77"_s);
             EXPECT_EQ(d.counterpartyLabel, u"Cliente"_s);
         }},
        {R"({"orderNumber":1234,"clientName":"  ","supplier":" Ferro Velho Sul ","telefone":"11 3333-4444"})",
         [](const CouponData &d) {
             // A JSON number turns into text without decimals. The blank clientName is skipped in
             // favour of supplier, which is trimmed, and the single telefone value fills both
             // contact fields.
             EXPECT_EQ(d.orderNumber, u"1234"_s);
             EXPECT_EQ(d.counterpartyValue, u"Ferro Velho Sul"_s);
             EXPECT_EQ(d.counterpartyContact, u"11 3333-4444"_s);
             EXPECT_EQ(d.pixContact, u"11 3333-4444"_s);
         }},
        {R"({"auth_code":"","codigo_autenticacao":"AB12","timestamp":"2026-02-01T08:15:00"})",
         [](const CouponData &d) {
             // An empty auth_code does not end the search; the next alias supplies the code. The
             // timestamp carries no zone, so it compares equal to a local date and time.
             EXPECT_EQ(d.authenticationCode, u"AB12"_s);
             EXPECT_EQ(d.timestamp, QDateTime(QDate(2026, 2, 1), QTime(8, 15)));
         }},
        {R"({"timestamp":"ontem"})", [](const CouponData &d) { EXPECT_EQ(d.timestamp, Clock::current().now()); }},
        {R"({"timestamp":1e300})", [](const CouponData &d) { EXPECT_EQ(d.timestamp, Clock::current().now()); }},
        // Operator: the full name, else first and last names, else the login.
        {R"({"nome_completo":"  ","nome":"Ana","last_name":"Souza","usuario":"ana"})",
         [](const CouponData &d) { EXPECT_EQ(d.operatorName, u"Ana Souza"_s); }},
        {R"({"display_name":"Ana S.","nome":"Ana"})",
         [](const CouponData &d) { EXPECT_EQ(d.operatorName, u"Ana S."_s); }},
        {R"({"nome":" ","username":" ana.s "})", [](const CouponData &d) { EXPECT_EQ(d.operatorName, u"ana.s"_s); }},
        // Flags and the order-txid default.
        {R"({"pixIncludeOrderTxidInQr":null})", [](const CouponData &d) { EXPECT_FALSE(d.pixIncludeOrderTxidInQr); }},
        {R"({"pix_include_order_txid_in_qr":"sim","pix_include_amount_in_qr":1})", [](const CouponData &d) {
             // The word "sim" and the number 1 both read as true, just as the text "true" does for
             // the restricted flag in the next row.
             EXPECT_TRUE(d.pixIncludeOrderTxidInQr);
             EXPECT_TRUE(d.pixIncludeAmountInQr);
         }},
        {R"({"modo_restrito":"true"})", [](const CouponData &d) {
             // The header can make the purchase restricted, but the essentials layout also needs
             // its stored setting, which is not switched on here.
             // ReceiptSwitchesComeFromTheSettings covers the pair together.
             EXPECT_TRUE(d.restrictedPurchase);
             EXPECT_FALSE(d.restrictedPrintEssentials);
         }},
        // Payment status.
        {R"({"status":"Parcial"})", [](const CouponData &d) {
             // A partial payment already counts as paid, and the label is the status in capitals.
             EXPECT_TRUE(d.alreadyPaid);
             EXPECT_EQ(d.paymentStatusLabel, u"PARCIAL"_s);
         }},
        {R"({"status":"aberto"})", [](const CouponData &d) {
             // An open status leaves no label at all. In the next row the same status comes with
             // financeiro_imutavel set, and that flag wins with PAGO.
             EXPECT_FALSE(d.alreadyPaid);
             EXPECT_FALSE(d.paymentStatusLabel);
         }},
        {R"({"financeiro_imutavel":true,"status":"aberto"})",
         [](const CouponData &d) { EXPECT_EQ(d.paymentStatusLabel, u"PAGO"_s); }},
        {R"({"forma_pagamento":"pix","formaPagamento":"PIX","forma_pagamento_2":"dinheiro","forma_pagamento_3":null})",
         [](const CouponData &d) { EXPECT_EQ(d.paymentMethodsLabel, u"PIX + DINHEIRO"_s); }},
        {R"({"forma_pagamento":" ","tipo_pagamento":"ted"})",
         [](const CouponData &d) { EXPECT_EQ(d.paymentMethodsLabel, u"TRANSFERENCIA"_s); }},
        {R"({"formaPagamento":"pix","tipo_pagamento":"ted"})",
         [](const CouponData &d) { EXPECT_EQ(d.paymentMethodsLabel, u"PIX"_s); }},
        // Amounts.
        {R"({"valorPago":"100,50","valor_desconto":0.005,"abatimentoDivida":"20"})", [](const CouponData &d) {
             // With no original total given, it is derived as paid + discount + offset: 100.5 +
             // 0.005 + 20 = 120.505. The half-cent discount is too small to be reported by itself,
             // yet it still enters the sum. A decimal comma in a string is accepted.
             EXPECT_EQ(d.paidAmount, 100.5);
             EXPECT_FALSE(d.discountAmount);
             EXPECT_EQ(d.debtOffsetAmount, 20);
             EXPECT_DOUBLE_EQ(*d.originalTotal, 120.505);
         }},
        {R"({"valorOriginal":300,"valorPago":100,"valorDesconto":5})",
         [](const CouponData &d) { EXPECT_EQ(d.originalTotal, 300); }},
        {R"({"valorDesconto":5})", [](const CouponData &d) {
             // A discount alone is not enough to derive the original total, so it stays unset; the
             // row above the sum had a paid amount to start from.
             EXPECT_EQ(d.discountAmount, 5);
             EXPECT_FALSE(d.originalTotal);
         }},
        {R"({"saldoDevedorRestante":-5})", [](const CouponData &d) { EXPECT_EQ(d.remainingDebtBalance, 0); }},
        {R"({"divida_restante":null})", [](const CouponData &d) { EXPECT_EQ(d.remainingDebtBalance, 0); }},
        {R"({"remainingDebtBalance":"12,5"})", [](const CouponData &d) { EXPECT_EQ(d.remainingDebtBalance, 12.5); }},
        {R"({"abatimentoDetalhe":[{"valor":"10,5","tipo":"vale"},{"amount":0.001},"x",{"value":3,"label":" "}]})",
         [](const CouponData &d) {
             // Four entries go in and two survive: the 0.001 amount is too small and "x" is not an
             // object. A tipo without a label fills both texts, while a blank label becomes
             // "Divida" with an empty type. The ASSERT leaves the lambda before the indexing could
             // run past a shorter list.
             ASSERT_EQ(d.debtOffsetDetails.size(), 2);
             EXPECT_EQ(d.debtOffsetDetails[0], (CouponDebtOffsetLine{u"vale"_s, 10.5, u"vale"_s}));
             EXPECT_EQ(d.debtOffsetDetails[1], (CouponDebtOffsetLine{u"Divida"_s, 3, QString()}));
         }},
        {R"({"debtOffsetDetails":{"valor":1}})", [](const CouponData &d) { EXPECT_TRUE(d.debtOffsetDetails.isEmpty()); }},
        // Counts.
        {R"({"itemCount":0.9,"itemsCount":"x","quantidade":3.7})", [](const CouponData &d) { EXPECT_EQ(d.itemCount, 3); }},
        {R"({"total":"abc"})", [](const CouponData &d) { EXPECT_EQ(d.total, 0); }},
        {R"({"grandTotal":"1520,5"})", [](const CouponData &d) { EXPECT_EQ(d.total, 1520.5); }},
        {R"({"secureRevealQrUrl":"https://x"})",
         [](const CouponData &d) { EXPECT_FALSE(d.secureRevealQrUrl); }},
    };
    // The trace adds the row's JSON to each failure message; without it a failed check inside a
    // lambda would not tell which header caused it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.header);
        row.check(build(row.header));
    }
}

TEST_F(CouponSharedTest, PixKeyAndBank) {
    struct Row {
        const char *header;
        // In the three optionals {} means the builder must leave the field unset. An empty string
        // in its place would not compare equal.
        std::optional<QString> keyType;
        std::optional<QString> key;
        std::optional<QString> name;
    };
    // Eleven digits can be a phone number or a CPF, and the third digit settles it when nothing
    // else does: 11912345678 has a 9 there and reads as a phone, 12345678909 has a 3 and reads as
    // a CPF. Punctuation does not change the type, and the printed key keeps it.
    const std::vector<Row> rows = {
        {R"({"chave_pix":"(11) 91234-5678"})", u"Celular"_s, u"(11) 91234-5678"_s, {}},
        {R"({"chave_pix":"12345678909"})", u"CPF"_s, u"12345678909"_s, {}},
        {R"({"chave_pix":"11.222.333/0001-81"})", u"CNPJ"_s, u"11.222.333/0001-81"_s, {}},
        {R"({"pix":"ana@exemplo.com"})", u"E-mail"_s, u"ana@exemplo.com"_s, {}},
        {R"({"pixKey":"123.456.789-09"})", u"CPF"_s, u"123.456.789-09"_s, {}},
        // Third digit 9 would say phone, but the payee's registered CPF says otherwise.
        {R"({"chave_pix":"52998224725","cpf_cnpj":"529.982.247-25"})", u"CPF"_s, u"52998224725"_s, {}},
        {R"({"chave_pix":"52998224725"})", u"Celular"_s, u"52998224725"_s, {}},
        {R"({"chave_pix":"1234"})", {}, u"1234"_s, {}},
        {R"({"chave_pix":"Conta bancaria"})", u"Conta bancaria"_s, u"Conta bancaria"_s, {}},
        // The stored type decides; a bank account prints its type instead of a key.
        {R"({"chave_pix":"52998224725","tipo_chave_pix":"CPF"})", u"CPF"_s, u"52998224725"_s, {}},
        {R"({"chave_pix":"0001 12345-6","tipo_chave_pix":"Conta bancaria","nome_pix":"Ana"})", u"Conta bancaria"_s,
         u"Conta bancaria"_s, u"Ana"_s},
        // A random key keeps both the key and the beneficiary's name.
        {R"({"chave_pix":"123e4567-e89b-12d3-a456-426614174000","pixKeyType":"Chave aleatoria","nome_pix":"ANA SOUZA"})",
         u"Chave aleatoria"_s, u"123e4567-e89b-12d3-a456-426614174000"_s, u"ANA SOUZA"_s},
        {R"({"chave_pix":"123e4567-e89b-12d3-a456-426614174000"})", u"Chave aleatoria"_s,
         u"123e4567-e89b-12d3-a456-426614174000"_s, {}},
        {R"({"chave_pix":"  ","nome_pix":" "})", {}, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.header);
        const CouponData data = build(row.header);
        EXPECT_EQ(data.pixKeyType, row.keyType);
        EXPECT_EQ(data.pixKey, row.key);
        EXPECT_EQ(data.pixBeneficiaryName, row.name);
    }

    // The bank fields pass through as given, without any PIX key in the header. A blank cpf_cnpj
    // is left unset, not stored as spaces.
    const CouponData bank =
        build(R"({"banco_nome":"Banco X","agencia":"0001","conta":"12345-6","tipo_conta":"corrente","cpf_cnpj":" "})");
    EXPECT_EQ(bank.bankName, u"Banco X"_s);
    EXPECT_EQ(bank.bankAgency, u"0001"_s);
    EXPECT_EQ(bank.bankAccount, u"12345-6"_s);
    EXPECT_EQ(bank.bankAccountType, u"corrente"_s);
    EXPECT_FALSE(bank.pixCpfCnpj);
}

TEST_F(CouponSharedTest, ItemLines) {
    const CouponData order = build(R"({"type":"pedido"})",
                                   items({R"({"material":"Cobre","quantity":12.5,"unit":" kg ","unitPrice":3.5})",
                                          R"({"material":"Lata","quantidade":"2","valor":"3,5","unit":"un"})",
                                          R"({"material":" Ferro ","quantity":1,"unitPrice":2,"total":10,"detail":"x"})"}));
    // Orders get a separator between items: 3 items and 2 separators make 5 lines, with the items
    // at 0, 2 and 4. The ASSERT guards the indexing below, and itemCount leaves the separators
    // out.
    ASSERT_EQ(order.lines.size(), 5);
    EXPECT_TRUE(order.lines[1].isSeparator());
    EXPECT_TRUE(order.lines[3].isSeparator());
    EXPECT_EQ(order.itemCount, 3);
    // The unit is trimmed and put in capitals, and the missing line total is computed: 12.5 × 3.5
    // = 43.75.
    EXPECT_EQ(order.lines[0], (CouponLine{u"Cobre"_s, u"12,50 KG"_s, u"R$ 3,50"_s, u"R$ 43,75"_s, {}, {}}));
    // Quantity and price arrive as strings here, the price with a decimal comma: 2 × 3.5 = 7.
    EXPECT_EQ(order.lines[2].quantity, u"2,00 UN"_s);
    EXPECT_EQ(order.lines[2].total, u"R$ 7,00"_s);
    // The material keeps its outer spaces, unlike the unit. A total given on the item beats
    // quantity times price, so this line prints 10 and not 1 × 2 = 2.
    EXPECT_EQ(order.lines[4].material, u" Ferro "_s);
    EXPECT_EQ(order.lines[4].total, u"R$ 10,00"_s);
    EXPECT_EQ(order.lines[4].detail, u"x"_s);
    // Without a total in the header the sum of the line totals is used, 60.75, taking the given 10
    // for the last item.
    EXPECT_DOUBLE_EQ(order.total, 43.75 + 7 + 10);

    // Purchases have no separators, so two items give two lines. A header total of 0 does not
    // stand: the items' 1500 + 20 replaces it.
    const CouponData purchase = build(R"({"type":"compra","total":0})",
                                      items({R"({"material":"A","total":1500})", R"({"material":"B","total":20})"}));
    EXPECT_EQ(purchase.lines.size(), 2);
    EXPECT_EQ(purchase.total, 1520);
    // A missing quantity prints as zero, and a missing unit as KG.
    EXPECT_EQ(purchase.lines[0].quantity, u"0,00 KG"_s);
    EXPECT_EQ(purchase.lines[0].total, u"R$ 1.500,00"_s);

    // The number of decimals is a stored setting applied while the lines are built; the quantity
    // is plain text afterwards, so the setting must come before build.
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    const CouponData three = build(R"({"type":"compra"})", items({R"({"quantity":1234.5,"unitPrice":1})"}));
    EXPECT_EQ(three.lines[0].quantity, u"1.234,500 KG"_s);
    // A missing material gives an empty text. QString compares null and empty as equal, so this
    // check accepts either.
    EXPECT_EQ(three.lines[0].material, QString());
}

TEST_F(CouponSharedTest, WeightDiscountFollowsTheOperationsSetting) {
    // Only the purchase switch is stored. The sale below therefore keeps the item's own detail,
    // while both the purchase and the order show the tare.
    setConfig(CouponPreferences::kShowTaraImpurezaPurchaseKey, u"1"_s);
    runTask(CouponPreferences::loadReceiptBuilderSettings());
    // The two raw literals join into one JSON object. Its numbers agree with each other: 90 net +
    // 10 discounted = 100 gross, and the last two appear in the detail text.
    const QList<QJsonObject> line =
        items({R"({"material":"Cobre","quantity":90,"unitPrice":1,"desconto_peso":10,"peso_bruto":100,)"
               R"("tipo_desconto":"T","detail":"proprio"})"});
    EXPECT_EQ(build(R"({"type":"compra"})", line).lines[0].detail, u"Tara: -10,00 KG · bruto 100,00 KG"_s);
    EXPECT_EQ(build(R"({"type":"venda"})", line).lines[0].detail, u"proprio"_s);
    EXPECT_EQ(build(R"({"type":"pedido"})", line).lines[0].detail, u"Tara: -10,00 KG · bruto 100,00 KG"_s);
    // Without a discount kind and a gross weight the discount alone does not replace the item's
    // own detail, even on a purchase with the switch on.
    const QList<QJsonObject> noKind = items({R"({"quantity":90,"desconto_peso":10,"detail":"proprio"})"});
    EXPECT_EQ(build(R"({"type":"compra"})", noKind).lines[0].detail, u"proprio"_s);
}

TEST_F(CouponSharedTest, ReceiptSwitchesComeFromTheSettings) {
    // Stored switches are read without regard to case or outer spaces, so this spelling still
    // turns the option on.
    setConfig(CouponPreferences::kPrintAuthQrOnlyKey, u" TRUE "_s);
    setConfig(CouponPreferences::kRestrictedPrintEssentialsKey, u"true"_s);
    runTask(CouponPreferences::loadReceiptBuilderSettings());
    EXPECT_TRUE(build("{}").printAuthQrOnly);
    // The essentials layout needs two things at once, the stored switch and a restricted header.
    // The switch alone leaves it off, and the next line adds the missing half.
    EXPECT_FALSE(build("{}").restrictedPrintEssentials);
    EXPECT_TRUE(build(R"({"modoRestrito":1})").restrictedPrintEssentials);
}

TEST_F(CouponSharedTest, CustomFooterIsAppendedOnce) {
    // The sync trims the text and makes it available to build by itself; no separate loading call
    // follows.
    runTask(CouponPreferences::syncFooterFromTenant(u"  Volte sempre!  "_s));
    EXPECT_EQ(build("{}").footerMessage, u"Documento gerado eletronicamente.\n\nVolte sempre!"_s);
    // The custom text is not added when the footer already contains it, whether as the whole
    // message or in the middle of a sentence. Otherwise a saved footer would grow with each
    // rebuild.
    EXPECT_EQ(build(R"({"footerMessage":"Volte sempre!"})").footerMessage, u"Volte sempre!"_s);
    EXPECT_EQ(build(R"({"footerMessage":"Obrigado. Volte sempre! Até logo"})").footerMessage,
              u"Obrigado. Volte sempre! Até logo"_s);
    EXPECT_EQ(build(R"({"footerMessage":" Obrigado "})").footerMessage, u"Obrigado\n\nVolte sempre!"_s);
    // A blank part on either side is dropped together with the empty line that would join it, so
    // the other text stands alone.
    EXPECT_EQ(appendCustomCouponFooterMessage(u"  "_s, u"x"_s), u"x"_s);
    EXPECT_EQ(appendCustomCouponFooterMessage(u"a"_s, u" "_s), u"a"_s);

    const CouponData data = build(R"({"type":"venda"})");
    // Refreshing a coupon whose footer is already current must change nothing, which makes it
    // harmless to repeat.
    const CouponData same = refreshCouponFooterMessage(data);
    EXPECT_EQ(same, data);
    CouponDataChanges changes;
    changes.footerMessage = u"antigo"_s;
    // An outdated footer is replaced, not extended: the result is the operation's default plus the
    // custom text, with no trace of "antigo".
    const CouponData refreshed = refreshCouponFooterMessage(data.copyWith(changes));
    EXPECT_EQ(refreshed.footerMessage, data.footerMessage);
}

TEST_F(CouponSharedTest, CustomFooterIsReadFromTheTenantsSetting) {
    // Stores the footer directly, spaces included, and leaves the trimming to the read on the next
    // line. That read comes before build, as loadReceiptBuilderSettings does in the other settings
    // tests.
    setConfig(CouponPreferences::customFooterKey(), u" Rodapé da empresa "_s);
    EXPECT_EQ(runTask(CouponPreferences::getCustomFooterMessage()), u"Rodapé da empresa"_s);
    EXPECT_EQ(build(R"({"type":"x"})").footerMessage, u"Documento gerado eletronicamente.\n\nRodapé da empresa"_s);
}

// A change set can only put values in. A field left unset in it means "keep", so an empty set
// returns an equal coupon and the key survives a change of beneficiary.
TEST_F(CouponSharedTest, CopyWithNeverClears) {
    const CouponData data = build(R"({"chave_pix":"ana@exemplo.com","nome_pix":"Ana"})");
    CouponDataChanges none;
    EXPECT_EQ(data.copyWith(none), data);
    CouponDataChanges changes;
    changes.pixBeneficiaryName = u"Bia"_s;
    changes.restrictedPurchase = true;
    changes.secureRevealQrUrl = u"https://revelar"_s;
    const CouponData copy = data.copyWith(changes);
    EXPECT_EQ(copy.pixKey, u"ana@exemplo.com"_s);
    EXPECT_EQ(copy.pixBeneficiaryName, u"Bia"_s);
    EXPECT_TRUE(copy.restrictedPurchase);
    EXPECT_TRUE(copy.suppressPaymentDetailsOnPrint());
}

// Both formatters use a point for thousands and a comma for decimals, and they must print
// something sensible for values that are not finite.
TEST(CouponFormats, QuantitiesAndMoney) {
    EXPECT_EQ(formatCouponQuantity(12.5, 2), u"12,50"_s);
    EXPECT_EQ(formatCouponQuantity(12.5, 3), u"12,500"_s);
    EXPECT_EQ(formatCouponQuantity(0.1 + 0.2, 2), u"0,30"_s);
    // The sign is decided after rounding: -0.001 rounds to zero and prints without a minus, and so
    // does -0.004 in the currency format.
    EXPECT_EQ(formatCouponQuantity(-0.001, 2), u"0,00"_s);
    EXPECT_EQ(formatCouponQuantity(std::nan(""), 3), u"0,000"_s);
    EXPECT_EQ(formatCouponCurrency(1234567.891), u"R$ 1.234.567,89"_s);
    // The minus goes in front of the currency sign, not between it and the digits.
    EXPECT_EQ(formatCouponCurrency(-5), u"-R$ 5,00"_s);
    EXPECT_EQ(formatCouponCurrency(-0.004), u"R$ 0,00"_s);
    EXPECT_EQ(formatCouponCurrency(INFINITY), u"R$ 0,00"_s);
    // Decimal halves round up whatever their binary value (the PIX code's
    // amount takes the same cents).
    EXPECT_EQ(formatCouponCurrency(2.675), u"R$ 2,68"_s);
    // Negative halves move away from zero. The double nearest to 1.005 lies slightly below it, so
    // rounding the binary value would give 1,00.
    EXPECT_EQ(formatCouponCurrency(-1.005), u"-R$ 1,01"_s);
    EXPECT_EQ(formatCouponCurrency(0.1 + 0.2), u"R$ 0,30"_s);
}
