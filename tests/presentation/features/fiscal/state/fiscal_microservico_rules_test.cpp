/*
 * Checks the texts and values derived from the fiscal service's JSON and from typed fields, with
 * no window and no request made. Each function takes its input as an argument and its result is
 * compared directly, so the tests share no state and can run in any order. Much of the table data
 * is about input that is absent or of the wrong kind, which must end in a written "null", a dash
 * or a default. The queue cases combine two replies, the one to the enqueue and the one to the
 * poll, into one message and an error flag.
 */
#include "presentation/features/fiscal/state/fiscal_microservico_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::StringLiterals;

TEST(FiscalMicroservicoRulesTest, HealthTextWritesEachFlagAndDefaultsTheEnvironment) {
    EXPECT_EQ(fiscalHealthText(std::nullopt), u"MS indisponivel"_s);
    // Without sefaz_tp_amb the line says tpAmb=2. The other absent values have no default and are
    // written as null, as the next case shows.
    EXPECT_EQ(fiscalHealthText(QJsonObject{{"ok", true}, {"sefaz", false}, {"mock", true}, {"port", 5052}}),
              u"ok=true sefaz=false mock=true tpAmb=2 port=5052"_s);
    EXPECT_EQ(fiscalHealthText(QJsonObject{{"ok", false}, {"sefaz_tp_amb", 1}}),
              u"ok=false sefaz=null mock=null tpAmb=1 port=null"_s);
}

// Both functions read the same text, so only their fallbacks differ: "x", an empty field and "2,5"
// give series 1 but last number 0. Blanks around a number are ignored.
TEST(FiscalMicroservicoRulesTest, NumberingFieldsFallBackToSeriesOneAndNumberZero) {
    struct Case {
        QString text;
        int serie;
        int ultimo;
    };
    for (const Case &c : {Case{u" 3 "_s, 3, 3}, Case{u"x"_s, 1, 0}, Case{QString(), 1, 0}, Case{u"2,5"_s, 1, 0},
                          Case{u"120"_s, 120, 120}}) {
        EXPECT_EQ(fiscalSerieFromField(c.text), c.serie) << c.text.toStdString();
        EXPECT_EQ(fiscalUltimoNumeroFromField(c.text), c.ultimo) << c.text.toStdString();
    }
}

TEST(FiscalMicroservicoRulesTest, RowsWriteAbsentValuesAsNullOrDash) {
    EXPECT_EQ(fiscalNumeracaoRow(QJsonObject{{"serie", 1}, {"ultimo_numero", 41}}), u"Serie 1 · ultimo 41 · amb null"_s);
    // An absent name leaves the title ending in its separator; no dash or null is written there,
    // unlike in the rows around it.
    EXPECT_EQ(fiscalCertificadoTitle(QJsonObject{{"id", 3}}), u"Cert #3 · "_s);
    EXPECT_EQ(fiscalCertificadoSubtitle(QJsonObject{{"ativo", true}}), u"ativo=true cnpj=—"_s);
    EXPECT_EQ(fiscalRequisicaoTitle(QJsonObject{{"id", 9}, {"status", "erro"}}), u"#9 erro"_s);
    EXPECT_EQ(fiscalRequisicaoSubtitle(QJsonObject{{"erro", "Falta IE"}}), u"doc=— · Falta IE"_s);
}

TEST(FiscalMicroservicoRulesTest, MockPayloadCarriesTheSeriesAndOneItem) {
    const QJsonObject payload = fiscalMockPayload(4);
    EXPECT_EQ(payload.value("ambiente"_L1), 2);
    EXPECT_EQ(payload.value("serie"_L1), 4);
    const QJsonArray itens = payload.value("itens"_L1).toArray();
    ASSERT_EQ(itens.size(), 1);
    // The amounts agree with each other: 10 units at 1.5 make the 15.0 of v_prod. Changing one of
    // them means changing the product as well.
    EXPECT_EQ(itens.first().toObject(), (QJsonObject{{"c_prod", "TESTE"}, {"descricao", "Item mock Fase 2"},
                                                     {"ncm", "72044900"}, {"cfop", "5102"}, {"u_com", "KG"},
                                                     {"q_com", 10}, {"v_un_com", 1.5}, {"v_prod", 15.0}}));
}

TEST(FiscalMicroservicoRulesTest, QueueOutcomeTellsAFailedEnqueueAndAnErrorFromSuccess) {
    struct Case {
        std::optional<QJsonObject> enqueue;
        std::optional<QJsonObject> poll;
        QString message;
        bool error;
    };
    // The enqueue reply shared by several cases: its id 5 goes into the message, and its status is
    // used when no poll answered.
    const QJsonObject queued{{"requisicao", QJsonObject{{"id", 5}, {"status", "pendente"}}}};
    for (const Case &c : {
             // The first three cases are failures to enqueue: no reply, a null requisicao, and an
             // id that is not a number. Without an id there is no request to name, so they share
             // one message.
             Case{std::nullopt, std::nullopt, u"Falha ao enfileirar a requisição."_s, true},
             Case{QJsonObject{{"requisicao", QJsonValue::Null}}, std::nullopt, u"Falha ao enfileirar a requisição."_s, true},
             Case{QJsonObject{{"requisicao", QJsonObject{{"id", "abc"}}}}, std::nullopt,
                  u"Falha ao enfileirar a requisição."_s, true},
             Case{queued, QJsonObject{{"requisicao", QJsonObject{{"status", "erro"}}}}, u"Requisicao 5 → erro"_s, true},
             Case{queued,
                  QJsonObject{{"requisicao", QJsonObject{{"status", "concluido"}}},
                              {"documento", QJsonObject{{"chave_acesso", "3526"}}}},
                  u"Requisicao 5 → concluido\nChave: 3526"_s, false},
             // No poll answered: the status the queue gave.
             Case{queued, std::nullopt, u"Requisicao 5 → pendente"_s, false},
             Case{QJsonObject{{"requisicao", QJsonObject{{"id", 6}}}}, QJsonObject{{"requisicao", 1}},
                  u"Requisicao 6 → null"_s, false},
         }) {
        const FiscalFilaOutcome outcome = fiscalFilaOutcome(c.enqueue, c.poll);
        // An error is flagged for a failed enqueue and for the status "erro". A pending request or
        // a status written as null is not one, and the key is added on its own line when the poll
        // brought a document.
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.error, c.error) << c.message.toStdString();
    }
    // Only a status that ends the request counts as final; "processando" does not.
    EXPECT_TRUE(fiscalRequisicaoFinal(u"erro"_s));
    EXPECT_TRUE(fiscalRequisicaoFinal(u"concluido"_s));
    EXPECT_FALSE(fiscalRequisicaoFinal(u"processando"_s));
}

}  // namespace
}  // namespace qv
