#pragma once

#include "domain/entities/user_account.h"
#include "presentation/navigation/offline_entry_hooks.h"
#include "presentation/navigation/router.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace qv {

class AuthController;
class ConnectionDegradedOverlay;
class QuickNotesOverlay;

// The frame around every page of the shell routes: the side drawer with the
// features the user may open (its header shows the user, the unit and the
// logout), an app bar with the page's title outside "/sales", the global F3 and
// F4 keys, and the quick-notes panel and connection overlay over every page.
// It reads the session and the rights; it never changes the session itself,
// except for the logout button of its header.
class AppShell : public QWidget, public ShellHost, public DrawerScreenFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDrawerNavigationDelay{220};
    static constexpr int kAppBarLeadingWidth = 120;
    static constexpr int kDrawerWidth = 304;

    static inline const QString kLogoutTooltip = QStringLiteral("Sair");
    static inline const QString kProfilePrefix = QStringLiteral("Perfil: ");

    // Navigates through the router: pages pushed on it are unwound before a
    // drawer or shortcut navigation goes to its location. The connection
    // overlay offers the offline entry of offlineEntry (none without it).
    explicit AppShell(Router *router, OfflineEntryHooks offlineEntry = {}, QWidget *parent = nullptr);
    // Navigates through the function (nothing of a router to unwind).
    explicit AppShell(std::function<void(QString location)> navigate, QWidget *parent = nullptr);
    ~AppShell() override;

    // ShellHost
    QWidget *shellWidget() override { return this; }
    void showShellPage(QWidget *page, const RouteMatch &match) override;

    // DrawerScreenFrame
    bool hasDrawer() const override { return true; }
    void openDrawer() override;
    void closeDrawer();
    bool isDrawerOpen() const;

    QString currentLocation() const { return m_location; }
    QWidget *currentPage() const;
    bool isAppBarShown() const;
    QString appBarTitle() const;
    // Titles of the drawer entries now built, in order (none until the drawer
    // opens).
    QStringList drawerEntryTitles() const;
    QWidget *drawerPanel() const { return m_drawerPanel; }
    QWidget *appBar() const { return m_appBar; }
    QuickNotesOverlay *quickNotes() const { return m_quickNotes; }
    ConnectionDegradedOverlay *connectionOverlay() const { return m_connectionOverlay; }

    // Opens the coupon reading over the shell (the drawer's "Ler cupom"); by
    // default the one that opens the code's payment on the cash desk.
    using CupomScanOpener = std::function<QCoro::Task<>(QWidget *context)>;
    void setCupomScanOpener(CupomScanOpener opener) { m_cupomScanOpener = std::move(opener); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppShell(Router *router, std::function<void(QString)> navigate, OfflineEntryHooks offlineEntry, QWidget *parent);

    void buildFrame(OfflineEntryHooks offlineEntry);
    void rebuild();
    void rebuildAppBar();
    // The drawer's list: its header, and its rows when withEntries.
    void rebuildDrawer(bool withEntries);
    QWidget *buildHeader();
    void layoutDrawer();

    void navigateFromDrawer(QString path, QString label);
    void navigateToShellRoute(QString path, bool closeDrawer, QString label);
    void runNavigationStep(const QString &path, const QString &label);
    void go(const QString &location);
    bool handleGlobalShortcutKey(QKeyEvent *event);
    QString titleForPath() const;
    void lerCupomFromDrawer();
    QCoro::Task<> openCupomScanManual();
    QCoro::Task<> logoutFromHeader();

    QPointer<Router> m_router;
    std::function<void(QString)> m_navigate;
    QPointer<AuthController> m_auth;
    CupomScanOpener m_cupomScanOpener;
    QString m_location;

    QWidget *m_appBar = nullptr;
    QLabel *m_appBarTitle = nullptr;
    QStackedWidget *m_pages = nullptr;
    ConnectionDegradedOverlay *m_connectionOverlay = nullptr;
    QuickNotesOverlay *m_quickNotes = nullptr;

    QWidget *m_drawerLayer = nullptr;  // the scrim and the panel
    QWidget *m_drawerPanel = nullptr;
    QScrollArea *m_drawerScroll = nullptr;
    QStringList m_entryTitles;
};

}  // namespace qv
