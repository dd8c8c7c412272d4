/*
 * Follows withdrawals from raw movement records to the texts on screen and to the body of an edit.
 * prepararRetiradas takes the records, a catalogue and a period and gives rows sorted newest
 * first. filtrarRetiradas then answers indexes into those rows, so its result has a meaning only
 * with the same list. An edit starts from one record in edicaoDeRetirada, is changed by the
 * escolher functions, checked by validarEdicao and written by corpoEdicaoRetirada.
 */
#include "pinned_time_zone.h"

#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Local time is what the periods are made of, so the instant behind the result depends on the time
// zone in force when it is used.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

// Gives a record that is listed as it stands, provided its moment can be read and lies in the
// period. Tests then overwrite or remove single keys to reach one rule at a time. There is no
// employee name, so the login "ana" is the recipient unless a test adds one.
QJsonObject saida(int id, const QString &quando, const QString &origem = u"CONSUMO"_s, int itemId = 1) {
    return QJsonObject{{"id", id},           {"tipo", "SAIDA"},        {"origem", origem},
                       {"item_id", itemId},  {"item_nome", "Luva"},    {"quantidade", 2},
                       {"data_movimentacao", quando}, {"usuario_login", "ana"}};
}

// Turns row indexes into record ids, so expectations can name records whatever place sorting gave
// them. The indexes must come from the same list, as at() requires them to be in range.
QList<int> ids(const QList<RetiradaLinha> &linhas, const QList<int> &at) {
    QList<int> out;
    for (const int i : at) {
        out.append(linhas.at(i).registro().value("id").toInt());
    }
    return out;
}

// Every index in list order; passed to ids() it gives the ids of the whole list as sorted.
QList<int> todas(const QList<RetiradaLinha> &linhas) {
    QList<int> out;
    for (int i = 0; i < linhas.size(); ++i) {
        out.append(i);
    }
    return out;
}

}  // namespace

TEST(SuppliesRetiradasRulesTest, ThePeriodOpensThirtyDaysBackAndThePresetsCoverWholeDays) {
    // Made before the first local time, so that the expected and the computed moments use the same
    // zone.
    PinnedTimeZone zone;
    const QDateTime agora = local(2025, 5, 31, 14, 30);
    const PeriodoRetiradas inicial = periodoRetiradasInicial(agora);
    // 31 May minus 30 days is 1 May, and the time of day is kept: the opening start is 14:30, not
    // midnight.
    EXPECT_EQ(inicial.inicio, local(2025, 5, 1, 14, 30));
    EXPECT_EQ(inicial.rotulo(), u"01/05/2025 até 31/05/2025"_s);

    struct Case {
        PresetPeriodoRetiradas preset;
        QDateTime agora;
        QDate de;
        QDate ate;
    };
    // The week counts today as its seventh day: 10 March goes back six days to 4 March.
    const Case cases[] = {
        {PresetPeriodoRetiradas::hoje, agora, QDate(2025, 5, 31), QDate(2025, 5, 31)},
        {PresetPeriodoRetiradas::semana, local(2025, 3, 10, 9), QDate(2025, 3, 4), QDate(2025, 3, 10)},
        {PresetPeriodoRetiradas::mes, agora, QDate(2025, 5, 1), QDate(2025, 5, 31)},
    };
    for (const Case &c : cases) {
        const PeriodoRetiradas p = periodoRetiradasPreset(c.preset, c.agora);
        EXPECT_EQ(p.inicio, QDateTime(c.de, QTime(0, 0), Qt::LocalTime));
        // The end is held as midnight at the start of the last day. It is fimDoDia that stretches
        // a day to 23:59:59.999, so the bare end must not be taken as the last instant of the
        // period.
        EXPECT_EQ(p.fim, QDateTime(c.ate, QTime(0, 0), Qt::LocalTime));
    }
    EXPECT_EQ(fimDoDia(agora), local(2025, 5, 31, 23, 59, 59, 999));
    // Seconds are dropped from the text. A value that is no date, or no value at all, gives "-".
    EXPECT_EQ(formatarDataRetirada(QJsonValue(u"2025-03-05T14:07:00"_s)), u"05/03/2025 14:07"_s);
    EXPECT_EQ(formatarDataRetirada(QJsonValue(u"ontem"_s)), u"-"_s);
    EXPECT_EQ(formatarDataRetirada(QJsonValue()), u"-"_s);
}

