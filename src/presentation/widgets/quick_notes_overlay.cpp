/*
 * Lays a floating round button and a small panel over a content widget, so that a note can be
 * written from any screen, with a second tab for a supply delivery. State changes set a few flags
 * (open, pinned, hovered, tab) and then call refresh(), which derives what is shown from them and
 * ends in layoutOverlay(). Nothing appears until the stored preferences have loaded. The note text
 * goes to QuickNotesPreferences on each change and is flushed when the panel closes, the
 * application loses its active state or the overlay is destroyed. A single-shot timer closes an
 * idle notes tab, while a repeating one moves the closed button off text in the content beneath
 * it.
 */
#include "presentation/widgets/quick_notes_overlay.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/frame_animation.h"
#include "presentation/widgets/notifications/notification_sources.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/selection/wheel_physics.h"
#include "utils/preferences/quick_notes_preferences.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

// ---- drawing ----

QColor orFallback(const QColor &color, const QColor &fallback) { return color.isValid() ? color : fallback; }

// Renders at the application's device pixel ratio so the glyph stays sharp on scaled screens;
// without an application object the ratio is 1.0.
QPixmap noteGlyphPixmap(QuarvGlyph glyph, int size, const QColor &color) {
    return QuarvIcon(glyph).pixmap(size, color, qApp ? qApp->devicePixelRatio() : 1.0);
}

// Fakes a soft shadow by stacking outlines of the shape, widest first, each filled with 5% of the
// shadow colour; where they overlap, near the shape, the shadow gets darker. At elevation 6 there
// are 6 rings, the widest pen is 9, so it reaches 4.5 px past the edge, and the whole stack is
// shifted down by 2.4 px.
void paintElevation(QPainter &p, const QPainterPath &shape, double elevation, const QColor &shadow) {
    const int rings = std::max(1, qRound(elevation));
    for (int i = rings; i >= 1; --i) {
        p.save();
        p.translate(0, elevation * 0.4);
        QPainterPathStroker stroker;
        stroker.setWidth(i * 1.5);
        p.fillPath(stroker.createStroke(shape).united(shape), withOpacity(shadow, 0.05));
        p.restore();
    }
}

QPushButton *textButtonQuickNotes(const QString &label, QWidget *parent = nullptr) {
    auto *button = new QPushButton(label, parent);
    button->setFlat(true);
    // Without this, a push button inside a dialog could become the one that Enter presses.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Where a label's text lies in the label (its box for a rich text).
QRect shownTextRect(const QLabel *label) {
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Plain font metrics would measure the markup of a rich text as if it were words, so the whole
    // box counts as text here.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        return room;
    }
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    // The rectangle follows the label's alignment and wrapping, so a short text in a wide label
    // leaves the rest of the label free for the button. The 2 px on each side are slack around the
    // measured glyphs.
    return label->fontMetrics().boundingRect(room, flags, label->text()).adjusted(-2, -2, 2, 2);
}

}  // namespace

// ---- the round button ----

class QuickNotesButton : public QAbstractButton {
public:
    explicit QuickNotesButton(QWidget *parent)
        : QAbstractButton(parent), m_opacityAnim(new FrameAnimation(this)), m_elevationAnim(new FrameAnimation(this)) {
        setFixedSize(48 + 12, 48 + 12);  // room for the shadow
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Anotacao rapida"));
        // The animations only drive repaints: each tick asks for a paint, and the paint computes
        // opacity and elevation from the progress at that moment.
        connect(m_opacityAnim, &FrameAnimation::ticked, this, [this] { update(); });
        connect(m_elevationAnim, &FrameAnimation::ticked, this, [this] { update(); });
    }

    // Called with true on enter and false on leave; may be empty.
    std::function<void(bool)> onHover;

