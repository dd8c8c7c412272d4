/*
 * Lays a receipt out as text rows for a fixed-width thermal roll, each row with its emphasis and
 * large flags. forReceipt gathers the record, its display lines, the width and the print choices
 * into a builder; build then picks one of four layouts, whose section functions append rows to a
 * single ThermalLines collector. The sections share nothing but the builder, which they only read,
 * and that collector, so the order of their calls is the order on paper.
 */
#include "utils/receipts/cupom_termico_builder.h"

#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_escpos_text.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

namespace qv {

namespace {

// Collects the rows in print order. add() stores its text as given, neither wrapped nor cut, so a
// caller with text of unknown length uses wrapped() or wrappedCentered().
class ThermalLines {
public:
    // A width of at least 1 keeps the wrapping and the rules of dashes and dots valid when the
    // builder holds zero or less.
    explicit ThermalLines(int width) : m_width(std::max(1, width)) {}

    void add(const QString &text, bool emphasis = false, bool large = false) {
        m_lines.append(ThermalTextLine{text, emphasis, large});
    }
    void blank() { add(QString()); }
    void dashes() { add(QString(m_width, u'-')); }
    void dots() { add(QString(m_width, u'.')); }

    void wrapped(const QString &text, bool emphasis = false) {
        for (const QString &piece : wrapCouponText(text, m_width)) {
            add(piece, emphasis);
        }
    }

    void wrappedCentered(const QString &text, bool emphasis) {
        for (const QString &piece : wrapCouponText(text, m_width)) {
            // Cutting the piece to the width keeps the padding from going negative. At 32 columns
            // the 15 characters of "----- PIX -----" get (32 - 15) / 2 = 8 spaces in front; the
            // odd column stays on the right, where nothing is padded.
            const QString fitted = CupomTermicoBuilder::fit(piece, m_width);
            add(QString((m_width - fitted.size()) / 2, u' ') + fitted, emphasis);
        }
    }

    void indentedDetails(const CouponLine &line) {
        for (const QString &detail : couponLineDetailLines(line)) {
            // The two columns of the indent come off the wrapping width, so at 32 columns a detail
            // wraps at 30 and its row still fits.
            for (const QString &piece : wrapCouponText(detail, std::max(1, m_width - 2))) {
                add(QStringLiteral("  ") + piece);
            }
        }
    }

    void footerBlock(const QString &text) {
        const QString domain = couponProductDomain();
        // The split keeps empty parts, so an empty line between two paragraphs of the footer is
        // printed as a blank row.
        for (const QString &piece : text.split(u'\n')) {
            const QString trimmed = piece.trimmed();
            if (trimmed.isEmpty()) {
                blank();
            } else {
                // The domain is looked for in the whole line before wrapping, so every row of that
                // line is emphasised even if the domain lands on one of them. The empty check is
                // needed because any text contains an empty string, which would put the whole
                // footer in bold.
                wrappedCentered(trimmed, !domain.isEmpty() && trimmed.contains(domain, Qt::CaseInsensitive));
            }
        }
    }

    // With no lines the blank rows are left out too, so an absent beneficiary leaves no gap. Lines
    // that start with five dashes are taken as headings and emphasised.
    void beneficiaryBlock(const QStringList &lines, bool blankBefore, bool blankAfter) {
        if (lines.isEmpty()) {
            return;
        }
        if (blankBefore) {
            blank();
        }
        for (const QString &line : lines) {
            wrappedCentered(line, line.startsWith(QStringLiteral("-----")));
        }
        if (blankAfter) {
            blank();
        }
    }