TEST(SuppliesRetiradasRulesTest, OnlyExitsWithAReadableMomentInsideThePeriodListNewestFirst) {
    PinnedTimeZone zone;
    // Two records that must not be listed for their type. The type is matched exactly here:
    // "saida" in lower case is no withdrawal, although the stock balances accept "Saida".
    QJsonObject entrada = saida(1, u"2025-05-20T10:00:00"_s);
    entrada["tipo"] = "ENTRADA";
    QJsonObject minuscula = saida(2, u"2025-05-20T10:00:00"_s);
    minuscula["tipo"] = "saida";
    const QList<QJsonObject> movimentos{
        entrada,
        minuscula,
        saida(3, u"2025-05-01T00:00:00"_s),        // the first instant of the period
        saida(4, u"2025-05-31T23:59:59.999"_s),    // the last one
        saida(5, u"2025-04-30T23:59:59.999"_s),    // a millisecond before
        saida(6, u"2025-06-01T00:00:00"_s),        // a millisecond after
        saida(7, u"sem data"_s),
        saida(8, u"2025-05-15T08:00:00"_s),
        saida(9, u"2025-05-16T08:00:00Z"_s),  // the other forms go through the general reader
        saida(10, u"2025-02-30T08:00:00"_s),
    };
    // The period runs from 1 May 14:30 to 31 May 14:30, yet records 3 and 4 at the outer edges of
    // those days are listed: both ends are widened to whole days.
    const PeriodoRetiradas periodo = periodoRetiradasInicial(local(2025, 5, 31, 14, 30));
    const QList<RetiradaLinha> linhas = prepararRetiradas(movimentos, {}, periodo);
    // Records 1 and 2 fall out by type, 5 and 6 by one millisecond, 7 for having no date, and 10
    // because 30 February does not exist.
    EXPECT_EQ(ids(linhas, todas(linhas)), (QList<int>{4, 9, 8, 3}));

    // A start after the end lists nothing.
    EXPECT_TRUE(prepararRetiradas(movimentos, {}, {local(2025, 5, 31), local(2025, 5, 1)}).isEmpty());
}

TEST(SuppliesRetiradasRulesTest, FiltersByCategoryRecipientAndSearchOverThePreparedTexts) {
    PinnedTimeZone zone;
    // The second item has its id and category as text and the first as numbers; both must find
    // their category, or the filter for category 20 below would come back empty.
    const QList<QJsonObject> itens{
        {{"id", 1}, {"categoria_id", 10}},
        {{"id", "2"}, {"categoria_id", "20"}},
    };
    const QList<QJsonObject> categorias{{{"id", 10}, {"nome", "EPI e Segurança"}}, {{"id", 20}, {"nome", "Limpeza"}}};
    const CatalogoRetiradas catalogo = catalogoRetiradas(itens, categorias);

    QJsonObject epi = saida(1, u"2025-05-10T10:00:00"_s, u"EPI_FUNCIONARIO"_s, 1);
    epi["funcionario_nome"] = "  Bruno Souza ";
    epi["item_nome"] = "Óculos de proteção";
    // The empty badge key is there on purpose: it hides the "777" under "cracha", so neither the
    // row nor the search finds that number.
    epi["matricula_ponto"] = "";
    epi["cracha"] = "777";
    QJsonObject consumo = saida(2, u"2025-05-11T10:00:00"_s, u"CONSUMO"_s, 2);
    consumo["item_nome"] = "Detergente";
    consumo["quantidade"] = 3;
    consumo["observacao"] = "Limpeza do pátio";
    QJsonObject ajuste = saida(3, u"2025-05-12T10:00:00"_s, u"AJUSTE"_s, 99);  // item not loaded
    // Differs from the name in the first record by case alone, to show that the two are kept as
    // separate recipients.
    ajuste["funcionario_nome"] = "bruno souza";
    QJsonObject semOrigem = saida(4, u"2025-05-13T10:00:00"_s, QString(), 2);
    // Removing the key tests a record without any origin, which is not the same as one with an
    // empty text.
    semOrigem.remove("origem");

    // The dates rise with the ids, so the rows come out as 4, 3, 2, 1 and the record with id 1
    // sits at index 3.
    const QList<RetiradaLinha> linhas = prepararRetiradas(
        {epi, consumo, ajuste, semOrigem}, catalogo, periodoRetiradasInicial(local(2025, 5, 31, 12)));
    ASSERT_EQ(linhas.size(), 4);

    struct Case {
        const char *what;
        FiltroRetiradas filtro;
        QList<int> listed;
    };
    // The search runs over one joined text per row, which is why "3 consumo" can match across the
    // quantity and the kind label. Case and outer blanks are ignored, but accents are not.
    // Criteria set together must all hold.
    const Case cases[] = {
        {"nothing chosen", {}, {4, 3, 2, 1}},
        {"category 10", {.categoria = 10}, {1}},
        {"category 20: an unloaded item never passes", {.categoria = 20}, {4, 2}},
        {"recipient trimmed, case kept", {.destinatario = u"Bruno Souza"_s}, {1}},
        {"recipient differing in case", {.destinatario = u"bruno souza"_s}, {3}},
        {"a blank recipient is everyone", {.destinatario = u"  "_s}, {4, 3, 2, 1}},
        {"capitals and blanks", {.busca = u"  DETERGENTE "_s}, {2}},
        {"an accented capital", {.busca = u"ÓCULOS"_s}, {1}},
        {"no accent finds no accented word", {.busca = u"oculos"_s}, {}},
        {"a quantity then the kind label", {.busca = u"3 consumo"_s}, {2}},
        {"the category name", {.busca = u"segurança"_s}, {1}},
        {"the badge", {.busca = u"777"_s}, {}},
        {"search and category together", {.categoria = 20, .busca = u"pátio"_s}, {2}},
    };
    // The filter answers row indexes in list order; ids() turns them into the record ids that the
    // table lists.
    for (const Case &c : cases) {
        EXPECT_EQ(ids(linhas, filtrarRetiradas(linhas, c.filtro)), c.listed) << c.what;
    }
    // An empty first badge key wins over "cracha".
    EXPECT_EQ(linhas.at(3).cracha, u""_s);

    const ResumoRetiradas resumo = resumoRetiradas(linhas, filtrarRetiradas(linhas, {}));
    // One record alone says CONSUMO, but two are counted: the one without an origin is taken as a
    // consumption. The adjustment shows up in the total alone, so 2 + 1 is less than 4.
    EXPECT_EQ(resumo, (ResumoRetiradas{.total = 4, .consumo = 2, .epi = 1}));
    // Names are trimmed and listed once each, "ana" standing for two records. The order is by
    // character code, which puts the capital B before the small a.
    EXPECT_EQ(destinatariosDisponiveis(linhas), (QStringList{u"Bruno Souza"_s, u"ana"_s, u"bruno souza"_s}));
}

