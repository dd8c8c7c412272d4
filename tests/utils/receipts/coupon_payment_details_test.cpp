/*
 * Checks the payment part of the printed coupon: the block of lines for a paid coupon, the masks
 * that hide parts of documents and PIX keys, and the print forms of phones, documents and bank
 * data. Most block tests start from the paid purchase built below and change single fields to see
 * which lines appear, change or vanish. One preference, the switch for the remaining debt, also
 * affects the block and is written to the config store by the test that needs it.
 */
#include "async_helpers.h"

#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_payment_details.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The amounts fit together: 100 paid and 150 offset make the total of 250, and the two offset
// details add up to 150.
CouponData paidPurchase() {
    CouponData data;
    data.operation = u"compra"_s;
    data.total = 250;
    data.alreadyPaid = true;
    data.paymentStatusLabel = u"parcial"_s;
    data.paymentMethodsLabel = u"PIX + DINHEIRO"_s;
    data.pixBeneficiaryName = u"Ana Souza"_s;
    data.pixCpfCnpj = u"529.982.247-25"_s;
    data.pixKey = u"ana.souza@exemplo.com"_s;
    data.pixKeyType = u"E-mail"_s;
    data.paidAmount = 100;
    data.discountAmount = 10;
    data.debtOffsetAmount = 150;
    data.debtOffsetDetails = {{u"Divida"_s, 100, u"PERMUTA"_s}, {u"Adiantamento de frete"_s, 50, QString()}};
    data.remainingDebtBalance = 30;
    data.paymentDate = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    return data;
}

}  // namespace

TEST(CouponPaymentDetails, PaidStatusBlock) {
    EXPECT_TRUE(buildCouponPaidStatusLines(CouponData{}).isEmpty());

    // The empty strings are spacer lines. Each offset detail gets its own line, named by its type
    // when it has one ("PERMUTA") and otherwise by its description, so "Adiantamento de frete"
    // becomes "adiantamento".
    EXPECT_EQ(buildCouponPaidStatusLines(paidPurchase()),
              (QStringList{u"STATUS: PARCIAL"_s, QString(), u"Forma de Pagamento: PIX + DINHEIRO"_s,
                           u"Beneficiario: ANA SOUZA"_s, u"CPF: ***.982.247-**"_s,
                           u"Chave PIX: an***@exemplo.com"_s, QString(), u"Valor pago: R$ 100,00"_s,
                           u"Desconto: R$ 10,00 desconto comercial"_s, u"Desconto: R$ 100,00 abatido de permuta"_s,
                           u"Desconto: R$ 50,00 abatido de adiantamento"_s, u"Saldo devedor: R$ 30,00"_s,
                           u"Data/Hora: 04/03/2026 14:05"_s}));

    CouponData bare;
    bare.alreadyPaid = true;
    bare.total = 12;
    // Without a status label the block says PAGO, and without a paid amount it prints the total,
    // here 12. The payment method, payee and date lines are left out.
    EXPECT_EQ(buildCouponPaidStatusLines(bare),
              (QStringList{u"STATUS: PAGO"_s, QString(), QString(), u"Valor pago: R$ 12,00"_s}));

    // A restricted purchase: who and how, never how much.
    CouponData restricted = paidPurchase();
    restricted.restrictedPurchase = true;
    restricted.pixKey = u"Conta bancaria"_s;
    restricted.pixKeyType = u"Conta bancaria"_s;
    restricted.bankName = u"Banco do Brasil"_s;
    restricted.bankAgency = u"0001"_s;
    restricted.bankAccount = u"12345-6"_s;
    const QStringList lines = buildCouponPaidStatusLines(restricted);
    // For a bank account the bank, agency and account lines stand where the PIX key would be.
    EXPECT_EQ(lines.mid(3, 4), (QStringList{u"Beneficiario: ANA SOUZA"_s, u"CPF: ***.982.247-**"_s,
                                            u"Banco: BANCO DO BRASIL"_s, u"Agencia: 0001"_s}));
    EXPECT_TRUE(lines.contains(u"Conta: 12345-6"_s));
    for (const QString &text : lines) {
        EXPECT_FALSE(text.contains(u"R$"_s)) << text.toStdString();
    }
}

