/*
 * Checks the ESC/POS tickets that the balanceiro builders produce: a single weighing, a list of
 * weighings, the closing summary and the load coupon. ticketLine and kTicketInit spell out the
 * expected bytes by hand, so a comparison does not lean on the code under test. ticketTexts goes
 * the other way and cuts a finished ticket back into its texts, which lets layout tests compare
 * plain lists. It drops alignment and bold, so those are checked on the raw bytes with ticketLine.
 * The last test covers the text helpers for padding, cutting and titles.
 */
#include "utils/receipts/balanceiro_item_print.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::balanceiro_ticket;
using namespace Qt::StringLiterals;

namespace {

// ESC @ resets the printer, ESC t 16 picks the character table and ESC M 0 the font. The length is
// given because the last byte is zero, and a plain C string would end before it. ticketTexts skips
// exactly this many bytes.
const QByteArray kTicketInit = QByteArray("\x1B\x40\x1B\x74\x10\x1B\x4D\x00", 8);

// One printed line as the printer receives it, built here byte by byte.
QByteArray ticketLine(const QByteArray &latin1, int align = 0, bool bold = false) {
    // The prefix is nine bytes (ESC a, ESC E, GS ! with one value each) and six bytes follow the
    // line feed (GS ! 0, ESC E 0). ticketTexts depends on both, so a change here has to be made
    // there too. Alignment is not reset after the line; the next line sets its own.
    QByteArray out;
    out += '\x1B';
    out += 'a';
    out += static_cast<char>(align);
    out += '\x1B';
    out += 'E';
    out += static_cast<char>(bold ? 1 : 0);
    out += QByteArray("\x1D\x21\x00", 3);
    out += latin1;
    out += '\n';
    out += QByteArray("\x1D\x21\x00", 3);
    out += QByteArray("\x1B\x45\x00", 3);
    return out;
}

QByteArray ticketDashes(int n) { return QByteArray(n, '-'); }

// Day, month, hour, minute and second are single digits, so the expected 07/03/2026 09:05:04 also
// proves the zero padding.
const QDateTime kTicketHora(QDate(2026, 3, 7), QTime(9, 5, 4));

// The printed texts of a ticket, in order (the bytes between the line
// prefix and its line feed), so layout tests read like the ticket.
QList<QByteArray> ticketTexts(const QByteArray &ticket) {
    QList<QByteArray> out;
    const QByteArray prefixEnd("\x1D\x21\x00", 3);
    qsizetype pos = kTicketInit.size();
    while (pos < ticket.size()) {
        // Looking for GS ! 0 jumps over the alignment and bold bytes whatever their values are.
        // The loop expects a ticket made of whole lines, because both searches count on finding
        // their marker.
        const qsizetype start = ticket.indexOf(prefixEnd, pos) + 3;
        const qsizetype end = ticket.indexOf('\n', start);
        out.append(ticket.mid(start, end - start));
        // Skips the line feed and the six reset bytes. Those contain GS ! 0 as well, so without
        // the 6 the next search would stop at the reset and return ESC E 0 and the next prefix as
        // part of the text.
        pos = end + 1 + 6;
    }
    return out;
}

}  // namespace

TEST(BalanceiroItemTicketTest, FirstWeighingOn58mmIsTheExactByteStream) {
    // The argument for the first block is left at its default here; number 1 alone brings the
    // opening row of dashes.
    const QByteArray bytes =
        buildBalanceiroItemEscPosBytes(false, kTicketHora, u" Sucata mista "_s, 1, 1234.5, CouponFormat::mm58);
    const QByteArray expected = kTicketInit + ticketLine(ticketDashes(32)) + ticketLine("PESAGEM 1") + ticketLine("07/03/2026 09:05:04") +
                                ticketLine("SUCATA MISTA 1.234,50") + ticketLine(ticketDashes(32));
    // Compared as spaced hex so that a failure shows readable bytes rather than control
    // characters.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    // The same start once more as literal bytes, 8 for the initialisation and 9 for the first
    // line's prefix, so an error in ticketLine itself would show up here.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B\x40\x1B\x74\x10\x1B\x4D\x00\x1B\x61\x00\x1B\x45\x00\x1D\x21\x00", 17) +
                                 ticketDashes(32) + '\n'));
    // No cut and no feed: the next ticket runs on along the roll.
    EXPECT_FALSE(bytes.contains(QByteArray("\x1D\x56", 2)));
    EXPECT_FALSE(bytes.contains(QByteArray("\x1B\x64", 2)));
}