TEST(SuppliesRetiradasRulesTest, TheCardAndDetailsTextsFollowTheKind) {
    PinnedTimeZone zone;
    const CatalogoRetiradas catalogo =
        catalogoRetiradas({{{"id", 1}, {"categoria_id", 10}}}, {{{"id", 10}, {"nome", "EPI"}}});
    QJsonObject epi = saida(1, u"2025-05-10T10:05:00"_s, u"EPI_FUNCIONARIO"_s, 1);
    // An empty employee name falls back to the login, so "ana" appears as the recipient.
    epi["funcionario_nome"] = "";
    epi["funcionario_matricula"] = " 42 ";
    epi["quantidade"] = 2.5;
    QJsonObject ajuste = saida(2, u"2025-05-11T10:00:00"_s, u"AJUSTE"_s, 5);
    // Without a name and a quantity, and with an item that the catalogue does not hold, this
    // record exercises each fallback of the texts.
    ajuste.remove("item_nome");
    ajuste.remove("quantidade");
    ajuste["observacao"] = "Contagem";
    const QList<RetiradaLinha> linhas =
        prepararRetiradas({epi, ajuste}, catalogo, periodoRetiradasInicial(local(2025, 5, 31)));
    ASSERT_EQ(linhas.size(), 2);
    // The adjustment is a day newer and comes first, so the EPI record is at index 1.
    const RetiradaLinha &a = linhas.at(1);
    const RetiradaLinha &b = linhas.at(0);

    EXPECT_EQ(tituloRetirada(a.registro()), u"Luva"_s);
    // The first EPI is the kind and the last is the category name. Badge and category are optional
    // parts: the adjustment below has neither, and its subtitle ends at the login with no empty
    // separator.
    EXPECT_EQ(subtituloRetirada(a), u"EPI • 10/05/2025 10:05 • ana • Crachá: 42 • EPI"_s);
    // The quantity keeps the decimal point here, unlike the edit form, which shows 2,5 for the
    // same number.
    EXPECT_EQ(valorRetirada(a.registro()), u"Qtd 2.5"_s);
    EXPECT_EQ(tituloRetirada(b.registro()), u"Item #5"_s);
    EXPECT_EQ(subtituloRetirada(b), u"Ajuste • 11/05/2025 10:00 • ana"_s);
    // The card puts "-" for a missing quantity, while the details below leave the value empty
    // after the label.
    EXPECT_EQ(valorRetirada(b.registro()), u"Qtd -"_s);

    QStringList textos;
    for (const LinhaDetalheRetirada &l : detalhesRetirada(a)) {
        textos << l.texto;
    }
    // The person is labelled by kind: an EPI is delivered to someone, an adjustment is registered
    // by someone. Lines for category, badge and note appear when there is something to show; the
    // quantity line stays even when empty.
    EXPECT_EQ(textos, (QStringList{u"Categoria: EPI"_s, u"Tipo: EPI"_s, u"Quantidade: 2.5"_s,
                                   u"Data: 10/05/2025 10:05"_s, u"Entregue a: ana"_s, u"Crachá: 42"_s}));
    textos.clear();
    for (const LinhaDetalheRetirada &l : detalhesRetirada(b)) {
        textos << l.texto;
    }
    EXPECT_EQ(textos, (QStringList{u"Tipo: Ajuste"_s, u"Quantidade: "_s, u"Data: 11/05/2025 10:00"_s,
                                   u"Registrado por: ana"_s, u"Obs: Contagem"_s}));
}

