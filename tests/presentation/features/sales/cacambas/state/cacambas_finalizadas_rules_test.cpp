/*
 * Checks how finished container allocations are picked out of the history, filtered by text and
 * date, and shown on cards, plus the reading of date values these rules rely on. A row first has
 * to count as finished; the search text and the optional date bounds then narrow the list without
 * changing its order. Date filtering and date display differ on purpose: a filter uses the
 * calendar day as written, while a card shows the moment in local time. Tests that depend on this
 * pin the time zone before they work with dates.
 */
#include "presentation/features/sales/cacambas/state/cacambas_finalizadas_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "support/pinned_time_zone.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

using namespace Qt::StringLiterals;

// Text that does not parse becomes an empty row, which the finished check rejects without a parse
// error.
QJsonObject linhaFinalizadaTeste(const char *json) { return QJsonDocument::fromJson(json).object(); }

TEST(CacambasFinalizadasRules, FinishedRowsAreThoseWithAFinishingDateOrAFinishedStatus) {
    struct Case {
        const char *json;
        bool finalizada;
    };
    // Any non-blank finishing date is enough, even one that is not a date and even with an active
    // status. Otherwise the status must be the whole word, trimmed and in any case, so
    // "finalizando" fails. A blank date does not cancel a finished status.
    const Case cases[] = {
        {R"({"data_finalizacao": "2025-03-01T10:00:00", "status": "ativa"})", true},
        {R"({"data_finalizacao": "qualquer texto", "status": ""})", true},
        {R"({"status": "FINALIZADO"})", true},
        {R"({"status": " Finalizada "})", true},
        {R"({"status": "finalizado", "data_finalizacao": "  "})", true},
        {R"({"status": "ativa", "data_finalizacao": "   "})", false},
        {R"({"status": "finalizando"})", false},
        {R"({"data_finalizacao": null, "status": "alocada"})", false},
        {R"({})", false},
    };
    // The expected rows are gathered in the same pass as the input, so both lists share one order.
    QList<QJsonObject> historico;
    QList<QJsonObject> esperadas;
    for (const Case &c : cases) {
        const QJsonObject row = linhaFinalizadaTeste(c.json);
        EXPECT_EQ(alocacao::ehFinalizada(row), c.finalizada) << c.json;
        historico.append(row);
        if (c.finalizada) {
            esperadas.append(row);
        }
    }
    const QList<FinalizadaIndexada> indexadas = indexarFinalizadas(historico);
    // The sizes must agree before the loop below reads both lists by index.
    ASSERT_EQ(indexadas.size(), esperadas.size());
    for (int i = 0; i < indexadas.size(); ++i) {
        EXPECT_EQ(indexadas.at(i).row, esperadas.at(i));  // the history's order
    }
}

