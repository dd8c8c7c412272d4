/*
 * Inspects live windows and reports as ScreenFault records what a person could not see or read.
 * The layout checks gather visible text widgets, cut each one by its ancestors, and compare the
 * room its text needs with the room it has; layoutFaults() also adds the covered and collapsed
 * findings. The contrast checks grab the window's image, take the commonest colour around a text
 * as its background, and measure the pixel that differs most from it. Positions are in the
 * window's coordinates, except where stray windows and a window's place on the screen are judged.
 */
#include "screen_checks.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>
#include <cmath>

namespace qv::test {

namespace {

// Turns an sRGB channel of 0 to 255 into linear light of 0 to 1. A value of 10 gives 0.0392 and
// takes the straight part, 11 gives 0.0431 and takes the curve.
double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(QRgb rgb) {
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// A button's or label's text without its mnemonic marks.
QString shownPlainText(QString text) {
    // A doubled mark stands for a real ampersand, so it is parked as a control character while the
    // single marks are removed: "Save && &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Gives an empty text for widgets it does not know, spin boxes among them, and the checks on texts
// pass over those. An empty field answers with its placeholder, since that is what it shows.
QString ownText(const QWidget *widget) {
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        return button->text();
    }
    if (const auto *field = qobject_cast<const QLineEdit *>(widget)) {
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        return combo->currentText();
    }
    return {};
}

bool isTextWidget(const QWidget *widget) {
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget);
}

// A field inside a combo or spin box is that widget's own part.
bool isPartOfAnother(const QWidget *widget) {
    const QWidget *parent = widget->parentWidget();
    return parent && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent));
}

// A text counts as shortened on purpose when its widget carries the qvElides property or when it
// already ends in an ellipsis, as one character or three dots.
bool elidesOnPurpose(const QWidget *widget, const QString &text) {
    return widget->property("qvElides").toBool() || text.trimmed().endsWith(QChar(0x2026)) ||
           text.trimmed().endsWith(QStringLiteral("..."));
}

