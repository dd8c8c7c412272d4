// The seeded yard's own road through the program's clients: the logins refuse
// a wrong password, the update check finds the running version the latest,
// the company profile carries the yard's name, CNPJ and address, and the
// administration hub's profiles, audit log and sharing between the units are
// read, and where the screens write, kept.
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard.h"
#include "seeded_yard_company.h"
#include "seeded_yard_staff.h"
#include "service_test_fixture.h"

#include "core/http/api_failure.h"
#include "domain/permission_codes.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/auth_repository.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"
#include "infrastructure/sales/sales_local_data_source_finance.h"
#include "infrastructure/sales/sales_local_data_source_update_check.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/preferences/company_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Each test drives the program's own client classes against the fake service held by the base
// fixture, which SetUp fills with the yard's seed. The login test needs no session: loginOutcome
// builds its own authentication objects and turns the result into a text that can be compared with
// a table. The update check runs without signing in too, while the company, profile and sharing
// tests call signIn first. Tests that write follow each write with a fresh read, so what they
// check is what the service kept and not what the client sent.
class SeededYardAdminTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp only returns from that function. The macro makes it
        // stop this one too, so the seed is not laid on a service that failed to start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        SeededYard::seed(service);
    }

    // Signed in at the head office, as the yard's logins answer.
    void signIn() { saveTestSession(u"sessao"_s, u"1012"_s, u"chave"_s); }

    // The failure's text of a login, or "<signed in>".
    static QString loginOutcome(const QString &login, const QString &password) {
        // New objects for each login, so nothing they hold carries over from one case to the next.
        // The repository is declared after the source it is built on, so it is destroyed first.
        AuthRemoteDataSource remote;
        AuthRepositoryImpl repository{remote};
        try {
            // Password and login are both strings, the password third and the login last, so
            // swapping them would still compile.
            const UserAccount account = runTask(
                repository.authenticate(std::nullopt, u"MACHINE-1"_s, password, std::nullopt, login));
            // An accepted password that brings back somebody else's account gets a text of its
            // own, which matches no expected outcome.
            return account.usuarioLogin == login ? u"<signed in>"_s : u"<signed in as another>"_s;
        } catch (const AuthFailure &failure) {
            // Only a refused login becomes text. Another kind of exception leaves the helper
            // instead of passing for a refusal.
            return failure.message();
        }
    }

    // Takes one field from each row of "itens", in the order answered. A row without the key gives
    // an empty string, so positions still match the rows; an answer without "itens" gives an empty
    // list.
    static QStringList records(const QJsonObject &page, const QString &key) {
        QStringList out;
        for (const QJsonValue &row : page.value(u"itens"_s).toArray()) {
            out.append(row.toObject().value(key).toString());
        }
        return out;
    }
};

}  // namespace

TEST_F(SeededYardAdminTest, EveryLoginOpensWithItsPasswordAndNoOther) {
    // A wrong password, an empty one and an unknown login share this text, so the message does not
    // tell whether a login exists.
    const QString refused = u"Usuário ou senha inválidos."_s;
    struct Case {
        QString login;
        QString password;
        QString outcome;
    };
    const QList<Case> masterOnly{
        {SeededYard::kLogin, SeededYard::kPassword, u"<signed in>"_s},
        {SeededYard::kLogin, u"errada"_s, refused},
        {SeededYard::kLogin, u""_s, refused},
        {u"ninguem"_s, SeededYard::kPassword, refused},
    };
    // EXPECT lets the remaining logins run after one fails, and the printed pair tells which case
    // it was.
    for (const Case &c : masterOnly) {
        EXPECT_EQ(loginOutcome(c.login, c.password), c.outcome) << c.login.toStdString() << " / "
                                                                 << c.password.toStdString();
    }

    // The stand-in's staff, each with the same password.
    SeededYardStaff::seed(service);
    // The first login is tried again here because seeding the staff must not displace it, and an
    // unknown login must still be refused with a password that works for the others.
    const QList<Case> staff{
        {SeededYard::kLogin, SeededYard::kPassword, u"<signed in>"_s},
        {SeededYard::kLogin, u"Segredo"_s, refused},
        {SeededYardStaff::kManager, SeededYard::kPassword, u"<signed in>"_s},
        {SeededYardStaff::kManager, u"errada"_s, refused},
        {SeededYardStaff::kHrClerk, SeededYard::kPassword, u"<signed in>"_s},
        {SeededYardStaff::kHrClerk, u"qualquer"_s, refused},
        {SeededYardStaff::kDriver, SeededYard::kPassword, u"<signed in>"_s},
        {SeededYardStaff::kDriver, u"1234"_s, refused},
        {u"ninguem"_s, SeededYard::kPassword, refused},
    };
    for (const Case &c : staff) {
        EXPECT_EQ(loginOutcome(c.login, c.password), c.outcome) << c.login.toStdString() << " / "
                                                                 << c.password.toStdString();
    }
}

