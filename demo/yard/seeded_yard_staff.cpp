/*
 * Answers the login, the user list and the switch between the organisation's two units from a
 * fixed table of staff. No session is stored: the switch puts the tenant number into the token it
 * returns, the client sends that token back as its Authorization header, and tenantOf() reads the
 * number from it. Other routes that depend on the current unit can therefore call tenantOf() on
 * their own request.
 */
#include "seeded_yard_staff.h"

#include "seeded_yard.h"

#include "domain/permission_codes.h"
#include "utils/access/permission_catalog.h"

#include <QJsonArray>

#include <optional>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

struct StaffMember {
    qint64 id;
    QString login;
    QString nome;
    QString sobrenome;
    QString privilegio;
    QString perfil;        // empty: none
    QStringList rights;    // the list the login answers ("permissoes")
};

// The login and the user list both read this table, so a member added here appears in both, in
// this order.
QList<StaffMember> staff() {
    return {
        {42, SeededYard::kLogin, u"Marta"_s, u"Lima"_s, u"master"_s, {}, {}},
        {43, SeededYardStaff::kManager, u"Carla"_s, u"Mendes"_s, u"gerente"_s, {},
         PermissionCatalog::permissionsForPrivilege(u"gerente"_s)},
        {44, SeededYardStaff::kHrClerk, u"Rita"_s, u"Campos"_s, u"usuario"_s, u"rh"_s,
         {QString(permission::kNavFuncionarios), QString(permission::kFuncionariosGerenciar)}},
        {77, SeededYardStaff::kDriver, u"João"_s, u"Pereira"_s, u"operador"_s, u"coletas"_s, {}},
    };
}

// Returns a copy because staff() builds a new list on each call, and a reference into it would
// dangle. Spaces around the given login are ignored, but case counts.
std::optional<StaffMember> memberFor(const QString &login) {
    for (const StaffMember &member : staff()) {
        if (member.login == login.trimmed()) {
            return member;
        }
    }
    return std::nullopt;
}

// Any tenant other than the branch is described as the head office. The client code is 1000 plus
// the tenant, so the branch, 14, has "1014".
QJsonObject unit(qint64 tenant) {
    const bool branch = tenant == SeededYardStaff::kBranchTenant;
    return QJsonObject{{u"tenant_id"_s, tenant},
                       {u"codigo_cliente"_s, QString::number(1000 + tenant)},
                       {u"tipo_unidade"_s, branch ? u"FILIAL"_s : u"MATRIZ"_s},
                       {u"nome_unidade"_s, branch ? SeededYardStaff::kBranchName : u"Matriz"_s}};
}

// Only "unidade_atual" follows the argument. The home tenant stays the head office after a switch,
// and the list of units is fixed.
QJsonObject context(qint64 current) {
    return QJsonObject{
        {u"organizacao"_s, QJsonObject{{u"id"_s, 3}, {u"nome"_s, u"Sucatas Modelo"_s}}},
        {u"unidade_atual"_s, unit(current)},
        {u"unidades"_s, QJsonArray{unit(SeededYardStaff::kHeadOfficeTenant), unit(SeededYardStaff::kBranchTenant)}},
        {u"home_tenant_id"_s, SeededYardStaff::kHeadOfficeTenant}};
}

}  // namespace

qint64 SeededYardStaff::tenantOf(const RecordedRequest &request) {
    const QByteArray auth = request.header("Authorization");
    // The dash is part of the prefix: the login's plain "sessao" token does not match and means
    // the head office, while "Bearer sessao-14" gives 14.
    const QByteArray prefix = "Bearer sessao-";
    if (auth.startsWith(prefix)) {
        bool ok = false;
        const qint64 tenant = auth.mid(prefix.size()).toLongLong(&ok);
        // Without this test, a token whose ending is not a number would give tenant 0 instead of
        // the head office.
        if (ok) {
            return tenant;
        }
    }
    return SeededYardStaff::kHeadOfficeTenant;
}

// Looks only at the login name; the password is left to the caller, as the login route in seed()
// does.
QJsonObject SeededYardStaff::loginAnswer(const QString &login) {
    const std::optional<StaffMember> found = memberFor(login);
    if (!found) {
        return QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, u"Usuário ou senha inválidos."_s}};
    }
    const StaffMember &member = *found;
    QJsonArray rights;
    for (const QString &code : member.rights) {
        rights.append(code);
    }
    // A member without a profile gets a null "perfil_codigo", not an empty string. The session
    // starts in the head office.
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"id"_s, member.id},
                       {u"usuario"_s, member.login},
                       {u"nome"_s, member.nome},
                       {u"sobrenome"_s, member.sobrenome},
                       {u"privilegio"_s, member.privilegio},
                       {u"perfil_codigo"_s, member.perfil.isEmpty() ? QJsonValue() : QJsonValue(member.perfil)},
                       {u"api_key"_s, u"chave"_s},
                       {u"token"_s, u"sessao"_s},
                       {u"permissoes"_s, rights},
                       {u"unidade_atual"_s, unit(kHeadOfficeTenant)}};
}

void SeededYardStaff::seed(FakeService &service) {
    service.on(u"POST"_s, u"/acesso_remoto_login"_s, [](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const QJsonObject answer = loginAnswer(body.value(u"usuario"_s).toString());
        // An unknown login and a wrong password get the same refusal, so the message built by
        // loginAnswer() is not sent by this route.
        if (answer.value(u"status"_s) != u"ok"_s || body.value(u"senha"_s).toString() != SeededYard::kPassword) {
            return SeededYard::refusedLogin();
        }
        return FakeReply::json(answer);
    });
    service.on(u"GET"_s, u"/user_management/users"_s, [](const RecordedRequest &) {
        QJsonArray users;
        for (const StaffMember &member : staff()) {
            users.append(QJsonObject{{u"id"_s, member.id},
                                     {u"usuario"_s, member.login},
                                     {u"nome"_s, member.nome},
                                     {u"sobrenome"_s, member.sobrenome},
                                     {u"privilegio"_s, member.privilegio}});
        }
        return FakeReply::json(QJsonObject{{u"users"_s, users}});
    });
    service.on(u"GET"_s, u"/api/org/unidades"_s,
               [](const RecordedRequest &request) { return FakeReply::json(context(tenantOf(request))); });
    service.on(u"POST"_s, u"/api/org/switch-unidade"_s, [](const RecordedRequest &request) {
        // A missing tenant_id reads as 0, which is neither unit, and gets the 404.
        const qint64 tenant = request.json().toObject().value(u"tenant_id"_s).toInteger();
        if (tenant != kHeadOfficeTenant && tenant != kBranchTenant) {
            return FakeReply::json(QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, u"Unidade não encontrada."_s}},
                                   404);
        }
        // The same context as GET /api/org/unidades, with the new session's fields added.
        QJsonObject answer = context(tenant);
        answer.insert(u"status"_s, u"ok"_s);
        // Must keep the form that tenantOf() parses; otherwise later requests would fall back to
        // the head office.
        answer.insert(u"token"_s, u"sessao-%1"_s.arg(tenant));
        answer.insert(u"api_key"_s, u"chave-%1"_s.arg(tenant));
        answer.insert(u"codigo"_s, QString::number(1000 + tenant));
        return FakeReply::json(answer);
    });
}

}  // namespace qv::test
