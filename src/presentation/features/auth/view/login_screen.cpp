/*
 * Builds the login page from nested layouts and runs its asynchronous flows as QCoro coroutines.
 * State lives in a few members (submitting, checking, last diagnosis, error text), and updateView
 * turns them into visible widgets, so code that changes one of them calls it afterwards. A
 * submission checks the connection, logs in through AuthController, checks again, stores or clears
 * the remembered login and then emits navigationRequested. Since a coroutine can outlive the
 * screen, each one holds a QPointer to it and tests that after waiting, before touching members.
 */
#include "presentation/features/auth/view/login_screen.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/preferences/pending_order_route_store.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

constexpr int kCardMaxWidth = 480;
constexpr int kFrameCycleMs = 6000;
constexpr int kFocusAnimationMs = 240;

const QColor kFrameDark = QColor(0x1B, 0x5E, 0x3B);

// Plain case-sensitive substring search, so the caller lower-cases the text first and the words
// are written in lower case. An empty list gives false.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> words) {
    for (const char16_t *word : words) {
        if (text.contains(QString::fromUtf16(word))) {
            return true;
        }
    }
    return false;
}

// The rounded frame around the login card: its border pulses between a dark
// and a bright green along a sine over a 6 s cycle, with a soft green glow.
class AnimatedLoginFrame : public QWidget {
public:
    // The animation is a child of the frame and loops without end (-1), so it runs until the frame
    // is destroyed. Each step stores the phase and requests a repaint.
    explicit AnimatedLoginFrame(QWidget *parent) : QWidget(parent) {
        m_controller = new QVariantAnimation(this);
        m_controller->setStartValue(0.0);
        m_controller->setEndValue(1.0);
        m_controller->setDuration(kFrameCycleMs);
        m_controller->setLoopCount(-1);
        QObject::connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_phase = value.toReal();
            update();
        });
        m_controller->start();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the sine from -1..1 to 0..1: phase 0 gives 0.5, 0.25 gives 1 (brightest) and 0.75
        // gives 0 (darkest). Phases 0 and 1 give the same value, so the loop restarts without a
        // jump.
        const qreal t = (std::sin(m_phase * 2 * std::numbers::pi) + 1) / 2;
        const QColor border = lerpColors(kFrameDark, authpalette::kBrightGreen, t);
        // The inset leaves room for the glow: its widest pen is 9, which reaches 4.5 beyond the
        // outline and stays inside the 8 pixel margin.
        const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
        // Draws from wide and faint to narrow and stronger, so the strokes add up towards the
        // border. At t = 1 the widths 9, 6 and 3 get alpha 0.05, 0.10 and 0.15; at t = 0 each
        // alpha is halved.
        for (int i = 3; i >= 1; --i) {
            QColor glow = authpalette::kBrightGreen;
            glow.setAlphaF(0.05 * (4 - i) * (0.5 + t / 2));
            p.setPen(QPen(glow, i * 3.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 24, 24);
        }
        // The fill comes after the glow and covers its inner half, so the glow shows mainly
        // outside the card.
        QColor fill = authpalette::kDarkGreen;
        fill.setAlphaF(0.92);
        p.setBrush(fill);
        p.setPen(QPen(border, 1.6));
        p.drawRoundedRect(box, 24, 24);
    }

private:
    // Linear blend of each channel: t = 0 gives a, t = 1 gives b. Alpha is not blended; the result
    // is opaque.
    static QColor lerpColors(const QColor &a, const QColor &b, qreal t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    }

    QVariantAnimation *m_controller = nullptr;
    qreal m_phase = 0;
};

// A rounded outline around one field that turns bright green, a little thicker
// and glowing while the field has the focus.
class AnimatedFieldContainer : public QWidget {
public:
    // Takes the field over as a child, so the container deletes it. The 3 pixel margin keeps a
    // strip free around the field where paintEvent can draw the outline.
    AnimatedFieldContainer(QLineEdit *field, QWidget *parent) : QWidget(parent), m_field(field) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        field->setParent(this);
        layout->addWidget(field);
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(kFocusAnimationMs);
        m_animation->setEasingCurve(QEasingCurve::InOutCubic);
        QObject::connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_focus = value.toReal();
            update();
        });
        field->installEventFilter(this);
    }

