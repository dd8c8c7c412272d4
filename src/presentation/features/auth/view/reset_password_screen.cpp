/*
 * Builds the screen that checks the token of a password reset link and then takes the new
 * password. One QStackedLayout holds three pages, and render() alone picks the page from
 * m_validating and m_tokenValid, so the coroutines change those members first and call render()
 * afterwards. The constructor draws the waiting page and queues validateToken(); a valid token
 * opens the form, while an empty, refused or failed one opens the page with the link message.
 * Saving goes through submit(), which runs validate() on the fields before sending and leaves the
 * outcome in m_errorText or m_successText for the next render().
 */
#include "presentation/features/auth/view/reset_password_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "infrastructure/auth/portal_auth_remote_data_source.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// The field starts masked, and updateVisibilityToggles() switches the echo mode from then on. The
// hints tell an input method that the text is hidden and sensitive, and ask it not to predict
// words from it.
QLineEdit *passwordField(const QString &label, const QString &name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setStyleSheet(authFieldStyleSheet());
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->addAction(QuarvIcon(QuarvGlyph::lock).toQIcon(20, authpalette::kPaleGreen), QLineEdit::LeadingPosition);
    return field;
}

QLabel *fieldError(const QString &name, QWidget *parent) {
    QLabel *label = makePortalMessage(parent, false);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft);
    return label;
}

}  // namespace

// "abcdefg1" passes: 8 units, a letter and a digit. "abcdefgh" fails for want of a digit, and
// "çççççç12" fails because only A to Z and a to z count as letters.
bool passwordMeetsPolicy(const QString &password) {
    // QString::size() counts UTF-16 units, so a character outside the basic plane, such as an
    // emoji, counts as two towards the eight.
    if (password.size() < 8) {
        return false;
    }
    bool letter = false;
    bool digit = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        letter = letter || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        digit = digit || (u >= u'0' && u <= u'9');
    }
    return letter && digit;
}

std::optional<QString> apiErrorFromHttpFailure(const ApiFailure &failure) {
    if (!failure.response || !failure.response->data.isObject()) {
        return std::nullopt;
    }
    const QJsonObject body = failure.response->data.toObject();
    const QJsonValue error = body.value(u"error"_s);
    // "message" is read only when "error" is absent or null. An "error" that is present but blank
    // does not fall back to it; it leads to no text at all.
    const QJsonValue chosen = (error.isUndefined() || error.isNull()) ? body.value(u"message"_s) : error;
    const QString text = portalTextForm(chosen);
    // Trimming serves only this test; the text is returned with its own spacing. The none lets
    // callers put their default in with value_or.
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text;
}

