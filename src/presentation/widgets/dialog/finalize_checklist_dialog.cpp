/*
 * Has the operator tick a list of entries in order and lets the operation be confirmed once all
 * are ticked. FinalizeChecklistState holds the rules without any widget: which entry is next,
 * whether its countdown has released it and which tick may be taken back. finalizeChecklistRowView
 * turns that state into what a row shows, the wheel draws the rows on a cylinder and reports
 * clicks, and FinalizeChecklistView feeds clicks to the state and calls rebuild, which refreshes
 * the widgets and starts the next countdown. A separate read-only dialog lists entries without any
 * of this state.
 */
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/frame_animation.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/selection/wheel_physics.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

// The wait before the next entry can be ticked, and the number its button shows while no countdown
// is running yet.
constexpr int kReleaseSeconds = 2;
constexpr auto kFocusDuration = std::chrono::milliseconds(340);
constexpr auto kTickedLookDuration = std::chrono::milliseconds(280);
// The cylinder's diameter as a multiple of the wheel's height: a wheel 500 pixels high has a
// radius of 400.
constexpr double kDiameterRatio = 1.6;
constexpr double kPerspective = 0.004;
// The row height is divided by this along the arc, so a value below 1 moves the rows slightly
// apart.
constexpr double kSqueeze = 0.95;

const QString kReconfirm = QStringLiteral(" · toque para reconferir");
const QString kWaitRelease = QStringLiteral(" · aguarde liberação do botão");

const QColor kGreen = QColor::fromRgb(0x4CAF50);
const QColor kOrange = QColor::fromRgb(0xFF9800);
const QColor kGrey = QColor::fromRgb(0x9E9E9E);
const QColor kConfirmAccent = QColor::fromRgba(0xFF22C55E);
const QColor kResumedGreen = QColor::fromRgb(0x2E7D32);

QColor alpha(const QColor &color, double a) { return withOpacity(color, a); }

// Haptic pulses are requests to the platform; a desktop has nothing to honour them.
void hapticPulse() {}

}  // namespace

// ---- progress of one opening ----

FinalizeChecklistState::FinalizeChecklistState(int count) : m_count(std::max(0, count)) {}

// An entry comes back ticked when it has an id and a fingerprint and the stored pair matches both.
// One whose fingerprint has changed since must be ticked again.
FinalizeChecklistState FinalizeChecklistState::resumed(const QList<FinalizeChecklistEntry> &entries,
                                                       const std::optional<FinalizeChecklistProgress> &initial) {
    FinalizeChecklistState state(static_cast<int>(entries.size()));
    if (!initial) {
        return state;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const FinalizeChecklistEntry &entry = entries.at(i);
        if (!entry.id) {
            continue;
        }
        for (const auto &stored : *initial) {
            // The first stored pair with this id decides, even when its fingerprint differs; a
            // later duplicate is not looked at.
            if (stored.first == *entry.id) {
                if (entry.fingerprint && stored.second == *entry.fingerprint) {
                    state.m_ticked.append(i);
                }
                break;
            }
        }
    }
    // Set here and left alone by ticking, unticking and recheckAll, so it tells how the dialog was
    // opened, not how it stands now.
    state.m_resumed = static_cast<int>(state.m_ticked.size());
    return state;
}

std::optional<int> FinalizeChecklistState::countdown(int index) const {
    for (const Countdown &entry : m_countdown) {
        if (entry.index == index) {
            return entry.seconds;
        }
    }
    return std::nullopt;
}

// The lowest entry not ticked. Resumed ticks may leave gaps: with 0 and 2 ticked, next is 1, and
// ticking it moves next to 3.
std::optional<int> FinalizeChecklistState::next() const {
    for (int i = 0; i < m_count; ++i) {
        if (!m_ticked.contains(i)) {
            return i;
        }
    }
    return std::nullopt;
}

// An empty list counts as all ticked, which is why code that goes on to use the last index also
// checks the range or the count.
bool FinalizeChecklistState::allTicked() const { return m_ticked.size() == m_count; }

// At most two entries respond: the next one, released or not, and the ticked one just before it.
// With 0 and 1 ticked out of four, these are 2 and 1. When everything is ticked just the last
// responds, so ticks are taken back from the end.
bool FinalizeChecklistState::canToggle(int index) const {
    if (index < 0 || index >= m_count) {
        return false;
    }
    const std::optional<int> nextIndex = next();
    if (nextIndex && *nextIndex == index) {
        return true;
    }
    if (isTicked(index) && nextIndex && *nextIndex == index + 1) {
        return true;
    }
    return allTicked() && index == m_count - 1;
}

// Differs from canToggle for the next entry alone, which must have been released first. Taking a
// tick back needs no wait.
bool FinalizeChecklistState::canMark(int index) const {
    if (!canToggle(index)) {
        return false;
    }
    const std::optional<int> nextIndex = next();
    return !(nextIndex && *nextIndex == index && !isUnlocked(index));
}

int FinalizeChecklistState::countdownSeconds(int index) const { return countdown(index).value_or(kReleaseSeconds); }