protected:
    // Only watches the focus changes. It returns the base result, so the field still handles the
    // events itself.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            m_animation->stop();
            // Starts from the current value rather than from 0 or 1: if the focus leaves at 0.4,
            // the outline fades from 0.4 to 0 without a jump.
            m_animation->setStartValue(m_focus);
            m_animation->setEndValue(event->type() == QEvent::FocusIn ? 1.0 : 0.0);
            m_animation->start();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override {
        // Without focus nothing is drawn and the field's own style is all that shows.
        if (m_focus <= 0.0) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor glow = authpalette::kBrightGreen;
        glow.setAlphaF(0.25 * m_focus);
        // Opacity and thickness grow together: half way the pen is 2.5 wide at alpha 0.125, at
        // full focus 4 wide at alpha 0.25.
        p.setPen(QPen(glow, 1 + 3 * m_focus));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 14, 14);
    }

private:
    QLineEdit *m_field;
    QVariantAnimation *m_animation = nullptr;
    qreal m_focus = 0;
};

// Starts hidden, so it takes no room in the form until validate has something to report.
QLabel *fieldMessage(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"color: %1; font-size: 12px; padding-left: 6px;"_s.arg(authpalette::kErrorRed.name()));
    label->hide();
    return label;
}

QLabel *floatingLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"color: %1; font-size: 12px; padding-left: 6px;"_s.arg(authpalette::kPaleGreen.name()));
    return label;
}

// One look for both fields: filled, a label over it and a leading icon.
QLineEdit *decoracaoCampoLogin(QLineEdit *field, const QString &label, QuarvGlyph icon) {
    field->setPlaceholderText(label);
    // The label above the field is a separate widget that is not tied to it, so screen readers get
    // the name from here.
    field->setAccessibleName(label);
    field->setStyleSheet(authFieldStyleSheet());
    field->addAction(QuarvIcon(icon).toQIcon(20, authpalette::kPaleGreen), QLineEdit::LeadingPosition);
    return field;
}

}  // namespace

