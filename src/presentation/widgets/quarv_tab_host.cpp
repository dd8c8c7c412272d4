/*
 * Puts a tab bar over a stack of pages and lets the current QStyle place and frame them, with no
 * QLayout of its own. frameOption() describes the host to the style; the size hints, layOut() and
 * paintEvent() all use it, so that measuring, placing and drawing agree. The bar holds the current
 * index, and the body is given that bar and the tabs' builders. layOut() runs on resize, show,
 * style change and layout requests, and leaves in m_pane the rectangle that paintEvent() frames.
 */
#include "presentation/widgets/quarv_tab_host.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace qv {

namespace {

// The bar of a host draws its tabs as the tabs of a tab widget, which the
// style draws joined to the frame under them.
class HostTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override {
        QTabBar::initStyleOption(option, tabIndex);
        // QTabBar sets this flag itself only when its parent is a QTabWidget, which the host is
        // not.
        option->features |= QStyleOptionTab::HasFrame;
    }
};

}  // namespace

QuarvTabHost::QuarvTabHost(QuarvTabHostOptions options, QWidget *parent)
    : QWidget(parent), m_documentMode(options.documentMode), m_build(options.build) {
    if (!options.objectName.isEmpty()) {
        setObjectName(options.objectName);
    }
    m_bar = new HostTabBar(this);
    // The name QTabWidget gives its own bar, so style sheets and lookups that use it match here
    // too.
    m_bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    // In document mode the bar draws the line under the tabs itself; in the
    // framed pane the pane's edge is that line, and the tabs share the width.
    m_bar->setDocumentMode(m_documentMode);
    m_bar->setExpanding(!m_documentMode);
    m_bar->setDrawBase(m_documentMode);
    m_body = new TabIndexedStackBody(m_bar, {}, 0, this, m_build);
    m_body->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::TabWidget));
    connect(m_bar, &QTabBar::currentChanged, this, &QuarvTabHost::currentChanged);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::TabWidget));
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the host goes to the bar; keys the bar ignores travel up to keyPressEvent()
    // here.
    setFocusProxy(m_bar);
}

void QuarvTabHost::setTabs(QList<QuarvTab> tabs) {
    QList<TabIndexedStackBody::Builder> builders;
    builders.reserve(tabs.size());
    for (QuarvTab &tab : tabs) {
        m_bar->addTab(tab.icon, tab.label);
        // Builders are collected in tab order, so an index means the same tab in the bar and in
        // the list given to the body. The first tab added to an empty bar becomes current at once,
        // so currentChanged can be emitted before setChildren() runs.
        builders.append(std::move(tab.build));
    }
    m_body->setChildren(std::move(builders));
    layOut();
}

int QuarvTabHost::count() const { return m_bar->count(); }

QWidget *QuarvTabHost::widget(int index) const { return m_body->builtBodyAt(index); }

QWidget *QuarvTabHost::currentWidget() const { return m_body->currentBody(); }

int QuarvTabHost::currentIndex() const { return m_bar->currentIndex(); }

void QuarvTabHost::setCurrentIndex(int index) { m_bar->setCurrentIndex(index); }

int QuarvTabHost::indexOf(const QWidget *page) const {
    // A null page ends the loop at once and gives -1.
    for (int i = 0; page && i < m_body->count(); ++i) {
        if (m_body->bodyAt(i) == page) {
            return i;
        }
    }
    return -1;
}

QString QuarvTabHost::tabText(int index) const { return m_bar->tabText(index); }

// ---------------------------------------------------------------- geometry

void QuarvTabHost::frameOption(QStyleOptionTabWidgetFrame *option) const {
    option->initFrom(this);
    option->lineWidth = m_documentMode ? 0 : style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option->shape = m_bar->shape();
    option->tabBarRect = m_bar->geometry();
    QSize bar(0, 0);
    // A hidden bar leaves the size at 0 by 0. isVisibleTo() is asked because isVisible() stays
    // false until the host itself is shown. The size comes from the hint, not the geometry, since
    // layOut() uses this option to work that geometry out.
    if (m_bar->isVisibleTo(this)) {
        bar = m_bar->sizeHint();
        if (m_documentMode) {
            // The bar's base runs the whole width.
            bar.setWidth(width());
        }
    }
    option->tabBarSize = bar;
    option->leftCornerWidgetSize = QSize(0, 0);
    option->rightCornerWidgetSize = QSize(0, 0);
    // tabRect() is in the bar's coordinates, so it is moved into the host's.
    option->selectedTabRect = m_bar->tabRect(m_bar->currentIndex()).translated(option->tabBarRect.topLeft());
}