TEST(SuppliesRetiradasRulesTest, TheEditFormStartsFromTheRecordAndSendsItsEightKeys) {
    // An edit needs a positive whole id. None, zero and the text "12.0" give no form, while the
    // text "8" below is accepted.
    EXPECT_FALSE(edicaoDeRetirada(QJsonObject{{"item_id", 1}}));
    EXPECT_FALSE(edicaoDeRetirada(QJsonObject{{"id", 0}}));
    EXPECT_FALSE(edicaoDeRetirada(QJsonObject{{"id", "12.0"}}));

    const QJsonObject registro{{"id", "8"},        {"item_id", 3},           {"variacao_id", 4},
                               {"origem", "CONSUMO"}, {"codigo_funcionario", 55}, {"quantidade", 2.5},
                               {"observacao", " troca "}};
    std::optional<EdicaoRetirada> edicao = edicaoDeRetirada(registro);
    ASSERT_TRUE(edicao);
    EXPECT_EQ(edicao->id, 8);
    EXPECT_EQ(edicao->tipo, u"CONSUMO"_s);
    // The form holds the quantity as typed text with a decimal comma; corpoEdicaoRetirada reads it
    // back to the number 2.5.
    EXPECT_EQ(edicao->quantidade, u"2,5"_s);

    // A consumption keeps its employee code until the kind changes.
    QJsonObject body = corpoEdicaoRetirada(*edicao, u"joao"_s);
    EXPECT_EQ(body, (QJsonObject{{"item_id", 3},
                                 {"variacao_id", 4},
                                 {"tipo", "SAIDA"},
                                 {"quantidade", 2.5},
                                 {"origem", "CONSUMO"},
                                 {"codigo_funcionario", 55},
                                 {"usuario_login", "joao"},
                                 {"observacao", "troca"}}));
    // Leaving the kind and coming back does not restore the employee code. Choosing item 9 drops
    // the variation too, since it was picked for item 3.
    escolherTipoEdicao(*edicao, u"AJUSTE"_s);
    escolherTipoEdicao(*edicao, u"CONSUMO"_s);
    escolherItemEdicao(*edicao, 9);
    body = corpoEdicaoRetirada(*edicao, QString());
    // isNull() is true for a JSON null but false for a missing key, so this also proves that the
    // emptied keys are still sent. The size of eight below relies on that.
    EXPECT_TRUE(body.value("codigo_funcionario").isNull());
    EXPECT_TRUE(body.value("variacao_id").isNull());
    EXPECT_EQ(body.value("item_id").toInteger(), 9);
    EXPECT_EQ(body.value("usuario_login").toString(), u"unknown"_s);
    EXPECT_EQ(body.size(), 8);

    // The code was lost with the earlier change of kind, so an EPI edit now lacks its employee
    // until one is set.
    escolherTipoEdicao(*edicao, u"EPI"_s);
    EXPECT_EQ(validarEdicao(*edicao), ValidacaoEdicao::semColaborador);
    edicao->codigoFuncionario = 7;
    EXPECT_EQ(corpoEdicaoRetirada(*edicao, u"x"_s).value("origem").toString(), u"EPI_FUNCIONARIO"_s);
    EXPECT_EQ(validarEdicao(*edicao), ValidacaoEdicao::pronta);
    edicao->itemId.reset();
    EXPECT_EQ(validarEdicao(*edicao), ValidacaoEdicao::semItem);

    struct Case {
        QString typed;
        double read;
    };
    // One decimal separator is read, comma or point. A thousands point together with a comma gives
    // 0, although the reader of new withdrawals takes "1.500,00". Zero, negative and unreadable
    // texts all end as 0.
    const Case quantities[] = {{u"2,5"_s, 2.5}, {u"2.5"_s, 2.5}, {u" 3 "_s, 3},  {u"1.234,5"_s, 0},
                               {u"0"_s, 0},     {u"-2"_s, 0},    {u""_s, 0},     {u"abc"_s, 0}};
    for (const Case &c : quantities) {
        EXPECT_DOUBLE_EQ(quantidadeEdicao(c.typed), c.read) << c.typed.toStdString();
    }

    const QList<QJsonObject> oferecidos = itensEdicaoRetirada({{{"id", 1}, {"controla_estoque", true}},
                                                              {{"id", 2}, {"controla_estoque", 1}},
                                                              {{"id", 3}, {"controla_estoque", "TRUE"}},
                                                              {{"id", 4}}});
    // The second item offered is the one with the text "TRUE", which itemControlaEstoque would
    // refuse. The two checks of the flag differ and cannot be swapped for each other.
    ASSERT_EQ(oferecidos.size(), 2);
    EXPECT_EQ(oferecidos.at(1).value("id").toInt(), 3);
}