// Creates every widget first, then wires the keys, creates the timer and calls updateView. That
// order matters: connectFormKeys and updateView use the widget and timer pointers without checking
// them for null.
LoginScreenMobile::LoginScreenMobile(OfflineEntryHooks offlineEntry, QWidget *parent)
    : AuthPageBackground(parent), m_offlineEntry(std::move(offlineEntry)) {
    setObjectName(u"loginScreen"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(1);

    auto *row = new QHBoxLayout();
    row->addStretch(1);
    auto *frame = new AnimatedLoginFrame(this);
    frame->setMaximumWidth(kCardMaxWidth);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_card = frame;
    // The frame's stretch of 100 against 1 on each side gives it nearly all the width. Once it
    // reaches kCardMaxWidth, the rest goes to the two side stretches and the card stays centred.
    row->addWidget(frame, 100);
    row->addStretch(1);
    outer->addLayout(row);

    auto *card = new QVBoxLayout(frame);
    card->setContentsMargins(36, 32, 36, 32);
    card->setSpacing(10);
    card->addWidget(makeBrandTitle(frame, 44));
    card->addSpacing(8);

    m_checkingRing = new QuarvProgressRing(28, authpalette::kBrightGreen, frame);
    card->addWidget(m_checkingRing, 0, Qt::AlignHCenter);

    card->addWidget(buildFormArea(frame));

    card->addWidget(buildBanner(frame));

    // The service's own texts land here: shown as written, never as markup.
    m_errorLabel = new QLabel(frame);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setObjectName(u"loginErrorText"_s);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(authpalette::kErrorRed.name()));
    card->addWidget(m_errorLabel);

    m_submitButton = new AuthPrimaryButton(kSubmitLabel, frame);
    m_submitButton->setObjectName(u"loginSubmitButton"_s);
    connect(m_submitButton, &QPushButton::clicked, this, [this] {
        // submit does not test for a running submission itself, so whoever starts it does; the
        // return key handler and autoLogin make the same test.
        if (!m_submitting) {
            spawn(submit());
        }
    });
    card->addWidget(m_submitButton);

    outer->addSpacing(14);
    auto *footer = new QLabel(kFooter, this);
    footer->setObjectName(u"loginFooter"_s);
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(u"color: rgba(255,255,255,0.6); font-size: 11px; font-weight: 700;"_s);
    outer->addWidget(footer);
    outer->addStretch(1);

    // A direct child of the screen in no layout: placeOfflineCornerButton positions it by hand.
    m_offlineCornerButton = new QToolButton(this);
    m_offlineCornerButton->setObjectName(u"loginOfflineCornerButton"_s);
    m_offlineCornerButton->setToolTip(kOfflineTooltip);
    m_offlineCornerButton->setAccessibleName(kOfflineTooltip);
    m_offlineCornerButton->setIcon(QuarvIcon(QuarvGlyph::cloudOff).toQIcon(20, QColor(Qt::white)));
    m_offlineCornerButton->setIconSize(QSize(20, 20));
    m_offlineCornerButton->setFixedSize(40, 40);
    m_offlineCornerButton->setStyleSheet(
        u"QToolButton { background: %1; border: 1px solid rgba(255,255,255,0.25); border-radius: 8px; }"
        u"QToolButton:disabled { background: rgba(255,255,255,0.08); }"_s.arg(authpalette::kLightGreen.name()));
    connect(m_offlineCornerButton, &QToolButton::clicked, this, [this] { showOfflineAccessDialog(); });
    // Decided once, here. Later updates only enable or disable this button, and
    // showOfflineAccessDialog asks canEnter again on each click.
    m_offlineCornerButton->setVisible(m_offlineEntry.canEnter());

    connectFormKeys();

    // Only prepared here; updateView starts and stops it. It has to exist before the first
    // updateView, which reads its state.
    m_recheckTimer = new ClockTimer(this);
    m_recheckTimer->setInterval(std::chrono::seconds(kRecheckSeconds));
    connect(m_recheckTimer, &ClockTimer::timeout, this, [this] { spawn(recheckConnectivity()); });

    updateView();

    // Deferred until control is back in the event loop, so the creator can connect to
    // navigationRequested first. With this as context, the call is dropped if the screen is
    // destroyed before then.
    QTimer::singleShot(0, this, [this] {
        spawn(refreshConnectivity());
        const AuthState &session = AppScope::root().get<AuthController>().state();
        // Shows an error the session controller already holds when the page opens, for example one
        // left from before this screen was created.
        if (session.errorMessage && !session.errorMessage->isEmpty()) {
            setErrorText(session.errorMessage);
        }
        fillRememberedLogin();
    });
}

// The user and password fields with their messages, and "remember me".
QWidget *LoginScreenMobile::buildFormArea(QWidget *frame) {
    m_formArea = new QWidget(frame);
    auto *form = new QVBoxLayout(m_formArea);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    form->addWidget(floatingLabel(kUserLabel, m_formArea));
    m_userField = decoracaoCampoLogin(new QLineEdit(), kUserLabel, QuarvGlyph::person);
    m_userField->setObjectName(u"loginUserField"_s);
    form->addWidget(new AnimatedFieldContainer(m_userField, m_formArea));
    m_userError = fieldMessage(m_formArea);
    m_userError->setObjectName(u"loginUserError"_s);
    form->addWidget(m_userError);
    form->addSpacing(6);
    form->addWidget(floatingLabel(kPasswordLabel, m_formArea));
    m_passField = decoracaoCampoLogin(new QLineEdit(), kPasswordLabel, QuarvGlyph::lock);
    m_passField->setObjectName(u"loginPasswordField"_s);
    m_passField->setEchoMode(QLineEdit::Password);
    form->addWidget(new AnimatedFieldContainer(m_passField, m_formArea));
    m_passError = fieldMessage(m_formArea);
    m_passError->setObjectName(u"loginPasswordError"_s);
    form->addWidget(m_passError);
    form->addSpacing(4);
    m_rememberBox = new QCheckBox(kRememberLabel, m_formArea);
    m_rememberBox->setObjectName(u"loginRememberBox"_s);
    m_rememberBox->setStyleSheet(u"QCheckBox { color: #FFFFFF; }"_s);
    form->addWidget(m_rememberBox);
    return m_formArea;
}

