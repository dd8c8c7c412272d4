/*
 * Builds thermal receipts as lists of text lines and compares them with the exact columns a roll
 * of 48 or 32 characters would show. Most tests start from thermalSale, change a few fields, and
 * pass it through builderFor, which fills the builder's public fields by hand; one test goes
 * through forReceipt instead, to check how layout settings become those fields. Expected positions
 * are fixed indexes, so adding or removing a line near the top of the receipt shifts many checks.
 * Restricted coupons take separate layouts, where no amount of money may appear.
 */
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/cupom_termico_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

CouponData thermalSale() {
    CouponData data;
    data.companyName = u"Ferro Velho Sul"_s;
    // The second header line is blank on purpose: it must not print, so the dashes follow the CNPJ
    // directly.
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s, u"  "_s};
    data.companyStyle.alignment = CompanyHeaderAlignment::left;
    data.operation = u"venda"_s;
    data.orderNumber = u"4587"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
    // This is not the sum of the lines, which is 437.50 + 1.25 = 438.75. The printed total must
    // therefore come from this field.
    data.total = 1543.75;
    data.itemCount = 2;
    CouponLine copper{u"Cobre mel"_s, u"12,50 KG"_s, u"R$ 35,00"_s, u"R$ 437,50"_s, u"Tara: -1,00 KG"_s, {}};
    // The quantity is in grams so that the tests can see it converted: 500 g prints as 0,50 KG.
    CouponLine iron{u"Ferro"_s, u"500 g"_s, u"R$ 2,50"_s, u"R$ 1,25"_s, {}, {}};
    data.lines = {copper, CouponLine::separator(), iron};
    data.counterpartyValue = u"Ana Souza"_s;
    data.authenticationCode = u"AB12"_s;
    data.operatorName = u"Carlos"_s;
    data.pixBeneficiaryName = u"Ana Souza"_s;
    data.pixKey = u"11912345678"_s;
    data.pixCpfCnpj = u"52998224725"_s;
    data.pixContact = u"11912345678"_s;
    data.footerMessage = u"Documento gerado eletronicamente."_s;
    return data;
}

QStringList textsOf(const QList<ThermalTextLine> &lines) {
    QStringList texts;
    for (const ThermalTextLine &line : lines) {
        texts.append(line.text);
    }
    return texts;
}

// The builder prints from its own lines, not from data.lines, so both have to be set. A test that
// changes the coupon must do it before this call.
CupomTermicoBuilder builderFor(const CouponData &data, int width = 48) {
    CupomTermicoBuilder builder;
    builder.data = data;
    builder.lines = data.lines;
    builder.width = width;
    builder.showCompanyHeader = true;
    return builder;
}

