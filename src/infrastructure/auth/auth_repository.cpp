#include "infrastructure/auth/auth_repository.h"

#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <exception>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kInvalidCredentials = u"Usuário ou senha inválidos."_s;
const QString kUserNotFound = u"Usuário não encontrado."_s;
const QString kColetasOnly =
    u"Usuário com permissão negada para o ERP. Este login é exclusivo do app Quarvex Coletas."_s;
const QString kNoColetasPermission =
    u"Usuário sem permissão para o app Quarvex Coletas. Crie o usuário no ERP com perfil Coletas."_s;
const QString kVerifyFailed = u"Falha ao verificar credenciais."_s;

bool isNullish(const QJsonValue &value) { return value.isNull() || value.isUndefined(); }

// The value of the first key that holds a non-null value, else undefined.
QJsonValue firstNonNull(const QJsonObject &object, std::initializer_list<const char16_t *> keys) {
    for (const char16_t *key : keys) {
        const QJsonValue value = object.value(QString::fromUtf16(key));
        if (!isNullish(value)) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> parts) {
    for (const char16_t *part : parts) {
        if (text.contains(QString::fromUtf16(part))) {
            return true;
        }
    }
    return false;
}

// ISO-8601 date or date-time; a blank may separate date and time.
std::optional<QDateTime> parseExpiry(const QString &raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text.size() > 10 && text.at(10) == u' ') {
        text[10] = u'T';
    }
    return parseIso8601DateTime(text);
}

}  // namespace

// --- value readers ---

QString AuthRepositoryImpl::stringValue(const QJsonValue &value) {
    return jsonText(value, {.realPrecision = 17});
}