TEST(CacambasFinalizadasRules, DateFilterTriesEveryDateAgainstInclusiveBounds) {
    test::PinnedTimeZone zone;  // three hours behind UTC: a conversion would move 02:00Z to the day before
    const QJsonObject antesEDepois = linhaFinalizadaTeste(
        R"({"data_alocacao": "2025-02-20T10:00:00", "data_finalizacao": "2025-03-01T15:20:00"})");
    const QJsonObject tudoNoDia = linhaFinalizadaTeste(
        R"({"data_alocacao": "2025-03-10T00:00:00", "data_finalizacao": "2025-03-10T23:59:59"})");
    // In the pinned zone this moment is 23:00 on 28 February, so a filter that converted it would
    // pick the wrong day.
    const QJsonObject utcMadrugada = linhaFinalizadaTeste(R"({"data_finalizacao": "2025-03-01T02:00:00Z"})");
    // The opposite case: this is already 02:30 on 1 March in UTC, but the day as written, 28
    // February, is the one that counts.
    const QJsonObject comOffset = linhaFinalizadaTeste(R"({"data_finalizacao": "2025-02-28T23:30:00-03:00"})");
    const QJsonObject brasileira = linhaFinalizadaTeste(R"({"status": "finalizada", "criado_em": "05/03/2025 18:00"})");
    // Finished by its status, yet neither date can be read: one is a word and the other is empty.
    const QJsonObject semData =
        linhaFinalizadaTeste(R"({"status": "finalizada", "data_alocacao": "ontem", "data_entrega": ""})");
    const QDate dia1(2025, 3, 1);
    const QDate dia10(2025, 3, 10);
    const std::optional<QDate> nenhuma;
    struct Case {
        const char *nome;
        QJsonObject row;
        std::optional<QDate> de;
        std::optional<QDate> ate;
        bool passa;
    };
    // One matching date is enough. The first row was allocated on 20 February and finished on 1
    // March, so it passes a lower bound of 1 March, but not one of 2 March. Both bounds include
    // their whole day, from 00:00:00 to 23:59:59. A row without a readable date passes only when
    // no bound is set.
    const Case cases[] = {
        {"allocated before the lower bound, finished on it", antesEDepois, dia1, nenhuma, true},
        {"both dates before the lower bound", antesEDepois, QDate(2025, 3, 2), nenhuma, false},
        {"allocated on the upper bound's day", antesEDepois, nenhuma, QDate(2025, 2, 20), true},
        {"every date on the upper bound's day", tudoNoDia, nenhuma, dia10, true},
        {"every date on both bounds' day", tudoNoDia, dia10, dia10, true},
        {"02:00Z on the 1st is the 1st (upper)", utcMadrugada, nenhuma, dia1, true},
        {"02:00Z on the 1st is the 1st (lower)", utcMadrugada, dia1, nenhuma, true},
        {"02:00Z on the 1st is not the day before", utcMadrugada, nenhuma, QDate(2025, 2, 28), false},
        {"an offset keeps the day it was written on", comOffset, nenhuma, QDate(2025, 2, 28), true},
        {"a day/month/year value counts", brasileira, QDate(2025, 3, 5), QDate(2025, 3, 5), true},
        {"a lower bound after the upper lets none pass", antesEDepois, dia10, dia1, false},
        {"a lower bound after the upper, same-day row", tudoNoDia, QDate(2025, 3, 11), dia10, false},
        {"no readable date fails once a bound is set", semData, nenhuma, dia10, false},
        {"no readable date passes with no bound", semData, nenhuma, nenhuma, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataLinhaDentroFiltroFinalizadas(c.row, c.de, c.ate), c.passa) << c.nome;
        QList<QJsonObject> historico{c.row};
        if (!alocacao::ehFinalizada(c.row)) {
            historico[0].insert(u"status"_s, u"finalizada"_s);
        }
        // The complete filter has to agree with the single-row check: one row left if it passes,
        // none if not.
        EXPECT_EQ(filtrarCacambasFinalizadas(historico, {.de = c.de, .ate = c.ate}).size(), c.passa ? 1 : 0)
            << c.nome;
    }
}

