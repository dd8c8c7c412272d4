/*
 * Keeps one fractional slot position and derives layout, hit testing and painting from it. A drag
 * writes the position directly; releases, clicks, wheel steps and new parent indices go through
 * animateToIndex, whose ticks ease the position to a whole slot. Completion of that run is the one
 * place where a new index is reported, and it starts a short pulse. Whenever the position, the
 * pulse or the slot widths change, syncLooks has to run afterwards, so that the highlight and the
 * label emphasis blend towards their new targets. Painting only reads this state.
 */
#include "presentation/widgets/selection/wheel_selector.h"

#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/frame_animation.h"
#include "presentation/widgets/selection/wheel_physics.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Stands in for the width while the widget has none, and serves as the preferred width.
constexpr double kFallbackWidth = 320.0;
constexpr double kNoSlotWidth = 72.0;
// An enabled control starts dragging beyond this distance, so the wider tap limit below matters
// when dragging is disabled.
constexpr double kDragSlop = 1.0;
// A press that wanders further than this is no click.
constexpr double kTapSlop = 18.0;
constexpr qint64 kVelocityHorizonMs = 100;
// A pointer held still for longer than this before the release gives no fling.
constexpr qint64 kPointerStoppedMs = 40;
constexpr auto kLookDuration = std::chrono::milliseconds(120);
// Shorter than the look blend, so the highlight normally turns back before it has grown to its
// full pulse size.
constexpr auto kPulseDuration = std::chrono::milliseconds(90);
constexpr double kLabelPerspective = 0.0018;

// The theme's small-title text style.
QFont smallTitleFont() {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}

// Matches the font of a fully emphasised label in paintLabel, 15 px and bold, so the slots leave
// room for the chosen label before it is scaled.
QFont boldMeasureFont() {
    QFont font = smallTitleFont();
    const int size = font.pixelSize() > 0 ? font.pixelSize() : 14;
    font.setPixelSize(size + 1);
    font.setWeight(QFont::Bold);
    return font;
}

