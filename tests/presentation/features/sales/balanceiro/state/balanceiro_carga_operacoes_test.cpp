// Finished load operations built from the service's load-exit lines: one per
// group, its code, status, weight and summary, and the texts read from it.
#include "pinned_time_zone.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::balanceiro_carga;
using namespace Qt::Literals::StringLiterals;

namespace {

// A null group leaves the key out, while an empty one is written as empty text; both kinds must
// read as a loose line. The extra fields go in last and would replace an id or group of the same
// key.
QJsonObject cargaLinha(qint64 id, const QString &grupo, const QJsonObject &extra = {}) {
    QJsonObject o{{u"id"_s, id}};
    if (!grupo.isNull()) {
        o.insert(u"operacao_grupo_id"_s, grupo);
    }
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        o.insert(it.key(), it.value());
    }
    return o;
}

// Ids rise from 1 in the order given, so the order of the statuses is also the id order of the
// lines.
QString statusDoGrupo(const QStringList &statuses) {
    QList<QJsonObject> linhas;
    qint64 id = 1;
    for (const QString &s : statuses) {
        linhas.append(cargaLinha(id++, u"g"_s, {{u"status"_s, s}}));
    }
    return mapGrupoSaidaCargaParaOperacaoFinalizada(linhas).value(QLatin1String(kStatus)).toString();
}

}  // namespace

TEST(BalanceiroCargaOperacoesTest, OneOperationPerGroupFromItsLowestIdLine) {
    // Arrival order: line 12 of group A, a loose line, line 10 of A, another
    // loose line, line 11 of A.
    const QList<QJsonObject> saidas{
        cargaLinha(12, u" A "_s,
              {{u"status"_s, u"CANCELADA"_s}, {u"material_nome"_s, u"Bag"_s}, {u"pesado"_s, true},
               {u"peso_kg"_s, 999}, {u"placa"_s, u"XYZ9Z99"_s}}),
        cargaLinha(20, QString(), {{u"numero_operacao"_s, 0}, {u"material_nome"_s, u"Cobre"_s},
                              {u"sentido"_s, u" entrada "_s}, {u"placa"_s, u"AAA1A11"_s}}),
        cargaLinha(10, u"A"_s,
              {{u"numero_operacao"_s, 41}, {u"material_nome"_s, u"Bag"_s}, {u"pesado"_s, true},
               {u"peso_kg"_s, u"100,5"_s}, {u"placa"_s, u"  "_s}, {u"motorista_id"_s, u"0"_s},
               {u"cliente_nome"_s, u"Metais Sul"_s}, {u"responsavel_marcacao_nome"_s, u" Ana "_s},
               {u"criado_em"_s, u"2024-03-05T08:00:00"_s}, {u"dispositivo_id"_s, u" PC-1 "_s}}),
        cargaLinha(30, u""_s, {{u"numero_operacao"_s, 7}}),
        cargaLinha(11, u"A"_s,
              {{u"material_nome"_s, u"Bag"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, 250}, {u"placa"_s, u" ABC1D23 "_s},
               {u"motorista_nome"_s, u" Zé "_s}, {u"motorista_id"_s, u"8"_s}}),
    };
    const QList<QJsonObject> ops = agruparSaidasCargaComoOperacoes(saidas);
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops[0].value(u"codigo_operacao"_s).toString(), u"GC-41"_s);
    // A number of 0 counts as none: the code falls back to id 20 and the number field becomes
    // null.
    EXPECT_EQ(ops[1].value(u"codigo_operacao"_s).toString(), u"GC-20"_s) << "no number: the line's id";
    EXPECT_TRUE(ops[1].value(u"numero_operacao"_s).isNull());
    EXPECT_EQ(ops[2].value(u"codigo_operacao"_s).toString(), u"GC-7"_s);

    const QJsonObject &a = ops[0];
    EXPECT_TRUE(isOperacaoCarga(a));
    EXPECT_EQ(a.value(QLatin1String(kStatus)).toString(), u"ATIVA"_s) << "one active line is enough";
    // 100.5 + 250 + 999 = 1349.5, with the first weight read from the text "100,5".
    EXPECT_DOUBLE_EQ(a.value(u"peso"_s).toDouble(), 1349.5) << "every weighed line, cancelled ones too";
    EXPECT_EQ(a.value(u"itens_count"_s).toInt(), 3);
    // The count is of lines, not of distinct names: all three say Bag and the text still has 3
    // materials. With a single line the material's own name takes that place.
    EXPECT_EQ(a.value(u"material_nome"_s).toString(), u"Saída · ABC1D23 · 3 materiais"_s);
    EXPECT_EQ(a.value(u"placa"_s).toString(), u"ABC1D23"_s) << "first non-blank plate in id order";
    EXPECT_EQ(a.value(u"motorista_nome"_s).toString(), u"Zé"_s);
    EXPECT_EQ(a.value(u"motorista_id"_s).toInteger(), 8);
    EXPECT_EQ(a.value(u"sentido"_s).toString(), u"SAIDA"_s);
    EXPECT_EQ(a.value(u"cliente_nome"_s).toString(), u"Metais Sul"_s);
    EXPECT_EQ(a.value(u"responsavel_marcacao_nome"_s).toString(), u"Ana"_s);
    EXPECT_EQ(a.value(u"finalizado_em"_s).toString(), u"2024-03-05T08:00:00"_s);
    EXPECT_EQ(a.value(u"created_at"_s).toString(), u"2024-03-05T08:00:00"_s);
    EXPECT_EQ(a.value(QLatin1String(kId)).toInteger(), 10);
    // Ids come out in ascending order, not in the arrival order 12, 10, 11, and the embedded lines
    // follow the same order.
    EXPECT_EQ(a.value(QLatin1String(kIds)).toArray(), (QJsonArray{10, 11, 12}));
    EXPECT_EQ(a.value(QLatin1String(kGrupoId)).toString(), u"A"_s);
    EXPECT_EQ(a.value(QLatin1String(kDispositivoId)).toString(), u"PC-1"_s);
    const QJsonArray linhas = a.value(QLatin1String(kLinhas)).toArray();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].toObject().value(u"id"_s).toInt(), 10);
    EXPECT_EQ(linhas[2].toObject().value(u"id"_s).toInt(), 12);

    EXPECT_EQ(ops[1].value(u"material_nome"_s).toString(), u"Chegada · AAA1A11 · Cobre"_s);
    // The direction is trimmed and put in upper case; where a line has none, as with ops[2], the
    // summary reads as an exit.
    EXPECT_EQ(ops[1].value(u"sentido"_s).toString(), u"ENTRADA"_s);
    EXPECT_EQ(ops[2].value(u"material_nome"_s).toString(), u"Saída · "_s) << "no plate and no material";
    EXPECT_DOUBLE_EQ(ops[2].value(u"peso"_s).toDouble(), 0);
}

