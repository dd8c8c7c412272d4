/*
 * Checks BalancaParser as pure text functions: reading a weight, reading the stability flag,
 * cutting a stream into frames and expanding the poll command. The weight and flag tests run
 * tables of lines, each with its protocol, because the same text may give different results under
 * different protocols. An empty optional in a table means that the parser must refuse the line,
 * which is not the same as a weight of zero or a flag of false.
 */
#include "services/balanca/balanca_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace qv;

namespace {

constexpr auto kAuto = BalancaProtocolo::automatico;
constexpr auto kToledo = BalancaProtocolo::toledoPrix;
constexpr auto kLinha = BalancaProtocolo::linhaNumerica;

// linha is decoded as Latin-1, so control bytes in a row reach the parser as single characters.
struct BalancaParserCaso {
    const char *linha;
    BalancaProtocolo protocolo;
    std::optional<double> peso;
};

}  // namespace

TEST(BalancaParserTest, WeightsOfEveryProtocol) {
    // Pairs of rows mark the borders between rules. "9600 kg" is a weight in automatic mode but is
    // refused in line mode; "0" alone is refused there while "0 kg" is a real zero. A log line
    // such as "I (1234) balanca_tx: enviado 350" gives nothing, yet the Peso label in "balanca_tx:
    // Peso: 3,2 kg" still counts. Leading zeros do not change the value: "+0012340" is 12340.
    const std::vector<BalancaParserCaso> casos = {
        // ESP bridge label, Toledo/Prix frames and a Filizola frame.
        {"Peso: 12,5 kg", kAuto, 12.5},
        {"ST,GS,+012.50kg", kAuto, 12.5},
        {"US,GS,+012.50kg", kAuto, 12.5},
        {"ST,NT,  1520", kAuto, 1520},
        {"PB: 830,5", kAuto, 830.5},
        {"+0012340", kAuto, 12340},
        {"I (1234) balanca_tx: enviado 350", kAuto, std::nullopt},
        {"W (88) wifi: retry 3", kAuto, std::nullopt},
        {"balanca_tx: Peso: 3,2 kg", kAuto, 3.2},
        {"9600 kg", kAuto, 9600},
        {"999999", kAuto, 999999},
        {"", kAuto, std::nullopt},
        {"\x02\x01   \x7f", kAuto, std::nullopt},
        // Toledo/Prix protocol: no Filizola, the log filter, then plain numbers.
        {"ST,GS,+000.80kg", kToledo, 0.8},
        {"+0012340", kToledo, 12340},
        {"D (12) mdns 4500", kToledo, std::nullopt},
        {"peso 250", kToledo, 250},
        // Line-number mode: scored plain numbers only.
        {"COM3 9600 123.4", kLinha, 123.4},
        {"0", kLinha, std::nullopt},
        {"0 kg", kLinha, 0.0},
        {"9600", kLinha, std::nullopt},
        {"9600 kg", kLinha, std::nullopt},
        {"1234567", kLinha, std::nullopt},
        {"peso 15 tara 15", kLinha, 15},
        {"I (250) 250 kg", kLinha, std::nullopt},
        {"Peso: 12,5 kg", kLinha, 12.5},
        {"sem numero", kLinha, std::nullopt},
        // Negative readings keep their sign in every protocol.
        {"-5,0 kg", kAuto, -5.0},
        {"ST,GS,-012.50kg", kAuto, -12.5},
        {"-5,0 kg", kLinha, -5.0},
        {"-0,0 kg", kLinha, 0.0},
        {"-1234", kLinha, -1234},
        {"-0012340", kAuto, -12340},
    };
    for (const BalancaParserCaso &caso : casos) {
        // The trace names the protocol too, since some lines appear under more than one.
        SCOPED_TRACE(::testing::Message() << caso.linha << " / " << balancaProtocoloId(caso.protocolo).toStdString());
        const std::optional<double> peso = BalancaParser::extrairPeso(QString::fromLatin1(caso.linha), caso.protocolo);
        // This has to be an ASSERT: the lines below dereference caso.peso whenever the parser
        // returned a weight.
        ASSERT_EQ(peso.has_value(), caso.peso.has_value());
        if (peso) {
            EXPECT_DOUBLE_EQ(*peso, *caso.peso);
            // -0.0 compares equal to 0.0, so the check above cannot tell them apart; the sign bit
            // does. "-0,0 kg" is the row that needs it.
            EXPECT_FALSE(std::signbit(*peso) && *peso == 0.0) << "negative zero";
        }
    }
}