// Blends alpha along with the colour channels, which paintLabel needs to go from dimmed to opaque
// white.
QColor mix(const QColor &a, const QColor &b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor rgba(QRgb rgb, double alpha) {
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// Rotation about the horizontal axis by angle with a perspective entry, after a
// uniform scale and followed by a downward shift, about the origin.
QTransform tiltTransform(double scale, double angle, double shiftDown, double perspective) {
    // Qt multiplies row vectors, so the third column yields the divisor w = 1 + perspective *
    // scale * sin(angle) * y. Points below the centre are drawn closer together: at scale 0.82,
    // angle 0.42 and y = 26, w is about 1.016.
    return QTransform(scale, 0, 0,                                         //
                      0, scale * std::cos(angle), perspective * scale * std::sin(angle),  //
                      0, shiftDown, 1);
}

}  // namespace

WheelSelector::WheelSelector(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_anim(new FrameAnimation(this)),
      m_pulseTimer(new ClockTimer(this)), m_lookAnim(new FrameAnimation(this)) {
    // The starting index counts as already settled, so construction reports nothing through
    // onChanged.
    m_settledIndex = clampIndex(m_config.selectedIndex);
    m_position = m_settledIndex;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(qRound(m_config.height));
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::OpenHandCursor);

    connect(m_anim, &FrameAnimation::ticked, this, &WheelSelector::onAnimTick);
    connect(m_anim, &FrameAnimation::completed, this, &WheelSelector::onAnimStatus);
    m_pulseTimer->setSingleShot(true);
    // Ends the pulse. The labels drop their extra scale at once, while syncLooks lets the
    // highlight shrink gradually.
    connect(m_pulseTimer, &ClockTimer::timeout, this, [this] {
        m_pulse = 0;
        syncLooks();
        update();
    });
    // A repaint is enough here, because the blended values are computed from the animation's
    // progress when they are read.
    connect(m_lookAnim, &FrameAnimation::ticked, this, [this] { update(); });

    // The widths come first, since highlightTarget reads the slot under the current position.
    // Equal from and to values make the first paint show the final looks without a blend.
    recomputeSlotWidths();
    m_highlightFrom = m_highlightTo = highlightTarget();
    m_emphasisFrom.clear();
    m_emphasisTo.clear();
    for (int i = 0; i < count(); ++i) {
        const double e = wheel::labelLook(i - m_position, m_pulse).emphasised ? 1.0 : 0.0;
        m_emphasisFrom.append(e);
        m_emphasisTo.append(e);
    }
}

WheelSelector::~WheelSelector() = default;

int WheelSelector::clampIndex(int index) const { return wheel::clampIndex(index, count()); }

int WheelSelector::nearestIndex(double position) const { return wheel::nearestIndex(position, count()); }

bool WheelSelector::isAnimating() const { return m_anim->isRunning(); }

// Caches one width per item in item order. Any change of the items or of the application font has
// to come through here before the layout is used again.
void WheelSelector::recomputeSlotWidths() {
    const QFontMetricsF normal(smallTitleFont());
    const QFontMetricsF bold(boldMeasureFont());
    QList<double> widths;
    widths.reserve(count());
    for (const QString &label : m_config.items) {
        widths.append(wheel::slotWidth(normal.horizontalAdvance(label), bold.horizontalAdvance(label)));
    }
    m_slotWidths = widths;
    update();
}

double WheelSelector::controlWidth() const { return width() > 0 ? double(width()) : kFallbackWidth; }

double WheelSelector::averageSlotWidth() const { return wheel::averageSlotWidth(m_slotWidths); }

// An index without a slot gives an empty rectangle, which paintLabel takes as a reason to skip the
// label.
QRectF WheelSelector::labelRect(int index) const {
    if (index < 0 || index >= m_slotWidths.size()) {
        return {};
    }
    const double left = wheel::labelLeft(m_slotWidths, index, m_position, controlWidth());
    return QRectF(left, 0, m_slotWidths.at(index), height());
}

QSize WheelSelector::sizeHint() const { return QSize(qRound(kFallbackWidth), qRound(m_config.height)); }

// The zero width lets a layout squeeze the control; labels that no longer fit are cut off by the
// clip in paintEvent.
QSize WheelSelector::minimumSizeHint() const { return QSize(0, qRound(m_config.height)); }

// ---- parent updates ----

void WheelSelector::setItems(const QStringList &items) {
    if (items == m_config.items) {
        return;
    }
    m_config.items = items;
    // Must precede syncLooks, whose highlight target depends on the new widths.
    recomputeSlotWidths();
    // Both lists keep the same length because currentEmphasis checks the index against just one of
    // them. Added entries start at 0, so a new label in the middle fades into its emphasis.
    m_emphasisFrom.resize(count());
    m_emphasisTo.resize(count());
    syncLooks();
}

void WheelSelector::setSelectedIndex(int index) {
    // Compares with the index the parent passed last, not with the settled one. A parent that
    // hands back the index just reported starts no second snap, because that label is already the
    // nearest.
    if (index == m_config.selectedIndex) {
        return;
    }
    m_config.selectedIndex = index;
    if (m_dragging || m_anim->isRunning()) {
        return;
    }
    const int target = clampIndex(index);
    if (target != nearestIndex(m_position)) {
        animateToIndex(target);
    }
}

void WheelSelector::setOnChanged(std::function<void(int)> onChanged) { m_config.onChanged = std::move(onChanged); }

void WheelSelector::setWheelEnabled(bool enabled) {
    if (enabled == m_config.enabled) {
        return;
    }
    m_config.enabled = enabled;
    // Later moves no longer drag a disabled control, so the drag is ended here with zero velocity
    // and snaps to the nearest label. Clearing m_pressed makes the rest of this press go unheeded.
    if (!enabled && m_dragging) {
        m_pressed = false;
        m_dragStarted = false;
        handleDragEnd(0);
    }
    update();
}

// ---- snapping ----

void WheelSelector::animateToIndex(int index) {
    const int target = clampIndex(index);
    // Measured from the fractional position, so a run that interrupts another continues without a
    // jump. Going from 1.4 to 3 is 1.6 slots and takes 250 ms; even a distance of 0 runs for 150
    // ms and ends in a pulse.
    const double distance = std::abs(target - m_position);
    m_anim->stop();
    m_animFrom = m_position;
    m_animTo = target;
    m_anim->start(std::chrono::milliseconds(wheel::snapDurationMs(distance)));
}

void WheelSelector::onAnimTick(double progress) {
    // The progress is linear in time and eased here. From slot 1 to slot 3, half the time already
    // brings the position to about 2.75.
    m_position = m_animFrom + (m_animTo - m_animFrom) * wheel::easeOutCubic(progress);
    syncLooks();
    update();
}

void WheelSelector::onAnimStatus() {
    const int k = nearestIndex(m_position);
    // Puts the position on an exact whole slot. The settled index is stored before the callback as
    // well, so a caller that queries the control from inside it sees the finished state.
    m_position = k;
    if (k != m_settledIndex) {
        m_settledIndex = k;
        if (m_config.onChanged) {
            // The callback may delete this widget, so no member may be touched afterwards until
            // the pointer has been checked.
            QPointer<WheelSelector> self(this);
            m_config.onChanged(k);
            if (!self) {
                return;
            }
        }
    }
    runSnapPulse();
}

// Runs after each completed snap, also when the index stayed the same. The labels take the pulse
// into their scale immediately, whereas the highlight grows through the look blend.
void WheelSelector::runSnapPulse() {
    m_pulse = 1;
    syncLooks();
    update();
    m_pulseTimer->start(kPulseDuration);
}

// ---- input ----

void WheelSelector::setHovering(bool hovering) {
    QPointer<WheelSelector> self(this);
    // Applies the change once control is back in the event loop. The state is compared at that
    // time, so a repeated value costs no repaint.
    QTimer::singleShot(0, this, [self, hovering] {
        if (!self || self->m_hovering == hovering) {
            return;
        }
        self->m_hovering = hovering;
        self->update();
    });
}

void WheelSelector::handleDragStart() {
    // Without the stop, further ticks would overwrite the dragged position. The drag carries on
    // from wherever the snap had got to.
    m_anim->stop();
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    update();
}

void WheelSelector::handleDragUpdate(double dx) {
    if (m_slotWidths.isEmpty()) {
        return;
    }
    // Pixels are converted with the average width, so with unequal slots a label does not follow
    // the pointer exactly. At an average of 72, a move of -36 px adds half a slot.
    m_position = wheel::dragPosition(m_position, dx, averageSlotWidth(), count());
    syncLooks();
    update();
}

void WheelSelector::handleDragEnd(double velocity) {
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // Both branches end in animateToIndex, so a drag released between labels still comes to rest
    // on one, and the index is reported from there.
    if (std::abs(velocity) > wheel::kFlingMinVelocity) {
        animateWithFling(velocity);
    } else {
        animateToIndex(nearestIndex(m_position));
    }
    update();
}

void WheelSelector::animateWithFling(double velocity) {
    const double w = averageSlotWidth();
    if (w <= 0) {
        return;
    }
    m_anim->stop();
    // The friction run only chooses the target; the motion itself is one eased snap. A fling from
    // 1 that would land at 4.94 goes to label 5 in 410 ms, if there is one, otherwise to the last
    // label.
    animateToIndex(nearestIndex(wheel::flingLanding(m_position, velocity, w)));
}

void WheelSelector::handleScroll(double dx, double dy) {
    if (std::abs(dy) < 0.01 && std::abs(dx) < 0.01) {
        return;
    }
    // One event moves at most one label, however large its delta is. Deltas that cancel out count
    // as a step back.
    const int step = dy + dx > 0 ? 1 : -1;
    // Steps count from the label nearest now, not from a running snap's target: on the way from 2
    // to 3, an event at 2.3 aims at 3 again.
    const int current = nearestIndex(m_position);
    const int target = clampIndex(current + step);
    if (target != current) {
        animateToIndex(target);
    }
}

void WheelSelector::handleTapOnIndex(int index) {
    // At rest the middle label needs no action. During a snap, a click on the nearest label makes
    // the drum stop there instead.
    if (index == nearestIndex(m_position) && !m_anim->isRunning()) {
        return;
    }
    animateToIndex(index);
}

// Tests the flat layout rectangles, without scale and tilt, and ignores the height of the click.
// On a shared edge the right-hand label wins; -1 means no visible label was hit.
int WheelSelector::labelAt(double x) const {
    for (int i = 0; i < count(); ++i) {
        if (!wheel::labelLook(i - m_position, m_pulse).visible) {
            continue;
        }
        const QRectF rect = labelRect(i);
        if (x >= rect.left() && x < rect.right()) {
            return i;
        }
    }
    return -1;
}

double WheelSelector::releaseVelocity() const {
    if (m_samples.size() < 2) {
        return 0;
    }
    const Sample &last = m_samples.last();
    // Compares the release time with the last recorded movement.
    if (Clock::current().nowMs() - last.timeMs > kPointerStoppedMs) {
        return 0;
    }
    // Finds the oldest sample within 100 ms of the last one. Samples of x = 100 at 0 ms, 130 at 50
    // ms and 148 at 80 ms give 48 px in 80 ms, or 600 px/s.
    const Sample *first = &last;
    for (const Sample &s : m_samples) {
        if (last.timeMs - s.timeMs <= kVelocityHorizonMs) {
            first = &s;
            break;
        }
    }
    const qint64 dt = last.timeMs - first->timeMs;
    // Samples with the same time stamp would divide by zero.
    return dt > 0 ? (last.x - first->x) * 1000.0 / double(dt) : 0;
}

void WheelSelector::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragStarted = false;
    m_tapCancelled = false;
    // The press point stays fixed for the click and drag limits, while m_lastDragX moves along to
    // give the step between events. A running snap goes on until the press turns into a drag.
    m_pressX = event->position().x();
    m_lastDragX = m_pressX;
    m_samples = {{Clock::current().nowMs(), m_pressX}};
    event->accept();
}