ResetPasswordScreen::ResetPasswordScreen(QString token, QWidget *parent)
    : AuthPageBackground(parent), m_token(std::move(token)), m_client(std::make_unique<PortalAuthRemoteDataSource>()) {
    setObjectName(u"resetPasswordScreen"_s);
    QVBoxLayout *content = buildPortalColumn(this, kTitle, kLead);
    QWidget *column = content->parentWidget();

    auto *statesHolder = new QWidget(column);
    m_states = new QStackedLayout(statesHolder);
    content->addWidget(statesHolder);

    m_validatingPage = new QWidget(statesHolder);
    auto *validating = new QVBoxLayout(m_validatingPage);
    validating->addWidget(new QuarvProgressRing(32, authpalette::kBrightGreen, m_validatingPage), 0, Qt::AlignCenter);
    m_states->addWidget(m_validatingPage);

    m_formPage = new QWidget(statesHolder);
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    m_newField = passwordField(kNewPasswordLabel, u"resetNewPasswordField"_s, m_formPage);
    // The action starts with an empty icon; updateVisibilityToggles() at the end of the
    // constructor gives it the one that matches the hidden state.
    m_newToggle = m_newField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_newToggle->setObjectName(u"resetNewPasswordToggle"_s);
    form->addWidget(m_newField);
    m_newError = fieldError(u"resetNewPasswordError"_s, m_formPage);
    form->addWidget(m_newError);
    m_confirmField = passwordField(kConfirmLabel, u"resetConfirmPasswordField"_s, m_formPage);
    m_confirmToggle = m_confirmField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_confirmToggle->setObjectName(u"resetConfirmPasswordToggle"_s);
    form->addWidget(m_confirmField);
    m_confirmError = fieldError(u"resetConfirmPasswordError"_s, m_formPage);
    form->addWidget(m_confirmError);
    const PortalFormFooter footer = addPortalFormFooter(form, m_formPage, u"reset"_s, kSaveLabel,
                                                        u"SaveButton"_s, kBackLabel, u"FormBackButton"_s);
    m_errorLabel = footer.errorLabel;
    m_successLabel = footer.successLabel;
    m_saveButton = footer.primaryButton;
    m_formBackButton = footer.backButton;
    m_states->addWidget(m_formPage);

    m_invalidPage = new QWidget(statesHolder);
    auto *invalid = new QVBoxLayout(m_invalidPage);
    invalid->setContentsMargins(0, 0, 0, 0);
    invalid->setSpacing(16);
    m_linkMessageLabel = new QLabel(m_invalidPage);
    // The message can be text taken from the service's answer, so it is shown literally and markup
    // in it is not interpreted.
    m_linkMessageLabel->setTextFormat(Qt::PlainText);
    m_linkMessageLabel->setObjectName(u"resetLinkMessage"_s);
    m_linkMessageLabel->setAlignment(Qt::AlignCenter);
    m_linkMessageLabel->setWordWrap(true);
    m_linkMessageLabel->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(authpalette::kErrorRed.name()));
    invalid->addWidget(m_linkMessageLabel);
    auto *invalidBack = new AuthPrimaryButton(kBackLabel, m_invalidPage);
    invalidBack->setObjectName(u"resetInvalidBackButton"_s);
    invalid->addWidget(invalidBack);
    m_states->addWidget(m_invalidPage);

    connect(m_newToggle, &QAction::triggered, this, [this] {
        m_newHidden = !m_newHidden;
        updateVisibilityToggles();
    });
    connect(m_confirmToggle, &QAction::triggered, this, [this] {
        m_confirmHidden = !m_confirmHidden;
        updateVisibilityToggles();
    });
    // The Save button and Enter in the confirmation field share this handler. The m_saving test
    // keeps a second trigger from starting another request while one is still waiting, since Enter
    // does not go through the button.
    auto save = [this] {
        if (!m_saving) {
            spawn(submit());
        }
    };
    connect(m_saveButton, &QPushButton::clicked, this, save);
    connect(m_confirmField, &QLineEdit::returnPressed, this, save);
    connect(m_newField, &QLineEdit::returnPressed, this, [this] { m_confirmField->setFocus(Qt::TabFocusReason); });
    auto back = [this] { Q_EMIT navigationRequested(u"/login"_s); };
    connect(m_formBackButton, &QPushButton::clicked, this, back);
    connect(invalidBack, &QPushButton::clicked, this, back);

    updateVisibilityToggles();
    render();
    // A zero timer starts the check from the event loop, after the constructor has returned, so
    // whoever creates the screen can connect to it first. With this as context, the call is
    // dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] { spawn(validateToken()); });
}

ResetPasswordScreen::~ResetPasswordScreen() = default;

QCoro::Task<> ResetPasswordScreen::validateToken() {
    const QString token = m_token.trimmed();
    // A blank token is settled here without a request, and has a message of its own that asks for
    // a new link.
    if (token.isEmpty()) {
        m_validating = false;
        m_tokenValid = false;
        m_linkMessage = kMissingToken;
        render();
        co_return;
    }
    m_validating = true;
    m_linkMessage.reset();
    render();

    bool valid = false;
    std::optional<QString> message;
    try {
        auto request = m_client->validatePasswordResetToken(token);
        const std::optional<QJsonObject> answer = co_await guarded(this, std::move(request));
        // An empty result from guarded() is not an answer: the coroutine leaves at once and
        // touches no member of the screen.
        if (!answer) {
            co_return;
        }
        // Only a JSON true counts. A missing "valid", the text "true" or the number 1 all leave
        // the link invalid.
        valid = answer->value(u"valid"_s) == QJsonValue(true);
        if (!valid) {
            message = kInvalidLink;
        }
    } catch (const ApiFailure &failure) {
        valid = false;
        // The service's own words win over the generic text; failures of other types get the
        // message that invites another try.
        message = apiErrorFromHttpFailure(failure).value_or(kInvalidLink);
    } catch (...) {
        valid = false;
        message = kValidationFailed;
    }
    m_tokenValid = valid;
    m_linkMessage = message;
    // Cleared together with the outcome and before render(), which would otherwise stay on the
    // waiting page.
    m_validating = false;
    render();
}