bool isViewportOfScrollArea(const QWidget *widget) {
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The window must be an ancestor of the widget or the widget itself, as mapTo() requires.
QRect rectIn(const QWidget *widget, const QWidget *window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The part of the widget a person sees (empty when scrolled away), and the
// first ancestor that cuts it where nothing scrolls.
struct Visibility {
    QRect shown;
    const QWidget *cutBy = nullptr;
    QRect cutRect;
    bool inScrollArea = false;
};

// Walks from the parent up to the window and narrows the visible part at each step. A 100 px wide
// label at x 50 in a holder 120 px wide, itself at x 0, keeps 70 px and names that holder as the
// one that cuts it.
Visibility visibilityOf(const QWidget *widget, const QWidget *window) {
    const QRect own = rectIn(widget, window);
    Visibility out;
    out.shown = own;
    bool scrolled = false;
    for (const QWidget *a = widget->parentWidget(); a; a = a->parentWidget()) {
        const QRect ar = a == window ? window->rect() : rectIn(a, window);
        // Above a viewport the widget's position depends on scrolling, so ancestors from there on
        // narrow the visible part but are not blamed for cutting it. Below it, overhang of one
        // pixel is tolerated.
        if (isViewportOfScrollArea(a)) {
            scrolled = true;
        } else if (!out.cutBy && !scrolled && !ar.adjusted(-1, -1, 1, 1).contains(own)) {
            out.cutBy = a;
            out.cutRect = ar;
        }
        out.shown &= ar;
        if (a == window) {
            break;
        }
    }
    out.inScrollArea = scrolled;
    return out;
}

// A rectangle at 10,20 that is 30 wide and 40 high reads "10,20 30x40".
QString rectText(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The ancestor of `widget` (or the widget) whose parent is `common`.
const QWidget *branchUnder(const QWidget *widget, const QWidget *common) {
    const QWidget *w = widget;
    // Ends with null when `common` is not an ancestor of the widget.
    while (w && w->parentWidget() != common) {
        w = w->parentWidget();
    }
    return w;
}

// What lies over a widget where a person would look for its text: nothing; a
// layer that fills its parent (a scrim, a cover over an empty list), which
// hides the widget; or another widget, which covers part of it.
struct Cover {
    const QWidget *by = nullptr;
    bool hides = false;
    QRect where;  // the part covered, in the window's coordinates
};

// A message that passes over the screen for a few seconds (the snack bar) and
// goes: it lies over the content by design.
bool isPassingMessage(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == QStringLiteral("quarvSnack")) {
            return true;
        }
    }
    return false;
}

// Probes points over the widget's text and asks which child of the window is on top at each. A
// foreign widget there is either a layer that fills the common ancestor, which hides the text when
// it lies over the centre, or a partial cover whose extent is gathered from the points hit.
Cover coverOf(const QWidget *widget, QWidget *window) {
    Cover out;
    QRect area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Where its text lies: a wide label with a short text is covered only over the text.
        const int margin = label->margin();
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        // Rich text keeps the whole content area, because plain font metrics would measure its
        // markup as if it were shown.
        if (!rich && !label->text().isEmpty()) {
            const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            room = label->fontMetrics().boundingRect(room, flags, shownPlainText(label->text())) & room;
        }
        area = QRect(widget->mapTo(window, room.topLeft()), room.size());
    }
    area &= window->rect();
    // Areas under 3 px either way are not judged, and the sampling below takes 3 px off each
    // side's length.
    if (area.width() < 3 || area.height() < 3) {
        return out;
    }
    const QPoint centre = area.center();
    // A grid of points 6 px apart at most over the area, its centre first.
    QList<QPoint> points{centre};
    // A 60x12 area gets 10 columns and 2 rows. The counts stop at 24 and 8, so above 144 px in
    // width or 48 px in height the points lie further apart.
    const int columns = std::clamp(area.width() / 6, 1, 24);
    const int rows = std::clamp(area.height() / 6, 1, 8);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each point is the middle of an equal cell, kept off the edges. With a width of 60
            // and 10 columns, the first lies 3 px from the left and the last 55 px.
            points.append(QPoint(area.left() + 1 + (area.width() - 3) * (2 * c + 1) / (2 * columns),
                                 area.top() + 1 + (area.height() - 3) * (2 * r + 1) / (2 * rows)));
        }
    }
    for (const QPoint &p : points) {
        const QWidget *top = window->childAt(p);
        // The widget's own children and its ancestors are part of how it is drawn, not covers.
        if (!top || top == widget || widget->isAncestorOf(top) || top->isAncestorOf(widget)) {
            continue;
        }
        if (isPassingMessage(top)) {
            continue;
        }
        // Climbs to the nearest ancestor both widgets share. The branch below it that holds the
        // top widget is the layer compared with the ancestor's full size.
        const QWidget *common = widget->parentWidget();
        while (common && !common->isAncestorOf(top)) {
            common = common->parentWidget();
        }
        const QWidget *layer = common ? branchUnder(top, common) : nullptr;
        const bool fills = layer && layer->geometry().adjusted(-2, -2, 2, 2).contains(common->rect());
        // The centre is the first point probed, so a hiding layer is returned before any partial
        // cover has been gathered.
        if (fills && p == centre) {
            return {layer, true, area};
        }
        // A filling layer met only away from the centre counts neither as hiding nor as a partial
        // cover.
        if (fills) {
            continue;
        }
        // The first widget hit is the one named. The area grows to the rectangle around all points
        // hit, so it can also span points that are free.
        if (!out.by) {
            out.by = top;
            out.where = QRect(p, QSize(1, 1));
        } else {
            out.where |= QRect(p, QSize(1, 1));
        }
    }
    return out;
}

// Whether a layer over the widget hides it from a person.
bool isCovered(const QWidget *widget, QWidget *window) { return coverOf(widget, window).hides; }

// findChildren() also reaches into dialogs parented to the window; comparing window() keeps those
// out, as they are windows of their own. Texts hidden by a filling layer are left out too.
QList<QWidget *> textWidgetsOf(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() == window && w->isVisible() && w->width() > 0 && w->height() > 0 && isTextWidget(w) &&
            !isPartOfAnother(w) && !isCovered(w, window)) {
            out.append(w);
        }
    }
    return out;
}

// The size the label's text takes at the label's width (when it wraps).
QSize labelTextSize(const QLabel *label, int width) {
    // Rich text is laid out in a document to be measured, plain text with font metrics after its
    // mnemonic marks are gone.
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // A text document adds a margin of its own by default, which would make the text seem
        // larger than its label needs.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap()) {
            doc.setTextWidth(width);
            return QSize(static_cast<int>(std::ceil(doc.idealWidth())), static_cast<int>(std::ceil(doc.size().height())));
        }
        return QSize(static_cast<int>(std::ceil(doc.idealWidth())), static_cast<int>(std::ceil(doc.size().height())));
    }
    const QFontMetrics fm(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // An unwrapped text is measured in a very wide box, so only its own line breaks divide it.
    return fm.boundingRect(QRect(0, 0, label->wordWrap() ? width : 100000, 100000), flags | Qt::TextExpandTabs,
                           shownPlainText(text))
        .size();
}