// A missing or out-of-range centre falls back to the next entry, then to the last. With no entries
// the result is -1.
int FinalizeChecklistState::focus(std::optional<int> centred) const {
    const int last = m_count - 1;
    if (centred && *centred >= 0 && *centred < m_count) {
        return *centred;
    }
    return next().value_or(last);
}

// Tests the index again instead of relying on canToggle having been asked, so a call for an entry
// that may not change leaves the state as it was.
FinalizeChecklistState::ToggleOutcome FinalizeChecklistState::toggle(int index) {
    const std::optional<int> nextIndex = next();
    ToggleOutcome outcome = ToggleOutcome::ignored;
    if (nextIndex && *nextIndex == index) {
        if (!isUnlocked(index)) {
            // Returns before the clean-up below, so the countdown under way goes on undisturbed.
            return ToggleOutcome::stillLocked;
        }
        m_ticked.append(index);
        outcome = ToggleOutcome::ticked;
    } else {
        const bool beforeNext = isTicked(index) && nextIndex && *nextIndex >= 1 && index == *nextIndex - 1;
        const bool lastOfAll = allTicked() && m_count > 0 && index == m_count - 1;
        if (!beforeNext && !lastOfAll) {
            return ToggleOutcome::ignored;
        }
        m_ticked.removeAll(index);
        outcome = ToggleOutcome::unticked;
    }
    // Ticking uses up the entry's own release, and unticking drops whatever the entry after it had
    // gathered. An entry that is unticked therefore waits its full countdown again.
    keepReleaseOfNextOnly();
    return outcome;
}

// A release belongs to the entry that is next while it runs: whatever was
// counted or released for another entry is dropped when next moves.
void FinalizeChecklistState::keepReleaseOfNextOnly() {
    // With everything ticked, -1 matches no index and both lists are emptied.
    const int current = next().value_or(-1);
    m_unlocked.removeIf([current](int i) { return i != current; });
    m_countdown.removeIf([current](const Countdown &entry) { return entry.index != current; });
}

// m_generation is deliberately absent here: were it to restart, a countdown still sleeping from
// before could match a new one and shorten its wait.
void FinalizeChecklistState::recheckAll() {
    m_ticked.clear();
    m_unlocked.clear();
    m_countdown.clear();
}

// Gives a number just when the entry is next, still locked and not yet counting. That lets rebuild
// ask on every refresh without starting a second countdown for the same entry.
std::optional<quint64> FinalizeChecklistState::startCountdown(int index) {
    if (next() != index || isUnlocked(index) || countdown(index)) {
        return std::nullopt;
    }
    // The new number marks this countdown apart from earlier ones for the same index, which may
    // still have a step to come.
    m_countdown.append({.index = index, .seconds = kReleaseSeconds, .generation = ++m_generation});
    return m_generation;
}

// Advances a countdown by one second. From 2, the first step leaves 1 and reports counting; the
// second removes it, releases the entry and reports unlocked. If the index and generation are no
// longer listed, it reports stopped and changes nothing.
FinalizeChecklistState::CountdownStep FinalizeChecklistState::countdownStep(int index, quint64 generation) {
    for (int k = 0; k < m_countdown.size(); ++k) {
        const Countdown &entry = m_countdown.at(k);
        if (entry.index != index || entry.generation != generation) {
            continue;
        }
        if (entry.seconds > 1) {
            --m_countdown[k].seconds;
            return CountdownStep::counting;
        }
        m_countdown.removeAt(k);
        if (!m_unlocked.contains(index)) {
            m_unlocked.append(index);
        }
        return CountdownStep::unlocked;
    }
    return CountdownStep::stopped;
}

// Pairs come out in the order of ticking, not of the list. Ticked entries without an id or a
// fingerprint are left out, so they cannot be resumed later.
FinalizeChecklistProgress FinalizeChecklistState::progress(const QList<FinalizeChecklistEntry> &entries) const {
    FinalizeChecklistProgress out;
    for (int i : m_ticked) {
        if (i < 0 || i >= entries.size()) {
            continue;
        }
        const FinalizeChecklistEntry &entry = entries.at(i);
        if (entry.id && entry.fingerprint) {
            out.append({*entry.id, *entry.fingerprint});
        }
    }
    return out;
}