    // Called at every refresh, so the animations start only when the active state really changes;
    // otherwise each keystroke would restart them.
    void setLook(bool active, bool dot) {
        m_dot = dot;
        if (active != m_active) {
            // Both starting values must be read before m_active flips, because the current values
            // are computed from the target it selects. Reading them mid-flight lets a reversed
            // hover continue from where the fade stands instead of jumping.
            m_opacityFrom = currentOpacity();
            m_elevationFrom = currentElevation();
            m_active = active;
            m_opacityAnim->start(std::chrono::milliseconds(180));
            m_elevationAnim->start(std::chrono::milliseconds(200));
        }
        update();
    }
    bool showsDot() const { return m_dot; }
    double targetOpacity() const { return m_active ? 1.0 : 0.42; }
    // Interpolates from the stored start to the target while the animation runs, and is exactly
    // the target afterwards. Going from 0.42 to 1.0 with an eased progress of 0.5 gives 0.42 +
    // 0.58 × 0.5 = 0.71.
    double currentOpacity() const {
        if (!m_opacityAnim->isRunning()) {
            return targetOpacity();
        }
        const double t = wheel::easeOutCubic(m_opacityAnim->progress());
        return m_opacityFrom + (targetOpacity() - m_opacityFrom) * t;
    }
    double currentElevation() const {
        const double target = m_active ? 6.0 : 2.0;
        if (!m_elevationAnim->isRunning()) {
            return target;
        }
        const double t = wheel::easeOutCubic(m_elevationAnim->progress());
        return m_elevationFrom + (target - m_elevationFrom) * t;
    }

protected:
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        if (onHover) {
            onHover(true);
        }
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        if (onHover) {
            onHover(false);
        }
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &colors = AppColors::current();
        // Set on the painter before anything is drawn, so shadow, circle, glyph and dot fade
        // together.
        p.setOpacity(currentOpacity());
        // The 48 px circle sits at (6, 4) in the 60 px box, leaving more room below for the
        // shifted shadow. At elevation 6 the shadow ends at 52 + 2.4 + 4.5 = 58.9, just inside the
        // box. buttonCorner() subtracts the same 6 and 4, so these numbers must change together.
        const QRectF circle(6, 4, 48, 48);
        QPainterPath shape;
        shape.addEllipse(circle);
        paintElevation(p, shape, currentElevation(), colors.shadow);
        p.fillPath(shape, orFallback(colors.primaryContainer, colors.primary));
        const QColor iconColor = orFallback(colors.onPrimaryContainer, colors.onPrimary);
        p.drawPixmap(QPointF(circle.center().x() - 12, circle.center().y() - 12),
                     noteGlyphPixmap(QuarvGlyph::stickyNote, 24, iconColor));
        if (m_dot) {
            QPainterPath dot;
            // Places the dot inside the upper right of the circle: x from 38 to 46 and y from 12
            // to 20 in the button's box.
            dot.addEllipse(QRectF(circle.right() - 8 - 8, circle.top() + 8, 8, 8));
            p.fillPath(dot, colors.primary);
        }
    }

private:
    FrameAnimation *m_opacityAnim;
    FrameAnimation *m_elevationAnim;
    bool m_active = false;
    bool m_dot = false;
    double m_opacityFrom = 0.42;
    double m_elevationFrom = 2.0;
};

// ---- the panel surface ----

class QuickNotesPanel : public QWidget {
public:
    explicit QuickNotesPanel(QWidget *parent) : QWidget(parent) {}

protected:
    // The surface ends one pixel higher than the shadow shape beneath it, which leaves a thin line
    // of shadow along the bottom edge.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &colors = AppColors::current();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        p.fillPath(shape, withOpacity(colors.shadow, 0.12));
        QPainterPath surface;
        surface.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 12, 12);
        p.fillPath(surface, colors.surface);
        p.setPen(QPen(colors.outlineVariant, 1));
        p.drawPath(surface);
    }
};

// ---- QuickNotesOverlay ----

