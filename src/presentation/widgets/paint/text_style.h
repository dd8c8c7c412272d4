#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

namespace qv {

// The application font at the given pixel size and weight (a QFont::Weight).
QFont pixelFont(int pixelSize, int weight);

// Draws the widget's text (window text and edited text) in the colour.
void setTextColor(QWidget *widget, const QColor &color);

// A word-wrapped plain-text label at the given pixel size, in the colour.
QLabel *plainTextLabel(const QString &text, int pixelSize, const QColor &color, QWidget *parent, bool bold = false);

// A word-wrapped plain-text label in the application font at the pixel size
// and weight (a QFont::Weight); in the colour when one is given.
// The text broken into at most maxLines lines of the width, the last one cut
// with an ellipsis when the text goes on (the figure cards' titles, the stock
// list's names).
QStringList wrapTextLines(const QString &text, const QFont &font, qreal width, int maxLines);

// Draws one line of text in the painter's font inside rect as drawText() of
// the text elided with `mode` to the rectangle's width does; a text that fits
// is shaped once, where measuring, eliding and drawing it shape it three times.
void drawFittedLine(QPainter *painter, const QRectF &rect, int alignment, const QString &text,
                    Qt::TextElideMode mode = Qt::ElideRight);

QLabel *weightedTextLabel(const QString &text, int pixelSize, int weight, QWidget *parent, const QColor &color = {});

}  // namespace qv