    // Moves the rows out, so it must be the last call on the collector.
    QList<ThermalTextLine> take() { return std::move(m_lines); }

private:
    int m_width;
    QList<ThermalTextLine> m_lines;
};

QString dateText(const QDateTime &value) {
    // The time is shown in the time zone of the machine that prints, whatever zone the record
    // holds.
    return value.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString orderLine(const CouponData &data) { return QStringLiteral("Pedido: ") + data.orderNumber; }

QString weightAndCountLine(const CupomTermicoBuilder &builder) {
    const QString weight = formatCouponWeightKg(couponTotalWeightKg(builder.data, builder.lines), builder.weightDecimals);
    return builder.composeItemValueLine(QStringLiteral("Peso total: ") + weight + QStringLiteral(" KG"),
                                        QStringLiteral("Itens: ") + QString::number(builder.data.itemCount));
}

// The order QR alone: the order, its time and who the purchase pays.
void authQrOnlyLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    out.add(orderLine(data), true);
    out.add(dateText(data.timestamp));
    out.beneficiaryBlock(restrictedPurchaseBeneficiaryLines(data), true, false);
    out.blank();
}

// A restricted purchase that prints its essentials only.
void essentialsLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    out.add(orderLine(data), true);
    out.add(QStringLiteral("Data/Hora: ") + dateText(data.timestamp));
    const QString operatorName = data.operatorName.value_or(QString()).trimmed();
    if (!operatorName.isEmpty()) {
        out.add(QStringLiteral("Usuario: ") + operatorName);
    }
    out.beneficiaryBlock(restrictedPurchaseBeneficiaryLines(data), true, false);
    out.blank();
}

// One entry per material: its name in bold, the quantity line, the details
// and a line of dots. The full receipt prices the quantity line.
void itemEntries(const CupomTermicoBuilder &builder, ThermalLines &out, bool priced) {
    for (const CouponLine &line : builder.lines) {
        // Separators are skipped because each entry already ends with its own row of dots.
        if (line.isSeparator()) {
            continue;
        }
        out.wrapped(line.material.trimmed(), true);
        const QString quantity = formatQuantityForCoupon(line.quantity, builder.weightDecimals);
        // Priced, the row reads quantity x unit price on the left and the line total on the right;
        // otherwise the quantity stands alone and neither price nor total reaches the paper.
        out.add(priced ? builder.composeItemValueLine(quantity + QStringLiteral(" x ") + line.unitPrice, line.total)
                       : quantity);
        out.indentedDetails(line);
        out.dots();
    }
}

// A restricted purchase: weights only, never money.
void restrictedWeightsLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    out.add(QStringLiteral("PESOS"), true);
    out.add(orderLine(builder.data), true);
    out.dashes();
    // The false here is what keeps money off this layout; the remaining rows carry only weights,
    // the item count and the beneficiary lines.
    itemEntries(builder, out, false);
    out.dashes();
    out.add(weightAndCountLine(builder), true);
    out.blank();
    out.beneficiaryBlock(restrictedPurchaseBeneficiaryLines(builder.data), false, true);
}

// The company's lines take the chosen alignment, as the roll prints them.
void companyHeaderLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    const CompanyHeaderAlignment alignment = data.companyStyle.alignment;
    // The builder's width is raw, so it gets the same lower limit of 1 that the collector applies
    // to its own.
    const int columns = std::max(1, builder.width);
    for (const QString &piece : escpos_text::alignedHeaderLines(data.companyName.trimmed(), columns, alignment)) {
        out.add(piece, true);
    }
    for (const QString &header : data.headerLines) {
        if (!header.trimmed().isEmpty()) {
            for (const QString &piece : escpos_text::alignedHeaderLines(header.trimmed(), columns, alignment)) {
                out.add(piece);
            }
        }
    }
    out.dashes();
}

// The order lines wrap at the width, so a long name and the time stay whole.
void orderInfoLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    out.wrapped(orderLine(data), true);
    const std::optional<QString> operation = operationLabelFor(data.operation);
    out.wrapped(operation ? QStringLiteral("Operação: ") + *operation : QStringLiteral("Operação:"));
    const QString client = data.counterpartyValue.value_or(QString()).trimmed();
    const QString label = couponCounterpartyLabel(data) + u':';
    // A blank counterparty still prints its label and colon, as an unknown operation does above.
    out.wrapped(client.isEmpty() ? label : label + u' ' + client);
    out.wrapped(QStringLiteral("Data/Hora: ") + dateText(data.timestamp));
    const QString code = data.authenticationCode.value_or(QString()).trimmed();
    // The code is printed when the settings show it as text or as a QR; with neither, or with a
    // blank code, the label is printed alone.
    const bool codeShown = !code.isEmpty() && (showsCode(builder.authDisplay) || showsQr(builder.authDisplay));
    out.add(codeShown ? QStringLiteral("Pedido: ") + code : QStringLiteral("Pedido:"));
    out.dashes();
}

// The weight and count, the total, and who operated.
void totalLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    out.add(weightAndCountLine(builder), true);
    out.blank();
    out.add(builder.alignRight(QStringLiteral("Total: ") + formatCouponCurrency(data.total)), true, true);
    const QString operatorName = data.operatorName.value_or(QString()).trimmed();
    if (!operatorName.isEmpty()) {
        out.wrapped(QStringLiteral("Operador: ") + operatorName);
        out.blank();
    }
}

void paidStatusLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    // No status lines means no rules either, so an unpaid order does not get an empty frame.
    const QStringList paid = buildCouponPaidStatusLines(builder.data);
    if (paid.isEmpty()) {
        return;
    }
    out.dashes();
    for (const QString &line : paid) {
        if (line.isEmpty()) {
            out.blank();
        } else {
            // The comparison is made in upper case, so "Status:" is emphasised as well as
            // "STATUS:".
            out.wrapped(line, line.toUpper().startsWith(QStringLiteral("STATUS:")));
        }
    }
    out.dashes();
    out.blank();
}