std::optional<QString> AuthRepositoryImpl::optionalString(const QJsonValue &value) {
    QString text = stringValue(value);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

qint64 AuthRepositoryImpl::intValue(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

std::optional<qint64> AuthRepositoryImpl::intOrNull(const QJsonValue &value) {
    if (isNullish(value)) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        const std::optional<qint64> integer = d == std::trunc(d) ? jsonInteger(value) : std::nullopt;
        if (integer) {
            return *integer > 0 ? integer : std::nullopt;
        }
    }
    bool ok = false;
    const qint64 parsed = stringValue(value).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QStringList AuthRepositoryImpl::parsePermissionsList(const QJsonValue &value) {
    QStringList out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &item : value.toArray()) {
        const QString code = stringValue(item).trimmed();
        if (!code.isEmpty()) {
            out.append(code);
        }
    }
    return out;
}

QString AuthRepositoryImpl::buildFullName(const QString &first, const QString &last) {
    const QString a = first.trimmed();
    const QString b = last.trimmed();
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    return a + u' ' + b;
}

QString AuthRepositoryImpl::resolveFullName(const QJsonObject &answer) {
    const QString joined =
        buildFullName(stringValue(answer.value(u"nome"_s)), stringValue(answer.value(u"sobrenome"_s)));
    if (!joined.isEmpty()) {
        return joined;
    }
    for (const char16_t *key : {u"nome_completo", u"nomeCompleto", u"nomecompleto", u"nome_usuario", u"nomeUsuario"}) {
        const QString text = stringValue(answer.value(QString::fromUtf16(key))).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// --- success and failure ---

bool AuthRepositoryImpl::isSuccess(const QJsonObject &answer) {
    if (!stringValue(firstNonNull(answer, {u"error", u"erro"})).isEmpty()) {
        return false;
    }
    const QJsonValue success = answer.value(u"success"_s);
    if (success.isBool() && !success.toBool()) {
        return false;
    }
    const QString status = stringValue(answer.value(u"status"_s)).toLower();
    return status.isEmpty() || status == u"ok"_s || status == u"success"_s || status == u"200"_s;
}

QString AuthRepositoryImpl::resolveAuthFailureMessage(const QJsonObject &answer) {
    const std::optional<QString> base = userFacingApiBody(answer);
    const QString lower = base ? base->toLower() : QString();
    const QString code = stringValue(firstNonNull(answer, {u"error", u"erro"})).toLower();
    const qint64 status = intValue(answer.value(u"status"_s));

    std::optional<QString> text;
    if (code == u"usuario_somente_coletas"_s || code.contains(u"somente_coletas"_s) ||
        containsAny(lower, {u"exclusivo do app quarvex coletas", u"permissao negada para o erp",
                            u"permissão negada para o erp"})) {
        text = kColetasOnly;
    } else if (code == u"usuario_sem_permissao_coletas"_s || code.contains(u"sem_permissao_coletas"_s) ||
               containsAny(lower, {u"sem permissão para o app quarvex coletas",
                                   u"sem permissao para o app quarvex coletas"})) {
        text = kNoColetasPermission;
    } else if (status == 404 || code.contains(u"not_found"_s) || code.contains(u"nao_encontrado"_s) ||
               containsAny(lower, {u"404", u"not found", u"nao encontrado", u"não encontrado",
                                   u"usuario nao encontrado", u"usuário não encontrado", u"user not found"})) {
        text = kUserNotFound;
    } else {
        text = base;
    }
    return text ? *text : kInvalidCredentials;
}

// --- full-name lookup ---

QCoro::Task<std::optional<QString>> AuthRepositoryImpl::fetchFullNameFromUserManagement(QString login) {
    QList<UserAccount> users;
    try {
        UserManagementDataSource client;
        users = co_await client.fetchUsers(login);
    } catch (...) {
        co_return std::nullopt;
    }
    if (users.isEmpty()) {
        co_return std::nullopt;
    }
    const QString wanted = login.trimmed().toLower();
    const UserAccount *match = &users.first();
    for (const UserAccount &user : users) {
        if (user.usuarioLogin.toLower() == wanted) {
            match = &user;
            break;
        }
    }
    const QString name = match->fullName ? match->fullName->trimmed() : QString();
    if (name.isEmpty()) {
        co_return std::nullopt;
    }
    co_return name;
}

// --- login ---

AuthRepositoryImpl::AuthRepositoryImpl(AuthRemoteDataSource &remote) : m_remote(remote) {}

QCoro::Task<UserAccount> AuthRepositoryImpl::authenticate(std::optional<QString> clientApp, QString machineId,
                                                          QString password, std::optional<qint64> tenantId,
                                                          QString username) {
    std::optional<UserAccount> account;
    std::optional<AuthFailure> refusal;
    bool failed = false;
    try {
        account = co_await readLogin(std::move(clientApp), std::move(machineId), std::move(password), tenantId,
                                     std::move(username));
    } catch (const AuthFailure &failure) {
        refusal = failure;
    } catch (...) {
        failed = true;
    }
    if (refusal) {
        throw *refusal;
    }
    if (failed || !account) {
        throw AuthFailure(kVerifyFailed);
    }
    co_return std::move(*account);
}

QCoro::Task<UserAccount> AuthRepositoryImpl::readLogin(std::optional<QString> clientApp, QString machineId,
                                                       QString password, std::optional<qint64> tenantId,
                                                       QString username) {
    const QJsonObject answer = co_await m_remote.authenticate(clientApp, machineId, password, tenantId, username);
    if (!isSuccess(answer)) {
        throw AuthFailure(resolveAuthFailureMessage(answer));
    }

    const qint64 userId = intValue(firstNonNull(answer, {u"id", u"user_id", u"codigo"}));
    const QJsonValue loginValue = firstNonNull(answer, {u"usuario", u"username", u"login"});
    const QString login = isNullish(loginValue) ? username : stringValue(loginValue);
    QString fullName = resolveFullName(answer);
    const QJsonValue roleValue = firstNonNull(answer, {u"privilegio", u"role", u"nivel"});
    const QString role = isNullish(roleValue) ? u"user"_s : stringValue(roleValue);
    const std::optional<QString> email = optionalString(answer.value(u"email"_s));
    const std::optional<QString> telefone = optionalString(firstNonNull(answer, {u"telefone", u"phone"}));

    // The new session is stored before anything else goes to the service, so
    // the full-name lookup below runs with it (not with a previous tenant's).
    try {
        const QString apiKey = stringValue(firstNonNull(answer, {u"api_key", u"apiKey", u"apikey"})).trimmed();
        if (!apiKey.isEmpty()) {
            AuthPreferences::saveApiKey(apiKey);
        }
    } catch (...) {
    }
    try {
        const QString token = stringValue(firstNonNull(answer, {u"token", u"sessionToken"})).trimmed();
        if (!token.isEmpty()) {
            const std::optional<QDateTime> expiry =
                parseExpiry(stringValue(firstNonNull(answer, {u"token_expires_at", u"session_expires_at"})));
            AuthPreferences::saveSessionToken(token, expiry);
        }
    } catch (...) {
    }
    try {
        OrganizacaoUnidadePreferences::saveFromLoginPayload(answer);
    } catch (...) {
    }
    if (userId > 0) {
        try {
            AuthPreferences::saveUserId(userId);
        } catch (...) {
        }
    }
    try {
        // The name the writes of this session are audited under.
        AuthPreferences::saveUserLogin(login);
    } catch (...) {
    }

    const QString lookupName = login.isEmpty() ? username : login;
    if (fullName.trimmed().isEmpty() || fullName.trimmed().toLower() == lookupName.trimmed().toLower()) {
        const std::optional<QString> found = co_await fetchFullNameFromUserManagement(lookupName);
        if (found && !found->isEmpty()) {
            fullName = *found;
        }
    }

    const QJsonValue masterValue = answer.value(u"is_master"_s);
    const QString roleKey = role.trimmed().toLower();
    const bool fullAccess = (masterValue.isBool() && masterValue.toBool()) ||
                            (masterValue.isString() && masterValue.toString() == u"true"_s) ||
                            roleKey == u"master"_s || roleKey == u"administrador"_s;

    permissionServiceProvider().setFromLogin(fullAccess, parsePermissionsList(answer.value(u"permissoes"_s)),
                                    answer.contains(u"permissoes"_s), role);

    UserAccount account;
    account.userId = userId;
    account.usuarioLogin = login.isEmpty() ? username : login;
    account.privilegio = role.isEmpty() ? u"user"_s : role;
    account.fullName = fullName.isEmpty() ? std::nullopt : std::optional<QString>(fullName);
    account.email = email;
    account.telefone = telefone;
    account.perfilId = intOrNull(answer.value(u"perfil_id"_s));
    account.perfilCodigo = optionalString(answer.value(u"perfil_codigo"_s));
    account.permissoes = permissionServiceProvider().grantedCodes();
    account.isMaster = fullAccess;
    co_return account;
}

QCoro::Task<> AuthRepositoryImpl::logout() { co_return; }

// --- use case and providers ---

AuthenticateUser::AuthenticateUser(AppScope &scope) : m_repository(authRepositoryProvider(scope)) {}

QCoro::Task<UserAccount> AuthenticateUser::call(std::optional<QString> clientApp, QString machineId,
                                                QString password, std::optional<qint64> tenantId,
                                                QString username) {
    co_return co_await m_repository.authenticate(std::move(clientApp), std::move(machineId), std::move(password),
                                                 tenantId, std::move(username));
}

AuthRemoteDataSource &authRemoteDataSourceProvider(AppScope &scope) { return scope.get<AuthRemoteDataSource>(); }

AuthRepository &authRepositoryProvider(AppScope &scope) {
    if (AuthRepository *existing = scope.find<AuthRepository>()) {
        return *existing;
    }
    auto repository = std::make_shared<AuthRepositoryImpl>(authRemoteDataSourceProvider(scope));
    AuthRepository &ref = *repository;
    scope.overrideInstance<AuthRepository>(std::move(repository));
    return ref;
}

AuthenticateUser &authenticateUserProvider(AppScope &scope) { return scope.get<AuthenticateUser>(); }

}  // namespace qv
