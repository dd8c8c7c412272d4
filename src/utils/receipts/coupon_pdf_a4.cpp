/*
 * Lays out the A4 receipt and, when asked for, the term of responsibility on pages of its own.
 * buildA4Coupon awaits the fonts, the preferences and the logo; renderA4Coupon then gathers the
 * derived texts and sizes in one A4Context and passes it with a PageFlow through the draw
 * functions. PageFlow owns the vertical position and the page breaks. Rows are measured first,
 * moved whole to a new page if needed, and then drawn at the resulting position. Measuring and
 * drawing wrap the text separately, so both sides of each pair must keep the same widths, sizes
 * and gaps.
 */
#include "utils/receipts/coupon_pdf.h"

#include "utils/order_deep_link.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/receipts/coupon_payment_names.h"
#include "utils/receipts/coupon_pdf_faces.h"
#include "utils/receipts/coupon_termo.h"

#include <algorithm>
#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr double kLineSpacing = 1.2;  // line advance as a multiple of the size
constexpr double kBorderGray = 0.6;
constexpr double kHeaderRowGray = 0.85;
constexpr double kStripeGray = 0.95;

// A missing value and one made of blanks both become the empty string, so callers need a single
// isEmpty() test.
QString textOf(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// One text of a column: wrapped to the column's width.
struct TextItem {
    QString text;
    PdfFace face = PdfFace::helvetica;
    double size = 10;
    double spaceBefore = 0;
    PdfAlign align = PdfAlign::left;
};

// A column of texts, measured before it is drawn (rows align their items).
class TextColumn {
public:
    void add(TextItem item) { m_items.append(std::move(item)); }
    // Held back until the next addText, which takes it as that item's leading gap. Space with no
    // text after it adds no height.
    void space(double points) { m_pendingSpace += points; }
    void addText(const QString &text, PdfFace face, double size, PdfAlign align = PdfAlign::left) {
        // std::exchange hands over the pending space and resets it to 0, so a gap is applied to
        // one item only.
        add(TextItem{text, face, size, std::exchange(m_pendingSpace, 0.0), align});
    }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Must add up exactly what draw() moves by for the same width. Two one-line items of size 10
    // with 8 points between them give 12 + 8 + 12 = 32.
    double height(const PdfWriter &writer, double width) const {
        double h = 0;
        for (const TextItem &item : m_items) {
            h += item.spaceBefore + writer.wrapText(item.text, item.face, item.size, width).size() * item.size * kLineSpacing;
        }
        return h;
    }

    // Knows nothing of pages: the caller reserves height() with PageFlow::ensure first, or the
    // column can run past the bottom margin.
    void draw(PdfWriter &writer, double x, double top, double width) const {
        double y = top;
        for (const TextItem &item : m_items) {
            y += item.spaceBefore;
            for (const QString &line : writer.wrapText(item.text, item.face, item.size, width)) {
                writer.drawTextAligned(x, y + (kLineSpacing - 1.0) * item.size / 2.0, width, line, item.face,
                                       item.size, item.align);
                y += item.size * kLineSpacing;
            }
        }
    }

private:
    QList<TextItem> m_items;
    double m_pendingSpace = 0;
};

// The vertical run of content over as many pages as it needs.
class PageFlow {
public:
    // Only computes the content area; newPage() has to be called before anything is drawn.
    PageFlow(PdfWriter &writer, const CouponLayoutSettings &settings) : m_writer(writer) {
        m_page = QSizeF(mmToPt(210.0), mmToPt(297.0));
        m_left = mmToPt(settings.marginLeftMm);
        m_top = mmToPt(settings.marginTopMm);
        m_right = m_page.width() - mmToPt(settings.marginRightMm);
        m_bottom = m_page.height() - mmToPt(settings.marginBottomMm);
        // Margins that leave too little room are overruled by moving the right and bottom edges
        // outward. The text area is thus at least 72 points wide and 144 high, and wrapping always
        // has a positive width.
        if (m_right - m_left < 72.0) {
            m_right = m_left + 72.0;
        }
        if (m_bottom - m_top < 144.0) {
            m_bottom = m_top + 144.0;
        }
    }

    void newPage() {
        m_writer.addPage(m_page);
        m_y = m_top;
    }
    double left() const { return m_left; }
    double width() const { return m_right - m_left; }
    double y() const { return m_y; }
    // Stops at the bottom edge: blank space alone neither opens a page nor runs into the margin.
    // The next ensure() makes the break.
    void space(double points) { m_y = std::min(m_y + points, m_bottom); }
    // Accounts for content already drawn, so it is not limited like space(). A row taller than the
    // page leaves the position below the bottom, and the next ensure() then starts a new page.
    void advance(double points) { m_y += points; }
    // A new page when the next `height` points do not fit (and the page
    // holds something already).
    bool ensure(double height) {
        // With the bottom at 785 and the position at 780, a 12 point line would end at 792 and
        // goes to a new page. The second test leaves a block too tall for any page at the top of
        // the current one, rather than adding an empty page before it.
        if (m_y + height > m_bottom && m_y > m_top + 0.5) {
            newPage();
            return true;
        }
        return false;
    }

    // Makes room line by line, so a long paragraph may continue on the next page, unlike the rows
    // that are moved whole.
    void text(const QString &text, PdfFace face, double size, PdfAlign align = PdfAlign::left) {
        for (const QString &line : m_writer.wrapText(text, face, size, width())) {
            ensure(size * kLineSpacing);
            m_writer.drawTextAligned(m_left, m_y + (kLineSpacing - 1.0) * size / 2.0, width(), line, face, size, align);
            m_y += size * kLineSpacing;
        }
    }

    void divider() {
        ensure(1.0);
        m_writer.drawLine(QPointF(m_left, m_y), QPointF(m_right, m_y), 0.8, 0.55);
        m_y += 0.8;
    }

    PdfWriter &writer() { return m_writer; }

private:
    PdfWriter &m_writer;
    QSizeF m_page;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    double m_y = 0;
};

// One QR panel: the code, then its captions centred below it.
struct QrPanel {
    QString payload;
    QStringList captions;
    double gap = 1;

    // Captions are not wrapped, so the widest one sets the panel's width when it exceeds the
    // code's side.
    double width(const PdfWriter &writer, PdfFace face, double side, double captionSize) const {
        double w = side;
        for (const QString &caption : captions) {
            w = std::max(w, writer.textWidth(caption, face, captionSize));
        }
        return w;
    }
    // Mirrors the steps of draw(). A side of 60 with a gap of 1 and two captions of size 10 gives
    // 60 + 1 + 2 × 13 = 87; without captions the gap is dropped too.
    double height(double side, double captionSize) const {
        return side + (captions.isEmpty() ? 0.0 : gap + captions.size() * (1.0 + captionSize * kLineSpacing));
    }
    void draw(PdfWriter &writer, PdfFace face, double x, double top, double width, double side,
              double captionSize) const {
        // The code is centred in the panel, which matters when a caption is wider than the code.
        writer.drawQrCode(payload, QRectF(x + (width - side) / 2.0, top, side, side));
        double y = top + side + (captions.isEmpty() ? 0.0 : gap);
        for (const QString &caption : captions) {
            y += 1.0;
            writer.drawTextAligned(x, y, width, caption, face, captionSize, PdfAlign::center);
            y += captionSize * kLineSpacing;
        }
    }
};

// Blank captions are removed because each entry in the list takes up a caption line in the panel's
// height.
QStringList nonEmptyTrimmed(const QStringList &texts) {
    QStringList out;
    for (const QString &text : texts) {
        if (!text.trimmed().isEmpty()) {
            out.append(text.trimmed());
        }
    }
    return out;
}

// The values shared by the draw functions. data and settings are references, so a context must not
// outlive the arguments of renderA4Coupon. That function fills the struct by position: a field
// added or moved here needs the same change there.
struct A4Context {
    const CouponData &data;
    const CouponLayoutSettings &settings;
    CouponTemplateVariant variant;
    bool textInsteadOfQr;
    std::optional<QByteArray> logo;
    int decimals;
    PdfFonts fonts;
    PdfFace body;
    // Font sizes in points: B for main lines, D for lesser ones, H for the table's header, R for
    // its item rows and RD for the detail rows under an item.
    double B, D, H, R, RD;
    QList<CouponLine> displayLines;
    QString weightText;
    QString dateText;
    QString code;
};

// Takes the place of the whole receipt run: order number, date, any beneficiary lines and one
// large QR code. textInsteadOfQr has no effect on it.
void drawAuthQrOnlyRun(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    flow.space(24);
    flow.text(u"Pedido: "_s + data.orderNumber, c.fonts.bold, c.settings.transactionFontSize, PdfAlign::center);
    flow.space(6);
    flow.text(c.dateText, c.body, c.settings.bodyFontSize, PdfAlign::center);
    const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
    if (!beneficiary.isEmpty()) {
        flow.space(12);
        for (const QString &line : beneficiary) {
            // Lines that start with five hyphens are set in bold; the others use the body face.
            flow.text(line, line.startsWith(u"-----"_s) ? c.fonts.bold : c.body, c.settings.bodyFontSize,
                      PdfAlign::center);
        }
    }
    flow.space(16);
    const QString payload = OrderDeepLink::buildAuthQrPayload(c.code, data.orderNumber);
    if (!c.code.isEmpty() && !payload.isEmpty()) {
        // This code takes the full configured size, held between 40 and 90 mm, while the panels of
        // drawOrderRow take about half of it.
        const double side = mmToPt(std::clamp(c.settings.qrCodeSizeMm, 40.0, 90.0));
        flow.ensure(side);
        flow.writer().drawQrCode(payload, QRectF(flow.left() + (flow.width() - side) / 2.0, flow.y(), side, side));
        // Drawing through the writer does not move the flow, so the side just reserved is added by
        // hand.
        flow.advance(side);
    }
}

// Puts the logo box on the left and the company texts, aligned right, beside it. The row is at
// least as tall as the box and grows with the text.
void drawHeaderRow(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    const CouponCompanyStyle &style = data.companyStyle;
    constexpr double kLogoWidth = 120, kLogoHeight = 80, kGap = 12;
    TextColumn column;
    if (!data.companyName.trimmed().isEmpty()) {
        column.addText(data.companyName.trimmed(), c.fonts.bold, style.nameFontSize, PdfAlign::right);
    }
    // The full-coupon setting overrides the weight of the details; otherwise every weight but
    // regular prints as bold.
    const bool boldDetails = style.fullCouponBold || style.detailsWeight != CompanyFontWeightOption::regular;
    for (const QString &line : data.headerLines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        column.addText(style.detailsUppercase ? line.toUpper() : line, boldDetails ? c.fonts.bold : c.fonts.regular,
                       style.detailsFontSize, PdfAlign::right);
    }
    if (showTransactionTitle(data)) {
        column.space(8);
        column.addText(u"Comprovante de "_s + data.operation, c.body, c.settings.transactionFontSize, PdfAlign::right);
    }
    const double columnX = flow.left() + kLogoWidth + kGap;
    const double columnWidth = std::max(40.0, flow.width() - kLogoWidth - kGap);
    const double rowHeight = std::max(kLogoHeight, column.height(flow.writer(), columnWidth));
    flow.ensure(rowHeight);
    // Read only after ensure(), which may have moved the flow to the top of a new page.
    const double top = flow.y();
    PdfWriter &writer = flow.writer();
    const QRectF box(flow.left(), top, kLogoWidth, kLogoHeight);
    writer.strokeRect(box, 0.8, 0.8);
    std::optional<PdfImage> image;
    // Without bytes, or when no image comes of them, the frame stays and holds the word
    // "Logomarca" instead.
    if (c.logo && !c.logo->isEmpty()) {
        image = writer.loadImage(*c.logo);
    }
    if (image) {
        // The image keeps 4 points of distance from the frame on each side.
        writer.drawImage(*image, PdfWriter::fitCentered(QSizeF(image->width, image->height), box.adjusted(4, 4, -4, -4)));
    } else {
        const double size = c.settings.bodyFontSize;
        writer.drawTextAligned(box.x(), box.center().y() - size / 2.0, box.width(), u"Logomarca"_s, c.body, size,
                               PdfAlign::center);
    }
    column.draw(writer, columnX, top, columnWidth);
    flow.advance(rowHeight);
}

// Sets the order's texts on the left and up to three QR panels on the right. The panels are
// collected before the text is measured, because their total width decides how much is left for
// the text to wrap in.
void drawOrderRow(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    TextColumn column;
    column.addText(u"Pedido: "_s + data.orderNumber, c.body, c.B);
    const QString counterpartyValue = textOf(data.counterpartyValue);
    if (!counterpartyValue.isEmpty()) {
        column.addText(couponCounterpartyLabel(data) + u": "_s + counterpartyValue, c.body, c.B);
    }
    const QString contact = textOf(data.counterpartyContact);
    if (!contact.isEmpty()) {
        column.addText(u"Contato: "_s + formatContactForPrint(contact), c.body, c.D);
    }
    if (const std::optional<QString> operation = operationLabelFor(data.operation)) {
        column.addText(u"Operação: "_s + *operation, c.body, c.B);
    }
    column.addText(u"Data/Hora: "_s + c.dateText, c.body, c.B);
    if (!data.restrictedPurchase) {
        column.space(4);
        column.addText(u"Total: "_s + formatCouponCurrency(data.total), c.body, c.settings.totalsFontSize);
    }
    if (c.textInsteadOfQr && !c.code.isEmpty()) {
        column.space(4);
        column.addText(u"Pedido: "_s + c.code, c.body, c.D);
    }
    // PIX details appear as text where the PIX panel below is left out, either because text was
    // asked for or because the purchase is restricted. A paid receipt or one that suppresses
    // payment details gets neither line.
    const bool pixText = (c.textInsteadOfQr || data.restrictedPurchase) && !data.alreadyPaid &&
                         !data.suppressPaymentDetailsOnPrint();
    if (pixText) {
        const QString name = textOf(data.pixBeneficiaryName);
        if (!name.isEmpty()) {
            column.addText(u"Beneficiário PIX: "_s + name, c.body, c.D);
        }
        const QString key = formatPixKeyForPrint(textOf(data.pixKey), data.pixKeyType, data.pixCpfCnpj).trimmed();
        if (!key.isEmpty()) {
            column.addText(u"Chave PIX: "_s + key, c.body, c.D);
        }
    }

    QList<QrPanel> panels;
    if (const QString orderQr = OrderDeepLink::buildAuthQrPayload(c.code, data.orderNumber);
        !c.code.isEmpty() && !c.textInsteadOfQr && !orderQr.isEmpty()) {
        // The caption prefers the order number and falls back to the code, which is not empty at
        // this point.
        const QString number = data.orderNumber.trimmed();
        panels.append(QrPanel{orderQr, nonEmptyTrimmed({number.isEmpty() ? c.code : number}), 0.8});
    }
    if (const std::optional<QString> pix = buildPixQrPayloadForCoupon(data);
        pix && !c.textInsteadOfQr && !data.restrictedPurchase && !data.alreadyPaid) {
        panels.append(QrPanel{*pix,
                              nonEmptyTrimmed({textOf(data.pixBeneficiaryName),
                                               formatPixKeyForPrint(textOf(data.pixKey), data.pixKeyType,
                                                                    data.pixCpfCnpj)}),
                              1.5});
    }
    // This panel is added even when textInsteadOfQr is set; it depends only on its own text.
    const QString secure = textOf(data.secureRevealQrUrl);
    if (!secure.isEmpty()) {
        panels.append(QrPanel{secure, {u"Dados do cupom"_s, u"(exige senha)"_s}, 1.0});
    }

    PdfWriter &writer = flow.writer();
    // A configured size of 50 mm gives 27 mm here, which lets several panels stand beside the
    // text.
    const double side = mmToPt(c.settings.qrCodeSizeMm * 0.54);
    const double captionSize = c.D * 0.88;
    constexpr double kPanelGap = 10, kColumnGap = 12;
    double panelsWidth = 0, panelsHeight = 0;
    QList<double> widths;
    for (const QrPanel &panel : panels) {
        widths.append(panel.width(writer, c.body, side, captionSize));
        panelsWidth += widths.last();
        panelsHeight = std::max(panelsHeight, panel.height(side, captionSize));
    }
    if (!panels.isEmpty()) {
        // Gaps lie between the panels, plus one towards the text: panels of 80 and 90 points take
        // 170 + 10 + 12 = 192. With no panels the text keeps the full width.
        panelsWidth += kPanelGap * (panels.size() - 1) + kColumnGap;
    }
    const double columnWidth = std::max(80.0, flow.width() - panelsWidth);
    const double rowHeight = std::max(column.height(writer, columnWidth), panelsHeight);
    flow.ensure(rowHeight);
    const double top = flow.y();
    column.draw(writer, flow.left(), top, columnWidth);
    double x = flow.left() + flow.width();
    // Placed from the right edge inward, last panel first, so that they read from left to right in
    // the order they were added.
    for (qsizetype i = panels.size() - 1; i >= 0; --i) {
        x -= widths.at(i);
        const QrPanel &panel = panels.at(i);
        // The panels share the row's bottom edge, so one with fewer captions starts lower.
        panel.draw(writer, c.body, x, top + rowHeight - panel.height(side, captionSize), widths.at(i), side,
                   captionSize);
        x -= kPanelGap;
    }
    flow.advance(rowHeight);
}

struct Cell {
    QString text;
    PdfFace face;
    double size;
    PdfAlign align;
};

// 6 is the padding of 3 above and 3 below, 8 that of 4 on each side, as drawRow applies them. Two
// lines of size 10 give 6 + 24 = 30. A change to the padding or the minimum inner width has to be
// made in both functions.
double cellHeight(const PdfWriter &writer, const Cell &cell, double width) {
    const double inner = std::max(8.0, width - 8.0);
    return 6.0 + writer.wrapText(cell.text, cell.face, cell.size, inner).size() * cell.size * kLineSpacing;
}

// Draws one row at the current position and moves below it. It needs a width for every cell and
// does not check the page: the caller has reserved the height, which is the tallest cell's.
void drawRow(PageFlow &flow, const QList<Cell> &cells, const QList<double> &widths, double height,
             std::optional<double> background) {
    PdfWriter &writer = flow.writer();
    double x = flow.left();
    const double top = flow.y();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QRectF rect(x, top, widths.at(i), height);
        // The fill comes first; painted later it would cover the border and the text.
        if (background) {
            writer.fillRect(rect, *background);
        }
        writer.strokeRect(rect, 0.6, kBorderGray);
        const Cell &cell = cells.at(i);
        double y = top + 3.0;
        for (const QString &line : writer.wrapText(cell.text, cell.face, cell.size, std::max(8.0, widths.at(i) - 8.0))) {
            writer.drawTextAligned(x + 4.0, y + (kLineSpacing - 1.0) * cell.size / 2.0, widths.at(i) - 8.0, line,
                                   cell.face, cell.size, cell.align);
            y += cell.size * kLineSpacing;
        }
        x += widths.at(i);
    }
    flow.advance(height);
}

