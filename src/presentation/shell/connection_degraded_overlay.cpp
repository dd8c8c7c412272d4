/*
 * Covers a page with a notice while the connection is in trouble: a banner along the top when it
 * is unstable, a blocking card when it is degraded. Each change of the AuthController runs render,
 * which turns the state into a ConnectionOverlayView and writes it into widgets built once by the
 * constructor. render also starts or ends the timer that retries by itself while a notice is due.
 * The buttons and the timer share tentarNovamente, where m_busy lets one attempt run at a time.
 * The offline entry is separate and ends the session first.
 */
#include "presentation/shell/connection_degraded_overlay.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {
namespace {

// Dims the page and swallows every pointer event so the page cannot be used.
class BlockingLayer : public QWidget {
public:
    explicit BlockingLayer(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("connectionBlockingLayer"));
        // Backs up the handlers below: a mouse event left unaccepted here is still not passed on
        // to the parent.
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // Black at 35 percent: qRound(255 * 0.35) gives an alpha of 89.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.35)));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

// The rounded card in the middle of the blocking layer.
class CardFrame : public QWidget {
public:
    explicit CardFrame(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("connectionCard")); }

protected:
    void paintEvent(QPaintEvent *) override {
        // The colors are read at each paint, so restyle has nothing to set for the card's fill. An
        // invalid surfaceContainerLow means the theme lacks it, and surface is used.
        const AppColors &colors = AppColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// An outlined button with a leading glyph (the offline entry).
class OutlinedIconButton : public QuarvStyledButton {
public:
    OutlinedIconButton(const QString &label, const QuarvIcon &icon, std::function<void()> onPressed,
                       QWidget *parent)
        : QuarvStyledButton(parent) {
        setText(label);
        setButtonStyle(QuarvDialogButtonStyles::secondary());
        setLeadingIcon(icon);
        setPressedAction(std::move(onPressed));
    }
};

QString colorNameConnectionDegradedOverlay(const QColor &color) { return color.name(QColor::HexArgb); }

}  // namespace

// Derives what is shown from the state and the offline hooks alone, with no widget involved. Texts
// carried by the state win, and the constants fill in where it has none.
ConnectionOverlayView ConnectionOverlayView::of(const AuthState &state, const OfflineEntryHooks &offlineEntry) {
    ConnectionOverlayView view;
    view.degraded = state.isConnectionDegraded;
    // Degraded wins: with both flags set the card is due and the banner is not.
    view.lightBanner = state.isConnectionUnstable && !view.degraded;
    // Trouble without a reported kind counts as the server's: the kind becomes serverUnavailable,
    // serverSide is true, and the server's hint and default title are chosen. Only noInternet
    // selects the internet texts.
    view.kind = state.connectionKind.value_or(ConnectivityKind::serverUnavailable);
    view.serverSide = view.kind != ConnectivityKind::noInternet;
    view.title = state.connectionTitle.value_or(view.serverSide ? ConnectionDegradedOverlay::kServerTitle
                                                                : ConnectionDegradedOverlay::kInternetTitle);
    // One message from the state serves both notices; they differ only in the default text.
    view.bannerMessage = state.connectionMessage.value_or(ConnectionDegradedOverlay::kBannerDefaultMessage);
    view.cardMessage = state.connectionMessage.value_or(ConnectionDegradedOverlay::kCardDefaultMessage);
    view.hint = view.serverSide ? ConnectionDegradedOverlay::kServerHint : ConnectionDegradedOverlay::kInternetHint;
    view.offlineEntryOffered = offlineEntry.offersEntry(view.kind);
    return view;
}

// Takes child over as the page beneath the notices; a null child leaves just the notices. Banner
// and card are built before restyle and render, since both write to their widgets without null
// checks.
ConnectionDegradedOverlay::ConnectionDegradedOverlay(QWidget *child, OfflineEntryHooks offlineEntry, QWidget *parent)
    : QWidget(parent), m_auth(&AppScope::root().get<AuthController>()), m_child(child),
      m_offlineEntry(std::move(offlineEntry)) {
    setObjectName(QStringLiteral("connectionDegradedOverlay"));
    if (m_child) {
        // setParent hides a widget that it moves, so it has to be shown again.
        m_child->setParent(this);
        m_child->show();
    }
    buildBanner();
    buildCard();
    restyle();
    connect(m_auth, &NotifierBase::changed, this, &ConnectionDegradedOverlay::render);
    // The banner's icons are pixmaps drawn in theme colors, so a new theme has to draw them again.
    connect(&AppliedTheme::instance(), &AppliedTheme::themeChanged, this, [this] {
        restyle();
        render();
    });
    render();
}

ConnectionDegradedOverlay::~ConnectionDegradedOverlay() {
    // The timer is a child and would be deleted later anyway; stopping it first keeps a tick from
    // reaching an overlay that is being destroyed.
    if (m_autoRetryTimer) {
        m_autoRetryTimer->stop();
    }
}

bool ConnectionDegradedOverlay::isAutoRetryRunning() const { return m_autoRetryTimer && m_autoRetryTimer->isActive(); }

// Reads the flag that render sets, so the answer does not depend on the window being on screen.
bool ConnectionDegradedOverlay::isBannerShown() const { return !m_banner->isHidden(); }

bool ConnectionDegradedOverlay::isCardShown() const { return !m_layer->isHidden(); }

// Builds the banner hidden and outside any layout; layoutLayers places it over the top of the
// page, which therefore does not move when the banner appears.
void ConnectionDegradedOverlay::buildBanner() {
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("connectionBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(m_banner);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    m_banner->setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(10);
    m_bannerIcon = new QLabel(m_banner);
    row->addWidget(m_bannerIcon);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setObjectName(QStringLiteral("connectionBannerText"));
    m_bannerText->setWordWrap(true);
    row->addWidget(m_bannerText, 1);

    // Shares the row with the two buttons below: render shows either the spinner or the buttons,
    // depending on m_busy.
    m_bannerSpinner = new QuarvProgressRing(18, {}, m_banner);
    row->addWidget(m_bannerSpinner);

    auto *test = new QPushButton(kTestLabel, m_banner);
    test->setObjectName(QStringLiteral("connectionBannerTest"));
    test->setFlat(true);
    test->setCursor(Qt::PointingHandCursor);
    connect(test, &QPushButton::clicked, this, [this] { spawn(tentarNovamente()); });
    m_testButton = test;
    row->addWidget(test);

    auto *dismiss = new QToolButton(m_banner);
    dismiss->setObjectName(QStringLiteral("connectionBannerDismiss"));
    dismiss->setToolTip(kDismissTooltip);
    dismiss->setAutoRaise(true);
    dismiss->setCursor(Qt::PointingHandCursor);
    connect(dismiss, &QToolButton::clicked, this, &ConnectionDegradedOverlay::dispensarBannerLeve);
    m_dismissButton = dismiss;
    row->addWidget(dismiss);
    m_banner->hide();
}

// Builds the blocking layer with the card in its middle. Everything on the card is a descendant of
// the layer, so showing or hiding the layer is enough for the whole notice.
void ConnectionDegradedOverlay::buildCard() {
    m_layer = new BlockingLayer(this);
    auto *center = new QVBoxLayout(m_layer);
    center->setContentsMargins(24, 24, 24, 24);
    center->addStretch(1);

    m_card = new CardFrame(m_layer);
    m_card->setMaximumWidth(kCardMaxWidth);
    // Maximum makes the size hint the tallest the card gets, so the stretches above and below take
    // the spare height.
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(10);

    m_cardIcon = new QLabel(m_card);
    m_cardIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_cardIcon);

    m_cardTitle = new QLabel(m_card);
    m_cardTitle->setObjectName(QStringLiteral("connectionCardTitle"));
    m_cardTitle->setAlignment(Qt::AlignCenter);
    m_cardTitle->setWordWrap(true);
    QFont titleFont = m_cardTitle->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    m_cardTitle->setFont(titleFont);
    column->addWidget(m_cardTitle);

    m_cardMessage = new QLabel(m_card);
    m_cardMessage->setTextFormat(Qt::PlainText);
    m_cardMessage->setObjectName(QStringLiteral("connectionCardMessage"));
    m_cardMessage->setAlignment(Qt::AlignCenter);
    m_cardMessage->setWordWrap(true);
    column->addWidget(m_cardMessage);

    m_cardHint = new QLabel(m_card);
    m_cardHint->setObjectName(QStringLiteral("connectionCardHint"));
    m_cardHint->setAlignment(Qt::AlignCenter);
    m_cardHint->setWordWrap(true);
    QFont hintFont = m_cardHint->font();
    hintFont.setPixelSize(12);
    m_cardHint->setFont(hintFont);
    column->addWidget(m_cardHint);
    column->addSpacing(6);

    m_cardSpinner = new QuarvProgressRing(28, {}, m_card);
    column->addWidget(m_cardSpinner, 0, Qt::AlignHCenter);

    m_retryButton = new QuarvDialogPrimaryButton({.label = kRetryLabel,
                                                  .onPressed = [this] { spawn(tentarNovamente()); },
                                                  .accent = std::nullopt,
                                                  .destructive = false,
                                                  .icon = QuarvIcon(QuarvGlyph::refresh),
                                                  .fullWidth = true,
                                                  .autofocus = false},
                                                 m_card);
    m_retryButton->setObjectName(QStringLiteral("connectionRetryButton"));
    column->addWidget(m_retryButton);

    // Built even if no offline entry is offered; render decides each time whether it is shown.
    m_offlineButton = new OutlinedIconButton(kOfflineLabel, QuarvIcon(QuarvGlyph::cloudOff),
                                             [this] { spawn(entrarOffline()); }, m_card);
    m_offlineButton->setObjectName(QStringLiteral("connectionOfflineButton"));
    column->addWidget(m_offlineButton);

    // The card and the two stretches have equal factors, so the card aims at a third of the row
    // and is capped by kCardMaxWidth.
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_card, 1);
    middle->addStretch(1);
    center->addLayout(middle);
    center->addStretch(1);
    m_layer->hide();
}

// Sets only what depends on the theme. The card's icon has fixed colors that depend on the kind of
// trouble, so render draws it.
void ConnectionDegradedOverlay::restyle() {
    const AppColors &colors = AppColors::current();
    const QColor background = colors.secondaryContainer.isValid() ? colors.secondaryContainer : colors.secondary;
    const QColor foreground = colors.onSecondaryContainer.isValid() ? colors.onSecondaryContainer : colors.onSecondary;
    m_banner->setStyleSheet(QStringLiteral("QWidget#connectionBanner { background: %1; }"
                                           " QLabel#connectionBannerText { color: %2; }"
                                           " QPushButton#connectionBannerTest { color: %2; font-weight: 600;"
                                           " border: none; padding: 6px 10px; }")
                                .arg(colorNameConnectionDegradedOverlay(background), colorNameConnectionDegradedOverlay(foreground)));
    m_bannerIcon->setPixmap(
        QuarvIcon(QuarvGlyph::wifiTetheringError).pixmap(22, foreground, devicePixelRatioF()));
    // The cast relies on buildBanner having stored a QToolButton in this member.
    auto *dismiss = static_cast<QToolButton *>(m_dismissButton);
    dismiss->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, foreground));

    m_cardTitle->setStyleSheet(QStringLiteral("color: %1;").arg(colorNameConnectionDegradedOverlay(colors.onSurface)));
    m_cardMessage->setStyleSheet(QStringLiteral("color: %1;").arg(colorNameConnectionDegradedOverlay(colors.onSurface)));
    m_cardHint->setStyleSheet(QStringLiteral("color: %1;").arg(colorNameConnectionDegradedOverlay(colors.onSurfaceVariant)));
}

