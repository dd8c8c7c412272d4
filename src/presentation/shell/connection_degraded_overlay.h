#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "presentation/navigation/offline_entry_hooks.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>

class QLabel;

namespace qv {

class AuthController;
class ClockTimer;
struct AuthState;

// What the overlay shows for a session state.
struct ConnectionOverlayView {
    bool degraded = false;     // the blocking card
    bool lightBanner = false;  // the dismissible banner (never together with the card)
    ConnectivityKind kind = ConnectivityKind::serverUnavailable;
    bool serverSide = true;    // the service is down, not the internet
    QString title;
    QString bannerMessage;
    QString cardMessage;
    QString hint;
    bool offlineEntryOffered = false;

    // The offline entry is offered only when the hooks can enter it.
    static ConnectionOverlayView of(const AuthState &state, const OfflineEntryHooks &offlineEntry = {});
};

// Wraps a page of the shell and tells the user when the service cannot be
// reached: nothing while the connection is healthy, a dismissible banner on
// top while it is unstable, and a card over the whole page (which cannot be
// used meanwhile) while it is degraded. While either holds it retries by itself
// every 10 s; the card also offers a manual retry and the offline mode.
// It only reads the session state and asks the session controller to retry,
// to forget the unstable mark or to log out.
class ConnectionDegradedOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAutoRetryInterval{10000};
    static constexpr int kCardMaxWidth = 380;
    static constexpr QRgb kServerIconColor = 0xFFFF5252;
    static constexpr QRgb kInternetIconColor = 0xFFFF9800;

    static inline const QString kServerTitle = QStringLiteral("Servidor indisponivel");
    static inline const QString kInternetTitle = QStringLiteral("Sem internet");
    static inline const QString kBannerDefaultMessage =
        QStringLiteral("Conexao instavel. Voce pode continuar a operacao.");
    static inline const QString kCardDefaultMessage =
        QStringLiteral("Nao foi possivel manter a conexao com o servidor Quarvex.");
    static inline const QString kServerHint = QStringLiteral("Sua internet parece ok; aguardando o servidor voltar...");
    static inline const QString kInternetHint = QStringLiteral("Verifique Wi-Fi ou dados moveis e tente novamente.");
    static inline const QString kTestLabel = QStringLiteral("Testar");
    static inline const QString kDismissTooltip = QStringLiteral("Dispensar");
    static inline const QString kRetryLabel = QStringLiteral("Tentar novamente");
    static inline const QString kOfflineLabel = QStringLiteral("Usar modo offline");

    // The card's offline entry is offlineEntry's (none without it).
    explicit ConnectionDegradedOverlay(QWidget *child, OfflineEntryHooks offlineEntry = {}, QWidget *parent = nullptr);
    ~ConnectionDegradedOverlay() override;

    QWidget *child() const { return m_child; }

    bool isBusy() const { return m_busy; }
    bool isAutoRetryRunning() const;
    const ConnectionOverlayView &view() const { return m_view; }

    bool isBannerShown() const;
    bool isCardShown() const;
    QWidget *banner() const { return m_banner; }
    QWidget *blockingLayer() const { return m_layer; }
    QWidget *card() const { return m_card; }
    // The card's icon: the glyph drawn and its colour.
    QColor cardIconColor() const { return m_cardIconColor; }
    bool cardShowsCloudOff() const { return m_cardCloudOff; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBanner();
    void buildCard();
    void restyle();
    void render();
    void layoutLayers();

    void syncAutoRetry(bool degraded, bool lightBanner);
    void onAutoRetryTick();
    QCoro::Task<> tentarNovamente(bool silencioso = false);
    void dispensarBannerLeve();
    QCoro::Task<> entrarOffline();

    QPointer<AuthController> m_auth;
    QWidget *m_child = nullptr;
    bool m_busy = false;
    ClockTimer *m_autoRetryTimer = nullptr;
    ConnectionOverlayView m_view;
    OfflineEntryHooks m_offlineEntry;

    QWidget *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    QWidget *m_bannerSpinner = nullptr;
    QWidget *m_testButton = nullptr;
    QWidget *m_dismissButton = nullptr;

    QWidget *m_layer = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_cardIcon = nullptr;
    QLabel *m_cardTitle = nullptr;
    QLabel *m_cardMessage = nullptr;
    QLabel *m_cardHint = nullptr;
    QWidget *m_cardSpinner = nullptr;
    QWidget *m_retryButton = nullptr;
    QWidget *m_offlineButton = nullptr;
    QColor m_cardIconColor;
    bool m_cardCloudOff = true;
};

}  // namespace qv