// The connectivity banner: its icon, title and message, and the offline entry.
QWidget *LoginScreenMobile::buildBanner(QWidget *frame) {
    m_banner = new QWidget(frame);
    m_banner->setObjectName(u"loginConnectivityBanner"_s);
    // Lets the style sheet set in updateConnectivityBanner paint the background and border of this
    // plain widget.
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto *banner = new QVBoxLayout(m_banner);
    banner->setContentsMargins(14, 12, 14, 10);
    auto *bannerTop = new QHBoxLayout();
    m_bannerIcon = new QLabel(m_banner);
    m_bannerIcon->setObjectName(u"loginBannerIcon"_s);
    m_bannerIcon->setAlignment(Qt::AlignTop);
    bannerTop->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    auto *bannerTexts = new QVBoxLayout();
    m_bannerTitle = new QLabel(m_banner);
    m_bannerTitle->setTextFormat(Qt::PlainText);
    m_bannerTitle->setObjectName(u"loginBannerTitle"_s);
    m_bannerTitle->setStyleSheet(u"color: #FFFFFF; font-weight: 700; font-size: 14px;"_s);
    m_bannerTitle->setWordWrap(true);
    bannerTexts->addWidget(m_bannerTitle);
    m_bannerMessage = new QLabel(m_banner);
    m_bannerMessage->setTextFormat(Qt::PlainText);
    m_bannerMessage->setObjectName(u"loginBannerMessage"_s);
    m_bannerMessage->setStyleSheet(u"color: rgba(255,255,255,0.7); font-size: 12px;"_s);
    m_bannerMessage->setWordWrap(true);
    bannerTexts->addWidget(m_bannerMessage);
    bannerTop->addLayout(bannerTexts, 1);
    banner->addLayout(bannerTop);
    m_bannerOfflineButton = makeAuthTextButton(kOfflineLabel, m_banner);
    m_bannerOfflineButton->setObjectName(u"loginBannerOfflineButton"_s);
    m_bannerOfflineButton->setIcon(QuarvIcon(QuarvGlyph::cloudOff).toQIcon(18, authpalette::kBrightGreen));
    connect(m_bannerOfflineButton, &QPushButton::clicked, this, [this] { showOfflineAccessDialog(); });
    banner->addWidget(m_bannerOfflineButton, 0, Qt::AlignRight);
    return m_banner;
}

void LoginScreenMobile::connectFormKeys() {
    // The next-field key moves on to the password; the done key submits.
    QWidget::setTabOrder(m_userField, m_passField);
    // With the tab reason QLineEdit selects its whole text, so typing replaces a password that was
    // filled in.
    connect(m_userField, &QLineEdit::returnPressed, this, [this] { m_passField->setFocus(Qt::TabFocusReason); });
    connect(m_passField, &QLineEdit::returnPressed, this, [this] {
        if (!m_submitting) {
            spawn(submit());
        }
    });
    // Only the user's own clicks store the flag (filling the form does not).
    connect(m_rememberBox, &QCheckBox::clicked, this, [this](bool checked) {
        // The member is set before the preference is written, so the choice holds for this login
        // even if storing it fails.
        m_remember = checked;
        try {
            AuthPreferences::setRememberMe(checked);
        } catch (...) {
        }
    });
}

namespace {
// Login screens whose submission is running.
int g_submittingLoginScreens = 0;
}  // namespace