// Recomputes the whole view from the state and m_busy, so it can be called again at no risk of
// leftovers from the previous pass. If the controller is gone, a default AuthState is used.
void ConnectionDegradedOverlay::render() {
    const AuthState state = m_auth ? m_auth->state() : AuthState{};
    m_view = ConnectionOverlayView::of(state, m_offlineEntry);

    m_banner->setVisible(m_view.lightBanner);
    m_bannerText->setText(m_view.bannerMessage);
    m_bannerSpinner->setVisible(m_busy);
    m_testButton->setVisible(!m_busy);
    m_dismissButton->setVisible(!m_busy);

    m_layer->setVisible(m_view.degraded);
    m_cardCloudOff = m_view.serverSide;
    m_cardIconColor = QColor::fromRgba(m_view.serverSide ? kServerIconColor : kInternetIconColor);
    m_cardIcon->setPixmap(QuarvIcon(m_view.serverSide ? QuarvGlyph::cloudOff : QuarvGlyph::wifiOff)
                              .pixmap(48, m_cardIconColor, devicePixelRatioF()));
    m_cardTitle->setText(m_view.title);
    m_cardMessage->setText(m_view.cardMessage);
    m_cardHint->setText(m_view.hint);
    // While an attempt runs the spinner takes the place of both buttons, so neither a second retry
    // nor the offline entry can be started from the card.
    m_cardSpinner->setVisible(m_busy);
    m_retryButton->setVisible(!m_busy);
    m_offlineButton->setVisible(!m_busy && m_view.offlineEntryOffered);

    // Comes after the texts are set, because the banner's height follows its size hint.
    layoutLayers();
    syncAutoRetry(m_view.degraded, m_view.lightBanner);
}

