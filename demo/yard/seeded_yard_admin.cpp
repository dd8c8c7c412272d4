/*
 * Serves access profiles and an audit log from memory, through handlers registered on the fake
 * service. One AdminRoutes object, shared by the handlers, holds both lists and the id counters. A
 * successful write to the profiles also appends an audit record with the state before and after,
 * so the change shows in the next read of the log. Refused writes change neither list. Reads build
 * their JSON from copies: profiles are summarised, audit records are filtered, sorted newest first
 * and then cut into a page. The lists are filled before the handlers are registered, and the
 * caller gets a handle on the same lists.
 */
#include "seeded_yard_admin.h"

#include "seeded_day.h"
#include "seeded_yard_sharing.h"

#include "domain/permission_codes.h"
#include "utils/access/permission_catalog.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <optional>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

const QString kPerfisPath = u"/perfis"_s;

// Builds the stored form of a profile, with its rights in full. Replies to the client go through
// summaryOf, which turns the rights into a count.
QJsonObject profileRecord(int id, const QString &codigo, const QString &nome, const QString &descricao, bool sistema,
                          const QStringList &permissoes) {
    return QJsonObject{{u"id"_s, id},
                       {u"codigo"_s, codigo},
                       {u"nome"_s, nome},
                       {u"descricao"_s, descricao},
                       {u"is_sistema"_s, sistema},
                       {u"permissoes"_s, QJsonArray::fromStringList(permissoes)}};
}

// The profiles a fresh yard starts with, ids 1 to 5. AdminRoutes numbers new ones from 6, and
// seededAuditLog takes the third entry by position, so adding or reordering entries here affects
// both.
QList<QJsonObject> seededProfiles() {
    using namespace qv::permission;
    // Rights written out one by one, as for "rh" below. The three system profiles ask
    // PermissionCatalog instead, so theirs follow the catalog when it changes.
    const QStringList caixa{QString(kNavCaixa),         QString(kCaixaAcessar),   QString(kCaixaAbrir),
                            QString(kCaixaFechar),      QString(kCaixaConfirmarPagamento),
                            QString(kNavPedidos),       QString(kPedidosListar),  QString(kPedidosVerDetalhes),
                            QString(kPedidosImprimir)};
    return {
        profileRecord(1, u"gerente"_s, u"Gerente"_s, u"Operação, pedidos, caixa e cadastros da unidade."_s, true,
                      PermissionCatalog::permissionsForPrivilege(u"gerente"_s)),
        profileRecord(2, u"caixa"_s, u"Operador de caixa"_s, u"Abre e fecha o caixa e confirma pagamentos."_s, false,
                      caixa),
        profileRecord(3, u"rh"_s, u"Recursos humanos"_s, u"Colaboradores, ponto e pagamentos da equipe."_s, false,
                      {QString(kNavFuncionarios), QString(kFuncionariosGerenciar)}),
        profileRecord(4, u"balanceiro"_s, u"Balanceiro"_s, u"Pesagem no pátio e na balança rodoviária."_s, true,
                      PermissionCatalog::permissionsForPrivilege(u"balanceiro"_s)),
        profileRecord(5, u"coletas"_s, u"Coletas"_s, u"Motoristas do app Quarvex Coletas."_s, true,
                      PermissionCatalog::permissionsForPrivilege(u"coletas"_s)),
    };
}

// A profile as the list gives it: its rights counted, not listed.
QJsonObject summaryOf(const QJsonObject &profile) {
    // Works on a copy, so the stored profile keeps its rights and the count below can still be
    // read from it. The "rh" profile, for example, gets qtd_permissoes 2.
    QJsonObject row = profile;
    row.remove(u"permissoes"_s);
    row.insert(u"qtd_permissoes"_s, profile.value(u"permissoes"_s).toArray().size());
    return row;
}