QuickNotesOverlay::QuickNotesOverlay(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content), m_autoCollapse(new ClockTimer(this)) {
    // Reparenting a widget hides it, hence the explicit show().
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    m_autoCollapse->setSingleShot(true);
    connect(m_autoCollapse, &ClockTimer::timeout, this, &QuickNotesOverlay::onAutoCollapseTimeout);
    // The content changes under the button (a screen opens, a list fills):
    // its place is looked at again a few times a second while it shows.
    m_placeWatch = new QTimer(this);
    m_placeWatch->setInterval(120);
    connect(m_placeWatch, &QTimer::timeout, this, &QuickNotesOverlay::placeButton);
    // Filtering at the application catches events of content widgets created later too, without
    // installing a filter on each one.
    qApp->installEventFilter(this);

    buildPainel();
    buildBotao();
    m_panel->hide();
    m_button->hide();

    connect(m_field, &QPlainTextEdit::textChanged, this, &QuickNotesOverlay::onTextChanged);
    m_field->installEventFilter(this);
    // Leaving the application saves the note.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            saveInBackground();
        }
    });
    spawn(carregarPreferencias());
}

// Cuts the field's signals and filter before the base class deletes the children, so that nothing
// calls back into a half-destroyed overlay. The text is saved only once loaded; before that the
// field is still empty and saving it would overwrite the stored note.
QuickNotesOverlay::~QuickNotesOverlay() {
    qApp->removeEventFilter(this);
    m_autoCollapse->stop();
    if (m_field) {
        disconnect(m_field, nullptr, this, nullptr);
        m_field->removeEventFilter(this);
        if (m_loaded) {
            QuickNotesPreferences::notifyTextChanged(m_field->toPlainText());
            spawn(QuickNotesPreferences::flushIgnoringErrors());
        }
    }
}

void QuickNotesOverlay::saveInBackground() {
    // Before loading ends the field does not yet hold the stored note, so there is nothing valid
    // to save.
    if (!m_loaded) {
        return;
    }
    QuickNotesPreferences::notifyTextChanged(m_field->toPlainText());
    spawn(QuickNotesPreferences::flushIgnoringErrors());
}

QCoro::Task<> QuickNotesOverlay::carregarPreferencias() {
    const bool loaded = co_await guarded(this, QuickNotesPreferences::ensureLoaded());
    // Leaves before touching any member when the guarded wait reports false; m_loaded then stays
    // false and the button and panel stay hidden.
    if (!loaded) {
        co_return;
    }
    m_loaded = true;
    {
        // Putting the stored text in is no change to save.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(QuickNotesPreferences::text());
    }
    m_pinned = QuickNotesPreferences::pinned();
    // The blocked signal did not run onTextChanged(), so the button, its dot and the pin label are
    // brought up to date here.
    refresh();
}

// Needs both the tab and the right, since m_tab can still be 1 after the right is gone.
bool QuickNotesOverlay::epiTabShown() const {
    return m_tab == 1 && AppScope::root().get<NotificationAccess>().has(kSuppliesRight);
}

bool QuickNotesOverlay::isAutoCollapseScheduled() const { return m_autoCollapse->isActive(); }

QAbstractButton *QuickNotesOverlay::toggleButton() const { return m_button; }

// Subtracts the circle's offset in its box, so that the visible circle, not the box, ends 16 px
// from the right and bottom edges. In an 800 × 600 overlay the box starts at (730, 532) and the
// circle covers x 736 to 784 and y 536 to 584.
QRect QuickNotesOverlay::buttonCorner() const {
    return QRect(width() - 16 - 48 - 6, height() - 16 - 48 - 4, m_button->width(), m_button->height());
}

// Probes the area, given in overlay coordinates, on a 6 px grid, and from the deepest widget at
// each point climbs through its parents up to the content. The climb matters because a point may
// hit a plain child of a button. The notes button and panel are not under m_content, so they do
// not count as obstacles.
bool QuickNotesOverlay::contentTextIn(const QRect &area) const {
    if (!m_content || !m_content->isVisible()) {
        return false;
    }
    for (int y = area.top(); y <= area.bottom(); y += 6) {
        for (int x = area.left(); x <= area.right(); x += 6) {
            const QPoint at = m_content->mapFrom(this, QPoint(x, y));
            for (const QWidget *w = m_content->childAt(at); w && w != m_content; w = w->parentWidget()) {
                if (const auto *label = qobject_cast<const QLabel *>(w)) {
                    if (!label->text().trimmed().isEmpty() &&
                        shownTextRect(label).contains(label->mapFrom(this, QPoint(x, y)))) {
                        return true;
                    }
                } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
                    if (!button->text().trimmed().isEmpty()) {
                        return true;
                    }
                } else if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
                           qobject_cast<const QAbstractSpinBox *>(w)) {
                    // Input fields block the button even when they are empty, because the whole
                    // field must stay reachable.
                    return true;
                }
            }
        }
    }
    return false;
}

