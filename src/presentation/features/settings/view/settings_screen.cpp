/*
 * Shows the settings hub as two tabs of shortcut cards whose pages open over it.
 * TabIndexedStackBody is given two builder functions for the tab bodies, and these take their
 * cards from settings_hub_targets. A tap goes from the card's callback to openSettings, which
 * pushes the page and waits until it closes. Meanwhile m_openPages and holdReentry keep the return
 * from counting as a new entry into the hub. The title bar is shown only when the screen stands
 * outside the app shell.
 */
#include "presentation/features/settings/view/settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/config/environment.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/state/settings_hub_layout.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// The "Operações" cards in rows: every card takes the width the available
// width gives it, and the box is as tall as its rows.
class SettingsCardFlow final : public QWidget {
public:
    explicit SettingsCardFlow(QWidget *parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("settingsCardFlow"));
        m_flow = new QuarvFlowLayout(kSettingsHubSpacing, this);
        m_flow->setContentsMargins(kSettingsHubSpacing, kSettingsHubSpacing, kSettingsHubSpacing,
                                   kSettingsHubSpacing);
    }

    void add(QWidget *card) {
        m_cards.append(card);
        m_flow->addWidget(card);
    }
    const QList<QWidget *> &cards() const { return m_cards; }

protected:
    // Sets the card widths before asking the layout for its height, which depends on them. The
    // margins on both sides come off first: with a spacing of 16, a width of 832 would leave 800,
    // and a width under 32 would leave 0 rather than a negative number.
    void resizeEvent(QResizeEvent *event) override {
        const int available = std::max(0, event->size().width() - 2 * kSettingsHubSpacing);
        const int width = settingsHubCardWidth(available);
        for (QWidget *card : m_cards) {
            card->setFixedWidth(width);
        }
        setMinimumHeight(m_flow->heightForWidth(event->size().width()));
        QWidget::resizeEvent(event);
    }

private:
    QuarvFlowLayout *m_flow = nullptr;
    QList<QWidget *> m_cards;
};

// The scroll area takes ownership of the content. With the horizontal bar off, the content has to
// fit the width it is given.
QWidget *hubScrolling(QWidget *content, const QString &objectName) {
    QScrollArea *scroll =
        ScreenPageFrame::newScrollArea({.objectName = objectName, .horizontalScrollBar = Qt::ScrollBarAlwaysOff});
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

SettingsScreen::SettingsScreen(QWidget *parent) : SettingsScreen(Environment::nfeModuleEnabled(), parent) {}

SettingsScreen::SettingsScreen(bool nfeModuleEnabled, QWidget *parent)
    : QWidget(parent), TabResetOnActivateMixin(this), m_nfeModuleEnabled(nfeModuleEnabled) {
    setObjectName(QStringLiteral("settingsScreen"));
    ScreenPageFrame frame(this);
    m_layout = frame.pageLayout();
    m_titleBar = frame.addTitleBar(
        {.title = kTitle, .objectName = QStringLiteral("settingsTitleBar"), .notificationBell = true});

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("settingsHubTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(true);
    m_tabBar->setAutoFillBackground(true);
    // The automatic fill paints with the Window colour, so only that role is replaced, in a copy
    // of the bar's own palette.
    QPalette pal = m_tabBar->palette();
    pal.setColor(QPalette::Window, AppColors::current().surface);
    m_tabBar->setPalette(pal);
    m_tabBar->addTab(kTabOperations);
    m_tabBar->addTab(kTabExperience);
    m_tabBar->setCurrentIndex(0);
    frame.addAboveBody(m_tabBar);
    initTabResetOnActivate(m_tabBar);
    rebuildTabs();
    updateFrame();
}

// The child widgets still exist in this body, because QWidget's destructor deletes them later, so
// a focused one can still be found.
SettingsScreen::~SettingsScreen() {
    // The keyboard focus is released with the screen.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        focus->clearFocus();
    }
}

// Also serves the first build, when m_body is null. An old body is hidden at once because
// deleteLater leaves it alive until the event loop runs, and it could otherwise be seen beside the
// new one.
void SettingsScreen::rebuildTabs() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new TabIndexedStackBody(m_tabBar, {[this] { return buildOperationsTab(); },
                                                [this] { return buildExperienceTab(); }},
                                     tabBodyResetKey(), this);
    m_body->setObjectName(QStringLiteral("settingsHubBody"));
    m_layout->addWidget(m_body, 1);
}

