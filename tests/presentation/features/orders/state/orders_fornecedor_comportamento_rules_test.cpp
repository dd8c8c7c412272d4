/*
 * Checks the rules that turn a service's JSON about supplier purchase behaviour into status cards,
 * table rows, detail targets and error texts. The main path is listaOf to take the rows out of the
 * answer, a refresh that recomputes each status for today, rowViewsOf to prepare display texts and
 * lower-cased keys, and filterRows to choose the rows for a card and a search. The statuses depend
 * on the current date, so the tests run in a fixture that replaces the global clock with one
 * standing at 10 February 2028.
 */
#include "presentation/features/orders/state/orders_fornecedor_comportamento_rules.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "domain/services/fornecedor_comportamento_calculator.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

#include <stdexcept>

using namespace qv;
namespace fcrules = qv::fornecedor_comportamento;
using namespace Qt::StringLiterals;

namespace {

using FcRulesCalc = FornecedorComportamentoCalculator;
using FcRulesTexts = OrdersFornecedorComportamentoTexts;

// A supplier on a 10-day rhythm whose last purchase was `daysAgo` days before
// the clock's today, with `purchases` purchases analysed.
QJsonObject fcRulesSupplierRow(const QString &nome, int purchases, int daysAgo) {
    // The date is counted back from Clock::current(), so a row has to be built while the fixture's
    // clock is installed. The stored status is "normal" for each row, which makes a skipped
    // refresh visible in the counts.
    return QJsonObject{{"nome", nome},
                       {"qtdComprasAnalisadas", purchases},
                       {"ultimaCompra", Clock::current().now().date().addDays(-daysAgo).toString(Qt::ISODate)},
                       {"freqMediaDias", 10},
                       // What the service computed days ago; the refresh rewrites it.
                       {"status", "normal"}};
}

// Each test gets its own clock and leaves no replaced clock behind for the next.
class OrdersFornecedorComportamentoRulesTest : public ::testing::Test {
protected:
    // Declared before `scoped`, which holds its address. Members are destroyed in reverse order,
    // so the clock outlives the object that points to it.
    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(9, 0))};
    ScopedClock scoped{&clock};
};

TEST_F(OrdersFornecedorComportamentoRulesTest, CardsComeInOrderWithTheirFiltersColoursAndLabels) {
    // The order of this table is part of the expectation, because the cards are compared by
    // position.
    const struct {
        fcrules::StatusCard card;
        QString filter;
        quint32 color;
        QString desktop;
        QString compact;
    } expected[] = {
        {fcrules::StatusCard::normal, u"normal"_s, 0xFF22C55E, u"No comportamento esperado"_s, u"Esperado"_s},
        {fcrules::StatusCard::atencao, u"atencao"_s, 0xFFEAB308, u"Em atencao"_s, u"Atencao"_s},
        {fcrules::StatusCard::risco, u"risco"_s, 0xFFEF4444, u"Em risco"_s, u"Risco"_s},
        {fcrules::StatusCard::semHistorico, u"insuficiente"_s, 0xFF64748B, u"Sem / insuficiente"_s, u"Sem hist."_s},
        {fcrules::StatusCard::todos, QString(), 0xFF0EA5E9, u"Todos"_s, u"Todos"_s},
    };
    // Stops the test here on a wrong size, since the loop below indexes both lists up to 4.
    ASSERT_EQ(fcrules::statusCards().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const fcrules::StatusCardInfo &info = fcrules::statusCards().at(i);
        EXPECT_EQ(info.card, expected[i].card) << i;
        EXPECT_EQ(info.filter, expected[i].filter) << i;
        EXPECT_EQ(info.color, expected[i].color) << i;
        EXPECT_EQ(info.desktopLabel, expected[i].desktop) << i;
        EXPECT_EQ(info.compactLabel, expected[i].compact) << i;
        // Going from a card to its filter and back must give the same card, including the empty
        // filter of the last one.
        EXPECT_EQ(fcrules::cardOfFilter(info.filter), info.card) << i;
    }
    // "sem_historico" is a row status but no card's filter, so it falls back to the card that
    // shows everything.
    EXPECT_EQ(fcrules::cardOfFilter(u"sem_historico"_s), fcrules::StatusCard::todos);
}