// The opening row of dashes appears for number 1 or when primeiroBloco is set; otherwise the
// closing row of the ticket before it serves as the divider. Only corrections have a bold heading.
TEST(BalanceiroItemTicketTest, HeadingsSeparatorsAndWidthByNumberCorrectionAndPaper) {
    struct Case {
        bool correcao;
        // Zero means no number: the heading is then plain PESAGEM, or ###CORRECAO PESAGEM### for a
        // correction.
        int numero;
        // Asks for the opening dashes whatever the number, as in the row with weighing 5.
        bool primeiroBloco;
        CouponFormat format;
        // Shares its name with the helper function. That works because the field is only reached
        // through c., so ticketTexts(bytes) below still calls the function.
        QList<QByteArray> ticketTexts;
        bool boldHeading;
    };
    const QByteArray d32 = ticketDashes(32);
    const QByteArray d48 = ticketDashes(48);
    const QList<Case> cases = {
        {false, 2, false, CouponFormat::mm58, {"PESAGEM 2", "07/03/2026 09:05:04", "COBRE 10,00", d32}, false},
        {true, 3, false, CouponFormat::mm58, {"###CORRECAO PESAGEM 3###", "07/03/2026 09:05:04", "COBRE 10,00", d32}, true},
        {true, 0, false, CouponFormat::mm58, {"###CORRECAO PESAGEM###", "07/03/2026 09:05:04", "COBRE 10,00", d32}, true},
        {false, 0, false, CouponFormat::mm80, {"PESAGEM", "07/03/2026 09:05:04", "COBRE 10,00", d48}, false},
        {false, 5, true, CouponFormat::mm80, {d48, "PESAGEM 5", "07/03/2026 09:05:04", "COBRE 10,00", d48}, false},
        {false, 1, false, CouponFormat::mm80, {d48, "PESAGEM 1", "07/03/2026 09:05:04", "COBRE 10,00", d48}, false},
        // Only mm80 is wide; any other format prints 32 columns.
        {false, 1, false, CouponFormat::a4, {d32, "PESAGEM 1", "07/03/2026 09:05:04", "COBRE 10,00", d32}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticketTexts.join('|').toStdString());
        const QByteArray bytes =
            buildBalanceiroItemEscPosBytes(c.correcao, kTicketHora, u"cobre"_s, c.numero, 10, c.format, c.primeiroBloco);
        EXPECT_EQ(ticketTexts(bytes), c.ticketTexts);
        // Five texts mean that an opening row of dashes comes first and the heading is second;
        // with four the heading is first.
        const QByteArray heading = c.ticketTexts.at(c.ticketTexts.size() == 5 ? 1 : 0);
        // Looks for the complete line with its prefix, since ticketTexts cannot tell a bold
        // heading from a normal one.
        EXPECT_TRUE(bytes.contains(ticketLine(heading, 0, c.boldHeading)));
    }
}

// Name and weight are joined first and the result is cut. The name has 41 characters, and with a
// space and 1.234,50 the line has 50: 32 columns end right after MISTO and its space, which is
// kept, and 48 columns lose only the final 50 of the weight.
TEST(BalanceiroItemTicketTest, ALongNameIsCutWithItsWeightAtTheLineWidth) {
    const QString name = u"Sucata de aluminio perfil misto com tinta"_s;
    const QList<QByteArray> narrow =
        ticketTexts(buildBalanceiroItemEscPosBytes(false, kTicketHora, name, 2, 1234.5, CouponFormat::mm58));
    // Weighing 2 has no opening dashes, so heading and time are texts 0 and 1 and the material
    // line is text 2.
    EXPECT_EQ(narrow.at(2), QByteArray("SUCATA DE ALUMINIO PERFIL MISTO "));
    const QList<QByteArray> wide =
        ticketTexts(buildBalanceiroItemEscPosBytes(false, kTicketHora, name, 2, 1234.5, CouponFormat::mm80));
    EXPECT_EQ(wide.at(2), QByteArray("SUCATA DE ALUMINIO PERFIL MISTO COM TINTA 1.234,"));
}