// Who the order pays by PIX, unless it is paid or its details are withheld.
void pixLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const CouponData &data = builder.data;
    const QString key = data.pixKey.value_or(QString()).trimmed();
    const QString name = data.pixBeneficiaryName.value_or(QString()).trimmed();
    // Both the key and the beneficiary's name are required: if either is blank the whole block is
    // dropped, heading included. The document and contact below are optional and drop only their
    // own row.
    if (data.alreadyPaid || data.suppressPaymentDetailsOnPrint() || key.isEmpty() || name.isEmpty()) {
        return;
    }
    out.blank();
    out.wrappedCentered(QStringLiteral("----- PIX -----"), true);
    out.wrapped(QStringLiteral("Beneficiario: ") + toUpperForPrint(name));
    out.wrapped(QStringLiteral("Chave: ") + formatCouponPixKeyForPrint(data));
    const QString document = data.pixCpfCnpj.value_or(QString()).trimmed();
    if (!document.isEmpty()) {
        out.wrapped(QStringLiteral("CPF/CNPJ: ") + formatCpfCnpjForPrint(document));
    }
    const QString contact = data.pixContact.value_or(QString()).trimmed();
    if (!contact.isEmpty()) {
        out.wrapped(QStringLiteral("Contato: ") + formatContactForPrint(contact));
    }
    out.blank();
}

// The footer: the product's slogan, then the yard's own message apart.
void footerLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    const QString footer = builder.data.footerMessage.value_or(QString()).trimmed();
    if (footer.isEmpty()) {
        return;
    }
    const auto [leading, custom] = CouponFooterTemplates::splitSloganAndCustom(footer);
    // Without a message of the yard's own, the footer goes out whole and no rule is drawn.
    if (custom.isEmpty()) {
        out.footerBlock(footer);
        return;
    }
    // With a custom message but no slogan, one blank row takes the slogan's place, so the rule
    // does not sit right under the previous section.
    if (leading.isEmpty()) {
        out.blank();
    } else {
        out.footerBlock(leading);
    }
    out.dashes();
    out.blank();
    out.footerBlock(custom);
}

// A hidden company header also takes its closing rule with it, and the receipt then starts at the
// order lines.
void fullReceiptLines(const CupomTermicoBuilder &builder, ThermalLines &out) {
    if (builder.showCompanyHeader) {
        companyHeaderLines(builder, out);
    }
    orderInfoLines(builder, out);
    itemEntries(builder, out, true);
    out.dashes();
    totalLines(builder, out);
    paidStatusLines(builder, out);
    pixLines(builder, out);
    footerLines(builder, out);
}

}  // namespace

// Settles the choices that depend on settings once, so that build() and the sections read them
// from the builder. The quantity decimals come from the preferences in memory, which must be
// loaded before this call.
CupomTermicoBuilder CupomTermicoBuilder::forReceipt(const CouponData &data, const CouponLayoutSettings &settings,
                                                    int width, bool logoDrawnAbove) {
    CupomTermicoBuilder builder;
    builder.data = data;
    builder.lines = resolveCouponDisplayLines(data, settings);
    builder.width = width;
    // Only a setting of exactly 3 gives three decimals; any other value falls back to 2.
    builder.weightDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    builder.authDisplay = settings.authDisplay;
    // A logo drawn above the text stands in for the company lines, so they are not printed a
    // second time as text.
    builder.showCompanyHeader = !couponOmitsCompanyBranding(data) && !logoDrawnAbove;
    return builder;
}

// The limit is inclusive: an 80 mm roll gets 48 columns, a 58 mm one 32, and exactly 70 mm gets
// 48.
int CupomTermicoBuilder::columnsForRollWidthMm(double widthMm) { return widthMm >= 70 ? 48 : 32; }

// QString::left returns the entire string for a negative count, so the limit of zero is what makes
// a negative width give an empty text.
QString CupomTermicoBuilder::fit(const QString &text, qsizetype n) { return text.left(std::max<qsizetype>(0, n)); }

QString CupomTermicoBuilder::alignRight(const QString &text) const { return escpos_text::alignRight(text, width); }

QString CupomTermicoBuilder::composeItemValueLine(const QString &left, const QString &right) const {
    return escpos_text::composeItemValueLine(left, right, width);
}

// The order of the tests sets the priority: printAuthQrOnly wins even on a restricted purchase,
// and the essentials test must come before the plain restricted one or it would never be reached.
// restrictedPrintEssentials has no effect alone: without restrictedPurchase the full receipt is
// printed. The builder is left unchanged, so build() can be called again.
QList<ThermalTextLine> CupomTermicoBuilder::build() const {
    ThermalLines out(width);
    if (data.printAuthQrOnly) {
        authQrOnlyLines(*this, out);
    } else if (data.restrictedPurchase && data.restrictedPrintEssentials) {
        essentialsLines(*this, out);
    } else if (data.restrictedPurchase) {
        restrictedWeightsLines(*this, out);
    } else {
        fullReceiptLines(*this, out);
    }
    return out.take();
}

}  // namespace qv
