/*
 * Builds a dialog's widgets once from its Config, then sizes them for a screen as often as needed.
 * computeMetrics() turns config and screen figures into plain numbers and an arrangement without
 * touching a widget. The constructor stores that result before build(), which reads it, and
 * applyMetrics() then puts it onto the existing widgets. adaptToScreen() repeats the calculation
 * and the applying but never rebuilds. Which scroll areas exist is settled in build() by the same
 * config fields that computeMetrics() tests, so each arrangement finds the widgets it uses.
 */
#include "presentation/widgets/dialog/quarv_dialog_shell.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace qv {
namespace {

bool notBlank(const QString &text) {
    return !text.trimmed().isEmpty();
}

// The tinted disc with the dialog's icon.
class IconDisc : public QWidget {
public:
    IconDisc(int diameter, int iconSize, QColor accent, QuarvIcon icon, QWidget *parent)
        : QWidget(parent), m_iconSize(iconSize), m_accent(std::move(accent)), m_icon(std::move(icon)) {
        setFixedSize(diameter, diameter);
    }
    void setSizes(int diameter, int iconSize) {
        m_iconSize = iconSize;
        setFixedSize(diameter, diameter);
        // A new icon size with an unchanged diameter causes no resize, so the repaint is requested
        // here.
        update();
    }
    const QuarvIcon &icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPointF c = box.center();
        const qreal r = box.width() / 2.0;
        QRadialGradient glow(c, r);
        // The glow fades to fully transparent at the rim, which leaves no hard edge around the
        // inner disc.
        glow.setColorAt(0.0, withOpacity(m_accent, 0.20));
        glow.setColorAt(0.72, withOpacity(m_accent, 0.10));
        glow.setColorAt(1.0, withOpacity(m_accent, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r, r);
        p.setBrush(withOpacity(m_accent, 0.12));
        p.setPen(QPen(withOpacity(m_accent, 0.28), 1.0));
        p.drawEllipse(c, r * 0.78, r * 0.78);
        const qreal s = m_iconSize;
        // The icon is a square centred on the disc: size 56 in an 88 pixel disc starts at 44 - 28
        // = 16 from the left and top.
        m_icon.paint(&p, QRectF(c.x() - s / 2, c.y() - s / 2, s, s), m_accent);
    }

private:
    int m_iconSize;
    QColor m_accent;
    QuarvIcon m_icon;
};

QLabel *makePill(const QString &text, const QColor &accent, QWidget *parent) {
    auto *pill = new QLabel(text, parent);
    // Plain text shows any markup in the caller's string as typed instead of interpreting it.
    pill->setTextFormat(Qt::PlainText);
    pill->setObjectName(QStringLiteral("quarvContextChip"));
    pill->setFont(pixelFont(14, QFont::DemiBold));
    const AppColors &colors = AppColors::current();
    const QColor fill = withOpacity(accent, 0.12);
    const QColor border = withOpacity(accent, 0.30);
    // Each arg() call fills the lowest marker left, so the calls must keep the order of %1 to %9:
    // fill, border, then text colour.
    pill->setStyleSheet(QStringLiteral("QLabel#quarvContextChip { background: rgba(%1,%2,%3,%4); "
                                       "border: 1px solid rgba(%5,%6,%7,%8); border-radius: 12px; "
                                       "padding: 4px 12px; color: %9; }")
                            .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha())
                            .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alpha())
                            .arg(colors.onSurface.name()));
    pill->setAlignment(Qt::AlignCenter);
    pill->setWordWrap(true);
    return pill;
}

}  // namespace

