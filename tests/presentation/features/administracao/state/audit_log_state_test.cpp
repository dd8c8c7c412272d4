/*
 * Checks the state code behind the audit log list by feeding it small JSON replies and comparing
 * the results with exact Portuguese texts. A reply goes through lerResposta, and the page it gives
 * supplies the total that textoContagem turns into the heading. The filter state is followed in
 * two directions: into the request sent for the log and into the one-line summary shown when the
 * drawer is closed. The tests share no state and build no widgets, so a change of wording or of
 * parsing shows up directly.
 */
#include "presentation/features/administracao/state/audit_log_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A parse error is not reported here: broken JSON gives an empty object, and the case then quietly
// tests an empty reply.
QJsonObject logReply(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(AuditLogStateTest, TheCountIsTheRepliesTotalOrItsKeptRecords) {
    const struct {
        const char *json;
        qsizetype kept;
        qint64 total;
        QString contagem;
    } cases[] = {
        {R"({"itens":[{},{},{},{},{},{},{}]})", 7, 7, u"7 alterações encontradas"_s},
        {R"({"itens":[{"id":1}],"total":1})", 1, 1, u"1 alteração encontrada"_s},
        {R"({"itens":[{},{}],"total":"250"})", 2, 250, u"250 alterações encontradas"_s},
        // A real is not a count: the kept records are counted instead.
        {R"({"itens":[{},{},{}],"total":12.5})", 3, 3, u"3 alterações encontradas"_s},
        {R"({"itens":[{},"texto",3,null,{}],"total":null})", 2, 2, u"2 alterações encontradas"_s},
        {R"({"itens":{"a":1},"total":0})", 0, 0, u"0 alterações encontradas"_s},
    };
    for (const auto &c : cases) {
        const AuditLogPage page = AuditLogTexts::lerResposta(logReply(c.json));
        EXPECT_EQ(page.itens.size(), c.kept) << c.json;
        EXPECT_EQ(page.total, c.total) << c.json;
        EXPECT_EQ(AuditLogTexts::textoContagem(page.total, false, true), c.contagem) << c.json;
    }
    // The loading text belongs to the first load. Once a load has finished, a reload keeps showing
    // the last count, as the next line expects.
    EXPECT_EQ(AuditLogTexts::textoContagem(0, true, false), u"Carregando alterações…"_s);
    EXPECT_EQ(AuditLogTexts::textoContagem(4, true, true), u"4 alterações encontradas"_s);
}

TEST(AuditLogStateTest, TheServicesMessagesAreMadeReadable) {
    // The string "false" is not the boolean false, so the table still counts as available.
    EXPECT_TRUE(AuditLogTexts::lerResposta(logReply(R"({"tabelaDisponivel":"false"})")).tabelaDisponivel);
    const AuditLogPage missing =
        AuditLogTexts::lerResposta(logReply(R"({"tabelaDisponivel":false,"mensagem":"relation \"audit_log\" does not exist"})"));
    EXPECT_FALSE(missing.tabelaDisponivel);
    EXPECT_EQ(missing.mensagemApi, AuditLogTexts::kIndisponivel);
    // A message of blanks alone is treated as no message at all, not as an empty one.
    EXPECT_EQ(AuditLogTexts::lerResposta(logReply(R"({"mensagem":"   "})")).mensagemApi, std::nullopt);

    // Messages with technical wording are replaced by a fixed text, while those already written
    // for the user pass through unchanged.
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {u"Tenant sem log"_s, AuditLogTexts::kIndisponivel},
        {u"codigo_cliente ausente"_s, AuditLogTexts::kIndisponivel},
        {u"Falha na API"_s, AuditLogTexts::kSemConexao},
        {u"Sem conexão com o servidor"_s, AuditLogTexts::kSemConexao},
        {u"Você não tem permissão para consultar o histórico de alterações."_s,
         u"Você não tem permissão para consultar o histórico de alterações."_s},
        {u"Manutenção programada às 22h"_s, u"Manutenção programada às 22h"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AuditLogTexts::mensagemAmigavelApi(c.message), c.shown) << c.message.toStdString();
    }
}

TEST(AuditLogStateTest, FiltersGoOutOnlyWhenSetAndSumUpTheClosedDrawer) {
    AuditLogFilterState filtros;
    EXPECT_FALSE(filtros.temFiltroAtivo());
    EXPECT_EQ(filtros.resumoRecolhido(), u"Toque para filtrar"_s);
    filtros.numero = u"   "_s;
    EXPECT_FALSE(filtros.temFiltroAtivo());
    SalesLocalDataSource::AuditLogFilters request = filtros.toRequest();
    // Unset filters must stay empty in the request; a number of three spaces is trimmed away and
    // counts as unset.
    EXPECT_FALSE(request.registroId || request.tabela || request.acao || request.start || request.end);

    filtros.numero = u" 3213 "_s;
    EXPECT_TRUE(filtros.temFiltroAtivo());
    filtros.dataInicio = AuditLogFilterState::inicioDoDia(QDate(2026, 3, 1));
    filtros.dataFim = AuditLogFilterState::fimDoDia(QDate(2026, 3, 10));
    EXPECT_EQ(filtros.resumoRecolhido(), u"Pedido 3213 · 01/03/2026 · até 10/03/2026"_s);
    filtros.tabela = u"precos_materiais"_s;
    filtros.acao = u"DELETE"_s;
    // The summary puts table and action before the number and the dates, whatever order they were
    // set in.
    EXPECT_EQ(filtros.resumoRecolhido(), u"Preço de material · Excluído · Pedido 3213 · 01/03/2026 · até 10/03/2026"_s);
    request = filtros.toRequest();
    EXPECT_EQ(request.registroId, u"3213"_s);
    // The end date covers its whole day, up to 23:59:59, so records made during 10/03 still match.
    EXPECT_EQ(request.end, QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)));
    EXPECT_EQ(request.start, QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)));
}

TEST(AuditLogStateTest, TheCardsSummaryDropsTheDateAndAuthor) {
    const struct {
        const char *json;
        QString resumo;
    } cases[] = {
        {R"({"dataHora":"2026-03-10T14:05:00","usuarioNome":"Ana Paula","motivo":"erro"})", u"Motivo: erro"_s},
        {R"({"usuarioNome":"Ana"})", QString()},
        {R"({"dadosNovos":{"evento":"criacao_pedido","orderNumber":3,"total":"9"}})", u"Valor R$ 9,00"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AuditLogTexts::resumoCartao(logReply(c.json)), c.resumo) << c.json;
    }
    EXPECT_EQ(AuditLogTexts::autorCartao(logReply(R"({"usuarioNome":" "})")), u"Por usuário não informado"_s);
    EXPECT_EQ(AuditLogTexts::autorCartao(logReply(R"({"usuarioNome":"Rita"})")), u"Por Rita"_s);
}

}  // namespace