// The room a button's text needs beside its icon or indicator, and the room it has.
std::optional<std::pair<int, int>> buttonTextRoom(const QAbstractButton *button) {
    // Returns the width needed first and the width available second, or nothing when there is no
    // text or the button's kind is not known. A 50 px text with a 16 px icon needs 70 px, and a
    // push button 80 px wide offers 76.
    const QString text = shownPlainText(button->text());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QFontMetrics fm(button->font());
    int need = 0;
    // The widest line decides, as the lines of a text stand below each other.
    for (const QString &line : text.split(u'\n')) {
        need = std::max(need, fm.horizontalAdvance(line));
    }
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (qobject_cast<const QPushButton *>(button)) {
        return std::make_pair(need + icon, button->width() - 4);
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        switch (tool->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly:
            // The text is not drawn in this style, so there is nothing to clip.
            return std::nullopt;
        case Qt::ToolButtonTextOnly:
            return std::make_pair(need, button->width() - 2);
        case Qt::ToolButtonTextUnderIcon:
            return std::make_pair(need, button->width() - 2);
        default:
            return std::make_pair(need + (tool->icon().isNull() ? 0 : icon), button->width() - 2);
        }
    }
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const QStyle *style = button->style();
        const bool check = qobject_cast<const QCheckBox *>(button) != nullptr;
        // Check boxes and radio buttons draw their mark inside their own width, so its size and
        // spacing, as the style gives them, are added to the need.
        const int indicator =
            style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
            style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
                               button);
        return std::make_pair(need + indicator + icon, button->width());
    }
    return std::nullopt;
}

}  // namespace

// The order of the two colours does not matter. Equal colours give 1, and black with white gives
// 1.05 / 0.05, which is 21.
double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a.rgb());
    const double lb = luminance(b.rgb());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Counts similar colours together, so antialiasing and slight gradients do not split a background
// into many rare shades. An image without pixels gives white.
QColor dominantColour(const QImage &image) {
    QHash<quint32, QPair<int, QRgb>> bins;
    int bestCount = 0;
    QRgb best = qRgb(255, 255, 255);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            // Keeps the top five bits of each channel: 248 to 255 all become 31 and share a bin.
            const quint32 key = (quint32(qRed(p)) >> 3) << 10 | (quint32(qGreen(p)) >> 3) << 5 | (quint32(qBlue(p)) >> 3);
            auto &bin = bins[key];
            // A bin is represented by the exact colour of its first pixel, not by an average.
            if (bin.first == 0) {
                bin.second = p;
            }
            if (++bin.first > bestCount) {
                bestCount = bin.first;
                best = bin.second;
            }
        }
    }
    return QColor(best);
}

// Contrast grows with distance in luminance, so only the lightest and darkest pixels need
// comparing with the background. Both start at the background's own luminance, which makes a plain
// image give 1.
double strongestContrast(const QImage &image, const QColor &background) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const double lb = luminance(background.rgb());
    double lo = lb;
    double hi = lb;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const double l = luminance(line[x]);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    return std::max((hi + 0.05) / (lb + 0.05), (lb + 0.05) / (lo + 0.05));
}

GrabbedContrast grabbedContrast(const QImage &image) {
    GrabbedContrast found;
    if (image.isNull()) {
        return found;
    }
    found.background = dominantColour(image);
    // When no pixel stands out, the text colour stays equal to the background.
    found.text = found.background;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor pixel = QColor::fromRgb(line[x]);
            if (const double ratio = contrastRatio(found.background, pixel); ratio > found.ratio) {
                found.ratio = ratio;
                found.text = pixel;
            }
        }
    }
    return found;
}

// Gives the class, the object name and the text, as in QLabel#title "Total". A text over 60
// characters keeps 57 and three dots, 60 in all.
QString describeWidget(const QWidget *widget) {
    QString out = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        out += u'#' + widget->objectName();
    }
    QString text = ownText(widget).simplified();
    if (text.size() > 60) {
        text = text.left(57) + QStringLiteral("...");
    }
    if (!text.isEmpty()) {
        out += QStringLiteral(" \"%1\"").arg(text);
    }
    return out;
}