TEST(BalanceiroItemTicketTest, OutsideTextsNeverBecomePrinterCommands) {
    // A name carrying "open the drawer" and "cut", an emoji, typographic marks
    // and an accented letter.
    const QString name = u"Caf\u00e9\x1Bp\x00\x1DV\x00 \U0001F600 \u201Cbom\u201D \u2013 d\u2019agua\u0085"_s;
    const QByteArray bytes = buildBalanceiroItemEscPosBytes(false, kTicketHora, name, 2, 1, CouponFormat::mm80);
    const QByteArray materialLine = ticketTexts(bytes).at(2);
    // ESC, GS, the zeros, the emoji and U+0085 are dropped while p and V stay as ordinary
    // capitals. The two spaces in the middle are those that stood on either side of the emoji.
    // Curly quotes and the en dash become their plain forms, and É is the single byte C9.
    EXPECT_EQ(materialLine, QByteArray("CAF\xC9PV  \"BOM\" - D'AGUA 1,00"));
    EXPECT_FALSE(bytes.contains(QByteArray("\x1B\x70", 2)));
    EXPECT_FALSE(bytes.contains(QByteArray("\x1D\x56", 2)));
    // One byte a character: "é" is E9, "ç" E7; a line is its own bytes and
    // nothing else.
    EXPECT_EQ(linhaBytes(u"é ç"_s), ticketLine("\xE9 \xE7"));
    // linhaBytes filters but does not change case; the capitals in the tickets come from the
    // builders. The 1 is centre alignment.
    EXPECT_EQ(linhaBytes(u"a\x1B@b\U0001F4A9c"_s, 1, true), ticketLine("a@bc", 1, true));
    const QByteArray coupon = buildBalanceiroCargaCupomEscPosBytes(u"Entrada"_s, u"gc-1"_s, kTicketHora, QString(),
                                                                   QString(), u"Jos\u00e9"_s, QString(), 0, {},
                                                                   CouponFormat::mm58);
    EXPECT_TRUE(ticketTexts(coupon).contains(QByteArray("CLIENTE: JOS\xC9")));
}