TEST_F(SeededYardAdminTest, TheUpdateCheckFindsTheRunningVersionTheLatest) {
    SalesLocalDataSource ds;
    // The version goes in with a space on each side. Since " 3.4.1 " must equal the latest, 3.4.1,
    // this also shows that the padding does not count as a difference.
    const std::optional<AppUpdateCheckResult> result = runTask(ds.checkForAppUpdate(u" 3.4.1 "_s));
    // An answer (the updater counts the service reached), and nothing to install.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->latestVersion, u"3.4.1"_s);
    EXPECT_FALSE(result->hasUpdate);
    EXPECT_FALSE(result->isCritical);
    EXPECT_FALSE(result->downloadUrl);
    // The public endpoint answered: the API's was not needed.
    EXPECT_EQ(service.count(u"GET"_s, u"/app/version"_s), 1);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/app/update-check"_s), 0);
}

TEST_F(SeededYardAdminTest, TheCompanyProfileCarriesTheYardOnItsReceipts) {
    signIn();
    const CompanyProfile profile = runTask(CompanyPreferences::getProfile(true));
    EXPECT_EQ(profile.tradeName, SeededYardCompany::kTradeName);
    EXPECT_EQ(profile.corporateName, SeededYardCompany::kCorporateName);
    // The digits must pass the real check-digit rule, not just look like a CNPJ. For the number in
    // the header below, the weighted sums are 172 and 201, which leave 7 and 3 when divided by 11,
    // so the check digits are 4 and 8.
    EXPECT_TRUE(isValidCnpj(profile.cnpj)) << profile.cnpj.toStdString();
    EXPECT_EQ(profile.city, u"São Paulo"_s);
    EXPECT_EQ(profile.state, u"SP"_s);
    EXPECT_FALSE(profile.street.isEmpty());
    EXPECT_FALSE(profile.number.isEmpty());
    // This call takes no profile and runs no task, so it answers from what CompanyPreferences
    // holds after the read above.
    EXPECT_EQ(CompanyPreferences::displayCompanyName(), SeededYardCompany::kTradeName);
    // The lines are joined into one text so the checks do not depend on which line a value falls
    // on.
    const QString header = CompanyPreferences::buildHeaderLines(defaultCompanyHeaderFields(), profile).join(u'\n');
    EXPECT_TRUE(header.contains(SeededYardCompany::kTradeName)) << header.toStdString();
    EXPECT_TRUE(header.contains(u"47.382.156/0001-48"_s)) << header.toStdString();
    EXPECT_TRUE(header.contains(u"São Paulo"_s)) << header.toStdString();

    // The settings' save is kept: the next read gives it back.
    CompanyProfile changed = profile;
    // Only two fields of the copy change. The trade name checked after the reread shows that a
    // save leaves the other fields standing.
    changed.phone = u"1133334444"_s;
    changed.complement = u""_s;
    EXPECT_TRUE(runTask(CompanyPreferences::saveProfile(changed)));
    EXPECT_FALSE(CompanyPreferences::hasPendingProfile());
    // Called before the reread so that the values compared come from the service and not from a
    // profile remembered since the save.
    CompanyPreferences::invalidateAfterUnidadeSwitch();
    const CompanyProfile reread = runTask(CompanyPreferences::getProfile(true));
    EXPECT_EQ(reread.phone, u"1133334444"_s);
    EXPECT_EQ(reread.complement, u""_s);
    EXPECT_EQ(reread.tradeName, SeededYardCompany::kTradeName);
    // A receipt footer sent is the profile's next one.
    EXPECT_TRUE(runTask(CompanyPreferences::putCouponFooterMessage(u" Volte sempre! "_s)));
    // Sent with a space on each side, the message must come back trimmed.
    EXPECT_EQ(runTask(CompanyPreferences::getProfile(true)).cupomMensagemRodape, u"Volte sempre!"_s);
}