QList<QWidget *> visibleWindows() {
    QList<QWidget *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Desktop) {
            out.append(top);
        }
    }
    return out;
}

// A window is stray when it is visible now, was not there before, and is not among those the
// caller opened on purpose.
QList<ScreenFault> strayWindows(const QList<QPointer<QWidget>> &before, const QList<QWidget *> &opened) {
    QList<ScreenFault> out;
    for (QWidget *top : visibleWindows()) {
        // The earlier windows are held by QPointer: one destroyed since reads as null and cannot
        // match a new window that reuses its address.
        const bool known = std::any_of(before.begin(), before.end(), [top](const QPointer<QWidget> &w) { return w == top; });
        if (known || opened.contains(top)) {
            continue;
        }
        QString title = top->windowTitle();
        // A window without a title is identified by the first visible label that has text.
        if (title.isEmpty()) {
            for (QLabel *label : top->findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty()) {
                    title = label->text();
                    break;
                }
            }
        }
        out.append({QStringLiteral("stray-window"), describeWidget(top),
                    QStringLiteral("a window left open at %1 showing \"%2\"").arg(rectText(top->geometry()), title),
                    title, top->objectName()});
    }
    return out;
}

QList<ScreenFault> layoutFaults(QWidget *window) {
    QList<ScreenFault> out;
    for (QWidget *w : textWidgetsOf(window)) {
        const Visibility seen = visibilityOf(w, window);
        // Scrolled out of view is reachable; pushed out of its parent is not.
        if (seen.shown.isEmpty() && (seen.inScrollArea || !seen.cutBy)) {
            continue;
        }
        const QString text = ownText(w);
        // A widget pushed out of its holder is reported once as outside; its text is not measured
        // as well.
        if (seen.cutBy) {
            out.append({QStringLiteral("outside"), describeWidget(w),
                        QStringLiteral("at %1, beyond %2 at %3")
                            .arg(rectText(rectIn(w, window)), describeWidget(seen.cutBy), rectText(seen.cutRect)),
                        text, w->objectName()});
            continue;
        }
        if (elidesOnPurpose(w, text)) {
            continue;
        }
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            // A label showing a picture has no text to clip.
            if (label->text().isEmpty() || (label->pixmap().isNull() == false)) {
                continue;
            }
            const int margin = label->margin();
            const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
            const QSize need = labelTextSize(label, room.width());
            // A line's leading and the room below the baseline may be cut without hiding a glyph.
            const int slack = QFontMetrics(label->font()).descent() + 1;
            // With a descent of 4 the slack is 5, so a room 20 px high accepts text of up to 25.
            // In width only one pixel of rounding is forgiven.
            if (need.width() > room.width() + 1 || need.height() > room.height() + slack) {
                out.append({QStringLiteral("clipped-text"), describeWidget(w),
                            QStringLiteral("text needs %1x%2, has %3x%4")
                                .arg(need.width())
                                .arg(need.height())
                                .arg(room.width())
                                .arg(room.height()),
                            text, w->objectName()});
            }
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            const auto room = buttonTextRoom(button);
            // The descent is left out of the line's height, so a button that trims only the space
            // below the baseline passes.
            const int lineHeight = QFontMetrics(button->font()).height() - QFontMetrics(button->font()).descent();
            if (room && (room->first > room->second + 1 || lineHeight > button->height() + 1)) {
                out.append({QStringLiteral("clipped-text"), describeWidget(w),
                            QStringLiteral("text needs %1 px wide and %2 high, has %3x%4")
                                .arg(room->first)
                                .arg(lineHeight)
                                .arg(room->second)
                                .arg(button->height()),
                            text, w->objectName()});
            }
        }
    }
    out += coveredFaults(window);
    out += collapsedFaults(window);
    return out;
}

