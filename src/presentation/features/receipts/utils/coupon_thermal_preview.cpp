/*
 * Renders a thermal receipt on screen in three stages. buildContent turns the input into text
 * lines, a decoded logo and QR matrices; layOut stacks these from top to bottom as positioned
 * items; paint draws the items in the order they were appended. Measuring happens in layOut, so
 * paint needs only the finished Layout and can skip items outside the exposed area. With
 * pixAfterCut the receipt becomes two papers: the first has the PIX fields blanked, and the second
 * is a slip carrying them with the codes.
 */
#include "presentation/features/receipts/utils/coupon_thermal_preview.h"

#include "utils/order_deep_link.h"
#include "utils/pix/pix_emv_payload.h"
#include "utils/pix/pix_txid.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_payment_names.h"
#include "utils/receipts/coupon_shared.h"
#include "utils/receipts/receipt_font.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::thermal_preview {

using namespace Qt::StringLiterals;

namespace {

// The paper's inner margin.
constexpr double kInsetLeft = 10;
constexpr double kInsetTop = 12;
constexpr double kInsetRight = 10;
constexpr double kInsetBottom = 16;
// Room around the paper for its shadow.
constexpr double kOuter = 12;
// White around the modules inside a QR code's square.
constexpr double kQrPadding = 8;

const QString kErrorPrefix = u"Erro ao montar cupom:\n"_s;
const QString kPixCaption = u"PIX"_s;
const QString kOrderCaption = u"Pedido"_s;
const QString kRevealCaption = u"Dados do cupom (exige senha)"_s;
const QString kCutMarker = u"✂ CORTE DO PAPEL"_s;

// Absent and blank text both come out empty, so callers need only one isEmpty() test.
QString trimmedOr(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// A compact receipt draws its order code larger and shows it whatever the layout's authDisplay
// says.
bool compactReceipt(const CouponData &data) {
    return data.restrictedPurchase || data.printAuthQrOnly || data.restrictedPrintEssentials;
}

std::optional<QrMatrix> qrFor(const std::optional<QString> &text) {
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return encodeQrText(*text);
}

// The logo fitted in its square, decoded once at the drawn size.
QImage decodeLogo(const QByteArray &bytes, double side, double devicePixelRatio) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The size is asked for before decoding, because setScaledSize only takes effect if set before
    // read(). It is invalid when the reader can't tell the size up front, and the image is then
    // scaled after decoding.
    const QSize original = reader.size();
    // Counted in device pixels: a side of 60 at ratio 2 gives 120, so a 240 by 120 logo is decoded
    // as 120 by 60. With the ratio set on the image below, it measures 60 by 30 in layout units.
    const int target = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    if (original.isValid()) {
        reader.setScaledSize(original.scaled(target, target, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    if (!original.isValid()) {
        image = image.scaled(target, target, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Builds the items top to bottom.
class Stack {
public:
    // Writes into the caller's Layout by reference, so that Layout has to outlive the Stack. m_y
    // is the running position; it starts at kOuter to leave room for the shadow above the first
    // paper.
    Stack(Layout &layout, CouponFormat format, double dpi)
        : m_layout(layout), m_format(format), m_dpi(dpi), m_fs(fontSize(format)), m_width(paperWidth(format)) {}

    double fs() const { return m_fs; }
    double y() const { return m_y; }
    void gap(double height) { m_y += height; }

    // The paper goes in before its contents so that it is painted beneath them. Its height isn't
    // known yet, so it starts at 0 and endPaper fills it in. Each paper must be ended before the
    // next begins, since only one index is kept.
    void beginPaper() {
        m_paperTop = m_y;
        m_layout.items.append(Item{.kind = Item::Kind::paper, .rect = QRectF(kOuter, m_y, m_width, 0)});
        m_paperIndex = m_layout.items.size() - 1;
        m_y += kInsetTop;
    }
    void endPaper() {
        m_y += kInsetBottom;
        // Reached by index because appending items may have moved the list's storage.
        m_layout.items[m_paperIndex].rect.setHeight(m_y - m_paperTop);
    }

    QFont font(double size, bool bold) const { return receiptFont(size, bold, m_dpi); }
    double squeeze(double size, bool bold) const { return columnScale(font(size, bold), size); }
    // The band between the paper's side margins at the current position. It doesn't move m_y; each
    // caller advances that after placing its item.
    QRectF row(double height) const {
        return QRectF(kOuter + kInsetLeft, m_y, m_width - kInsetLeft - kInsetRight, height);
    }

    // One line at fs, cut at the paper's edge.
    void text(const QString &text, bool bold, int alignment = Qt::AlignLeft, double lineHeight = 1.25) {
        const double height = m_fs * lineHeight;
        m_layout.items.append(Item{.kind = Item::Kind::text,
                                   .rect = row(height),
                                   .text = text,
                                   .font = font(m_fs, bold),
                                   .alignment = alignment | Qt::AlignVCenter,
                                   .color = Qt::black,
                                   .xScale = squeeze(m_fs, bold)});
        m_y += height;
    }

    // A line in the large font, right-aligned, scaled down to fit.
    void largeLine(const QString &text) {
        const QFont large = font(2 * m_fs, true);
        const double height = 2 * m_fs * 1.15;
        const QRectF box = row(height);
        const double xScale = squeeze(2 * m_fs, true);
        const double natural = QFontMetricsF(large).horizontalAdvance(text) * xScale;
        // The line shrinks only when too wide: on 58 mm paper the band is 206, so a text 250 wide
        // gets 206 / 250 = 0.824. paint applies this to both directions, while xScale only narrows
        // the letters. The full height stays reserved either way.
        const double scale = natural > box.width() && natural > 0 ? box.width() / natural : 1.0;
        m_layout.items.append(Item{.kind = Item::Kind::text,
                                   .rect = box,
                                   .text = text,
                                   .font = large,
                                   .alignment = Qt::AlignRight | Qt::AlignVCenter,
                                   .color = Qt::black,
                                   .scale = scale,
                                   .xScale = xScale});
        m_y += height;
    }

    void line(const ThermalTextLine &line) {
        if (line.text.isEmpty()) {
            gap(0.55 * m_fs);
        } else if (line.large) {
            gap(0.35 * m_fs);
            // Trimmed because the line is right-aligned: padding spaces would count towards its
            // width, shrinking it or pushing it off the edge.
            largeLine(line.text.trimmed());
            gap(0.5 * m_fs);
        } else {
            text(line.text, line.emphasis);
        }
    }

    // As many dashes as the paper has columns, which fills the band exactly because fontSize
    // derives the letter width from the same count.
    void dashes() { text(QString(columns(m_format), u'-'), false, Qt::AlignLeft, 1.1); }

    void qr(const QrMatrix &matrix, double side) {
        // The matrix is kept in the layout and the item holds only its index, so the index is
        // taken right after the append.
        m_layout.qrs.append(matrix);
        const QRectF box = row(side);
        m_layout.items.append(Item{.kind = Item::Kind::qr,
                                   .rect = QRectF(box.center().x() - side / 2, m_y, side, side),
                                   .qr = static_cast<int>(m_layout.qrs.size() - 1)});
        m_y += side;
    }

    void logoHeader(const Content &content) {
        const double side = logoSize(m_format);
        // Height 0, as only the left and right edges of the band are used here.
        const QRectF box = row(0);
        m_layout.logo = content.logo;
        // Bytes that could not be decoded leave a null image. The square then stays blank, but the
        // text keeps its place beside it.
        if (!content.logo.isNull()) {
            // The size in layout units, already divided by the device pixel ratio. The shorter
            // side is centred in the square.
            const QSizeF drawn = content.logo.deviceIndependentSize();
            m_layout.items.append(Item{.kind = Item::Kind::logo,
                                       .rect = QRectF(box.left() + (side - drawn.width()) / 2,
                                                      m_y + (side - drawn.height()) / 2, drawn.width(),
                                                      drawn.height())});
        }
        const double columnLeft = box.left() + side + 8;
        const double columnWidth = std::max(0.0, box.right() - columnLeft);
        double columnY = m_y;
        // Each line wraps at the column beside the logo, so none runs under
        // it or loses its start at the column's edge.
        const auto columnLine = [&](const QString &text, bool bold) {
            const QFont face = font(m_fs, bold);
            const double xScale = squeeze(m_fs, bold);
            const QFontMetricsF metrics(face);
            const auto drawnWidth = [&](const QString &row) { return metrics.horizontalAdvance(row) * xScale; };
            for (const QString &row : wrapCouponTextToWidth(text, columnWidth, drawnWidth)) {
                const double height = m_fs * 1.25;
                m_layout.items.append(Item{.kind = Item::Kind::text,
                                           .rect = QRectF(columnLeft, columnY, columnWidth, height),
                                           .text = row,
                                           .font = face,
                                           .alignment = Qt::AlignRight | Qt::AlignVCenter,
                                           .color = Qt::black,
                                           .xScale = xScale});
                columnY += height;
            }
        };
        columnLine(content.companyName.trimmed(), true);
        for (const QString &header : content.headerLines) {
            if (!header.trimmed().isEmpty()) {
                columnLine(header.trimmed(), false);
            }
        }
        // Continues below whichever is taller. On 58 mm paper the logo takes 48 and a line about
        // 13.4, so three lines (40.2) end beside the logo while four (53.6) push the position
        // further down.
        m_y = std::max(m_y + side, columnY);
    }

    // Belongs between one endPaper and the next beginPaper. It spans the paper's full width
    // without the inner margins, as it lies on the background between the two sheets.
    void cutMarker() {
        gap(14);
        const QFont markerFont = font(11, true);
        const double height = QFontMetricsF(markerFont).height();
        // The extra 16 leaves 8 pixels between the centred words and the line on either side.
        const double textWidth = QFontMetricsF(markerFont).horizontalAdvance(kCutMarker) + 16;
        const double left = kOuter;
        const double lineWidth = std::max(0.0, (m_width - textWidth) / 2);
        const QColor grey(0x9E, 0x9E, 0x9E);
        const double middle = m_y + height / 2;
        m_layout.items.append(
            Item{.kind = Item::Kind::divider, .rect = QRectF(left, middle, lineWidth, 1), .color = grey});
        m_layout.items.append(Item{.kind = Item::Kind::text,
                                   .rect = QRectF(left + lineWidth, m_y, textWidth, height),
                                   .text = kCutMarker,
                                   .font = markerFont,
                                   .alignment = Qt::AlignCenter,
                                   .color = QColor(0x42, 0x42, 0x42)});
        m_layout.items.append(Item{.kind = Item::Kind::divider,
                                   .rect = QRectF(left + lineWidth + textWidth, middle, lineWidth, 1),
                                   .color = grey});
        m_y += height;
        gap(14);
    }

    void progress() {
        const QRectF box = row(120);
        // A 24 pixel ring centred in a blank area 120 high: 48 above and 48 below.
        m_layout.items.append(
            Item{.kind = Item::Kind::progress, .rect = QRectF(box.center().x() - 12, m_y + 48, 24, 24)});
        m_y += 120;
    }

private:
    Layout &m_layout;
    CouponFormat m_format;
    double m_dpi;
    double m_fs;
    double m_width;
    double m_y = kOuter;
    double m_paperTop = 0;
    qsizetype m_paperIndex = 0;
};

void bodyWithQrBlocks(Stack &stack, const Content &content, CouponFormat format, bool withQr) {
    // Without codes the whole text counts as body, so the first loop prints every line and the
    // last loop has nothing left. With codes they go between the body and the footer.
    const int footer = withQr ? indexOfFooter(content.lines) : static_cast<int>(content.lines.size());
    for (int i = 0; i < footer; ++i) {
        stack.line(content.lines.at(i));
    }
    if (withQr) {
        if (content.pixQr) {
            stack.gap(8);
            stack.text(kPixCaption, true, Qt::AlignHCenter);
            stack.gap(4);
            stack.qr(*content.pixQr, qrSize(format, false, content.compact));
            stack.gap(6);
        }
        // Both tests are needed: showOrderQr says a code is wanted, and the matrix is still absent
        // when encoding gave none.
        if (content.showOrderQr && content.orderQr) {
            stack.gap(4);
            stack.text(kOrderCaption, true, Qt::AlignHCenter);
            stack.gap(4);
            stack.qr(*content.orderQr, qrSize(format, true, content.compact));
            stack.gap(6);
        }
        if (content.revealQr) {
            stack.gap(4);
            stack.text(kRevealCaption, true, Qt::AlignHCenter);
            stack.gap(4);
            stack.qr(*content.revealQr, qrSize(format, true, content.compact));
            stack.gap(6);
        }
    }
    for (qsizetype i = footer; i < content.lines.size(); ++i) {
        stack.line(content.lines.at(i));
    }
}

void pixSlip(Stack &stack, const Content &content, const CouponData &pix, CouponFormat format) {
    stack.text(u"----- DADOS PIX -----"_s, true, Qt::AlignHCenter);
    stack.gap(4);
    stack.text(u"Pedido: "_s + pix.orderNumber, true);
    const QString legacy = trimmedOr(pix.authenticationCode);
    // The authentication code often equals the order number or is missing, and then the line above
    // says it already.
    if (!legacy.isEmpty() && legacy != pix.orderNumber) {
        stack.text(u"Código legado: "_s + legacy, false);
    }
    const QString beneficiary = trimmedOr(pix.pixBeneficiaryName);
    if (!beneficiary.isEmpty()) {
        stack.text(u"Beneficiario: "_s + beneficiary.toUpper(), false);
    }
    const QString key = trimmedOr(pix.pixKey);
    if (!key.isEmpty()) {
        // Upper case is for this printed line only; buildContent passes the trimmed key to the PIX
        // payload with its case unchanged.
        stack.text(u"Chave PIX: "_s + key.toUpper(), false);
    }
    const QString contact = trimmedOr(pix.pixContact);
    // Unlike beneficiary and key, the contact line is printed even without a value.
    stack.text(u"Contato: "_s + (contact.isEmpty() ? u"NAO INFORMADO"_s : contact.toUpper()), false);
    if (content.pixQr) {
        stack.gap(8);
        stack.qr(*content.pixQr, qrSize(format, false, content.compact));
    }
    if (content.showOrderQr && content.orderQr) {
        stack.gap(6);
        stack.text(kOrderCaption, true, Qt::AlignHCenter);
        stack.gap(4);
        stack.qr(*content.orderQr, qrSize(format, true, content.compact));
    }
    stack.gap(10);
    stack.largeLine(u"Total: "_s + formatCouponCurrency(pix.total));
    stack.gap(0.4 * stack.fs());
    stack.dashes();
}

}  // namespace

double paperWidth(CouponFormat format) {
    switch (format) {
    case CouponFormat::mm58:
        return 226;
    case CouponFormat::mm80:
        return 302;
    case CouponFormat::a4:
        return 420;
    }
    // The fallback is the 80 mm width, and columns falls back to 80 mm as well. The two must
    // agree, because fontSize divides one by the other.
    return 302;
}

int columns(CouponFormat format) {
    switch (format) {
    case CouponFormat::mm58:
        return 32;
    case CouponFormat::mm80:
        return 48;
    case CouponFormat::a4:
        return 64;
    }
    return 48;
}

// The factor that narrows a font to 0.6 of its pixel size per character, the width the column
// count is based on. At size 10 the target is 6: digits measuring 6.6 give about 0.91, and digits
// measuring 5.5 give 1, as letters are never widened. The measured > 0 test avoids dividing by
// zero.
double columnScale(const QFont &font, double pixelSize) {
    const double measured = QFontMetricsF(font).horizontalAdvance(QString(10, u'0')) / 10.0;
    const double wanted = 0.6 * pixelSize;
    return measured > wanted && measured > 0 ? wanted / measured : 1.0;
}

double logoSize(CouponFormat format) { return format == CouponFormat::mm58 ? 48 : 60; }

double fontSize(CouponFormat format) {
    // The size at which the format's columns fill the band: for 80 mm, 282 / (48 × 0.6) is about
    // 9.8; for 58 mm, 206 / (32 × 0.6) is about 10.7.
    const double size = (paperWidth(format) - kInsetLeft - kInsetRight) / (columns(format) * 0.6);
    return std::clamp(size, 7.5, 11.0);
}

// The PIX code ignores compact; the order code shrinks normally and grows when compact. On 80 mm
// paper the PIX code is 302 × 0.48, about 145, a normal order code 0.72 of that, about 104, and a
// compact one 302 × 0.6, about 181. For A4 the upper bound applies: 201.6 becomes 160.
double qrSize(CouponFormat format, bool orderKind, bool compact) {
    const bool roll58 = format == CouponFormat::mm58;
    const bool compactOrder = orderKind && compact;
    const double factor = compactOrder ? (roll58 ? 0.65 : 0.6) : (roll58 ? 0.55 : 0.48);
    const double upper = compactOrder ? 200 : 160;
    const double base = std::clamp(paperWidth(format) * factor, 96.0, upper);
    if (!orderKind) {
        return base;
    }
    return compact ? std::clamp(base, 110.0, 200.0) : std::clamp(base * 0.72, 72.0, 120.0);
}

// Gives the index where the closing lines begin, so that codes can be placed before them. Without
// a recognisable footer it is the line count, which puts the codes at the end.
int indexOfFooter(const QList<ThermalTextLine> &lines) {
    const QString site = couponProductDomain().toLower();
    int start = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString lower = lines.at(i).text.toLower();
        // An empty domain has to be ruled out first, because every string contains the empty one
        // and the first line would match.
        if (lower.contains(u"emitido via"_s) || (!site.isEmpty() && lower.contains(site))) {
            start = i;
            break;
        }
    }
    if (start == lines.size()) {
        return start;
    }
    // Steps back over blank lines and rules of dashes so they stay with the footer. For "Total", a
    // blank line, a rule and "Emitido via", the match is at 3 and the result is 1.
    while (start > 0) {
        const QString previous = lines.at(start - 1).text.trimmed();
        const bool dashesOnly = !previous.isEmpty() && std::all_of(previous.begin(), previous.end(),
                                                                   [](QChar c) { return c == u'-'; });
        if (!previous.isEmpty() && !dashesOnly) {
            break;
        }
        --start;
    }
    return start;
}

// Overwrites PIX fields already present in the data. The beneficiary is never blank, since
// buildContent makes no PIX code without one.
CouponData withSamplePix(const CouponData &data) {
    CouponDataChanges changes;
    const QString company = data.companyName.trimmed();
    changes.pixBeneficiaryName = company.isEmpty() ? u"Empresa Exemplo"_s : company;
    changes.pixKey = u"00.000.000/0001-00"_s;
    changes.pixKeyType = u"CNPJ"_s;
    changes.pixCpfCnpj = u"00.000.000/0001-00"_s;
    changes.pixContact = u"(41) 99999-0000"_s;
    return data.copyWith(changes);
}

// Blanks the bank details along with the PIX fields. The values are set to empty strings, which
// trimmedOr treats like absent ones.
CouponData withoutPixFields(const CouponData &data) {
    CouponDataChanges changes;
    changes.pixBeneficiaryName = QString();
    changes.pixKey = QString();
    changes.pixKeyType = QString();
    changes.pixCpfCnpj = QString();
    changes.pixContact = QString();
    changes.bankName = QString();
    changes.bankAgency = QString();
    changes.bankAccount = QString();
    changes.bankAccountType = QString();
    return data.copyWith(changes);
}

namespace {

CouponData pixDataOf(const Input &input) {
    // Either flag is enough to put the sample PIX fields in place of the data's own.
    return input.showSamplePix || input.pixAfterCut ? withSamplePix(input.data) : input.data;
}

// Starts from the PIX variant, so the two differ only in the blanked fields.
CouponData mainDataOf(const Input &input, const CouponData &pix) {
    return input.pixAfterCut ? withoutPixFields(pix) : pix;
}

bool hasBytes(const std::optional<QByteArray> &bytes) { return bytes && !bytes->isEmpty(); }

// restrictedPrintEssentials is not tested here, so such a receipt is compact but may still carry
// its logo.
bool mayShowLogo(const CouponData &data) {
    return !data.printAuthQrOnly && !data.restrictedPurchase && data.companyStyle.showLogo;
}

}  // namespace

// Applies the same variant and tests as buildContent. When this is false, input.companyLogo has no
// effect on the result, so a caller needn't provide it.
bool needsCompanyLogo(const Input &input) {
    const CouponData main = mainDataOf(input, pixDataOf(input));
    return mayShowLogo(main) && !hasBytes(main.logoBytes);
}

// Works with two variants of the data: main supplies the printed lines and the logo header, pix
// supplies the codes. That is how the codes survive when the PIX fields are blanked on the main
// paper.
Content buildContent(const Input &input) {
    const CouponData pix = pixDataOf(input);
    const CouponData main = mainDataOf(input, pix);
    const CouponLayoutSettings &layout = input.layout;
    Content content;

    // The receipt's own logo wins over the company's. The header depends on bytes being present,
    // not on their decoding.
    const std::optional<QByteArray> logo = hasBytes(main.logoBytes) ? main.logoBytes : input.companyLogo;
    content.showLogoHeader = mayShowLogo(main) && hasBytes(logo);
    if (content.showLogoHeader) {
        content.logo = decodeLogo(*logo, logoSize(input.format), input.devicePixelRatio);
        content.companyName = main.companyName;
        content.headerLines = main.headerLines;
    }
    // The logo header carries the company's name and lines already.
    content.lines =
        CupomTermicoBuilder::forReceipt(main, layout, columns(input.format), content.showLogoHeader).build();

    content.compact = compactReceipt(pix);
    QString authText = trimmedOr(pix.authenticationCode);
    // Without an authentication code the order number stands in, so the order code is dropped only
    // when both are blank or no payload results.
    if (authText.isEmpty()) {
        authText = pix.orderNumber.trimmed();
    }
    const QString orderQrText = OrderDeepLink::buildAuthQrPayload(authText, pix.orderNumber);
    content.showOrderQr = input.showQrCodes && !authText.isEmpty() && !orderQrText.isEmpty() &&
                          (showsQr(layout.authDisplay) || content.compact);
    if (content.showOrderQr) {
        content.orderQrText = orderQrText;
        content.orderQr = qrFor(content.orderQrText);
    }

    const QString key = trimmedOr(pix.pixKey);
    const QString beneficiary = trimmedOr(pix.pixBeneficiaryName);
    // A PIX code needs both a key and a beneficiary, and a key type that isn't ruled out for
    // codes. If any condition fails, pixQr stays unset and the drawing functions leave out its
    // block.
    if (input.showQrCodes && !pix.restrictedPurchase && !key.isEmpty() && !beneficiary.isEmpty() &&
        !isPixKeyTypeWithoutQr(pix.pixKeyType, key)) {
        // The total goes into the code only when the receipt asks for it; otherwise the payload is
        // built without an amount.
        const std::optional<double> amount = pix.pixIncludeAmountInQr ? std::optional<double>(pix.total) : std::nullopt;
        const QString payload = buildPixEmvPayload(key, beneficiary, amount, pix.pixKeyType,
                                                   resolvePixEmvTxid(pix.pixIncludeOrderTxidInQr, pix.orderNumber));
        if (!payload.isEmpty()) {
            content.pixPayload = payload;
            content.pixQr = qrFor(payload);
        }
    }

    const QString reveal = trimmedOr(pix.secureRevealQrUrl);
    if (input.showQrCodes && !reveal.isEmpty()) {
        content.revealUrl = reveal;
        content.revealQr = qrFor(reveal);
    }
    if (input.pixAfterCut) {
        // layOut draws the second paper only when this block is set, so it takes the variant that
        // still has its PIX fields.
        content.pixBlock = pix;
    }
    return content;
}

// A failure text takes precedence over content, and having neither shows the progress ring. The
// size is computed from the final position, so every paper has to be ended before that.
Layout layOut(const std::optional<Content> &content, const QString &failure, CouponFormat format, bool pixAfterCut,
              double logicalDpi) {
    Layout layout;
    Stack stack(layout, format, logicalDpi);
    stack.beginPaper();
    if (!failure.isEmpty()) {
        // Split before wrapping so that line breaks in the message are kept; the prefix ends in
        // one and so gets a row of its own.
        const QStringList rows = (kErrorPrefix + failure).split(u'\n');
        for (const QString &row : rows) {
            for (const QString &piece : wrapCouponText(row, columns(format))) {
                stack.text(piece, false);
            }
        }
        stack.endPaper();
    } else if (!content) {
        stack.progress();
        stack.endPaper();
    } else {
        if (content->showLogoHeader) {
            stack.logoHeader(*content);
            stack.gap(4);
            stack.dashes();
            stack.gap(2);
        }
        // With a cut the codes are left off this paper, and pixSlip places the PIX and order codes
        // on the second one.
        bodyWithQrBlocks(stack, *content, format, !pixAfterCut);
        stack.endPaper();
        if (pixAfterCut && content->pixBlock) {
            stack.cutMarker();
            stack.beginPaper();
            pixSlip(stack, *content, *content->pixBlock, format);
            stack.endPaper();
        }
    }
    // Adds the outer room on both sides, so 80 mm paper gives 302 + 24 = 326. The room at the top
    // is already part of y().
    layout.size = QSizeF(paperWidth(format) + 2 * kOuter, stack.y() + kOuter);
    return layout;
}

namespace {

void paintPaper(QPainter &painter, const QRectF &rect) {
    // A soft shadow, 4 pixels down, fading over 12.
    painter.setPen(Qt::NoPen);
    // Goes from the widest, faintest layer (6 pixels out, alpha 2) to the narrowest, strongest one
    // (1 pixel out, alpha 13). The overlaps add up towards the paper, and the white sheet then
    // covers the middle.
    for (int i = 6; i >= 1; --i) {
        const double spread = i * 2.0;
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.18 * 255 / 6.0 * (7 - i) / 3.5)));
        painter.drawRoundedRect(rect.translated(0, 4).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                spread, spread);
    }
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
}

void paintQr(QPainter &painter, const QRectF &rect, const QrMatrix &matrix) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    // A matrix without modules leaves a plain white square and avoids the division by zero below.
    if (matrix.size <= 0) {
        return;
    }
    const QRectF area = rect.adjusted(kQrPadding, kQrPadding, -kQrPadding, -kQrPadding);
    const double module = area.width() / matrix.size;
    // Edges rounded to whole pixels so neighbouring modules meet.
    const auto edge = [&](double origin, int index) { return std::round(origin + index * module); };
    QPainterPath dark;
    for (int y = 0; y < matrix.size; ++y) {
        // Each module ends where the next begins because both edges come from the same function.
        // With modules 5.16 wide from origin 0 the edges fall at 0, 5, 10, 15 and 21, so widths
        // vary between 5 and 6 without gaps.
        const double top = edge(area.top(), y);
        const double bottom = edge(area.top(), y + 1);
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.dark(x, y)) {
                const double left = edge(area.left(), x);
                dark.addRect(QRectF(left, top, edge(area.left(), x + 1) - left, bottom - top));
            }
        }
    }
    painter.setBrush(Qt::black);
    painter.drawPath(dark);
}

}  // namespace

