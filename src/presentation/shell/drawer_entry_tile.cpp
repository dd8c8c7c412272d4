#include "presentation/shell/drawer_entry_tile.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/navigation/drawer_entries.h"
#include "presentation/shell/recuperados_beta_selo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {
namespace {

QString tileColorName(const QColor &color) { return color.name(QColor::HexArgb); }

}  // namespace

DrawerEntryLook DrawerEntryLook::of(const DrawerEntry &entry) {
    return {entry.title, entry.subtitle, entry.trailing, entry.icon, entry.legacyColor, entry.betaSeal};
}

DrawerEntryTile::DrawerEntryTile(const DrawerEntryLook &entry, const MonochromeVisualBuildContext &look,
                                 bool legacyColors, QWidget *parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("drawerEntry"));
    setText(entry.title);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hover = withOpacity(look.colors().onSurface, 0.08);
    m_selectedColor = withOpacity(look.colors().primary, 0.14);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    auto *icon = new QLabel(this);
    const QColor iconColor = look.monoNavIconColor(QColor::fromRgba(entry.legacyColor), legacyColors);
    icon->setPixmap(QuarvIcon(entry.icon).pixmap(24, iconColor, devicePixelRatioF()));
    icon->setFixedSize(24, 24);
    icon->setProperty("iconColor", iconColor);
    icon->setProperty("glyph", QString::fromLatin1(quarvGlyphIconName(entry.icon)));
    icon->setObjectName(QStringLiteral("drawerEntryIcon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new QLabel(entry.title, this);
    title->setObjectName(QStringLiteral("drawerEntryTitle"));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(tileColorName(look.colors().onSurface)));
    QFont titleFont = title->font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    titleRow->addWidget(title);
    if (entry.betaSeal) {
        titleRow->addWidget(new RecuperadosBetaSelo(this));
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (!entry.subtitle.isEmpty()) {
        const ThemeTextStyle style = look.monoNavSubtitleStyle(QColor::fromRgba(kLegacySubtitleColor), legacyColors);
        auto *subtitle = new QLabel(entry.subtitle, this);
        subtitle->setObjectName(QStringLiteral("drawerEntrySubtitle"));
        subtitle->setWordWrap(true);
        // The theme's subtitle colour, darkened or lightened in its hue until it reads on the panel.
        const QColor shown = readableTextColor(style.color, drawerPanelColor());
        subtitle->setStyleSheet(
            QStringLiteral("color: %1; font-size: %2px;").arg(tileColorName(shown)).arg(qRound(style.fontSize)));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);

    if (!entry.trailing.isEmpty()) {
        const QColor keyColor =
            look.colors().onSurfaceVariant.isValid() ? look.colors().onSurfaceVariant : look.colors().onSurface;
        auto *trailing = new QLabel(entry.trailing, this);
        trailing->setObjectName(QStringLiteral("drawerEntryTrailing"));
        trailing->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 500;").arg(tileColorName(keyColor)));
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    for (QLabel *label : findChildren<QLabel *>()) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void DrawerEntryTile::setSelected(bool selected) {
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    update();
}

QSize DrawerEntryTile::sizeHint() const { return layout()->sizeHint().expandedTo(QSize(0, 48)); }

void DrawerEntryTile::paintEvent(QPaintEvent *) {
    if (!m_selected && !underMouse() && !isDown()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF pill = QRectF(rect()).adjusted(8, 2, -8, -2);
    if (m_selected) {
        p.setBrush(m_selectedColor);
        p.drawRoundedRect(pill, 24, 24);
    }
    if (underMouse() || isDown()) {
        p.setBrush(isDown() ? withOpacity(m_hover, 0.2) : m_hover);
        p.drawRoundedRect(pill, 24, 24);
    }
}

DrawerScrim::DrawerScrim(std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_onDismiss(std::move(onDismiss)) {
    setObjectName(QStringLiteral("drawerLayer"));
    setFocusPolicy(Qt::StrongFocus);
}

DrawerScrim::Panel DrawerScrim::addPanel(const QString &panelName, const QString &listName) {
    Panel out;
    out.panel = new QWidget(this);
    out.panel->setObjectName(panelName);
    out.panel->setAttribute(Qt::WA_StyledBackground);
    // Taps on the panel itself must not reach the scrim behind it.
    out.panel->setAttribute(Qt::WA_NoMousePropagation);
    auto *panelLayout = new QVBoxLayout(out.panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    out.list = new QScrollArea(out.panel);
    out.list->setObjectName(listName);
    out.list->setWidgetResizable(true);
    out.list->setFrameShape(QFrame::NoFrame);
    out.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLayout->addWidget(out.list);
    return out;
}

void DrawerScrim::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void DrawerScrim::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (m_onDismiss) {
        m_onDismiss();
    }
}

void DrawerScrim::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_onDismiss) {
        event->accept();
        m_onDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *buildTenantCodeChip(const QString &label, const AppColors &colors, QWidget *parent,
                             const QColor &background) {
    auto *chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("tenantChip"));
    chip->setAttribute(Qt::WA_StyledBackground);
    const QString fill =
        background.isValid() ? QStringLiteral(" background: %1;").arg(tileColorName(background)) : QString();
    chip->setStyleSheet(QStringLiteral("QWidget#tenantChip { border: 1px solid %1; border-radius: 14px;%2 }")
                            .arg(tileColorName(colors.outlineVariant.isValid() ? colors.outlineVariant : colors.outline),
                                 fill));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    auto *icon = new QLabel(chip);
    icon->setPixmap(QuarvIcon(QuarvGlyph::badge).pixmap(14, colors.primary, chip->devicePixelRatioF()));
    row->addWidget(icon);
    auto *text = new QLabel(label, chip);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("tenantChipLabel"));
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(tileColorName(colors.onSurface)));
    row->addWidget(text);
    return chip;
}

QColor drawerPanelColor() {
    const std::optional<ThemeData> &theme = AppliedTheme::instance().current();
    return theme && theme->components.drawerBackground.isValid() ? theme->components.drawerBackground
                                                                  : AppColors::current().surface;
}

ThemeSettings drawerThemeSettings() {
    ThemeSettings settings = themeControllerProvider().state();
    if (AppScope::root().get<OrganizacaoContextoController>().filialOperationalSkinActive()) {
        settings = applyFilialOperationalSkin(settings);
    }
    return settings;
}

}  // namespace qv
