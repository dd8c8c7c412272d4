/*
 * Builds and paints one clickable settings card and runs the action handed to it. The constructor
 * lays out the child labels once, and their text stays as built. A left-button release and the
 * Return, Enter and Space keys both end in tap(), which calls the stored action. paintEvent()
 * draws the rounded background and border itself and reads the focus state on each paint, so a
 * focused card gets a stronger tint and a thicker line.
 */
#include "presentation/features/settings/widgets/settings_shortcut_card.h"

#include "core_ui/theme/app_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kCardBadge = 52;
constexpr int kCardSymbol = 26;
constexpr qreal kCardRadius = 28;

QColor cardAccent(qreal opacity) { return withOpacity(QColor::fromRgba(SettingsShortcutCard::kAccent), opacity); }

}  // namespace

// Title and subtitle are moved into the members before the body runs, so the body has to read
// m_title and m_subtitle; the parameters are already moved-from.
SettingsShortcutCard::SettingsShortcutCard(QuarvIcon icon, QString title, QString subtitle,
                                           std::function<void()> onTap, QWidget *parent)
    : QFrame(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("settingsShortcutCard"));
    // keyPressEvent() depends on this: with the default policy the card could not take focus by
    // Tab or by click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(8);

    auto *badge = new QLabel(this);
    badge->setFixedSize(kCardBadge, kCardBadge);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(icon.pixmap(kCardSymbol, QColor::fromRgba(kAccent), devicePixelRatioF()));
    // Half of 52 gives a radius of 26, which turns the square label into a circle. The colour
    // spells out kAccent (0x3B82F6 is 59, 130, 246), so a changed accent has to be entered here
    // too.
    badge->setStyleSheet(QStringLiteral("background: rgba(59,130,246,36); border-radius: %1px;").arg(kCardBadge / 2));
    layout->addWidget(badge, 0, Qt::AlignLeft);

    auto *titleLabel = new QLabel(m_title, this);
    titleLabel->setObjectName(QStringLiteral("settingsShortcutTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel);

    auto *subtitleLabel = new QLabel(m_subtitle, this);
    subtitleLabel->setObjectName(QStringLiteral("settingsShortcutSubtitle"));
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    QPalette pal = subtitleLabel->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    subtitleLabel->setPalette(pal);
    layout->addWidget(subtitleLabel);
    layout->addStretch(1);

    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    auto *open = new QLabel(this);
    open->setObjectName(QStringLiteral("settingsShortcutOpen"));
    open->setText(kOpen + QStringLiteral("  →"));
    // The link's blue is the tint's darker shade, so the word reads at 3:1 and more on it.
    open->setStyleSheet(QStringLiteral("color: rgb(29,78,216); background: rgba(59,130,246,28); "
                                       "border-radius: 10px; padding: 3px 10px; font-weight: 600;"));
    foot->addWidget(open);
    layout->addLayout(foot);
}

void SettingsShortcutCard::tap() {
    if (m_onTap) {
        m_onTap();
    }
}

void SettingsShortcutCard::mouseReleaseEvent(QMouseEvent *event) {
    // Dragging off the card before letting go cancels the click, because the release position must
    // still lie inside it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SettingsShortcutCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SettingsShortcutCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1 px line on whole pixels: a 200 px wide card is stroked from
    // 0.5 to 199.5, so its edge is neither blurred nor cut.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kCardRadius, kCardRadius);
    painter.fillPath(path, AppColors::current().surface);
    // The tint is nearly transparent and needs the opaque surface fill under it.
    painter.fillPath(path, cardAccent(hasFocus() ? 0.10 : 0.05));
    painter.setPen(QPen(cardAccent(hasFocus() ? 0.55 : 0.22), hasFocus() ? 2.0 : 1.0));
    painter.drawPath(path);
}

}  // namespace qv
