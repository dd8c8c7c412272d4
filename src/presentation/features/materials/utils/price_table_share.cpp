/*
 * Turns a list of materials and prices into a title, a plain text, receipt data, a file name and
 * an A4 PDF, working from the values passed in. The title function serves the text, the PDF's
 * opening lines and the PDF's own title property, so they agree on month and table name. Text and
 * PDF print money through materialPriceMoney, while the receipt has its own format. For the PDF, a
 * small layout class keeps the vertical position and opens pages, so blocks must be written in
 * reading order.
 */
#include "presentation/features/materials/utils/price_table_share.h"

#include "presentation/features/materials/state/material_price_rules.h"
#include "utils/pdf/pdf_writer.h"
#include "domain/entities/price_tables_load_result.h"

#include <QLocale>

namespace qv {

namespace {

// Fixed to Brazilian Portuguese, so month names and number separators do not follow the system's
// language. Built once, on the first call.
const QLocale &priceTableLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// A4 in points, and the document's measures.
constexpr double kPriceTablePageWidth = 595.28;
constexpr double kPriceTablePageHeight = 841.89;
constexpr double kPriceTableMargin = 24.0;
// 595.28 less two margins of 24 leaves 547.28 points, the width used for wrapping, right alignment
// and the divider.
constexpr double kPriceTableContentWidth = kPriceTablePageWidth - 2 * kPriceTableMargin;
constexpr double kPriceTableHeadingSize = 18.0;
constexpr double kPriceTableTitleSize = 11.0;
constexpr double kPriceTableNameSize = 9.5;
constexpr double kPriceTablePriceSize = 10.0;
constexpr double kPriceTableDividerHeight = 8.0;
constexpr double kPriceTableDividerLine = 0.4;

QString priceTableMonth(const QDateTime &date) { return priceTableLocale().toString(date.date(), QStringLiteral("MMMM/yyyy")); }

// Writes top to bottom, opening a new page when a block does not fit.
class PriceTablePdfFlow {
public:
    // Opens the first page at once, so drawing has a page to go to even when the table has no
    // entries. The writer is held by reference and must outlive this object.
    explicit PriceTablePdfFlow(PdfWriter &writer) : m_writer(writer) { newPage(); }

    // Makes no page check itself; the next block's ensure call sees the moved position.
    void gap(double height) { m_y += height; }

    void ensure(double height) {
        // The bottom limit is 841.89 - 24 = 817.89: at 800, a block of 20 would reach 820 and goes
        // to a new page. The second test keeps a block that already starts at the top where it is,
        // since a new page would give it no more room and leave a blank one behind.
        if (m_y + height > kPriceTablePageHeight - kPriceTableMargin && m_y > kPriceTableMargin + 0.5) {
            newPage();
        }
    }

    void lines(const QString &text, PdfFace face, double size) {
        const double height = m_writer.lineHeight(face, size);
        for (const QString &line : m_writer.wrapText(text, face, size, kPriceTableContentWidth)) {
            // Checked line by line, so a long wrapped text may continue on the next page, unlike a
            // material.
            ensure(height);
            m_writer.drawText(kPriceTableMargin, m_y, line, face, size);
            m_y += height;
        }
    }

    // The name, the price on the right below it and the divider, kept on one
    // page together.
    void material(const PriceTableShareEntry &entry) {
        const QStringList name = m_writer.wrapText(entry.name, PdfFace::helvetica, kPriceTableNameSize, kPriceTableContentWidth);
        const double nameHeight = m_writer.lineHeight(PdfFace::helvetica, kPriceTableNameSize);
        const double priceHeight = m_writer.lineHeight(PdfFace::helveticaBold, kPriceTablePriceSize);
        // This sum must equal what the steps below add to m_y. If it were smaller, the price or
        // divider could run past the bottom margin.
        ensure(name.size() * nameHeight + 2 + priceHeight + kPriceTableDividerHeight);
        for (const QString &line : name) {
            m_writer.drawText(kPriceTableMargin, m_y, line, PdfFace::helvetica, kPriceTableNameSize);
            m_y += nameHeight;
        }
        m_y += 2;
        m_writer.drawTextAligned(kPriceTableMargin, m_y, kPriceTableContentWidth, materialPriceMoney(entry.price), PdfFace::helveticaBold,
                                 kPriceTablePriceSize, PdfAlign::right);
        m_y += priceHeight;
        // The line sits in the middle of the 8 pt strip, 4 pt below the price and 4 pt above the
        // next name.
        const double middle = m_y + kPriceTableDividerHeight / 2;
        m_writer.drawLine(QPointF(kPriceTableMargin, middle), QPointF(kPriceTableMargin + kPriceTableContentWidth, middle), kPriceTableDividerLine, 0.6);
        m_y += kPriceTableDividerHeight;
    }

private:
    void newPage() {
        m_writer.addPage(QSizeF(kPriceTablePageWidth, kPriceTablePageHeight));
        m_y = kPriceTableMargin;
    }

