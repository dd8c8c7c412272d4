/*
 * Checks the rules that turn what is typed in the coupon settings into stored values and printed
 * text, from the printer port to the footer templates, and then the receipt built from sample
 * data. The first two tests walk tables of input and expected result and name the failing row. The
 * last one builds receipts from a single input object that it changes step by step, so each later
 * check also rests on the settings made above it.
 */
#include "qt_printers.h"

#include "presentation/features/settings/cupom/state/coupon_draft.h"
#include "presentation/features/settings/cupom/state/coupon_footer_template_rules.h"
#include "presentation/features/settings/cupom/state/coupon_sample_receipt.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(CouponDraftRules, PortTermAndQrSwitch) {
    // Spaces round the number are dropped. Text that is not a number, or a number outside the port
    // range, gives 9100: 65535 is kept, while 0 and 65536, just past either end, are not.
    const QList<std::pair<QString, int>> ports{
        {u"9101"_s, 9101}, {u" 9101 "_s, 9101}, {u"0"_s, 9100},     {u"65536"_s, 9100},
        {u"70000"_s, 9100}, {u"abc"_s, 9100},    {u""_s, 9100},      {u"65535"_s, 65535},
    };
    for (const auto &[text, port] : ports) {
        EXPECT_EQ(couponDraftPort(text), port) << text.toStdString();
    }

    const QString builtIn = u"Declaro que o material é de origem lícita."_s;
    // The built-in term typed back, even with spaces and a line break round it, becomes an empty
    // text instead of a copy. Other text is kept, trimmed.
    EXPECT_EQ(couponDraftTermText(u"  "_s + builtIn + u"\n"_s, builtIn), QString());
    EXPECT_EQ(couponDraftTermText(u"  Outro termo "_s, builtIn), u"Outro termo"_s);

    // The order number stays as it was; the QR follows the switch.
    using A = CouponAuthDisplay;
    const QList<std::tuple<A, bool, A>> qr{
        {A::qrAndCode, false, A::codeOnly}, {A::codeOnly, true, A::qrAndCode},
        {A::none, true, A::qrOnly},         {A::qrOnly, false, A::none},
    };
    for (const auto &[from, on, to] : qr) {
        EXPECT_EQ(couponAuthDisplayWithQr(from, on), to) << couponAuthDisplayName(from).toStdString() << on;
    }
}