TEST(BalanceiroCargaOperacoesTest, GroupStatusPrefersActiveThenDraftThenCancelled) {
    // Priority decides, not position: the active line wins although it comes second and in lower
    // case. A status outside the three, such as "descartada", passes through in upper case.
    EXPECT_EQ(statusDoGrupo({u"CANCELADA"_s, u"CANCELADA"_s}), u"CANCELADA"_s);
    EXPECT_EQ(statusDoGrupo({u"RASCUNHO"_s, u"CANCELADA"_s}), u"RASCUNHO"_s);
    EXPECT_EQ(statusDoGrupo({u"CANCELADA"_s, u"ativa"_s}), u"ATIVA"_s);
    EXPECT_EQ(statusDoGrupo({u"descartada"_s}), u"DESCARTADA"_s);
    EXPECT_EQ(mapGrupoSaidaCargaParaOperacaoFinalizada({cargaLinha(1, u"g"_s)}).value(QLatin1String(kStatus)).toString(),
              u"ATIVA"_s)
        << "no status reads as active";
}

TEST(BalanceiroCargaOperacoesTest, StatusLabels) {
    struct Case {
        QString status, dispositivo, nome, maquina, label;
    };
    // The device and its name matter for drafts: a draft of this machine, or one with no device,
    // is simply in progress, while another machine's shows its trimmed name or a generic one when
    // blank. An unlisted status is shown as it stands, and an empty one stays empty.
    const Case cases[] = {
        {u"ativa"_s, u""_s, u""_s, u"PC-1"_s, u"Finalizada"_s},
        {u" CANCELADA "_s, u""_s, u""_s, u"PC-1"_s, u"Cancelada"_s},
        {u"DESCARTADA"_s, u""_s, u""_s, u"PC-1"_s, u"Descartada"_s},
        {u"RASCUNHO"_s, u" PC-1 "_s, u"Balança"_s, u"PC-1"_s, u"Em andamento"_s},
        {u"RASCUNHO"_s, u""_s, u"Balança"_s, u"PC-1"_s, u"Em andamento"_s},
        {u"RASCUNHO"_s, u"PC-2"_s, u" Balança 2 "_s, u"PC-1"_s, u"Em andamento em outro computador (Balança 2)"_s},
        {u"RASCUNHO"_s, u"PC-2"_s, u"  "_s, u"PC-1"_s, u"Em andamento em outro computador (outro computador)"_s},
        {u"pendente"_s, u""_s, u""_s, u""_s, u"PENDENTE"_s},
        {u""_s, u""_s, u""_s, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rotuloStatusCarga(c.status, c.dispositivo, c.nome, c.maquina), c.label) << c.status.toStdString();
    }
}