// Derives a row wholly from the state and the entry, holding nothing between calls, so it has to
// be called again after each change.
FinalizeChecklistRowView finalizeChecklistRowView(const FinalizeChecklistState &state,
                                                  const FinalizeChecklistEntry &entry, int index, int focus) {
    FinalizeChecklistRowView row;
    row.index = index;
    row.checked = state.isTicked(index);
    const std::optional<int> next = state.next();
    row.isNextRequired = !row.checked && next && *next == index;
    row.canToggle = state.canToggle(index);
    row.canMark = state.canMark(index);
    row.countdownSeconds = state.countdownSeconds(index);
    row.isFocus = index == focus;
    row.title = entry.title;
    if (row.checked) {
        // The hint to tap appears on the one ticked row that can be unticked; on other ticked rows
        // the detail gives way to a plain word.
        row.subtitle = row.canMark ? entry.detail + kReconfirm : QStringLiteral("Conferido");
        row.trailing = FinalizeChecklistRowView::Trailing::checkIcon;
    } else if (row.isNextRequired) {
        row.subtitle = row.canMark ? entry.detail : entry.detail + kWaitRelease;
        row.trailing = FinalizeChecklistRowView::Trailing::markButton;
        // While the row is locked its button shows the seconds left, so 2, then 1, then the word
        // for marking.
        row.buttonText = row.canMark ? QStringLiteral("Marcar") : QString::number(row.countdownSeconds);
        row.buttonEnabled = row.canMark;
    } else {
        row.subtitle = entry.detail;
        row.trailing = FinalizeChecklistRowView::Trailing::emptyCircle;
    }
    return row;
}

int finalizeChecklistDialogWidth(int screenWidth) {
    // A screen 1366 wide gives 1325; one 1920 wide would give 1862 and is held at 1450.
    return std::clamp(static_cast<int>(std::lround(screenWidth * 0.97)), 360, 1450);
}

double finalizeChecklistContentMaxHeight(int screenHeight, int verticalSafeInsets) {
    // A height of 800 leaves 640, while 480 would leave 320 and is raised to 420. On such low
    // screens the content asks for nearly all the height.
    return std::clamp(double(screenHeight - verticalSafeInsets - 160), 420.0, 1040.0);
}

double finalizeChecklistWheelHeight(double contentHeight) {
    // The lower bound holds for contents under 560 high; 640 gives 460.8.
    return std::clamp(0.72 * contentHeight, 403.2, 957.6);
}

// Places a row by its distance from the middle, counted in rows and possibly fractional. Offset 0
// gives angle 0 and the exact centre of the viewport; negative offsets lie above it.
ChecklistWheelPlacement checklistWheelPlacement(double offsetRows, QSizeF viewport) {
    ChecklistWheelPlacement placement;
    const double radius = viewport.height() * kDiameterRatio / 2.0;
    // A viewport without height has no cylinder; leaving here avoids dividing by a zero radius.
    if (radius <= 0) {
        return placement;
    }
    // Rows sit one row height apart along the arc, spread by the squeeze.
    const double angle = offsetRows * (FinalizeChecklistWheel::kRowHeight / kSqueeze) / radius;
    placement.angle = angle;
    // Rows at a quarter turn or beyond are edge-on or behind. The small margin also keeps the
    // cosine away from zero, where the transform could not be inverted for hit tests.
    placement.visible = std::abs(angle) < std::numbers::pi / 2.0 - 1e-3;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // QTransform multiplies points as row vectors, so y becomes y * c + radius * s and the divisor
    // is 1 + kPerspective * (y * s + radius * (1 - c)). The divisor grows as the row turns away,
    // which makes it look smaller and farther.
    const QTransform onCylinder(1, 0, 0,                                  //
                                0, c, kPerspective * s,                   //
                                0, radius * s, 1 + kPerspective * radius * (1 - c));
    // The left factor applies first: the row is bent round the cylinder about its own centre and
    // then moved to the middle of the viewport. Swapping them would put the perspective about the
    // wrong point.
    placement.transform = onCylinder * QTransform::fromTranslate(viewport.width() / 2.0, viewport.height() / 2.0);
    return placement;
}

// ---- progress bar ----

class ChecklistProgressBar : public QWidget {
public:
    explicit ChecklistProgressBar(QWidget *parent = nullptr) : QWidget(parent) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setFraction(double fraction) {
        fraction = std::clamp(fraction, 0.0, 1.0);
        // rebuild sets the fraction on every refresh, so an unchanged value asks for no repaint.
        if (fraction != m_fraction) {
            m_fraction = fraction;
            update();
        }
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const double r = box.height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(box, r, r);
        p.fillPath(track, QColor::fromRgb(0xE0E0E0));
        if (m_fraction > 0) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(box.left(), box.top(), box.width() * m_fraction, box.height()), r, r);
            p.fillPath(fill, AppColors::current().primary);
        }
    }

private:
    double m_fraction = 0;
};

// ---- the wheel ----

FinalizeChecklistWheel::FinalizeChecklistWheel(QWidget *parent)
    : QWidget(parent), m_anim(new FrameAnimation(this)), m_tickAnim(new FrameAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_position is measured in rows and is fractional on the way, for example 2.5 halfway between
    // rows 2 and 3.
    connect(m_anim, &FrameAnimation::ticked, this, [this](double t) {
        m_position = m_animFrom + (m_animTo - m_animFrom) * wheel::easeOutCubic(t);
        update();
    });
    // This animation just asks for repaints; the looks themselves are worked out by tickedProgress
    // from its progress.
    connect(m_tickAnim, &FrameAnimation::ticked, this, [this] { update(); });
}

FinalizeChecklistWheel::~FinalizeChecklistWheel() = default;