void paint(QPainter &painter, const Layout &layout, const QRectF &exposed) {
    painter.save();
    for (const Item &item : layout.items) {
        // The paper's shadow reaches past its rect.
        const QRectF reach = item.kind == Item::Kind::paper ? item.rect.adjusted(-8, -8, 8, 16) : item.rect;
        // An empty exposed rectangle means no limit, and everything is drawn.
        if (!exposed.isEmpty() && !reach.intersects(exposed)) {
            continue;
        }
        switch (item.kind) {
        case Item::Kind::paper:
            painter.setRenderHint(QPainter::Antialiasing, true);
            paintPaper(painter, item.rect);
            // Antialiasing is only for the shadow's rounded corners; turned off again, it leaves
            // code modules and divider lines with hard edges.
            painter.setRenderHint(QPainter::Antialiasing, false);
            break;
        case Item::Kind::text: {
            painter.save();
            // A line longer than its band is cut here, since text() does no shortening.
            painter.setClipRect(item.rect);
            painter.setFont(item.font);
            painter.setPen(item.color);
            // Scaled around the rect's edge where the text is aligned.
            const double sx = item.scale * item.xScale;
            const double sy = item.scale;
            const double anchorX = (item.alignment & Qt::AlignRight)     ? item.rect.right()
                                   : (item.alignment & Qt::AlignHCenter) ? item.rect.center().x()
                                                                         : item.rect.left();
            painter.translate(anchorX, item.rect.center().y());
            painter.scale(sx, sy);
            // The box is divided by the scale that the painter applies, so it lands back on the
            // item's rect: 206 wide at 0.5 becomes 412 units, drawn as 206. Its offset from the
            // anchor makes the aligned edge stay put while the letters shrink.
            const double width = item.rect.width() / sx;
            const double left = (item.alignment & Qt::AlignRight)     ? -width
                                : (item.alignment & Qt::AlignHCenter) ? -width / 2
                                                                      : 0;
            painter.drawText(QRectF(left, -item.rect.height() / (2 * sy), width, item.rect.height() / sy),
                             item.alignment | Qt::TextSingleLine, item.text);
            painter.restore();
            break;
        }
        case Item::Kind::qr:
            if (item.qr >= 0 && item.qr < layout.qrs.size()) {
                paintQr(painter, item.rect, layout.qrs.at(item.qr));
            }
            break;
        case Item::Kind::logo:
            painter.drawImage(item.rect, layout.logo);
            break;
        case Item::Kind::divider:
            painter.fillRect(item.rect, item.color);
            break;
        case Item::Kind::progress: {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(QColor(0x42, 0x42, 0x42), 2));
            painter.setBrush(Qt::NoBrush);
            // Angles count in sixteenths of a degree. The arc starts at the top and, being
            // negative, runs clockwise for three quarters of the ring.
            painter.drawArc(item.rect.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
            painter.setRenderHint(QPainter::Antialiasing, false);
            break;
        }
        }
    }
    painter.restore();
}

}  // namespace qv::thermal_preview