// A screen destroyed during a submission never reaches setSubmitting(false) in submit, so its
// share of the count is given back here. Otherwise isFinishingALogin would stay true for good.
LoginScreenMobile::~LoginScreenMobile() {
    if (m_submitting) {
        --g_submittingLoginScreens;
    }
}

// Relies on a count rather than a single flag, so one screen that finishes does not hide another
// that is still submitting.
bool LoginScreenMobile::isFinishingALogin() { return g_submittingLoginScreens > 0; }

QCoro::Task<bool> LoginScreenMobile::confirmStoredCredentialsAccess() { co_return true; }

// Three cases: false while the visible check runs, true as long as there is no diagnosis yet, and
// after that true only if the last diagnosis is ok. updateView uses it to show or hide the form
// and the button.
bool LoginScreenMobile::onlineLoginAllowed() const {
    if (m_checkingConnectivity) {
        return false;
    }
    return !m_lastDiagnosis || m_lastDiagnosis->kind() == ConnectivityKind::ok;
}

// If the preferences cannot be read, the form just stays as it is.
void LoginScreenMobile::fillRememberedLogin() {
    AuthStoredCredentials stored;
    try {
        stored = AuthPreferences::load();
    } catch (...) {
        return;
    }
    const QString username = stored.username.value_or(QString()).trimmed();
    // Gives up only if both the flag and the name are missing; either one is enough to go on.
    if (!stored.remember && username.isEmpty()) {
        return;
    }
    m_userField->setText(username);
    m_passField->setText(stored.password.value_or(QString()));
    // setChecked does not emit clicked, so the handler in connectFormKeys does not run and the
    // member has to be set here. It must be true before the call below, which tests it.
    m_remember = true;
    m_rememberBox->setChecked(true);
    tryAutoLoginFromPendingRoute();
}

// The visible check: it hides the form and shows the ring until the answer arrives.
// recheckConnectivity is the silent counterpart and leaves the checking flag alone.
QCoro::Task<> LoginScreenMobile::refreshConnectivity() {
    QPointer<LoginScreenMobile> self(this);
    m_checkingConnectivity = true;
    updateView();
    const ConnectivityDiagnosticResult result = co_await ConnectivityDiagnostic::check();
    if (!self) {
        co_return;
    }
    // Flag and diagnosis are both set before updateView, which derives the form, the banner and
    // the timer from the two together.
    m_checkingConnectivity = false;
    m_lastDiagnosis = result;
    updateView();
}

// While the service cannot be reached the form is hidden, so nothing else
// would ever bring it back: the diagnosis is repeated in the background, and
// the banner stays until a new answer replaces it.
QCoro::Task<> LoginScreenMobile::recheckConnectivity() {
    // Nothing to do while another check or a login is running, or when the connection is not known
    // to be down.
    if (m_checkingConnectivity || m_submitting || !m_lastDiagnosis || m_lastDiagnosis->kind() == ConnectivityKind::ok) {
        co_return;
    }
    QPointer<LoginScreenMobile> self(this);
    const ConnectivityDiagnosticResult result = co_await ConnectivityDiagnostic::check();
    // The same states are tested again because a login or a visible check may have begun during
    // the wait; this answer is then dropped in favour of theirs.
    if (!self || m_checkingConnectivity || m_submitting) {
        co_return;
    }
    m_lastDiagnosis = result;
    updateView();
}

void LoginScreenMobile::tryAutoLoginFromPendingRoute() {
    // Needs a pending route, the remember flag, a user name and a password. It only peeks at the
    // route, because submit takes it after the login. A call that fails this test does not use up
    // the single attempt.
    if (m_autoLoginTried || PendingOrderRouteStore::peek().trimmed().isEmpty() || !m_remember ||
        m_userField->text().trimmed().isEmpty() || m_passField->text().isEmpty()) {
        return;
    }
    m_autoLoginTried = true;
    QTimer::singleShot(0, this, [this] { spawn(autoLogin()); });
}