// May be called as often as needed: the ticked looks are animated when some row's tick has
// changed, and otherwise new texts and buttons are simply taken over.
void FinalizeChecklistWheel::setRows(QList<FinalizeChecklistRowView> rows) {
    QList<double> targets;
    bool changed = rows.size() != m_tickTo.size();
    for (int i = 0; i < rows.size(); ++i) {
        const double target = rows.at(i).checked ? 1.0 : 0.0;
        targets.append(target);
        if (i >= m_tickTo.size() || m_tickTo.at(i) != target) {
            changed = true;
        }
    }
    if (changed) {
        if (m_tickTo.size() != rows.size()) {
            // First rows: no animation into the starting looks.
            m_tickFrom = targets;
            m_tickTo = targets;
        } else {
            // Each row starts from the look it has now, which may be halfway, so a change during
            // an animation causes no jump. The looks must be read before the lists are replaced,
            // since tickedProgress uses both.
            QList<double> from;
            for (int i = 0; i < rows.size(); ++i) {
                from.append(tickedProgress(i));
            }
            m_tickFrom = from;
            m_tickTo = targets;
            m_tickAnim->start(kTickedLookDuration);
        }
    }
    m_rows = std::move(rows);
    update();
}

// Gives 0 for the plain look and 1 for the ticked one, with eased values between while the
// animation runs. An index outside the rows counts as plain.
double FinalizeChecklistWheel::tickedProgress(int index) const {
    if (index < 0 || index >= m_tickTo.size()) {
        return 0;
    }
    if (!m_tickAnim->isRunning()) {
        return m_tickTo.at(index);
    }
    const double t = wheel::easeOutCubic(m_tickAnim->progress());
    return m_tickFrom.at(index) + (m_tickTo.at(index) - m_tickFrom.at(index)) * t;
}

int FinalizeChecklistWheel::centredIndex() const {
    return wheel::nearestIndex(m_position, static_cast<int>(m_rows.size()));
}

// Starts from the present position, even in the middle of another move, and ignores an index that
// is not a row.
void FinalizeChecklistWheel::animateTo(int index) {
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    m_animFrom = m_position;
    m_animTo = index;
    m_anim->start(kFocusDuration);
}

void FinalizeChecklistWheel::jumpTo(int index) {
    // Stopped first, or the next animation frame would overwrite the position set here.
    m_anim->stop();
    // The clamp also covers an empty wheel, where an index of -1 ends as position 0.
    m_position = std::clamp(index, 0, std::max(0, static_cast<int>(m_rows.size()) - 1));
    update();
}

bool FinalizeChecklistWheel::isAnimating() const { return m_anim->isRunning(); }

// Painting, hit tests and rowCenter all use this list, so a click meets the rows exactly where
// they are drawn, even during an animation.
QList<FinalizeChecklistWheel::Placed> FinalizeChecklistWheel::placedRows() const {
    QList<Placed> out;
    const QSizeF viewport(width(), height());
    for (int i = 0; i < m_rows.size(); ++i) {
        const ChecklistWheelPlacement placement = checklistWheelPlacement(i - m_position, viewport);
        if (!placement.visible) {
            continue;
        }
        // A ticked row shrinks, rises and leans back.
        const double k = tickedProgress(i);
        const double scale = 1.0 - 0.14 * k;
        const double tilt = 0.22 * k;
        // At k = 1 the row is 0.86 of its size, tilted by 0.22 radians and 22 pixels higher; at k
        // = 0 this is the identity.
        const QTransform ticked(scale, 0, 0,                                     //
                                0, scale * std::cos(tilt), 0.001 * scale * std::sin(tilt),  //
                                0, -22.0 * k, 1);
        // The ticked look is applied in the row's own coordinates, before the row is bent round
        // the cylinder. Swapping the factors would shrink and lift it relative to the widget's
        // corner.
        out.append({i, ticked * placement.transform, std::abs(placement.angle)});
    }
    // Farthest first, so the rows near the middle are drawn over them.
    std::stable_sort(out.begin(), out.end(), [](const Placed &a, const Placed &b) { return a.depth > b.depth; });
    return out;
}

namespace {
// The card in a row's own coordinates, with the origin at its centre, 12 pixels free at each side
// and 6 above and below. Painting and hit tests share it; a wheel narrower than 24 pixels gives a
// card without width.
QRectF cardRect(double width) {
    const double h = FinalizeChecklistWheel::kRowHeight;
    return QRectF(-width / 2.0 + 12, -h / 2.0 + 6, std::max(0.0, width - 24), h - 12);
}
}  // namespace

// None for an index that does not exist and for a row turned out of sight.
std::optional<QPointF> FinalizeChecklistWheel::rowCenter(int index) const {
    for (const Placed &placed : placedRows()) {
        if (placed.index == index) {
            return placed.transform.map(QPointF(0, 0));
        }
    }
    return std::nullopt;
}