TEST_F(SeededYardAdminTest, TheProfilesAreListedReadAndKeptAndTheAuditLogTellsTheirChanges) {
    signIn();
    PerfisDataSource perfis;
    const QList<PerfilResumo> seeded = runTask(perfis.fetchPerfis());
    QStringList codes;
    for (const PerfilResumo &p : seeded) {
        codes.append(p.codigo);
        EXPECT_GT(p.qtdPermissoes, 0) << p.codigo.toStdString();
    }
    // The order matters as well as the codes: later lines pick profiles by position, 0 being
    // "gerente" and 2 being "rh".
    EXPECT_EQ(codes, (QStringList{u"gerente"_s, u"caixa"_s, u"rh"_s, u"balanceiro"_s, u"coletas"_s}));
    // The refused deletion further down relies on the first profile being a system one.
    EXPECT_TRUE(seeded.at(0).isSistema);
    EXPECT_FALSE(seeded.at(2).isSistema);
    // The listing is checked for a count of permissions only; the codes themselves come from
    // reading one profile.
    const PerfilDetalhe rh = runTask(perfis.fetchPerfil(seeded.at(2).id));
    EXPECT_EQ(rh.nome, u"Recursos humanos"_s);
    EXPECT_EQ(rh.permissoes,
              (QStringList{QString(permission::kNavFuncionarios), QString(permission::kFuncionariosGerenciar)}));

    // Created, changed, then deleted: each write shows in the next read.
    const int id = runTask(perfis.createPerfil(u"estoquista"_s, u"Conta o estoque."_s, u"Estoquista"_s,
                                               {QString(permission::kNavEstoque)}));
    // Fatal, because every later step of this round works on the id returned.
    ASSERT_GT(id, 0);
    EXPECT_EQ(runTask(perfis.fetchPerfis()).size(), seeded.size() + 1);
    // The description comes first here, and no code is passed. That is why the reread below finds
    // the new name but still the code "estoquista".
    runTask(perfis.savePerfil(u"Conta e ajusta."_s, id, u"Estoque"_s,
                              {QString(permission::kNavEstoque), QString(permission::kEstoqueAjustar)}));
    const PerfilDetalhe saved = runTask(perfis.fetchPerfil(id));
    EXPECT_EQ(saved.codigo, u"estoquista"_s);
    EXPECT_EQ(saved.nome, u"Estoque"_s);
    EXPECT_EQ(saved.descricao, u"Conta e ajusta."_s);
    EXPECT_EQ(saved.permissoes.size(), 2);
    EXPECT_THROW(runTask(perfis.createPerfil(u"ESTOQUISTA"_s, {}, u"Outro"_s, {})), ApiFailure)
        << "a code in use";
    // Tried on a seeded system profile. The count two lines down also proves this refusal and the
    // one above changed nothing: 5 seeded, plus 1 created, minus 1 deleted, is 5 again.
    EXPECT_THROW(runTask(perfis.deletePerfil(seeded.at(0).id)), ApiFailure) << "a system profile";
    runTask(perfis.deletePerfil(id));
    EXPECT_EQ(runTask(perfis.fetchPerfis()).size(), seeded.size());
    // A deleted id must fail, not come back as an empty profile.
    EXPECT_THROW(runTask(perfis.fetchPerfil(id)), ApiFailure);

    SalesLocalDataSource ds;
    const QJsonObject everything = runTask(ds.fetchAuditLog());
    // Compared with false instead of true, so an answer that leaves the key out passes as well: a
    // missing value is undefined, which differs from false.
    EXPECT_NE(everything.value(u"tabelaDisponivel"_s), QJsonValue(false));
    const QStringList tables = records(everything, u"tabela"_s);
    // The total equals the rows received, so the unfiltered log fits in one answer.
    EXPECT_EQ(everything.value(u"total"_s).toInt(), tables.size());
    for (const QString &table : {u"pedidos"_s, u"pagamentos"_s, u"pag_vendas"_s, u"clientes"_s, u"precos_materiais"_s}) {
        EXPECT_TRUE(tables.contains(table)) << table.toStdString();
    }
    // The profile's three writes, newest first, ahead of the seeded records.
    EXPECT_EQ(tables.mid(0, 3), (QStringList{u"perfis"_s, u"perfis"_s, u"perfis"_s}));
    // The refused creation and deletion happened between the UPDATE and the DELETE, so this order
    // also shows that refusals leave no record.
    EXPECT_EQ(records(everything, u"acao"_s).mid(0, 3), (QStringList{u"DELETE"_s, u"UPDATE"_s, u"INSERT"_s}));

    SalesLocalDataSource::AuditLogFilters order;
    order.tabela = u"pedidos"_s;
    order.registroId = u"5306"_s;
    const QJsonObject one = runTask(ds.fetchAuditLog(order));
    // Fatal, because the next line takes the first row. Table and record id are filtered together
    // and must leave exactly one record.
    ASSERT_EQ(records(one, u"registroId"_s), QStringList{u"5306"_s});
    const QJsonObject created = one.value(u"itens"_s).toArray().at(0).toObject();
    EXPECT_EQ(created.value(u"dadosNovos"_s).toObject().value(u"evento"_s).toString(), u"criacao_pedido"_s);
    SalesLocalDataSource::AuditLogFilters longAgo;
    // Only the end is set, so the period is open at its start. A total of 0 means that no record,
    // seeded ones included, is older than thirty days.
    longAgo.end = QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0));
    EXPECT_EQ(runTask(ds.fetchAuditLog(longAgo)).value(u"total"_s).toInt(), 0);
}

