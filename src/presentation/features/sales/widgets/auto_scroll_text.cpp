/*
 * Shows a single line of text in a scroll area without visible bars and moves the hidden
 * horizontal bar by an animation while the text is wider than the view. A new text, a resize and a
 * show all lead to checkOverflow(), which starts or stops the animation only when the overflow
 * state changes.
 */
#include "presentation/features/sales/widgets/auto_scroll_text.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

AutoScrollText::AutoScrollText(QString text, QFont font, bool selectable, QWidget *parent) : QScrollArea(parent) {
    setObjectName(u"autoScrollText"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label keeps its own full width, and its excess over the view is the range the slide runs
    // through.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QScrollArea { background: transparent; border: none; }"_s);
    viewport()->setStyleSheet(u"background: transparent;"_s);

    m_label = new QLabel(std::move(text));
    m_label->setFont(font);
    m_label->setWordWrap(false);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAutoFillBackground(false);
    m_label->setStyleSheet(u"background: transparent;"_s);
    if (selectable) {
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_label->adjustSize();
    // The scroll area takes ownership of the label here, which is why it was created without a
    // parent.
    setWidget(m_label);

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kSlideMs);
    // Loops until stopped; each round begins again at 0.0, which is the jump back to the start.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_overflows) {
            return;
        }
        QScrollBar *bar = horizontalScrollBar();
        // The bar's maximum is the hidden part of the text. A 300 px label in a 200 px view gives
        // 100, so the value 0.25 puts the bar at 25. Reading it at each step lets the slide follow
        // a resize.
        bar->setValue(static_cast<int>(std::lround(bar->maximum() * value.toDouble())));
    });
    // The width hint is ignored, so a layout may make the text narrower than its content; the
    // height stays that of the label.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(m_label->sizeHint().height());
}

void AutoScrollText::setText(const QString &text) {
    // Setting the same text again leaves a running slide undisturbed.
    if (text == m_label->text()) {
        return;
    }
    m_label->setText(text);
    m_label->adjustSize();
    horizontalScrollBar()->setValue(0);
    checkOverflow();
}

QString AutoScrollText::text() const { return m_label->text(); }

void AutoScrollText::setTextColor(const QColor &color) {
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    m_label->setPalette(palette);
}

bool AutoScrollText::isSliding() const { return m_animation->state() == QAbstractAnimation::Running; }

// A long text asks for 240 px at most and slides in whatever it is given; a shorter one asks for
// its own width.
QSize AutoScrollText::sizeHint() const { return {std::min(m_label->sizeHint().width(), 240), m_label->sizeHint().height()}; }

QSize AutoScrollText::minimumSizeHint() const { return {0, m_label->sizeHint().height()}; }

void AutoScrollText::resizeEvent(QResizeEvent *event) {
    // The base class goes first, so the scroll range fits the new size before the slide is
    // decided.
    QScrollArea::resizeEvent(event);
    checkOverflow();
}

void AutoScrollText::showEvent(QShowEvent *event) {
    QScrollArea::showEvent(event);
    checkOverflow();
}

void AutoScrollText::wheelEvent(QWheelEvent *event) {
    // Not scrollable by the user: the wheel goes to what holds the text.
    event->ignore();
}

void AutoScrollText::checkOverflow() {
    // What the scroll view's extent will be: the text wider than the view.
    const bool overflows = m_label->sizeHint().width() > viewport()->width();
    // Without this return each resize during a slide would go through start or stop again. A text
    // exactly as wide as the view counts as fitting.
    if (overflows == m_overflows) {
        return;
    }
    m_overflows = overflows;
    if (overflows) {
        m_animation->start();
    } else {
        m_animation->stop();
        horizontalScrollBar()->setValue(0);
    }
}

}  // namespace qv