// Tries the corner, then moves left along the bottom in steps of 24 px, then up the right edge,
// and takes the first clear place. From a corner at x 730 it tries 706, 682 and so on down to 34,
// as the next step, 10, is below the 16 px margin. If nothing is clear it returns to the corner.
QRect QuickNotesOverlay::buttonPlace() const {
    const QRect corner = buttonCorner();
    // The button's box and a gap of 4 around it.
    const auto clear = [this](const QRect &place) { return !contentTextIn(place.adjusted(-4, -4, 4, 4)); };
    if (clear(corner)) {
        return corner;
    }
    for (int x = corner.left() - 24; x >= 16; x -= 24) {
        if (const QRect place = corner.translated(x - corner.left(), 0); clear(place)) {
            return place;
        }
    }
    for (int y = corner.top() - 24; y >= 16; y -= 24) {
        if (const QRect place = corner.translated(0, y - corner.top()); clear(place)) {
            return place;
        }
    }
    return corner;
}

// Runs on every watch tick, after layouts and after content events. It ends the watch itself once
// the button is hidden; refresh() restarts it through layoutOverlay().
void QuickNotesOverlay::placeButton() {
    if (m_button->isHidden()) {
        m_placeWatch->stop();
        return;
    }
    if (!isVisible()) {
        return;
    }
    // The open panel keeps the button in its corner, under the panel.
    const QRect place = m_open ? buttonCorner() : buttonPlace();
    // Comparing first avoids a needless move on each tick while the content stands still.
    if (m_button->geometry() != place) {
        m_button->setGeometry(place);
    }
}

// Puts a screen's own button at the bottom right of its host, at least 48 px high, and shifts it
// left if it would meet the notes button. The rectangle is in host coordinates, so the button must
// be a direct child of host. With a host filling an 800 px wide overlay, the reserved area starts
// at 722 and the button's last pixel column becomes 721.
void QuickNotesOverlay::placeCornerButton(QWidget *host, QWidget *button) {
    const QSize hint = button->sizeHint().expandedTo(QSize(0, 48));
    QRect place(host->width() - hint.width() - 16, host->height() - hint.height() - 16, hint.width(),
                hint.height());
    const QRect notes = buttonCornerIn(host);
    if (notes.intersects(place)) {
        place.moveRight(notes.left() - 1);
    }
    button->setGeometry(place);
}

// Finds the nearest overlay among the ancestors and returns its button corner, with 8 px around
// it, in the widget's own coordinates and clipped to it. The result is empty when there is no
// overlay above or the widget does not reach the corner. It uses the resting corner, not the place
// the button may have moved to, so callers get a stable answer.
QRect QuickNotesOverlay::buttonCornerIn(const QWidget *widget) {
    const QuickNotesOverlay *overlay = nullptr;
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w && !overlay; w = w->parentWidget()) {
        overlay = qobject_cast<const QuickNotesOverlay *>(w);
    }
    if (!overlay) {
        return {};
    }
    const QRect corner = overlay->buttonCorner().adjusted(-8, -8, 8, 8);
    const QRect mapped(widget->mapFrom(overlay, corner.topLeft()), corner.size());
    return mapped.intersected(widget->rect());
}

QWidget *QuickNotesOverlay::panel() const { return m_panel; }

bool QuickNotesOverlay::showsNoteDot() const { return m_button->showsDot(); }

