#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kDefaultControllerLinkName = QStringLiteral("qv_default_tab_controller");

// Ties a tab bar to the widget that shares it with its subtree.
class DefaultControllerLink : public QObject {
public:
    DefaultControllerLink(QWidget *scope, QTabBar *controller) : QObject(scope), controller(controller) {
        setObjectName(kDefaultControllerLinkName);
    }
    QPointer<QTabBar> controller;
};

}  // namespace

// ---------------------------------------------------------------- reset

void TabResetOnActivate::reset(QTabBar *controller, const std::function<void()> &onReset) {
    if (!controller || controller->count() <= 0) {
        return;
    }
    // The first tab; Qt's tab bars switch without animation, so a bar already
    // there has nothing to settle.
    constexpr int target = 0;
    if (controller->currentIndex() != target) {
        controller->setCurrentIndex(target);
    }
    if (onReset) {
        onReset();
    }
}

void TabResetOnActivate::scheduleDefaultTab(QWidget *context, std::function<void()> onReset) {
    if (!context) {
        return;
    }
    QTimer::singleShot(0, context, [context, onReset = std::move(onReset)] {
        if (QTabBar *controller = DefaultTabController::of(context)) {
            reset(controller, onReset);
        }
    });
}

void DefaultTabController::attach(QWidget *scope, QTabBar *controller) {
    if (!scope) {
        return;
    }
    const auto links = scope->findChildren<QObject *>(kDefaultControllerLinkName, Qt::FindDirectChildrenOnly);
    for (QObject *link : links) {
        delete link;
    }
    if (controller) {
        new DefaultControllerLink(scope, controller);
    }
}

QTabBar *DefaultTabController::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const auto links = w->findChildren<QObject *>(kDefaultControllerLinkName, Qt::FindDirectChildrenOnly);
        for (QObject *object : links) {
            if (auto *link = dynamic_cast<DefaultControllerLink *>(object); link && link->controller) {
                return link->controller;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- lazy body

TabIndexedStackBody::TabIndexedStackBody(QTabBar *controller, QList<Builder> children, int key, QWidget *parent,
                                         Build build)
    : QWidget(parent), m_builders(std::move(children)), m_key(key), m_build(build) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setStackingMode(QStackedLayout::StackOne);
    listenTo(controller);
    ensureSlots();
    sync();
}

QWidget *TabIndexedStackBody::bodyAt(int index) const {
    return index >= 0 && index < m_bodies.size() ? m_bodies[index].data() : nullptr;
}

QWidget *TabIndexedStackBody::currentBody() const {
    return bodyAt(currentIndex());
}

QWidget *TabIndexedStackBody::builtBodyAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    buildPage(index);
    return m_bodies[index];
}

int TabIndexedStackBody::currentIndex() const {
    return m_controller ? m_controller->currentIndex() : 0;
}

void TabIndexedStackBody::listenTo(QTabBar *controller) {
    if (m_connection) {
        disconnect(m_connection);
    }
    m_controller = controller;
    if (controller) {
        m_connection = connect(controller, &QTabBar::currentChanged, this, &TabIndexedStackBody::onCurrentChanged);
    }
}

void TabIndexedStackBody::setController(QTabBar *controller) {
    if (controller == m_controller) {
        return;
    }
    listenTo(controller);
    sync();
}

void TabIndexedStackBody::setChildren(QList<Builder> children) {
    const int oldCount = count();
    m_builders = std::move(children);
    if (count() != oldCount) {
        const int newCount = count();
        for (auto it = m_visited.begin(); it != m_visited.end();) {
            it = (*it < 0 || *it >= newCount) ? m_visited.erase(it) : std::next(it);
        }
        // Pages of tabs that are gone go with their slots.
        while (m_placeholders.size() > newCount) {
            QPointer<QWidget> slot = m_placeholders.takeLast();
            m_bodies.removeLast();
            if (slot) {
                m_stack->removeWidget(slot);
                delete slot.data();
            }
        }
        ensureSlots();
    }
    sync();
}

void TabIndexedStackBody::onCurrentChanged(int) {
    sync();
}

void TabIndexedStackBody::ensureSlots() {
    while (m_placeholders.size() < count()) {
        // An empty box stands for a page until its tab is first shown.
        auto *slot = new QWidget(this);
        auto *layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_stack->addWidget(slot);
        m_placeholders.append(slot);
        m_bodies.append(nullptr);
    }
}

void TabIndexedStackBody::renew(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    dropPage(index);
    sync();
}

void TabIndexedStackBody::setReleasedWhenLeft(QSet<int> indices) {
    m_releasedWhenLeft = std::move(indices);
    sync();
}

void TabIndexedStackBody::buildPage(int index) {
    if (m_bodies[index] || !m_builders[index]) {
        return;
    }
    if (QWidget *page = m_builders[index]()) {
        QWidget *slot = m_placeholders[index];
        slot->layout()->addWidget(page);
        m_bodies[index] = page;
        Q_EMIT bodyBuilt(index);
    }
}

void TabIndexedStackBody::dropPage(int index) {
    if (QWidget *page = m_bodies[index]) {
        // Out of sight at once; it may be the sender of what dropped it.
        page->hide();
        page->deleteLater();
    }
    m_bodies[index] = nullptr;
}

