#pragma once

// The pieces the A4 reports share: the page and its margins, the company
// block in the document's Open Sans faces, bordered text tables, the footer
// with "Pagina n de m", and a body flow that is paginated first and drawn
// after, so every footer knows the page count.
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

// A4 portrait with the reports' margins (points).
struct PdfReportPage {
    static constexpr double kWidth = 595.28;
    static constexpr double kHeight = 841.89;
    double left = 22.0;
    double top = 24.0;
    double right = 22.0;
    double bottom = 32.0;

    double contentWidth() const { return kWidth - left - right; }
    // The lowest y a footer may reach.
    double bottomY() const { return kHeight - bottom; }
};

// The company block's height and drawing in Open Sans (bold lines in Open
// Sans Bold), 2 points between lines; draw returns the y below the block.
double pdfReportCompanyBlockHeight(const PdfWriter &writer, const PdfReportCompanyBlock &block);
double drawPdfReportCompanyBlock(PdfWriter &writer, const PdfReportCompanyBlock &block, double left, double top);

struct PdfTableCell {
    QString text;
    PdfAlign align = PdfAlign::left;
    bool bold = false;
};

struct PdfTableStyle {
    double fontSize = 8.0;
    double padX = 4.0;
    double padY = 3.0;
    double borderWidth = 0.4;
    double borderGray = 0.0;
    double headingGray = 0.9;  // the background of heading rows
    std::optional<QColor> headingColor;  // that background in colour, over headingGray
    std::optional<QColor> borderColor;   // the cell borders in colour, over borderGray
    bool centerVertically = false;       // a cell's lines centred in its row, else from the top
};

// One row with its cells' wrapped lines and its height.
struct PdfTableRow {
    QList<PdfTableCell> cells;
    QList<QStringList> lines;
    double height = 0;
    bool heading = false;
};

// A table of fixed column widths: rows are measured once, then drawn with a
// border round every cell, texts aligned to the top.
class PdfReportTable {
public:
    PdfReportTable(const PdfWriter &writer, QList<double> columnWidths, PdfTableStyle style);

    PdfTableRow makeRow(QList<PdfTableCell> cells, bool heading = false) const;
    // Returns the y below the row.
    double drawRow(PdfWriter &writer, const PdfTableRow &row, double left, double top) const;
    double width() const;

    // Widths of `total` points: fixed ones as given, the rest shared among
    // the flexible ones (a flex of 0 marks a fixed column) by their flex.
    static QList<double> columnWidths(double total, const QList<double> &fixed, const QList<double> &flex);

private:
    const PdfWriter &m_writer;
    QList<double> m_columns;
    PdfTableStyle m_style;
};

// The foot of every page: `space` kept free above it, a rule, `gap` below it
// one line with the report's name at the left (7 pt) and "Pagina n de m" at
// the right (8 pt), the line ending at the page's bottom margin. A rule width
// of 0 leaves the rule out. The name may be bold and coloured, and the
// counter's word spelled as the report prints it ("Página").
struct PdfReportFooter {
    QString text;
    double space = 0.0;
    double gap = 4.0;
    double ruleWidth = 0.4;
    QString pageWord = QStringLiteral("Pagina");
    bool textBold = false;
    std::optional<QColor> textColor;

    double height(const PdfWriter &writer) const;
    void draw(PdfWriter &writer, const PdfReportPage &page, int number, int count) const;
};

// The body of a report as pieces kept whole on one page. Pagination runs
// first over the pieces' heights; then each page is added, its header
// drawn, its pieces placed, and its footer drawn with the page count.
class PdfReportFlow {
public:
    using Draw = std::function<void(PdfWriter &writer, double top)>;

    // A piece of that height. `repeat`, when given, is drawn above the piece
    // on a page the piece opens (a table's heading row on a new page).
    void add(double height, Draw draw);
    void add(double height, Draw draw, double repeatHeight, Draw repeat);

    // The pieces added from now on form the next section, which opens a new
    // page (unless nothing has been placed yet). Sections count from 0.
    void startSection();

    // The page header's callback: the page's number in the document (from 1)
    // and the section the page belongs to.
    using DrawSectionHeader = std::function<double(PdfWriter &, int page, int section)>;

    // `drawHeader` draws the page header and returns the y the body starts
    // at; headerHeight must be what it takes. Returns the document's bytes.
    QByteArray render(PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                      const std::function<double(PdfWriter &, int page)> &drawHeader,
                      const PdfReportFooter &footer) const;

    QByteArray render(PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                      const DrawSectionHeader &drawHeader, const PdfReportFooter &footer) const;

    // The page count the flow would take (for tests and layouts).
    int pageCount(const PdfWriter &writer, const PdfReportPage &page, double headerHeight,
                  const PdfReportFooter &footer) const;

private:
    struct Piece {
        double height = 0;
        Draw draw;
        double repeatHeight = 0;
        Draw repeat;
        int section = 0;
    };
    struct Placed {
        qsizetype piece;
        double top;
        bool withRepeat;
    };
    QList<QList<Placed>> paginate(double bodyTop, double bodyBottom) const;
    // The section of a page: that of its first piece (0 on an empty page).
    int sectionOf(const QList<Placed> &page) const;

    QList<Piece> m_pieces;
    int m_section = 0;
};

}  // namespace qv