TEST(BalanceiroCargaOperacoesTest, LineIdsOfAnOperation) {
    // The list of ids wins over the single id 9. Text entries are read as numbers, and zero or
    // negative ones are dropped, so four entries leave 5 and 7.
    EXPECT_EQ(idsCargaDaOperacao(QJsonObject{{u"_carga_ids"_s, QJsonArray{u"5"_s, 0, -1, 7}}, {u"_carga_id"_s, 9}}),
              (QList<qint64>{5, 7}));
    // Without a list, the internal id comes before the plain one; an id of 0 further down gives an
    // empty list, not a list holding 0.
    EXPECT_EQ(idsCargaDaOperacao(QJsonObject{{u"_carga_id"_s, 9}, {u"id"_s, 3}}), QList<qint64>{9});
    EXPECT_EQ(idsCargaDaOperacao(QJsonObject{{u"id"_s, u"3"_s}}), QList<qint64>{3});
    EXPECT_TRUE(idsCargaDaOperacao(QJsonObject{{u"id"_s, 0}}).isEmpty());
}

TEST(BalanceiroCargaOperacoesTest, LenientReaders) {
    EXPECT_DOUBLE_EQ(toDouble(QJsonValue(u"12,5"_s)), 12.5);
    EXPECT_DOUBLE_EQ(toDouble(QJsonValue(u"1.250,5"_s)), 1250.5) << "the later separator is the decimal one";
    EXPECT_DOUBLE_EQ(toDouble(QJsonValue(3)), 3);
    EXPECT_DOUBLE_EQ(toDouble(QJsonValue()), 0);
    EXPECT_DOUBLE_EQ(toDouble(QJsonValue(u"abc"_s)), 0);
    EXPECT_EQ(toInt(QJsonValue(u" 7 "_s)), 7);
    // Text must be a whole number as written, so "5.0" falls back to 0, while the JSON number 7.0
    // reads as 7.
    EXPECT_EQ(toInt(QJsonValue(u"5.0"_s)), 0);
    EXPECT_EQ(toInt(QJsonValue(7.0)), 7);
    EXPECT_EQ(toInt(QJsonValue(QJsonValue::Null)), 0);
}

TEST(BalanceiroCargaOperacoesTest, DatesAndLineTexts) {
    // The expected texts hold for a zone three hours behind UTC: 08:05:09Z becomes 05:05, seconds
    // dropped. A time without an offset keeps its hour, and text that isn't a date comes back
    // unchanged.
    const qv::test::PinnedTimeZone saoPaulo;
    EXPECT_EQ(formatarDataHoraCarga(u"2024-03-05T14:30:00"_s), u"05/03/2024 14:30"_s) << "its own fields";
    EXPECT_EQ(formatarDataHoraCarga(u"2024-03-05T14:30:00-03:00"_s), u"05/03/2024 14:30"_s) << "the yard's hour";
    EXPECT_EQ(formatarDataHoraCarga(u"2024-03-05 08:05:09Z"_s), u"05/03/2024 05:05"_s) << "the yard's hour";
    EXPECT_EQ(formatarDataHoraCarga(u"2026-12-30T03:11:00Z"_s), u"30/12/2026 00:11"_s) << "the day of the yard";
    EXPECT_EQ(formatarDataHoraCarga(u"ontem"_s), u"ontem"_s);
    // The exit time is preferred to the creation time, and the raw text is returned without being
    // checked as a date.
    EXPECT_EQ(dataHoraTexto(QJsonObject{{u"saida_em"_s, u"b"_s}, {u"created_at"_s, u"c"_s}}), u"b"_s);

    EXPECT_EQ(pesoLinhaDetalhe(QJsonObject{{u"pesado"_s, true}, {u"peso_kg"_s, 12.5}}), u"12,5 kg"_s);
    EXPECT_EQ(pesoLinhaDetalhe(QJsonObject{{u"pesado"_s, true}, {u"peso_kg"_s, u"1.250,5"_s}}), u"1.250,5 kg"_s);
    // The weighed flag must be a JSON boolean; the text "true" doesn't count, so the 10 kg are not
    // shown.
    EXPECT_EQ(pesoLinhaDetalhe(QJsonObject{{u"pesado"_s, u"true"_s}, {u"peso_kg"_s, 10}}), u"Sem peso"_s);
    EXPECT_EQ(embalagemLinhaDetalhe(QJsonObject{{u"embalagem_nome"_s, u" Bag "_s}, {u"embalagem_qtd"_s, 3}}),
              u"Bag × 3"_s);
    EXPECT_EQ(embalagemLinhaDetalhe(QJsonObject{{u"embalagem_nome"_s, u"Bag"_s}}), u"Bag"_s);
    // A count means nothing without a name, so it gives the dash, whereas a name without a count
    // is shown alone.
    EXPECT_EQ(embalagemLinhaDetalhe(QJsonObject{{u"embalagem_qtd"_s, 3}}), u"—"_s);

    const QList<QJsonObject> linhas{QJsonObject{{u"placa"_s, u" "_s}}, QJsonObject{{u"placa"_s, u" QQQ1Q11 "_s}}};
    // The operation's own value comes first; failing that, the first line whose value isn't blank,
    // trimmed.
    EXPECT_EQ(valorOuDaPrimeiraLinha(QJsonObject{}, linhas, u"placa"_s), u"QQQ1Q11"_s);
    EXPECT_EQ(valorOuDaPrimeiraLinha(QJsonObject{{u"placa"_s, u"P"_s}}, linhas, u"placa"_s), u"P"_s);
}