TEST_F(OrdersFornecedorComportamentoRulesTest, RefreshedRowsCountUnderTheirCardsAndTheCardsAddUp) {
    // Refreshed as of 10 February 2028: 0 purchases is "sem_historico", 1 is
    // "insuficiente", and on a 10-day rhythm 5, 15 and 30 days are normal,
    // attention and risk.
    const QList<QJsonObject> answer = {
        fcRulesSupplierRow(u"Nunca"_s, 0, 3),   fcRulesSupplierRow(u"Uma vez"_s, 1, 3), fcRulesSupplierRow(u"Em dia"_s, 9, 5),
        fcRulesSupplierRow(u"Atrasado"_s, 9, 15), fcRulesSupplierRow(u"Sumido"_s, 9, 30), fcRulesSupplierRow(u"Outro em dia"_s, 4, 2),
        fcRulesSupplierRow(u"Segunda vez"_s, 1, 40),
    };
    // The refresh comes before the counting: counted as they arrive, all seven rows would be
    // "normal".
    const QList<QJsonObject> rows = FcRulesCalc::refreshLista(answer);
    const fcrules::StatusCounts counts = fcrules::statusCountsOf(FcRulesCalc::resumoOf(rows));
    // The suppliers at 5 and 2 days are normal, the one at 15 needs attention and the one at 30 is
    // at risk. The three with at most one purchase have no history, however recent that purchase
    // is.
    EXPECT_EQ(counts, (fcrules::StatusCounts{.normal = 2, .atencao = 1, .risco = 1, .semHistorico = 3, .total = 7}));
    EXPECT_EQ(counts.normal + counts.atencao + counts.risco + counts.semHistorico, counts.total);

    // Each card lists exactly as many rows as it counts.
    const QList<fcrules::RowView> views = fcrules::rowViewsOf(rows);
    // Cards and filter reach their numbers by separate code, so this loop catches a status that
    // one of them classifies differently.
    for (const fcrules::StatusCardInfo &info : fcrules::statusCards()) {
        EXPECT_EQ(fcrules::filterRows(views, info.filter, {}).size(), counts.of(info.card)) << info.desktopLabel.toStdString();
    }
    // The "insuficiente" filter also takes "sem_historico": row 0 has no purchase, rows 1 and 6
    // have one each.
    EXPECT_EQ(fcrules::filterRows(views, u"insuficiente"_s, {}), (QList<int>{0, 1, 6}));

    // Any status the calculator does not know counts with no history too, so
    // the cards still add up.
    const fcrules::StatusCounts odd =
        fcrules::statusCountsOf(FcRulesCalc::resumoOf({QJsonObject{{"status", "pausado"}}, QJsonObject{}, QJsonObject{{"status", "RISCO"}}}));
    // "pausado" and the object without a status make the 2, and "RISCO" counts as risk in spite of
    // its case.
    EXPECT_EQ(odd, (fcrules::StatusCounts{.normal = 0, .atencao = 0, .risco = 1, .semHistorico = 2, .total = 3}));
}

