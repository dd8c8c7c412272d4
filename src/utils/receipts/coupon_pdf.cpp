/*
 * Builds the roll receipt as a one-page PDF and chooses between the roll and the A4 renderer.
 * couponLayoutFor returns a callback; for a roll it leads to buildThermalCoupon, which awaits the
 * preferences and the logo and hands them to the synchronous renderThermalCoupon. The page height
 * is an estimate fixed before anything is drawn, and one RollCursor then moves down through the
 * logo header, the builder's text lines, the payment block and the QR codes. The cursor drops what
 * does not fit instead of opening a second page, so content added to the drawing code needs its
 * share in estimateThermalHeight.
 */
#include "utils/receipts/coupon_pdf.h"

#include "utils/order_deep_link.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/receipts/coupon_payment_names.h"
#include "utils/receipts/coupon_pdf_faces.h"
#include "utils/receipts/cupom_termico_builder.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr double kCourierAdvance = 0.6;  // Courier's advance per character, of its size
constexpr double kRollLineSpacing = 1.2;

QString trimmed(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// The order number stands in for a blank authentication code, so the result is empty only when
// both are blank. The height estimate and the drawing both use this function, which keeps them
// agreed on whether there is a code to print.
QString couponCode(const CouponData &data) {
    const QString code = trimmed(data.authenticationCode);
    return code.isEmpty() ? data.orderNumber.trimmed() : code;
}

// Anything but mm58 counts as 80 mm, A4 included; the callers here branch off A4 before they ask.
double nominalWidthMm(CouponFormat format) { return format == CouponFormat::mm58 ? 58.0 : 80.0; }

// Draws the roll's content top to bottom, on one page; what falls below the
// page is left out.
class RollCursor {
public:
    RollCursor(PdfWriter &writer, double left, double top, double width, double bottom, double fontSize)
        : m_writer(writer), m_left(left), m_width(width), m_bottom(bottom), m_y(top), m_size(fontSize) {}

    double y() const { return m_y; }
    double left() const { return m_left; }
    double width() const { return m_width; }
    double fontSize() const { return m_size; }
    void space(double points) { m_y += points; }
    void spaceMm(double mm) { m_y += mmToPt(mm); }
    // The 0.01 point of slack absorbs rounding from the mm conversions, so a block that ends
    // exactly on the bottom edge is still drawn.
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }

    void line(const QString &text, bool bold, PdfAlign align = PdfAlign::left) {
        const double advance = m_size * kRollLineSpacing;
        // The position moves on even when nothing is drawn. An empty text is therefore a blank
        // line, and a smaller item cannot slip into the place of one that was dropped.
        if (fits(advance) && !text.isEmpty()) {
            // Half of the extra line spacing goes above the text: at size 10 the advance is 12
            // points and the text starts 1 point below the current position.
            m_writer.drawTextAligned(m_left, m_y + (kRollLineSpacing - 1.0) * m_size / 2.0, m_width, text,
                                     bold ? PdfFace::courierBold : PdfFace::courier, m_size, align);
        }
        m_y += advance;
    }

    // Centres the code in the usable width: a side of 100 points in a width of 200 starts 50
    // points in. Like line(), it uses up its height even for an empty payload, so callers test the
    // payload first when they want no gap.
    void qr(const QString &payload, double sideMm) {
        const double side = mmToPt(sideMm);
        if (fits(side) && !payload.isEmpty()) {
            m_writer.drawQrCode(payload, QRectF(m_left + (m_width - side) / 2.0, m_y, side, side));
        }
        m_y += side;
    }

    PdfWriter &writer() { return m_writer; }

private:
    PdfWriter &m_writer;
    double m_left, m_width, m_bottom;
    double m_y;
    double m_size;
};

QString orNotInformed(const QString &text) { return text.trimmed().isEmpty() ? u"NAO INFORMADO"_s : text.trimmed(); }