    PdfWriter &m_writer;
    double m_y = kPriceTableMargin;
};

}  // namespace

QString priceTableTitle(const QString &tableName, const QDateTime &date) {
    const QString name = tableName.trimmed();
    // The comparison is exact after trimming, so a name that differs from the default only in case
    // is printed as a named table.
    if (name.isEmpty() || name == tabelaPrecoPadrao()) {
        return PriceTableShareTexts::heading + QStringLiteral(" - ") + priceTableMonth(date);
    }
    return PriceTableShareTexts::heading + QLatin1Char(' ') + name + QStringLiteral(" - ") + priceTableMonth(date);
}

QString priceTableShareText(const QString &tableName, const QList<PriceTableShareEntry> &entries,
                            const QDateTime &date) {
    QString text;
    const auto line = [&text](const QString &content) {
        text += content;
        text += QLatin1Char('\n');
    };
    line(PriceTableShareTexts::heading);
    line(priceTableTitle(tableName, date));
    line(QString());
    for (const PriceTableShareEntry &entry : entries) {
        line(entry.name);
        line(materialPriceMoney(entry.price));
        line(QString());
    }
    return text;
}

QString priceTableCouponMoney(double value) { return QStringLiteral("R$:") + priceTableLocale().toString(value, 'f', 2); }

CouponData priceTableCouponData(const QList<PriceTableShareEntry> &entries, const QDateTime &now,
                                const QStringList &companyHeaderLines, const CouponCompanyStyle &style) {
    CouponData data;
    data.companyName =
        companyHeaderLines.isEmpty() ? PriceTableShareTexts::fallbackCompany : companyHeaderLines.first();
    if (companyHeaderLines.size() >= 2) {
        data.headerLines = companyHeaderLines.mid(1);
    }
    data.operation = PriceTableShareTexts::couponOperation;
    data.orderNumber = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    data.timestamp = now;
    data.total = 0;
    for (const PriceTableShareEntry &entry : entries) {
        CouponLine line;
        line.material = entry.name;
        line.quantity = PriceTableShareTexts::couponQuantity;
        line.unitPrice = priceTableCouponMoney(entry.price);
        // Each line stands for one unit, so its total repeats the unit price. The receipt's
        // overall total stays 0 because a price list has nothing to add up.
        line.total = line.unitPrice;
        data.lines.append(std::move(line));
    }
    data.itemCount = static_cast<int>(data.lines.size());
    data.companyStyle = style;
    const QString logo = style.logoPath.value_or(QString()).trimmed();
    // A missing or blank path leaves logoPath as CouponData sets it up; companyStyle still carries
    // the style as given.
    if (!logo.isEmpty()) {
        data.logoPath = logo;
    }
    return data;
}

QString priceTablePdfFileName(const QDateTime &date) {
    return QStringLiteral("tabela_precos_") + date.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".pdf");
}

QByteArray priceTablePdf(const QString &tableName, const QList<PriceTableShareEntry> &entries, const QDateTime &date) {
    PdfWriter writer;
    writer.setTitle(priceTableTitle(tableName, date));
    // Declared after the writer it refers to, so it is destroyed first.
    PriceTablePdfFlow page(writer);
    page.lines(PriceTableShareTexts::heading, PdfFace::helveticaBold, kPriceTableHeadingSize);
    page.gap(4);
    page.lines(priceTableTitle(tableName, date), PdfFace::helvetica, kPriceTableTitleSize);
    page.gap(14);
    for (const PriceTableShareEntry &entry : entries) {
        page.material(entry);
    }
    return writer.save();
}

}  // namespace qv