QSize QuarvTabHost::barHint(bool minimum) const {
    if (minimum) {
        return m_bar->minimumSizeHint();
    }
    // A bar that scrolls asks for little; one that does not, at most the screen.
    const QSize most = m_bar->usesScrollButtons() ? QSize(200, 200)
                       : screen()                 ? screen()->virtualSize()
                                                  : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // With scroll buttons a bar hinting 900 by 32 is cut to 200 by 32, so many tabs do not force a
    // wide host.
    return m_bar->sizeHint().boundedTo(most);
}

QSize QuarvTabHost::fromContents(QSize contents) const {
    QStyleOptionTabWidgetFrame option;
    frameOption(&option);
    // Clears what initFrom() recorded, such as focus, so the size does not vary with it.
    option.state = QStyle::State_None;
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, contents, this);
}

QSize QuarvTabHost::sizeHint() const {
    const QSize pages = m_body->sizeHint();
    const QSize bar = barHint(false);
    // Bar and pages share the width but stack in height: pages of 300 by 200 under a bar of 420 by
    // 30 make contents of 420 by 230, before the style adds its frame.
    return fromContents(QSize(std::max(pages.width(), bar.width()), pages.height() + bar.height()));
}

QSize QuarvTabHost::minimumSizeHint() const {
    const QSize pages = m_body->minimumSizeHint();
    const QSize bar = barHint(true);
    return fromContents(QSize(std::max(pages.width(), bar.width()), pages.height() + bar.height()));
}

bool QuarvTabHost::hasHeightForWidth() const {
    return sizePolicy().hasHeightForWidth() || m_body->hasHeightForWidth();
}

int QuarvTabHost::heightForWidth(int width) const {
    // The style's frame around empty contents. If that is 4 by 4, a width of 400 leaves 396 for
    // the pages; 250 of page height and a 30 high bar then give 284.
    const QSize padding = fromContents(QSize(0, 0));
    const QSize bar = barHint(false);
    const int pagesWidth = width - padding.width();
    const QSize pages(pagesWidth, m_body->heightForWidth(pagesWidth));
    return (QSize(std::max(pages.width(), bar.width()), pages.height() + bar.height()) + padding).height();
}

void QuarvTabHost::layOut() {
    QStyleOptionTabWidgetFrame option;
    frameOption(&option);
    // The three rectangles come from one option, filled before the bar moves, so they fit each
    // other.
    m_bar->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this));
    m_pane = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    m_body->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this));
    update();
    updateGeometry();
}

// ---------------------------------------------------------------- events

bool QuarvTabHost::event(QEvent *event) {
    // With no QLayout on the host, a child whose size hint changes has its request posted here,
    // and the space is divided again.
    if (event->type() == QEvent::LayoutRequest) {
        layOut();
    }
    return QWidget::event(event);
}

void QuarvTabHost::changeEvent(QEvent *event) {
    if (event->type() == QEvent::StyleChange) {
        layOut();
    }
    QWidget::changeEvent(event);
}

void QuarvTabHost::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layOut();
}

void QuarvTabHost::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Qt posts layout requests only to a visible parent, so changes made while hidden are caught
    // up here.
    layOut();
}

void QuarvTabHost::paintEvent(QPaintEvent *) {
    if (m_documentMode) {
        return;
    }
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    frameOption(&option);
    // Only the pane is framed; frameOption() had set the rectangle to the whole host, bar
    // included.
    option.rect = m_pane;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void QuarvTabHost::keyPressEvent(QKeyEvent *event) {
    // Ctrl+Tab and Ctrl+Shift+Tab step through the enabled tabs, round the end.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tabKey || count() <= 1 || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const int step = (event->key() == Qt::Key_Backtab || event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    int index = currentIndex();
    for (int tried = 0; tried < count(); ++tried) {
        // Adding count() keeps the value from going negative: with 4 tabs, stepping back from 0
        // gives (0 - 1 + 4) % 4 = 3. The last try lands on the starting tab, so the loop ends even
        // when the others are disabled.
        index = (index + step + count()) % count();
        if (m_bar->isTabEnabled(index)) {
            setCurrentIndex(index);
            break;
        }
    }
    // If the page change left nothing focused, the bar takes the focus so that the next Ctrl+Tab
    // still arrives here.
    if (!QApplication::focusWidget()) {
        m_bar->setFocus();
    }
}

}  // namespace qv
