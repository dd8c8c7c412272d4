#pragma once

// A stack of text lines drawn top to bottom with the PDF writer: the time
// report's and the delivery report's headers and name rows.
#include "utils/pdf/pdf_writer.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One line of a stack; `gapBefore` points are left above it. A line with a
// colour is drawn in it, then the text goes back to black.
struct PdfStackLine {
    QString text;
    PdfFace face = PdfFace::openSans;
    double size = 9.0;
    double gapBefore = 0.0;
    std::optional<QColor> color;
};

// The lines broken to the width; a wrapped line keeps its gap on its first
// piece only.
QList<PdfStackLine> wrapPdfStack(const PdfWriter &writer, const QList<PdfStackLine> &lines, double width);
double pdfStackHeight(const PdfWriter &writer, const QList<PdfStackLine> &lines);
// The widest line's width.
double pdfStackWidth(const PdfWriter &writer, const QList<PdfStackLine> &lines);
void drawPdfStack(PdfWriter &writer, const QList<PdfStackLine> &lines, double x, double top, double width,
                  PdfAlign align);

}  // namespace qv
