/*
 * Lays out PDF reports as a vertical run of pieces, with helpers for tables, the company block and
 * the footer. Measuring comes first: makeRow wraps the cell texts and fixes a row's height, and
 * add queues a height with the callback that draws it. Nothing queued is drawn until render, which
 * splits the pieces into pages and then calls header, pieces and footer page by page, so the page
 * total is known before the first footer. Pagination relies on the declared heights alone, so each
 * must match what its callback draws.
 */
#include "utils/pdf/pdf_report_flow.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace qv {

// Uses the same faces and the same 2 points after each line, the last included, as
// drawPdfReportCompanyBlock. The two must change together, or the measured height no longer equals
// the distance drawn.
double pdfReportCompanyBlockHeight(const PdfWriter &writer, const PdfReportCompanyBlock &block) {
    double height = 0;
    for (const PdfReportHeaderLine &line : block.lines) {
        height += writer.lineHeight(line.bold ? PdfFace::openSansBold : PdfFace::openSans, line.fontSize) + 2.0;
    }
    return height;
}

double drawPdfReportCompanyBlock(PdfWriter &writer, const PdfReportCompanyBlock &block, double left, double top) {
    double y = top;
    for (const PdfReportHeaderLine &line : block.lines) {
        const PdfFace face = line.bold ? PdfFace::openSansBold : PdfFace::openSans;
        writer.drawText(left, y, line.text, face, line.fontSize);
        y += writer.lineHeight(face, line.fontSize) + 2.0;
    }
    return y;
}

PdfReportTable::PdfReportTable(const PdfWriter &writer, QList<double> columnWidths, PdfTableStyle style)
    : m_writer(writer), m_columns(std::move(columnWidths)), m_style(style) {}

double PdfReportTable::width() const {
    double sum = 0;
    for (double column : m_columns) {
        sum += column;
    }
    return sum;
}

// A column with a positive flex ignores its fixed width and shares what the others leave. A total
// of 500 with fixed {60, 0, 0} and flex {0, 1, 3} leaves 440 to share, giving 60, 110 and 330.
// When the fixed columns alone exceed the total, flexible ones get 0.
QList<double> PdfReportTable::columnWidths(double total, const QList<double> &fixed, const QList<double> &flex) {
    double fixedSum = 0;
    double flexSum = 0;
    for (qsizetype i = 0; i < fixed.size(); ++i) {
        // value(i) yields 0 past the end of the list, so a flex list shorter than fixed leaves the
        // remaining columns fixed.
        if (flex.value(i) > 0) {
            flexSum += flex.value(i);
        } else {
            fixedSum += fixed[i];
        }
    }
    const double spare = std::max(0.0, total - fixedSum);
    QList<double> widths;
    for (qsizetype i = 0; i < fixed.size(); ++i) {
        widths.append(flex.value(i) > 0 ? spare * flex.value(i) / flexSum : fixed[i]);
    }
    return widths;
}

PdfTableRow PdfReportTable::makeRow(QList<PdfTableCell> cells, bool heading) const {
    PdfTableRow row;
    row.heading = heading;
    // Starting at one keeps a row without cells one text line high.
    int most = 1;
    for (qsizetype i = 0; i < cells.size() && i < m_columns.size(); ++i) {
        const PdfFace face = cells[i].bold ? PdfFace::openSansBold : PdfFace::openSans;
        const QStringList wrapped =
            m_writer.wrapText(cells[i].text, face, m_style.fontSize, m_columns[i] - 2 * m_style.padX);
        most = std::max(most, static_cast<int>(wrapped.size()));
        row.lines.append(wrapped);
    }
    // Moved only now, because the loop above still reads the cells.
    row.cells = std::move(cells);
    row.height = most * m_writer.lineHeight(PdfFace::openSans, m_style.fontSize) + 2 * m_style.padY;
    return row;
}

double PdfReportTable::drawRow(PdfWriter &writer, const PdfTableRow &row, double left, double top) const {
    if (row.heading && m_style.headingColor) {
        writer.fillRect(QRectF(left, top, width(), row.height), *m_style.headingColor);
    } else if (row.heading) {
        writer.fillRect(QRectF(left, top, width(), row.height), m_style.headingGray);
    }
    const double lineHeight = writer.lineHeight(PdfFace::openSans, m_style.fontSize);
    double x = left;
    // Runs over the wrapped lines, not the cells: makeRow wraps no cell beyond the last column, so
    // extra cells are skipped here.
    for (qsizetype i = 0; i < row.lines.size(); ++i) {
        const PdfTableCell &cell = row.cells[i];
        const PdfFace face = cell.bold ? PdfFace::openSansBold : PdfFace::openSans;
        double y = top + m_style.padY;
        if (m_style.centerVertically) {
            // Centres each cell by its own line count: in a row 30 high, a single line of 10
            // starts 10 below the top.
            y = top + (row.height - row.lines[i].size() * lineHeight) / 2.0;
        }
        for (const QString &text : row.lines[i]) {
            writer.drawTextAligned(x + m_style.padX, y, m_columns[i] - 2 * m_style.padX, text, face,
                                   m_style.fontSize, cell.align);
            y += lineHeight;
        }
        const QRectF border(x, top, m_columns[i], row.height);
        if (m_style.borderColor) {
            writer.strokeRect(border, m_style.borderWidth, *m_style.borderColor);
        } else {
            writer.strokeRect(border, m_style.borderWidth, m_style.borderGray);
        }
        x += m_columns[i];
    }
    return top + row.height;
}

