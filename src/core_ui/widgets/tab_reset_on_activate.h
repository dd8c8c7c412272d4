#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;
class QVBoxLayout;

namespace qv {

// Moves tab controllers (tab bars) back to their first tab.
class TabResetOnActivate {
public:
    // Moves the controller to tab 0 without animation and then calls onReset.
    // A controller without tabs is left alone and onReset is not called.
    static void reset(QTabBar *controller, const std::function<void()> &onReset = {});

    // After the current event, resets the default tab controller found above
    // context (see DefaultTabController), if there is one, and then calls onReset.
    static void scheduleDefaultTab(QWidget *context, std::function<void()> onReset);
};

// The tab controller shared by a widget subtree: a screen attaches its tab bar to
// the widget that encloses its tabs, and widgets below find it with of().
class DefaultTabController {
public:
    static void attach(QWidget *scope, QTabBar *controller);
    // The controller attached to widget or its nearest ancestor that has one.
    static QTabBar *of(const QWidget *widget);
};

// The body of a tabbed screen: one page per tab, stacked so that only the
// controller's current tab shows. A page is built the first time its tab is
// shown and is then kept, with its state, while the user switches tabs; tabs
// never shown are never built. With Build::allAtOnce every page is built with
// the body (in tab order), for screens whose tabs all start their work at once.
class TabIndexedStackBody : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    enum class Build { onFirstShow, allAtOnce };

    // key tells bodies apart across resets (the screen's reset count).
    TabIndexedStackBody(QTabBar *controller, QList<Builder> children, int key = 0, QWidget *parent = nullptr,
                        Build build = Build::onFirstShow);

    QTabBar *controller() const { return m_controller; }
    int key() const { return m_key; }
    int count() const { return static_cast<int>(m_builders.size()); }
    // Indices shown since this body was created.
    const QSet<int> &visited() const { return m_visited; }
    // The page of a tab, or null while it has not been built.
    QWidget *bodyAt(int index) const;
    QWidget *currentBody() const;
    // The page of a tab, built now if it was not (shown or not); null outside the tabs.
    QWidget *builtBodyAt(int index);
    // The controller's current tab (0 without a controller).
    int currentIndex() const;

    // Follows another controller from now on.
    void setController(QTabBar *controller);
    // New pages for the tabs; with another number of tabs, pages of tabs that no
    // longer exist are dropped (and built anew if those tabs come back).
    void setChildren(QList<Builder> children);
    // Drops the page of a tab and builds it anew: at once when the body builds
    // every page or the tab is shown, else the next time it is shown.
    void renew(int index);
    // Pages that keep nothing while another tab is shown: they go when their tab
    // is left and are built anew when it comes back.
    void setReleasedWhenLeft(QSet<int> indices);
    Build build() const { return m_build; }

Q_SIGNALS:
    void bodyBuilt(int index);

private:
    void listenTo(QTabBar *controller);
    void onCurrentChanged(int index);
    // Builds the current page when new and shows it.
    void sync();
    void ensureSlots();
    void buildPage(int index);
    void dropPage(int index);

    QPointer<QTabBar> m_controller;
    QMetaObject::Connection m_connection;
    QList<Builder> m_builders;
    QList<QPointer<QWidget>> m_bodies;       // built pages, by index
    QList<QPointer<QWidget>> m_placeholders; // empty boxes of pages not built
    QSet<int> m_visited;
    QSet<int> m_releasedWhenLeft;
    int m_key = 0;
    Build m_build = Build::onFirstShow;
    QStackedLayout *m_stack = nullptr;
};

// Notices when a widget comes back on screen after having been taken away: a
// show that follows a hide (both caused by the application, not by the window
// being minimised or restored).
class ReentryWatcher : public QObject {
    Q_OBJECT
public:
    ReentryWatcher(QWidget *watched, std::function<void()> onReentry);