// Prints at most one of three forms: the bank account as text, a PIX key as text, or a PIX QR
// code. The first two belong to the "conta" kind; the QR code needs a key, a beneficiary name and
// a purchase that is not restricted. When none applies, the cursor does not move at all.
void drawPaymentBlock(RollCursor &cursor, const CouponData &data, double widthMm) {
    if (data.alreadyPaid || data.suppressPaymentDetailsOnPrint()) {
        return;
    }
    const QString key = trimmed(data.pixKey);
    const QString kind = resolvePixKeyTypeForCoupon(data.pixKeyType, key, data.pixCpfCnpj);
    const QString bankName = trimmed(data.bankName);
    const QString agency = trimmed(data.bankAgency);
    const QString account = trimmed(data.bankAccount);
    const QString contact = trimmed(data.pixContact);
    // One filled bank field is enough for the whole block; the blank ones then print as NAO
    // INFORMADO.
    if (kind == pix_key_kind::conta && (!bankName.isEmpty() || !agency.isEmpty() || !account.isEmpty())) {
        const auto value = [](const QString &text) { return orNotInformed(text).toUpper(); };
        cursor.spaceMm(4);
        cursor.line(u"DADOS BANCARIOS"_s, true, PdfAlign::center);
        cursor.line(u"Beneficiario: "_s + value(trimmed(data.pixBeneficiaryName)), false);
        const QString document = trimmed(data.pixCpfCnpj);
        // The formatters here run only on text that is not empty. A blank field goes straight to
        // the placeholder, whatever a formatter would make of it.
        cursor.line(u"CPF/CNPJ: "_s + value(document.isEmpty() ? QString() : formatCpfCnpjForPrint(document)), false);
        cursor.line(u"Banco: "_s + value(bankName), false);
        cursor.line(u"Agencia: "_s + value(agency.isEmpty() ? QString() : formatAgencyForPrint(agency)), false);
        cursor.line(u"Conta: "_s + value(account.isEmpty() ? QString() : formatAccountForPrint(account)), false);
        cursor.line(u"Tipo conta: "_s + value(trimmed(data.bankAccountType)), false);
        cursor.line(u"Contato: "_s + value(contact.isEmpty() ? QString() : formatContactForPrint(contact)), false);
        cursor.spaceMm(2);
    } else if (!key.isEmpty() && kind == pix_key_kind::conta) {
        // The account kind without bank details but with a key: the key is printed as text, not as
        // a QR code.
        cursor.spaceMm(4);
        cursor.line(u"PIX: "_s + formatPixKeyForPrint(key, data.pixKeyType, data.pixCpfCnpj).toUpper(), true,
                    PdfAlign::center);
        cursor.line(u"Contato: "_s + orNotInformed(contact.isEmpty() ? QString() : formatContactForPrint(contact)).toUpper(),
                    false);
        cursor.spaceMm(2);
    } else if (!key.isEmpty() && !trimmed(data.pixBeneficiaryName).isEmpty() && !data.restrictedPurchase) {
        const QString payload = buildCouponPixEmvPayload(data);
        if (!payload.isEmpty()) {
            cursor.spaceMm(4);
            // The code keeps 8 mm clear of the roll's width, within 20 to 50 mm: rolls of 58 and
            // 80 mm both get 50, one of 40 mm gets 32.
            cursor.qr(payload, std::clamp(widthMm - 8.0, 20.0, 50.0));
            cursor.spaceMm(2);
        }
    }
}

