#pragma once

#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_detail_tabs.h"
#include "presentation/widgets/quarv_tab_host.h"

#include <QFrame>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QToolButton;

namespace qv {

class AppScope;
class ClientProfileTab;

struct ClientDetailScreenTexts {
    static inline const QString kConfianca = QStringLiteral("Confiança");
    static inline const QString kExtrato = QStringLiteral("Extrato");
    static inline const QString kCadastro = QStringLiteral("Cadastro");
    static inline const QString kHistorico = QStringLiteral("Historico");
    static inline const QString kCodigo = QStringLiteral("Código: ");
    static inline const QString kFechar = QStringLiteral("Fechar");
};

// One client's detail in tabs: its confidence score and its current-account
// statement (each with its right), its registration and its trading
// history. The rights are read once, when the screen is made.
class ClientDetailScreen : public QFrame {
    Q_OBJECT
public:
    // The window counts as wide from this width on.
    static constexpr int kWideWidth = 900;

    ClientDetailScreen(AppScope &scope, ContactSummary client, ClientDetailMainTab initialTab,
                       std::function<QCoro::Task<void>()> onClientsReload = {},
                       std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient = {},
                       QWidget *parent = nullptr);

    const ContactSummary &client() const { return m_client; }
    bool canViewScore() const { return m_canViewScore; }
    bool canViewAccount() const { return m_canViewAccount; }
    const QList<ClientDetailMainTab> &shownTabs() const { return m_tabsShown; }
    QuarvTabHost *tabs() const { return m_tabs; }
    ClientDetailMainTab currentTab() const;
    ClientProfileTab *profileTab() const { return m_profile; }
    QLabel *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    // Null when the client has no code.
    QLabel *codeLabel() const { return m_code; }
    QToolButton *closeButton() const { return m_close; }
    bool isWide() const { return m_wide; }

    // The screen fills the room its dialog gives it.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    void applyWidth();

    ContactSummary m_client;
    bool m_canViewScore = false;
    bool m_canViewAccount = false;
    bool m_wide = true;
    QList<ClientDetailMainTab> m_tabsShown;
    QuarvTabHost *m_tabs = nullptr;
    ClientProfileTab *m_profile = nullptr;
    QLabel *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_code = nullptr;
    QToolButton *m_close = nullptr;
};

// Shows one client's detail as a modal window over `context` and completes
// when it closes. `onClientsReload` reloads the caller's list after a change
// made inside; `onEditClient` opens the caller's client form for the client,
// over the detail (`host`).
QCoro::Task<void> openClientDetailScreen(
    QWidget *context, AppScope &scope, ContactSummary client, ClientDetailMainTab initialTab,
    std::function<QCoro::Task<void>()> onClientsReload = {},
    std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient = {});

}  // namespace qv