TEST(BalanceiroListaTicketTest, HeaderLinesAppearOnlyWithTheirValues) {
    const QDateTime inicio(QDate(2026, 3, 7), QTime(8, 0, 0));
    const QDateTime fim(QDate(2026, 3, 7), QTime(11, 30, 0));
    const QDateTime agora(QDate(2026, 3, 8), QTime(7, 0, 0));
    const QDateTime propria(QDate(2026, 3, 7), QTime(9, 15, 0));
    // The first weighing has its own time and the second has none, so the last block of each list
    // shows which substitute time was taken.
    const QList<BalanceiroPesagemLinha> pesagens = {{1, u"Cobre"_s, 10, propria}, {2, u"Latao"_s, 2.5, std::nullopt}};

    // The end time is passed before the start time. Both have the same type, so swapping them
    // would still compile.
    const QList<QByteArray> completo = ticketTexts(buildBalanceiroListaEscPosBytes(
        u" maria "_s, u" ab12 "_s, fim, inicio, pesagens, CouponFormat::mm58, agora));
    const QByteArray d = ticketDashes(32);
    // Weighing 2 prints 11:30:00, the end time, which is the first choice for a weighing without
    // its own. One row of dashes stands between neighbouring blocks, never two.
    EXPECT_EQ(completo, (QList<QByteArray>{d, "LISTA DE PESAGENS", "CODIGO: AB12", "CLIENTE: MARIA",
                                           "INICIO: 07/03/2026 08:00:00", "FINAL: 07/03/2026 11:30:00", d,
                                           "PESAGEM 1", "07/03/2026 09:15:00", "COBRE 10,00", d, "PESAGEM 2",
                                           "07/03/2026 11:30:00", "LATAO 2,50", d}));

    // Without client and times: the code line only; a weighing without a
    // time takes the start time, then the current time.
    const QList<QByteArray> curto = ticketTexts(buildBalanceiroListaEscPosBytes(
        u"  "_s, u"ab12"_s, std::nullopt, std::nullopt, pesagens, CouponFormat::mm58, agora));
    EXPECT_EQ(curto.mid(0, 4), (QList<QByteArray>{d, "LISTA DE PESAGENS", "CODIGO: AB12", d}));
    // A block ends with time, material and dashes, so the third text from the end is the time of
    // the last weighing.
    EXPECT_EQ(curto.at(curto.size() - 3), QByteArray("08/03/2026 07:00:00"));
    const QList<QByteArray> soInicio = ticketTexts(buildBalanceiroListaEscPosBytes(
        QString(), u"ab12"_s, std::nullopt, inicio, pesagens, CouponFormat::mm58, agora));
    EXPECT_EQ(soInicio.at(soInicio.size() - 3), QByteArray("07/03/2026 08:00:00"));
    // The title is bold, the weighings' blocks are never corrections.
    const QByteArray bytes =
        buildBalanceiroListaEscPosBytes(QString(), u"ab12"_s, fim, inicio, pesagens, CouponFormat::mm58, agora);
    EXPECT_TRUE(bytes.contains(ticketLine("LISTA DE PESAGENS", 0, true)));
    EXPECT_FALSE(bytes.contains("CORRECAO"));
}

TEST(BalanceiroResumoTicketTest, SummaryLines) {
    const QByteArray d = ticketDashes(48);
    // Client and code are trimmed and put in capitals. The client comes before the code here, the
    // reverse of the list ticket.
    EXPECT_EQ(ticketTexts(buildBalanceiroResumoFinalizacaoEscPosBytes(u" Ana "_s, u" x9 "_s, kTicketHora, CouponFormat::mm80)),
              (QList<QByteArray>{d, "BALANCEIRO FINALIZADO", "CLIENTE: ANA", "CODIGO: X9", "07/03/2026 09:05:04", d}));
    EXPECT_EQ(ticketTexts(buildBalanceiroResumoFinalizacaoEscPosBytes(QString(), u"x9"_s, kTicketHora, CouponFormat::mm80)),
              (QList<QByteArray>{d, "BALANCEIRO FINALIZADO", "CODIGO: X9", "07/03/2026 09:05:04", d}));
}