TEST(CacambasFinalizadasRules, SearchIgnoresCaseButNotAccentsAndKeepsTheOrder) {
    // Row 2 is active, so no search may return it although its code resembles the others. Row 3
    // has its code under "codigo" and in lower case, and counts as finished by its date alone.
    const QList<QJsonObject> historico{
        linhaFinalizadaTeste(R"({"id": 1, "status": "finalizada", "codigo_cacamba": "CX-77", "modelo": "5m³",
                                 "nome_cliente": "Metais Paraná", "endereco_descricao": "Portão azul dos fundos"})"),
        linhaFinalizadaTeste(R"({"id": 2, "status": "ativa", "codigo_cacamba": "CX-78"})"),
        linhaFinalizadaTeste(R"({"id": 3, "data_finalizacao": "2025-03-01", "codigo": "cx-79",
                                 "nome_cliente": "Sucataria Boa Vista", "endereco_descricao": "Pátio"})"),
        linhaFinalizadaTeste(R"({"id": 4, "status": "finalizado", "modelo": "Caçamba basculante"})"),
    };
    const auto ids = [&historico](const QString &busca) {
        QList<qint64> out;
        for (const QJsonObject &row : filtrarCacambasFinalizadas(historico, {.busca = busca})) {
            out.append(row.value(u"id"_s).toInteger());
        }
        return out;
    };
    // An empty or blank search sets no limit and returns all finished rows.
    EXPECT_EQ(ids(u""_s), (QList<qint64>{1, 3, 4}));
    EXPECT_EQ(ids(u"   "_s), (QList<qint64>{1, 3, 4}));
    EXPECT_EQ(ids(u"cx-7"_s), (QList<qint64>{1, 3}));      // capitals found in lower case; the active one not
    EXPECT_EQ(ids(u"  CX-79 "_s), (QList<qint64>{3}));    // trimmed; "codigo" is searched too
    EXPECT_EQ(ids(u"METAIS"_s), (QList<qint64>{1}));
    EXPECT_EQ(ids(u"zul dos fun"_s), (QList<qint64>{1}));  // part of a word inside the address
    // The typed text is matched as one phrase over the joined fields, so this works only because
    // the client follows the model. The address search differs: it takes its words in any order
    // and ignores accents.
    EXPECT_EQ(ids(u"5m³ metais"_s), (QList<qint64>{1}));   // across fields, one blank between them
    EXPECT_EQ(ids(u"paraná"_s), (QList<qint64>{1}));
    EXPECT_EQ(ids(u"parana"_s), (QList<qint64>{}));        // accents count
    EXPECT_EQ(ids(u"cacamba"_s), (QList<qint64>{}));
    // Case folding covers accented letters as well, so capital Ç finds the small one, although a
    // plain "c" does not.
    EXPECT_EQ(ids(u"CAÇAMBA"_s), (QList<qint64>{4}));

    // Search and dates together.
    EXPECT_EQ(filtrarCacambasFinalizadas(historico, {.busca = u"cx"_s, .de = QDate(2025, 3, 1)}).size(), 1);
}

TEST(CacambasFinalizadasRules, CardCountLineAndDeletionQuestion) {
    test::PinnedTimeZone zone;
    // The allocation id is stored as text and still wins over the plain "id" of 4. The finishing
    // time is in UTC, so 18:20Z appears as 15:20 on the card, while the allocation time has no
    // zone and is shown unchanged.
    const QJsonObject completa = linhaFinalizadaTeste(
        R"({"alocacao_id": "9", "id": 4, "codigo_cacamba": "C-01", "modelo": "5m³", "nome_cliente": "Metais Paraná",
            "endereco_descricao": "Obra Av. Paulista", "data_alocacao": "2025-02-20T10:00:00",
            "data_finalizacao": "2025-02-27T18:20:00Z", "observacao": "Retirada pelo portão 2"})");
    const CartaoFinalizadaTextos cartao = cartaoFinalizada(completa);
    EXPECT_EQ(cartao.idAlocacao, 9);
    EXPECT_EQ(cartao.titulo, u"C-01 · 5m³"_s);
    EXPECT_EQ(cartao.cliente, u"Metais Paraná"_s);
    EXPECT_EQ(cartao.endereco, u"Obra Av. Paulista"_s);
    EXPECT_EQ(cartao.datas, u"Entrega/alocação: 20/02/2025 10:00 · Finalização: 27/02/2025 15:20"_s);
    EXPECT_EQ(cartao.observacao, u"Obs.: Retirada pelo portão 2"_s);
    EXPECT_EQ(mensagemExcluirFinalizada(completa),
              u"Excluir o registro de finalização da caçamba C-01 (ID alocação 9)?"_s);

    // The card's title and the question read "codigo_cacamba", so the plain "codigo" here leaves
    // both without a code, though the search does look at it. With no id in the row, the
    // allocation id is 0.
    const QJsonObject vazia = linhaFinalizadaTeste(R"({"status": "finalizada", "codigo": "C-02",
                                                       "data_alocacao": "20/02/2025 10:00"})");
    const CartaoFinalizadaTextos semNada = cartaoFinalizada(vazia);
    // Missing parts become empty strings, except the address, which has a text of its own.
    EXPECT_EQ(semNada.idAlocacao, 0);
    EXPECT_EQ(semNada.titulo, QString());
    EXPECT_EQ(semNada.cliente, QString());
    EXPECT_EQ(semNada.endereco, u"Endereço não informado"_s);
    // A value that is not ISO is shown as written; a missing one as "-".
    EXPECT_EQ(semNada.datas, u"Entrega/alocação: 20/02/2025 10:00 · Finalização: -"_s);
    EXPECT_EQ(semNada.observacao, QString());
    EXPECT_EQ(mensagemExcluirFinalizada(vazia), u"Excluir o registro de finalização da caçamba  (ID alocação 0)?"_s);

    EXPECT_EQ(linhaContagemFinalizadas(3, 600), u"Exibindo 3 de 600"_s);
    // A search of only blanks does not make the filter active, while a single date bound does.
    EXPECT_FALSE(FiltroFinalizadas{.busca = u"  "_s}.ativo());
    EXPECT_TRUE(FiltroFinalizadas{.busca = u"a"_s}.ativo());
    EXPECT_TRUE(FiltroFinalizadas{.ate = QDate(2025, 1, 1)}.ativo());
}

