/*
 * Turns user-management calls into HTTP requests and reports their failures as one exception type
 * whose text can be shown to the user. The write operations prepare their arguments, build an
 * ordered JSON body and hand a finished request to runWrite; the listing goes through
 * runFetchUsers, which maps JSON objects to accounts. Both runners are static and take the HTTP
 * client by value, so their coroutines hold no pointer to the instance. An answer that arrives
 * normally may still report an error in its body, so both runners check the body first and pass
 * whatever was thrown to rethrowMapped.
 */
#include "infrastructure/auth/user_management_data_source.h"

#include "core/utils/json_values.h"
#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kUsersPath = u"/user_management/users"_s;
const QString kDefaultPrivilege = u"Operador"_s;
const QString kCommunicationError = u"Erro de comunicação com o servidor."_s;

// These texts are the last resort of rethrowMapped: they are shown only when a failure is neither
// a UserManagementException nor an ApiFailure, for example a MalformedAnswer.
const QString kFetchFailed = u"Não foi possível carregar usuários no momento."_s;
const QString kCreateFailed = u"Não foi possível cadastrar o usuário."_s;
const QString kUpdateFailed = u"Falha ao atualizar usuário."_s;
const QString kResetFailed = u"Falha ao redefinir a senha."_s;
const QString kDeleteFailed = u"Falha ao remover usuário."_s;

constexpr std::chrono::seconds kConnectTimeout{5};
constexpr std::chrono::seconds kReceiveTimeout{15};

// A malformed answer (the user list is not a list of objects).
class MalformedAnswer : public std::exception {
public:
    // This text does not reach the user: rethrowMapped has no case for the type and puts the fixed
    // text of the operation in its place.
    const char *what() const noexcept override { return "malformed user-management answer"; }
};

// A number (truncated), or a text that parses as a decimal integer; else 0.
qint64 integerValue(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    if (value.isString()) {
        bool ok = false;
        // The whole trimmed text must be a number: " 42 " gives 42, while "42a" and "4.2" fail to
        // parse and give 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? parsed : 0;
    }
    return 0;
}

// Folds missing and blank into one case, so that appendOptional leaves the field out of the body
// instead of sending an empty text.
std::optional<QString> trimmedOrNone(const std::optional<QString> &value) {
    if (!value) {
        return std::nullopt;
    }
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// A field without a value is omitted, not sent as null. The order of the calls is the order of the
// fields in the body.
void appendOptional(OrderedJsonFields &fields, const QString &key, const std::optional<QString> &value) {
    if (value) {
        fields.append({key, *value});
    }
}

// An operation that fails before anything is sent.
QCoro::Task<> refuse(QString message) {
    throw UserManagementException(std::move(message));
    // Never reached, but it makes this function a coroutine: the exception is then stored in the
    // task and surfaces when the caller awaits it, like a failure of the request itself. Without
    // it the exception would be thrown straight out of createUser and the other callers.
    co_return;
}

// For id 7 this gives "/user_management/users/7"; resetPassword appends its own suffix to it.
QString userPath(qint64 id) { return kUsersPath + u'/' + QString::number(id); }

}  // namespace

// Only the session token, the machine id and the client code are sent.
UserManagementDataSource::UserManagementDataSource()
    : m_client(makeSessionServiceClient(kConnectTimeout, kReceiveTimeout, {.codigoClienteQuery = true})) {}

// A body that is not an object becomes an empty one, so that the lookups that follow find nothing
// instead of needing a type check of their own.
QJsonObject UserManagementDataSource::asMap(const QJsonValue &body) {
    return body.isObject() ? body.toObject() : QJsonObject();
}

// Looks for an error inside an answer that was received normally. A non-empty "error" counts
// whatever the status says; "message" counts only when the status is "error" in any letter case,
// because a message may also accompany a success.
std::optional<QString> UserManagementDataSource::extractError(const QJsonObject &object) {
    const QString status = jsonTextForm(object.value(u"status"_s)).toLower();
    const QString error = jsonTextForm(object.value(u"error"_s));
    const QString message = jsonTextForm(object.value(u"message"_s));
    if (!error.isEmpty()) {
        return error;
    }
    if (!message.isEmpty() && status == QLatin1String("error")) {
        return message;
    }
    return std::nullopt;
}

// Picks the most specific text for a failed request: "error" from the body, then "message", then a
// body that is plain text, then the failure's own message, and last the general communication
// text. Unlike extractError it takes "message" without looking at a status, since the request is
// already known to have failed.
QString UserManagementDataSource::httpFailureMessage(const ApiFailure &failure) {
    if (failure.response) {
        const QJsonValue &data = failure.response->data;
        if (data.isObject()) {
            const QJsonObject body = data.toObject();
            const QString error = jsonTextForm(body.value(u"error"_s));
            if (!error.isEmpty()) {
                return error;
            }
            const QString message = jsonTextForm(body.value(u"message"_s));
            if (!message.isEmpty()) {
                return message;
            }
        } else if (data.isString() && !data.toString().trimmed().isEmpty()) {
            // Trimming serves only the blank test; the text itself is passed on as received.
            return data.toString();
        }
    }
    if (!failure.message.isEmpty()) {
        return failure.message;
    }
    return kCommunicationError;
}

