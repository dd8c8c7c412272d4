#include "services/ponto/henry_session.h"

#include "async_helpers.h"
#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/errors/socket_error.h"
#include "core/errors/state_error.h"
#include "loopback_address.h"
#include "stand_in_time_clock.h"


#include <gtest/gtest.h>

namespace qv {

struct HenrySessionTestAccess {
    // Bytes of the clock reached the open read.
    static bool recebeuBytes(const HenrySession &session) { return session.m_bytesNaLeitura; }
};

}  // namespace qv

namespace qv::test {
namespace {

using namespace Qt::StringLiterals;
using Delivery = StandInTimeClock::Delivery;
using Reply = StandInTimeClock::Reply;

// A task left running on the event loop, its outcome kept for the test.
template <typename T>
struct HenryRunning {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<> henryRunInto(QCoro::Task<T> task, std::shared_ptr<HenryRunning<T>> out) {
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

QString henryStateMessage(const std::function<void()> &call) {
    try {
        call();
    } catch (const StateError &e) {
        return e.message();
    }
    return u"(no StateError)"_s;
}

class HenrySessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(31)))) << clock.errorString().toStdString();
    }
    void TearDown() override { runTask(session.desconectar()); }

    void login() {
        runTask(session.conectar());
        runTask(session.autenticar());
    }

    StandInTimeClock clock;
    HenrySession session{ownLoopbackIp(31), 3000, u"user"_s, u"pass"_s};
};

TEST_F(HenrySessionTest, LoginPacketDecryptsWithTheClockKeyToUserPasswordAndSessionKey) {
    login();
    EXPECT_TRUE(session.isAutenticado());
    ASSERT_EQ(clock.receivedTexts().size(), 2);
    EXPECT_EQ(clock.receivedTexts()[0], u"RA+00"_s);
    EXPECT_TRUE(clock.receivedTexts()[1].startsWith(u"EA+00+"_s));

    // Decrypted by the openssl tool, not by the stand-in.
    QString why;
    const std::optional<QByteArray> packet =
        runOpensslTool({u"pkeyutl"_s, u"-decrypt"_s, u"-inkey"_s, StandInTimeClock::privateKeyPath()},
                       clock.lastLoginCipher(), &why);
    ASSERT_TRUE(packet) << why.toStdString();
    ASSERT_TRUE(packet->startsWith("0]user]pass]")) << packet->constData();
    const QByteArray keyText = packet->mid(12);
    EXPECT_EQ(keyText.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(keyText).size(), 16);
    EXPECT_EQ(clock.lastLoginCipher().size(), StandInTimeClock::modulus().size());
}

TEST_F(HenrySessionTest, CommandIsSentAesCbcEncryptedWithZeroPaddingAndTheReplyIsRead) {
    clock.setPunches({u"1]123]10/05/2024 08:01:00]1"_s, u"2]456]10/05/2024 08:02:00]1"_s});
    login();
    const std::optional<HenryResposta> reply = runTask(session.comando(HenryCommands::listarRegistrosNsr(25)));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->codigo, u"000"_s);
    EXPECT_EQ(reply->dados, u"1]123]10/05/2024 08:01:00]1\n2]456]10/05/2024 08:02:00]1"_s);

    const StandInTimeClock::Received &sent = clock.received().back();
    ASSERT_TRUE(sent.encrypted);
    ASSERT_EQ(sent.payload.size(), 32);  // vector and one block

    QString why;
    const std::optional<QByteArray> plain = runOpensslTool(
        {u"enc"_s, u"-d"_s, u"-aes-128-cbc"_s, u"-nopad"_s, u"-K"_s, QString::fromLatin1(clock.sessionKey().toHex()),
         u"-iv"_s, QString::fromLatin1(sent.payload.left(16).toHex())},
        sent.payload.mid(16), &why);
    ASSERT_TRUE(plain) << why.toStdString();
    EXPECT_EQ(*plain, QByteArray("01+RR+00+N]25]1") + '0');
}