TEST_F(OrdersFornecedorComportamentoRulesTest, FilterKeepsTheServiceOrderAndSearchesNamesOnly) {
    // Six rows in service order, with names chosen to hold status words and accents: "Normal
    // Ferro" has the status "atencao", so a search that looked at statuses would find row 1 as
    // well.
    const QList<fcrules::RowView> rows = fcrules::rowViewsOf({
        QJsonObject{{"nome", "Zé da Sucata"}, {"status", "RISCO"}},
        QJsonObject{{"nome", "Ana Metais"}, {"status", "normal"}},
        QJsonObject{{"nome", "Recicla Zélia"}, {"status", "risco"}},
        QJsonObject{{"nome", "Normal Ferro"}, {"status", "atencao"}},
        QJsonObject{{"status", "sem_historico"}},
        QJsonObject{{"nome", "Bruno"}, {"status", "insuficiente"}},
    });
    const struct {
        QString filter;
        QString query;
        // Positions in the list that was passed in, not rows. They stay ascending, which is how
        // the service's order is kept.
        QList<int> kept;
    } cases[] = {
        {QString(), QString(), {0, 1, 2, 3, 4, 5}},
        {u"risco"_s, QString(), {0, 2}},               // the status is compared lower-cased
        {u"risco"_s, u"  lia "_s, {2}},                // blanks around the query do not count
        {QString(), u"ZÉ"_s, {0, 2}},                  // either case, anywhere in the name
        {QString(), u"normal"_s, {3}},                 // the name, never the status
        {u"insuficiente"_s, QString(), {4, 5}},         // both no-history statuses
        {u"atencao"_s, u"ana"_s, {}},
        {QString(), u"   "_s, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        // As vectors: Qt's comparison of an empty list with a list that was
        // never allocated hands memcmp a null pointer.
        const QList<int> kept = fcrules::filterRows(rows, c.filter, c.query);
        EXPECT_EQ(std::vector<int>(kept.begin(), kept.end()), std::vector<int>(c.kept.begin(), c.kept.end()))
            << c.filter.toStdString() << " / " << c.query.toStdString();
    }
}

TEST_F(OrdersFornecedorComportamentoRulesTest, NumberFormats) {
    // At most two decimals, rounded, with trailing zeros dropped: 1.456 gives "1,46" and 2.999
    // gives "3". A value that rounds to zero loses its minus. Whatever cannot be read as a number
    // becomes "-".
    const struct {
        QJsonValue value;
        QString num;
        QString dias;
    } cases[] = {
        {12.5, u"12,5"_s, u"12,5d"_s},
        {1.456, u"1,46"_s, u"1,46d"_s},
        {u"1.456"_s, u"1,46"_s, u"1,46d"_s},   // a text with a decimal point reads
        {u" 7 "_s, u"7"_s, u"7d"_s},
        {u"12,5"_s, u"-"_s, u"-"_s},           // a decimal comma does not
        {u"abc"_s, u"-"_s, u"-"_s},
        {u""_s, u"-"_s, u"-"_s},
        {QJsonValue(), u"-"_s, u"-"_s},
        {QJsonValue(QJsonValue::Undefined), u"-"_s, u"-"_s},
        {true, u"-"_s, u"-"_s},
        {3, u"3"_s, u"3d"_s},
        {2.999, u"3"_s, u"3d"_s},
        {1.2, u"1,2"_s, u"1,2d"_s},
        {1234.5, u"1234,5"_s, u"1234,5d"_s},  // no thousands separator
        {-0.001, u"0"_s, u"0d"_s},
        {-1.25, u"-1,25"_s, u"-1,25d"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fcrules::fmtNum(c.value), c.num) << c.num.toStdString();
        // The day form adds "d" to a number but leaves the bare "-" as it is.
        EXPECT_EQ(fcrules::fmtDias(c.value), c.dias) << c.dias.toStdString();
    }
    // Counts do get a thousands separator, unlike the numbers above.
    EXPECT_EQ(fcrules::fmtCount(2000), u"2.000"_s);
    EXPECT_EQ(fcrules::fmtCount(7), u"7"_s);
}

TEST_F(OrdersFornecedorComportamentoRulesTest, RowReadersTakeTheirKeysAndAliases) {
    // Numbers lose their fraction toward zero, 5.9 to 5 and -5.9 to -5. Text must be a whole
    // number, so "12.5" gives 0, as do values of other types.
    const struct {
        QJsonValue value;
        qint64 integer;
    } ints[] = {{5, 5}, {5.9, 5}, {-5.9, -5}, {u"12"_s, 12}, {u" 12 "_s, 12}, {u"12.5"_s, 0},
                {u"x"_s, 0}, {true, 0}, {QJsonValue(), 0}, {QJsonArray{1}, 0}};
    for (const auto &c : ints) {
        EXPECT_EQ(fcrules::intOf(c.value), c.integer) << c.integer;
    }

    // Both spellings of the frequency and of the type are present with different values, so the
    // result shows which key wins.
    const fcrules::RowView full = fcrules::rowViewOf(QJsonObject{{"nome", "Ana Metais"},
                                               {"status", "Atencao"},
                                               {"freqMedianaDias", 12.5},
                                               {"freqMediaDias", 99},
                                               {"diasSemNegociar", 17},
                                               {"indiceComportamental", 1.456},
                                               {"confiabilidade", "alta"},
                                               {"qtdComprasAnalisadas", 2345.7},
                                               {"entidadeTipo", "pagamento"},
                                               {"entidade_tipo", "cliente"},
                                               {"entidadeId", "8"}});
    EXPECT_EQ(full.nome, u"Ana Metais"_s);
    // The keys are lower-cased copies for searching and filtering; the fields beside them keep the
    // text as the service wrote it.
    EXPECT_EQ(full.nomeKey, u"ana metais"_s);
    EXPECT_EQ(full.status, u"Atencao"_s);
    EXPECT_EQ(full.statusKey, u"atencao"_s);
    EXPECT_EQ(full.freq, u"12,5d"_s);  // the median first
    EXPECT_EQ(full.dias, u"17"_s);
    EXPECT_EQ(full.indice, u"1,46"_s);
    EXPECT_EQ(full.confiabilidade, u"alta"_s);
    // The fraction is cut before the grouping, so 2345.7 becomes "2.345" and not "2.346".
    EXPECT_EQ(full.qtd, u"2.345"_s);
    EXPECT_EQ(full.entidadeTipo, u"pagamento"_s);
    // An id given as text is read as a number.
    EXPECT_EQ(full.entidadeId, 8);

    // The second spelling stands in while the first is absent or null.
    const fcrules::RowView twins = fcrules::rowViewOf(QJsonObject{{"freqMedianaDias", QJsonValue::Null},
                                                {"freqMediaDias", "9.25"},
                                                {"entidadeTipo", QJsonValue::Null},
                                                {"entidade_tipo", "cliente"},
                                                {"entidade_id", 5.0},
                                                {"qtdComprasAnalisadas", "muitas"}});
    EXPECT_EQ(twins.freq, u"9,25d"_s);
    EXPECT_EQ(twins.entidadeTipo, u"cliente"_s);
    EXPECT_EQ(twins.entidadeId, 5);
    // An unreadable purchase count shows "0", while the missing day count and index further down
    // show "-". Missing texts stay empty.
    EXPECT_EQ(twins.qtd, u"0"_s);
    EXPECT_EQ(twins.nome, QString());
    EXPECT_EQ(twins.dias, u"-"_s);
    EXPECT_EQ(twins.indice, u"-"_s);
    EXPECT_EQ(twins.confiabilidade, QString());
}

TEST_F(OrdersFornecedorComportamentoRulesTest, WhatARowOpens) {
    // A row can be fetched once it has a type that is not empty and an id other than 0. Opening
    // the client also needs the type to be exactly "cliente", so "Cliente" is fetched but does not
    // open it. An absent id reads as 0.
    const struct {
        QJsonObject row;
        bool fetches;
        bool opensClient;
    } cases[] = {
        {{{"entidadeTipo", "cliente"}, {"entidadeId", 5}}, true, true},
        {{{"entidadeTipo", "Cliente"}, {"entidadeId", 5}}, true, false},  // the panel, though asked lower-cased
        {{{"entidadeTipo", "pagamento"}, {"entidade_id", "7"}}, true, false},
        {{{"entidadeTipo", "cliente"}, {"entidadeId", 0}}, false, false},
        {{{"entidadeTipo", "cliente"}}, false, false},
        {{{"entidadeId", 5}}, false, false},
        {{{"entidadeTipo", ""}, {"entidadeId", 5}}, false, false},
    };
    for (const auto &c : cases) {
        const fcrules::DetailTarget target = fcrules::detailTargetOf(c.row);
        // On failure the message prints the type followed directly by the id.
        EXPECT_EQ(target.fetches(), c.fetches) << target.tipo.toStdString() << target.id;
        EXPECT_EQ(target.opensClient(), c.opensClient) << target.tipo.toStdString() << target.id;
    }

    const QJsonObject evolution{{"serie", QJsonArray{QJsonObject{{"anoMes", "2028-01"}}, 3, "x", QJsonObject{}}},
                                {"tendenciaReducao", true}};
    // The number and the text are dropped from the series, but the empty object stays: the filter
    // looks at the kind of entry, not at its content.
    EXPECT_EQ(fcrules::serieOf(evolution), (QList<QJsonObject>{QJsonObject{{"anoMes", "2028-01"}}, QJsonObject{}}));
    EXPECT_TRUE(fcrules::tendenciaReducaoOf(evolution));
    EXPECT_TRUE(fcrules::serieOf(QJsonObject{{"serie", QJsonObject{}}}).isEmpty());
    // The trend counts when it is the JSON value true and nothing else; the text "true" and the
    // number 1 do not.
    for (const QJsonValue &notTrue : {QJsonValue(u"true"_s), QJsonValue(1), QJsonValue(false), QJsonValue()}) {
        EXPECT_FALSE(fcrules::tendenciaReducaoOf(QJsonObject{{"tendenciaReducao", notTrue}}));
    }

    const QJsonObject row{{"nome", "Da linha"}};
    // The title is looked for in the detail, then in the row, then in the label passed in. A name
    // of blanks counts as missing, so " " gives way to "Da linha".
    EXPECT_EQ(fcrules::detailTitle(QJsonObject{{"nome", "Do detalhe"}}, row, FcRulesTexts::kFornecedor), u"Do detalhe"_s);
    EXPECT_EQ(fcrules::detailTitle(QJsonObject{{"nome", " "}}, row, FcRulesTexts::kFornecedor), u"Da linha"_s);
    EXPECT_EQ(fcrules::detailTitle(QJsonObject{}, QJsonObject{}, FcRulesTexts::kCliente), u"Cliente"_s);
}

TEST_F(OrdersFornecedorComportamentoRulesTest, ListaKeepsItsObjectsInOrder) {
    const QJsonObject a{{"nome", "A"}};
    const QJsonObject b{{"nome", "B"}};
    EXPECT_EQ(fcrules::listaOf(QJsonObject{{"lista", QJsonArray{a, 1, QJsonValue::Null, "x", b}}}), (QList<QJsonObject>{a, b}));
    // An object under "lista" is not treated as a list of one.
    EXPECT_TRUE(fcrules::listaOf(QJsonObject{{"lista", a}}).isEmpty());
    // The rows are read from "lista"; a list under another key gives nothing.
    EXPECT_TRUE(fcrules::listaOf(QJsonObject{{"fornecedores", QJsonArray{a}}}).isEmpty());
}

// A long list is brought to today and turned into rows in slices on several
// threads: every row comes out where it went in, as the list read in one
// go gives it, with one instant for all of them.
TEST_F(OrdersFornecedorComportamentoRulesTest, ALongListReadInSlicesKeepsEveryRowInItsPlace) {
    // The remainders mix the cases along the list: purchase counts from 0 to 11, rhythms from 1 to
    // 30 days and dates up to 89 days back. Neighbouring rows therefore differ, and a slice put
    // back in the wrong place would not go unnoticed.
    QList<QJsonObject> rows;
    for (int i = 0; i < 1000; ++i) {
        QJsonObject row{{"id", i}, {"nome", QStringLiteral("Fornecedor %1").arg(i)},
                        {"qtdComprasAnalisadas", i % 12}, {"freqMediaDias", 1 + i % 30}};
        // Each seventh row, starting with the first, has no last purchase date, so that case is
        // refreshed in the slices too.
        if (i % 7) {
            row.insert("ultimaCompra", clock.now().date().addDays(-(i % 90)).toString(Qt::ISODate));
        }
        rows.append(row);
    }
    const QList<QJsonObject> sliced = fcrules::refreshedRows(rows);
    // The plain refresh of the whole list serves as the reference for the sliced one.
    const QList<QJsonObject> whole = FornecedorComportamentoCalculator::refreshLista(rows);
    // Stops before the loop below, which reads the sliced list at each index of the input.
    ASSERT_EQ(sliced.size(), rows.size());
    EXPECT_EQ(sliced, whole);
    const QList<fcrules::RowView> views = fcrules::rowViewsOf(sliced);
    ASSERT_EQ(views.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Converted singly, a row must give the same fields as its entry in the list made in bulk.
        // The name and the status alone would not reveal a mismatch in the numbers, so the count
        // and the id are compared as well.
        const fcrules::RowView one = fcrules::rowViewOf(sliced.at(i));
        EXPECT_EQ(views.at(i).nome, one.nome) << "row " << i;
        EXPECT_EQ(views.at(i).status, one.status) << "row " << i;
        EXPECT_EQ(views.at(i).qtd, one.qtd) << "row " << i;
        EXPECT_EQ(views.at(i).entidadeId, one.entidadeId) << "row " << i;
    }
}

TEST_F(OrdersFornecedorComportamentoRulesTest, LoadFailuresReadAsTheServerTextOrTheirOwn) {
    // Takes the error by its concrete type, so the pointer holds the real class and not a sliced
    // base, and loadErrorText can tell the classes apart.
    const auto failureOf = [](auto error) { return std::make_exception_ptr(error); };
    // The three kinds of request failure share one general text. The second carries a message of
    // its own, "recusada", and it must not be shown.
    EXPECT_EQ(fcrules::loadErrorText(failureOf(ApiFailure(ApiFailureKind::badResponse, HttpRequest{}))),
              FcRulesTexts::kFalhaServidor);
    EXPECT_EQ(fcrules::loadErrorText(failureOf(ApiFailure(ApiFailureKind::connectionError, HttpRequest{}, u"recusada"_s))),
              FcRulesTexts::kFalhaServidor);
    EXPECT_EQ(fcrules::loadErrorText(failureOf(ApiFailure(ApiFailureKind::receiveTimeout, HttpRequest{}))),
              FcRulesTexts::kFalhaServidor);
    // A UserFacingException already holds words meant for the user, so its message passes through
    // unchanged.
    EXPECT_EQ(fcrules::loadErrorText(failureOf(UserFacingException(u"Falha ao carregar comportamento (HTTP 202)."_s))),
              u"Falha ao carregar comportamento (HTTP 202)."_s);
    // Anything else is said in words for the user, never as an exception text.
    const QString other = fcrules::loadErrorText(failureOf(std::runtime_error("std::bad_alloc at 0x1")));
    // The exact wording is left open: there has to be some text, and the address from the
    // exception must not be in it.
    EXPECT_FALSE(other.isEmpty());
    EXPECT_FALSE(other.contains(u"0x1"_s));
}

}  // namespace
