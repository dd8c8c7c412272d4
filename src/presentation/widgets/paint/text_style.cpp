/*
 * Builds fonts and labels with set pixel sizes and colours, and breaks, shortens and draws text
 * within a given width. The label helpers set plain-text format, so markup in the text shows as
 * typed. The wrapping and drawing helpers measure with QTextLayout and leave the shortening to
 * QFontMetricsF.
 */
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QLabel>
#include <QPalette>

namespace qv {

QFont pixelFont(int pixelSize, int weight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void setTextColor(QWidget *widget, const QColor &color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

QLabel *plainTextLabel(const QString &text, int pixelSize, const QColor &color, QWidget *parent, bool bold) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The label's own font: what it inherits from its parent.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

QLabel *weightedTextLabel(const QString &text, int pixelSize, int weight, QWidget *parent, const QColor &color) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(pixelSize, weight));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Without a valid colour the palette is left alone and the label keeps following the one it
    // inherits.
    if (color.isValid()) {
        setTextColor(label, color);
    }
    return label;
}

QStringList wrapTextLines(const QString &text, const QFont &font, qreal width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0) {
        return lines;
    }
    const QFontMetricsF fm(font);
    if (maxLines == 1) {
        lines.append(fm.elidedText(text, Qt::ElideRight, width));
        return lines;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before the line's start and length are read, since it decides
        // where the text breaks.
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just its own part, so the
        // ellipsis appears only when that rest is too wide. With maxLines 2 this happens on the
        // second pass, when one line is already stored.
        if (lines.size() == maxLines - 1) {
            lines.append(fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space left at the break.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void drawFittedLine(QPainter *painter, const QRectF &rect, int alignment, const QString &text, Qt::TextElideMode mode) {
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    // A text of several lines or with tabs takes drawText()'s own handling.
    const bool plain = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\t')) &&
                       !text.contains(QChar::LineSeparator);
    QTextLayout layout(text, painter->font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // The line is drawn from this layout: it keeps its shaping past endLayout().
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // No width is set on the line, so endLayout() lays it out unbroken; its natural width is
    // meaningful only after this call.
    layout.endLayout();
    if (!plain || !line.isValid() || line.naturalTextWidth() > rect.width()) {
        painter->drawText(rect, alignment, QFontMetricsF(painter->font()).elidedText(text, mode, rect.width()));
        return;
    }
    const qreal width = line.naturalTextWidth();
    qreal x = rect.left();
    // With a left edge of 10, a width of 100 and a text of 40, x is 70 for right and 40 for
    // centred; without either flag the text starts at the left edge.
    if (alignment & Qt::AlignRight) {
        x = rect.left() + rect.width() - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - width) / 2;
    }
    qreal y = rect.top();
    if (alignment & Qt::AlignBottom) {
        y = rect.top() + rect.height() - line.height();
    } else if (alignment & Qt::AlignVCenter) {
        // A line taller than the rectangle gives a negative offset here and starts above it, which
        // is why the clip below is needed.
        y = rect.top() + (rect.height() - line.height()) / 2;
    }
    // Taller than the rectangle, the line is cut at it as drawText() cuts it.
    const bool clip = line.height() > rect.height();
    if (clip) {
        painter->save();
        // Intersecting keeps a clip the caller has already set in force.
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(painter, QPointF(x, y));
    if (clip) {
        painter->restore();
    }
}

}  // namespace qv