void QuickNotesOverlay::buildBotao() {
    m_button = new QuickNotesButton(this);
    m_button->onHover = [this](bool hovered) {
        m_hovered = hovered;
        refresh();
    };
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // m_open stays true until the flush in fecharPainel() finishes, so the panel closes a
        // moment after the click.
        if (m_open) {
            spawn(fecharPainel());
        } else {
            abrirPainel();
        }
    });
}

void QuickNotesOverlay::buildPainel() {
    const AppColors &colors = AppColors::current();
    m_panel = new QuickNotesPanel(this);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_headerIcon = new QLabel;
    m_headerIcon->setFixedSize(20, 20);
    m_headerTitle = new QLabel;
    m_headerTitle->setTextFormat(Qt::PlainText);
    m_headerTitle->setFont(pixelFont(14, QFont::Bold));
    auto *close = new QToolButton;
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fechar"));
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, colors.onSurfaceVariant));
    close->setIconSize(QSize(20, 20));
    close->setObjectName(QStringLiteral("quickNotesHeaderClose"));
    connect(close, &QToolButton::clicked, this, [this] { spawn(fecharPainel()); });
    header->addWidget(m_headerIcon);
    header->addWidget(m_headerTitle, 1);
    header->addWidget(close);
    column->addLayout(header);

    m_tabChoice = new QWidget;
    auto *segments = new QHBoxLayout(m_tabChoice);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto segment = [&](const QString &label, QuarvGlyph glyph, int value) {
        auto *button = new QToolButton;
        button->setText(label);
        button->setCheckable(true);
        // A click toggles a checkable button by itself, even the one already chosen. refresh()
        // then sets both segments again from m_tab, which keeps exactly the current tab checked.
        button->setAutoExclusive(false);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(QIcon(noteGlyphPixmap(glyph, 16, colors.onSurface)));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, [this, value] { selecionarAba(value); });
        segments->addWidget(button);
        return button;
    };
    // The values 0 and 1 are those of m_tab and also the page order in m_body, so a new tab must
    // keep all three in step.
    m_notesSegment = segment(QStringLiteral("Anotacoes"), QuarvGlyph::note, 0);
    m_epiSegment = segment(QStringLiteral("EPI"), QuarvGlyph::safety, 1);
    column->addWidget(m_tabChoice);

    m_body = new QStackedWidget;
    m_body->addWidget(buildConteudoAnotacoes());
    m_epiBody = new QWidget;
    auto *epiColumn = new QVBoxLayout(m_epiBody);
    epiColumn->setContentsMargins(0, 0, 0, 0);
    epiColumn->setSpacing(4);
    m_epiClose = textButtonQuickNotes(QStringLiteral("Fechar"));
    connect(m_epiClose, &QPushButton::clicked, this, [this] { spawn(fecharPainel()); });
    // The delivery panel, made at each showing of the tab, goes above "Fechar"
    // and takes the whole height.
    epiColumn->addWidget(m_epiClose, 0, Qt::AlignRight | Qt::AlignBottom);
    m_body->addWidget(m_epiBody);
    column->addWidget(m_body, 1);
}

QWidget *QuickNotesOverlay::buildConteudoAnotacoes() {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("quickNotesField"));
    m_field->setPlaceholderText(
        QStringLiteral("Comprar fio de cobre\nVerificar preco alum.\nLigar fornecedor"));
    m_field->document()->setDocumentMargin(10);
    m_field->setFrameShape(QFrame::StyledPanel);
    column->addWidget(m_field, 1);

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *save = textButtonQuickNotes(QStringLiteral("Salvar"));
    connect(save, &QPushButton::clicked, this, [this] { spawn(salvarEFechar()); });
    m_pinButton = textButtonQuickNotes(QStringLiteral("Fixar"));
    connect(m_pinButton, &QPushButton::clicked, this, [this] { spawn(alternarFixar()); });
    auto *close = textButtonQuickNotes(QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, [this] { spawn(fecharPainel()); });
    row->addWidget(save);
    row->addWidget(m_pinButton);
    row->addStretch(1);
    row->addWidget(close);
    column->addLayout(row);
    return box;
}

