#pragma once

#include "domain/entities/user_account.h"
#include "presentation/features/sales/view/sales_view.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QLabel;
class QPropertyAnimation;
class QTabBar;
class QVBoxLayout;

namespace qv {

class Router;
class SalesController;

// The operation window: the one screen behind every location of the "/sales"
// family. A top bar, and a body that shows one view at a time: the operations
// view with its purchase, sale and partner submenus, or one of the views that
// host the screens of other features. The shown view and submenu follow the
// router's location; navigation inside the window goes through the router.
// It holds the live-weight hub while the operations view weighs, and reacts to
// F1, F2 and the scroll keys wherever the focus is in its window.
class SalesShellScreen : public QWidget {
    Q_OBJECT
public:
    // Builders of what the window hosts from other features. A builder that
    // is not set, or answers null, leaves the feature's "not available" page.
    struct Content {
        // The content of a view other than the operations view.
        std::function<QWidget *(SalesView view, SalesShellScreen *window)> view;
        // The section of a submenu of the operations view.
        std::function<QWidget *(SalesSubmenu submenu, SalesShellScreen *window)> section;
        // The hidden holder of the capture channels' live streams, kept while
        // the operations view photographs or the scale operator's view is shown.
        std::function<QWidget *(SalesShellScreen *window)> livePreview;
        // The top bar; without one the window shows its own plain bar (the
        // drawer's button, the title, the live weight and the submenu tabs).
        std::function<QWidget *(SalesShellScreen *window)> topBar;
    };

    static inline const QString kNoAccessTitle = QStringLiteral("Sem acesso às operações");
    static inline const QString kNoAccessMessage =
        QStringLiteral("Seu perfil não tem permissão para acessar as operações. Peça o acesso ao administrador.");
    static inline const QString kDvrPhotosOffMessage = QStringLiteral("Fotos do DVR desativadas neste modo.");
    static inline const QString kNoDvrProfilesMessage =
        QStringLiteral("Cadastre perfis em Configuracoes > Balanca > DVR balancas.");
    static inline const QString kPayeesTitle = QStringLiteral("Usuários de Pagamento");
    static constexpr int kArrowScrollStep = 120;
    static constexpr int kPageScrollStep = 420;
    static constexpr int kScrollDurationMs = 140;
    static constexpr int kSwitchDurationMs = 240;

    SalesShellScreen(SalesView initialView, Router *router, Content content = {}, QWidget *parent = nullptr);
    ~SalesShellScreen() override;

    // ----- views and submenus -----

    SalesView currentView() const { return m_view; }
    SalesSubmenu currentSubmenu() const { return m_submenu; }
    // How often the view was entered afresh (0 before the first time).
    int viewGeneration(SalesView view) const { return m_generations.value(view, 0); }
    // The view whose content the body shows now (a denied view shows its
    // fallback), and whether that is the "no access" view.
    SalesView shownView() const { return m_shownView; }
    bool showsNoAccess() const { return m_noAccess; }
    // The key of the switcher ("operations_0") and of the content's page
    // ("operations_sale", "inventory_2", "no_access").
    QString switchKey() const { return m_switchKey; }
    QString pageStorageKey() const { return m_pageKey; }
    QWidget *content() const { return m_content; }
    // The top bar's title for the current view.
    QString title() const;
    // The three submenu tabs; the top bar shows them.
    QTabBar *tabController() const { return m_tabController; }
    QWidget *topBar() const { return m_topBar; }

    // The order the orders view opens: the location's "openOrder" trimmed,
    // none when empty.
    std::optional<QString> openOrderParameter() const;

    // Whether the logged-in user may see the view.
    static bool canAccessSalesView(SalesView view, const std::optional<QString> &privilegio);

    // Navigates to the view (the drawer calls it); the shown view follows the location.
    void setView(SalesView view);
    // Switches the operations submenu and the location with it.
    void selectSubmenu(SalesSubmenu submenu);
    // Takes the view and the submenu from the router's location.
    void syncWithRoute();
    // Every view is built afresh, the current one too.
    void renewAllViews();
    // After a unit switch: the views built afresh over the new unit's
    // controller, whose data (next number, catalogue, price tables,
    // assignments, the unit's drafts) is read as at a login, and the
    // company's data read again.
    void afterUnitSwitch();

