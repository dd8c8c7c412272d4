/*
 * Checks the rules that turn the service's JSON about fiscal documents into what the user sees,
 * and those that guard what is sent or handed on. Each rule is called directly with values built
 * in the test, with no service, window or state shared between tests, so the order of the tests
 * does not matter. Replies are read leniently where a value is missing and strictly where its type
 * or spelling matters. Where a rule has many variants, a table of cases runs through one loop, and
 * its EXPECT checks let the later cases run after a failure.
 */
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::StringLiterals;
using Texts = FiscalDocumentosTexts;

TEST(FiscalDocumentosRulesTest, StatusToneAndCorrectionsAreExactAndCaseSensitive) {
    struct Case {
        QString status;
        FiscalStatusTone tone;
        bool corrections;
    };
    // A capital letter or a trailing space is enough to make a status neutral and to withhold
    // corrections, since the text is compared as it came. Of these statuses, just the exact
    // "autorizado" offers them.
    for (const Case &c : {Case{u"autorizado"_s, FiscalStatusTone::authorized, true},
                          Case{u"Autorizado"_s, FiscalStatusTone::neutral, false},
                          Case{u"autorizado "_s, FiscalStatusTone::neutral, false},
                          Case{u"cancelado"_s, FiscalStatusTone::cancelled, false},
                          Case{u"rejeitado"_s, FiscalStatusTone::rejected, false},
                          Case{u"—"_s, FiscalStatusTone::neutral, false}, Case{QString(), FiscalStatusTone::neutral, false}}) {
        EXPECT_EQ(fiscalStatusTone(c.status), c.tone) << c.status.toStdString();
        EXPECT_EQ(fiscalDocumentoOffersCorrections(c.status), c.corrections) << c.status.toStdString();
    }
}

// Numbers and strings are both accepted for the shown values: numero comes as 12 and serie as "1",
// and the title takes either.
TEST(FiscalDocumentosRulesTest, RowsWriteAbsentValuesAsDashAndReadIdsAndMock) {
    const FiscalDocumentoRow full = fiscalDocumentoRow(QJsonObject{{"id", 7},
                                                                   {"numero", 12},
                                                                   {"serie", "1"},
                                                                   {"status", "cancelado"},
                                                                   {"external_pedido_id", "90"},
                                                                   {"chave_acesso", "3526"},
                                                                   {"mock", true}});
    EXPECT_EQ(full.id, 7);
    EXPECT_EQ(full.title, u"NF 12 · Série 1"_s);
    EXPECT_EQ(full.subtitle, u"Pedido 90\n3526"_s);
    EXPECT_EQ(full.status, u"cancelado"_s);
    EXPECT_EQ(full.tone, FiscalStatusTone::cancelled);
    EXPECT_TRUE(full.mock);

    // A JSON null reads like a missing key, so numero and serie both become a dash. The string
    // "true" does not mark a row as mock; that takes a JSON boolean.
    const FiscalDocumentoRow bare = fiscalDocumentoRow(QJsonObject{{"numero", QJsonValue::Null}, {"mock", "true"}});
    EXPECT_FALSE(bare.id);
    EXPECT_EQ(bare.title, u"NF — · Série —"_s);
    EXPECT_EQ(bare.subtitle, u"Pedido —\n—"_s);
    EXPECT_EQ(bare.status, u"—"_s);
    EXPECT_FALSE(bare.mock);

    // An id may also come as text, so "8" reads as 8, but 4.5 is not a whole number and gives no
    // id instead of being rounded.
    EXPECT_EQ(fiscalDocumentoRow(QJsonObject{{"id", "8"}}).id, 8);
    EXPECT_FALSE(fiscalDocumentoRow(QJsonObject{{"id", 4.5}}).id);
}

TEST(FiscalDocumentosRulesTest, DetailKeepsTheDocumentObjectAndOnlyObjectEvents) {
    // No reply at all and a documento that is not an object end the same way, without a document.
    EXPECT_FALSE(fiscalDocumentoDetalhe(std::nullopt).documento);
    EXPECT_FALSE(fiscalDocumentoDetalhe(QJsonObject{{"documento", "x"}}).documento);
    // Of the three entries in eventos, the number 3 and the null are dropped and the object stays.
    const FiscalDocumentoDetalhe detalhe = fiscalDocumentoDetalhe(QJsonObject{
        {"documento", QJsonObject{{"status", "autorizado"}}},
        {"eventos", QJsonArray{QJsonObject{{"tipo_evento", "cce"}, {"c_stat", 135}}, 3, QJsonValue::Null}}});
    // These two stop the test on failure, because first() on an empty list is not allowed.
    ASSERT_TRUE(detalhe.documento);
    ASSERT_EQ(detalhe.eventos.size(), 1);
    EXPECT_EQ(fiscalEventoTitle(detalhe.eventos.first()), u"cce · 135"_s);
    // This event has neither of the subtitle's values, so just the line break between them is
    // left; no dash is written, unlike in the rows.
    EXPECT_EQ(fiscalEventoSubtitle(detalhe.eventos.first()), u"\n"_s);
    // An eventos that is an object instead of an array gives an empty list, while the document,
    // though empty, is still valid input.
    EXPECT_TRUE(fiscalDocumentoDetalhe(QJsonObject{{"documento", QJsonObject{}}, {"eventos", QJsonObject{}}})
                    .eventos.isEmpty());

    EXPECT_FALSE(fiscalDocumentoMotivo(QJsonObject{}));
    EXPECT_FALSE(fiscalDocumentoMotivo(QJsonObject{{"x_motivo", QJsonValue::Null}}));
    // An empty reason still counts as present and yields the bare label, whereas a missing or null
    // one yields no text.
    EXPECT_EQ(fiscalDocumentoMotivo(QJsonObject{{"x_motivo", ""}}), u"Motivo: "_s);
    EXPECT_EQ(fiscalDocumentoMotivo(QJsonObject{{"x_motivo", "Autorizado o uso"}}), u"Motivo: Autorizado o uso"_s);
}

