#include "services/ponto/henry_protocol.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

QByteArray henryProtoHex(const char *spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

TEST(HenryProtocolTest, FramesPlainCommandsWithLengthAndChecksum) {
    struct Case {
        QString text;
        const char *frame;
    };
    const Case cases[] = {
        {HenryCommands::kStatus, "02 08 00 30 30 2B 52 42 2B 30 30 18 03"},
        {HenryCommands::kChavePublica, "02 08 00 30 30 2B 52 41 2B 30 30 1B 03"},
        {QString(), "02 03 00 30 30 2B 28 03"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HenryProtocol::montarFrame(c.text).toHex(' '), henryProtoHex(c.frame).toHex(' '));
    }
}

TEST(HenryProtocolTest, LongPayloadSetsTheHighLengthByteAndCarriesFrameBytesUnescaped) {
    QByteArray payload(300, '\x03');
    payload[0] = '\x02';
    const QByteArray frame = HenryProtocol::montarFrameBytes(payload);
    ASSERT_EQ(frame.size(), 305);
    EXPECT_EQ(frame.left(3).toHex(' '), QByteArray("02 2c 01"));
    EXPECT_EQ(frame.mid(3, 300), payload);
    // 0x2C ^ 0x01 ^ 0x02 ^ (299 times 0x03, odd) = 0x2C ^ 0x01 ^ 0x02 ^ 0x03.
    EXPECT_EQ(static_cast<quint8>(frame[303]), 0x2C ^ 0x01 ^ 0x02 ^ 0x03);
    EXPECT_EQ(frame.back(), '\x03');
    EXPECT_EQ(HenryProtocol::extrairPayload(frame), QString::fromLatin1(payload));
}

TEST(HenryProtocolTest, RefusesToFrameTextOutsideAscii) {
    EXPECT_THROW(HenryProtocol::montarFrame(QStringLiteral("EA+00+usuário")), HenryEncodingError);
}

TEST(HenryProtocolTest, ExtractsThePayloadOfOneWholeFrameOnly) {
    const QByteArray frame = HenryProtocol::montarFrame(QStringLiteral("RB+00"));
    EXPECT_EQ(HenryProtocol::extrairPayload(frame), QStringLiteral("00+RB+00"));

    QByteArray wrongChecksum = frame;
    wrongChecksum[frame.size() - 2] = '\x7F';
    EXPECT_EQ(HenryProtocol::extrairPayload(wrongChecksum), QStringLiteral("00+RB+00"));
    // Bytes after the frame are ignored while the buffer still ends with 0x03.
    EXPECT_EQ(HenryProtocol::extrairPayload(frame + QByteArray("\x01\x03", 2)), QStringLiteral("00+RB+00"));

    const QByteArray high = HenryProtocol::montarFrameBytes(QByteArray("\xE9\xFF", 2));
    EXPECT_EQ(HenryProtocol::extrairPayload(high), QString(QChar(0xE9)) + QChar(0xFF));

    const QByteArray refused[] = {
        henryProtoHex("02 00 00 00 03"),   // declared length 0
        QByteArray(1, '\x05') + frame.mid(1),
        frame.left(frame.size() - 1),      // no end byte
        henryProtoHex("02 09 00 30 30 2B 52 42 2B 30 30 18 03"),  // shorter than declared
        henryProtoHex("02 01 03"),
    };
    for (const QByteArray &bytes : refused) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        EXPECT_FALSE(HenryProtocol::extrairPayload(bytes).has_value());
    }
}

TEST(HenryProtocolTest, InterpretsRepliesIntoCodeAndData) {
    struct Case {
        const char *reply;
        const char *codigo;
        const char *dados;
    };
    const Case cases[] = {
        {"01+RQ+000+]25]", "000", "25"},
        {"01+XX+000abc", "000", "abc"},
        {"01+XX+0001+a+b", "000", "a+b"},
        {"01+XX+000xyz+data", "000", "data"},
        {"01+XX+12", "12", ""},
        {"01+XX+000+]]", "000", ""},
        {"01+XX+000+]]x]]", "000", "]x]"},
        {"01+RB+000+ ]ABC123] ", "000", "]ABC123]"},
        {"01+RQ+015", "015", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const std::optional<HenryResposta> r = HenryProtocol::interpretar(QString::fromLatin1(c.reply));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(r->dados, QString::fromLatin1(c.dados));
        EXPECT_EQ(r->bruto, QString::fromLatin1(c.reply));
        EXPECT_EQ(r->sucesso(), QByteArray(c.codigo) == "000");
    }
    EXPECT_FALSE(HenryProtocol::interpretar(QStringLiteral("01+XX")).has_value());
    EXPECT_FALSE(HenryProtocol::interpretar(QString()).has_value());
}

TEST(HenryProtocolTest, ListsRecordsByCount) {
    EXPECT_EQ(HenryCommands::listarRegistrosNsr(25), QStringLiteral("01+RR+00+N]25]1"));
    EXPECT_EQ(HenryCommands::listarRegistrosNsr(100), QStringLiteral("01+RR+00+N]100]1"));
}

}  // namespace
}  // namespace qv::test