QCoro::Task<> LoginScreenMobile::autoLogin() {
    QPointer<LoginScreenMobile> self(this);
    const bool granted = co_await confirmStoredCredentialsAccess();
    // The user may have pressed the button during the wait; a second submission must not start
    // beside that one.
    if (!granted || !self || m_submitting) {
        co_return;
    }
    co_await submit(true);
}

// Works out both results before showing either, so two empty fields give two messages at once. The
// name is trimmed but the password is not: a name of two spaces is refused, a password of two
// spaces passes.
bool LoginScreenMobile::validate() {
    const bool userOk = !m_userField->text().trimmed().isEmpty();
    const bool passOk = !m_passField->text().isEmpty();
    m_userError->setText(userOk ? QString() : kUserRequired);
    m_userError->setVisible(!userOk);
    m_passError->setText(passOk ? QString() : kPasswordRequired);
    m_passError->setVisible(!passOk);
    return userOk && passOk;
}

// Runs one login from validation to navigation. Results are gathered in local variables and
// applied to the screen at the end, if it still exists. Exceptions within the login steps are
// turned into a message or ignored.
QCoro::Task<> LoginScreenMobile::submit(bool skipBiometricGate) {
    Q_UNUSED(skipBiometricGate);
    if (!validate()) {
        co_return;
    }
    QPointer<LoginScreenMobile> self(this);
    // Set before the first wait, so clicks and return keys that arrive meanwhile find m_submitting
    // true and start nothing.
    setSubmitting(true);
    setErrorText(std::nullopt);

    const ConnectivityDiagnosticResult before = co_await ConnectivityDiagnostic::check();
    if (!self) {
        co_return;
    }
    if (before.kind() != ConnectivityKind::ok) {
        // Stored before setErrorText, whose updateView then hides the form, shows the banner and
        // starts the recheck timer.
        m_lastDiagnosis = before;
        setErrorText(before.message());
        setSubmitting(false);
        co_return;
    }

    // From here on the login goes on even when the screen is closed meanwhile:
    // everything it needs is copied out of the screen.
    const QString username = m_userField->text().trimmed();
    const QString password = m_passField->text();
    const bool remember = m_remember;
    // A QPointer, because the controller may also go away during the waits; it is tested again
    // before its state is read and before the logout.
    QPointer<AuthController> auth(&AppScope::root().get<AuthController>());

    std::optional<QString> shownError;
    std::optional<ConnectivityDiagnosticResult> shownDiagnosis;
    std::optional<QString> unexpected;
    try {
        std::optional<QString> codigoCliente;
        // The code is optional: if reading it fails, the login goes on with an empty optional. The
        // machine id below is handled alike and is left empty on failure.
        try {
            codigoCliente = AuthPreferences::getCodigoCliente();
        } catch (...) {
        }
        // The remembered login is only replaced once this login has succeeded.
        QString machineId;
        try {
            machineId = co_await resolveMachineId();
        } catch (...) {
            machineId.clear();
        }
        // An exception here is ignored on purpose of the flow: success or failure is read from the
        // controller's state just below.
        try {
            auto login = auth->loginWithRetry(username, password, machineId, codigoCliente,
                                              LoginOptions{.clientApp = std::nullopt, .enableRetry = true});
            co_await std::move(login);
        } catch (...) {
        }

        const AuthState session = auth ? auth->state() : AuthState{};
        if (!session.isAuthenticated()) {
            // A missing or empty message falls back to kLoginFailed, so a refused login always
            // shows some text.
            shownError = session.errorMessage && !session.errorMessage->isEmpty() ? *session.errorMessage
                                                                                  : AuthController::kLoginFailed;
        } else {
            const ConnectivityDiagnosticResult after = co_await ConnectivityDiagnostic::check();
            if (after.kind() == ConnectivityKind::ok) {
                try {
                    AuthPreferences::resolveTenantDisplayCode();
                } catch (...) {
                }
                try {
                    // Uses the choice copied before the login, so ticking or clearing the box
                    // meanwhile does not change what is stored. A storage failure does not stop
                    // the navigation.
                    if (remember) {
                        AuthPreferences::saveCredentials(username, password);
                        AuthPreferences::setRememberMe(true);
                    } else {
                        AuthPreferences::clearRememberedLogin();
                        AuthPreferences::setRememberMe(false);
                    }
                } catch (...) {
                }
                // Waited for before navigating. m_submitting stays true throughout, which keeps
                // isFinishingALogin true while the prompt is open.
                if (self && self->m_offlineEntry.afterOnlineLogin) {
                    auto prompt = self->m_offlineEntry.afterOnlineLogin(this);
                    co_await std::move(prompt);
                }
                // Tested again after the prompt. The pending route is taken only while there is a
                // screen to emit it, and it goes before the user's start route.
                if (self) {
                    const QString pending = PendingOrderRouteStore::take();
                    if (!pending.isEmpty()) {
                        Q_EMIT navigationRequested(pending);
                    } else {
                        auto resolving = HomeScreenPreferences::resolveRouteForUser(session.user);
                        const QString route = co_await std::move(resolving);
                        if (self) {
                            Q_EMIT navigationRequested(route);
                        }
                    }
                }
            } else {
                // The connection went away right after the login: undo it.
                if (auth) {
                    // A failed logout is ignored; the diagnosis and its message are shown either
                    // way.
                    try {
                        auto logout = auth->logout();
                        co_await std::move(logout);
                    } catch (...) {
                    }
                }
                shownDiagnosis = after;
                shownError = after.message();
            }
        }
    } catch (...) {
        // Reached by exceptions from steps without their own handler, such as the connection
        // check, the prompt or the route lookup. Lower-cased for containsAny.
        unexpected = describeException(std::current_exception()).toLower();
    }

    // The navigation emitted above may already have destroyed the screen; the destructor has then
    // corrected the count.
    if (!self) {
        co_return;
    }
    if (unexpected) {
        // An exception text such as "HTTP 404" becomes "http 404" and gives kUserNotFound;
        // "timeout" matches no word and gives kCannotAuthenticate.
        const bool notFound = containsAny(*unexpected, {u"404", u"not found", u"nao encontrado", u"não encontrado",
                                                        u"user not found", u"usuario nao encontrado",
                                                        u"usuário não encontrado"});
        shownError = notFound ? kUserNotFound : kCannotAuthenticate;
    }
    if (shownDiagnosis) {
        m_lastDiagnosis = shownDiagnosis;
    }
    if (shownError) {
        setErrorText(shownError);
    }
    setSubmitting(false);
}