// Finds holders lower than the children they lay out, then keeps only the innermost ones.
QList<ScreenFault> collapsedFaults(QWidget *window) {
    QList<ScreenFault> out;
    QList<const QWidget *> collapsed;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    // findChildren() does not return the window itself, which can be squeezed too.
    all.prepend(window);
    for (QWidget *w : all) {
        // What a scroll area's viewport holds is reached by scrolling.
        if (w->window() != window || !w->isVisible() || qobject_cast<QAbstractScrollArea *>(w) ||
            isViewportOfScrollArea(w)) {
            continue;
        }
        // The children that start inside the holder but reach below it: the
        // holder is lower than what it lays out needs.
        int need = w->height();
        for (QObject *child : w->children()) {
            const auto *cw = qobject_cast<const QWidget *>(child);
            if (!cw || cw->isWindow() || !cw->isVisible() || cw->height() <= 0) {
                continue;
            }
            const QRect g = cw->geometry();
            // QRect's bottom is the last row inside, hence the + 1. In a holder 40 px high, a
            // child at 10 with a height of 35 ends at 45, beyond the 42 tolerated, so the need
            // becomes 45. A child starting above or below the holder does not count.
            if (g.top() >= 0 && g.top() <= w->height() && g.bottom() + 1 > w->height() + 2) {
                need = std::max(need, g.bottom() + 1);
            }
        }
        if (need > w->height()) {
            // This list and the faults grow together, so one index names the same holder in both
            // when the innermost are picked.
            collapsed.append(w);
            out.append({QStringLiteral("collapsed"), describeWidget(w) + QStringLiteral(" in ") +
                                                           (w->parentWidget() ? describeWidget(w->parentWidget()) : QString()),
                        QStringLiteral("%1 high at %2, its children need %3")
                            .arg(w->height())
                            .arg(rectText(rectIn(w, window)))
                            .arg(need),
                        ownText(w), w->objectName()});
        }
    }
    // The innermost holder is the one at fault: those around it are squeezed with it.
    QList<ScreenFault> innermost;
    for (qsizetype i = 0; i < collapsed.size(); ++i) {
        const bool holdsAnother = std::any_of(collapsed.begin(), collapsed.end(), [&](const QWidget *other) {
            return other != collapsed.at(i) && collapsed.at(i)->isAncestorOf(other);
        });
        if (!holdsAnother) {
            innermost.append(out.at(i));
        }
    }
    return innermost;
}

// Searches the widgets itself instead of using textWidgetsOf(), because it also needs to skip
// those without text. A text hidden whole by a filling layer is not a fault; one partly overlaid
// is.
QList<ScreenFault> coveredFaults(QWidget *window) {
    QList<ScreenFault> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || w->width() <= 0 || w->height() <= 0 || !isTextWidget(w) ||
            isPartOfAnother(w) || ownText(w).trimmed().isEmpty()) {
            continue;
        }
        const Visibility seen = visibilityOf(w, window);
        if (seen.shown.isEmpty()) {
            continue;
        }
        const Cover cover = coverOf(w, window);
        // coverOf() does not know what scroll areas cut away, so a cover counts only where it
        // meets the part still visible. The extra pixel lets a single point near the edge count.
        if (cover.by && !cover.hides && seen.shown.intersects(cover.where.adjusted(-1, -1, 1, 1))) {
            out.append({QStringLiteral("covered"), describeWidget(w),
                        QStringLiteral("at %1, %2 lies over %3")
                            .arg(rectText(rectIn(w, window)), describeWidget(cover.by), rectText(cover.where)),
                        ownText(w), w->objectName()});
        }
    }
    return out;
}

bool isLargeText(const QFont &font) {
    const QFontInfo info(font);
    // At 96 dots per inch a pixel is 0.75 points: 24 px make 18 points and count as large, while
    // bold text gets there at 19 px with 14.25. The 0.05 absorbs rounding.
    const double points = info.pixelSize() * 0.75;
    return points >= 18.0 - 0.05 || (font.weight() >= QFont::Bold && points >= 14.0 - 0.05);
}