std::optional<int> FinalizeChecklistWheel::rowAt(QPointF point) const {
    const QList<Placed> placed = placedRows();
    const QRectF card = cardRect(width());
    // Walks the drawing order backwards, so where two cards overlap the one on top gets the click.
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        bool invertible = false;
        // The point is taken back into the row's flat coordinates, where the card is a plain
        // rectangle, instead of testing against its distorted outline.
        const QTransform inverse = it->transform.inverted(&invertible);
        if (invertible && card.contains(inverse.map(point))) {
            return it->index;
        }
    }
    return std::nullopt;
}

// Accepted so that the press does not pass on to the parent widget.
void FinalizeChecklistWheel::mousePressEvent(QMouseEvent *event) { event->accept(); }

void FinalizeChecklistWheel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The row under the pointer at the release counts, wherever the press began. Whether it may
    // change is left to the receiver of the signal.
    if (const std::optional<int> index = rowAt(event->position())) {
        Q_EMIT rowClicked(*index);
    }
}

// Draws in the row's own coordinates and relies on paintEvent having set the row's transform.
void FinalizeChecklistWheel::paintRow(QPainter &p, const FinalizeChecklistRowView &row) const {
    const QRectF card = cardRect(width());
    // Taken from the wheel's position at this moment, not from row.isFocus, so the highlighted
    // border follows the rows as they move.
    const bool focus = row.index == centredIndex();
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    const AppColors &colors = AppColors::current();
    // The tints that follow are almost transparent, so the surface colour is laid under them to
    // cover the rows behind.
    p.fillPath(shape, colors.surface);
    if (row.checked) {
        p.fillPath(shape, alpha(kGreen, 0.08));
    } else if (row.isNextRequired) {
        p.fillPath(shape, alpha(kOrange, 0.14));
    }
    // A tick outranks the centre: a ticked row keeps its green border even in the middle.
    const QColor border = row.checked ? alpha(kGreen, 0.5) : focus ? alpha(kOrange, 0.96) : alpha(kGrey, 0.42);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const double trailingWidth = row.trailing == FinalizeChecklistRowView::Trailing::markButton ? 120 : 40;
    // Room is kept at the right for the trailing part: 18 + 120 + 12, or 150 pixels, with the
    // button and 70 with an icon or circle.
    const QRectF content = card.adjusted(18, 12, -(18 + trailingWidth + 12), -12);

    const QFont titleFont = pixelFont(20, row.isNextRequired ? QFont::Bold : QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(colors.onSurface);
    const QRectF titleRect(content.left(), content.top(), content.width(), titleMetrics.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               titleMetrics.elidedText(row.title, Qt::ElideRight, content.width()));

    // The subtitle at 16 px with a line height of 1.3, as many lines as fit.
    const QFont detailFont = pixelFont(16, QFont::Normal);
    p.setFont(detailFont);
    p.setPen(colors.onSurfaceVariant);
    const double lineHeight = 16 * 1.3;
    QTextLayout layout(row.subtitle, detailFont);
    layout.beginLayout();
    double y = titleRect.bottom() + 4;
    const QFontMetricsF detailMetrics(detailFont);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(content.width());
        // True when one more line after this one would pass the bottom, with a pixel of tolerance.
        // Lines are 20.8 high, so with the bottom at 100 a line at 60 is the last, since 101.6
        // exceeds 101, while one at 59 is not.
        const bool lastFits = y + 2 * lineHeight > content.bottom() + 1;
        // The last line takes all the remaining text, not just its own share, so that eliding
        // shows there was more.
        const QString text = row.subtitle.mid(line.textStart(), lastFits ? -1 : line.textLength());
        const QString shown = lastFits ? detailMetrics.elidedText(text, Qt::ElideRight, content.width()) : text;
        p.drawText(QRectF(content.left(), y, content.width(), lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.trimmed());
        y += lineHeight;
        if (lastFits) {
            break;
        }
    }
    layout.endLayout();

    const QRectF trailing(card.right() - 18 - trailingWidth, card.center().y() - 18, trailingWidth, 36);
    switch (row.trailing) {
    case FinalizeChecklistRowView::Trailing::checkIcon: {
        const QRectF icon(trailing.right() - 30, trailing.center().y() - 15, 30, 30);
        QuarvIcon(QuarvGlyph::checkCircle).paint(&p, icon, kGreen);
        break;
    }
    case FinalizeChecklistRowView::Trailing::emptyCircle: {
        const QRectF circle(trailing.right() - 27, trailing.center().y() - 12, 24, 24);
        p.setPen(QPen(kGrey, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        break;
    }
    case FinalizeChecklistRowView::Trailing::markButton: {
        QPainterPath button;
        button.addRoundedRect(trailing, 18, 18);
        p.fillPath(button, row.buttonEnabled ? kOrange : alpha(kOrange, 0.65));
        p.setFont(pixelFont(15, QFont::ExtraBold));
        p.setPen(Qt::white);
        p.drawText(trailing, Qt::AlignCenter | Qt::TextSingleLine, row.buttonText);
        break;
    }
    }
}

void FinalizeChecklistWheel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    for (const Placed &placed : placedRows()) {
        p.save();
        // The false replaces the painter's transform instead of multiplying into it, so the rows
        // do not add up.
        p.setTransform(placed.transform, false);
        paintRow(p, m_rows.at(placed.index));
        p.restore();
    }
}

// ---- the dialog ----

FinalizeChecklistView::FinalizeChecklistView(QString confirmLabel, QString instructions,
                                             QList<FinalizeChecklistEntry> entries, QString subject,
                                             FinalizeChecklistOptions options, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent), m_confirmLabel(std::move(confirmLabel)), m_entries(std::move(entries)),
      m_options(std::move(options)),
      m_state(FinalizeChecklistState::resumed(m_entries, m_options.initialCheckedByEntryId)) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    const AppColors &colors = AppColors::current();

    auto *title = new QLabel(QStringLiteral("Checklist de conferência - ") + subject);
    title->setFont(pixelFont(20, QFont::Bold));
    title->setWordWrap(true);
    // Plain text keeps Qt from reading marks in the subject as rich text; the other labels here do
    // the same.
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);

    auto *instructionLabel = new QLabel(instructions);
    instructionLabel->setWordWrap(true);
    instructionLabel->setTextFormat(Qt::PlainText);
    instructionLabel->setFont(pixelFont(14, QFont::Normal));
    column->addWidget(instructionLabel);

    m_resumedLabel = new QLabel;
    m_resumedLabel->setTextFormat(Qt::PlainText);
    m_resumedLabel->setFont(pixelFont(14, QFont::DemiBold));
    QPalette resumedPalette = m_resumedLabel->palette();
    resumedPalette.setColor(QPalette::WindowText, kResumedGreen);
    m_resumedLabel->setPalette(resumedPalette);
    column->addWidget(m_resumedLabel);

    m_countLabel = new QLabel;
    m_countLabel->setTextFormat(Qt::PlainText);
    m_countLabel->setFont(pixelFont(15, QFont::Bold));
    QPalette countPalette = m_countLabel->palette();
    countPalette.setColor(QPalette::WindowText, colors.onSurface);
    m_countLabel->setPalette(countPalette);
    column->addWidget(m_countLabel);

    m_progressBar = new ChecklistProgressBar;
    column->addWidget(m_progressBar);

    m_wheel = new FinalizeChecklistWheel;
    // A starting height for a screen 800 high: 640 of content gives 460.8, rounded to 461.
    // adaptToScreen replaces it with the height for the real screen.
    m_wheel->setFixedHeight(qRound(finalizeChecklistWheelHeight(finalizeChecklistContentMaxHeight(800, 0))));
    // canToggle lets a locked next entry through as well; toggle then answers stillLocked and
    // nothing changes.
    connect(m_wheel, &FinalizeChecklistWheel::rowClicked, this, [this](int index) {
        if (m_state.canToggle(index)) {
            toggleChecklistItem(index);
        }
    });
    column->addWidget(m_wheel, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addStretch(1);
    m_cancel = new QuarvDialogSecondaryButton({.label = QStringLiteral("Cancelar"),
                                               .onPressed = [this] { finish(false); }});
    m_recheck = new QuarvDialogSecondaryButton({.label = QStringLiteral("Conferir novamente"),
                                                .onPressed = [this] { conferirNovamente(); }});
    // Starts without a handler; rebuild gives it one once all entries are ticked.
    m_confirm = new QuarvDialogPrimaryButton({.label = m_confirmLabel, .onPressed = nullptr, .accent = kConfirmAccent,
                                              .icon = QuarvIcon(QuarvGlyph::badge)});
    actions->addWidget(m_cancel);
    actions->addWidget(m_recheck);
    actions->addWidget(m_confirm);
    column->addLayout(actions);
    setChild(body);

    // The wheel starts on the first entry not ticked, or the last one.
    QList<FinalizeChecklistRowView> rows;
    for (int i = 0; i < m_entries.size(); ++i) {
        rows.append(finalizeChecklistRowView(m_state, m_entries.at(i), i, 0));
    }
    // The rows go in before the jump, because jumpTo clamps to the rows the wheel already holds.
    // The focus of 0 passed above is provisional and rebuild works out the real one.
    m_wheel->setRows(rows);
    m_wheel->jumpTo(m_state.next().value_or(static_cast<int>(m_entries.size()) - 1));
    rebuild();
}

FinalizeChecklistView::~FinalizeChecklistView() = default;

// A wheel not yet on screen has no meaningful centre, so the state then chooses the next entry or
// the last.
int FinalizeChecklistView::focusIndex() const {
    const bool laidOut = m_wheel->isVisible() && m_wheel->height() > 0;
    return m_state.focus(laidOut ? std::optional<int>(m_wheel->centredIndex()) : std::nullopt);
}

FinalizeChecklistRowView FinalizeChecklistView::rowView(int index) const {
    return finalizeChecklistRowView(m_state, m_entries.at(index), index, focusIndex());
}

// On a screen of 1366 by 768 the dialog may be 1325 wide, and 608 of content height gives a wheel
// of 438.
void FinalizeChecklistView::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const int width = finalizeChecklistDialogWidth(metrics.size.width());
    setMaximumWidth(width);
    const double content = finalizeChecklistContentMaxHeight(metrics.size.height(), 0);
    m_wheel->setFixedHeight(qRound(finalizeChecklistWheelHeight(content)));
}

