#pragma once

#include "domain/entities/user_account.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "services/update/update_ui_state.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPushButton;
class QTabBar;
class QVariantAnimation;

namespace qv {

class SalesWindowDrawer;
class QuarvProgressRing;

// What the operation window tells its top bar and drawer about itself, and
// how they act on it. The window builds both afresh whenever it rebuilds.
struct SalesWindowBarContext {
    // Whether the operations view is shown (the live weight, the status
    // elements and the submenu tabs show only there).
    bool operationsView = true;
    // The shown view's title; in the operations view the submenu's
    // ("Compra", "Venda", "Sócio").
    QString title = QStringLiteral("Compra");
    // The route of the shown view ("/sales", "/sales/inventory"): marks its
    // drawer entry as selected.
    QString currentViewPath = QStringLiteral("/sales");
    // The window's submenu tabs; the bar shows its own tabs bound to them.
    QPointer<QTabBar> tabController;
    // Shows a view of the window, named by its route (the drawer's entries
    // under "/sales").
    std::function<void(QString path)> openView;
    // Goes to another route.
    std::function<void(QString location)> go;
    // The unit was changed through the bar or its drawer (the operation
    // window itself follows every switch through the organisation controller,
    // so it leaves this empty).
    std::function<void()> onUnitChanged;
    // Reads a coupon for the cash desk: the router gives the code dialog that
    // goes to the code's payment on the cash desk (none: the drawer's "Ler
    // cupom" does nothing).
    std::function<QCoro::Task<>(QWidget *context)> cupomScanOpener;
};

// "3.7.0+479" → "3.7.0": the version trimmed, cut before its first "+" and
// trimmed again; "-" when nothing is left.
QString displayVersionShort(const QString &version);

// The logged-in user, none without a session.
std::optional<UserAccount> salesWindowSignedInUser();

// The user's name as the operation window shows it: the full name trimmed, or
// the display name when there is none.
QString salesWindowUserName(const UserAccount &user);

// The connection to the service, from the updater's last answer.
class SalesServerStatusIcon : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb kOnline = 0xFF2E7D32;
    static constexpr QRgb kOffline = 0xFFD32F2F;
    static inline const QString kUnknownTooltip = QStringLiteral("Status da conexao: sem verificacao");
    static inline const QString kOnlineTooltip = QStringLiteral("Status da conexao: online");
    static inline const QString kOfflineTooltip = QStringLiteral("Status da conexao: offline");

    explicit SalesServerStatusIcon(QWidget *parent = nullptr);

    QuarvGlyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    void render(const UpdateUiState &status);

private:
    QuarvGlyph m_glyph = QuarvGlyph::cloudQueue;
    QColor m_color;
};

// "Versão: 3.7.0".
class SalesVersionBadge : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPrefix = QStringLiteral("Versão: ");

    explicit SalesVersionBadge(QWidget *parent = nullptr);

    QString text() const;
    void render(const UpdateUiState &status);

private:
    QLabel *m_label = nullptr;
};

// The update button: "Atualização crítica", "Atualizar" or "Atualizado", a
// spinner while a check runs, and the countdown of a critical update under it.
class SalesUpdateAction : public QWidget {
    Q_OBJECT
public:
    enum class Kind { critical, ready, upToDate };

    static constexpr QRgb kRed = 0xFFD32F2F;
    static constexpr QRgb kAmber = 0xFFFFC107;
    static constexpr QRgb kGreen = 0xFF2E7D32;
    static constexpr int kCountdownWidth = 320;
    static inline const QString kCriticalLabel = QStringLiteral("Atualização crítica");
    static inline const QString kReadyLabel = QStringLiteral("Atualizar");
    static inline const QString kUpToDateLabel = QStringLiteral("Atualizado");
    static inline const QString kCountdownPrefix = QStringLiteral("Atualização crítica: o app será reiniciado em ");

    explicit SalesUpdateAction(QWidget *parent = nullptr);

    static Kind kindOf(const UpdateUiState &status);
    // The countdown's text, or empty when no countdown box shows.
    static QString countdownText(const UpdateUiState &status);

    QPushButton *button() const { return m_button; }
    QString label() const;
    QuarvGlyph glyph() const { return m_glyph; }
    bool showsSpinner() const;
    // Empty while the countdown box is hidden.
    QString shownCountdown() const;
    void render(const UpdateUiState &status);

private:
    void press();

    QPushButton *m_button = nullptr;
    QLabel *m_icon = nullptr;
    QuarvProgressRing *m_spinner = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_countdown = nullptr;
    QuarvGlyph m_glyph = QuarvGlyph::checkCircle;
    bool m_hasReady = false;
};

// The top of the operation window: the branch banner, a row with the "Menu"
// button, the title (with the live weight in the operations view), the unit,
// the tenant code, the connection, version and update elements, the bell and
// the user with the logout, then the consolidated-view banner and the submenu
// tabs. Its "Menu" opens the operation window's drawer.
class SalesWindowTopBar : public QWidget, public DrawerScreenFrame {
    Q_OBJECT
public:
    static constexpr QRgb kFilialTeal = 0xFF0F766E;
    static constexpr int kColorAnimationMs = 200;
    static inline const QString kFilialBannerText = QStringLiteral("Operando na Filial — tema temporário ativo");
    static inline const QString kLogoutTooltip = QStringLiteral("Sair");
    static inline const QString kProfilePrefix = QStringLiteral("Perfil: ");

    explicit SalesWindowTopBar(SalesWindowBarContext context, QWidget *parent = nullptr);
    ~SalesWindowTopBar() override;

    // DrawerScreenFrame
    bool hasDrawer() const override { return true; }
    void openDrawer() override;
    void closeDrawer();
    bool isDrawerOpen() const;
    SalesWindowDrawer *drawer() const { return m_drawer; }

    const SalesWindowBarContext &context() const { return m_context; }
    // The title now shown.
    QString titleText() const;
    // The surface colour the bar is heading to (tinted in the branch look).
    QColor surfaceColor() const { return m_surface; }
    QTabBar *tabs() const { return m_tabs; }

    // Builds the contents again from the session, the unit and the theme.
    void rebuild();
    // Follows the window to another view or submenu: builds the contents again.
    void setContext(SalesWindowBarContext context);

private:
    void buildContents();
    QWidget *buildUserGroup(const UserAccount &user, bool operationsView);
    void applySurface(const QColor &color, bool animate);
    QCoro::Task<> logout();

    SalesWindowBarContext m_context;
    QWidget *m_contents = nullptr;
    QLabel *m_title = nullptr;
    QTabBar *m_tabs = nullptr;
    QPointer<SalesWindowDrawer> m_drawer;
    QColor m_surface;
    QVariantAnimation *m_animation = nullptr;
};

}  // namespace qv