TEST(CouponPaymentDetails, DebtOffsetAndRemainingBalance) {
    CouponData data = paidPurchase();
    data.discountAmount.reset();
    // A detail of half a cent is too small for a line of its own; with no other detail left, the
    // whole 150 is printed on one line under the general wording.
    data.debtOffsetDetails = {{u"x"_s, 0.005, QString()}};
    // Skips the first eight lines, up to and including the paid amount, so only the deductions,
    // balance and date are compared.
    const auto tail = [](const CouponData &d) { return buildCouponPaidStatusLines(d).mid(8); };
    EXPECT_EQ(tail(data), (QStringList{u"Desconto: R$ 150,00 abatido de adiantamento/permuta"_s,
                                       u"Saldo devedor: R$ 30,00"_s, u"Data/Hora: 04/03/2026 14:05"_s}));
    // Rounding leftovers count as zero: -0.005 still prints as R$ 0,00, while -0.02 is a real
    // negative and hides the line.
    data.remainingDebtBalance = -0.005;
    EXPECT_TRUE(tail(data).contains(u"Saldo devedor: R$ 0,00"_s));
    data.remainingDebtBalance = -0.02;
    EXPECT_FALSE(tail(data).join(u'|').contains(u"Saldo"_s));
    data.remainingDebtBalance = 30;
    // The balance line belongs to the offset: without an offset amount it disappears even though
    // 30 is still owed.
    data.debtOffsetAmount.reset();
    EXPECT_FALSE(tail(data).join(u'|').contains(u"Saldo"_s));

    // The stored text is read without regard to spaces or case. Restoring the offset afterwards
    // shows that it is the preference that now hides the balance.
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kShowSaldoDevedorKey, u" OFF "_s));
    EXPECT_FALSE(runTask(CouponPreferences::getShowSaldoDevedorAposAbatimento()));
    data.debtOffsetAmount = 150;
    EXPECT_FALSE(tail(data).join(u'|').contains(u"Saldo"_s));

    // The type is used when present, otherwise the description, both without regard to case,
    // accents or outer spaces. A description with no known word is printed in lower case, and a
    // blank one gets the general wording.
    const std::vector<std::pair<CouponDebtOffsetLine, QString>> words = {
        {{u"Divida"_s, 1, u" permuta "_s}, u"permuta"_s},
        {{u"Empréstimo pessoal"_s, 1, QString()}, u"emprestimo"_s},
        {{u"x"_s, 1, u"UTILIZACAO_CREDITO"_s}, u"emprestimo"_s},
        {{u"Ajuste de peso"_s, 1, QString()}, u"ajuste"_s},
        {{u" Vale Compras "_s, 1, QString()}, u"vale compras"_s},
        {{u" "_s, 1, QString()}, u"adiantamento/permuta"_s},
    };
    for (const auto &[entry, word] : words) {
        EXPECT_EQ(labelAbatimentoCupom(entry), word);
    }
}

TEST(CouponPaymentDetails, Masks) {
    // Eleven digits keep the middle six. For fourteen digits this mask shows the sixth to the
    // twelfth, while the bank style below shows the third to the eighth, so the two are not
    // interchangeable. Other texts keep their last four characters, and a text of just four is
    // returned trimmed but unmasked.
    EXPECT_EQ(maskCpfCnpjForPaidReceipt(u"012.345.678-90"_s), u"***.345.678-**"_s);
    EXPECT_EQ(maskCpfCnpjForPaidReceipt(u"01234567890123"_s), u"**.***.567/8901-**"_s);
    EXPECT_EQ(maskCpfCnpjForPaidReceipt(u" abcdefg "_s), u"***defg"_s);
    EXPECT_EQ(maskCpfCnpjForPaidReceipt(u"abcd"_s), u"abcd"_s);
    EXPECT_EQ(maskCpfCnpjBankStyle(u"01234567890"_s), u"***.345.678-**"_s);
    EXPECT_EQ(maskCpfCnpjBankStyle(u"01234567890123"_s), u"**.234.567/****-**"_s);
    EXPECT_EQ(maskCpfCnpjBankStyle(u"1234567"_s), u"***4567"_s);
    EXPECT_EQ(maskCpfCnpjBankStyle(u" 1234 "_s), u"1234"_s);

    // An e-mail keeps up to two letters before the @, and a phone its last four digits. Eleven
    // digits get the CPF mask even when written as a phone: 11912345678 shows 123.456. Of other
    // keys, the long one keeps two characters at each end, while the six-character one is hidden
    // entirely.
    const std::vector<std::pair<QString, QString>> keys = {
        {u"ana@x.com"_s, u"an***@x.com"_s},
        {u"an@x.com"_s, u"an***@x.com"_s},
        {u"a@x.com"_s, u"a***@x.com"_s},
        {u"@x.com"_s, u"@x.com"_s},
        {u"1133334444"_s, u"(**) *****-4444"_s},
        {u"+55 11 91234-5678"_s, u"(**) *****-5678"_s},
        {u"(11) 91234-5678"_s, u"***.123.456-**"_s},
        {u"abcdefghijklmnopqrstuvwxyz012345"_s, u"ab***45"_s},
        {u"abc123"_s, u"***"_s},
        {u"  "_s, QString()},
    };
    for (const auto &[key, masked] : keys) {
        EXPECT_EQ(maskPixKeyForPaidReceipt(key), masked) << key.toStdString();
    }
    // The stored type selects the e-mail rule, which finds no @ to split at and returns the key as
    // it is.
    EXPECT_EQ(maskPixKeyForPaidReceipt(u"semarroba"_s, u"E-mail"_s), u"semarroba"_s);
}