// Looks for the currency sign in the text, which is enough because the sample prices and totals
// carry it.
bool anyMoney(const QList<ThermalTextLine> &lines) {
    for (const ThermalTextLine &line : lines) {
        if (line.text.contains(u"R$"_s)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(CupomTermicoBuilder, LineHelpers) {
    CupomTermicoBuilder builder;
    builder.width = 32;
    // The value sits at the right edge and spaces fill the gap: 18 + 6 + 8 = 32 columns.
    const QString line = builder.composeItemValueLine(QString(18, u'a'), u"R$ 10,00"_s);
    EXPECT_EQ(line, QString(18, u'a') + QString(6, u' ') + u"R$ 10,00"_s);
    // When both do not fit, the left text is cut and the value kept whole: 26 + 1 space + 5 = 32.
    EXPECT_EQ(builder.composeItemValueLine(QString(40, u'a'), u"12345"_s), QString(26, u'a') + u" 12345"_s);
    // A value of 31 leaves no room for text and a space, so the joined line is simply cut at 32. A
    // value wider than the roll, as on the next line, drops the left text altogether.
    EXPECT_EQ(builder.composeItemValueLine(u"ab"_s, QString(31, u'r')), (u"ab "_s + QString(31, u'r')).left(32));
    EXPECT_EQ(builder.composeItemValueLine(u"ab"_s, QString(40, u'r')), QString(32, u'r'));
    // The text is trimmed before it is padded: 27 spaces + 5 letters = 32.
    EXPECT_EQ(builder.alignRight(u" Total "_s), QString(27, u' ') + u"Total"_s);
    EXPECT_EQ(builder.alignRight(QString(40, u'x')), QString(32, u'x'));
}

TEST(CupomTermicoBuilder, FullReceipt) {
    const QList<ThermalTextLine> lines = builderFor(thermalSale()).build();
    const QStringList texts = textsOf(lines);
    const QString dashes(48, u'-');
    const QString dots(48, u'.');
    // Ten entries, indexes 0 to 9, so the first item's name is at 9 and its value line at 10. The
    // second "Pedido:" line carries the authentication code, not the order number.
    const QStringList top = {u"Ferro Velho Sul"_s, u"CNPJ: 11.222.333/0001-81"_s, dashes, u"Pedido: 4587"_s,
                             u"Operação: Venda"_s, u"Cliente: Ana Souza"_s, u"Data/Hora: 04/03/2026 09:30"_s,
                             u"Pedido: AB12"_s, dashes, u"Cobre mel"_s};
    EXPECT_EQ(texts.mid(0, top.size()), top);
    EXPECT_TRUE(lines[0].emphasis);
    EXPECT_EQ(texts[10].size(), 48);
    EXPECT_TRUE(texts[10].startsWith(u"12,50 KG x R$ 35,00"_s));
    EXPECT_TRUE(texts[10].endsWith(u" R$ 437,50"_s));
    EXPECT_EQ(texts[11], u"  Tara: -1,00 KG"_s);
    // Dots close each item, the last one included, and the dashes then close the whole list.
    EXPECT_EQ(texts[12], dots);
    // The separator between items is not listed as an item.
    EXPECT_EQ(texts[13], u"Ferro"_s);
    EXPECT_TRUE(texts[14].startsWith(u"0,50 KG x R$ 2,50"_s));
    EXPECT_EQ(texts[15], dots);
    EXPECT_EQ(texts[16], dashes);
    // The weight is summed in kilograms after conversion: 12.50 + 0.50 = 13.00.
    EXPECT_TRUE(texts[17].startsWith(u"Peso total: 13,00 KG"_s) && texts[17].endsWith(u"Itens: 2"_s));
    // The total has 18 characters, so 30 spaces push it to the right edge of 48. indexOf gives -1
    // when the line is missing, and the ASSERT stops the test before that is used as an index.
    const qsizetype total = texts.indexOf(QString(48 - 18, u' ') + u"Total: R$ 1.543,75"_s);
    ASSERT_GT(total, 0);
    EXPECT_TRUE(lines[total].large && lines[total].emphasis);
    EXPECT_EQ(texts[total + 1], u"Operador: Carlos"_s);

    // The title has 15 characters; (48 - 15) / 2 rounds down to 16 spaces.
    const qsizetype pix = texts.indexOf(QString(16, u' ') + u"----- PIX -----"_s);
    ASSERT_GT(pix, total);
    // The name is put in capitals and the bare digits get their punctuation. The same eleven
    // digits serve as key and contact, and both print as a phone number.
    EXPECT_EQ(texts.mid(pix + 1, 4),
              (QStringList{u"Beneficiario: ANA SOUZA"_s, u"Chave: (11) 91234-5678"_s, u"CPF/CNPJ: 529.982.247-25"_s,
                           u"Contato: (11) 91234-5678"_s}));
    EXPECT_EQ(texts.last(), QString(7, u' ') + u"Documento gerado eletronicamente."_s);
}

// A line in units or litres prints its own quantity and unit and is no
// weight; a kilogram line keeps its grams when the setting's decimals would
// lose them.
TEST(CupomTermicoBuilder, LinesPrintInTheirOwnUnits) {
    CouponData data = thermalSale();
    data.lines = {CouponLine{u"Bateria"_s, u"12,00 UN"_s, u"R$ 8,00"_s, u"R$ 96,00"_s, {}, {}},
                  CouponLine{u"Oleo"_s, u"2,500 L"_s, u"R$ 4,90/L"_s, u"R$ 12,25"_s, {}, {}},
                  CouponLine{u"Cobre"_s, u"0,556 kg"_s, u"R$ 38,50/kg"_s, u"R$ 21,41"_s, {}, {}}};
    data.itemCount = 3;
    const QStringList texts = textsOf(builderFor(data).build());
    // Compares only the start of each line, since the padding and the value behind it depend on
    // the width. Counting also catches a line printed twice.
    const auto starting = [&](const QString &start) {
        return std::count_if(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.startsWith(start); });
    };
    EXPECT_EQ(starting(u"12,00 UN x R$ 8,00"_s), 1) << texts.join(u'\n').toStdString();
    EXPECT_EQ(starting(u"2,500 L x R$ 4,90/L"_s), 1);
    EXPECT_EQ(starting(u"0,556 KG x R$ 38,50/kg"_s), 1);
    // The 12 units and 2,5 litres stay out of the weight, which leaves the copper alone, still
    // with its three decimals.
    EXPECT_EQ(starting(u"Peso total: 0,556 KG"_s), 1);

    // The restricted layout prints the quantity on a line of its own, without price or total, so
    // whole lines can be compared.
    data.restrictedPurchase = true;
    const QStringList weights = textsOf(builderFor(data).build());
    EXPECT_TRUE(weights.contains(u"12,00 UN"_s));
    EXPECT_TRUE(weights.contains(u"0,556 KG"_s));
}

TEST(CupomTermicoBuilder, ThePurchasesCounterpartyIsItsSupplier) {
    CouponData data = thermalSale();
    data.operation = u"compra"_s;
    data.counterpartyLabel = u"Fornecedor"_s;
    QStringList texts = textsOf(builderFor(data).build());
    EXPECT_EQ(texts[5], u"Fornecedor: Ana Souza"_s);
    // Without a counterparty the line keeps its place and ends at the colon, so the lines below do
    // not move.
    data.counterpartyValue.reset();
    texts = textsOf(builderFor(data).build());
    EXPECT_EQ(texts[5], u"Fornecedor:"_s);
}

TEST(CupomTermicoBuilder, WhatIsLeftOut) {
    CouponData data = thermalSale();
    data.authenticationCode.reset();
    // A paid coupon has nothing left to transfer: the PIX block goes and a status line appears.
    // The line for the missing code still prints its bare label.
    data.alreadyPaid = true;
    QStringList texts = textsOf(builderFor(data).build());
    EXPECT_EQ(texts[7], u"Pedido:"_s);
    EXPECT_FALSE(texts.join(u'\n').contains(u"----- PIX -----"_s));
    EXPECT_TRUE(texts.contains(u"STATUS: PAGO"_s));

    data = thermalSale();
    // Hiding the company header removes three lines, the name, the CNPJ and the dashes, so the
    // code's line moves from index 7 to 4. It is empty although the coupon has a code, because
    // authDisplay is none.
    CupomTermicoBuilder noCode = builderFor(data);
    noCode.authDisplay = CouponAuthDisplay::none;
    noCode.showCompanyHeader = false;
    texts = textsOf(noCode.build());
    EXPECT_EQ(texts[0], u"Pedido: 4587"_s);
    EXPECT_EQ(texts[4], u"Pedido:"_s);

    CouponDataChanges reveal;
    // A reveal address is enough to hold back the payment details, even on an unpaid sale that is
    // not restricted.
    reveal.secureRevealQrUrl = u"https://revelar/1"_s;
    EXPECT_FALSE(textsOf(builderFor(data.copyWith(reveal)).build()).join(u'\n').contains(u"PIX"_s));

    // At 32 columns the first name breaks between words, since 25 characters plus " extrudado"
    // would make 35. The second has no space to break at and is cut into 32 + 8.
    data.lines = {CouponLine{u"Sucata de aluminio perfil extrudado com pintura"_s, u"1 KG"_s, u"R$ 1,00"_s,
                             u"R$ 1,00"_s, {}, {}},
                  CouponLine{QString(40, u'z'), u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s, {}, {}}};
    const QList<ThermalTextLine> narrow = builderFor(data, 32).build();
    const QStringList narrowTexts = textsOf(narrow);
    const qsizetype first = narrowTexts.indexOf(u"Sucata de aluminio perfil"_s);
    ASSERT_GT(first, 0);
    EXPECT_EQ(narrowTexts[first + 1], u"extrudado com pintura"_s);
    // Each part of a wrapped name keeps the emphasis, not just the first.
    EXPECT_TRUE(narrow[first].emphasis && narrow[first + 1].emphasis);
    EXPECT_TRUE(narrowTexts.contains(QString(32, u'z')));
    EXPECT_TRUE(narrowTexts.contains(QString(8, u'z')));
}

TEST(CupomTermicoBuilder, RestrictedLayoutsCarryNoMoney) {
    CouponData data = thermalSale();
    data.operation = u"compra"_s;
    data.restrictedPurchase = true;
    data.pixCpfCnpj = u"52998224725"_s;

    // The plain restricted layout lists weights. The company name is absent although builderFor
    // asks for the header, so the restricted flag outranks showCompanyHeader.
    const QList<ThermalTextLine> weights = builderFor(data).build();
    EXPECT_FALSE(anyMoney(weights));
    const QStringList texts = textsOf(weights);
    EXPECT_EQ(texts.mid(0, 5), (QStringList{u"PESOS"_s, u"Pedido: 4587"_s, QString(48, u'-'), u"Cobre mel"_s,
                                            u"12,50 KG"_s}));
    EXPECT_TRUE(texts.join(u'\n').contains(u"----- BENEFICIARIO -----"_s));
    // The document is masked at both ends, leaving the six middle digits: 529.982.247-25 becomes
    // ***.982.247-**.
    EXPECT_TRUE(texts.join(u'\n').contains(u"CPF: ***.982.247-**"_s));
    EXPECT_FALSE(texts.join(u'\n').contains(u"Ferro Velho Sul"_s));

    // The flags pile up from here on, since none is reset. The essentials layout wins over the
    // weights, and printAuthQrOnly then wins over both.
    data.restrictedPrintEssentials = true;
    const QStringList essentials = textsOf(builderFor(data).build());
    EXPECT_EQ(essentials.mid(0, 4), (QStringList{u"Pedido: 4587"_s, u"Data/Hora: 04/03/2026 09:30"_s,
                                                 u"Usuario: Carlos"_s, QString()}));
    EXPECT_FALSE(essentials.join(u'\n').contains(u"R$"_s));

    data.printAuthQrOnly = true;
    const QStringList qrOnly = textsOf(builderFor(data).build());
    EXPECT_EQ(qrOnly.mid(0, 3), (QStringList{u"Pedido: 4587"_s, u"04/03/2026 09:30"_s, QString()}));
    EXPECT_EQ(qrOnly.last(), QString());
}

TEST(CupomTermicoBuilder, ForReceiptFollowsTheLayout) {
    CouponData data = thermalSale();
    // The lower-case name tests that grouping ignores case: 12,50 + 1,5 gives 14 KG. Four entries,
    // the separator included, come down to three.
    data.lines.append(CouponLine{u"cobre mel"_s, u"1,5 KG"_s, u"R$ 35,00"_s, u"R$ 52,50"_s, {}, {}});
    CouponLayoutSettings settings = CouponLayoutSettings::defaultsFor(CouponFormat::mm58)
                                        .copyWith(CouponAuthDisplay::qrOnly, CouponItemDisplayMode::groupedByMaterial);
    const CupomTermicoBuilder builder = CupomTermicoBuilder::forReceipt(data, settings, 32, false);
    EXPECT_EQ(builder.lines.size(), 3);
    EXPECT_EQ(builder.lines[0].quantity, u"14 KG"_s);
    EXPECT_EQ(builder.authDisplay, CouponAuthDisplay::qrOnly);
    EXPECT_TRUE(builder.showCompanyHeader);
    // Either reason hides the company header: the last argument here, or a restricted purchase
    // with that argument false below.
    EXPECT_FALSE(CupomTermicoBuilder::forReceipt(data, settings, 32, true).showCompanyHeader);
    data.restrictedPurchase = true;
    EXPECT_FALSE(CupomTermicoBuilder::forReceipt(data, settings, 32, false).showCompanyHeader);
    EXPECT_EQ(CupomTermicoBuilder::columnsForRollWidthMm(80), 48);
    EXPECT_EQ(CupomTermicoBuilder::columnsForRollWidthMm(58), 32);
}

TEST(CupomTermicoBuilder, FooterBlocks) {
    CouponData data = thermalSale();
    // Each footer line is centred by itself, (32 - 8) / 2 = 12 and (32 - 10) / 2 = 11 spaces, and
    // the empty line between them is kept.
    data.footerMessage = u"Linha um\n\nLinha dois"_s;
    QStringList texts = textsOf(builderFor(data, 32).build());
    EXPECT_EQ(texts.mid(texts.size() - 3),
              (QStringList{QString(12, u' ') + u"Linha um"_s, QString(), QString(11, u' ') + u"Linha dois"_s}));

    // Joins the default sale footer and a social media block by an empty line, as a footer with a
    // custom text would be. In print a row of dashes sets the two apart.
    data.footerMessage = defaultFooterMessageFor(u"venda"_s) + u"\n\n"_s +
                         CouponFooterTemplates::buildInstagramMessage(u"ferro"_s);
    const QList<ThermalTextLine> lines = builderFor(data).build();
    texts = textsOf(lines);
    const qsizetype start = texts.indexOf(QString(10, u' ') + u"Emitido via Quarvex Desktop."_s);
    ASSERT_GT(start, 0);
    EXPECT_EQ(texts[start + 1], QString());
    EXPECT_TRUE(lines[start + 2].emphasis);  // the web address
    EXPECT_EQ(texts[start + 4], QString(48, u'-'));
    EXPECT_EQ(texts[start + 5], QString());
    EXPECT_EQ(texts[start + 6].trimmed(), u"Siga-nos no Instagram @ferro"_s);
    // The block's line must be the last, with no blank line after it.
    EXPECT_EQ(start + 7, texts.size());
}

// The company's lines take the chosen alignment and the order lines wrap at
// the width, as the roll prints them: on 32 columns the supplier's whole name
// and the date with its time.
TEST(CupomTermicoBuilder, TheHeaderTakesItsAlignmentAndTheOrderLinesWrapWhole) {
    CouponData data = thermalSale();
    data.operation = u"compra"_s;
    // The first four words take 29 columns and "Ltda" would need 34, so the name wraps at 32.
    // Centring then pads the first part by 1 and right alignment by 3.
    data.companyName = u"Reciclagem Paulista de Metais Ltda"_s;
    data.headerLines = {u"Rua A, 1 - Curitiba"_s};
    data.counterpartyValue = u"Fundicao Paulista Ltda"_s;
    const QString dashes(32, u'-');
    const struct {
        CompanyHeaderAlignment alignment;
        QStringList top;
    } cases[] = {
        {CompanyHeaderAlignment::left, {u"Reciclagem Paulista de Metais"_s, u"Ltda"_s, u"Rua A, 1 - Curitiba"_s}},
        {CompanyHeaderAlignment::center,
         {u" Reciclagem Paulista de Metais"_s, QString(14, u' ') + u"Ltda"_s, QString(6, u' ') + u"Rua A, 1 - Curitiba"_s}},
        {CompanyHeaderAlignment::right,
         {u"   Reciclagem Paulista de Metais"_s, QString(28, u' ') + u"Ltda"_s,
          QString(13, u' ') + u"Rua A, 1 - Curitiba"_s}},
    };
    for (const auto &c : cases) {
        data.companyStyle.alignment = c.alignment;
        const QList<ThermalTextLine> lines = builderFor(data, 32).build();
        const QStringList texts = textsOf(lines);
        EXPECT_EQ(texts.mid(0, 4), c.top + QStringList{dashes}) << texts.join(u'\n').toStdString();
        // Both parts of the wrapped name are emphasised, but the address line is not.
        EXPECT_TRUE(lines[0].emphasis && lines[1].emphasis && !lines[2].emphasis);
        // The order lines stay at the left in all three cases; the alignment belongs to the
        // company's lines. The supplier line wraps at 29 columns, while the date and time fit in
        // 27.
        EXPECT_EQ(texts.mid(4, 5), (QStringList{u"Pedido: 4587"_s, u"Operação: Compra"_s,
                                                u"Fornecedor: Fundicao Paulista"_s, u"Ltda"_s,
                                                u"Data/Hora: 04/03/2026 09:30"_s}));
    }
}