TEST_F(SeededYardAdminTest, TheUnitsShareWhatTheOrganisationScreenSetsAndThePanelConsults) {
    signIn();
    // The expected rows below spell these ids out as 12 for the head office and 14 for the branch,
    // so changing either constant means changing those texts.
    const qint64 head = SeededYardStaff::kHeadOfficeTenant;
    const qint64 branch = SeededYardStaff::kBranchTenant;
    OrganizacaoCompartilhamentoRemoteDataSource sharing;
    // Writes each sharing as origin>destination, category and level, such as "14>12 ESTOQUE
    // CONSULTA". Comparing whole lists then checks the order of the rows too.
    const auto rowsOf = [](const QJsonObject &answer) {
        QStringList out;
        for (const QJsonValue &row : answer.value(u"compartilhamentos"_s).toArray()) {
            const QJsonObject r = row.toObject();
            // The two texts go into one arg call, which fills both places at once, so a percent
            // sign in the first could not be mistaken for a place for the second.
            out.append(u"%1>%2 %3 %4"_s.arg(r.value(u"tenant_origem_id"_s).toInteger())
                           .arg(r.value(u"tenant_destino_id"_s).toInteger())
                           .arg(r.value(u"categoria"_s).toString(), r.value(u"nivel"_s).toString()));
        }
        return out;
    };

    // With true the answer holds both directions; with false, further down, only the rows whose
    // destination is the signed-in unit.
    const QJsonObject admin = runTask(sharing.listar(true));
    EXPECT_EQ(admin.value(u"is_admin"_s), QJsonValue(true));
    ASSERT_EQ(admin.value(u"unidades"_s).toArray().size(), 2);
    EXPECT_EQ(admin.value(u"unidades"_s).toArray().at(1).toObject().value(u"nome_unidade"_s).toString(),
              SeededYardStaff::kBranchName);
    EXPECT_EQ(rowsOf(admin), (QStringList{u"12>14 MATERIAIS CONSULTA_SEM_PRECO"_s, u"12>14 CLIENTES CONSULTA"_s,
                                          u"14>12 ESTOQUE CONSULTA"_s, u"14>12 PEDIDOS CONSULTA"_s}));
    // What the head office sees of the branch.
    EXPECT_EQ(rowsOf(runTask(sharing.listar(false))),
              (QStringList{u"14>12 ESTOQUE CONSULTA"_s, u"14>12 PEDIDOS CONSULTA"_s}));
    const QJsonObject stock = runTask(sharing.consultar(u"ESTOQUE"_s, branch));
    EXPECT_EQ(stock.value(u"nivel"_s).toString(), u"CONSULTA"_s);
    EXPECT_EQ(stock.value(u"itens"_s).toArray().size(), 3);
    // Asked in lower case, as it is again once PIX is shared. The second call succeeds, so this
    // failure comes from the missing sharing and not from the spelling.
    EXPECT_THROW(runTask(sharing.consultar(u"pix"_s, branch)), ApiFailure) << "not shared";

    // A level set is the next listing's; "NENHUM" takes it away from the panel.
    runTask(sharing.salvar(u"PIX"_s, u"CONSULTA"_s, head, branch));
    // The unit that sees comes before the unit that shares: head then branch sets the row 14>12,
    // not 12>14.
    runTask(sharing.salvar(u"PEDIDOS"_s, u"NENHUM"_s, head, branch));
    EXPECT_EQ(rowsOf(runTask(sharing.listar(false))),
              (QStringList{u"14>12 ESTOQUE CONSULTA"_s, u"14>12 PIX CONSULTA"_s}));
    EXPECT_EQ(runTask(sharing.consultar(u"pix"_s, branch)).value(u"nivel"_s).toString(), u"CONSULTA"_s);
    EXPECT_THROW(runTask(sharing.salvar(u"MATERIAIS"_s, u"CONSULTA"_s, branch, head)), ApiFailure)
        << "materials take a level with or without prices";
    // A unit cannot share with itself, even at a level that is valid for the category.
    EXPECT_THROW(runTask(sharing.salvar(u"CLIENTES"_s, u"CONSULTA"_s, head, head)), ApiFailure);

    // A branch linked joins the units; linked twice it is refused.
    runTask(sharing.vincularFilial(u"Campo Largo"_s, 31));
    // Two seeded units and the new one make 3.
    EXPECT_EQ(runTask(sharing.listar(true)).value(u"unidades"_s).toArray().size(), 3);
    EXPECT_THROW(runTask(sharing.vincularFilial(u"Campo Largo"_s, 31)), ApiFailure);
}