// A long answer is built in slices: every row still lands in its place
// (newest first, ties in the answer's order) with its own texts, and the
// record handed out is the whole one, keys the list never reads included.
TEST(SuppliesRetiradasRulesTest, ALongAnswerKeepsItsOrderAndEachRowsOwnRecord) {
    QByteArray body = "[";
    constexpr int kRows = 10'000;
    for (int id = 1; id <= kRows; ++id) {
        // Seven minutes shared by 10,000 rows give over a thousand ties per minute, which is what
        // puts the order of equal moments to the test. The value is a single digit, as the pattern
        // supplies the zero before it.
        const int minuto = id % 7;
        body += (id > 1 ? "," : "") +
                QStringLiteral(R"({"id": %1, "tipo": "%2", "origem": "CONSUMO", "item_id": 1,
                    "item_nome": "Luva %1", "observacao": "Ção %1", "quantidade": 1,
                    "data_movimentacao": "2025-05-10 10:0%3:00", "epi_anterior_devolvido": %4})")
                    .arg(id)
                    .arg(id % 10 == 0 ? u"ENTRADA"_s : u"SAIDA"_s)
                    .arg(minuto)
                    .arg(id % 2 ? u"true"_s : u"false"_s)
                    .toUtf8();
    }
    body += "]";
    std::optional<QList<SupplyMovementRow>> rows = decodeSupplyMovements(body);
    ASSERT_TRUE(rows.has_value());
    // The decoded rows are moved in, so rows must not be read afterwards; the expectations are
    // worked out from the ids instead. The period starts and ends on the same day and still covers
    // the morning of that day.
    const QList<RetiradaLinha> linhas =
        prepararRetiradas(std::move(*rows), {}, periodoRetiradasAplicado(local(2025, 5, 10), local(2025, 5, 10)));

    QList<int> esperados;
    // Latest minute first and, within a minute, rising ids as in the answer. Every tenth id is an
    // entry and is left out, so 9,000 rows remain.
    for (int minuto = 6; minuto >= 0; --minuto) {
        for (int id = 1; id <= kRows; ++id) {
            if (id % 7 == minuto && id % 10 != 0) {
                esperados.append(id);
            }
        }
    }
    ASSERT_EQ(linhas.size(), esperados.size());
    EXPECT_EQ(ids(linhas, todas(linhas)), esperados);
    // Steps of 997 pick ten rows spread over the whole list, enough to meet a row that got the
    // texts of another.
    for (qsizetype at = 0; at < linhas.size(); at += 997) {
        const int id = esperados.at(at);
        const QString n = QString::number(id);
        EXPECT_EQ(tituloRetirada(linhas.at(at)), u"Luva "_s + n);
        // Fields without a value still leave their separating blanks, so the runs of spaces are
        // part of the expected text.
        EXPECT_EQ(linhas.at(at).busca, u"luva "_s + n + u"    ção "_s + n + u" 1 consumo   "_s);
        EXPECT_EQ(linhas.at(at).registro().value("epi_anterior_devolvido").toBool(), id % 2 == 1);
    }
    // Exactly one match: 4242 is an exit, and no other id up to 10,000 begins with those digits.
    EXPECT_EQ(filtrarRetiradas(linhas, {.busca = u"ÇÃO 4242"_s}).size(), 1);
}