TEST(BalancaParserTest, NoPatternReadsAWeightAboveTheScaleMaximum) {
    // The limit is inclusive: 999999 is read and 1000000 is not. A line refused by one pattern
    // must not be picked up by another, for instance as a shorter piece of its digits, so the
    // expected result is no weight at all. The limit applies to negative readings as well.
    const std::vector<BalancaParserCaso> casos = {
        {"Peso: 99999999999999999999999 kg", kAuto, std::nullopt},  // label: 1e23 kg
        {"Peso: 1000000 kg", kAuto, std::nullopt},
        {"Peso: 999999 kg", kAuto, 999999},
        {"ST,GS,+1000000.0kg", kAuto, std::nullopt},
        {"ST,GS,+1000000.0kg", kToledo, std::nullopt},
        {"US,GS,-1000000", kToledo, std::nullopt},                  // status word pattern, negative
        {"ST,NT,  99999999999", kAuto, std::nullopt},
        {"PB: 5000000", kAuto, std::nullopt},
        {"+01234567", kAuto, std::nullopt},                         // Filizola: sign and digits
        {"1234567", kAuto, std::nullopt},                           // Filizola: a run of digits
        {"12345678", kLinha, std::nullopt},
    };
    for (const BalancaParserCaso &caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.linha << " / " << balancaProtocoloId(caso.protocolo).toStdString());
        const std::optional<double> peso = BalancaParser::extrairPeso(QString::fromLatin1(caso.linha), caso.protocolo);
        EXPECT_EQ(peso, caso.peso);
    }
}

TEST(BalancaParserTest, StabilityFlagOfTheFrame) {
    struct Caso {
        const char *linha;
        BalancaProtocolo protocolo;
        std::optional<bool> estavel;
    };
    // ST gives true, US and NT give false, and an unknown word such as UU gives no flag. Case and
    // spaces around the word are ignored, but it must stand whole: the ST that ends "TEST" does
    // not count. Line mode gives no flag even for a valid ST frame.
    const std::vector<Caso> casos = {
        {"ST,GS,+012.50kg", kAuto, true},  {"st , gs,+1kg", kToledo, true}, {"US,GS,+012.50kg", kAuto, false},
        {"NT,GS,+1.0kg", kToledo, false},  {"UU,GS,+1.0kg", kAuto, std::nullopt},
        {"12.5 kg", kAuto, std::nullopt}, {"ST,GS,+012.50kg", kLinha, std::nullopt},
        {"", kAuto, std::nullopt},         {"TEST,GS,1kg", kAuto, std::nullopt},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.linha);
        EXPECT_EQ(BalancaParser::extrairEstabilidadeProtocolo(QString::fromLatin1(caso.linha), caso.protocolo),
                  caso.estavel);
    }
}

TEST(BalancaParserTest, StreamIsCutAtEveryFrameEnd) {
    EXPECT_TRUE(BalancaParser::dividirFluxo("").frames.isEmpty());
    EXPECT_EQ(BalancaParser::dividirFluxo("").resto, "");

    // Text without a frame end comes back whole as resto, so a caller can put the next chunk after
    // it.
    const BalancaParser::Fluxo semFim = BalancaParser::dividirFluxo("ST,GS,+012");
    EXPECT_TRUE(semFim.frames.isEmpty());
    EXPECT_EQ(semFim.resto, "ST,GS,+012");

    // CR LF closes one frame, without an empty frame between the two characters.
    const BalancaParser::Fluxo crlf = BalancaParser::dividirFluxo("12.5 kg\r\n13.0 kg\r\n");
    EXPECT_EQ(crlf.frames, (QStringList{"12.5 kg", "13.0 kg"}));
    EXPECT_EQ(crlf.resto, "");

    // The literal is split because a hex escape takes in all hex digits that follow: "\x02A" would
    // be one character, not \x02 and A. Runs of ends, and a piece holding just blanks and a
    // control character, yield no frame.
    const QString controles = QStringLiteral("\x02" "A\x03" "B\x04" "C\x05" "D\x0b" "E\r\r\n\n" " \x01 \r" "F");
    const BalancaParser::Fluxo cortado = BalancaParser::dividirFluxo(controles);
    EXPECT_EQ(cortado.frames, (QStringList{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(cortado.resto, "F");
}

TEST(BalancaParserTest, PollCommandEscapes) {
    // An escaped CR LF pair collapses into one LF, while the reversed pair further down keeps both
    // characters.
    EXPECT_EQ(BalancaParser::expandirComando("W\\r\\n"), "W\n");
    EXPECT_EQ(BalancaParser::expandirComando("P\\r"), "P\r");
    EXPECT_EQ(BalancaParser::expandirComando("A\\tB\\n"), "A\tB\n");
    EXPECT_EQ(BalancaParser::expandirComando("\\n\\r"), "\n\r");
    // An unknown escape stays as typed, backslash included.
    EXPECT_EQ(BalancaParser::expandirComando("C:\\x"), "C:\\x");
    EXPECT_EQ(BalancaParser::expandirComando(""), "");
}