TEST_F(HenrySessionTest, EachReplyIsDeliveredOnceWhateverWayItsBytesArrive) {
    struct Case {
        const char *name;
        Delivery delivery;
    };
    const Case cases[] = {
        {"byte by byte", Delivery::ByteByByte},
        {"after noise and a false start", Delivery::AfterNoise},
        {"whole", Delivery::Whole},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StandInTimeClock::Script script;
        script.delivery = c.delivery;
        script.commands[u"01+RQ+00+R"_s] = Reply::of(u"01+RQ+000+]R]57]"_s);
        clock.setScript(script);
        login();
        const std::optional<HenryResposta> reply = runTask(session.comando(HenryCommands::kQuantidadeRegistros));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->codigo, u"000"_s);
        EXPECT_EQ(reply->dados, u"R]57"_s);
        runTask(session.desconectar());
    }
}

TEST_F(HenrySessionTest, TwoRepliesInOneWriteAnswerTwoCommandsInTurn) {
    StandInTimeClock::Script script;
    Reply both = Reply::of(u"01+RQ+000+]3]"_s);
    both.second = u"01+RR+000+1]9]10/05/2024 08:01:00]1"_s;
    script.commands[u"01+RQ+00+R"_s] = both;
    script.commands[HenryCommands::listarRegistrosNsr(3)] = Reply::noAnswer();
    clock.setScript(script);
    login();
    const std::optional<HenryResposta> first = runTask(session.comando(HenryCommands::kQuantidadeRegistros));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dados, u"3"_s);
    const std::optional<HenryResposta> second = runTask(session.comando(HenryCommands::listarRegistrosNsr(3)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bruto, u"01+RR+000+1]9]10/05/2024 08:01:00]1"_s);
}

TEST_F(HenrySessionTest, PlainAnswersToEncryptedCommandsAreUnderstood) {
    StandInTimeClock::Script script;
    script.commands[u"01+RQ+00+R"_s] = Reply::plainOf(u"01+RQ+015"_s);
    // Two blocks' worth of plain text: read as it stands, not decrypted.
    script.commands[u"01+XX+00+A"_s] = Reply::plainOf(u"01+RQ+015+SESSAO NAO PERMITIDA!!"_s);
    clock.setScript(script);
    login();
    const std::optional<HenryResposta> refused = runTask(session.comando(HenryCommands::kQuantidadeRegistros));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->codigo, u"015"_s);
    EXPECT_FALSE(refused->sucesso());
    const std::optional<HenryResposta> text = runTask(session.comando(u"01+XX+00+A"_s));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->dados, u"SESSAO NAO PERMITIDA!!"_s);
}

TEST_F(HenrySessionTest, ClockSilentAfterLoginEndsTheCommandAfterSixSecondsWithNoReply) {
    FakeClock fake;
    ScopedClock scoped(&fake);
    StandInTimeClock::Script script;
    script.silentAfterLogin = true;
    clock.setScript(script);
    login();

    auto running = std::make_shared<HenryRunning<std::optional<HenryResposta>>>();
    auto task = henryRunInto(session.comando(HenryCommands::kQuantidadeRegistros), running);
    ASSERT_TRUE(waitUntil([&] { return clock.received().size() == 3; }));
    fake.advance(std::chrono::milliseconds(5999));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(running->done);
    fake.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    ASSERT_FALSE(running->error);
    EXPECT_FALSE(running->value->has_value());
    EXPECT_EQ(session.motivoSemResposta(),
              u"O relógio em "_s + ownLoopbackIp(31) + u":3000 parou de responder (nada em 6 s)."_s);
}