// Wraps the company name and header lines before drawing anything, because the row is as tall as
// the taller of logo and text, and both are placed from its bottom edge. It ends with a dashed
// rule that separates the header from the receipt's text.
void drawLogoHeader(RollCursor &cursor, const CouponData &data, const PdfImage &image, double widthMm, int columns) {
    PdfWriter &writer = cursor.writer();
    const double size = cursor.fontSize();
    const double square = std::clamp(widthMm * 0.28, 28.0, 52.0);
    const double columnX = cursor.left() + square + 4.0;
    const double columnWidth = std::max(0.0, cursor.width() - square - 4.0);
    // Each line wraps at the column beside the logo: none runs under it.
    QList<std::pair<QString, bool>> rows;
    const auto addWrapped = [&](const QString &text, bool bold) {
        const PdfFace face = bold ? PdfFace::courierBold : PdfFace::courier;
        for (const QString &row : writer.wrapText(text, face, size, columnWidth)) {
            rows.append({row, bold});
        }
    };
    if (!data.companyName.trimmed().isEmpty()) {
        addWrapped(data.companyName.trimmed(), true);
    }
    for (const QString &line : data.headerLines) {
        if (!line.trimmed().isEmpty()) {
            addWrapped(line.trimmed(), false);
        }
    }
    const double advance = size * kRollLineSpacing;
    const double textHeight = rows.size() * advance;
    const double rowHeight = std::max(square, textHeight);
    const double top = cursor.y();
    // Items aligned at their bottoms.
    const QRectF box(cursor.left(), top + rowHeight - square, square, square);
    writer.drawImage(image, PdfWriter::fitCentered(QSizeF(image.width, image.height), box));
    // Text shorter than the logo starts lower: with a 28 point logo and 12 points of text, the
    // text begins 16 points down. When the text is the taller one it starts at the top and the
    // logo moves down instead.
    double y = top + rowHeight - textHeight;
    for (const auto &[text, bold] : rows) {
        writer.drawTextAligned(columnX, y + (kRollLineSpacing - 1.0) * size / 2.0, columnWidth, text,
                               bold ? PdfFace::courierBold : PdfFace::courier, size, PdfAlign::right);
        y += advance;
    }
    cursor.space(rowHeight + 2.0);
    // The font size was derived from this same column count, so the hyphens span the usable width
    // exactly.
    cursor.line(QString(columns, u'-'), false);
}

}  // namespace

CouponPageFormat couponPageFormat(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4: {
        const double margin = mmToPt(20.0);
        return {mmToPt(210.0), mmToPt(297.0), margin, margin, margin, margin};
    }
    case CouponFormat::mm80:
        return {mmToPt(80.0), mmToPt(320.0), 0, 0, 0, 0};
    case CouponFormat::mm58:
        return {mmToPt(58.0), mmToPt(280.0), 0, 0, 0, 0};
    }
    // Reached only by a value outside the enumerators above; it is treated as an 80 mm roll.
    return {mmToPt(80.0), mmToPt(320.0), 0, 0, 0, 0};
}

CouponPageFormat couponPageFormatForData(CouponFormat format, CouponTemplateVariant variant, const CouponData &data,
                                         const CouponLayoutSettings &settings) {
    if (format == CouponFormat::a4) {
        return couponPageFormat(format);
    }
    // The height comes from the same estimate renderThermalCoupon uses for its page, so the two
    // agree for the same data, variant and settings.
    return {mmToPt(nominalWidthMm(format)), mmToPt(estimateThermalHeight(data, variant, settings)), 0, 0, 0, 0};
}

// Three display lines, one of them with two detail lines, count 5. If the receipt is paid and has
// four status lines, 6 more bring it to 11.
int estimateCouponVisualLineCount(const CouponData &data, const CouponLayoutSettings &settings) {
    int count = 0;
    for (const CouponLine &line : resolveCouponDisplayLines(data, settings)) {
        count += 1 + static_cast<int>(couponLineDetailLines(line).size());
    }
    if (data.alreadyPaid) {
        count += static_cast<int>(buildCouponPaidStatusLines(data).size()) + 2;
    }
    return count;
}

