/*
 * Checks the rules for the parts of a received payment: which may be reversed, which may carry a
 * proof, what a proof file is, and how a refused reversal is worded. Parts arrive as loose JSON,
 * so the rules read alternative keys and value types before deciding. The decision to reverse also
 * takes the caller's rights. No state is kept between calls.
 */
#include "presentation/features/caixa/state/caixa_recebimento_detalhes_rules.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(CaixaRecebimentoDetalhesRules, WhichPartsMayBeReversed) {
    // The three flags are positional: the right to reverse, an open cash session, and a reversal
    // already running. The last one must be false for anything to be reversible.
    const CaixaPartReversalRights open{true, true, false};
    const CaixaPartReversalRights closed{true, false, false};
    struct Case {
        const char *name;
        QJsonObject part;
        CaixaPartReversalRights rights;
        bool reversible;
    };
    const QJsonObject pix{{"method", "PIX"}, {"caixaId", 7}};
    const QJsonObject cash{{"method", "Dinheiro"}, {"caixaId", 8}};
    // A PIX part does not need an open session but a cash part does. On top of that, a part needs
    // a readable movement id other than 0, must not be a forecast or an abatement, and must not be
    // refused through podeEstornar.
    const Case cases[] = {
        {"a PIX part", pix, open, true},
        {"a PIX part with the session closed", pix, closed, true},
        {"a cash part with the session open", cash, open, true},
        {"a cash part with the session closed", cash, closed, false},
        {"a cash part by its key", {{"methodKey", "dinheiro"}, {"method", "Especie"}, {"caixaId", 8}}, closed, false},
        {"without the right", pix, {false, true, false}, false},
        {"while a reversal runs", pix, {true, true, true}, false},
        {"a forecast part", {{"method", "PIX"}, {"caixaId", 7}, {"previsto", true}}, open, false},
        {"an abatement", {{"method", "Abatimento de dívidas"}, {"caixaId", 7}}, open, false},
        {"refused by the service", {{"method", "PIX"}, {"caixaId", 7}, {"podeEstornar", false}}, open, false},
        {"a movement id only under caixa_id, as text", {{"method", "PIX"}, {"caixa_id", "15"}}, open, true},
        {"a movement id of 0", {{"method", "PIX"}, {"caixaId", 0}}, open, false},
        {"an unreadable movement id", {{"method", "PIX"}, {"caixaId", "x15"}}, open, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(partePodeEstornar(c.part, c.rights), c.reversible) << c.name;
    }
    EXPECT_EQ(caixaIdFromParte({{"caixa_id", "15"}}), 15);
    // A fractional id is cut, not rounded: 15.9 gives 15.
    EXPECT_EQ(caixaIdFromParte({{"caixaId", 15.9}}), 15);
}

// Proofs are allowed unless the part says otherwise, is a forecast or is an abatement.
TEST(CaixaRecebimentoDetalhesRules, ProofsAllowedAndTheirContentType) {
    EXPECT_TRUE(permiteComprovanteParte({{"method", "PIX"}}));
    EXPECT_FALSE(permiteComprovanteParte({{"method", "PIX"}, {"permiteComprovante", false}}));
    EXPECT_FALSE(permiteComprovanteParte({{"method", "PIX"}, {"previsto", true}}));
    EXPECT_FALSE(permiteComprovanteParte({{"method", "abatimento"}}));

    // A name without an extension falls back to PDF; the extensions below are matched in any
    // letter case.
    EXPECT_EQ(caixaComprovanteContentType(u"x"_s), u"application/pdf"_s);
    EXPECT_EQ(caixaComprovanteContentType(u"recibo.PNG"_s), u"image/png"_s);
    EXPECT_EQ(caixaComprovanteContentType(u"foto.jpeg"_s), u"image/jpeg"_s);
    EXPECT_EQ(caixaComprovanteContentType(u"doc.Pdf"_s), u"application/pdf"_s);
}

// The kind is taken from the leading bytes, so a web page delivered in place of a proof is unknown
// whatever it is called.
TEST(CaixaRecebimentoDetalhesRules, TheBytesDecideWhatAProofIsAndItsNameStaysInItsFolder) {
    EXPECT_EQ(caixaComprovanteKind("%PDF-1.7\n..."), CaixaComprovanteKind::pdf);
    // The explicit length keeps the bytes as an exact four-byte JPEG start.
    EXPECT_EQ(caixaComprovanteKind(QByteArray("\xFF\xD8\xFF\xE0", 4)), CaixaComprovanteKind::image);
    EXPECT_EQ(caixaComprovanteKind("\x89PNG\r\n\x1A\n...."), CaixaComprovanteKind::image);
    EXPECT_EQ(caixaComprovanteKind("RIFF\x10\0\0\0WEBPVP8 "), CaixaComprovanteKind::unknown)
        << "the literal stops at the NUL: too short";
    // With the length given, the NULs of the size field survive: 4 bytes RIFF, 4 of size, 4 WEBP
    // and 4 of the chunk name make 16.
    EXPECT_EQ(caixaComprovanteKind(QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16)), CaixaComprovanteKind::image);
    EXPECT_EQ(caixaComprovanteKind("<html><body>"), CaixaComprovanteKind::unknown);

    EXPECT_EQ(caixaComprovantePdfFileName(u"000123"_s, 1741600000000), u"comprovante_000123_1741600000000.pdf"_s);
    // Slashes, the blank and the accented letter are dropped while the dots stay. Without a slash
    // the dots cannot climb out of the folder.
    EXPECT_EQ(caixaComprovantePdfFileName(u"../../x y/é"_s, 5), u"comprovante_....xy_5.pdf"_s);
    EXPECT_FALSE(caixaComprovantePdfFileName(u"/etc"_s, 5).contains(u'/'));
}

TEST(CaixaRecebimentoDetalhesRules, RefusedReversalsAreToldByTheirCode) {
    EXPECT_EQ(caixaEstornoErrorMessageForCode(u"ja_estornado"_s), u"Esta movimentação já foi estornada."_s);
    EXPECT_EQ(caixaEstornoErrorMessageForCode(u"caixa_fechado"_s), u"Dinheiro exige caixa físico aberto para estornar."_s);
    EXPECT_EQ(caixaEstornoErrorMessageForCode(u"movimentacao_nao_estornavel"_s),
              u"Este tipo de movimentação não pode ser estornado."_s);
    // A missing code and an unknown one share the general message, so a new code from the service
    // still tells the user something.
    EXPECT_EQ(caixaEstornoErrorMessageForCode(QJsonValue()), u"Não foi possível estornar a movimentação."_s);
    EXPECT_EQ(caixaEstornoErrorMessageForCode(u"outro"_s), u"Não foi possível estornar a movimentação."_s);
}