// Rebuilds the visible state from the flags and can be called at any time, any number of times.
// Change the flags first and call this afterwards.
void QuickNotesOverlay::refresh() {
    if (!m_loaded) {
        m_panel->hide();
        m_button->hide();
        return;
    }
    const AppColors &colors = AppColors::current();
    const bool supplies = AppScope::root().get<NotificationAccess>().has(kSuppliesRight);
    const bool epi = supplies && m_tab == 1;
    m_headerIcon->setPixmap(noteGlyphPixmap(epi ? QuarvGlyph::safety : QuarvGlyph::note, 20, colors.primary));
    m_headerTitle->setText(epi ? QStringLiteral("Entrega de EPI") : QStringLiteral("Anotacao rapida"));
    m_tabChoice->setVisible(supplies);
    m_notesSegment->setChecked(m_tab == 0);
    m_epiSegment->setChecked(m_tab == 1);
    // Each showing of the delivery tab gets a new panel, which loads anew;
    // hiding it drops the panel and whatever it was still waiting for.
    const bool epiVisible = epi && m_open;
    if (!epiVisible && m_epiPanel) {
        // Deleting the widget also takes it out of the layout; the null pointer makes the next
        // showing create a fresh one.
        delete m_epiPanel;
        m_epiPanel = nullptr;
    }
    if (epiVisible && !m_epiPanel) {
        // The callback is handed to the delivery panel, so it holds a guarded pointer and does
        // nothing if the overlay is already gone.
        QPointer<QuickNotesOverlay> self(this);
        m_epiPanel = AppScope::root().get<QuickEpiPanelFactory>().create(
            [self] {
                if (self) {
                    self->m_autoCollapse->stop();
                }
            },
            m_epiBody);
        // The cast relies on buildPainel() having given m_epiBody a QVBoxLayout.
        static_cast<QVBoxLayout *>(m_epiBody->layout())->insertWidget(0, m_epiPanel, 1);
    }
    m_body->setCurrentIndex(epi ? 1 : 0);
    m_pinButton->setText(m_pinned ? QStringLiteral("Desfixar") : QStringLiteral("Fixar"));
    m_panel->setVisible(m_open);
    m_button->setVisible(true);
    m_button->setLook(m_hovered || m_open, !m_field->toPlainText().trimmed().isEmpty());
    // Must come after the button is made visible: placeButton() stops the watch for a hidden
    // button, and the watch is started only for a shown one.
    layoutOverlay();
}

void QuickNotesOverlay::layoutOverlay() {
    if (m_content) {
        m_content->setGeometry(rect());
    }
    // The panel's bottom edge lies 72 px above the overlay's, 8 px above the circle. In 800 × 600
    // the notes tab gives x 444, y 248 and height 280, ending at 528, while the circle starts at
    // 536.
    const int panelHeight = epiTabShown() ? 420 : 280;
    m_panel->setGeometry(width() - 16 - 340, height() - 72 - panelHeight, 340, panelHeight);
    // The button's box holds its shadow around the 48 × 48 circle.
    m_button->setGeometry(buttonCorner());
    placeButton();
    if (!m_button->isHidden() && isVisible() && !m_placeWatch->isActive()) {
        m_placeWatch->start();
    }
    // The order of the two calls keeps the panel above the content and the button above the panel.
    m_panel->raise();
    m_button->raise();
}

void QuickNotesOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutOverlay();
}

void QuickNotesOverlay::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A layout done while hidden neither searched for a clear place nor started the watch, so both
    // happen here.
    layoutOverlay();
}

void QuickNotesOverlay::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_placeWatch->stop();
}

bool QuickNotesOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        syncAutoCollapse();
    }
    // A widget of the content that shows, hides, moves or changes size may
    // come under the button or leave its corner: its place is looked at again
    // once the events in hand are handled.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize) &&
        !m_placeQueued && watched->isWidgetType() && m_content &&
        m_content->isAncestorOf(static_cast<QWidget *>(watched))) {
        // Folds a burst of events, such as a whole list being laid out, into one search. The flag
        // is cleared before the search so that later events can queue another.
        m_placeQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_placeQueued = false;
            placeButton();
        });
    }
    // The filter only observes; the events go on to their widgets.
    return QWidget::eventFilter(watched, event);
}