TEST(CouponFooterTemplateRules, WhatEachTemplateAcceptsAndWrites) {
    using K = CouponFooterTemplateKind;
    struct Row {
        K kind;
        QString typed;
        std::optional<QString> refusal;
        QString written;
    };
    // The Instagram rows fix the order of the steps: trim, then drop the leading "@" signs, then
    // write one back. " @@@ " leaves nothing and is refused, while "@ @" leaves " @", which is not
    // trimmed again and comes out as "@ @".
    const QList<Row> rows{
        {K::instagram, u"@@suaempresa"_s, std::nullopt, u"Siga-nos no Instagram @suaempresa"_s},
        {K::instagram, u" @@@ "_s, u"Informe o usuario da pagina no Instagram."_s, {}},
        {K::instagram, u"@ @"_s, std::nullopt, u"Siga-nos no Instagram @ @"_s},
        {K::googleMaps, u"  Sucata Sul  "_s, std::nullopt, u"★★★★★\nAvalie-nos no Google Maps Sucata Sul"_s},
        {K::googleMaps, u"   "_s, u"Informe o nome do estabelecimento no Google Maps."_s, {}},
        {K::plain, u"\n Volte sempre!\nObrigado \n"_s, std::nullopt, u"Volte sempre!\nObrigado"_s},
        {K::plain, u""_s, u"Informe a mensagem que deseja exibir no cupom."_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        const CouponFooterTemplatePrompt prompt = couponFooterTemplatePrompt(row.kind);
        // No refusal means the text was accepted. Only such rows have a written text to compare.
        EXPECT_EQ(prompt.validator(row.typed), row.refusal);
        if (!row.refusal) {
            EXPECT_EQ(couponFooterTemplateText(row.kind, row.typed), row.written);
        }
    }
    EXPECT_EQ(couponFooterTemplatePrompt(K::instagram).prefix, u"@"_s);
    EXPECT_EQ(couponFooterTemplatePrompt(K::plain).minLines, 2);
    EXPECT_EQ(couponFooterTemplatePrompt(K::plain).maxLines, 5);
}

TEST(CouponSampleReceipt, LinesTotalsAndWhatTheScreenDresses) {
    CouponSampleInput input;
    input.now = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    input.showTaraImpurezaOnPurchase = true;
    const CouponData traditional = buildSampleCoupon(input);
    ASSERT_EQ(traditional.lines.size(), 5);
    EXPECT_NEAR(traditional.total, 2286.60, 1e-6);
    EXPECT_NEAR(*traditional.totalWeight, 895.8, 1e-6);
    // The quantity is the net weight: 500,00 gross less 50,00 tare is 450,00 KG, and R$ 360,00 for
    // it means 0,80 per KG.
    EXPECT_EQ(traditional.lines.first().quantity, u"450,00 KG"_s);
    EXPECT_EQ(traditional.lines.first().total, u"R$ 360,00"_s);
    EXPECT_EQ(traditional.lines.first().detail, u"Tara: -50,00 KG · bruto 500,00 KG"_s);
    for (const CouponLine &line : traditional.lines) {
        EXPECT_TRUE(line.detail.has_value()) << line.material.toStdString();
    }
    // Nothing named: the product's name as company and operator.
    EXPECT_EQ(traditional.companyName, u"Quarvex Desktop"_s);
    EXPECT_EQ(traditional.operatorName, u"Quarvex Desktop"_s);
    EXPECT_TRUE(traditional.headerLines.isEmpty());
    EXPECT_EQ(traditional.footerMessage, defaultFooterMessageFor(u"compra"_s));
    EXPECT_EQ(traditional.orderNumber, u"3212"_s);
    EXPECT_FALSE(traditional.pixKey);

    input.itemDisplayMode = CouponItemDisplayMode::groupedByMaterial;
    input.quantityDecimals = 3;
    input.customFooterMessage = u" Volte sempre! "_s;
    input.profile.tradeName = u"Sucata Sul"_s;
    input.headerFields = {CompanyHeaderField::tradeName};
    const CouponData grouped = buildSampleCoupon(input);
    ASSERT_EQ(grouped.lines.size(), 9);
    // Grouping changes the number of printed lines but the item count stays apart from it: nine
    // lines for five items.
    EXPECT_EQ(grouped.itemCount, 5);
    EXPECT_NEAR(grouped.total, 2839.10, 1e-6);
    EXPECT_NEAR(*grouped.totalWeight, 960.8, 1e-6);
    EXPECT_EQ(grouped.lines.first().quantity, u"15,000 KG"_s);
    // The aluminium weighings carry no tare; the other four do.
    int withDetail = 0;
    for (const CouponLine &line : grouped.lines) {
        withDetail += line.detail ? 1 : 0;
    }
    EXPECT_EQ(withDetail, 4);
    // Exactly one header line: the company's name, no header lines.
    EXPECT_EQ(grouped.companyName, u"Sucata Sul"_s);
    EXPECT_TRUE(grouped.headerLines.isEmpty());
    EXPECT_EQ(grouped.operatorName, u"Sucata Sul"_s);
    // The custom message is trimmed and comes last, after a blank line.
    EXPECT_TRUE(grouped.footerMessage->endsWith(u"\n\nVolte sempre!"_s));

    input.showTaraImpurezaOnPurchase = false;
    for (const CouponLine &line : buildSampleCoupon(input).lines) {
        EXPECT_FALSE(line.detail.has_value());
    }
}