TEST(FiscalDocumentosRulesTest, ActionTextNeedsFifteenCharactersAfterTrimming) {
    // 14 characters remain after trimming, one too few, although the raw text has 20. The next
    // case keeps 15 and passes, and what comes back is the trimmed text.
    EXPECT_FALSE(fiscalTextoAcao(u"   12345678901234  \n"_s));
    EXPECT_EQ(fiscalTextoAcao(u"  123456789012345 \n"_s), u"123456789012345"_s);
    EXPECT_FALSE(fiscalTextoAcao(QString()));
    // A long text comes back whole, with all 500 characters.
    EXPECT_EQ(fiscalTextoAcao(QString(500, u'a'))->size(), 500);
}

TEST(FiscalDocumentosRulesTest, ActionOutcomeTellsNoReplyFromAReply) {
    struct Case {
        FiscalAcao acao;
        std::optional<QJsonObject> reply;
        QString title;
        QString text;
    };
    // Carries both a reason and an error next to ok: true. The reason is expected as the text, so
    // it wins over the error.
    const QJsonObject motivo{{"ok", true}, {"resultado", QJsonObject{{"x_motivo", "Evento registrado"}}}, {"error", "x"}};
    // An empty optional stands for no reply and gives the same title and text for both actions.
    // With a reply, the title names the action just when ok is the boolean true: the string "true"
    // counts as a failure, and with no error given the text falls back to the general one.
    for (const Case &c : {
             Case{FiscalAcao::cce, std::nullopt, Texts::kFailed, Texts::kNoReply},
             Case{FiscalAcao::cancelamento, std::nullopt, Texts::kFailed, Texts::kNoReply},
             Case{FiscalAcao::cce, QJsonObject{{"ok", true}}, u"CC-e"_s, u"CC-e processada."_s},
             Case{FiscalAcao::cancelamento, QJsonObject{{"ok", true}}, u"Cancelamento"_s, u"Solicitacao processada."_s},
             Case{FiscalAcao::cce, motivo, u"CC-e"_s, u"Evento registrado"_s},
             Case{FiscalAcao::cancelamento, QJsonObject{{"ok", false}, {"error", "Prazo expirado"}}, u"Falha"_s,
                  u"Prazo expirado"_s},
             Case{FiscalAcao::cancelamento, QJsonObject{{"ok", "true"}}, u"Falha"_s, u"Solicitacao processada."_s},
         }) {
        const FiscalAcaoOutcome outcome = fiscalAcaoOutcome(c.acao, c.reply);
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST(FiscalDocumentosRulesTest, DownloadsAreCheckedBeforeTheyAreHandedOn) {
    EXPECT_EQ(fiscalArquivoNome(FiscalArquivo::danfe, 7), u"danfe_7.pdf"_s);
    EXPECT_EQ(fiscalArquivoNome(FiscalArquivo::xml, 7), u"nfe_7.xml"_s);
    struct Case {
        FiscalArquivo kind;
        std::optional<QByteArray> bytes;
        bool valid;
    };
    // A PDF must have its marker at the very first byte, so one leading space is refused, and so
    // is an HTML error page. XML must be well formed with exactly one root: unclosed or crossed
    // tags, two roots and a declaration alone are refused. Empty bytes fail for both kinds.
    for (const Case &c : {
             Case{FiscalArquivo::danfe, QByteArray("%PDF-1.4\n..."), true},
             Case{FiscalArquivo::danfe, QByteArray("<html><body>Erro</body></html>"), false},
             Case{FiscalArquivo::danfe, QByteArray(" %PDF-1.4"), false},
             Case{FiscalArquivo::danfe, QByteArray(), false},
             Case{FiscalArquivo::danfe, std::nullopt, false},
             Case{FiscalArquivo::xml, QByteArray("<?xml version=\"1.0\"?><nfeProc><NFe/></nfeProc>\n"), true},
             // The root is not checked: a mock document need not follow the schema.
             Case{FiscalArquivo::xml, QByteArray("<outro a=\"1\">x</outro>"), true},
             Case{FiscalArquivo::xml, QByteArray("{\"error\": \"nao encontrado\"}"), false},
             Case{FiscalArquivo::xml, QByteArray("Internal Server Error"), false},
             Case{FiscalArquivo::xml, QByteArray("<nfeProc><NFe></nfeProc>"), false},
             Case{FiscalArquivo::xml, QByteArray("<a/><b/>"), false},
             Case{FiscalArquivo::xml, QByteArray("<nfeProc>"), false},
             Case{FiscalArquivo::xml, QByteArray("<?xml version=\"1.0\"?>"), false},
             Case{FiscalArquivo::xml, QByteArray(), false},
         }) {
        // The bytes are printed just when present, as dereferencing an empty optional is
        // undefined.
        EXPECT_EQ(fiscalArquivoValido(c.kind, c.bytes), c.valid) << (c.bytes ? c.bytes->toStdString() : "none");
    }
}

}  // namespace
}  // namespace qv