void FinalizeChecklistView::showEvent(QShowEvent *event) {
    QuarvDialogFrame::showEvent(event);
    // The constructor's rebuild ran while the wheel was hidden, so the focus could not follow its
    // centre and no jump was queued. Both are settled now.
    rebuild();
}

// Brings labels, rows and buttons in line with m_state and has to follow every change of it. It
// also gets the countdown of the next entry going, so leaving it out after a change would keep
// that entry locked.
void FinalizeChecklistView::rebuild() {
    const int total = static_cast<int>(m_entries.size());
    const int done = static_cast<int>(m_state.ticked().size());
    // The label goes away when all ticks have been taken back and returns with the next tick, as
    // the resumed count itself stays.
    const bool resumedShown = m_state.resumedCount() > 0 && done > 0;
    m_resumedLabel->setVisible(resumedShown);
    m_resumedLabel->setText(QStringLiteral("Progresso retomado: ") + QString::number(done) +
                            QStringLiteral(" item(ns) já conferido(s)."));
    m_countLabel->setText(QString::number(done) + QStringLiteral(" de ") + QString::number(total) +
                          QStringLiteral(" itens conferidos"));
    m_progressBar->setFraction(total > 0 ? double(done) / double(total) : 0);

    const int focus = focusIndex();
    QList<FinalizeChecklistRowView> rows;
    rows.reserve(total);
    for (int i = 0; i < total; ++i) {
        rows.append(finalizeChecklistRowView(m_state, m_entries.at(i), i, focus));
    }
    m_wheel->setRows(rows);

    m_recheck->setVisible(m_options.allowRecheckAll && done > 0);
    QuarvDialogPrimaryButton::Config confirm = m_confirm->config();
    // The handler exists just while everything is ticked; taking a tick back removes it again.
    confirm.onPressed = m_state.allTicked() ? std::function<void()>([this] { finish(true); }) : nullptr;
    m_confirm->setConfig(confirm);

    const std::optional<int> next = m_state.next();
    // With everything ticked there is no countdown to start and the wheel stays where it is.
    if (!next) {
        return;
    }
    scheduleDelayedMarkUnlock(*next);
    // rebuild also runs at each countdown step, so the flag keeps a second jump from being queued
    // while one is waiting.
    if (m_wheel->isVisible() && m_wheel->centredIndex() != *next && !m_jumpQueued) {
        // Once this frame is drawn the wheel lands on the new next entry.
        m_jumpQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_jumpQueued = false;
            // Asked again, since next may have moved between the queuing and this call.
            const std::optional<int> current = m_state.next();
            if (current && m_wheel->centredIndex() != *current) {
                m_wheel->jumpTo(*current);
                rebuild();
            }
        });
    }
}