QuarvDialogShell::Metrics QuarvDialogShell::computeMetrics(const Config &config,
                                                           const QuarvScreenMetrics &screen) {
    Metrics m;
    const qreal w = screen.size.width();
    const qreal h = screen.size.height();
    const qreal keyboard = screen.keyboardHeight;
    const qreal frameInset = config.dense ? 16 : 48;
    // The floor of 240 holds even when the keyboard takes nearly everything. A regular dialog on a
    // height of 700 without keyboard gets 700 - 48 - 16 = 636; on 400 with a keyboard of 250 the
    // sum is 86 and becomes 240.
    m.availableHeight = qMax<qreal>(240, h - frameInset - keyboard - 16);

    // A footer replaces the actions altogether, so only one of the two lists is counted, as in
    // build().
    const int buttons = static_cast<int>(!config.footer.isEmpty() ? config.footer.size() : config.actions.size());
    m.hasActionArea = buttons > 0;
    // Two buttons share a row from a width of 520 up; at 519 they stack, and three or more stack
    // at any width.
    m.stacked = w < 520 || buttons >= 3;
    if (!m.hasActionArea) {
        m.actionsHeight = 0;
    } else if (m.stacked) {
        // Counts 44 per button and 10 between neighbours: three buttons need 132 + 20 = 152.
        m.actionsHeight = 44.0 * buttons + qMax(0, 10 * (buttons - 1));
    } else {
        m.actionsHeight = 48;
    }

    m.padding = config.dense ? QMargins(20, 12, 20, 12) : QMargins(28, 32, 28, 24);
    const qreal verticalPadding = m.padding.top() + m.padding.bottom();
    m.discDiameter = config.compactHeader ? 64 : 88;
    m.iconSize = config.compactHeader ? 36 : quarvDialogTypeStyle(config.type).iconSize;
    m.gapUnderDisc = config.dense ? 10 : 22;
    m.detailsGap = config.dense ? 10 : 16;
    m.actionsGap = config.dense ? 12 : 22;

    const bool hasDetails = config.details != nullptr;
    // Adds fixed allowances instead of measuring widgets. A regular dialog with a message, details
    // and two buttons in a row gives 56 + 88 + 22 + 44 + 60 + 16 + 22 + 48 = 356.
    qreal e = verticalPadding + m.discDiameter + m.gapUnderDisc + 44;
    if (notBlank(config.contextChip)) {
        e += 48;
    }
    if (notBlank(config.message)) {
        e += 60;
    }
    if (hasDetails) {
        e += m.detailsGap;
    }
    if (m.hasActionArea) {
        e += m.actionsGap + m.actionsHeight;
    }
    m.headerEstimate = e;

    const qreal a = m.availableHeight;
    const qreal detailsCap = config.detailsMaxHeight.value_or(qMax<qreal>(0.55 * a, 120));
    // The cap is applied last, so a caller's detailsMaxHeight below 96 still wins over that floor.
    // With 636 available and an estimate of 356, the default cap is 349.8 and the room left is
    // 280, so the details get 280.
    m.detailsHeight = qMin(detailsCap, qMax<qreal>(a - e, 96));
    // What remains for the scrolled body once padding and action area are taken off: 636 - 56 - 70
    // = 510, and never less than 120.
    m.scrollLimit = qMax<qreal>(a - verticalPadding - (m.hasActionArea ? m.actionsGap + m.actionsHeight : 0), 120);

    // An offered height of zero or less counts as no limit and cannot select flexibleScroll.
    const bool offeredFinite = screen.offeredHeight > 0;
    // Dense with details is tested first and wins even when the config is not scrollable. After
    // that, an estimate of 356 selects flexibleScroll for offered heights below 380, provided
    // there are buttons.
    if (config.dense && hasDetails) {
        m.arrangement = Arrangement::denseFill;
    } else if (config.scrollable && m.hasActionArea && offeredFinite && screen.offeredHeight < e + 24) {
        m.arrangement = Arrangement::flexibleScroll;
    } else if (config.scrollable) {
        m.arrangement = Arrangement::fittedScroll;
    } else {
        m.arrangement = Arrangement::plain;
    }
    return m;
}

QuarvDialogShell::QuarvDialogShell(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    // The colours are settled before build(), because the disc, the chip and the primary buttons
    // receive them there. A custom accent also colours the buttons unless primaryActionColor is
    // given.
    m_accent = m_config.accentColor.value_or(quarvDialogTypeStyle(m_config.type).accent);
    m_actionColor = m_config.primaryActionColor.value_or(m_accent);
    m_metrics = computeMetrics(m_config, quarvScreenMetricsFor(this));
    build();
    applyMetrics();
}

// A caller's icon that is null counts as absent, so the type's icon is drawn instead of an empty
// disc.
QuarvIcon QuarvDialogShell::shownIcon() const {
    if (m_config.icon && !m_config.icon->isNull()) {
        return *m_config.icon;
    }
    return QuarvIcon(quarvDialogTypeStyle(m_config.type).icon);
}