// Draws the header and then the items, each as a main row followed by one row per detail line. A
// restricted purchase loses both price columns, so header, widths and cells are all cut to two in
// step.
void drawItemsTable(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    const bool restricted = data.restrictedPurchase;
    // Shares of the width, scaled by their sum: 460 points split by 5, 1.5, 2.5 and 2.5 give 200,
    // 60, 100 and 100.
    const QList<double> weights = restricted ? QList<double>{7, 3} : QList<double>{5, 1.5, 2.5, 2.5};
    double sum = 0;
    for (const double w : weights) {
        sum += w;
    }
    QList<double> widths;
    for (const double w : weights) {
        widths.append(flow.width() * w / sum);
    }
    PdfWriter &writer = flow.writer();
    QList<Cell> header{{u"Descrição"_s, c.body, c.H, PdfAlign::left}, {u"Qtd."_s, c.fonts.bold, c.H, PdfAlign::center}};
    if (!restricted) {
        header.append({u"Unitário"_s, c.body, c.H, PdfAlign::right});
        header.append({u"Total"_s, c.body, c.H, PdfAlign::right});
    }
    const auto rowHeight = [&](const QList<Cell> &cells) {
        double h = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            h = std::max(h, cellHeight(writer, cells.at(i), widths.at(i)));
        }
        return h;
    };
    const double headerHeight = rowHeight(header);
    const auto drawHeader = [&] { drawRow(flow, header, widths, headerHeight, kHeaderRowGray); };
    // Asks for twice the header's height, so that the header is not placed on the last strip of a
    // page with no room under it.
    flow.ensure(headerHeight * 2);
    drawHeader();
    for (qsizetype index = 0; index < c.displayLines.size(); ++index) {
        const CouponLine &line = c.displayLines.at(index);
        // The stripe follows the item's index, not the printed row, so an item and its details
        // share one background.
        const std::optional<double> background =
            index % 2 == 1 ? std::optional<double>(kStripeGray) : std::optional<double>();
        // Every variant prints the line's own quantity with its unit, as weighed.
        QList<Cell> cells{{line.material, c.body, c.R, PdfAlign::left}, {line.quantity, c.body, c.R, PdfAlign::center}};
        if (!restricted) {
            cells.append({line.unitPrice, c.body, c.R, PdfAlign::right});
            cells.append({line.total, c.body, c.R, PdfAlign::right});
        }
        // Detail lines are rows of their own: an item with many of them can be split between
        // pages, though no single row is.
        QList<QList<Cell>> rows{cells};
        for (const QString &detail : couponLineDetailLines(line)) {
            QList<Cell> detailRow{{detail, c.body, c.RD, PdfAlign::left}};
            for (qsizetype i = 1; i < widths.size(); ++i) {
                // Empty cells carry the border and the background on to the table's right edge;
                // drawRow paints only the cells it is given.
                detailRow.append({QString(), c.body, c.RD, PdfAlign::left});
            }
            rows.append(detailRow);
        }
        for (const QList<Cell> &row : rows) {
            const double h = rowHeight(row);
            // A row that does not fit goes whole to the next page, under the
            // table's header again.
            if (flow.ensure(h)) {
                drawHeader();
            }
            drawRow(flow, row, widths, h, background);
        }
    }
}

