/*
 * Checks how a partner operation, the service's answer and the receipt fields are combined into
 * the data of a printed receipt. Each test builds the same two-line operation, varies the answer
 * or the fields, and compares the resulting texts and figures. The split between company and
 * partner comes from the simulation passed in the fields, while zero totals or counts in the
 * answer are replaced by figures taken from the lines.
 */
#include "presentation/features/sales/partner/state/partner_coupon_data.h"

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::Literals::StringLiterals;

// Money as written here, with the plain space the screens draw unbreakable.
QString couponPlain(const std::optional<QString> &text) {
    // A missing text becomes an empty one, so a comparison fails with a readable difference
    // instead of reading an empty optional.
    return text.value_or(QString()).replace(QChar(0x00A0), u' ');
}

// The purchase price comes before the sale price. Gross profit is quantity times their difference:
// 10 × (60 − 30) = 300 for the first line used below, and 40 × (10 − 5) = 200 for the second.
PartnerLine couponLine(const QString &material, double quantity, double purchase, double sale) {
    PartnerLine made;
    made.material = material;
    made.quantity = quantity;
    made.purchaseUnitPrice = purchase;
    made.saleUnitPrice = sale;
    return made;
}

// Gross profit 500 (Cobre 300, Alumínio 200), the partner at 50%.
SalesState partnerOperation() {
    SalesState state;
    state.partnerLines = {couponLine(u"Cobre"_s, 10, 30, 60), couponLine(u"Alumínio"_s, 40, 5, 10)};
    state.partnerShare = 0.5;
    // The spaces around the name are deliberate: the receipt has to show it trimmed.
    state.selectedPartner = u"  Ana "_s;
    return state;
}

OrderSubmissionResult partnerAnswer(qint64 number, double total, int items) {
    OrderSubmissionResult result;
    result.orderNumber = number;
    result.total = total;
    result.itemCount = items;
    result.transactionType = u"partner"_s;
    return result;
}

PartnerCouponFields partnerFieldsWith(QStringList header, const QList<PartnerExpenseEntry> &expenses = {}) {
    PartnerCouponFields fields;
    fields.headerLines = std::move(header);
    fields.customFooter = QString();
    // By default the simulation uses the operation's own lines and its share of 0.5, so the two
    // agree unless a test replaces it.
    fields.simulation = computePartnerSimulation(partnerOperation().partnerLines, 0.5, expenses);
    return fields;
}

TEST(PartnerCouponDataTest, TheFooterShowsTheSplitRecordedWithTheOrder) {
    // Expenses of 100 leave 400 of net profit: 200 and 200 are recorded, and
    // the receipt says the same (not 250 and 250 of the gross profit).
    const QList<PartnerExpenseEntry> expenses{{.id = u"1"_s, .type = u"Frete"_s, .description = u"Frete"_s, .amount = 100}};
    const CouponData data =
        buildPartnerCouponData(partnerOperation(), partnerAnswer(77, 500, 2), formatOperationMoney, partnerFieldsWith({}, expenses));
    // The footer is compared without couponPlain: it already carries plain spaces, while the
    // prices on the lines use unbreakable ones.
    EXPECT_EQ(data.footerMessage, u"Lucro empresa: R$ 200,00 | Sócio: R$ 200,00"_s);

    PartnerCouponFields custom = partnerFieldsWith({});
    // Here the simulation differs from the operation. Its lines earn 300 + 200 = 500, expenses
    // leave 400, and 40% gives 160 to the partner and 240 to the company. Taking the operation's
    // own share of 0.5 would print 200 and 200.
    custom.simulation = computePartnerSimulation(
        {couponLine(u"Cobre"_s, 100, 6, 9), couponLine(u"Cobre"_s, 40, 10, 15)}, 0.4,
        {{.id = u"1"_s, .type = u"Frete"_s, .description = u"Frete"_s, .amount = 100}});
    custom.customFooter = u"Volte sempre"_s;
    const CouponData withCustom = buildPartnerCouponData(partnerOperation(), partnerAnswer(77, 500, 2), formatOperationMoney, custom);
    ASSERT_TRUE(withCustom.footerMessage);
    // The recorded split has to come first, with the custom text after it, so a custom footer adds
    // to the split and never replaces it.
    EXPECT_TRUE(withCustom.footerMessage->startsWith(u"Lucro empresa: R$ 240,00 | Sócio: R$ 160,00"_s))
        << withCustom.footerMessage->toStdString();
    EXPECT_TRUE(withCustom.footerMessage->contains(u"Volte sempre"_s));
}

