// The payee rows of a registered payee and the display forms of the payee dialogs.
#include "presentation/features/orders/state/order_details_payee_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(OrderDetailsPayeeRulesTest, RowsListEachKeyAndAccountOncePixFirst) {
    const QJsonObject payee{
        {"id", 9},
        {"nome_completo", "Ana"},
        {"contas", QJsonArray{QJsonObject{{"banco_nome", "Caixa"}, {"agencia", "0001"}, {"conta", "123-4"}},
                              QJsonObject{{"banco_codigo", "104"}}}},  // blank agency, account and bank: ignored
        {"conta_principal", QJsonObject{{"banco_nome", "Caixa"}, {"agencia", "0001"}, {"conta", "123-4"}}},
        {"pix", QJsonArray{QJsonObject{{"chave_pix", "ANA@X.COM"}, {"tipo_chave_pix", "email"}}}},
        {"pix_principal", QJsonObject{{"chave_pix", " ana@x.com "}}},
    };
    const QList<QJsonObject> rows = payeeRowsOf(payee);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("tipo_pagamento").toString(), u"pix"_s);
    // The first spelling met is kept as written; the normalised form serves only for comparing.
    EXPECT_EQ(rows.at(0).value("chave_pix").toString(), u"ANA@X.COM"_s);
    EXPECT_EQ(rows.at(1).value("tipo_pagamento").toString(), u"banco"_s);
    // The payee's own id is copied onto the row, so a row can be traced back to its payee.
    EXPECT_EQ(rows.at(1).value("id").toInt(), 9);
    // A bank row lacks the key entirely, which differs from holding it with an empty value.
    EXPECT_FALSE(rows.at(1).contains("chave_pix"));
}

TEST(OrderDetailsPayeeRulesTest, KeyKindsAgreeWithTheReceiptsRule) {
    struct Case {
        const char *type;
        const char *key;
        const char *label;
    };
    // Eleven bare digits could also be a mobile number with its area code, yet 12345678909 has to
    // come out as a CPF, while the +55 prefix marks a phone. The "conta corrente" row is settled
    // by its type, as the key "x" says nothing.
    const Case cases[] = {
        {"", "123.456.789-09", "CPF"},  // a written CPF is never a phone
        {"", "12345678909", "CPF"},
        {"", "a@b.com", "E-mail"},
        {"", "+5511987654321", "Celular"},
        {"", "12345678000199", "CNPJ"},
        {"conta corrente", "x", "Conta bancária"},
        {"", "", "Não informado"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(payeeKeyTypeLabel(QString::fromUtf8(c.type), QString::fromUtf8(c.key), {}), QString::fromUtf8(c.label))
            << c.key;
    }
    // The payload kind is a lower-case code, separate from the label shown to the user.
    EXPECT_EQ(payeeKeyKindForPayload({}, u"123.456.789-09"_s, {}), u"cpf"_s);
    EXPECT_EQ(formatPayeePixKey(u"12345678909"_s, {}, {}), u"123.456.789-09"_s);
}

TEST(OrderDetailsPayeeRulesTest, DocumentsPhonesAgenciesAndAccounts) {
    // Eleven digits split as 2, 5 and 4, and ten as 2, 4 and 4. Any other length, such as the
    // twelve digits below, comes back unchanged instead of being split wrongly.
    EXPECT_EQ(formatPayeeTelefone(u"11987654321"_s), u"(11) 98765-4321"_s);
    EXPECT_EQ(formatPayeeTelefone(u"1133334444"_s), u"(11) 3333-4444"_s);
    EXPECT_EQ(formatPayeeTelefone(u"551198765432"_s), u"551198765432"_s);
    EXPECT_EQ(formatPayeeCpfCnpj(u"12345678000199"_s), u"12.345.678/0001-99"_s);
    // A fifth digit is set apart as the check digit; four digits have none and stay as they are.
    EXPECT_EQ(formatPayeeAgencia(u"12345"_s), u"1234-5"_s);
    EXPECT_EQ(formatPayeeAgencia(u"1234"_s), u"1234"_s);
    // The last character is split off as the check digit. An account already written with a hyphen
    // is not split again, a lower-case x is raised, and a single digit has nothing to split.
    EXPECT_EQ(formatPayeeConta(u"1234567"_s), u"123456-7"_s);
    EXPECT_EQ(formatPayeeConta(u"123456-X"_s), u"123456-X"_s);
    EXPECT_EQ(formatPayeeConta(u"123456x"_s), u"123456-X"_s);
    EXPECT_EQ(formatPayeeConta(u"7"_s), u"7"_s);
}

TEST(OrderDetailsPayeeRulesTest, PickerFilterAndLines) {
    const QJsonObject record{{"nome_completo", "Ana Souza"}, {"chaves_pix", "ana@x.com"}, {"bancos", ""}};
    // The query is trimmed and compared without case, and it matches here through the PIX keys,
    // not the name.
    EXPECT_TRUE(payeeMatchesQuery(record, u" ANA@X"_s));
    EXPECT_FALSE(payeeMatchesQuery(record, u"itaú"_s));
    EXPECT_TRUE(payeeMatchesQuery(record, u""_s));
    EXPECT_EQ(payeeRecordSubtitle(record), u"PIX: ana@x.com"_s);
    EXPECT_EQ(payeeRecordSubtitle({}), u"Sem PIX ou conta cadastrados"_s);
    // A name made only of blanks counts as missing.
    EXPECT_EQ(payeeRecordTitle(QJsonObject{{"nome_completo", " "}}), u"Beneficiário sem nome"_s);
}

TEST(OrderDetailsPayeeRulesTest, NoPaymentCodeWithoutNameOrKey) {
    // A missing name or a blank key yields empty text, so callers can test isEmpty() before
    // showing a code.
    EXPECT_TRUE(orderPixPayload({}, u"a@b.com"_s, {}, {}, 10.0, std::nullopt).isEmpty());
    EXPECT_TRUE(orderPixPayload(u"Ana"_s, u" "_s, {}, {}, 10.0, std::nullopt).isEmpty());
    // The amount is optional: without one a code is still produced, and it opens with field 00,
    // length 02, value 01 of the EMV layout.
    const QString code = orderPixPayload(u"Ana"_s, u"a@b.com"_s, {}, {}, std::nullopt, std::nullopt);
    EXPECT_TRUE(code.startsWith(u"000201"_s));
    EXPECT_FALSE(code.contains(u"5406"_s));
}