double estimateThermalHeight(const CouponData &data, CouponTemplateVariant variant,
                             const CouponLayoutSettings &settings) {
    // Counts at least one line, so a receipt without items still gets a line's height.
    const int n = std::max(1, estimateCouponVisualLineCount(data, settings));
    double perLine = 16;
    double base = 160;
    if (variant == CouponTemplateVariant::tabular) {
        perLine = 12;
    } else if (variant == CouponTemplateVariant::compact) {
        perLine = 13;
        base = 130;
    }
    const bool hasCode = !couponCode(data).isEmpty();
    const CouponAuthDisplay display = settings.authDisplay;
    const bool qrShown = display == CouponAuthDisplay::qrAndCode || display == CouponAuthDisplay::qrOnly;
    const bool codeShown = display == CouponAuthDisplay::qrAndCode || display == CouponAuthDisplay::codeOnly;
    // A restricted purchase reserves room for the QR code even when the settings hide it, because
    // renderThermalCoupon draws it in that case too.
    const double qrAllowance = hasCode && (qrShown || data.restrictedPurchase) ? settings.qrCodeSizeMm + 12 : 0;
    const double codeAllowance = hasCode && codeShown ? 14 : 0;
    // In mm. Five lines of the default kind give 160 + 80 + 30 = 270; a 40 mm QR code adds 52 and
    // a printed code 14, for 336. The compact variant needs 130 + 65 + 30 = 225 before those
    // allowances.
    return std::max(60.0, base + n * perLine + qrAllowance + codeAllowance + 30);
}

// Operation "Compra Especial" with order "A/123" gives "cupom-compra-especial-A123-" and the
// format's name. The static expressions are built once and reused by later calls.
QString buildJobName(const CouponData &data, CouponFormat format) {
    static const QRegularExpression blanks(u"\\s+"_s);
    static const QRegularExpression notAllowed(u"[^A-Za-z0-9-]"_s);
    QString operation = data.operation.toLower();
    operation.replace(blanks, u"-"_s);
    QString order = data.orderNumber;
    order.remove(notAllowed);
    if (order.isEmpty()) {
        order = u"pedido"_s;
    }
    return u"cupom-"_s + operation + u"-"_s + order + u"-"_s + couponFormatName(format);
}

// Solves columns × 0.6 × size = width for the size: 48 columns in 216 points give 216 / 28.8 =
// 7.5. Without a positive width and column count there is nothing to solve, and the fixed 4 also
// avoids a division by zero.
double thermalFontSizeFor(double usableWidthPt, int columns) {
    if (columns <= 0 || usableWidthPt <= 0) {
        return 4.0;
    }
    return usableWidthPt / (columns * kCourierAdvance);
}