TEST(PartnerCouponDataTest, LinesShowGrossProfitAndBothPrices) {
    const CouponData data = buildPartnerCouponData(partnerOperation(), partnerAnswer(77, 500, 2), formatOperationMoney,
                                                   partnerFieldsWith({u"Metais Sul"_s}));
    ASSERT_EQ(data.lines.size(), 2);
    const CouponLine &cobre = data.lines.at(0);
    EXPECT_EQ(cobre.material, u"Cobre"_s);
    EXPECT_EQ(couponPlain(cobre.unitPrice), u"R$ 60,00"_s);
    // The line total is the profit, 300, and not the sale value of 10 × 60 = 600.
    EXPECT_EQ(couponPlain(cobre.total), u"R$ 300,00"_s);
    EXPECT_EQ(couponPlain(cobre.detail), u"Compra: R$ 30,00 | Venda: R$ 60,00"_s);
    EXPECT_TRUE(cobre.detailLines.isEmpty());
    EXPECT_EQ(data.operation, normalizeTransactionLabel(u"partner"_s, u"sociedade"_s));
    EXPECT_EQ(data.counterpartyLabel, u"Sócio"_s);
    EXPECT_EQ(data.counterpartyValue, u"Ana"_s) << "the chosen partner, trimmed, without a name read back";
    EXPECT_EQ(data.authenticationCode, u"77"_s);
    EXPECT_FALSE(data.pixIncludeAmountInQr);
    EXPECT_TRUE(data.pixIncludeOrderTxidInQr);
    EXPECT_FALSE(data.restrictedPurchase);
}

TEST(PartnerCouponDataTest, MissingFiguresOfTheAnswerComeFromTheLines) {
    const CouponData empty = buildPartnerCouponData(partnerOperation(), partnerAnswer(0, 0, 0), formatOperationMoney,
                                                    partnerFieldsWith({u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_DOUBLE_EQ(empty.total, 500) << "a total of 0 prints the lines' gross profit";
    EXPECT_EQ(empty.itemCount, 2);
    // The first header line becomes the company name and only the rest stay as header lines. With
    // a single header the list is therefore empty, and with none a fixed name is used.
    EXPECT_EQ(empty.companyName, u"A"_s);
    EXPECT_EQ(empty.headerLines, (QStringList{u"B"_s, u"C"_s}));

    const CouponData oneHeader =
        buildPartnerCouponData(partnerOperation(), partnerAnswer(5, 480, 3), formatOperationMoney, partnerFieldsWith({u"A"_s}));
    // Figures other than zero are taken from the answer even where the lines disagree: they would
    // give 500 and 2.
    EXPECT_DOUBLE_EQ(oneHeader.total, 480);
    EXPECT_EQ(oneHeader.itemCount, 3);
    EXPECT_TRUE(oneHeader.headerLines.isEmpty());

    SalesState nobody = partnerOperation();
    // A partner made of spaces counts as none, so the receipt falls back to a fixed text until the
    // fields supply a name, which is trimmed as well.
    nobody.selectedPartner = u"   "_s;
    PartnerCouponFields fields = partnerFieldsWith({});
    EXPECT_EQ(buildPartnerCouponData(nobody, partnerAnswer(5, 1, 1), formatOperationMoney, fields).counterpartyValue,
              u"Não informado"_s);
    EXPECT_EQ(buildPartnerCouponData(nobody, partnerAnswer(5, 1, 1), formatOperationMoney, fields).companyName,
              u"Quarvex Desktop"_s);
    fields.counterpartyName = u" Bruno "_s;
    EXPECT_EQ(buildPartnerCouponData(nobody, partnerAnswer(5, 1, 1), formatOperationMoney, fields).counterpartyValue,
              u"Bruno"_s);
}

}  // namespace
}  // namespace qv