TEST(CacambasFinalizadasRules, DateTimeOfARowValue) {
    // The expected local texts hold only in this zone, so it is pinned before any date is built.
    test::PinnedTimeZone zone;
    struct Case {
        const char *json;
        const char *texto;
        std::optional<QDateTime> momento;
    };
    const QDateTime local(QDate(2025, 3, 1), QTime(11, 5), Qt::LocalTime);
    // 14:05Z and 12:05 at -02:00 are the same moment, 11:05 in the pinned zone. Digits beyond the
    // milliseconds are cut, so .123456 gives 123 ms. Text that is not a date is shown as it stands
    // but yields no moment; blank and null show "-".
    const Case cases[] = {
        {R"("2025-03-01T14:05:00Z")", "01/03/2025 11:05", local},
        {R"("2025-03-01T12:05:00-02:00")", "01/03/2025 11:05", local},
        {R"("2025-03-01T11:05:00.123456")", "01/03/2025 11:05", local.addMSecs(123)},
        {R"("2025-03-01 11:05")", "01/03/2025 11:05", local},
        {R"("01/03/2025 11:05")", "01/03/2025 11:05", local},  // shown as written, read as a date
        {R"("amanhã")", "amanhã", std::nullopt},
        {R"("  ")", "-", std::nullopt},
        {R"(null)", "-", std::nullopt},
    };
    for (const Case &c : cases) {
        // The value is wrapped in an array because a JSON document is parsed here from an array or
        // object, not from a bare string or null.
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
        EXPECT_EQ(formatDateTime(value), QString::fromUtf8(c.texto)) << c.json;
        const std::optional<QDateTime> lido = parseDateTimeAny(value);
        EXPECT_EQ(lido.has_value(), c.momento.has_value()) << c.json;
        // Both must hold a value before they are dereferenced, as the check above reports a
        // mismatch but does not stop the test.
        if (lido && c.momento) {
            EXPECT_EQ(*lido, *c.momento) << c.json;
            // Equality of QDateTime compares moments, so a result left in UTC would pass the line
            // above; the time spec needs its own check.
            EXPECT_EQ(lido->timeSpec(), Qt::LocalTime) << c.json;
        }
    }
}

}  // namespace
}  // namespace qv::cacambas