QByteArray renderThermalCoupon(CouponTemplateVariant variant, const CouponData &data,
                               const CouponLayoutSettings &settings, double widthMm,
                               const std::optional<QByteArray> &logo, int quantityDecimals) {
    const int columns = CupomTermicoBuilder::columnsForRollWidthMm(widthMm);
    // The page is at least 40 mm wide, while the column count and the QR sides follow the width
    // that was passed in.
    const double pageWidthMm = std::max(widthMm, 40.0);
    const double pageWidth = mmToPt(pageWidthMm);
    const double pageHeight = mmToPt(estimateThermalHeight(data, variant, settings));
    const double left = mmToPt(settings.marginLeftMm);
    const double top = mmToPt(settings.marginTopMm);
    // Never narrower than a few columns, whatever the margins say.
    const double usable = std::max(mmToPt(10.0), pageWidth - left - mmToPt(settings.marginRightMm));
    const double fontSize = thermalFontSizeFor(usable, columns);

    PdfWriter writer;
    // The width matters only for the name here: from 70 mm up the title says 80 mm roll, below
    // that 58 mm.
    writer.setTitle(buildJobName(data, widthMm >= 70.0 ? CouponFormat::mm80 : CouponFormat::mm58));
    writer.addPage(QSizeF(pageWidth, pageHeight));
    RollCursor cursor(writer, left, top, usable, pageHeight - mmToPt(settings.marginBottomMm), fontSize);

    std::optional<PdfImage> image;
    if (!data.printAuthQrOnly && !data.restrictedPurchase && data.companyStyle.showLogo && logo && !logo->isEmpty()) {
        image = writer.loadImage(*logo);
    }
    // The builder is told whether an image was really loaded, not whether bytes were supplied, so
    // loading has to come first.
    CupomTermicoBuilder builder = CupomTermicoBuilder::forReceipt(data, settings, columns, image.has_value());
    builder.weightDecimals = quantityDecimals;

    if (image) {
        drawLogoHeader(cursor, data, *image, widthMm, columns);
    }
    for (const ThermalTextLine &line : builder.build()) {
        cursor.line(line.text, line.emphasis);
    }
    drawPaymentBlock(cursor, data, widthMm);

    const QString code = couponCode(data);
    const CouponAuthDisplay display = settings.authDisplay;
    // Does two things below: it prints the order's QR code whatever authDisplay says, and it
    // enlarges it. An 80 mm roll then gets 56 mm and a 58 mm roll 54, where both would otherwise
    // get 50.
    const bool larger = data.printAuthQrOnly || data.restrictedPurchase || data.restrictedPrintEssentials;
    const QString orderQr = OrderDeepLink::buildAuthQrPayload(code, data.orderNumber);
    if (!code.isEmpty() && !orderQr.isEmpty() &&
        (display == CouponAuthDisplay::qrAndCode || display == CouponAuthDisplay::qrOnly || larger)) {
        cursor.spaceMm(4);
        cursor.line(u"Pedido"_s, true, PdfAlign::center);
        cursor.spaceMm(1);
        const double side = larger ? std::clamp(widthMm - 4.0, 28.0, 56.0) : std::clamp(widthMm - 8.0, 20.0, 50.0);
        cursor.qr(orderQr, side);
        cursor.spaceMm(2);
    }
    // This code depends only on its own text; neither authDisplay nor the paid state hides it.
    const QString secure = trimmed(data.secureRevealQrUrl);
    if (!secure.isEmpty()) {
        cursor.spaceMm(4);
        cursor.line(u"Dados do cupom (exige senha)"_s, true, PdfAlign::center);
        cursor.spaceMm(1);
        cursor.qr(secure, std::clamp(widthMm - 8.0, 20.0, 50.0));
        cursor.spaceMm(2);
    }
    return writer.save();
}

// The parameters are taken by value because a coroutine keeps its own copies across each co_await;
// references could outlive the caller's objects.
QCoro::Task<QByteArray> buildThermalCoupon(CouponTemplateVariant variant, CouponData data, CouponLayoutSettings settings,
                                           double widthMm) {
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // Only a preference of exactly 3 gives three decimals; any other value gives two.
    const int decimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    std::optional<QByteArray> logo = co_await resolveLogoBytes(data);
    co_return renderThermalCoupon(variant, data, settings, widthMm, logo, decimals);
}

// The callbacks hold copies of the data and settings, so they can be called later and repeatedly.
// Neither lambda is itself a coroutine: it passes its copies on by value, so a pending task does
// not depend on the callback staying alive.
CouponLayoutCallback couponLayoutFor(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                                     CouponLayoutSettings settings, bool textInsteadOfQr) {
    if (format == CouponFormat::a4) {
        return [variant, data, settings, textInsteadOfQr](CouponPageFormat) -> QCoro::Task<QByteArray> {
            return buildA4Coupon(variant, data, settings, textInsteadOfQr);
        };
    }
    const double nominal = nominalWidthMm(format);
    return [variant, data, settings, nominal](CouponPageFormat page) -> QCoro::Task<QByteArray> {
        // A proposed width of 0 or less falls back to the format's nominal width.
        const double widthMm = page.width > 0 ? ptToMm(page.width) : nominal;
        return buildThermalCoupon(variant, data, settings, widthMm);
    };
}

}  // namespace qv
