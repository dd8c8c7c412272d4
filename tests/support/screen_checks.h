#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

namespace qv::test {

// What a person would call wrong on a screen, as the checks find it.
struct ScreenFault {
    QString kind;    // "stray-window", "outside", "clipped-text", "collapsed", "covered", "behind", "contrast"
    QString widget;  // class#objectName "text"
    QString detail;  // the numbers
    QString text;    // the widget's own text (for matching known faults)
    QString objectName;

    QString describe() const { return kind + QStringLiteral(": ") + widget + QStringLiteral(" — ") + detail; }
};

// WCAG 2 contrast of two opaque colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

// The most frequent colour of an image (colours close to each other counted together).
QColor dominantColour(const QImage &image);

// The strongest contrast of any pixel of the image against the background colour.
double strongestContrast(const QImage &image, const QColor &background);

// How legible text is as drawn, in a grabbed image of the region a person
// sees: the image's most common colour is its background, the pixel that
// differs most from it is the text (anti-aliased edges do not lower the
// figure, the strokes' core decides).
struct GrabbedContrast {
    QColor background;
    QColor text;
    double ratio = 1;  // 1 (none) to 21 (black on white)
};
GrabbedContrast grabbedContrast(const QImage &image);

// A short name of a widget for messages.
QString describeWidget(const QWidget *widget);

// The top-level windows a person sees (tooltips aside).
QList<QWidget *> visibleWindows();

// Visible windows that are neither in `before` nor in `opened`.
QList<ScreenFault> strayWindows(const QList<QPointer<QWidget>> &before, const QList<QWidget *> &opened = {});

// The text widgets of the window (labels, buttons, fields, combos, spin boxes)
// that a person sees: each lies inside the window and inside every ancestor
// that clips it (a scroll area's viewport aside: what it hides is reachable by
// scrolling), and a label's or button's text fits its widget unless it elides
// on purpose (ends in "…", or the widget carries the property qvElides); no
// other widget lies over any of them (a layer that fills its parent, as a
// scrim or an empty-list cover does, hides what is under it: no fault); and
// no widget is lower than the children it holds (a child that starts inside
// it reaches below its bottom), a scroll area's content aside.
QList<ScreenFault> layoutFaults(QWidget *window);

// Each kind of layoutFaults on its own.
QList<ScreenFault> collapsedFaults(QWidget *window);
QList<ScreenFault> coveredFaults(QWidget *window);

// How a visible label's or button's text reads as drawn on the window's image.
struct ContrastReading {
    const QWidget *widget = nullptr;
    QString text;
    QColor background;
    double ratio = 1;
    bool large = false;
    QRect area;
};
QList<ContrastReading> contrastReadings(QWidget *window);

// Every visible label and button text of the window against its own
// background, on the window's drawn image: at least `minimum` (4.5:1), and
// `largeMinimum` (3:1) for large text (18 pt, or 14 pt bold, and larger).
QList<ScreenFault> contrastFaults(QWidget *window, double minimum = 4.5, double largeMinimum = 3.0);

// Whether text in the widget's font counts as large for the contrast rule.
bool isLargeText(const QFont &font);

// Whether a window a person should see on top shows on the screen's image
// where it lies (a dialog route: where its content lies): a fault when most of
// those pixels are another window's.
QList<ScreenFault> behindFaults(QWidget *front, const QImage &screen);

// What a window shows, composed as drawn (the window's own image, without the
// barrier a dialog in front paints inside it where no compositor runs).
QImage windowImage(QWidget *window);

}  // namespace qv::test