// A command without a reply says what happened: the clock cut the
// connection halfway through its answer, or sent a frame that does not read.
TEST_F(HenrySessionTest, ACutOrABrokenReplySaysWhatHappened) {
    FakeClock fake;
    ScopedClock scoped(&fake);
    const struct {
        const char *name;
        StandInTimeClock::Delivery delivery;
        QString motivo;
    } cases[] = {
        {"cut", StandInTimeClock::Delivery::CutMidway,
         u"O relógio em "_s + ownLoopbackIp(31) + u":3000 encerrou a conexão no meio da transferência."_s},
        {"broken", StandInTimeClock::Delivery::Broken,
         u"O relógio em "_s + ownLoopbackIp(31) + u":3000 enviou uma resposta que não se lê (quadro inválido)."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StandInTimeClock::Script script;
        script.commands.insert(u"01+RQ+00+R"_s, Reply::of(u"01+RQ+000+]5]"_s, c.delivery));
        clock.setScript(script);
        login();
        auto running = std::make_shared<HenryRunning<std::optional<HenryResposta>>>();
        auto task = henryRunInto(session.comando(HenryCommands::kQuantidadeRegistros), running);
        ASSERT_TRUE(waitUntil([&] { return clock.received().size() >= 3 && clock.received().back().encrypted; }));
        if (c.delivery == StandInTimeClock::Delivery::Broken) {
            ASSERT_TRUE(waitUntil([&] { return HenrySessionTestAccess::recebeuBytes(session); }));
            fake.advance(HenrySession::kTimeout);
        }
        ASSERT_TRUE(waitUntil([&] { return running->done; }));
        ASSERT_FALSE(running->error);
        EXPECT_FALSE(running->value->has_value());
        EXPECT_EQ(session.motivoSemResposta(), c.motivo);
        runTask(session.desconectar());
    }
}

TEST_F(HenrySessionTest, HandshakeFailuresCarryTheirTexts) {
    FakeClock fake;
    ScopedClock scoped(&fake);
    struct Case {
        const char *name;
        StandInTimeClock::Script script;
        bool wrongPassword = false;
        const char *unansweredPrefix = nullptr;
        QString message;
    };
    StandInTimeClock::Script refusedKey;
    refusedKey.publicKey = Reply::of(u"01+RA+009"_s);
    StandInTimeClock::Script silentKey;
    silentKey.publicKey = Reply::noAnswer();
    StandInTimeClock::Script badKey;
    badKey.publicKey = Reply::of(u"01+RA+000+semchave"_s);
    StandInTimeClock::Script silentLogin;
    silentLogin.login = Reply::noAnswer();
    const Case cases[] = {
        {"key refused", refusedKey, false, nullptr, u"O relógio recusou abrir a sessão criptografada (Falha RA: 009)."_s},
        {"key unanswered", silentKey, false, "RA+00",
         u"O relógio em "_s + ownLoopbackIp(31) + u":3000 parou de responder (nada em 6 s)."_s},
        {"key without modulus and exponent", badKey, false, nullptr, u"Resposta RA invalida: semchave"_s},
        {"login refused", {}, true, nullptr,
         u"Usuário ou senha de integração recusados pelo relógio: confira a senha de integração do dispositivo "
         u"(Falha EA: 010)."_s},
        {"login unanswered", silentLogin, false, "EA+00+",
         u"O relógio em "_s + ownLoopbackIp(31) + u":3000 parou de responder (nada em 6 s)."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.setScript(c.script);
        clock.setCredentials(u"user"_s, c.wrongPassword ? u"other"_s : u"pass"_s);
        runTask(session.conectar());
        auto running = std::make_shared<HenryRunning<bool>>();
        auto handshake = [](HenrySession &s) -> QCoro::Task<bool> {
            co_await s.autenticar();
            co_return true;
        };
        auto task = henryRunInto(handshake(session), running);
        if (c.unansweredPrefix) {
            const int connection = clock.connectionCount();
            ASSERT_TRUE(waitUntil([&] {
                return !clock.received().isEmpty() && clock.received().back().connection == connection &&
                       clock.received().back().text.startsWith(QLatin1String(c.unansweredPrefix));
            }));
            fake.advance(HenrySession::kTimeout);
        }
        ASSERT_TRUE(waitUntil([&] { return running->done; }));
        ASSERT_TRUE(running->error);
        EXPECT_EQ(henryStateMessage([&] { std::rethrow_exception(running->error); }), c.message);
        EXPECT_FALSE(session.isAutenticado());
        runTask(session.desconectar());
    }
}

TEST_F(HenrySessionTest, CallsOutOfTurnFailWithStateErrors) {
    StandInTimeClock::Script script;
    script.silentAfterLogin = true;
    clock.setScript(script);
    EXPECT_EQ(henryStateMessage([&] { runTask(session.autenticar()); }), u"Socket nao conectado"_s);
    EXPECT_EQ(henryStateMessage([&] { runTask(session.comando(u"01+RQ+00+R"_s)); }), u"Sessao nao autenticada."_s);
    runTask(session.conectar());
    EXPECT_EQ(henryStateMessage([&] { runTask(session.comando(u"01+RQ+00+R"_s)); }), u"Sessao nao autenticada."_s);
    runTask(session.autenticar());
    auto running = std::make_shared<HenryRunning<std::optional<HenryResposta>>>();
    auto first = henryRunInto(session.comando(u"01+RQ+00+R"_s), running);
    EXPECT_EQ(henryStateMessage([&] { runTask(session.comando(u"01+RQ+00+R"_s)); }),
              u"Leitura TCP pendente na sessao Henry."_s);
    // Disconnecting ends the waiting command with no reply, and forgets the key.
    runTask(session.desconectar());
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    EXPECT_FALSE(running->error);
    EXPECT_FALSE(running->value->has_value());
    EXPECT_EQ(henryStateMessage([&] { runTask(session.comando(u"01+RQ+00+R"_s)); }), u"Sessao nao autenticada."_s);
    runTask(session.desconectar());
}

TEST_F(HenrySessionTest, ASecondSessionWithTheSameClockWaitsUntilTheFirstDisconnects) {
    login();
    EXPECT_TRUE(PontoDeviceConversation::ocupado(ownLoopbackIp(31)));
    HenrySession other(ownLoopbackIp(31), 3000, u"user"_s, u"pass"_s);
    auto running = std::make_shared<HenryRunning<bool>>();
    auto connect = [](HenrySession &s) -> QCoro::Task<bool> {
        co_await s.conectar();
        co_return true;
    };
    auto task = henryRunInto(connect(other), running);
    ASSERT_TRUE(waitUntil([&] { return PontoDeviceConversation::aguardando(ownLoopbackIp(31)) == 1; }));
    EXPECT_FALSE(running->done);
    EXPECT_EQ(clock.connectionCount(), 1);

    runTask(session.desconectar());
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    EXPECT_FALSE(running->error);
    EXPECT_TRUE(waitUntil([&] { return clock.connectionCount() == 2; }));
    runTask(other.desconectar());
    EXPECT_FALSE(PontoDeviceConversation::ocupado(ownLoopbackIp(31)));
}

TEST(HenrySessionConnectTest, RefusedConnectionReachesTheCallerAndNeverConnectedSessionDisconnects) {
    HenrySession session(ownRefusingIp(), 3000, u"u"_s, u"p"_s);
    runTask(session.desconectar());
    try {
        runTask(session.conectar());
        ADD_FAILURE() << "a refused connection connected";
    } catch (const SocketError &erro) {
        // The shared Portuguese text, never Qt's English one.
        EXPECT_EQ(erro.message(), u"Conexão recusada em "_s + ownRefusingIp() + u":3000."_s);
    }
    EXPECT_FALSE(session.isConectado());
    EXPECT_FALSE(PontoDeviceConversation::ocupado(ownRefusingIp()));
    runTask(session.desconectar());
    runTask(session.desconectar());
}

TEST(HenryCryptoTest, PadsWithAsciiZerosToWholeBlocks) {
    const std::pair<QString, QByteArray> cases[] = {
        {QString(), QByteArray()},
        {u"01+RR+00+N]25]1"_s, QByteArray("01+RR+00+N]25]10")},
        {u"0123456789abcdef"_s, QByteArray("0123456789abcdef")},
        {u"0123456789abcdefg"_s, QByteArray("0123456789abcdefg") + QByteArray(15, '0')},
    };
    for (const auto &[text, padded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(HenryCrypto::padComZerosAscii(text), padded);
    }
    EXPECT_THROW(HenryCrypto::padComZerosAscii(u"ação"_s), HenryEncodingError);
}

TEST(HenryCryptoTest, EncryptedPayloadReadsBackLosingTrailingZeros) {
    const QByteArray key = HenryCrypto::gerarChaveAes();
    const QByteArray iv = HenryCrypto::gerarChaveAes();
    ASSERT_EQ(key.size(), 16);
    EXPECT_NE(key, iv);
    const QByteArray payload = HenryCrypto::criptografarAes(key, u"01+XX+000+10"_s, iv);
    EXPECT_EQ(payload.left(16), iv);
    EXPECT_EQ(payload.size(), 32);
    EXPECT_EQ(HenryCrypto::descriptografarAes(key, payload), u"01+XX+000+1"_s);
    // The vector alone for an empty text.
    EXPECT_EQ(HenryCrypto::criptografarAes(key, QString(), iv), iv);
    EXPECT_EQ(HenryCrypto::descriptografarAes(key, QByteArray("01+RQ+015\xE9", 10)), u"01+RQ+015\u00e9"_s);
    EXPECT_THROW(HenryCrypto::descriptografarAes(key, payload.left(20)), crypto::CryptoError);
    // A byte above 0x7F in the decrypted text reads as the replacement character.
    const QByteArray high = iv + crypto::aes128CbcEncryptNoPadding(key, iv, QByteArray("01+XX+000+\xFFz0000", 16));
    EXPECT_EQ(HenryCrypto::descriptografarAes(key, high), u"01+XX+000+\ufffdz"_s);
    // A reply that ends in its status code keeps the code's zeros.
    for (const QString &reply : {u"01+RQ+000"_s, u"01+EA+010"_s, u"01+RR+100"_s}) {
        EXPECT_EQ(HenryCrypto::descriptografarAes(key, HenryCrypto::criptografarAes(key, reply, iv)), reply);
    }
}

TEST(HenryCryptoTest, ReadsThePublicKeyFromTheKeyReply) {
    const QByteArray modulus = QByteArray::fromHex("00c3a1");
    const QString mod = QString::fromLatin1(modulus.toBase64());  // "AMOh"
    const QString unpadded = QString::fromLatin1(QByteArray::fromHex("c3a1b2").toBase64()).remove(u'=');
    const HenryChavePublica plain = HenryCrypto::parseChavePublica(mod + u"]AQAB"_s);
    EXPECT_EQ(plain.modulo.toHex(), QByteArray("c3a1"));
    EXPECT_EQ(plain.expoente.toHex(), QByteArray("010001"));
    const HenryChavePublica marked = HenryCrypto::parseChavePublica(u" 01+RA+000+\r\n"_s + mod + u"]AQAB]extra\n"_s);
    EXPECT_EQ(marked.modulo.toHex(), QByteArray("c3a1"));
    const HenryChavePublica noPadding = HenryCrypto::parseChavePublica(unpadded + u"]AQAB"_s);
    EXPECT_EQ(noPadding.modulo.toHex(), QByteArray("c3a1b2"));

    EXPECT_EQ(henryStateMessage([] { HenryCrypto::parseChavePublica(u"AQAB"_s); }), u"Resposta RA invalida: AQAB"_s);
    EXPECT_EQ(henryStateMessage([] { HenryCrypto::parseChavePublica(u"01+RA+000+AQAB"_s); }),
              u"Chave RSA incompleta: AQAB"_s);
    EXPECT_THROW(HenryCrypto::parseChavePublica(u"A*B]AQAB"_s), crypto::CryptoError);
}

TEST(HenryCryptoTest, LoginPacketAndItsRsaForm) {
    const QByteArray key(16, '\x01');
    EXPECT_EQ(HenryCrypto::montarPacoteAuth(key, u"admin"_s, u"1234"_s), u"0]admin]1234]AQEBAQEBAQEBAQEBAQEBAQ=="_s);
    const HenryChavePublica clockKey{StandInTimeClock::modulus(), StandInTimeClock::publicExponent()};
    ASSERT_FALSE(clockKey.modulo.isEmpty());
    EXPECT_THROW(HenryCrypto::criptografarAuthRsa(clockKey, u"0]joão]x]"_s), HenryEncodingError);
    EXPECT_THROW(HenryCrypto::criptografarAuthRsa(clockKey, QString(200, u'a')), crypto::CryptoError);
    const QString first = HenryCrypto::criptografarAuthRsa(clockKey, u"0]a]b]"_s);
    // Random padding: the same packet never encrypts the same way twice.
    EXPECT_NE(first, HenryCrypto::criptografarAuthRsa(clockKey, u"0]a]b]"_s));
    EXPECT_EQ(crypto::base64Decode(first).size(), clockKey.modulo.size());
}

}  // namespace
}  // namespace qv::test