void ConnectionDegradedOverlay::layoutLayers() {
    if (m_child) {
        m_child->setGeometry(rect());
    }
    // 44 is the least height: a hint of 38 gives 44, while wrapped text with a hint of 60 gives
    // 60.
    const int bannerHeight = qMax(44, m_banner->sizeHint().height());
    m_banner->setGeometry(0, 0, width(), bannerHeight);
    // The order of the raise calls sets the stacking: the page at the bottom, then the banner,
    // then the blocking layer over both.
    m_banner->raise();
    m_layer->setGeometry(rect());
    m_layer->raise();
}

void ConnectionDegradedOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

// Called at the end of each render. The timer exists just while a notice is due, and going from
// banner to card keeps the same one.
void ConnectionDegradedOverlay::syncAutoRetry(bool degraded, bool lightBanner) {
    if (degraded || lightBanner) {
        if (!m_autoRetryTimer) {
            // A running timer keeps its period across renders.
            m_autoRetryTimer = new ClockTimer(this);
            m_autoRetryTimer->setInterval(kAutoRetryInterval);
            connect(m_autoRetryTimer, &ClockTimer::timeout, this, &ConnectionDegradedOverlay::onAutoRetryTick);
            m_autoRetryTimer->start();
        }
        return;
    }
    if (m_autoRetryTimer) {
        m_autoRetryTimer->stop();
        // This can run inside the timer's own timeout, when a tick starts a retry and the state
        // change renders. deleteLater waits for that call to end, and clearing the pointer lets
        // the next trouble create a new timer.
        m_autoRetryTimer->deleteLater();
        m_autoRetryTimer = nullptr;
    }
}

