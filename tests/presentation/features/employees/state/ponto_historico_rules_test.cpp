// How the punch history is read from the service's answer, and each event's
// texts.
#include "presentation/features/employees/state/ponto_historico_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// QJsonDocument gives an empty object for text it cannot parse, without any error. A typo in a raw
// string below would therefore act like the "no items" case, so check the literal first when a
// case fails unexpectedly.
QJsonObject historicoJson(const char *texto) { return QJsonDocument::fromJson(texto).object(); }

}  // namespace

TEST(PontoHistoricoRulesTest, TheAnswerGivesTheEventsOrTheMessageShownInTheirPlace) {
    struct Case {
        const char *name;
        // nullopt stands for no answer at all, which differs from an empty object: the first gives
        // an error message, the second an empty history with no message.
        std::optional<QJsonObject> resposta;
        qsizetype eventos;
        std::optional<QString> mensagem;
    };
    // The availability flag matters only when no event could be read: with one INSERT sent,
    // "tabelaDisponivel": false and its message are ignored. The flag must also be the JSON
    // boolean; the string "false" leaves the history simply empty.
    const Case cases[] = {
        {"no answer", std::nullopt, 0, u"Nao foi possivel carregar o historico."_s},
        {"no items", historicoJson(R"({})"), 0, std::nullopt},
        {"items that are no list", historicoJson(R"({"itens": {"evento": "INSERT"}})"), 0, std::nullopt},
        {"entries that are no objects are skipped",
         historicoJson(R"({"itens": [1, "x", {"evento": "INSERT"}, null, {"evento": "UPDATE"}]})"), 2, std::nullopt},
        {"store unavailable, with its message",
         historicoJson(R"({"itens": [], "tabelaDisponivel": false, "mensagem": "Tabela de auditoria ausente"})"), 0,
         u"Tabela de auditoria ausente"_s},
        {"store unavailable, no message", historicoJson(R"({"tabelaDisponivel": false})"), 0,
         u"Auditoria indisponivel."_s},
        {"store unavailable but events sent",
         historicoJson(R"({"itens": [{"evento": "INSERT"}], "tabelaDisponivel": false, "mensagem": "x"})"), 1,
         std::nullopt},
        {"unavailable only when exactly false", historicoJson(R"({"tabelaDisponivel": "false", "mensagem": "x"})"), 0,
         std::nullopt},
    };
    for (const Case &c : cases) {
        const PontoHistoricoLeitura leitura = lerHistoricoPonto(c.resposta);
        EXPECT_EQ(leitura.eventos.size(), c.eventos) << c.name;
        EXPECT_EQ(leitura.mensagem, c.mensagem) << c.name;
    }
}

TEST(PontoHistoricoRulesTest, AnEventRowNamesTheEventTheUserAndTheDetail) {
    // The blanks around the event name are trimmed before its title is looked up, and the time,
    // which has no zone, keeps its 08:05.
    const PontoHistoricoEventoLinha manual = montarLinhaEventoHistorico(historicoJson(
        R"({"evento": " ponto_registro_manual ", "data_hora": "2025-03-07T08:05:00", "usuario_nome": "Maria RH",
            "detalhe": "esqueceu de bater"})"));
    EXPECT_EQ(manual, (PontoHistoricoEventoLinha{u"Inclusao manual"_s, u"07/03/2025 08:05"_s, u"Por Maria RH"_s,
                                                 u"esqueceu de bater"_s}));

    struct Case {
        const char *name;
        const char *evento;
        QString titulo;
    };
    // The title is looked up from the first name found: "rotulo" wins over "evento", and "acao"
    // serves when it stands alone. A name without a title of its own is shown raw, so a new kind
    // of event still appears in the history.
    const Case cases[] = {
        {"invalidated", R"({"evento": "ponto_registro_invalidado"})", u"Batida invalidada"_s},
        {"legacy manual removal", R"({"acao": "ponto_registro_manual_excluido"})", u"Exclusao manual (legado)"_s},
        {"table trigger", R"({"acao": "DELETE"})", u"Exclusao"_s},
        {"rotulo comes first", R"({"rotulo": "UPDATE", "evento": "INSERT"})", u"Alteracao"_s},
        {"an event not in the table", R"({"evento": "ponto_registro_migrado"})", u"ponto_registro_migrado"_s},
        {"none of the three", R"({"detalhe": "x"})", QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(montarLinhaEventoHistorico(historicoJson(c.evento)).titulo, c.titulo) << c.name;
    }

    // Blank texts count as missing: the user and the detail become nullopt, not a "Por " with
    // nothing after it. The absent time gives an empty text and not a dash.
    const PontoHistoricoEventoLinha semUsuario =
        montarLinhaEventoHistorico(historicoJson(R"({"evento": "INSERT", "usuario_nome": "  ", "detalhe": " "})"));
    EXPECT_FALSE(semUsuario.usuario.has_value());
    EXPECT_FALSE(semUsuario.detalhe.has_value());
    EXPECT_EQ(semUsuario.dataHora, QString());
}

TEST(PontoHistoricoRulesTest, TheEventTimeIsShownInUtcWhenZonedAsWrittenOtherwiseAndUnchangedWhenNoDate) {
    struct Case {
        QString texto;
        QString mostrado;
    };
    // An offset is taken away to reach UTC: 08:05 at -03:00 becomes 11:05, and 23:30 at +0200
    // becomes 21:30. Without a zone nothing is shifted, and a date alone is read as midnight.
    // Month 13 makes the whole text unreadable, so it comes back unchanged.
    const Case cases[] = {
        {u"2025-03-07T11:05:00Z"_s, u"07/03/2025 11:05"_s},
        {u"2025-03-07T08:05:00.123-03:00"_s, u"07/03/2025 11:05"_s},
        {u"2025-03-07T23:30:00+0200"_s, u"07/03/2025 21:30"_s},
        {u"2025-03-07 08:05:00"_s, u"07/03/2025 08:05"_s},
        {u"2025-03-07T08:05"_s, u"07/03/2025 08:05"_s},
        {u"2025-03-07"_s, u"07/03/2025 00:00"_s},
        {u"ontem as 8h"_s, u"ontem as 8h"_s},
        {u"2025-13-40T08:00:00"_s, u"2025-13-40T08:00:00"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataHoraEventoHistorico(c.texto), c.mostrado) << c.texto.toStdString();
    }
}
