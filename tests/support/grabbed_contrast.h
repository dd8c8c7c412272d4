#pragma once
// How legible text is as drawn: the contrast between the text and its
// background in a grabbed image (QWidget::grab of the region a person sees).
// The image's most common colour is its background; the pixel that differs
// most from it is the text. Anti-aliased edges do not lower the figure, the
// strokes' core decides.
#include <QColor>
#include <QImage>

namespace qv::test {

struct GrabbedContrast {
    QColor background;
    QColor text;
    double ratio = 1;  // 1 (none) to 21 (black on white)
};

// The contrast ratio of two opaque colours, from their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// The background, the text colour and their ratio in the image; ratio 1 for
// an empty or single-coloured image.
GrabbedContrast grabbedContrast(const QImage &image);

}  // namespace qv::test