void drawFooterBlock(PageFlow &flow, const A4Context &c, const QString &text) {
    const double F = c.settings.footerFontSize;
    const QString domain = couponProductDomain().toLower();
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            // A blank line in the text becomes a gap of 0.7 of the font size, less than a full
            // line.
            flow.space(0.7 * F);
        } else if (!domain.isEmpty() && line.toLower().contains(domain)) {
            flow.text(line, c.fonts.bold, F);
        } else {
            flow.text(line, c.body, F);
        }
    }
}

void drawFooter(PageFlow &flow, const A4Context &c, const QString &text) {
    const double F = c.settings.footerFontSize;
    // If there is no added part, the text is drawn as it came, not the main part of the split.
    // Otherwise a short dashed rule separates the two parts.
    const auto [main, added] = CouponFooterTemplates::splitSloganAndCustom(text);
    if (added.trimmed().isEmpty()) {
        drawFooterBlock(flow, c, text);
        return;
    }
    drawFooterBlock(flow, c, main);
    flow.space(0.35 * F);
    flow.text(QString(42, u'-'), c.body, 0.85 * F, PdfAlign::center);
    flow.space(0.55 * F);
    drawFooterBlock(flow, c, added);
}

// Fixes the order of the receipt's blocks and the gaps between them. Each block leaves the flow
// just below itself, so blocks can be moved or left out without touching the others.
void drawReceiptRun(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    drawHeaderRow(flow, c);
    flow.space(12);
    flow.divider();
    flow.space(8);
    drawOrderRow(flow, c);
    flow.space(10);
    drawItemsTable(flow, c);
    flow.space(6);
    {
        const QString left = u"Itens: "_s + QString::number(data.itemCount);
        const QString right = u"Peso total: "_s + c.weightText;
        // Both texts share one line, so the room is reserved once and the flow advances once,
        // after the second.
        flow.ensure(c.B * kLineSpacing);
        flow.writer().drawTextAligned(flow.left(), flow.y(), flow.width(), left, c.body, c.B, PdfAlign::left);
        flow.writer().drawTextAligned(flow.left(), flow.y(), flow.width(), right, c.body, c.B, PdfAlign::right);
        flow.advance(c.B * kLineSpacing);
    }
    flow.space(10);
    const QString operatorName = textOf(data.operatorName);
    if (!operatorName.isEmpty()) {
        flow.space(6);
        flow.text(u"Operador: "_s + operatorName, c.body, c.D);
    }
    const QStringList paid = buildCouponPaidStatusLines(data);
    // With no status lines the whole section goes, dividers included.
    if (!paid.isEmpty()) {
        flow.space(12);
        flow.divider();
        flow.space(6);
        for (const QString &line : paid) {
            if (line.trimmed().isEmpty()) {
                flow.space(4);
            } else if (line.trimmed().toUpper().startsWith(u"STATUS:"_s)) {
                // The line that starts with "STATUS:", in any letter case, gets the larger body
                // size; the rest use the detail size.
                flow.text(line, c.body, c.B);
            } else {
                flow.text(line, c.body, c.D);
            }
        }
        flow.space(6);
        flow.divider();
    }
    flow.space(operatorName.isEmpty() ? 16 : 22);
    const QString footer = textOf(data.footerMessage);
    // A blank footer message is replaced by a standard sentence, so the footer is not left empty.
    drawFooter(flow, c, footer.isEmpty() ? u"Documento gerado eletronicamente."_s : footer);
}