    // While held, the widget being taken away and shown again is no re-entry
    // (a page the widget itself opened over it covers it meanwhile).
    void setHeld(bool held) { m_held = held; }
    bool isHeld() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onReentry;
    bool m_shown = false;
    bool m_hidden = false;
    bool m_held = false;
};

// Holds, for its lifetime, the re-entry watchers of a widget and of every
// widget above it: a page that widget opens over its screen (a settings page,
// a PDF preview) covers them meanwhile, and coming back from it is no
// re-entry, so the screen keeps its tab and its pages.
//
// With Reach::within, the watchers of the widget and of every widget inside
// it: a window that takes its screens along while it moves to show another
// of them (the one being left is taken away once it follows) holds them, so
// the one being left does not take the move for a return and load again.
class ReentryHold {
public:
    enum class Reach { widgetAndAbove, within };
    explicit ReentryHold(QWidget *opener, Reach reach = Reach::widgetAndAbove);
    ~ReentryHold();
    ReentryHold(const ReentryHold &) = delete;
    ReentryHold &operator=(const ReentryHold &) = delete;

private:
    QList<QPointer<ReentryWatcher>> m_watchers;
};

// Mixed into a tabbed screen that owns its tab bar: every time the screen is
// entered again it starts over on its first tab with fresh tab bodies. The
// screen binds its tab bar with initTabResetOnActivate, keys its
// TabIndexedStackBody with tabBodyResetKey() and builds a new body in
// rebuildTabs().
class TabResetOnActivateMixin {
public:
    explicit TabResetOnActivateMixin(QWidget *screen);
    virtual ~TabResetOnActivateMixin();
    TabResetOnActivateMixin(const TabResetOnActivateMixin &) = delete;
    TabResetOnActivateMixin &operator=(const TabResetOnActivateMixin &) = delete;

    // Binds the screen's tab bar (again whenever the screen replaces it).
    void initTabResetOnActivate(QTabBar *controller);
    QTabBar *tabController() const { return m_controller; }
    int resetCount() const { return m_resetCount; }
    int tabBodyResetKey() const { return m_resetCount; }

    // The re-entry step. Runs by itself when the screen is shown again after
    // having been hidden; a host that puts the screen back some other way calls it.
    void activate();

    // Holds the re-entry step while a page the screen opened covers it: coming
    // back from that page keeps the tab and its bodies.
    void holdReentry(bool held);

    // The first tabbed screen in root or inside it (itself first), or null.
    static TabResetOnActivateMixin *foundIn(QWidget *root);
    // Puts the tabbed screen found in `to` on the tab the one in `from` shows:
    // a screen built anew for the same place (another unit's data) keeps the
    // person's tab.
    static void carryTab(QWidget *from, QWidget *to);

protected:
    // Called after a reset: the screen builds its tab body again with the new key.
    virtual void rebuildTabs() = 0;

private:
    void resetTabsOnReenter();

    QPointer<QWidget> m_screen;
    QPointer<QTabBar> m_controller;
    QPointer<ReentryWatcher> m_watcher;
    int m_resetCount = 0;
};

// The same behaviour for a body placed under a default tab controller
// (DefaultTabController): built on its first show, keyed by its own reset
// count, and reset to the first tab with fresh pages on every re-entry.
class DefaultTabIndexedStackWithReset : public QWidget {
    Q_OBJECT
public:
    explicit DefaultTabIndexedStackWithReset(QList<TabIndexedStackBody::Builder> children,
                                             QWidget *parent = nullptr);

    int resetCount() const { return m_resetCount; }
    TabIndexedStackBody *body() const { return m_body; }

    // The re-entry step (runs by itself on a show that follows a hide).
    void activate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QList<TabIndexedStackBody::Builder> m_children;
    QPointer<TabIndexedStackBody> m_body;
    QVBoxLayout *m_layout = nullptr;
    int m_resetCount = 0;
    bool m_built = false;
};

}  // namespace qv