void TabIndexedStackBody::sync() {
    const int index = currentIndex();
    if (m_build == Build::allAtOnce) {
        for (int i = 0; i < count(); ++i) {
            if (i == index || !m_releasedWhenLeft.contains(i)) {
                buildPage(i);
            }
        }
    }
    if (index < 0 || index >= count()) {
        return;
    }
    m_visited.insert(index);
    for (const int left : std::as_const(m_releasedWhenLeft)) {
        if (left != index && left >= 0 && left < count()) {
            dropPage(left);
        }
    }
    buildPage(index);
    m_stack->setCurrentWidget(m_placeholders[index]);
}

// ---------------------------------------------------------------- re-entry

ReentryWatcher::ReentryWatcher(QWidget *watched, std::function<void()> onReentry)
    : QObject(watched), m_onReentry(std::move(onReentry)) {
    watched->installEventFilter(this);
}

bool ReentryWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            const bool reentry = m_hidden;
            m_shown = true;
            m_hidden = false;
            if (reentry && m_onReentry) {
                m_onReentry();
            }
        } else if (event->type() == QEvent::Hide && m_shown && !m_held) {
            m_hidden = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

ReentryHold::ReentryHold(QWidget *opener, Reach reach) {
    const auto hold = [this](ReentryWatcher *watcher) {
        if (!watcher->isHeld()) {
            watcher->setHeld(true);
            m_watchers.append(watcher);
        }
    };
    if (reach == Reach::within) {
        if (opener) {
            for (ReentryWatcher *watcher : opener->findChildren<ReentryWatcher *>()) {
                hold(watcher);
            }
        }
        return;
    }
    for (QWidget *widget = opener; widget; widget = widget->parentWidget()) {
        for (ReentryWatcher *watcher : widget->findChildren<ReentryWatcher *>(Qt::FindDirectChildrenOnly)) {
            hold(watcher);
        }
    }
}

ReentryHold::~ReentryHold() {
    for (const QPointer<ReentryWatcher> &watcher : std::as_const(m_watchers)) {
        if (watcher) {
            watcher->setHeld(false);
        }
    }
}

TabResetOnActivateMixin::TabResetOnActivateMixin(QWidget *screen) : m_screen(screen) {
    if (screen) {
        m_watcher = new ReentryWatcher(screen, [this] { activate(); });
    }
}

TabResetOnActivateMixin::~TabResetOnActivateMixin() {
    // Scheduled resets die with the watcher.
    delete m_watcher.data();
}

void TabResetOnActivateMixin::initTabResetOnActivate(QTabBar *controller) {
    m_controller = controller;
}

void TabResetOnActivateMixin::activate() {
    resetTabsOnReenter();
}

TabResetOnActivateMixin *TabResetOnActivateMixin::foundIn(QWidget *root) {
    if (!root) {
        return nullptr;
    }
    if (auto *screen = dynamic_cast<TabResetOnActivateMixin *>(root)) {
        return screen;
    }
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (auto *screen = dynamic_cast<TabResetOnActivateMixin *>(child)) {
            return screen;
        }
    }
    return nullptr;
}

void TabResetOnActivateMixin::carryTab(QWidget *from, QWidget *to) {
    TabResetOnActivateMixin *before = foundIn(from);
    TabResetOnActivateMixin *after = foundIn(to);
    if (!before || !after || !before->m_controller || !after->m_controller) {
        return;
    }
    const int tab = before->m_controller->currentIndex();
    if (tab > 0 && tab < after->m_controller->count() &&
        before->m_controller->tabText(tab) == after->m_controller->tabText(tab)) {
        after->m_controller->setCurrentIndex(tab);
    }
}

void TabResetOnActivateMixin::holdReentry(bool held) {
    if (m_watcher) {
        m_watcher->setHeld(held);
    }
}

void TabResetOnActivateMixin::resetTabsOnReenter() {
    if (!m_controller || !m_watcher) {
        return;
    }
    // After the current event, never in the middle of the show.
    QTimer::singleShot(0, m_watcher.data(), [this] {
        if (!m_screen || !m_controller) {
            return;
        }
        m_resetCount += 1;
        TabResetOnActivate::reset(m_controller);
        if (m_screen) {
            rebuildTabs();
        }
    });
}

// ---------------------------------------------------------------- default controller

DefaultTabIndexedStackWithReset::DefaultTabIndexedStackWithReset(QList<TabIndexedStackBody::Builder> children,
                                                                 QWidget *parent)
    : QWidget(parent), m_children(std::move(children)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    new ReentryWatcher(this, [this] { activate(); });
}

void DefaultTabIndexedStackWithReset::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_built) {
        rebuild();
    }
}

void DefaultTabIndexedStackWithReset::activate() {
    m_resetCount += 1;
    QPointer<DefaultTabIndexedStackWithReset> self(this);
    TabResetOnActivate::scheduleDefaultTab(this, [self] {
        if (self) {
            self->rebuild();
        }
    });
}

void DefaultTabIndexedStackWithReset::rebuild() {
    m_built = true;
    if (m_body) {
        m_layout->removeWidget(m_body);
        delete m_body.data();
    }
    m_body = new TabIndexedStackBody(DefaultTabController::of(this), m_children, m_resetCount, this);
    m_layout->addWidget(m_body);
}

}  // namespace qv