void ConnectionDegradedOverlay::onAutoRetryTick() {
    // A tick that falls within a running attempt is dropped, not queued; the next interval brings
    // another.
    if (m_busy || !m_auth) {
        return;
    }
    const AuthState &state = m_auth->state();
    if (state.isConnectionDegraded || state.isConnectionUnstable) {
        spawn(tentarNovamente(true));
    }
}

// Makes one attempt to reconnect; a call during another attempt returns at once. The outcome is
// shown through the controller's state, and an exception is passed on to the caller after the
// cleanup.
QCoro::Task<> ConnectionDegradedOverlay::tentarNovamente(bool silencioso) {
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    // A silent attempt does not redraw at its start, so the timer's ticks do not by themselves
    // swap the buttons for a spinner.
    if (!silencioso) {
        render();
    }
    // Either object may be destroyed during the wait. These locals live in the coroutine's frame,
    // so they can still be checked afterwards.
    QPointer<ConnectionDegradedOverlay> self(this);
    QPointer<AuthController> auth = m_auth;
    std::exception_ptr failure;
    try {
        if (auth) {
            auto retry = auth->retryConnection();
            co_await std::move(retry);
        }
    } catch (...) {
        // Kept for later instead of leaving here: m_busy has to be cleared first, or each later
        // attempt would return at once and the buttons would stay hidden.
        failure = std::current_exception();
    }
    if (self) {
        self->m_busy = false;
        self->render();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ConnectionDegradedOverlay::dispensarBannerLeve() {
    // The banner is not hidden here. The dismissal goes through the controller, and render follows
    // its state.
    if (m_auth) {
        m_auth->connectionRecovered();
    }
}

QCoro::Task<> ConnectionDegradedOverlay::entrarOffline() {
    // Checked before the logout, so the session is not ended for an entry that cannot happen.
    if (!m_offlineEntry.canEnter()) {
        co_return;
    }
    QPointer<AuthController> auth = m_auth;
    if (auth) {
        auto logout = auth->logout();
        const bool stays = co_await guarded(this, std::move(logout));
        // Without a true result from the logout the offline entry is not started.
        if (!stays) {
            co_return;
        }
    }
    // The session has ended, so the router may already be taking this page
    // away: the entry runs over the window, which stays.
    const QPointer<QWidget> host(window());
    // Captures the window and not the overlay, so a message that comes after the overlay has gone
    // can still be shown. If the window has gone too, the message is dropped.
    auto onMessage = [host](const QString &message) {
        if (host) {
            QuarvFeedback::showInfoSnack(host, message);
        }
    };
    auto enter = m_offlineEntry.enter(host.data(), onMessage, {});
    co_await std::move(enter);
}

}  // namespace qv