TEST(CouponPaymentDetails, PrintForms) {
    EXPECT_EQ(formatPhoneForPrint(u"11912345678"_s), u"(11) 91234-5678"_s);
    EXPECT_EQ(formatPhoneForPrint(u"1133334444"_s), u"(11) 3333-4444"_s);
    EXPECT_EQ(formatPhoneForPrint(u" 123 "_s), u"123"_s);
    // An address is recognised by its @ and printed in lower case, a number of phone length gets
    // the phone form, and other text is only trimmed.
    EXPECT_EQ(formatContactForPrint(u" Ana@X.com "_s), u"ana@x.com"_s);
    EXPECT_EQ(formatContactForPrint(u"11 3333 4444"_s), u"(11) 3333-4444"_s);
    EXPECT_EQ(formatContactForPrint(u" recado "_s), u"recado"_s);
    EXPECT_EQ(formatCpfCnpjForPrint(u"12345678909"_s), u"123.456.789-09"_s);
    EXPECT_EQ(formatCpfCnpjForPrint(u"11222333000181"_s), u"11.222.333/0001-81"_s);
    EXPECT_EQ(formatCpfCnpjForPrint(u"123"_s), u"123"_s);
    // The fifth digit of an agency is set off by a dash, and so is the last digit of an account; a
    // single digit has nothing before it and stays alone.
    EXPECT_EQ(formatAgencyForPrint(u"12345"_s), u"1234-5"_s);
    EXPECT_EQ(formatAgencyForPrint(u"1234"_s), u"1234"_s);
    EXPECT_EQ(formatAccountForPrint(u"123456"_s), u"12345-6"_s);
    EXPECT_EQ(formatAccountForPrint(u"7"_s), u"7"_s);
    EXPECT_EQ(toUpperForPrint(u" ana "_s), u"ANA"_s);

    // The printed key and the QR code tell the kind the same way.
    EXPECT_EQ(formatPixKeyForPrint(u"11912345678"_s, std::nullopt), u"(11) 91234-5678"_s);
    EXPECT_EQ(formatPixKeyForPrint(u"12345678909"_s, std::nullopt), u"123.456.789-09"_s);
    // The same digits as in the phone case above, but the stored type makes them a CPF.
    EXPECT_EQ(formatPixKeyForPrint(u"11912345678"_s, u"CPF"_s), u"119.123.456-78"_s);
    EXPECT_EQ(formatPixKeyForPrint(u" Ana@X.com "_s, std::nullopt), u"ana@x.com"_s);
    EXPECT_EQ(formatPixKeyForPrint(u" 123e4567-e89b "_s, u"Chave aleatoria"_s), u"123e4567-e89b"_s);
    CouponData data;
    data.pixKey = u"52998224725"_s;
    // The third digit of this key is 9, which alone would mean a phone; matching the payee's
    // registered document makes it a CPF.
    data.pixCpfCnpj = u"52998224725"_s;
    EXPECT_EQ(formatCouponPixKeyForPrint(data), u"529.982.247-25"_s);
}

TEST(CouponPaymentDetails, RestrictedBlockBrandingAndOperation) {
    CouponData data;
    EXPECT_TRUE(restrictedPurchaseBeneficiaryLines(data).isEmpty());
    data.pixBeneficiaryName = u" ana "_s;
    // The name or the document alone is enough to bring the heading, and with neither the block is
    // empty.
    EXPECT_EQ(restrictedPurchaseBeneficiaryLines(data), (QStringList{u"----- BENEFICIARIO -----"_s, u"ANA"_s}));
    data.pixCpfCnpj = u"11.222.333/0001-81"_s;
    // The label follows the length: fourteen digits are a CNPJ, while the seven digits below are
    // labelled CPF. The mask is the bank style one.
    EXPECT_EQ(restrictedPurchaseBeneficiaryLines(data).last(), u"CNPJ: **.222.333/****-**"_s);
    data.pixBeneficiaryName.reset();
    data.pixCpfCnpj = u"1234567"_s;
    EXPECT_EQ(restrictedPurchaseBeneficiaryLines(data),
              (QStringList{u"----- BENEFICIARIO -----"_s, u"CPF: ***4567"_s}));

    CouponData branded;
    branded.companyStyle.showLogo = true;
    // Showing the logo is not enough: a restricted purchase or a QR-only print each suppresses the
    // branding on its own.
    EXPECT_FALSE(couponOmitsCompanyBranding(branded));
    branded.restrictedPurchase = true;
    EXPECT_TRUE(couponOmitsCompanyBranding(branded));
    branded.restrictedPurchase = false;
    branded.printAuthQrOnly = true;
    EXPECT_TRUE(couponOmitsCompanyBranding(branded));

    EXPECT_EQ(operationLabelFor(u" Sale "_s), u"Venda"_s);
    EXPECT_EQ(operationLabelFor(u"compra"_s), u"Compra"_s);
    // An unknown operation gives no label instead of being printed as it stands.
    EXPECT_EQ(operationLabelFor(u"pedido"_s), std::nullopt);
}