void WheelSelector::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressed) {
        return;
    }
    const double x = event->position().x();
    const qint64 now = Clock::current().nowMs();
    m_samples.append({now, x});
    // Two samples are kept whatever their age, as releaseVelocity needs a pair.
    while (m_samples.size() > 2 && now - m_samples.first().timeMs > kVelocityHorizonMs) {
        m_samples.removeFirst();
    }
    if (std::abs(x - m_pressX) > kTapSlop) {
        m_tapCancelled = true;
    }
    if (!m_config.enabled) {
        return;
    }
    if (!m_dragStarted) {
        if (std::abs(x - m_pressX) <= kDragSlop) {
            return;
        }
        m_dragStarted = true;
        handleDragStart();
    }
    // On the first drag step m_lastDragX is still the press point, so the distance spent on
    // reaching the drag limit is not lost.
    const double dx = x - m_lastDragX;
    m_lastDragX = x;
    handleDragUpdate(dx);
    event->accept();
}

void WheelSelector::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragStarted) {
        m_dragStarted = false;
        const double x = event->position().x();
        // Takes in movement since the last move event. Without any, no sample is added, so the age
        // of the last one still shows that the pointer had stopped.
        if (x != m_lastDragX) {
            m_samples.append({Clock::current().nowMs(), x});
            handleDragUpdate(x - m_lastDragX);
            m_lastDragX = x;
        }
        handleDragEnd(releaseVelocity());
    } else if (!m_tapCancelled) {
        const int index = labelAt(event->position().x());
        if (index >= 0) {
            handleTapOnIndex(index);
        }
    }
    // The click also reaches what lies below.
    event->ignore();
}