// Reads the id after "/perfis/": the path "/perfis/12" is cut at position 8 and gives 12. An
// empty, non-numeric or longer tail such as "12/x" gives none, which the callers answer with 404.
std::optional<int> idInPath(const RecordedRequest &request) {
    bool ok = false;
    const int id = request.path.mid(kPerfisPath.size() + 1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Returns a pointer into the list itself, so a caller can edit the profile in place. It holds only
// until the list gains or loses an entry; null means that no profile has the id.
QJsonObject *profileById(QList<QJsonObject> &profiles, int id) {
    for (QJsonObject &profile : profiles) {
        if (profile.value(u"id"_s).toInt() == id) {
            return &profile;
        }
    }
    return nullptr;
}

FakeReply notFound(const QString &text) { return FakeReply::json(QJsonObject{{u"error"_s, text}}, 404); }

// Refusal with a text for the user. The default 400 is for missing fields; callers pass 409 for a
// code already taken and 403 for a system profile.
FakeReply refused(const QString &text, int status = 400) {
    return FakeReply::json(QJsonObject{{u"error"_s, text}}, status);
}

// Time stamp of a seeded record, counted back from the current date so that the log stays recent
// whenever it runs: at(6, 9, 12) is six days ago at 09:12. Today's moments come from
// seededMomentToday instead. The text is zero-padded with the year first, so comparing two stamps
// as strings also orders them in time, which auditPage relies on.
QString at(int daysAgo, int hour, int minute) {
    const QDateTime moment = daysAgo == 0 ? seededMomentToday(hour, minute)
                                          : QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute));
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// An empty object stands for "no such state" and is written as JSON null: an INSERT has null
// dadosAntigos, a DELETE null dadosNovos.
QJsonObject auditRecord(int id, const QString &tabela, const QString &acao, const QString &registroId,
                        const QString &dataHora, const QString &usuarioNome, const QJsonObject &antigos,
                        const QJsonObject &novos) {
    return QJsonObject{{u"id"_s, id},
                       {u"tabela"_s, tabela},
                       {u"acao"_s, acao},
                       {u"registroId"_s, registroId},
                       {u"dataHora"_s, dataHora},
                       {u"usuarioNome"_s, usuarioNome},
                       {u"dadosAntigos"_s, antigos.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(antigos)},
                       {u"dadosNovos"_s, novos.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(novos)}};
}

// The yard's changes: the orders of today as they were created and paid, a
// client's phone, a material's price and the HR profile, oldest first.
QList<QJsonObject> seededAuditLog() {
    const QString marta = u"Marta Lima"_s;
    const QString carla = u"Carla Mendes"_s;
    // The lines add up to the order that uses them: 24 x 38.5 = 924.0 and 51 x 6.4 = 326.4,
    // together the 1250.4 of order 5306. The copper price is also the new price in record 902, so
    // change these figures together.
    const QJsonArray boaVistaItems{
        QJsonObject{{u"material"_s, u"Cobre misto"_s}, {u"quantidade"_s, 24.0}, {u"valor"_s, 38.5}, {u"total"_s, 924.0}},
        QJsonObject{{u"material"_s, u"Alumínio lata"_s}, {u"quantidade"_s, 51.0}, {u"valor"_s, 6.4},
                    {u"total"_s, 326.4}},
    };
    // Index 2 is the "rh" profile, whose id 3 is the registroId of record 901. The id is dropped
    // from the data because registroId already carries it.
    QJsonObject perfilRh = seededProfiles().at(2);
    perfilRh.remove(u"id"_s);
    QJsonObject clienteAntes{{u"nome"_s, u"Metais Paraná Ltda"_s}, {u"telefone"_s, u"4133334444"_s}};
    QJsonObject clienteDepois{{u"nome"_s, u"Metais Paraná Ltda"_s}, {u"telefone"_s, u"41987654321"_s}};
    // Built apart from the list because it alone carries camposAlterados, which auditRecord
    // doesn't write. The old and new phone there must match those in clienteAntes and
    // clienteDepois.
    QJsonObject clienteMudanca = auditRecord(904, u"clientes"_s, u"UPDATE"_s, u"12"_s, at(1, 16, 40), carla,
                                             clienteAntes, clienteDepois);
    clienteMudanca.insert(u"camposAlterados"_s,
                          QJsonObject{{u"telefone"_s, QJsonObject{{u"antigo"_s, u"4133334444"_s},
                                                                  {u"novo"_s, u"41987654321"_s}}}});
    // Ids rise with time and end at 908, just below the first id AdminRoutes gives out. Order 5303
    // can be followed through two records: created as pending with 5 x 17.5 = 87.5, then paid 25
    // minutes later with the same total.
    return {
        auditRecord(901, u"perfis"_s, u"INSERT"_s, u"3"_s, at(6, 9, 12), marta, {}, perfilRh),
        auditRecord(902, u"precos_materiais"_s, u"UPDATE"_s, u"1"_s, at(2, 8, 5), marta,
                    QJsonObject{{u"material"_s, u"Cobre misto"_s}, {u"preco"_s, 36.0}},
                    QJsonObject{{u"material"_s, u"Cobre misto"_s}, {u"preco"_s, 38.5}}),
        clienteMudanca,
        auditRecord(905, u"pedidos"_s, u"INSERT"_s, u"5303"_s, at(0, 8, 15), marta, {},
                    QJsonObject{{u"evento"_s, u"criacao_pedido"_s}, {u"orderNumber"_s, u"5303"_s},
                                {u"tipo"_s, u"compra"_s}, {u"total"_s, 87.5}, {u"statusPagamento"_s, u"pendente"_s},
                                {u"itens"_s, QJsonArray{QJsonObject{{u"material"_s, u"Bateria automotiva"_s},
                                                                    {u"quantidade"_s, 5.0}, {u"valor"_s, 17.5},
                                                                    {u"total"_s, 87.5}}}},
                                {u"itemCount"_s, 1}}),
        auditRecord(906, u"pagamentos"_s, u"UPDATE"_s, u"5303"_s, at(0, 8, 40), marta,
                    QJsonObject{{u"statusPagamento"_s, u"pendente"_s}},
                    QJsonObject{{u"evento"_s, u"pagamento_caixa_compra"_s}, {u"orderNumber"_s, u"5303"_s},
                                {u"tipo"_s, u"compra"_s}, {u"statusPagamento"_s, u"pago"_s}, {u"valorFinal"_s, 87.5},
                                {u"total"_s, 87.5}}),
        auditRecord(907, u"pag_vendas"_s, u"UPDATE"_s, u"5305"_s, at(0, 10, 45), carla,
                    QJsonObject{{u"statusPagamento"_s, u"pendente"_s}},
                    QJsonObject{{u"evento"_s, u"recebimento_caixa_venda"_s}, {u"orderNumber"_s, u"5305"_s},
                                {u"tipo"_s, u"venda"_s}, {u"statusPagamento"_s, u"pago"_s},
                                {u"valorRecebido"_s, 8420.0}, {u"total"_s, 8420.0}}),
        auditRecord(908, u"pedidos"_s, u"INSERT"_s, u"5306"_s, at(0, 11, 15), marta, {},
                    QJsonObject{{u"evento"_s, u"criacao_pedido"_s}, {u"orderNumber"_s, u"5306"_s},
                                {u"tipo"_s, u"compra"_s}, {u"total"_s, 1250.4},
                                {u"statusPagamento"_s, u"pendente"_s}, {u"itens"_s, boaVistaItems},
                                {u"itemCount"_s, boaVistaItems.size()}}),
    };
}

// "yyyy-MM-dd HH:mm:ss" (or ISO) as a moment; none for a blank or unreadable text.
std::optional<QDateTime> momentOf(const QString &text) {
    const QString trimmed = text.trimmed();
    QDateTime moment = QDateTime::fromString(trimmed, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!moment.isValid()) {
        // Second try for the form with a "T", such as "2024-05-03T08:15:00", which the first
        // pattern rejects.
        moment = QDateTime::fromString(trimmed, Qt::ISODate);
    }
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

// True when the record passes every filter in the query; a missing or blank filter lets all
// records through. Table and action ignore case, while registro_id must match exactly. Values are
// fully decoded first, so that percent-encoded characters compare equal to the plain text in the
// record.
bool auditRecordMatches(const QJsonObject &record, const QUrlQuery &query) {
    const QString tabela = query.queryItemValue(u"tabela"_s, QUrl::FullyDecoded).trimmed();
    if (!tabela.isEmpty() && record.value(u"tabela"_s).toString().compare(tabela, Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString acao = query.queryItemValue(u"acao"_s, QUrl::FullyDecoded).trimmed();
    if (!acao.isEmpty() && record.value(u"acao"_s).toString().compare(acao, Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString registro = query.queryItemValue(u"registro_id"_s, QUrl::FullyDecoded).trimmed();
    if (!registro.isEmpty() && record.value(u"registroId"_s).toString() != registro) {
        return false;
    }
    const std::optional<QDateTime> when = momentOf(record.value(u"dataHora"_s).toString());
    const std::optional<QDateTime> start = momentOf(query.queryItemValue(u"start"_s, QUrl::FullyDecoded));
    const std::optional<QDateTime> end = momentOf(query.queryItemValue(u"end"_s, QUrl::FullyDecoded));
    // Both bounds are inclusive, and a bound that can't be read counts as absent. A record whose
    // own dataHora can't be read is left out, even when no bounds are given.
    return when && (!start || *when >= *start) && (!end || *when <= *end);
}

// State and write logic behind the routes. The counters only go up, so the id of a deleted profile
// isn't given to a later one and old audit records stay unambiguous.
struct AdminRoutes {
    SeededYardAdmin state;
    int nextProfileId = 6;
    int nextAuditId = 909;

    // Records a profile change under a fixed user name, stamped with the real current time.
    // Callers run it after the change, passing copies of the states; an empty object marks the
    // side that doesn't exist.
    void log(const QString &acao, int profileId, const QJsonObject &antigos, const QJsonObject &novos) {
        state.auditLog->append(auditRecord(nextAuditId++, u"perfis"_s, acao, QString::number(profileId),
                                           QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                           u"Marta Lima"_s, antigos, novos));
    }

    FakeReply create(const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const QString codigo = body.value(u"codigo"_s).toString().trimmed();
        const QString nome = body.value(u"nome"_s).toString().trimmed();
        if (codigo.isEmpty() || nome.isEmpty()) {
            return refused(u"Informe o nome e o código do perfil."_s);
        }
        // Codes are unique regardless of case: "CAIXA" is refused while "caixa" exists. This runs
        // before an id is taken, so a refused request leaves no gap in the numbering.
        for (const QJsonObject &profile : std::as_const(*state.profiles)) {
            if (profile.value(u"codigo"_s).toString().compare(codigo, Qt::CaseInsensitive) == 0) {
                return refused(u"Já existe um perfil com o código %1."_s.arg(codigo), 409);
            }
        }
        const int id = nextProfileId++;
        QJsonObject profile = profileRecord(id, codigo, nome, body.value(u"descricao"_s).toString().trimmed(), false,
                                            {});
        // The rights are stored as the body sends them, without a check against the catalog; a
        // missing list becomes an empty one. The profile is created with is_sistema false whatever
        // the body says, so it can be deleted later.
        profile.insert(u"permissoes"_s, body.value(u"permissoes"_s).toArray());
        state.profiles->append(profile);
        log(u"INSERT"_s, id, {}, profile);
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, id}}, 201);
    }

    // Replaces name, description and rights as a whole: a body without descricao or permissoes
    // clears them. The code and is_sistema keep their stored values even if the body sends others.
    // System profiles can be edited too; only their deletion is refused.
    FakeReply save(const RecordedRequest &request) {
        const std::optional<int> id = idInPath(request);
        QJsonObject *profile = id ? profileById(*state.profiles, *id) : nullptr;
        if (!profile) {
            return notFound(u"Perfil não encontrado."_s);
        }
        const QJsonObject body = request.json().toObject();
        const QString nome = body.value(u"nome"_s).toString().trimmed();
        if (nome.isEmpty()) {
            return refused(u"Informe o nome do perfil."_s);
        }
        // Must be copied before the inserts, since profile points at the stored object; otherwise
        // the audit record would show the new values on both sides.
        const QJsonObject before = *profile;
        profile->insert(u"nome"_s, nome);
        profile->insert(u"descricao"_s, body.value(u"descricao"_s).toString().trimmed());
        profile->insert(u"permissoes"_s, body.value(u"permissoes"_s).toArray());
        log(u"UPDATE"_s, *id, before, *profile);
        return FakeReply::json(QJsonObject{{u"success"_s, true}});
    }

    FakeReply remove(const RecordedRequest &request) {
        const std::optional<int> id = idInPath(request);
        QJsonObject *profile = id ? profileById(*state.profiles, *id) : nullptr;
        if (!profile) {
            return notFound(u"Perfil não encontrado."_s);
        }
        if (profile->value(u"is_sistema"_s).toBool()) {
            return refused(u"Perfis do sistema não podem ser excluídos."_s, 403);
        }
        // Copied before the removal, which leaves the profile pointer dangling. From here on only
        // this copy and the id may be used.
        const QJsonObject before = *profile;
        state.profiles->removeIf([&](const QJsonObject &p) { return p.value(u"id"_s).toInt() == *id; });
        log(u"DELETE"_s, *id, before, {});
        return FakeReply::json(QJsonObject{{u"success"_s, true}});
    }

    // Filters, sorts and then pages, in that order, so that offset counts from the newest match.
    // On the freshly seeded log of seven records, offset 6 with limit 3 returns just the oldest,
    // while total still says 7.
    FakeReply auditPage(const RecordedRequest &request) const {
        QList<QJsonObject> matching;
        for (const QJsonObject &record : std::as_const(*state.auditLog)) {
            if (auditRecordMatches(record, request.query)) {
                matching.append(record);
            }
        }
        // Newest first; of one second, the last written first.
        std::sort(matching.begin(), matching.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QString first = a.value(u"dataHora"_s).toString();
            const QString second = b.value(u"dataHora"_s).toString();
            // Records written within one second have equal stamps, so the higher id, given later,
            // comes first. Without this their order could change between pages.
            return first != second ? first > second : a.value(u"id"_s).toInt() > b.value(u"id"_s).toInt();
        });
        // A missing or unreadable number reads as 0: the page then starts at the first match, and
        // a limit of 0 or less means no limit. A negative offset is raised to 0, and one past the
        // end gives an empty page.
        const int offset = std::max(0, request.query.queryItemValue(u"offset"_s).toInt());
        const int limit = request.query.queryItemValue(u"limit"_s).toInt();
        QJsonArray itens;
        for (qsizetype i = offset; i < matching.size() && (limit <= 0 || itens.size() < limit); ++i) {
            itens.append(matching.at(i));
        }
        return FakeReply::json(QJsonObject{{u"itens"_s, itens},
                                           {u"total"_s, matching.size()},
                                           {u"somenteLeitura"_s, true},
                                           {u"tabelaDisponivel"_s, true}});
    }
};

}  // namespace

SeededYardAdmin seedYardAdmin(FakeService &service) {
    // Each handler holds its own shared pointer to this object, which keeps the state alive after
    // the function returns. Every call makes a new one, so two seeded services don't share
    // changes.
    const auto routes = std::make_shared<AdminRoutes>();
    *routes->state.profiles = seededProfiles();
    *routes->state.auditLog = seededAuditLog();

    service.on(u"GET"_s, kPerfisPath, [routes](const RecordedRequest &) {
        QJsonArray rows;
        for (const QJsonObject &profile : std::as_const(*routes->state.profiles)) {
            rows.append(summaryOf(profile));
        }
        return FakeReply::json(QJsonObject{{u"perfis"_s, rows}});
    });
    service.on(u"GET"_s, kPerfisPath + u"/*"_s, [routes](const RecordedRequest &request) {
        const std::optional<int> id = idInPath(request);
        const QJsonObject *profile = id ? profileById(*routes->state.profiles, *id) : nullptr;
        if (!profile) {
            return notFound(u"Perfil não encontrado."_s);
        }
        // The detail is the list row plus the rights themselves, so it carries both qtd_permissoes
        // and permissoes.
        QJsonObject detail = summaryOf(*profile);
        detail.insert(u"permissoes"_s, profile->value(u"permissoes"_s));
        return FakeReply::json(QJsonObject{{u"perfil"_s, detail}});
    });
    service.on(u"POST"_s, kPerfisPath, [routes](const RecordedRequest &request) { return routes->create(request); });
    service.on(u"PUT"_s, kPerfisPath + u"/*"_s,
               [routes](const RecordedRequest &request) { return routes->save(request); });
    service.on(u"DELETE"_s, kPerfisPath + u"/*"_s,
               [routes](const RecordedRequest &request) { return routes->remove(request); });
    service.on(u"GET"_s, u"/api/audit/log"_s,
               [routes](const RecordedRequest &request) { return routes->auditPage(request); });

    seedYardSharing(service);
    // The copy points to the same lists as the handlers, so the caller sees later writes and can
    // change what the routes answer.
    return routes->state;
}

}  // namespace qv::test