// Builds an account from one element of the user list. Only the login is required: without it the
// result is none and runFetchUsers leaves the entry out, while other missing values get a default
// or stay unset.
std::optional<UserAccount> UserManagementDataSource::mapToUser(const QJsonValue &value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    UserAccount user;
    user.usuarioLogin = jsonTextForm(object.value(u"usuario"_s));
    if (user.usuarioLogin.isEmpty()) {
        return std::nullopt;
    }
    user.userId = integerValue(object.value(u"id"_s));
    const QString privilegio = jsonTextForm(object.value(u"privilegio"_s));
    user.privilegio = privilegio.isEmpty() ? kDefaultPrivilege : privilegio;

    // The second spelling is tried only when the first is absent or null. An empty text under the
    // first one counts as present and stops the fallback.
    QJsonValue full = object.value(u"nome_completo"_s);
    if (full.isNull() || full.isUndefined()) {
        full = object.value(u"nomeCompleto"_s);
    }
    const QString fullName = buildFullName(jsonTextForm(object.value(u"nome"_s)),
                                           jsonTextForm(object.value(u"sobrenome"_s)), jsonTextForm(full));
    if (!fullName.isEmpty()) {
        user.fullName = fullName;
    }
    const QString email = jsonTextForm(object.value(u"email"_s));
    if (!email.isEmpty()) {
        user.email = email;
    }
    const QString telefone = jsonTextForm(object.value(u"telefone"_s));
    if (!telefone.isEmpty()) {
        user.telefone = telefone;
    }
    // integerValue gives 0 for a missing or unparsable value, so the lower bound of 1 also keeps
    // that 0 from being taken for a real profile id.
    const qint64 perfilId = integerValue(object.value(u"perfil_id"_s));
    if (perfilId >= 1) {
        user.perfilId = perfilId;
    }
    // These three are not read from the answer, so an account from this list carries no profile
    // code, no permissions and no master flag, even if the object has such keys.
    user.perfilCodigo.reset();
    user.permissoes.clear();
    user.isMaster = false;
    return user;
}

// The separate name parts win over the ready-made full name, which is used only when both parts
// are blank. "Ana" and " Lima " give "Ana Lima"; "Ana" and a blank surname give "Ana" without a
// trailing space.
QString UserManagementDataSource::buildFullName(const QString &firstName, const QString &surname,
                                                const QString &fullName) {
    const QString first = firstName.trimmed();
    const QString last = surname.trimmed();
    if (first.isEmpty() && last.isEmpty()) {
        return fullName.trimmed();
    }
    if (first.isEmpty()) {
        return last;
    }
    if (last.isEmpty()) {
        return first;
    }
    return first + u' ' + last;
}

