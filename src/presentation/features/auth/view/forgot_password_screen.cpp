/*
 * Builds the form for requesting a password reset and sends the request to the account portal. A
 * click or the return key starts submit(), which validates the address, waits for the portal and
 * stores either a success or an error text. render() then carries the stored fields over to the
 * widgets, so each change of m_sending or the texts must be followed by a call to it.
 */
#include "presentation/features/auth/view/forgot_password_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/json_values.h"
#include "infrastructure/auth/portal_auth_remote_data_source.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

QString portalTextForm(const QJsonValue &value) { return jsonText(value, {.realPrecision = 6}); }

ForgotPasswordScreen::ForgotPasswordScreen(QWidget *parent)
    : AuthPageBackground(parent), m_client(std::make_unique<PortalAuthRemoteDataSource>()) {
    setObjectName(u"forgotPasswordScreen"_s);
    QVBoxLayout *content = buildPortalColumn(this, kTitle, kLead);
    // The fields need the column widget as parent, not the screen, since it is the widget that
    // holds the layout.
    QWidget *column = content->parentWidget();

    m_emailField = new QLineEdit(column);
    m_emailField->setObjectName(u"forgotEmailField"_s);
    m_emailField->setPlaceholderText(kEmailLabel);
    m_emailField->setAccessibleName(kEmailLabel);
    m_emailField->setStyleSheet(authFieldStyleSheet());
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_emailField->addAction(QuarvIcon(QuarvGlyph::mail).toQIcon(20, authpalette::kPaleGreen), QLineEdit::LeadingPosition);
    content->addWidget(m_emailField);
    m_emailError = makePortalMessage(column, false);
    m_emailError->setObjectName(u"forgotEmailError"_s);
    m_emailError->setAlignment(Qt::AlignLeft);
    content->addWidget(m_emailError);

    const PortalFormFooter footer = addPortalFormFooter(content, column, u"forgot"_s, kSendLabel,
                                                        u"SendButton"_s, kBackLabel, u"BackButton"_s);
    m_errorLabel = footer.errorLabel;
    m_successLabel = footer.successLabel;
    m_sendButton = footer.primaryButton;
    m_backButton = footer.backButton;

    // Shared by the button and the return key. The return key does not go through the button, so
    // the m_sending test is what stops a second request while one is running.
    auto send = [this] {
        if (!m_sending) {
            spawn(submit());
        }
    };
    connect(m_sendButton, &QPushButton::clicked, this, send);
    connect(m_emailField, &QLineEdit::returnPressed, this, send);
    connect(m_backButton, &QPushButton::clicked, this, [this] { Q_EMIT navigationRequested(u"/login"_s); });

    render();
}

ForgotPasswordScreen::~ForgotPasswordScreen() = default;

// Only looks for an "@": "ana" is rejected, "ana@loja" passes. With a valid address the message is
// none, which takes an earlier hint off the field.
bool ForgotPasswordScreen::validate() {
    const QString email = m_emailField->text().trimmed();
    std::optional<QString> message;
    if (email.isEmpty()) {
        message = kEmailRequired;
    } else if (!email.contains(u'@')) {
        message = kEmailInvalid;
    }
    setPortalMessage(m_emailError, message);
    return !message;
}

// An invalid address returns before anything is reset, so the result of an earlier request stays
// visible beside the field's hint.
QCoro::Task<> ForgotPasswordScreen::submit() {
    if (!validate()) {
        co_return;
    }
    // Set before the first wait, so a second click already finds it true.
    m_sending = true;
    m_errorText.reset();
    m_successText.reset();
    render();

    std::optional<QJsonObject> answer;
    try {
        auto request = m_client->requestPasswordReset(m_emailField->text().trimmed());
        const std::optional<QJsonObject> sent = co_await guarded(this, std::move(request));
        // No result from guarded means the screen must not be touched any more, so not even
        // m_sending is reset.
        if (!sent) {
            co_return;
        }
        answer = sent;
    } catch (...) {
        answer.reset();
    }
    if (answer) {
        // A message that is missing, null or made only of blanks becomes empty after trimming, and
        // the default text is shown instead.
        const QString message = portalTextForm(answer->value(u"message"_s)).trimmed();
        m_successText = message.isEmpty() ? kDefaultSuccess : message;
    } else {
        m_errorText = kSendFailed;
    }
    m_sending = false;
    render();
}

// Safe to repeat, as it only copies the fields to the widgets. Going back is blocked while a
// request runs.
void ForgotPasswordScreen::render() {
    setPortalMessage(m_errorLabel, m_errorText);
    setPortalMessage(m_successLabel, m_successText);
    m_sendButton->setBusy(m_sending);
    m_backButton->setEnabled(!m_sending);
}

}  // namespace qv