// Reopens on the tab last used, falling back to the notes when the supplies right is missing.
// m_open is set before refresh(), which shows the panel and creates the delivery panel from it.
void QuickNotesOverlay::abrirPainel() {
    m_open = true;
    if (!AppScope::root().get<NotificationAccess>().has(kSuppliesRight)) {
        m_tab = 0;
    }
    refresh();
    reagendarAutoCollapse();
    focusNoteAfterFrame();
}

void QuickNotesOverlay::focusNoteAfterFrame() {
    QPointer<QuickNotesOverlay> self(this);
    QTimer::singleShot(0, this, [self] {
        // The panel may have been closed or the tab switched before the queued call runs, so both
        // are checked again.
        if (self && self->m_open && self->m_tab == 0) {
            self->m_field->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Saves first and closes only after the flush succeeded; if the guarded wait reports false, m_open
// is left as it was and the text stays on screen.
QCoro::Task<> QuickNotesOverlay::fecharPainel() {
    m_autoCollapse->stop();
    QuickNotesPreferences::notifyTextChanged(m_field->toPlainText());
    const bool flushed = co_await guarded(this, QuickNotesPreferences::flush());
    if (!flushed) {
        co_return;
    }
    // Must precede clearFocus(): losing focus runs syncAutoCollapse(), which would start the timer
    // again if the panel still counted as open.
    m_open = false;
    m_field->clearFocus();
    refresh();
}

QCoro::Task<> QuickNotesOverlay::salvarEFechar() { co_await fecharPainel(); }

QCoro::Task<> QuickNotesOverlay::alternarFixar() {
    // The new state shows at once, before it is stored. The local copy is what this call stores,
    // while the test after the wait reads m_pinned again, so a second click in the meantime
    // decides whether the timer runs.
    m_pinned = !m_pinned;
    const bool pinned = m_pinned;
    refresh();
    const bool stored = co_await guarded(this, QuickNotesPreferences::setPinned(pinned));
    if (!stored) {
        co_return;
    }
    if (m_pinned) {
        m_autoCollapse->stop();
    } else {
        reagendarAutoCollapse();
    }
}

void QuickNotesOverlay::selecionarAba(int tab) {
    // Set before refresh() and clearFocus(), since both the page shown and the timer restart
    // triggered by the focus loss depend on it.
    m_tab = tab;
    refresh();
    if (tab == 1) {
        m_field->clearFocus();
        m_autoCollapse->stop();
    } else {
        reagendarAutoCollapse();
        focusNoteAfterFrame();
    }
}

void QuickNotesOverlay::onTextChanged() {
    QuickNotesPreferences::notifyTextChanged(m_field->toPlainText());
    // Each edit restarts the full countdown, even while the field has focus;
    // onAutoCollapseTimeout() then refuses to close under a focused field.
    reagendarAutoCollapse();
    refresh();
}

void QuickNotesOverlay::syncAutoCollapse() {
    if (m_field->hasFocus()) {
        m_autoCollapse->stop();
    } else {
        reagendarAutoCollapse();
    }
}

// Stops first in every case, so calling it when the panel is closed, pinned or on the delivery tab
// simply cancels a pending collapse.
void QuickNotesOverlay::reagendarAutoCollapse() {
    m_autoCollapse->stop();
    if (m_open && !m_pinned && m_tab == 0) {
        m_autoCollapse->start(std::chrono::milliseconds(kAutoCollapseMs));
    }
}

void QuickNotesOverlay::onAutoCollapseTimeout() {
    if (m_pinned || !m_open || m_tab != 0) {
        return;
    }
    // Closes only when the field has no focus and the keyboard height is zero; otherwise the timer
    // is set for another full period, and the check repeats until the user has left the field.
    if (quarvKeyboardHeight() <= 0 && !m_field->hasFocus()) {
        spawn(fecharPainel());
        return;
    }
    reagendarAutoCollapse();
}

}  // namespace qv