void WheelSelector::wheelEvent(QWheelEvent *event) {
    if (!m_config.enabled) {
        // Leaves the event to the parent, so a surrounding view can scroll over a disabled wheel.
        event->ignore();
        return;
    }
    // Scrolling down or right gives positive deltas here.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta()) / 8.0;
    // Qt reports turning the wheel down as negative. A notch of -120 becomes -15 after the
    // division and 15 after the sign change, which steps to the next label.
    handleScroll(-delta.x(), -delta.y());
    event->accept();
}

void WheelSelector::enterEvent(QEnterEvent *event) {
    setHovering(true);
    QWidget::enterEvent(event);
}

void WheelSelector::leaveEvent(QEvent *event) {
    setHovering(false);
    QWidget::leaveEvent(event);
}

void WheelSelector::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationFontChange:
        // The slot widths are measured from the application font and would otherwise stay at the
        // old size. The looks follow, since the highlight takes its width from a slot.
        recomputeSlotWidths();
        syncLooks();
        break;
    default:
        break;
    }
}

// ---- looks ----

WheelSelector::HighlightState WheelSelector::highlightTarget() const {
    // The target width jumps when the nearest label changes halfway between two slots; the look
    // blend smooths that jump.
    const int nearest = nearestIndex(m_position);
    const double slot = nearest >= 0 && nearest < m_slotWidths.size() ? m_slotWidths.at(nearest) : kNoSlotWidth;
    const wheel::HighlightLook look = wheel::highlightLook(slot, m_pulse);
    return {look.width, look.height, m_pulse};
}