void FinalizeChecklistView::scheduleDelayedMarkUnlock(int index) {
    if (const std::optional<quint64> generation = m_state.startCountdown(index)) {
        spawn(runCountdown(index, *generation));
    }
}

// Steps one countdown; it stops by itself once its generation is gone.
QCoro::Task<> FinalizeChecklistView::runCountdown(int index, quint64 generation) {
    // The countdown is not tied to the view's life, and the view may be destroyed during the
    // sleep. self must be checked before any member is touched.
    QPointer<FinalizeChecklistView> self(this);
    while (true) {
        co_await Clock::current().sleep(std::chrono::seconds(1));
        if (!self) {
            co_return;
        }
        // With a wait of 2, the first second brings the button to 1 and the second releases it. If
        // the entry was ticked, unticked or reset meanwhile, the generation is gone and the loop
        // ends without a refresh.
        const FinalizeChecklistState::CountdownStep step = m_state.countdownStep(index, generation);
        if (step == FinalizeChecklistState::CountdownStep::stopped) {
            co_return;
        }
        rebuild();
        if (step == FinalizeChecklistState::CountdownStep::unlocked) {
            co_return;
        }
    }
}

void FinalizeChecklistView::focusItem(int index) {
    if (index >= 0 && index < m_entries.size()) {
        m_wheel->animateTo(index);
    }
}

// Progress is reported after a real change alone. A locked or ignored entry leaves state, rows and
// progress as they are, so those cases need no rebuild.
void FinalizeChecklistView::toggleChecklistItem(int index) {
    switch (m_state.toggle(index)) {
    case FinalizeChecklistState::ToggleOutcome::ticked:
        emitProgress();
        hapticPulse();
        // After the last entry there is no row to move on to, so the wheel stays.
        if (index + 1 < m_entries.size()) {
            focusItem(index + 1);
        }
        rebuild();
        break;
    case FinalizeChecklistState::ToggleOutcome::unticked:
        emitProgress();
        hapticPulse();
        focusItem(index);
        rebuild();
        break;
    case FinalizeChecklistState::ToggleOutcome::stillLocked:
        hapticPulse();
        break;
    case FinalizeChecklistState::ToggleOutcome::ignored:
        break;
    }
}