TEST(BalanceiroCargaCupomTicketTest, FullCouponLayout) {
    // The three rows cover a weighed material with packaging, one with neither weight nor
    // packaging, and a weighed one without a name.
    const QList<BalanceiroCargaCupomLinha> linhas = {
        {u"Cobre"_s, 120.5, true, u"bag"_s, 3},
        {u"Ferro"_s, std::nullopt, false, std::nullopt, std::nullopt},
        {QString(), 1234.5, true, std::nullopt, std::nullopt},
    };
    // The argument of two spaces adds no line to the coupon. The total is printed as passed in:
    // 120,50, although the weights in the rows add up to 1355.
    const QByteArray bytes = buildBalanceiroCargaCupomEscPosBytes(
        u"Saída de carga"_s, u" gc-12 "_s, kTicketHora, u"abc1d23"_s, u"Rui"_s, u"Sucata Sul"_s, u"  "_s, 120.5, linhas,
        CouponFormat::mm58);
    const QByteArray d = ticketDashes(32);
    // Each detail row fills 32 columns with the weight at the right: 5 for 3 BAG, 18 spaces and 9
    // for 120,50 kg. The nameless row has no name line, only its weight.
    EXPECT_EQ(ticketTexts(bytes),
              (QList<QByteArray>{d, "SAIDA DE CARGA", "GC-12", "07/03/2026 09:05:04", d, "CLIENTE: SUCATA SUL",
                                 "CAMINHAO: ABC1D23", "RESPONSAVEL: RUI", d, "COBRE",
                                 QByteArray("3 BAG") + QByteArray(18, ' ') + "120,50 kg", "FERRO",
                                 QByteArray(24, ' ') + "sem peso", QByteArray(21, ' ') + "1.234,50 kg", d, "PESO TOTAL: 120,50 kg", d, "", "Assinatura:",
                                 QByteArray(32, '_'), "", d}));
    EXPECT_TRUE(bytes.contains(ticketLine("SAIDA DE CARGA", 1, true)));
    EXPECT_TRUE(bytes.contains(ticketLine("GC-12", 1, true)));
    EXPECT_TRUE(bytes.contains(ticketLine("07/03/2026 09:05:04", 1, false)));
    EXPECT_TRUE(bytes.contains(ticketLine("COBRE", 0, true)));
    EXPECT_TRUE(bytes.contains(ticketLine("PESO TOTAL: 120,50 kg", 0, true)));

    const QList<QByteArray> vazio = ticketTexts(buildBalanceiroCargaCupomEscPosBytes(
        QString(), u"gc-1"_s, kTicketHora, QString(), QString(), QString(), QString(), 0, {}, CouponFormat::mm80));
    // A coupon without a title is headed CARGA. With the client, truck and responsible lines
    // absent too, the placeholder for materials lands at index 6 and the total at 8.
    EXPECT_EQ(vazio.at(1), QByteArray("CARGA"));
    EXPECT_EQ(vazio.at(6), QByteArray("(sem materiais)"));
    EXPECT_EQ(vazio.at(8), QByteArray("PESO TOTAL: 0,00 kg"));
}

TEST(BalanceiroTicketTextTest, PaddingFittingAndTitles) {
    struct Pad {
        QString left;
        QString right;
        int width;
        QString expected;
    };
    // Both sides are trimmed, then the gap is filled: 5 + 6 + 9 = 20 in the first row. With
    // nothing on the left, the right text is cut to the width. With a left text it gives way, 16 -
    // 8 - 1 = 7 characters for EMBALAG, but keeps at least one, so the last row comes out 17 wide
    // for a width of 10.
    const QList<Pad> pads = {
        {u" 3 BAG "_s, u" 120,50 kg"_s, 20, u"3 BAG      120,50 kg"_s},
        {QString(), u"sem peso"_s, 12, u"    sem peso"_s},
        {QString(), u"texto longo demais"_s, 8, u"texto lo"_s},
        // Too long for one line: the left gives way, the right stays whole.
        {u"EMBALAGEM GRANDE"_s, u"10,00 kg"_s, 16, u"EMBALAG 10,00 kg"_s},
        {u"ABC"_s, u"1.234.567,00 kg"_s, 10, u"A 1.234.567,00 kg"_s},
    };
    for (const Pad &p : pads) {
        EXPECT_EQ(padEsquerdaDireita(p.left, p.right, p.width), p.expected) << p.left.toStdString();
    }
    // Trimming comes before cutting, so leading spaces do not use up the width. A shorter text is
    // not padded.
    EXPECT_EQ(fit(u"  abcdef  "_s, 4), u"abcd"_s);
    EXPECT_EQ(fit(u" ab "_s, 4), u"ab"_s);

    // The known directions become fixed titles without accents, even from the bare word SAIDA.
    // Another title is only trimmed and put in capitals, so it keeps its Ê.
    const QList<std::pair<QString, QString>> titles = {
        {u"Entrada de carga"_s, u"ENTRADA DE CARGA"_s}, {u"Saída de carga"_s, u"SAIDA DE CARGA"_s},
        {u"SAIDA"_s, u"SAIDA DE CARGA"_s},           {u"  transferência "_s, u"TRANSFERÊNCIA"_s},
        {u"   "_s, u"CARGA"_s},
    };
    for (const auto &[title, expected] : titles) {
        EXPECT_EQ(tituloCargaCupom(title), expected) << title.toStdString();
    }
}