WheelSelector::HighlightState WheelSelector::currentHighlight() const {
    if (!m_lookAnim->isRunning()) {
        return m_highlightTo;
    }
    // The pulse is blended together with the size, so paintHighlight can derive matching alphas
    // from it.
    const double t = wheel::easeOutCubic(m_lookAnim->progress());
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {lerp(m_highlightFrom.width, m_highlightTo.width), lerp(m_highlightFrom.height, m_highlightTo.height),
            lerp(m_highlightFrom.pulse, m_highlightTo.pulse)};
}

double WheelSelector::currentEmphasis(int index) const {
    // A label that has no entry yet counts as not emphasised.
    if (index < 0 || index >= m_emphasisTo.size()) {
        return 0;
    }
    if (!m_lookAnim->isRunning()) {
        return m_emphasisTo.at(index);
    }
    const double t = wheel::easeOutCubic(m_lookAnim->progress());
    return m_emphasisFrom.at(index) + (m_emphasisTo.at(index) - m_emphasisFrom.at(index)) * t;
}

void WheelSelector::syncLooks() {
    const HighlightState target = highlightTarget();
    bool changed = !(target == m_highlightTo);
    QList<double> emphasis;
    emphasis.reserve(count());
    for (int i = 0; i < count(); ++i) {
        const double e = wheel::labelLook(i - m_position, m_pulse).emphasised ? 1.0 : 0.0;
        emphasis.append(e);
        if (i >= m_emphasisTo.size() || m_emphasisTo.at(i) != e) {
            changed = true;
        }
    }
    // Restarting the blend on each drag or snap tick would keep it from ever getting far, so it
    // restarts only for a new target.
    if (!changed) {
        return;
    }
    // Start from what is shown now and move to the new targets.
    QList<double> from;
    // The values on screen have to be read before the targets are replaced and the animation
    // restarts, otherwise the looks would jump.
    from.reserve(count());
    for (int i = 0; i < count(); ++i) {
        from.append(currentEmphasis(i));
    }
    m_highlightFrom = currentHighlight();
    m_highlightTo = target;
    m_emphasisFrom = from;
    m_emphasisTo = emphasis;
    m_lookAnim->start(kLookDuration);
}