void FinalizeChecklistView::conferirNovamente() {
    m_state.recheckAll();
    emitProgress();
    hapticPulse();
    // The state is already empty here, so this locks the confirm button, hides the recheck button
    // and starts the countdown of entry 0 afresh.
    rebuild();
    QPointer<FinalizeChecklistView> self(this);
    // Posted so that the wheel returns to the top after the current event has been handled; the
    // second rebuild then takes the focus from the new centre.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->m_wheel->jumpTo(0);
            self->rebuild();
        }
    });
}

// Passes the whole list of ticked pairs, not just the change, so the receiver can replace what it
// held.
void FinalizeChecklistView::emitProgress() {
    if (m_options.onProgressChanged) {
        m_options.onProgressChanged(m_state.progress(m_entries));
    }
}

void FinalizeChecklistView::finish(bool confirmed) {
    // Sent on cancelling too, so the caller gets the ticks made so far and can offer them again as
    // the initial progress of a later opening.
    emitProgress();
    closeQuarvDialog(this, QVariant(confirmed));
}

QCoro::Task<bool> showFinalizeChecklistDialog(QString confirmLabel, QWidget *context, QString instructions,
                                              QList<FinalizeChecklistEntry> entries, QString subject,
                                              FinalizeChecklistOptions options) {
    // With nothing to check the answer is yes, and no dialog appears.
    if (entries.isEmpty()) {
        co_return true;
    }
    auto *view = new FinalizeChecklistView(std::move(confirmLabel), std::move(instructions), std::move(entries),
                                           std::move(subject), std::move(options));
    // Sized for the screen before it is shown, so it does not open at the constructor's starting
    // height and then change.
    view->adaptToScreen(quarvScreenMetricsFor(dialogHost(context, true)));
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    route.insets = QMargins(8, 16, 8, 16);
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, view, route);
    // A close without a value counts as not confirmed.
    co_return quarvValueAs<bool>(result).value_or(false);
}

// ---- read-only consult ----

namespace {

class ConsultBadge : public QWidget {
public:
    explicit ConsultBadge(int number, QWidget *parent = nullptr) : QWidget(parent), m_number(number) {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &colors = AppColors::current();
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primaryContainer);
        p.drawEllipse(QRectF(rect()));
        p.setPen(colors.onPrimaryContainer);
        p.setFont(pixelFont(12, QFont::Normal));
        p.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

QWidget *consultDetails(const QList<FinalizeChecklistEntry> &entries, const QString &total) {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            auto *divider = new QWidget;
            divider->setFixedHeight(12);
            auto *line = new QFrame(divider);
            line->setFrameShape(QFrame::HLine);
            // The line is in no layout, so it is made 2000 wide and cut off by the divider's edge.
            // It spans the full width as long as the box is not wider than that.
            line->setGeometry(0, 5, 2000, 1);
            column->addWidget(divider);
        }
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(12);
        // Numbers start at 1, while the entries are indexed from 0.
        layout->addWidget(new ConsultBadge(i + 1), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(entries.at(i).title);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setFont(pixelFont(14, QFont::Medium));
        auto *detail = new QLabel(entries.at(i).detail);
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setFont(pixelFont(12, QFont::Normal));
        texts->addWidget(title);
        texts->addWidget(detail);
        layout->addLayout(texts, 1);
        column->addWidget(row);
    }
    // A total that is empty or just spaces leaves out both the gap and the line.
    if (!total.trimmed().isEmpty()) {
        column->addSpacing(8);
        auto *totalLabel = new QLabel(QStringLiteral("Total: ") + total);
        totalLabel->setTextFormat(Qt::PlainText);
        totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totalLabel->setFont(pixelFont(14, QFont::Bold));
        column->addWidget(totalLabel);
    }
    return box;
}

}  // namespace

QCoro::Task<> showOrderItemsConsultDialog(QWidget *context, QList<FinalizeChecklistEntry> entries,
                                          QString orderLabel, QString total) {
    QPointer<QWidget> caller(context);
    if (entries.isEmpty()) {
        // Also covers a null context: an empty list then ends without a notice.
        if (caller) {
            QuarvFeedback::showInfoSnack(caller, QStringLiteral("Nenhum item para conferir."), std::chrono::seconds(4));
        }
        co_return;
    }
    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::normal;
    options.contextChip = orderLabel;
    options.message = QStringLiteral("Consulte pesos, quantidades e valores. Nenhuma alteração é feita aqui.");
    options.details = consultDetails(entries, total);
    options.detailsMaxHeight = 360;
    // A single button, and the value it gives is not read, since this dialog has nothing to
    // answer.
    options.actions = QList<QuarvDialogAction>{{.label = QStringLiteral("Fechar"), .value = QVariant(true)}};
    co_await showQuarvDialog(context, QStringLiteral("Conferir itens"), QuarvDialogType::info, std::move(options));
}

}  // namespace qv
