/*
 * Builds a screen of three tabs from a title bar, a strip that holds the tab bar, and a stack of
 * bodies driven by that tab bar. The constructor wires them once; each show then decides between
 * the shell look and the stand-alone look, because the surroundings are known only when the widget
 * is placed. Label length depends on the top-level window's width, so updateLabels() runs on show,
 * on the screen's own resize and on the window's resize, which an event filter reports. The label
 * list, the list of body factories and the Tab enum are tied together only by index, so a change
 * of order must be made in all three.
 */
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/supplies/state/supplies_format.h"
#include "presentation/features/supplies/view/supplies_despesas_tab.h"
#include "presentation/features/supplies/view/supplies_itens_tab.h"
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kTitle = QStringLiteral("Gestão de Suprimentos e Despesas");

}  // namespace

GestaoSuprimentosScreen::GestaoSuprimentosScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gestaoSuprimentosScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleBar = new ScreenTitleBar({.title = kTitle,
                                     .objectName = QStringLiteral("suppliesTitleBar"),
                                     .backToolTip = QStringLiteral("Voltar"),
                                     .backObjectName = QStringLiteral("suppliesBack"),
                                     .notificationBell = false},
                                    this);
    m_titleBar->popPageOrCloseOnBack(this);
    layout->addWidget(m_titleBar);

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("suppliesTabStrip"));
    // A plain child widget does not fill itself with its palette's Window colour, so without this
    // flag the colour set by paintStrip() would not show.
    m_strip->setAutoFillBackground(true);
    auto *stripLayout = new QVBoxLayout(m_strip);
    stripLayout->setContentsMargins(8, 0, 8, 0);
    m_tabs = new QTabBar(m_strip);
    m_tabs->setObjectName(QStringLiteral("suppliesTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setElideMode(Qt::ElideRight);
    // The labels start in the same form as m_compact's initial false; updateLabels() replaces them
    // once a real width is known.
    for (const QString &label : suppliesTabLabels(false)) {
        m_tabs->addTab(label);
    }
    stripLayout->addWidget(m_tabs);
    layout->addWidget(m_strip);

    // Each tab's body is made when the tab first comes into view (so the
    // screen loads only what is shown); the expenses and withdrawals bodies
    // are kept from then on, the items tab keeps nothing while another is shown.
    m_bodies = new TabIndexedStackBody(m_tabs,
                                       {[this]() -> QWidget * { return new SuppliesDespesasTab(this); },
                                        [this]() -> QWidget * { return new SuppliesItensTab(this); },
                                        [this]() -> QWidget * { return new SuppliesRetiradasTab(this); }},
                                       0, this);
    m_bodies->setReleasedWhenLeft({itens});
    layout->addWidget(m_bodies, 1);
}

int GestaoSuprimentosScreen::currentTab() const { return m_tabs->currentIndex(); }

// Going through the tab bar makes a switch from code follow the same path as a click. QTabBar
// ignores an index out of range.
void GestaoSuprimentosScreen::setCurrentTab(int tab) { m_tabs->setCurrentIndex(tab); }

QWidget *GestaoSuprimentosScreen::tabBody(int tab) const { return m_bodies->bodyAt(tab); }

void GestaoSuprimentosScreen::paintStrip(bool inShell) {
    // In the shell the tab bar sits on a surface strip; alone it runs along
    // the bottom of the title bar, in its colours.
    const AppColors &colors = AppColors::current();
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, inShell ? colors.surface : colors.primary);
    m_strip->setPalette(palette);
    QPalette tabs = m_tabs->palette();
    // Both text roles get the same colour, so the labels look alike whichever of the two the
    // active style reads.
    tabs.setColor(QPalette::WindowText, inShell ? colors.onSurface : colors.onPrimary);
    tabs.setColor(QPalette::ButtonText, inShell ? colors.onSurface : colors.onPrimary);
    m_tabs->setPalette(tabs);
}

void GestaoSuprimentosScreen::updateLabels() {
    const QWidget *measured = window() ? window() : this;
    const bool compact = suppliesTabsCompact(measured->width());
    // Resizes come in bursts, so nothing is written while the mode is unchanged and the items
    // label already has the right text.
    if (compact == m_compact && m_tabs->tabText(itens) == suppliesTabLabels(compact).at(itens)) {
        return;
    }
    m_compact = compact;
    const QStringList labels = suppliesTabLabels(compact);
    for (int at = 0; at < labels.size(); ++at) {
        // Renaming the tabs in place keeps the current index, and with it the body shown; removing
        // and adding them again would move it.
        m_tabs->setTabText(at, labels.at(at));
    }
}

void GestaoSuprimentosScreen::showEvent(QShowEvent *event) {
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
    paintStrip(inShell);
    if (QWidget *top = window(); top && top != this) {
        // A screen can be shown many times; removing the filter first keeps it registered once per
        // window. When the screen is itself the window, resizeEvent() already covers it.
        top->removeEventFilter(this);
        top->installEventFilter(this);
    }
    updateLabels();
    QWidget::showEvent(event);
}

void GestaoSuprimentosScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    updateLabels();
}

bool GestaoSuprimentosScreen::eventFilter(QObject *watched, QEvent *event) {
    // Comparing with the current window() ignores resizes from a window the screen has since left.
    if (watched == window() && event->type() == QEvent::Resize) {
        updateLabels();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
