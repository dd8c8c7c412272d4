#include "utils/receipts/cupom_termico_builder.h"

#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_escpos_text.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

namespace qv {

namespace {

class ThermalLines {
public:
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
            const QString fitted = CupomTermicoBuilder::fit(piece, m_width);
            add(QString((m_width - fitted.size()) / 2, u' ') + fitted, emphasis);
        }
    }

    void indentedDetails(const CouponLine &line) {
        for (const QString &detail : couponLineDetailLines(line)) {
            for (const QString &piece : wrapCouponText(detail, std::max(1, m_width - 2))) {
                add(QStringLiteral("  ") + piece);
            }
        }
    }

    void footerBlock(const QString &text) {
        const QString domain = couponProductDomain();
        for (const QString &piece : text.split(u'\n')) {
            const QString trimmed = piece.trimmed();
            if (trimmed.isEmpty()) {
                blank();
            } else {
                wrappedCentered(trimmed, !domain.isEmpty() && trimmed.contains(domain, Qt::CaseInsensitive));
            }
        }
    }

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

    QList<ThermalTextLine> take() { return std::move(m_lines); }

private:
    int m_width;
    QList<ThermalTextLine> m_lines;
};

QString dateText(const QDateTime &value) {
    return value.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace

CupomTermicoBuilder CupomTermicoBuilder::forReceipt(const CouponData &data, const CouponLayoutSettings &settings,
                                                    int width, bool logoDrawnAbove) {
    CupomTermicoBuilder builder;
    builder.data = data;
    builder.lines = resolveCouponDisplayLines(data, settings);
    builder.width = width;
    builder.weightDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    builder.authDisplay = settings.authDisplay;
    builder.showCompanyHeader = !couponOmitsCompanyBranding(data) && !logoDrawnAbove;
    return builder;
}

int CupomTermicoBuilder::columnsForRollWidthMm(double widthMm) { return widthMm >= 70 ? 48 : 32; }

QString CupomTermicoBuilder::fit(const QString &text, qsizetype n) { return text.left(std::max<qsizetype>(0, n)); }

QString CupomTermicoBuilder::alignRight(const QString &text) const { return escpos_text::alignRight(text, width); }

QString CupomTermicoBuilder::composeItemValueLine(const QString &left, const QString &right) const {
    return escpos_text::composeItemValueLine(left, right, width);
}

QList<ThermalTextLine> CupomTermicoBuilder::build() const {
    ThermalLines out(width);
    const QString order = QStringLiteral("Pedido: ") + data.orderNumber;
    const QString when = dateText(data.timestamp);
    const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
    const auto weight = [this](double kg) { return formatCouponWeightKg(kg, weightDecimals); };
    const auto weightAndCount = [&] {
        return composeItemValueLine(QStringLiteral("Peso total: ") + weight(couponTotalWeightKg(data, lines)) +
                                        QStringLiteral(" KG"),
                                    QStringLiteral("Itens: ") + QString::number(data.itemCount));
    };

    if (data.printAuthQrOnly) {
        out.add(order, true);
        out.add(when);
        out.beneficiaryBlock(beneficiary, true, false);
        out.blank();
        return out.take();
    }

    if (data.restrictedPurchase && data.restrictedPrintEssentials) {
        out.add(order, true);
        out.add(QStringLiteral("Data/Hora: ") + when);
        const QString operatorName = data.operatorName.value_or(QString()).trimmed();
        if (!operatorName.isEmpty()) {
            out.add(QStringLiteral("Usuario: ") + operatorName);
        }
        out.beneficiaryBlock(beneficiary, true, false);
        out.blank();
        return out.take();
    }

    if (data.restrictedPurchase) {
        out.add(QStringLiteral("PESOS"), true);
        out.add(order, true);
        out.dashes();
        for (const CouponLine &line : lines) {
            if (line.isSeparator()) {
                continue;
            }
            out.wrapped(line.material.trimmed(), true);
            out.add(formatQuantityForCoupon(line.quantity, weightDecimals));
            out.indentedDetails(line);
            out.dots();
        }
        out.dashes();
        out.add(weightAndCount(), true);
        out.blank();
        out.beneficiaryBlock(beneficiary, false, true);
        return out.take();
    }

    // The full receipt.
    // The company's lines take the chosen alignment, as the roll prints them.
    if (showCompanyHeader) {
        const CompanyHeaderAlignment alignment = data.companyStyle.alignment;
        const int columns = std::max(1, width);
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
    out.wrapped(order, true);
    const std::optional<QString> operation = operationLabelFor(data.operation);
    out.wrapped(operation ? QStringLiteral("Operação: ") + *operation : QStringLiteral("Operação:"));
    const QString client = data.counterpartyValue.value_or(QString()).trimmed();
    const QString label = couponCounterpartyLabel(data) + u':';
    out.wrapped(client.isEmpty() ? label : label + u' ' + client);
    out.wrapped(QStringLiteral("Data/Hora: ") + when);
    const QString code = data.authenticationCode.value_or(QString()).trimmed();
    out.add(!code.isEmpty() && (showsCode(authDisplay) || showsQr(authDisplay)) ? QStringLiteral("Pedido: ") + code
                                                                                 : QStringLiteral("Pedido:"));
    out.dashes();
    for (const CouponLine &line : lines) {
        if (line.isSeparator()) {
            continue;
        }
        out.wrapped(line.material.trimmed(), true);
        out.add(composeItemValueLine(formatQuantityForCoupon(line.quantity, weightDecimals) + QStringLiteral(" x ") +
                                         line.unitPrice,
                                     line.total));
        out.indentedDetails(line);
        out.dots();
    }
    out.dashes();
    out.add(weightAndCount(), true);
    out.blank();
    out.add(alignRight(QStringLiteral("Total: ") + formatCouponCurrency(data.total)), true, true);

    const QString operatorName = data.operatorName.value_or(QString()).trimmed();
    if (!operatorName.isEmpty()) {
        out.add(QStringLiteral("Operador: ") + operatorName);
        out.blank();
    }

    const QStringList paid = buildCouponPaidStatusLines(data);
    if (!paid.isEmpty()) {
        out.dashes();
        for (const QString &line : paid) {
            if (line.isEmpty()) {
                out.blank();
            } else {
                out.wrapped(line, line.toUpper().startsWith(QStringLiteral("STATUS:")));
            }
        }
        out.dashes();
        out.blank();
    }

    const QString key = data.pixKey.value_or(QString()).trimmed();
    const QString name = data.pixBeneficiaryName.value_or(QString()).trimmed();
    if (!data.alreadyPaid && !data.suppressPaymentDetailsOnPrint() && !key.isEmpty() && !name.isEmpty()) {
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

    const QString footer = data.footerMessage.value_or(QString()).trimmed();
    if (!footer.isEmpty()) {
        const auto [leading, custom] = CouponFooterTemplates::splitSloganAndCustom(footer);
        if (!custom.isEmpty()) {
            if (leading.isEmpty()) {
                out.blank();
            } else {
                out.footerBlock(leading);
            }
            out.dashes();
            out.blank();
            out.footerBlock(custom);
        } else {
            out.footerBlock(footer);
        }
    }
    return out.take();
}

}  // namespace qv