// Prints the term in bold, centred, at the configured detail size, which the tabular variant does
// not reduce here. It expects the caller to have opened a new page.
void drawTermRun(PageFlow &flow, const A4Context &c) {
    const CouponData &data = c.data;
    const double S = c.settings.detailFontSize;
    const PdfFace face = c.fonts.bold;
    const auto centred = [&](const QString &text) { flow.text(text, face, S, PdfAlign::center); };
    flow.space(24);
    centred(u"TERMO DE RESPONSABILIDADE"_s);
    flow.space(6);
    centred(u"Lei PR 21.154/2022 art. 3º § 2º"_s);
    flow.space(16);
    centred(u"Pedido: "_s + data.orderNumber);
    centred(u"Data/hora: "_s + c.dateText);
    flow.space(12);
    QString brought = u"Nao informado"_s;
    // The first name that is not blank wins: the person recorded as bringing the goods, then the
    // PIX beneficiary, then the counterparty.
    for (const QString &candidate :
         {textOf(data.responsavelTrouxeNome), textOf(data.pixBeneficiaryName), textOf(data.counterpartyValue)}) {
        if (!candidate.isEmpty()) {
            brought = candidate;
            break;
        }
    }
    centred(u"Quem trouxe: "_s + brought);
    // The choice depends on the field being set, not on its text. A document that is set but blank
    // leaves the line out, rather than borrowing the PIX holder's number for someone else.
    const QString broughtDocument =
        data.responsavelTrouxeCpfCnpj ? textOf(data.responsavelTrouxeCpfCnpj) : textOf(data.pixCpfCnpj);
    if (!broughtDocument.isEmpty()) {
        centred(u"CPF/CNPJ: "_s + broughtDocument);
    }
    flow.space(8);
    QString received = textOf(data.pixBeneficiaryName);
    if (received.isEmpty()) {
        received = textOf(data.counterpartyValue);
    }
    centred(u"Quem recebeu: "_s + (received.isEmpty() ? u"Nao informado"_s : received));
    if (!textOf(data.pixCpfCnpj).isEmpty()) {
        centred(u"CPF/CNPJ: "_s + textOf(data.pixCpfCnpj));
    }
    flow.space(14);
    centred(u"Materiais (quantidade)"_s);
    flow.space(6);
    // Uses the receipt's own lines, not the display lines of the items table, and skips blank ones
    // and separators that start with "---".
    for (const CouponLine &line : data.lines) {
        const QString description = line.material.trimmed();
        if (description.isEmpty() || description.startsWith(u"---"_s)) {
            continue;
        }
        const QString quantity = line.quantity.trimmed();
        centred(quantity.isEmpty() ? description : description + u" - "_s + quantity);
    }
    flow.space(18);
    const QString term = textOf(data.termoResponsabilidadeTexto);
    // Wrapped here, not left to flow.text, so that 2 points can be put between the printed lines.
    // A blank custom text falls back to the standard term.
    const QStringList termLines = flow.writer().wrapText(term.isEmpty() ? textoTermoResponsabilidadePadrao() : term, face, S, flow.width());
    for (qsizetype i = 0; i < termLines.size(); ++i) {
        if (i > 0) {
            flow.space(2);
        }
        centred(termLines.at(i));
    }
    // Leaves room to sign above the rule.
    flow.space(36);
    centred(QString(32, u'_'));
    flow.space(6);
    centred(u"Assinatura do fornecedor"_s);
}

}  // namespace

