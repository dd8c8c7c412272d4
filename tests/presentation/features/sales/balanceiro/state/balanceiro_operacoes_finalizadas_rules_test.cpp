/*
 * Checks the functions behind the list of finished operations: reading numbers and times from
 * JSON, sorting and filtering records, writing row texts, building a row's menu and wording the
 * notice after a deletion. Records are plain JSON objects, and `_tipo_registro` marks a load. The
 * inputs are built inside the tests and nothing is shared, so their order does not matter. Texts
 * are compared literally, which makes separators, accents and decimal commas part of the contract.
 */
#include "presentation/features/sales/balanceiro/state/balanceiro_operacoes_finalizadas_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::balanceiro_finalizadas;
using namespace Qt::StringLiterals;

namespace {

// Reduces records to their codes in list order, so one comparison checks both which records came
// back and how they are sorted.
QStringList codigos(const QList<QJsonObject> &operacoes) {
    QStringList out;
    for (const QJsonObject &operacao : operacoes) {
        out.append(operacao.value("codigo_operacao").toString());
    }
    return out;
}

QStringList labels(const QList<EntradaMenuOperacao> &menu) {
    QStringList out;
    for (const EntradaMenuOperacao &entrada : menu) {
        out.append(entrada.label);
    }
    return out;
}

QJsonObject carga(const QString &status, const QString &sentido = u"SAIDA"_s) {
    return {{"_tipo_registro", "carga"}, {"codigo_operacao", "GC-7"}, {"_carga_status", status}, {"sentido", sentido}};
}

TEST(BalanceiroFinalizadasRulesTest, ReadersTakeWholeNumbersAndIsoTimesAsTheServiceWritesThem) {
    // Text is trimmed and then has to be a whole number: `12.0` is refused, not rounded. A refused
    // or missing value gives 0, so the caller cannot tell it from a real zero.
    EXPECT_EQ(balanceiro_finalizadas::toInt(QJsonValue(12)), 12);
    EXPECT_EQ(balanceiro_finalizadas::toInt(QJsonValue(u" 12 "_s)), 12);
    EXPECT_EQ(balanceiro_finalizadas::toInt(QJsonValue(u"12.0"_s)), 0);
    EXPECT_EQ(balanceiro_finalizadas::toInt(QJsonValue()), 0);

    const struct {
        QString text;
        std::optional<QString> shown;  // dd/MM/yyyy HH:mm:ss.zzz in the value's own zone
    } cases[] = {
        {u"2026-03-04T05:06:07"_s, u"04/03/2026 05:06:07.000"_s},
        {u"2026-03-04 05:06"_s, u"04/03/2026 05:06:00.000"_s},
        {u"2026-03-04T05:06:07.123456Z"_s, u"04/03/2026 05:06:07.123"_s},
        {u"2026-03-04T23:30:00-03:00"_s, u"04/03/2026 23:30:00.000"_s},  // not turned into UTC
        {u"2026-03-04"_s, u"04/03/2026 00:00:00.000"_s},
        {u"04/03/2026"_s, std::nullopt},
        {u"2026-02-30T10:00:00"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &c : cases) {
        // Blanks are put around the text of every case, so trimming is tested throughout; the
        // empty text reaches the parser as three blanks.
        const std::optional<QDateTime> parsed = parseBalanceiroDateTime(QJsonValue(u"  "_s + c.text + u" "_s));
        // This has to stop the test on a mismatch, because `c.shown` is dereferenced below
        // whenever something was parsed.
        ASSERT_EQ(parsed.has_value(), c.shown.has_value()) << c.text.toStdString();
        if (parsed) {
            EXPECT_EQ(parsed->toString(u"dd/MM/yyyy HH:mm:ss.zzz"_s), *c.shown) << c.text.toStdString();
        }
    }
    // The texts above show only the clock time. Here the offset itself has to survive the parsing:
    // -3 hours is -10800 seconds.
    const std::optional<QDateTime> zoned = parseBalanceiroData(QJsonValue(u"2026-03-04T23:30:00-03:00"_s));
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->offsetFromUtc(), -3 * 3600);
    EXPECT_FALSE(parseBalanceiroData(QJsonValue()));
}

TEST(BalanceiroFinalizadasRulesTest, NewestFirstByTheFirstDateKeyPresentAndUnreadableDatesLast) {
    // The dates used are 2 May for NEW, 1 May for LOAD through `saida_em`, 1 April for CREATED and
    // 1 January for OLD. BAD goes last, although its June `created_at` would have put it first.
    const QList<QJsonObject> operacoes{
        {{"codigo_operacao", "OLD"}, {"finalizado_em", "2026-01-01T08:00:00"}},
        // An unreadable finalizado_em is not replaced by its recent created_at.
        {{"codigo_operacao", "BAD"}, {"finalizado_em", "ontem"}, {"created_at", "2026-06-01T08:00:00"}},
        {{"codigo_operacao", "LOAD"}, {"saida_em", "2026-05-01T08:00:00"}},
        {{"codigo_operacao", "NEW"}, {"finalizado_em", "2026-05-02 08:00:00"}},
        {{"codigo_operacao", "CREATED"}, {"created_at", "2026-04-01T08:00:00Z"}},
    };
    EXPECT_EQ(codigos(ordenarMaisRecentesPrimeiro(operacoes)),
              (QStringList{u"NEW"_s, u"LOAD"_s, u"CREATED"_s, u"OLD"_s, u"BAD"_s}));
}

TEST(BalanceiroFinalizadasRulesTest, SearchLooksIntoCodesNamesPlatesAndTheMaterialsOfALoadsLines) {
    // `Big Bag` occurs only inside `_carga_linhas`, so finding GC-3 by it proves that the lines
    // are searched; the text entry beside it is skipped. X9 and X10 hold the same digits with and
    // without a blank, so `12 3` must match X9 alone.
    const QList<QJsonObject> operacoes{
        {{"codigo_operacao", "AB12"}, {"cliente_nome", "Sucata Central"}, {"material_nome", "Cobre"}},
        {{"codigo_operacao", "GC-3"}, {"material_nome", "Saída · ABC1D23 · 2 materiais"},
         {"placa", "ABC1D23"}, {"responsavel_marcacao_nome", "Marta"},
         {"_carga_linhas", QJsonArray{QJsonObject{{"material_nome", "Big Bag"}}, QJsonValue(u"not a line"_s)}}},
        {{"codigo_operacao", "X9"}, {"material_nome", "12 3 kg"}},
        {{"codigo_operacao", "X10"}, {"material_nome", "123"}},
    };
    // Blank queries keep the full list in its order. Others are trimmed at the ends and match part
    // of a text in any case, but an inner blank counts.
    const struct {
        QString query;
        QStringList found;
    } cases[] = {
        {u""_s, {u"AB12"_s, u"GC-3"_s, u"X9"_s, u"X10"_s}},
        {u"  "_s, {u"AB12"_s, u"GC-3"_s, u"X9"_s, u"X10"_s}},
        {u" bag "_s, {u"GC-3"_s}},
        {u"central"_s, {u"AB12"_s}},
        {u"abc1"_s, {u"GC-3"_s}},
        {u"marta"_s, {u"GC-3"_s}},
        {u"12 3"_s, {u"X9"_s}},
        {u"ouro"_s, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(codigos(filtrarOperacoes(operacoes, c.query)), c.found) << c.query.toStdString();
    }
}

TEST(BalanceiroFinalizadasRulesTest, RowLinesShowWeightOrItemCountClientAndShortDate) {
    // An item count of 0 makes the row show the weight, here the text `12.5` written with a
    // decimal comma. In the next record the count `3` takes the place of the weight 40, and the
    // unreadable date is shown as it stands.
    const QJsonObject semItens{{"codigo_operacao", "A1"}, {"peso", "12.5"}, {"itens_count", 0},
                               {"cliente_nome", "Ana"}, {"finalizado_em", "2026-03-04T05:06:07"}};
    EXPECT_EQ(detalheLinhaPesagem(semItens), u"12,5 kg • Ana • 04/03 05:06"_s);
    const QJsonObject comItens{{"codigo_operacao", "A2"}, {"peso", 40}, {"itens_count", "3"},
                               {"created_at", "não é data"}};
    EXPECT_EQ(detalheLinhaPesagem(comItens), u"3 item(ns) • não é data"_s);

    const QJsonObject load{{"_tipo_registro", "CARGA"}, {"codigo_operacao", "GC-4"}, {"cliente_nome", "Beto"},
                           {"responsavel_marcacao_nome", "  Marta "}, {"finalizado_em", "2026-12-01T17:45:00"}};
    EXPECT_EQ(detalheLinhaCarga(load), u"01/12 17:45 · GC-4 · Beto · Marta"_s);
    EXPECT_EQ(detalheLinhaCarga(QJsonObject{{"codigo_operacao", "GC-5"}}), u"GC-5"_s);
}

TEST(BalanceiroFinalizadasRulesTest, TheRowMenuFollowsTheKindStatusDirectionAndRights) {
    const DireitosMenuOperacao todos{.pdfCarga = true, .termoCarga = true};
    const DireitosMenuOperacao nenhum{};
    // Drafts and discarded loads keep only details and copying, even with full rights. A cancelled
    // load can still be printed but offers neither the term nor another cancellation. An active
    // incoming load loses only the two term entries, and ` entrada ` is recognised despite its
    // blanks and case. A record without a type gets the shorter weighing menu.
    const struct {
        QJsonObject operacao;
        DireitosMenuOperacao direitos;
        QStringList menu;
    } cases[] = {
        {carga(u"ativa"_s), todos,
         {u"Ver detalhes"_s, u"Imprimir cupom"_s, u"PDF A4"_s, u"Ver termo"_s, u"Gerar termo"_s, u"Copiar código"_s,
          u"Cancelar carga"_s}},
        {carga(u"ATIVA"_s), nenhum, {u"Ver detalhes"_s, u"Imprimir cupom"_s, u"Copiar código"_s, u"Cancelar carga"_s}},
        {carga(u"RASCUNHO"_s), todos, {u"Ver detalhes"_s, u"Copiar código"_s}},
        {carga(u"DESCARTADA"_s), todos, {u"Ver detalhes"_s, u"Copiar código"_s}},
        {carga(u"CANCELADA"_s), todos, {u"Ver detalhes"_s, u"Imprimir cupom"_s, u"PDF A4"_s, u"Copiar código"_s}},
        {carga(u"ATIVA"_s, u" entrada "_s), todos,
         {u"Ver detalhes"_s, u"Imprimir cupom"_s, u"PDF A4"_s, u"Copiar código"_s, u"Cancelar carga"_s}},
        {QJsonObject{{"codigo_operacao", "AB12"}}, todos, {u"Imprimir"_s, u"Copiar código"_s, u"Excluir marcação"_s}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(labels(menuOperacao(c.operacao, c.direitos, false)), c.menu)
            << QJsonDocument(c.operacao).toJson(QJsonDocument::Compact).toStdString();
    }
    // A load without a direction is a departure and gets the term entries.
    QJsonObject semSentido = carga(u"ATIVA"_s);
    semSentido.remove("sentido");
    EXPECT_TRUE(labels(menuOperacao(semSentido, todos, false)).contains(u"Gerar termo"_s));

    // With the last argument true the menu keeps its three entries, but the deletion is disabled.
    // The size is asserted first because `at(2)` depends on it.
    const QList<EntradaMenuOperacao> ocupado = menuOperacao(QJsonObject{{"codigo_operacao", "AB12"}}, todos, true);
    ASSERT_EQ(ocupado.size(), 3);
    EXPECT_EQ(ocupado.at(2).acao, AcaoOperacao::excluir);
    EXPECT_TRUE(ocupado.at(2).destrutiva);
    EXPECT_FALSE(ocupado.at(2).habilitada);
}

TEST(BalanceiroFinalizadasRulesTest, TheDeletionNoticeNamesTheServicesCounts) {
    // Counts may be numbers or numeric text, and a missing one reads as 0. A failure count of 2
    // changes the ending of the notice; the number itself is not shown.
    EXPECT_EQ(mensagemExclusao(u"AB12"_s, {{"itens_excluidos", 3}, {"imagens_excluidas", "6"}}),
              u"Marcacao AB12 excluida com sucesso (itens: 3, imagens: 6)."_s);
    EXPECT_EQ(mensagemExclusao(u"AB12"_s, {}), u"Marcacao AB12 excluida com sucesso (itens: 0, imagens: 0)."_s);
    EXPECT_EQ(mensagemExclusao(u"AB12"_s, {{"itens_excluidos", 1}, {"arquivos_drive_falha", 2}}),
              u"Marcacao AB12 excluida (itens: 1, imagens: 0). Algumas imagens remotas podem precisar limpeza manual."_s);
    // Codes are compared trimmed and in any case, so `Ab12 ` removes both ` ab12 ` and the load
    // AB12, whatever the record type. A blank code removes nothing, which leaves all three.
    QList<QJsonObject> lista{{{"codigo_operacao", " ab12 "}}, {{"codigo_operacao", "CD34"}},
                             {{"codigo_operacao", "AB12"}, {"_tipo_registro", "CARGA"}}};
    EXPECT_EQ(codigos(semOperacaoDeCodigo(lista, u"Ab12 "_s)), QStringList{u"CD34"_s});
    EXPECT_EQ(semOperacaoDeCodigo(lista, u"  "_s).size(), 3);
}

TEST(BalanceiroFinalizadasRulesTest, WeighingsKeepTheirPlaceAndNameTheirMaterial) {
    MaterialItem cobre;
    cobre.id = u" 5 "_s;
    cobre.name = u"Cobre"_s;
    MaterialItem semNome;
    semNome.id = u"6"_s;
    semNome.code = u"06"_s;
    const QList<MaterialItem> catalogo{cobre, semNome};

    const QJsonObject operacao{
        {"created_at", "2026-03-04T08:00:00"},
        {"itens", QJsonArray{
                      QJsonObject{{"material_id", 5}, {"material_nome", "outro"}, {"peso", "12,5"},
                                  {"created_at", "2026-03-04T09:15:00"}},
                      QJsonValue(u"not an item"_s),
                      QJsonObject{{"material_id", "7"}, {"material_nome", "Material 7"}, {"peso", 3}},
                      QJsonObject{{"material_nome", " material 12 "}, {"peso", "x"}},
                      QJsonObject{{"material_id", 6}, {"peso", 1.25}},
                      QJsonObject{{"material_id", 99}, {"material_nome", " Latão "}},
                  }},
    };
    const std::optional<QList<BalanceiroPesagemLinha>> pesagens = pesagensParaImpressao(operacao, catalogo);
    ASSERT_TRUE(pesagens);
    ASSERT_EQ(pesagens->size(), 5);
    const QDateTime inicio(QDate(2026, 3, 4), QTime(8, 0));
    // The number is the position in `itens` counted from 1, and the dropped text entry still uses
    // up 2. Id 5 takes the catalogue's `Cobre` over the record's `outro`; id 7 is not in the
    // catalogue, and its `Material 7` becomes `Material #7`; ` material 12 ` without an id shrinks
    // to `Material`. Unreadable or missing weights become 0, and lines without a time take the
    // operation's 08:00.
    const QList<BalanceiroPesagemLinha> esperado{
        {1, u"Cobre"_s, 12.5, QDateTime(QDate(2026, 3, 4), QTime(9, 15))},
        {3, u"Material #7"_s, 3, inicio},
        {4, u"Material"_s, 0, inicio},
        {5, u"06 -"_s, 1.25, inicio},
        {6, u"Latão"_s, 0, inicio},
    };
    for (int i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(pesagens->at(i).numero, esperado.at(i).numero) << i;
        EXPECT_EQ(pesagens->at(i).materialNome, esperado.at(i).materialNome) << i;
        EXPECT_DOUBLE_EQ(pesagens->at(i).pesoKg, esperado.at(i).pesoKg) << i;
        EXPECT_EQ(pesagens->at(i).hora, esperado.at(i).hora) << i;
    }
    // A value that is not an array gives no result at all, while an empty array gives an empty
    // list, so callers can tell the two apart.
    EXPECT_FALSE(pesagensParaImpressao(QJsonObject{{"itens", "none"}}, catalogo));
    EXPECT_TRUE(pesagensParaImpressao(QJsonObject{{"itens", QJsonArray{}}}, catalogo)->isEmpty());
}

TEST(BalanceiroFinalizadasRulesTest, LockedCardsAndTheReopenCode) {
    // The text `1234.5` is written with a thousands point and two decimals. A count or weight of 0
    // is left out together with its separator.
    EXPECT_EQ(detalheLinhaTrancada({{"cliente_nome", " Ana "}, {"itens_count", 2}, {"peso_total", "1234.5"}}),
              u"Ana · 2 itens · 1.234,50 kg"_s);
    EXPECT_EQ(detalheLinhaTrancada({{"cliente_nome", "Ana"}, {"itens_count", 0}, {"peso", 0}}), u"Ana"_s);
    EXPECT_EQ(detalheLinhaTrancada({}), u""_s);

    // In the record only the JSON boolean true counts. The second argument is enough by itself,
    // even for an empty record.
    EXPECT_TRUE(ofereceReabrir({{"pode_reabrir", true}}, false));
    EXPECT_FALSE(ofereceReabrir({{"pode_reabrir", "true"}}, false));
    EXPECT_FALSE(ofereceReabrir({{"pode_reabrir", 1}}, false));
    EXPECT_TRUE(ofereceReabrir({}, true));

    // The code is random, so the range is sampled 500 times. Starting at 1000 rules out a leading
    // zero such as 0042.
    for (int i = 0; i < 500; ++i) {
        const QString code = sortearCodigoReabertura();
        bool ok = false;
        const int value = code.toInt(&ok);
        ASSERT_TRUE(ok && code.size() == 4 && value >= 1000 && value <= 9999) << code.toStdString();
    }
}

}  // namespace