double PdfReportFooter::height(const PdfWriter &writer) const {
    return space + gap + writer.lineHeight(PdfFace::openSans, 8);
}

void PdfReportFooter::draw(PdfWriter &writer, const PdfReportPage &page, int number, int count) const {
    const double rowHeight = writer.lineHeight(PdfFace::openSans, 8);
    // Placed upwards from the bottom margin: with bottomY 800, a row height of 11 and a gap of 4,
    // the row starts at 789 and the rule lies at 785.
    const double rowTop = page.bottomY() - rowHeight;
    const double ruleY = rowTop - gap;
    if (ruleWidth > 0) {
        writer.drawLine({page.left, ruleY}, {page.left + page.contentWidth(), ruleY}, ruleWidth, 0);
    }
    const QString counter = pageWord + u' ' + QString::number(number) + u" de "_s + QString::number(count);
    const PdfFace face = textBold ? PdfFace::openSansBold : PdfFace::openSans;
    if (textColor) {
        writer.setTextColor(*textColor);
    }
    // Shifted down by the difference in line heights, so the 7-point text ends at the same bottom
    // as the 8-point counter's row.
    writer.drawText(page.left, rowTop + rowHeight - writer.lineHeight(face, 7), text, face, 7);
    // Back to black, so the counter and the next page do not inherit the footer text's colour.
    writer.setTextGray(0);
    writer.drawTextAligned(page.left, rowTop, page.contentWidth(), counter, PdfFace::openSans, 8, PdfAlign::right);
}

void PdfReportFlow::add(double height, Draw draw) {
    m_pieces.append(Piece{height, std::move(draw), 0, {}, m_section});
}

void PdfReportFlow::add(double height, Draw draw, double repeatHeight, Draw repeat) {
    m_pieces.append(Piece{height, std::move(draw), repeatHeight, std::move(repeat), m_section});
}

void PdfReportFlow::startSection() {
    // The number advances only once the current section holds a piece, so repeated calls, or one
    // before the first piece, create no empty section.
    if (!m_pieces.isEmpty() && m_pieces.last().section == m_section) {
        ++m_section;
    }
}

int PdfReportFlow::sectionOf(const QList<Placed> &page) const {
    return page.isEmpty() ? 0 : m_pieces[page.first().piece].section;
}

QList<QList<PdfReportFlow::Placed>> PdfReportFlow::paginate(double bodyTop, double bodyBottom) const {
    // Starts with one empty page, so a flow without pieces still renders a page with header and
    // footer.
    QList<QList<Placed>> pages(1);
    double y = bodyTop;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        // A piece that does not fit opens a new page, unless the page is
        // still empty (a piece taller than a page is placed and overflows);
        // so does the first piece of a section.
        const bool opensSection = i > 0 && piece.section != m_pieces[i - 1].section;
        if (opensSection && !pages.last().isEmpty()) {
            pages.append(QList<Placed>());
            y = bodyTop;
            pages.last().append(Placed{i, y, false});
        } else if (y + piece.height > bodyBottom && !pages.last().isEmpty()) {
            // With a body from 100 to 200, a piece of 60 leaves y at 160; a next piece of 50 would
            // end at 210, so it moves to a new page. If its repeat is 15 high, the piece lands at
            // 115. One ending exactly at 200 would have stayed.
            pages.append(QList<Placed>());
            y = bodyTop;
            if (piece.repeat) {
                y += piece.repeatHeight;
            }
            pages.last().append(Placed{i, y, bool(piece.repeat)});
        } else {
            pages.last().append(Placed{i, y, false});
        }
        y += piece.height;
    }
    return pages;
}

// Agrees with render only when given the same page, header height and footer, since both paginate
// from these.
int PdfReportFlow::pageCount(const PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                             const PdfReportFooter &footer) const {
    return static_cast<int>(
        paginate(page.top + headerHeight, page.bottomY() - footer.height(writer)).size());
}

QByteArray PdfReportFlow::render(PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                                 const std::function<double(PdfWriter &, int page)> &drawHeader,
                                 const PdfReportFooter &footer) const {
    return render(
        writer, page, headerHeight, [&drawHeader](PdfWriter &w, int number, int) { return drawHeader(w, number); },
        footer);
}

QByteArray PdfReportFlow::render(PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                                 const DrawSectionHeader &drawHeader, const PdfReportFooter &footer) const {
    const double bodyTop = page.top + headerHeight;
    const QList<QList<Placed>> pages = paginate(bodyTop, page.bottomY() - footer.height(writer));
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        writer.addPage(QSizeF(PdfReportPage::kWidth, PdfReportPage::kHeight));
        // The first piece's section stands for the whole page, as a section change always opens a
        // new one. The header's result is not used: the body starts at bodyTop however far the
        // header reaches.
        drawHeader(writer, p + 1, sectionOf(pages[p]));
        for (const Placed &placed : pages[p]) {
            const Piece &piece = m_pieces[placed.piece];
            if (placed.withRepeat) {
                // Pagination already moved the piece down by repeatHeight, so this lands at the
                // top of the body.
                piece.repeat(writer, placed.top - piece.repeatHeight);
            }
            piece.draw(writer, placed.top);
        }
        footer.draw(writer, page, p + 1, count);
    }
    return writer.save();
}

}  // namespace qv