// Runs once, from the constructor. Paddings and gaps are set only here, which works because they
// depend on config.dense and not on the screen; a gap that came to vary with the screen would have
// to be set in applyMetrics() too. Widgets created without a parent get one when they are placed
// in a layout or scroll area.
void QuarvDialogShell::build() {
    const AppColors &colors = AppColors::current();
    setMaximumWidth(qRound(m_config.maxWidth));

    // Header: disc, title, chip, message.
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("quarvDialogHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    m_disc = new IconDisc(m_metrics.discDiameter, m_metrics.iconSize, m_accent, shownIcon(), header);
    m_disc->setObjectName(QStringLiteral("quarvDialogIconDisc"));
    headerLayout->addWidget(m_disc, 0, Qt::AlignHCenter);
    headerLayout->addSpacing(m_metrics.gapUnderDisc);

    auto *title = new QLabel(m_config.title, header);
    title->setObjectName(QStringLiteral("quarvDialogTitle"));
    title->setFont(pixelFont(24, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    setTextColor(title, colors.onSurface);
    headerLayout->addWidget(title);

    // Trimming here matches notBlank() in computeMetrics(), so a chip or message of spaces adds
    // neither a row nor height to the estimate.
    const QString chip = m_config.contextChip.trimmed();
    if (!chip.isEmpty()) {
        headerLayout->addSpacing(12);
        // Centred between stretches rather than by alignment: the row gives the
        // wrapping pill the height of the lines it takes at the width it gets.
        auto *chipRow = new QHBoxLayout;
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->addStretch(1);
        chipRow->addWidget(makePill(chip, m_accent, header));
        chipRow->addStretch(1);
        headerLayout->addLayout(chipRow);
    }
    const QString message = m_config.message.trimmed();
    if (!message.isEmpty()) {
        headerLayout->addSpacing(16);
        auto *label = new QLabel(message, header);
        label->setObjectName(QStringLiteral("quarvDialogMessage"));
        label->setFont(pixelFont(14, QFont::Normal));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, colors.onSurfaceVariant);
        headerLayout->addWidget(label);
    }

    // Body: header and details.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("quarvDialogBody"));
    m_body->setAutoFillBackground(false);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(header);
    // Must stay the same condition as the denseFill test in computeMetrics(); otherwise
    // applyMetrics() could reach for a body scroll area that was not created.
    const bool denseFill = m_config.dense && m_config.details;
    if (m_config.details) {
        bodyLayout->addSpacing(m_metrics.detailsGap);
        // Only the details scroll in this case, so the header stays in view while stretch 1 gives
        // the details the height left over.
        if (denseFill && m_config.scrollable) {
            m_detailsScroll = new QuarvFitScrollArea;
            m_detailsScroll->setFitToContent(false);
            m_detailsScroll->setContent(m_config.details);
            bodyLayout->addWidget(m_detailsScroll, 1);
        } else {
            bodyLayout->addWidget(m_config.details, denseFill ? 1 : 0);
        }
    }

    // Action area: the footer, or one button per action.
    QList<QWidget *> buttons;
    // Footer widgets are used as they come: onAction is not connected to them.
    if (!m_config.footer.isEmpty()) {
        buttons = m_config.footer;
    } else {
        for (const QuarvDialogAction &action : m_config.actions) {
            // The lambda keeps its own copies of the callback and the action, so it does not
            // depend on the loop variable. Without a callback the button still has a handler, and
            // a press does nothing.
            auto press = [onAction = m_config.onAction, action] {
                if (onAction) {
                    onAction(action);
                }
            };
            // A destructive action gets the prominent button even when it is not primary, but only
            // a primary one can become the default for Enter.
            if (action.primary || action.destructive) {
                auto *button = new QuarvDialogPrimaryButton({.label = action.label,
                                                             .onPressed = press,
                                                             .accent = m_actionColor,
                                                             .destructive = action.destructive,
                                                             .icon = {},
                                                             .fullWidth = m_metrics.stacked,
                                                             .autofocus = false});
                // The route (a QDialog) hands Enter to its default button.
                button->setDefault(m_config.enterPressesPrimary && action.primary);
                buttons.append(button);
            } else {
                buttons.append(new QuarvDialogSecondaryButton(
                    {.label = action.label, .onPressed = press, .fullWidth = m_metrics.stacked}));
            }
        }
    }

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(m_metrics.padding);
    m_root->setSpacing(0);
    // In the dense fill case the details already have their own scrolling or none, so the body
    // goes straight into the root layout and m_bodyScroll stays null.
    if (m_config.scrollable && !denseFill) {
        m_bodyScroll = new QuarvFitScrollArea;
        m_bodyScroll->setObjectName(QStringLiteral("quarvDialogScroll"));
        m_bodyScroll->setContent(m_body);
        m_root->addWidget(m_bodyScroll);
    } else {
        m_root->addWidget(m_body, denseFill ? 1 : 0);
    }
    // With no buttons m_actionArea and m_actionBar stay null, which is why applyMetrics() checks
    // the bar first.
    if (!buttons.isEmpty()) {
        m_actionArea = new QWidget;
        m_actionArea->setObjectName(QStringLiteral("quarvDialogActions"));
        auto *areaLayout = new QVBoxLayout(m_actionArea);
        areaLayout->setContentsMargins(0, m_metrics.actionsGap, 0, 0);
        areaLayout->setSpacing(0);
        m_actionBar = new QuarvDialogActionBar(buttons, m_metrics.stacked, m_actionArea);
        areaLayout->addWidget(m_actionBar);
        m_root->addWidget(m_actionArea);
        // A row whose longest label would not fit its equal share widens the
        // dialog instead of cutting the label short.
        if (!m_actionBar->isStackedNow()) {
            // The limit is only ever raised: a row of 470 with paddings of 28 on both sides needs
            // 526, so a maximum of 480 becomes 526 while 560 stays.
            const int row = m_actionBar->rowWidthWithoutEliding() + m_metrics.padding.left() + m_metrics.padding.right();
            setMaximumWidth(qMax(maximumWidth(), row));
        }
    }
}

// Can be repeated for every screen change, as it only sets properties on widgets that build()
// made.
void QuarvDialogShell::applyMetrics() {
    const Metrics &m = m_metrics;
    // build() puts nothing but an IconDisc in m_disc, which makes the static cast valid; the class
    // has no Q_OBJECT, so qobject_cast could not be used.
    if (auto *disc = static_cast<IconDisc *>(m_disc)) {
        disc->setSizes(m.discDiameter, m.iconSize);
    }
    if (m_actionBar) {
        m_actionBar->setStacked(m.stacked);
        // The width of caller-supplied footer widgets is left alone; only buttons made in build()
        // follow the stacking.
        if (m_config.footer.isEmpty()) {
            for (QWidget *button : m_actionBar->buttons()) {
                if (auto *primary = qobject_cast<QuarvDialogPrimaryButton *>(button)) {
                    primary->setFullWidth(m.stacked);
                } else if (auto *secondary = qobject_cast<QuarvDialogSecondaryButton *>(button)) {
                    secondary->setFullWidth(m.stacked);
                }
            }
        }
    }
    const int a = qRound(m.availableHeight);
    int minimum = 0;
    switch (m.arrangement) {
    case Arrangement::denseFill:
        // The dialog stays tall even with short details: 636 available gives a minimum of 585.
        minimum = qRound(0.92 * m.availableHeight);
        break;
    case Arrangement::flexibleScroll:
        // A screen change can switch between the two scroll cases, so both set the same three
        // properties and each undoes the other's values.
        m_bodyScroll->setFitToContent(false);
        m_bodyScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_root->setStretchFactor(m_bodyScroll, 1);
        // Minimum and maximum become equal, which pins the dialog to the whole available height.
        minimum = a;
        break;
    case Arrangement::fittedScroll:
        m_bodyScroll->setFitToContent(true);
        m_bodyScroll->setMaximumHeight(qRound(m.scrollLimit));
        m_root->setStretchFactor(m_bodyScroll, 0);
        break;
    case Arrangement::plain:
        if (m_config.details) {
            m_config.details->setMaximumHeight(qRound(m.detailsHeight));
        }
        break;
    }
    setMinimumHeight(qMin(minimum, a));
    setMaximumHeight(a);
    updateGeometry();
}

// Colours, icon and widgets remain those of construction; only the figures are renewed.
void QuarvDialogShell::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_metrics = computeMetrics(m_config, metrics);
    applyMetrics();
}

// A shell without an enclosing route measures itself again whenever it is shown, since the
// constructor's figures may predate its final window. Inside a route it does not adapt itself
// here.
void QuarvDialogShell::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!QuarvDialogRoute::enclosing(this)) {
        adaptToScreen(quarvScreenMetricsFor(this));
    }
}

}  // namespace qv