// Compares what the window paints by itself with the same area of the screen image. Where they
// differ widely, something else is on top. Without a visible window or an image there is no
// verdict.
QList<ScreenFault> behindFaults(QWidget *front, const QImage &screen) {
    QList<ScreenFault> out;
    if (!front || !front->isVisible() || screen.isNull()) {
        return out;
    }
    QRect local = front->rect();
    if (const auto *route = qobject_cast<const QuarvDialogRoute *>(front)) {
        // A dialog route is judged by its content alone, not by the rest of its area.
        local = route->contentGeometry();
    }
    // The screen image is addressed with global coordinates, so its top left pixel has to be the
    // global origin. Parts beyond the image are left out.
    const QRect global = QRect(front->mapToGlobal(local.topLeft()), local.size()) & screen.rect();
    if (global.width() < 8 || global.height() < 8) {
        return out;
    }
    const QImage own = front->grab(QRect(front->mapFromGlobal(global.topLeft()), global.size()))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    const QImage seen = screen.copy(global).convertToFormat(QImage::Format_RGB32);
    // Images of different sizes cannot be compared pixel by pixel, so nothing is reported.
    if (own.size() != seen.size()) {
        return out;
    }
    qint64 same = 0;
    qint64 all = 0;
    // Every second pixel of every second row is enough for a share, at about a quarter of the
    // work.
    for (int y = 0; y < own.height(); y += 2) {
        const auto *a = reinterpret_cast<const QRgb *>(own.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(seen.constScanLine(y));
        for (int x = 0; x < own.width(); x += 2) {
            ++all;
            // Each channel may differ by up to 24, so small differences in drawing do not pass for
            // another window.
            if (std::abs(qRed(a[x]) - qRed(b[x])) <= 24 && std::abs(qGreen(a[x]) - qGreen(b[x])) <= 24 &&
                std::abs(qBlue(a[x]) - qBlue(b[x])) <= 24) {
                ++same;
            }
        }
    }
    const double shownShare = all ? double(same) / double(all) : 1.0;
    // With 70 of 100 samples alike the share is 0.7 and the window is reported; at 0.8 it still
    // passes.
    if (shownShare < 0.8) {
        out.append({QStringLiteral("behind"), describeWidget(front),
                    QStringLiteral("only %1% of its %2 shows on the screen: another window lies over it")
                        .arg(qRound(shownShare * 100))
                        .arg(rectText(global)),
                    front->windowTitle(), front->objectName()});
    }
    return out;
}

QImage windowImage(QWidget *window) {
    // The barrier a dialog in front paints inside the window (where no
    // compositor shows the dialog's own translucent window) belongs to that
    // dialog, as its window does elsewhere: the window's image is taken
    // without it.
    QList<QWidget *> barriers;
    for (QWidget *child : window->findChildren<QWidget *>(QStringLiteral("quarvDialogBarrier"))) {
        // Only barriers that were visible are remembered, so the loop after the grab does not show
        // one that was hidden before.
        if (child->isVisible()) {
            barriers.append(child);
            child->hide();
        }
    }
    const QImage image = window->grab().toImage();
    for (QWidget *barrier : barriers) {
        barrier->show();
    }
    return image;
}

// Reads each enabled label and button whose text is fully in view from a single grab of the
// window. Disabled ones are left out, and so are labels that show a picture.
QList<ContrastReading> contrastReadings(QWidget *window) {
    QList<ContrastReading> out;
    const QImage image = windowImage(window);
    const qreal ratio = image.devicePixelRatio();
    for (QWidget *w : textWidgetsOf(window)) {
        if (!w->isEnabled() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))) {
            continue;
        }
        const QString text = shownPlainText(ownText(w)).trimmed();
        if (text.isEmpty() || (qobject_cast<QLabel *>(w) && !static_cast<QLabel *>(w)->pixmap().isNull())) {
            continue;
        }
        QRect area = visibilityOf(w, window).shown;
        // Half scrolled out of its viewport: judged once it is in view.
        if (area != rectIn(w, window)) {
            continue;
        }
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            // A label's frame and margins lie outside its content area and would bring in colours
            // that are not the text's.
            area &= QRect(label->contentsRect().topLeft() + w->mapTo(window, QPoint(0, 0)), label->contentsRect().size());
        }
        if (area.width() < 3 || area.height() < 3) {
            continue;
        }
        // Widgets are placed in logical pixels, the image in device pixels. At a ratio of 2, an
        // area at 10,5 of 20x8 is cut out at 20,10 as 40x16.
        const QImage part = image.copy(QRect((area.topLeft() * ratio), area.size() * ratio));
        const QColor background = dominantColour(part);
        out.append({w, text, background, strongestContrast(part, background), isLargeText(w->font()), area});
    }
    return out;
}

QList<ScreenFault> contrastFaults(QWidget *window, double minimum, double largeMinimum) {
    QList<ScreenFault> out;
    for (const ContrastReading &r : contrastReadings(window)) {
        // Large text is held to its own minimum. A reading equal to the minimum passes.
        const double needed = r.large ? largeMinimum : minimum;
        if (r.ratio < needed) {
            out.append({QStringLiteral("contrast"), describeWidget(r.widget),
                        QStringLiteral("text reaches %1:1 of %2:1 on %3 at %4")
                            .arg(r.ratio, 0, 'f', 2)
                            .arg(needed, 0, 'f', 1)
                            .arg(r.background.name(), rectText(r.area)),
                        r.text, r.widget->objectName()});
        }
    }
    return out;
}

}  // namespace qv::test