// An empty payload is turned into nullopt as well, so a caller that gets a value can draw it
// without testing for emptiness.
std::optional<QString> buildPixQrPayloadForCoupon(const CouponData &data) {
    const QString key = textOf(data.pixKey);
    const QString name = textOf(data.pixBeneficiaryName);
    if (key.isEmpty() || name.isEmpty() || isPixKeyTypeWithoutQr(data.pixKeyType, key)) {
        return std::nullopt;
    }
    const QString payload = buildCouponPixEmvPayload(data);
    if (payload.isEmpty()) {
        return std::nullopt;
    }
    return payload;
}

// Looks for the words anywhere and in any case: "Compra de material" gives false. drawHeaderRow
// then omits its "Comprovante de" line.
bool showTransactionTitle(const CouponData &data) {
    const QString operation = data.operation.trimmed().toLower();
    return !operation.contains(u"compra"_s) && !operation.contains(u"purchase"_s);
}

QByteArray renderA4Coupon(CouponTemplateVariant variant, const CouponData &data, const CouponLayoutSettings &settings,
                          bool textInsteadOfQr, const std::optional<QByteArray> &logo, int quantityDecimals) {
    const bool tabular = variant == CouponTemplateVariant::tabular;
    const double scale = tabular ? 0.9 : 1.0;
    const QList<CouponLine> displayLines = resolveCouponDisplayLines(data, settings);
    qsizetype detailCount = 0;
    for (const CouponLine &line : displayLines) {
        detailCount += couponLineDetailLines(line).size();
    }
    // Items and detail lines count together: 12 items with 6 details make 18 and switch the table
    // to smaller type, while 17 rows do not.
    const bool dense = displayLines.size() + detailCount > 17;
    const PdfFonts fonts;
    const double B = settings.bodyFontSize * scale;
    const double D = settings.detailFontSize * scale;
    QString code = textOf(data.authenticationCode);
    if (code.isEmpty()) {
        code = data.orderNumber.trimmed();
    }
    // The values follow the field order of A4Context. With a body size of 10 in the tabular
    // variant, B is 9 and the item rows are 9 × 0.86 × 0.94, about 7.28, or about 6.81 when the
    // table is dense.
    const A4Context context{
        data,
        settings,
        variant,
        textInsteadOfQr,
        logo,
        quantityDecimals,
        fonts,
        data.companyStyle.fullCouponBold ? fonts.bold : fonts.regular,
        B,
        D,
        settings.tableHeaderFontSize * scale,
        B * 0.86 * (dense ? 0.88 : 0.94),
        D * 0.84 * (dense ? 0.84 : 0.9),
        displayLines,
        formatCouponQuantity(couponTotalWeightKg(data, displayLines), quantityDecimals) + u" KG"_s,
        data.timestamp.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s),
        code,
    };

    PdfWriter writer;
    writer.setTitle(buildJobName(data, CouponFormat::a4));
    PageFlow flow(writer, settings);
    // Opens the first page, since the PageFlow constructor adds none.
    flow.newPage();
    if (data.printAuthQrOnly) {
        drawAuthQrOnlyRun(flow, context);
    } else {
        drawReceiptRun(flow, context);
    }
    // Independent of the choice above: the term can follow the QR-only page as well as the full
    // receipt, and it starts on a page of its own.
    if (data.printTermoResponsabilidade) {
        flow.newPage();
        drawTermRun(flow, context);
    }
    return writer.save();
}

QCoro::Task<QByteArray> buildA4Coupon(CouponTemplateVariant variant, CouponData data, CouponLayoutSettings settings,
                                      bool textInsteadOfQr) {
    // Everything that has to be waited for is done here, because renderA4Coupon is synchronous and
    // measures text from its first row on.
    co_await loadPdfFonts();
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // Same rule as for the roll: three decimals when the preference is 3, otherwise two.
    const int decimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    std::optional<QByteArray> logo = co_await resolveLogoBytes(data);
    co_return renderA4Coupon(variant, data, settings, textInsteadOfQr, logo, decimals);
}

}  // namespace qv
