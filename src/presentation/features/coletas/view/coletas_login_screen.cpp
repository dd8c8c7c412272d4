/*
 * Takes a name and password, runs one login through AuthController and sends the user on or back
 * to the form. submit is the single path: validate, setBusy, the machine id and stored client
 * code, then the login, whose outcome is read from the controller's state rather than from an
 * exception. A driver's session settles the remembered login and emits navigationRequested; any
 * other session is logged out. From validation to the end of submit a process-wide count stays
 * above zero, which isFinishingALogin reports. The screen or the controller may vanish during a
 * wait, so whichever is used next is checked first.
 */
#include "presentation/features/coletas/view/coletas_login_screen.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/access/coletas_access.h"
#include "utils/preferences/auth_preferences.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A count rather than a flag: with two screens logging in at once, the first to finish takes 2
// down to 1 and isFinishingALogin still answers true for the other.
int g_finishingLogins = 0;

// The login's dark green look: background, filled inputs, labels, the green button.
const QString kStyle =
    u"#coletasLoginScreen, #coletasLoginColumn, QScrollArea { background: #0C1411; }"
    u"QLabel { color: #B8D9C8; }"
    u"QLabel#coletasLoginTitle { color: #FFFFFF; font-size: 28px; font-weight: 800; }"
    u"QLabel#coletasLoginError { color: #FF8A80; font-weight: 600; }"
    u"QLabel[fieldError=\"true\"] { color: #FF8A80; font-size: 12px; }"
    u"QLineEdit { background: #162820; color: #FFFFFF; border: none; border-radius: 12px;"
    u" padding: 10px 12px; min-height: 24px; }"
    u"QCheckBox { color: #B8D9C8; }"
    u"QPushButton#coletasLoginSubmit { background: #43E97B; color: #000000; border: none;"
    u" border-radius: 12px; font-weight: 700; font-size: 15px; }"
    u"QPushButton#coletasLoginSubmit:disabled { background: #2E8F52; color: #000000; }"_s;

// Starts hidden; validate shows it. The property matches the fieldError selector in kStyle and is
// set before the label is first shown, as Qt doesn't restyle a widget when a property changes
// later.
QLabel *fieldErrorLabel(const QString &name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("fieldError", true);
    label->hide();
    return label;
}

}  // namespace

ColetasLoginScreen::ColetasLoginScreen(AppScope &scope, QWidget *parent) : QWidget(parent), m_scope(scope) {
    setObjectName(u"coletasLoginScreen"_s);
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(kStyle);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *page = new QWidget(scroll);
    page->setObjectName(u"coletasLoginColumn"_s);
    auto *centre = new QHBoxLayout(page);
    // Stretches of 1, 4 and 1 keep the column centred, within its own limits. Margins and spacing
    // aside, a page 600 px wide gives it 400, while one of 900 would give 600 and is held at 420.
    centre->addStretch(1);
    auto *column = new QWidget(page);
    column->setMaximumWidth(420);
    column->setMinimumWidth(280);
    centre->addWidget(column, 4);
    centre->addStretch(1);
    scroll->setWidget(page);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addStretch(1);

    auto *title = new QLabel(kTitle, column);
    title->setObjectName(u"coletasLoginTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = new QLabel(kSubtitle, column);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    layout->addSpacing(16);

    layout->addWidget(new QLabel(kUserLabel, column));
    m_userField = new QLineEdit(column);
    m_userField->setObjectName(u"coletasLoginUser"_s);
    m_userField->setAccessibleName(kUserLabel);
    m_userField->addAction(QuarvIcon(QuarvGlyph::person).toQIcon(18, QColor(0xB8, 0xD9, 0xC8)),
                           QLineEdit::LeadingPosition);
    layout->addWidget(m_userField);
    m_userError = fieldErrorLabel(u"coletasLoginUserError"_s, column);
    layout->addWidget(m_userError);

    layout->addWidget(new QLabel(kPasswordLabel, column));
    m_passField = new QLineEdit(column);
    m_passField->setObjectName(u"coletasLoginPassword"_s);
    m_passField->setAccessibleName(kPasswordLabel);
    m_passField->setEchoMode(QLineEdit::Password);
    m_passField->addAction(QuarvIcon(QuarvGlyph::lock).toQIcon(18, QColor(0xB8, 0xD9, 0xC8)),
                           QLineEdit::LeadingPosition);
    layout->addWidget(m_passField);
    m_passError = fieldErrorLabel(u"coletasLoginPasswordError"_s, column);
    layout->addWidget(m_passError);

    m_rememberBox = new QCheckBox(kRememberLabel, column);
    m_rememberBox->setObjectName(u"coletasLoginRemember"_s);
    m_rememberBox->setChecked(true);
    layout->addWidget(m_rememberBox);

    m_errorLabel = new QLabel(column);
    m_errorLabel->setObjectName(u"coletasLoginError"_s);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);

    m_submitButton = new QPushButton(kSubmitLabel, column);
    m_submitButton->setObjectName(u"coletasLoginSubmit"_s);
    m_submitButton->setFixedHeight(48);
    m_submitButton->setCursor(Qt::PointingHandCursor);
    // The ring sits in a layout inside the button, centred where the text was; setBusy swaps the
    // two.
    auto *ringLayout = new QHBoxLayout(m_submitButton);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    m_submitRing = new QuarvProgressRing(20, QColor(Qt::black), m_submitButton);
    ringLayout->addWidget(m_submitRing, 0, Qt::AlignCenter);
    m_submitRing->hide();
    layout->addWidget(m_submitButton);
    layout->addStretch(2);

    QWidget::setTabOrder(m_userField, m_passField);
    QWidget::setTabOrder(m_passField, m_rememberBox);
    QWidget::setTabOrder(m_rememberBox, m_submitButton);
    connect(m_userField, &QLineEdit::returnPressed, this, [this] { m_passField->setFocus(Qt::TabFocusReason); });
    connect(m_passField, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) {
            spawn(submit());
        }
    });
    connect(m_submitButton, &QPushButton::clicked, this, [this] {
        if (!m_busy) {
            spawn(submit());
        }
    });

    fillRememberedLogin();
    m_userField->setFocus(Qt::OtherFocusReason);
}