// Both fields are judged on each call, so two errors can show together, and a field that is now
// right has its old error removed. With "abc" and "abd" the first reports the policy and the
// second the mismatch.
bool ResetPasswordScreen::validate() {
    const QString password = m_newField->text();
    const QString confirmation = m_confirmField->text();
    std::optional<QString> newError;
    if (password.isEmpty()) {
        newError = kNewPasswordRequired;
    } else if (!passwordMeetsPolicy(password)) {
        newError = kPolicyFailed;
    }
    std::optional<QString> confirmError;
    if (confirmation.isEmpty()) {
        confirmError = kConfirmRequired;
    } else if (confirmation != password) {
        confirmError = kMismatch;
    }
    setPortalMessage(m_newError, newError);
    setPortalMessage(m_confirmError, confirmError);
    return !newError && !confirmError;
}

QCoro::Task<> ResetPasswordScreen::submit() {
    // Nothing is sent unless the token was accepted and both fields pass. The messages of an
    // earlier attempt stay until a new one gets beyond this test.
    if (!m_tokenValid || !validate()) {
        co_return;
    }
    // Set before the first suspension, so the save handler already sees it when control returns to
    // the event loop.
    m_saving = true;
    m_errorText.reset();
    m_successText.reset();
    render();

    std::optional<QJsonObject> answer;
    std::optional<QString> failureText;
    try {
        auto request = m_client->resetPassword(m_token, m_newField->text(), m_confirmField->text());
        const std::optional<QJsonObject> reset = co_await guarded(this, std::move(request));
        if (!reset) {
            co_return;
        }
        answer = reset;
    } catch (const ApiFailure &failure) {
        failureText = apiErrorFromHttpFailure(failure).value_or(kResetFailed);
    } catch (...) {
        failureText = kResetFailed;
    }
    // Exactly one of the two texts is set here, both having been reset before the request. A
    // success without a usable "message" gets the default line.
    if (answer) {
        const QString message = portalTextForm(answer->value(u"message"_s)).trimmed();
        m_successText = message.isEmpty() ? kDefaultSuccess : message;
    } else {
        m_errorText = failureText.value_or(kResetFailed);
    }
    m_saving = false;
    render();
}

// The icon shows what a click will do: the visibility glyph while the text is masked,
// visibilityOff while it is readable. Each field keeps its own state, so revealing one leaves the
// other masked.
void ResetPasswordScreen::updateVisibilityToggles() {
    const QColor color = authpalette::kPaleGreen;
    m_newField->setEchoMode(m_newHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_newToggle->setIcon(QuarvIcon(m_newHidden ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff).toQIcon(20, color));
    m_confirmField->setEchoMode(m_confirmHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_confirmToggle->setIcon(
        QuarvIcon(m_confirmHidden ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff).toQIcon(20, color));
}

// Checks go from waiting to invalid to form, and the first match wins. m_validating must be tested
// first, because m_tokenValid is still false while the check runs and would bring up the invalid
// page.
void ResetPasswordScreen::render() {
    if (m_validating) {
        m_states->setCurrentWidget(m_validatingPage);
        return;
    }
    if (!m_tokenValid) {
        m_linkMessageLabel->setText(m_linkMessage.value_or(kInvalidLink));
        m_states->setCurrentWidget(m_invalidPage);
        return;
    }
    setPortalMessage(m_errorLabel, m_errorText);
    setPortalMessage(m_successLabel, m_successText);
    m_saveButton->setBusy(m_saving);
    m_formBackButton->setEnabled(!m_saving);
    m_states->setCurrentWidget(m_formPage);
}

}  // namespace qv