std::optional<QString> UserManagementDataSource::sanitizePhone(const std::optional<QString> &phone) {
    if (!phone) {
        return std::nullopt;
    }
    QString digits;
    for (const QChar c : *phone) {
        // Compares with the ASCII digits on purpose: QChar::isDigit would also accept digits of
        // other scripts. "(11) 5555-0100" becomes "1155550100", and a leading plus sign is dropped
        // too.
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    // A text without a single digit counts as no phone, so the field is left out of the body.
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    return digits;
}

// Must run before a body is used as a result. A body that is not an object reports nothing and
// passes.
void UserManagementDataSource::throwIfReported(const QJsonValue &body) {
    if (const auto reported = extractError(asMap(body))) {
        throw UserManagementException(*reported);
    }
}

// The order of the cases matters: a UserManagementException already holds its final text and goes
// on unchanged, an ApiFailure gets its text from httpFailureMessage, and the catch-all hides
// technical details behind fixedText.
void UserManagementDataSource::rethrowMapped(std::exception_ptr error, const QString &fixedText) {
    try {
        std::rethrow_exception(error);
    } catch (const UserManagementException &) {
        throw;
    } catch (const ApiFailure &failure) {
        throw UserManagementException(httpFailureMessage(failure));
    } catch (...) {
        throw UserManagementException(fixedText);
    }
}

QCoro::Task<QList<UserAccount>> UserManagementDataSource::fetchUsers(std::optional<QString> search) {
    // The client is copied into the coroutine's parameters, so the request does not depend on this
    // instance after the call returns.
    return runFetchUsers(m_client, std::move(search));
}

QCoro::Task<QList<UserAccount>> UserManagementDataSource::runFetchUsers(HttpClient client,
                                                                        std::optional<QString> search) {
    std::exception_ptr error;
    try {
        HttpRequest request = HttpClient::request(u"GET"_s, kUsersPath);
        const QString term = search.value_or(QString()).trimmed();
        if (!term.isEmpty()) {
            request.addQuery(u"search"_s, term);
        }
        const HttpResponse response = co_await client.fetch(std::move(request));
        throwIfReported(response.data);
        const QJsonValue users = asMap(response.data).value(u"users"_s);
        QList<UserAccount> result;
        // A missing or null list means no users, not a failure.
        if (users.isNull() || users.isUndefined()) {
            co_return result;
        }
        if (!users.isArray()) {
            throw MalformedAnswer();
        }
        const QJsonArray list = users.toArray();
        for (const QJsonValue &element : list) {
            // Null entries are skipped, but an entry of another non-object type fails the whole
            // listing, so that a wrong format is not shown as a shorter list.
            if (element.isNull()) {
                continue;
            }
            if (!element.isObject()) {
                throw MalformedAnswer();
            }
            if (auto user = mapToUser(element)) {
                result.append(std::move(*user));
            }
        }
        co_return result;
    } catch (...) {
        // The failure is kept and handled after the block. rethrowMapped does not return, so the
        // coroutine cannot run off its end without a value.
        error = std::current_exception();
    }
    rethrowMapped(error, kFetchFailed);
}

// Shared by the operations that return no data: an answer that reports no error counts as success
// and the rest of its body is ignored. fixedText is taken by value because it is still needed
// after the suspension.
QCoro::Task<> UserManagementDataSource::runWrite(HttpClient client, HttpRequest request, QString fixedText) {
    std::exception_ptr error;
    try {
        const HttpResponse response = co_await client.fetch(std::move(request));
        throwIfReported(response.data);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    rethrowMapped(error, fixedText);
}

QCoro::Task<> UserManagementDataSource::createUser(QString usuario, QString senha, QString privilegio,
                                                   std::optional<QString> nome,
                                                   std::optional<QString> sobrenome,
                                                   std::optional<QString> email,
                                                   std::optional<QString> telefone) {
    // The login is trimmed before the check, so a blank one is refused. The password is only
    // tested for being empty and is sent exactly as typed.
    const QString login = usuario.trimmed();
    const std::optional<QString> phone = sanitizePhone(telefone);
    if (login.isEmpty() || senha.isEmpty()) {
        return refuse(u"Informe usuário e senha."_s);
    }
    const QString privilege = privilegio.trimmed();
    OrderedJsonFields fields{
        {u"usuario"_s, login},
        {u"senha"_s, senha},
        {u"privilegio"_s, privilege.isEmpty() ? kDefaultPrivilege : privilege},
    };
    appendOptional(fields, u"nome"_s, trimmedOrNone(nome));
    appendOptional(fields, u"sobrenome"_s, trimmedOrNone(sobrenome));
    appendOptional(fields, u"email"_s, trimmedOrNone(email));
    appendOptional(fields, u"telefone"_s, phone);
    return runWrite(m_client, HttpClient::request(u"POST"_s, kUsersPath, orderedJsonBody(fields)),
                    kCreateFailed);
}

QCoro::Task<> UserManagementDataSource::updateUser(qint64 id, std::optional<QString> usuario,
                                                   std::optional<QString> privilegio,
                                                   std::optional<QString> nome,
                                                   std::optional<QString> sobrenome,
                                                   std::optional<QString> email,
                                                   std::optional<QString> telefone) {
    // As with the other optional fields, a phone without digits is left out, so a blank value
    // cannot be used to clear a stored one.
    const std::optional<QString> phone = sanitizePhone(telefone);
    OrderedJsonFields fields;
    appendOptional(fields, u"usuario"_s, trimmedOrNone(usuario));
    fields.append({u"privilegio"_s, trimmedOrNone(privilegio).value_or(kDefaultPrivilege)});
    appendOptional(fields, u"nome"_s, trimmedOrNone(nome));
    appendOptional(fields, u"sobrenome"_s, trimmedOrNone(sobrenome));
    appendOptional(fields, u"email"_s, trimmedOrNone(email));
    appendOptional(fields, u"telefone"_s, phone);
    return runWrite(m_client, HttpClient::request(u"PUT"_s, userPath(id), orderedJsonBody(fields)),
                    kUpdateFailed);
}

QCoro::Task<> UserManagementDataSource::resetPassword(qint64 id, QString password) {
    if (password.isEmpty()) {
        return refuse(u"Informe uma senha válida."_s);
    }
    const OrderedJsonFields fields{{u"senha"_s, password}};
    return runWrite(m_client,
                    HttpClient::request(u"POST"_s, userPath(id) + u"/reset_password"_s, orderedJsonBody(fields)),
                    kResetFailed);
}

QCoro::Task<> UserManagementDataSource::deleteUser(qint64 id, QString password) {
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty()) {
        return refuse(u"Informe a senha do usuário."_s);
    }
    // The password travels in the body of the DELETE request, not in its path or query.
    const OrderedJsonFields fields{{u"senha"_s, trimmed}};
    return runWrite(m_client, HttpClient::request(u"DELETE"_s, userPath(id), orderedJsonBody(fields)),
                    kDeleteFailed);
}

}  // namespace qv