ColetasLoginScreen::~ColetasLoginScreen() = default;

bool ColetasLoginScreen::isFinishingALogin() { return g_finishingLogins > 0; }

// Prefills the form from the stored login. A failed read leaves the fields blank and the box
// ticked as built. The box is never cleared here: a stored name ticks it even when remember is
// false.
void ColetasLoginScreen::fillRememberedLogin() {
    AuthStoredCredentials stored;
    try {
        stored = AuthPreferences::load();
    } catch (...) {
        return;
    }
    const QString username = stored.username.value_or(QString()).trimmed();
    if (stored.remember || !username.isEmpty()) {
        m_rememberBox->setChecked(true);
        if (!username.isEmpty()) {
            m_userField->setText(username);
        }
        // Not trimmed, unlike the name, since blanks can be part of a password.
        if (stored.password && !stored.password->isEmpty()) {
            m_passField->setText(*stored.password);
        }
    }
}

// Tests both fields before answering, so two empty fields show two errors at once. A name of
// blanks alone fails, while a password of blanks passes.
bool ColetasLoginScreen::validate() {
    const bool userOk = !m_userField->text().trimmed().isEmpty();
    const bool passOk = !m_passField->text().isEmpty();
    m_userError->setText(userOk ? QString() : kUserRequired);
    m_userError->setVisible(!userOk);
    m_passError->setText(passOk ? QString() : kPasswordRequired);
    m_passError->setVisible(!passOk);
    return userOk && passOk;
}

// The text fields stay editable while busy, so submit must work from copies of them.
void ColetasLoginScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submitButton->setEnabled(!busy);
    m_submitButton->setText(busy ? QString() : kSubmitLabel);
    m_submitRing->setVisible(busy);
    m_rememberBox->setEnabled(!busy);
}

// nullopt hides the label; a value, even an empty one, shows it.
void ColetasLoginScreen::setError(std::optional<QString> text) {
    m_error = std::move(text);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<> ColetasLoginScreen::submit() {
    if (m_busy || !validate()) {
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);

    // Copied before the first wait, so later typing can't change what is sent or remembered.
    const QString username = m_userField->text().trimmed();
    const QString password = m_passField->text();
    // The controller is looked up now, because m_scope can't be reached through this once the
    // screen is gone.
    QPointer<ColetasLoginScreen> self(this);
    QPointer<AuthController> auth(&m_scope.get<AuthController>());

    // The mark lives in the coroutine's frame, so every way out, early return or exception, takes
    // the count down again.
    ++g_finishingLogins;
    struct FinishingMark {
        ~FinishingMark() { --g_finishingLogins; }
    } mark;

    QString machineId;
    // An id that can't be resolved becomes an empty string and the login still goes ahead.
    try {
        machineId = co_await resolveMachineId();
    } catch (...) {
        machineId.clear();
    }
    std::optional<QString> codigoCliente;
    try {
        codigoCliente = AuthPreferences::getCodigoCliente();
        if (codigoCliente && codigoCliente->trimmed().isEmpty()) {
            codigoCliente.reset();
        }
    } catch (...) {
        codigoCliente.reset();
    }
    // Nothing since the wait has touched a member, so this one check covers the steps above.
    if (!self || !auth) {
        co_return;
    }
    try {
        auto login = auth->loginWithRetry(username, password, machineId, codigoCliente,
                                          LoginOptions{.clientApp = u"coletas"_s, .enableRetry = false});
        co_await std::move(login);
    } catch (...) {
        // The controller reports every failure through its state.
    }
    if (!self || !auth) {
        co_return;
    }

    const AuthState session = auth->state();
    if (session.isAuthenticated() && ColetasAccess::isColetasUser(session.user)) {
        // Failing to store or forget the login doesn't hold back the move to the home.
        try {
            if (m_rememberBox->isChecked()) {
                AuthPreferences::saveCredentials(username, password);
            } else {
                AuthPreferences::clearRememberedLogin();
                AuthPreferences::setRememberMe(false);
            }
        } catch (...) {
        }
        // Busy stays on: the home replaces this screen.
        Q_EMIT navigationRequested(u"/coletas"_s);
        co_return;
    }
    // The controller's own text is used when it has one; a null or empty message falls back to
    // kLoginFailed.
    if (!session.isAuthenticated()) {
        setBusy(false);
        setError(session.errorMessage && !session.errorMessage->isEmpty() ? *session.errorMessage : kLoginFailed);
        co_return;
    }
    // Logged in, but without the field-collection profile. The session is ended before the form is
    // freed, so busy covers the logout too, and a logout that throws still leads to the error
    // text.
    try {
        auto leaving = auth->logout();
        co_await std::move(leaving);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    setBusy(false);
    setError(kNotADriver);
}

}  // namespace qv