void LoginScreenMobile::showOfflineAccessDialog() {
    if (!m_offlineEntry.canEnter()) {
        return;
    }
    QPointer<LoginScreenMobile> self(this);
    // The callbacks capture a QPointer instead of this, so a message or location that arrives
    // after the screen is gone is dropped.
    spawn(m_offlineEntry.enter(
        this,
        [self](const QString &message) {
            if (self) {
                self->setErrorText(message);
            }
        },
        [self](const QString &location) {
            if (self) {
                Q_EMIT self->navigationRequested(location);
            }
        }));
}

void LoginScreenMobile::setSubmitting(bool submitting) {
    // Counts real changes only: false to true adds 1, a repeated true adds nothing, true to false
    // subtracts 1. The destructor relies on this to know whether the screen is still counted.
    if (submitting != m_submitting) {
        g_submittingLoginScreens += submitting ? 1 : -1;
    }
    m_submitting = submitting;
    updateView();
}

// Passing nullopt or an empty text hides the error label.
void LoginScreenMobile::setErrorText(std::optional<QString> text) {
    m_errorText = std::move(text);
    updateView();
}

// Recomputes everything from the members, so it can be called repeatedly and in any state once the
// constructor has built the widgets.
void LoginScreenMobile::updateView() {
    const bool allowed = onlineLoginAllowed();
    m_checkingRing->setVisible(m_checkingConnectivity);
    m_formArea->setVisible(allowed);
    m_submitButton->setVisible(allowed);
    m_submitButton->setBusy(m_submitting);
    m_errorLabel->setVisible(m_errorText.has_value() && !m_errorText->isEmpty());
    m_errorLabel->setText(m_errorText.value_or(QString()));
    m_offlineCornerButton->setEnabled(!m_submitting);
    updateConnectivityBanner();
    // Whenever the form comes into view the keyboard goes to it.
    if (allowed && !m_formWasShown) {
        // Runs after setVisible, as a hidden field cannot take the focus. Comparing with
        // m_formWasShown limits it to the moment the form appears, so later updates do not pull
        // the cursor away while the user types.
        focusFirstField();
    }
    m_formWasShown = allowed;

    const bool unreachable = !m_checkingConnectivity && m_lastDiagnosis && m_lastDiagnosis->kind() != ConnectivityKind::ok;
    // Acts only on a change: a running timer is left alone, so frequent updates do not keep
    // putting off the next check.
    if (unreachable && !m_recheckTimer->isActive()) {
        m_recheckTimer->start();
    } else if (!unreachable && m_recheckTimer->isActive()) {
        m_recheckTimer->stop();
    }
}