void WheelSelector::paintBackground(QPainter &p, const QRectF &box) const {
    const bool hover = m_hovering && m_config.enabled;
    const bool drag = m_dragging && m_config.enabled;
    // Dragging outranks hovering, and a disabled control shows neither.
    const double s = drag ? 1.0 : hover ? 0.55 : 0.0;
    const double radius = box.height() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    QLinearGradient base(box.topLeft(), box.bottomLeft());
    base.setColorAt(0, QColor::fromRgb(0x3A3F46));
    base.setColorAt(0.5, mix(QColor::fromRgb(0x2A2E34), QColor::fromRgb(0x323840), s));
    base.setColorAt(1, QColor::fromRgb(0x1E2126));
    p.fillPath(shape, base);

    QLinearGradient sheen(box.topLeft(), QPointF(box.left(), box.center().y()));
    sheen.setColorAt(0, rgba(0xFFFFFF, drag ? 0.14 : hover ? 0.10 : 0.07));
    sheen.setColorAt(1, rgba(0xFFFFFF, 0));
    p.fillPath(shape, sheen);

    QLinearGradient shade(box.bottomLeft(), QPointF(box.left(), box.bottom() - box.height() * 0.45));
    shade.setColorAt(0, rgba(0x000000, 0.35));
    shade.setColorAt(1, rgba(0x000000, 0));
    p.fillPath(shape, shade);

    p.setPen(QPen(rgba(0xFFFFFF, 0.08), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1 px border inside the box, where the clip does not cut it.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void WheelSelector::paintHighlight(QPainter &p, const QRectF &box) const {
    const HighlightState state = currentHighlight();
    // Undoes the width formula of highlightLook to recover the slot width: 83 at pulse 0.5 gives
    // 83 - 8 - 3 = 72. Only the alphas of the result are used, as the size comes from the blended
    // state.
    const wheel::HighlightLook look = wheel::highlightLook(state.width - 8.0 - 6.0 * state.pulse, state.pulse);
    const QRectF rect(box.center().x() - state.width / 2.0, box.center().y() - state.height / 2.0, state.width,
                      state.height);
    // Glow: blur 14, spread −2, drawn as fading rings.
    const QRectF glowBase = rect.adjusted(2, 2, -2, -2);
    // The nested rings overlap, so their alphas add up towards the box. The outermost has 1/8 of
    // its share and the innermost 7/8, which together come to roughly half of glowAlpha.
    for (int ring = 7; ring >= 1; --ring) {
        const double grow = ring * 2.0;
        QPainterPath path;
        path.addRoundedRect(glowBase.adjusted(-grow, -grow, grow, grow), 22 + grow, 22 + grow);
        p.fillPath(path, rgba(0x64B5F6, look.glowAlpha / 7.0 * (1.0 - ring / 8.0)));
    }
    QPainterPath body;
    body.addRoundedRect(rect, 22, 22);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, rgba(0x5C8BD6, look.fillTopAlpha));
    fill.setColorAt(1, rgba(0x3D5A80, look.fillBottomAlpha));
    p.fillPath(body, fill);
    p.setPen(QPen(rgba(0x82B1FF, look.borderAlpha), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

void WheelSelector::paintLabel(QPainter &p, int index) const {
    const double d = std::abs(index - m_position);
    const wheel::LabelLook look = wheel::labelLook(d, m_pulse);
    if (!look.visible) {
        return;
    }
    const QRectF rect = labelRect(index);
    if (rect.isEmpty()) {
        return;
    }
    const double e = currentEmphasis(index);
    QFont font = QApplication::font();
    // Runs from 13 px at weight 500 to 15 px at weight 700, as 14.5 rounds up.
    font.setPixelSize(std::max(1, qRound(13.0 + 1.5 * e)));
    font.setWeight(QFont::Weight(qRound(500 + 200 * e)));
    // The pill is dark in both themes: the items beside the chosen one are a
    // dimmed white, so they stay readable on it.
    const QColor normal = withOpacity(QColor(Qt::white), 0.62);
    const QColor color = mix(normal, QColor(Qt::white), e);

    p.save();
    // Multiplies with the alpha of the text colour: a label 1.35 or more slots away ends at 0.38 *
    // 0.62, about 0.24.
    p.setOpacity(look.opacity);
    const QPointF centre = rect.center();
    // Moves the label's centre to the origin, tilts it there and moves it back. The final true
    // combines this with the painter's transform instead of replacing it.
    p.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) *
                       tiltTransform(look.scale, look.tilt, look.shiftDown, kLabelPerspective) *
                       QTransform::fromTranslate(centre.x(), centre.y()),
                   true);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QString text = metrics.elidedText(m_config.items.at(index), Qt::ElideRight, rect.width());
    if (e > 0) {
        // Shadow #64B5F6 at 0.45, blur 8.
        const QColor glow = rgba(0x64B5F6, 0.45 * e / 4.0);
        p.setPen(glow);
        // Four faint copies, each with a quarter of the shadow's alpha, are laid around the text
        // before the text itself covers them.
        for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
            p.drawText(rect.translated(offset * 1.5), Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

void WheelSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, width(), height());
    const double radius = box.height() / 2.0;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // Cuts the glow and the labels sliding past the ends to the pill shape. The painting order
    // below puts the highlight over the background and the text over both.
    p.setClipPath(clip);
    paintBackground(p, box);
    paintHighlight(p, box);
    for (int i = 0; i < count(); ++i) {
        paintLabel(p, i);
    }
}

}  // namespace qv
