/*
 * Checks how marker colours are read from text, written back, merged from several sources and kept
 * on the device. Merging yields one colour per dumpster id: a usable service colour wins, then the
 * device's own, then the default. A row is afterwards coloured by looking its dumpster up in that
 * merged table. Colours are held as ARGB numbers, but the written text carries no alpha.
 */
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

// Text that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up as a row without fields.
QJsonObject linhaCor(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Six digits get the alpha FF; eight digits are read alpha first, so "80FF6D00" is half
// transparent. Blanks around the text and one leading # are accepted. "0xFF6D00" is eight
// characters long, so a check of the length alone would not refuse it.
TEST(CacambasMarkerColours, ColourTextReadsSixOrEightDigitsOnly) {
    struct Case {
        const char *text;
        std::optional<QRgb> argb;
    };
    const Case cases[] = {
        {"#ff6d00", 0xFFFF6D00},   {"FF6D00 ", 0xFFFF6D00}, {"  #FF6D00", 0xFFFF6D00},
        {"80FF6D00", 0x80FF6D00},  {"#80ff6d00", 0x80FF6D00},
        {"f60", std::nullopt},     {"#f60", std::nullopt},  {"orange", std::nullopt},
        {"#GG0000", std::nullopt}, {"", std::nullopt},      {"##FF6D00", std::nullopt},
        {"+FF6D00", std::nullopt}, {"FF6D0", std::nullopt}, {"0xFF6D00", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CorArgb> read = corDeHex(QString::fromLatin1(c.text));
        // ASSERT leaves the test at once, so read.value() below is not reached on an empty
        // optional.
        ASSERT_EQ(read.has_value(), c.argb.has_value());
        if (c.argb) {
            EXPECT_EQ(read.value(), *c.argb);
        }
    }
}

TEST(CacambasMarkerColours, WrittenTextIsOpaqueUpperCaseRgb) {
    EXPECT_EQ(corParaHex(0xFF1e88e5u), QStringLiteral("#1E88E5"));
    // The leading zeros must be kept: without padding to six digits the text would be too short
    // for corDeHex to read.
    EXPECT_EQ(corParaHex(0xFF000A0Bu), QStringLiteral("#000A0B"));
    // A half-transparent colour is written without its alpha and reads back opaque.
    const QString half = corParaHex(0x80FF6D00u);
    EXPECT_EQ(half, QStringLiteral("#FF6D00"));
    EXPECT_EQ(corDeHex(half).value(), 0xFFFF6D00u);
}

TEST(CacambasMarkerColours, ServiceColourWinsAndHistoryRowsNameTheirDumpsterByCacambaIdAlone) {
    const QList<QJsonObject> cacambas{
        linhaCor(R"({"id": 7, "cor_marcador": "#1E88E5"})"),   // blue on the service
        linhaCor(R"({"id": 8})"),                               // no colour anywhere: local, else default
        linhaCor(R"({"id": 9, "cor_marcador": "f60"})"),       // unusable: the local colour
        linhaCor(R"({"id": 0, "cor_marcador": "#E53935"})"),   // no id: skipped
    };
    const QList<QJsonObject> mapa{
        linhaCor(R"({"id": 31, "cacamba_id": 10, "cor_marcador": "#43A047"})"),
    };
    const QList<QJsonObject> historico{
        // No colour of its own: the dumpster keeps the service's blue.
        linhaCor(R"({"id": 40, "cacamba_id": 7})"),
        // Its id is the allocation's: it names no dumpster 9 (nor 8).
        linhaCor(R"({"id": 9, "cor_marcador": "#D81B60"})"),
        linhaCor(R"({"id": 8, "cor_marcador": "#D81B60"})"),
        // A later usable service colour replaces an earlier one.
        linhaCor(R"({"id": 41, "cacamba_id": 10, "cor_marcador": "#8E24AA"})"),
        // A dumpster seen only in the history.
        linhaCor(R"({"id": 42, "cacamba_id": 12})"),
    };
    const QHash<qint64, CorArgb> aparelho{{7, 0xFFFDD835u}, {9, 0xFF00ACC1u},
                                         {12, 0xFF6D4C41u}};

    // Dumpster 7 is yellow on the device but stays blue, as the service has a colour for it.
    // Dumpster 9 has only an unusable service colour, so the device's 00ACC1 applies. Dumpster 10
    // takes 43A047 from the map and then 8E24AA from the history.
    const QHash<qint64, CorArgb> cores = sincronizarCores(cacambas, mapa, historico, aparelho);

    EXPECT_EQ(cores.value(7), 0xFF1E88E5u);
    EXPECT_EQ(cores.value(8), kCorMarcadorPadrao);
    EXPECT_EQ(cores.value(9), 0xFF00ACC1u);
    EXPECT_EQ(cores.value(10), 0xFF8E24AAu);
    EXPECT_EQ(cores.value(12), 0xFF6D4C41u);
    EXPECT_FALSE(cores.contains(0));
    EXPECT_FALSE(cores.contains(40));
    // The five are 7, 8, 9, 10 and 12. The count also catches allocation ids such as 31, 41 or 42
    // slipping in as dumpsters.
    EXPECT_EQ(cores.size(), 5);

    // A row's colour: by cacamba_id, else id, else the default.
    EXPECT_EQ(corMarcadorDaLinha(cores, linhaCor(R"({"id": 31, "cacamba_id": 10})")), 0xFF8E24AAu);
    EXPECT_EQ(corMarcadorDaLinha(cores, linhaCor(R"({"id": 7})")), 0xFF1E88E5u);
    EXPECT_EQ(corMarcadorDaLinha(cores, linhaCor(R"({"codigo": "C-1"})")), kCorMarcadorPadrao);
}

// Stored text that is blank, broken or not an object reads as no colours. In the last case only
// key 7 survives: 0 and -2 are not positive, "abc" is no number, "f60" is no usable colour and 12
// is not text.
TEST(CacambasMarkerColours, DeviceStoreReadsLenientlyAndRewritesOnlyReadableEntries) {
    struct Case {
        const char *stored;
        int entries;
    };
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"not json", 0},
        {R"([{"7": "#1E88E5"}])", 0},
        {R"({"7": "#1E88E5", "0": "#E53935", "abc": "#43A047", "-2": "#43A047", "8": "f60", "9": 12})", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(lerCoresDoAparelho(QString::fromUtf8(c.stored)).size(), c.entries);
    }
    // The index points at the last row of the table above, so a row added before it shifts what is
    // read here.
    const QHash<qint64, CorArgb> lidas = lerCoresDoAparelho(QString::fromUtf8(cases[4].stored));
    EXPECT_EQ(lidas.value(7), 0xFF1E88E5u);
    // Writing back what was read drops the five unusable entries for good.
    EXPECT_EQ(escreverCoresDoAparelho(lidas), QStringLiteral(R"({"7":"#1E88E5"})"));
}

}  // namespace
}  // namespace qv::cacambas
