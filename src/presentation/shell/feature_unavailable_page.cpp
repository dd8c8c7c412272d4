/*
 * Builds the placeholder a shell route shows in place of its feature: an icon, the feature's name
 * and a notice in one centred column, with a drawer button on top when asked for. forRoute derives
 * both constructor arguments from the matched route, so the title and the button follow what the
 * shell does for the same location. The contents are set once, in the constructor.
 */
#include "presentation/shell/feature_unavailable_page.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/navigation/drawer_entries.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

// The initializer list moves featureTitle into m_title, so the body has to read m_title; the
// parameter no longer holds the text.
FeatureUnavailablePage::FeatureUnavailablePage(QString featureTitle, bool withMenuButton, QWidget *parent)
    : QWidget(parent), m_title(std::move(featureTitle)), m_hasMenuButton(withMenuButton) {
    setObjectName(QStringLiteral("featureUnavailablePage"));
    const AppColors &colors = AppColors::current();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 16);
    root->setSpacing(0);
    if (withMenuButton) {
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(new DesktopDrawerMenuButton(this), 0, Qt::AlignLeft);
        top->addStretch(1);
        root->addLayout(top);
    }
    // This stretch of 1 and the closing one of 2 share the spare height: with 300 pixels left
    // over, 100 go above the icon and 200 below the notice.
    root->addStretch(1);

    auto *icon = new QLabel(this);
    icon->setPixmap(QuarvIcon(QuarvGlyph::info).pixmap(48, colors.primary, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    root->addWidget(icon);
    root->addSpacing(12);

    auto *title = new QLabel(m_title, this);
    title->setObjectName(QStringLiteral("featureUnavailableTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    root->addWidget(title);
    root->addSpacing(8);

    auto *message = new QLabel(kMessage, this);
    message->setObjectName(QStringLiteral("featureUnavailableMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QPalette pal = message->palette();
    pal.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    message->setPalette(pal);
    root->addWidget(message);
    root->addStretch(2);
}

// The page is created without a parent, so the caller has to take ownership of it.
FeatureUnavailablePage *FeatureUnavailablePage::forRoute(const RouteMatch &match) {
    const QString location = match.location.isEmpty() ? match.path : match.location;
    return new FeatureUnavailablePage(shellTitleForLocation(location), !shellShowsAppBarFor(location));
}

}  // namespace qv