    // Loads a stored order for editing and shows it in the submenu of its flow;
    // true when it was loaded.
    QCoro::Task<bool> handleOrderReopen(QString orderNumber, QJsonObject order);
    // Opens the payees' management as a full page; completes when it is closed.
    QCoro::Task<> showPixManagementDialog();
    // A short message at the bottom of the window.
    void showMessage(const QString &text);

    // Whether the window holds the live-weight hub now.
    bool holdsHub() const { return m_hubHeld; }
    bool restoredDraftNoticeShown() const { return m_noticeShown; }

    // ----- keyboard -----

    // The active section's F1 and F2. A new registration replaces both; with an
    // owner, they are dropped when it is destroyed.
    void registerOperationShortcuts(std::function<void()> selectCounterparty, std::function<void()> selectDvrPerfil,
                                    QObject *owner = nullptr);
    // What focuses the section's material field after a change of submenu.
    void registerMaterialFocusCallback(std::function<void()> callback, QObject *owner = nullptr);
    // F2: the choice of the operation's capture profile.
    QCoro::Task<> handleSelectDvrPerfilShortcut();
    // Scrolls the shown view's primary scrollable by delta pixels (down when positive).
    void scrollCurrentView(int delta);

Q_SIGNALS:
    // The shown content was built again (a view, submenu or unit change).
    void contentRebuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<UserAccount> currentUser() const;
    std::optional<QString> currentPrivilegio() const;
    QString currentLocation() const;
    // The user and the rights the content was built for.
    QString rightsSignature() const;
    void go(const QString &location);
    static SalesController &controller();

    void buildFrame();
    void rebuild();
    QWidget *buildContentFor(SalesView view);
    QWidget *buildNoAccess();
    void updateLivePreview();
    void updatePlainTopBar();
    void scheduleSync();
    void scheduleShellTabReset(SalesView view);
    void scheduleMaterialFocusForSubmenu(SalesSubmenu submenu);
    void syncDesktopTabWithSubmenu(SalesSubmenu submenu);
    // Moves the tab controller without taking it for a choice of the user.
    void moveTabTo(int index);
    void onTabChanged(int index);
    void selectSubmenuFromInitialLocation();
    void reloadControllerWithForce();
    void onApplicationStateChanged(Qt::ApplicationState state);
    bool handleKey(QObject *watched, const QKeyEvent *event);
    bool belongsToThisWindow(const QWidget *widget) const;
    QAbstractScrollArea *primaryScrollArea() const;

    QCoro::Task<> start();
    QCoro::Task<> warmCompanyData();
    QCoro::Task<> showRestoredDraftNoticeIfNeeded();
    QCoro::Task<> sincronizarBalancaHubOperacoes(std::optional<SalesView> view = std::nullopt);

    QPointer<Router> m_router;
    Content m_builders;

    SalesView m_view = SalesView::operations;
    SalesSubmenu m_submenu = SalesSubmenu::purchase;
    QHash<SalesView, int> m_generations;
    bool m_hubHeld = false;
    bool m_noticeShown = false;
    // While a unit switch builds the views again.
    bool m_keepTabOnRenew = false;
    bool m_syncScheduled = false;
    // Set while the window itself moves the tab to the shown submenu: the
    // move reaches whatever draws the tabs, but it is no choice of the user.
    bool m_movingTab = false;
    bool m_restrictedCorrectionScheduled = false;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
    QString m_rightsSignature;

    std::function<void()> m_selectCounterparty;
    std::function<void()> m_selectDvrPerfil;
    QPointer<QObject> m_shortcutOwner;
    bool m_shortcutsOwned = false;
    std::function<void()> m_materialFocus;
    QPointer<QObject> m_materialFocusOwner;
    bool m_materialFocusOwned = false;

    QVBoxLayout *m_root = nullptr;
    QTabBar *m_tabController = nullptr;
    QWidget *m_topBar = nullptr;
    QLabel *m_plainTitle = nullptr;  // only in the window's own bar
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_livePreview;
    SalesView m_shownView = SalesView::operations;
    bool m_noAccess = false;
    QString m_switchKey;
    QString m_pageKey;
    QPointer<QPropertyAnimation> m_scrollAnimation;

    // ===== material search hooks: the active section's material field, its
    // setter and the window's own query (filled by the material search) =====
};

}  // namespace qv