// Hidden during a visible check, before the first diagnosis and when all is ok. Otherwise a
// missing internet connection gives the orange accent and wifiOff icon, any other failure the red
// accent and cloudOff.
void LoginScreenMobile::updateConnectivityBanner() {
    if (m_checkingConnectivity || !m_lastDiagnosis || m_lastDiagnosis->kind() == ConnectivityKind::ok) {
        m_banner->hide();
        return;
    }
    const bool noInternet = m_lastDiagnosis->kind() == ConnectivityKind::noInternet;
    const QColor accent = noInternet ? authpalette::kLightOrange : authpalette::kErrorRed;
    m_banner->setProperty("accent", accent.name());
    // The selector names this widget, so the border and background do not spread to the labels
    // inside it.
    m_banner->setStyleSheet(u"#loginConnectivityBanner { background: rgba(0,0,0,0.28); border: 1px solid %1;"
                            u" border-radius: 12px; }"_s.arg(accent.name()));
    m_bannerIcon->setPixmap(QuarvIcon(noInternet ? QuarvGlyph::wifiOff : QuarvGlyph::cloudOff).pixmap(24, accent));
    m_bannerIcon->setProperty("glyph", noInternet ? u"wifiOff"_s : u"cloudOff"_s);
    m_bannerTitle->setText(m_lastDiagnosis->title());
    m_bannerMessage->setText(m_lastDiagnosis->message());
    // Depends on the kind of failure through offersEntry, unlike the corner button, which follows
    // canEnter.
    m_bannerOfflineButton->setVisible(m_offlineEntry.offersEntry(m_lastDiagnosis->kind()));
    m_bannerOfflineButton->setEnabled(!m_submitting);
    m_banner->show();
}

// The field the user types in next: the password when the user name is
// already there (remembered), else the user name.
void LoginScreenMobile::focusFirstField() {
    // updateView can run before the page is on screen, as in the constructor; showEvent then sets
    // the focus later.
    if (!isVisible() || !onlineLoginAllowed()) {
        return;
    }
    QLineEdit *field = m_userField->text().trimmed().isEmpty() ? m_userField : m_passField;
    field->setFocus(Qt::OtherFocusReason);
}

void LoginScreenMobile::showEvent(QShowEvent *event) {
    AuthPageBackground::showEvent(event);
    focusFirstField();
}

void LoginScreenMobile::placeOfflineCornerButton() {
    // Keeps 16 pixels from the left and bottom edges: with a height of 800 and a 40 pixel button,
    // y is 744.
    m_offlineCornerButton->move(16, height() - m_offlineCornerButton->height() - 16);
    // Keeps the button above sibling widgets that the layout may place in the same area.
    m_offlineCornerButton->raise();
}

void LoginScreenMobile::resizeEvent(QResizeEvent *event) {
    AuthPageBackground::resizeEvent(event);
    placeOfflineCornerButton();
}

}  // namespace qv