// The callback outlives target, which is a loop element or a temporary at the callers, so it
// copies the builder and the title.
SettingsShortcutCard *SettingsScreen::makeCard(const SettingsHubTarget &target, QWidget *parent) {
    const QPointer<SettingsScreen> self(this);
    const std::function<QWidget *()> screen = target.screen;
    const QString title = target.title;
    return new SettingsShortcutCard(target.icon, target.title, target.subtitle,
                                    [self, screen, title] {
                                        if (self) {
                                            // The page is created at the tap, a new one for each
                                            // tap; a target with no builder gets the not-available
                                            // page.
                                            spawn(self->openSettings(screen ? screen()
                                                                            : settingsHubUnavailablePage(title)));
                                        }
                                    },
                                    parent);
}

QWidget *SettingsScreen::buildOperationsTab() {
    auto *flow = new SettingsCardFlow;
    for (const SettingsHubTarget &target : settingsHubOperationsTargets(m_nfeModuleEnabled)) {
        flow->add(makeCard(target, flow));
    }
    return hubScrolling(flow, QStringLiteral("settingsOperationsTab"));
}

QWidget *SettingsScreen::buildExperienceTab() {
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn(
        {.margins = {kSettingsHubSpacing, kSettingsHubSpacing, kSettingsHubSpacing, kSettingsHubSpacing},
         .spacing = kSettingsHubSpacing});
    QWidget *list = column.widget;
    QVBoxLayout *layout = column.layout;
    layout->addWidget(makeCard(settingsHubThemeTarget(), list));

    auto *tips = new QFrame(list);
    tips->setObjectName(QStringLiteral("settingsTipsCard"));
    tips->setFrameShape(QFrame::StyledPanel);
    auto *tipsLayout = new QVBoxLayout(tips);
    tipsLayout->setContentsMargins(20, 16, 20, 16);
    auto *heading = new QLabel(kTipsTitle, tips);
    QFont bold = heading->font();
    bold.setWeight(QFont::Bold);
    heading->setFont(bold);
    tipsLayout->addWidget(heading);
    auto *text = new QLabel(kTipsText, tips);
    text->setWordWrap(true);
    tipsLayout->addWidget(text);
    layout->addWidget(tips);
    layout->addStretch(1);
    return hubScrolling(list, QStringLiteral("settingsExperienceTab"));
}

// Gives an empty list when there is no body or bodyAt returns no page for the tab, so callers need
// no check of their own.
QList<SettingsShortcutCard *> SettingsScreen::cards(int tab) const {
    QList<SettingsShortcutCard *> out;
    QWidget *page = m_body ? m_body->bodyAt(tab) : nullptr;
    if (!page) {
        return out;
    }
    // In layout order: the flow keeps the order the cards were added in.
    const auto found = page->findChildren<SettingsShortcutCard *>();
    for (SettingsShortcutCard *card : found) {
        out.append(card);
    }
    return out;
}

// m_openPages is a count rather than a flag so that calls can overlap: with two pages open,
// closing one leaves 1 and the hold stays; closing the other gives 0 and lifts it.
QCoro::Task<> SettingsScreen::openSettings(QWidget *page) {
    // Coming back from the page is not entering the hub again.
    ++m_openPages;
    holdReentry(true);
    auto pushing = Router::pushPageFrom(this, page);
    // The outer optional is empty when the hub was destroyed during the wait, and its counter must
    // not be touched then. The inner one is the page's own result, which is not used.
    const std::optional<std::optional<QVariant>> closed = co_await guarded(this, std::move(pushing));
    if (!closed) {
        co_return;  // the hub is gone
    }
    if (--m_openPages == 0) {
        holdReentry(false);
    }
}

// Runs in the constructor and again at every show, since the screen can be placed in the shell
// after it was built.
void SettingsScreen::updateFrame() {
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
}

void SettingsScreen::showEvent(QShowEvent *event) {
    updateFrame();
    QWidget::showEvent(event);
}

}  // namespace qv
