#pragma once

// One TCP conversation with a Henry/Evo time clock: connect, log in with the
// clock's RSA public key while handing over a fresh AES-128 session key, then
// send commands encrypted with that key and read the replies.
//
//   HenrySession sessao(host, porta, usuario, senha);
//   co_await sessao.conectar();       // SocketError when the clock is not reached
//   co_await sessao.autenticar();     // StateError "Falha RA: …" / "Falha EA: …"
//   auto r = co_await sessao.comando(HenryCommands::kQuantidadeRegistros);
//   co_await sessao.desconectar();    // always, on every path; never fails
//
// A session holds its host's turn (PontoDeviceConversation) from conectar()
// to desconectar(), so a web API call or another session on the same clock
// waits for it; the plain status probe does not. Disconnect before calling
// EvoHttpService on the same host: the turn is not re-entrant.
//
// Every wait (the connection and each reply) is bounded by kTimeout on the
// Clock; the wait for the turn is not. A reply that does not come in time is no error: comando() yields
// none. Nothing here logs: the login packet carries the device password.

#include "services/ponto/henry_protocol.h"
#include "services/ponto/ponto_device_conversation.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QTcpSocket;

namespace qv {

class ClockTimer;

// The clock's RSA public key: modulus and public exponent as unsigned
// big-endian numbers, without leading zero bytes.
struct HenryChavePublica {
    QByteArray modulo;
    QByteArray expoente;
};

// The cipher work of a session. Keys and vectors come from the system's
// secure random source; nothing is built in.
class HenryCrypto {
public:
    static constexpr int kTamanhoBloco = 16;

    // 16 fresh random bytes: a session key or an initialisation vector.
    static QByteArray gerarChaveAes();
    // The text's ASCII bytes extended with '0' (0x30) to a multiple of 16
    // (unchanged when already one; empty stays empty). A character outside
    // 7-bit ASCII throws HenryEncodingError.
    static QByteArray padComZerosAscii(const QString &text);
    // The vector followed by the AES-128-CBC encryption of the padded text.
    static QByteArray criptografarAes(const QByteArray &key, const QString &text, const QByteArray &iv);
    // The text of an encrypted payload (vector + cipher text): decrypted,
    // read as ASCII (a byte above 0x7F becomes U+FFFD), every trailing '0'
    // removed and trimmed. A payload of 16 bytes or fewer is its Latin-1
    // text; a cipher text that is not whole blocks throws crypto::CryptoError.
    static QString descriptografarAes(const QByteArray &key, const QByteArray &bytes);
    // "0]" user "]" password "]" and the Base64 of the session key.
    static QString montarPacoteAuth(const QByteArray &key, const QString &user, const QString &password);
    // Base64 of the RSA PKCS #1 v1.5 encryption of the text's ASCII bytes.
    // Non-ASCII text throws HenryEncodingError (without the text); a text
    // too long for the key throws crypto::CryptoError.
    static QString criptografarAuthRsa(const HenryChavePublica &publicKey, const QString &text);
    // The public key from the data of the "RA+00" reply: "modulus]exponent",
    // each in Base64 (padding optional). Throws StateError ("Resposta RA
    // invalida: …", "Chave RSA incompleta: …") or crypto::CryptoError.
    static HenryChavePublica parseChavePublica(const QString &text);

private:
    static QByteArray base64ToBigInt(const QString &text);
};

class HenrySession final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeout{6000};

    HenrySession(QString host, int porta, QString usuarioLogin, QString senhaLogin, QObject *parent = nullptr);
    ~HenrySession() override;

    const QString &host() const { return m_host; }
    int porta() const { return m_porta; }
    const QString &usuarioLogin() const { return m_usuarioLogin; }
    bool isConectado() const;
    bool isAutenticado() const { return m_autenticado; }

    // Takes the host's turn and opens the connection (closing any earlier
    // one first; a failed attempt hands the turn on). Throws
    // SocketError when it is refused, unreachable or not made in kTimeout.
    QCoro::Task<> conectar();
    // The handshake: "RA+00" for the public key, then "EA+00+" with the
    // RSA-encrypted login packet. Throws StateError when not connected or
    // refused; a login with characters outside ASCII throws HenryEncodingError.
    QCoro::Task<> autenticar();
    // One encrypted command and its reply; none when nothing usable came
    // back in time (motivoSemResposta says why). Throws StateError before a
    // successful handshake, without a connection, or while another command
    // waits.
    QCoro::Task<std::optional<HenryResposta>> comando(QString text);
    // Why the last exchange gave no reply, for the user: the clock cut the
    // connection, sent a frame that does not read, or said nothing in
    // kTimeout. Empty after an exchange that gave a reply.
    const QString &motivoSemResposta() const { return m_motivoSemResposta; }
    // Closes everything, forgets the key and hands the host's turn on; safe
    // at any time, repeatedly.
    QCoro::Task<> desconectar();

Q_SIGNALS:
    void leituraConcluida();
    void conexaoConcluida();

private:
    friend struct HenrySessionTestAccess;

    QCoro::Task<std::optional<HenryResposta>> enviarPlain(QString text);
    QCoro::Task<QByteArray> enviarBytes(QByteArray frame);
    std::optional<HenryResposta> lerResposta(const QByteArray &bytes) const;
    static bool pareceTextoHenry(const QByteArray &bytes);

    void onSocketData();
    void onSocketError();
    void onSocketDone();
    void onConnected();
    void onLeituraTimeout();
    void tryDeliverFrame();
    std::optional<QByteArray> extractFrame();
    void completePendingRead(QByteArray bytes);
    // Ends the open read without a frame, keeping why.
    void completeWithoutFrame(QString motivo);
    void finishConnect(bool ok, QString erro);
    void dropSocket();

    QString m_host;
    int m_porta = 0;
    QString m_usuarioLogin;
    QString m_senhaLogin;

    QPointer<QTcpSocket> m_socket;
    bool m_escutando = false;
    QByteArray m_buffer;

    bool m_leituraAberta = false;
    QByteArray m_leituraResultado;
    // Bytes came in while the current read was open.
    bool m_bytesNaLeitura = false;
    QString m_motivoSemResposta;
    ClockTimer *m_leituraTimer = nullptr;

    bool m_conectando = false;
    bool m_conexaoOk = false;
    QString m_erroConexao;
    ClockTimer *m_conexaoTimer = nullptr;

    PontoDeviceConversation::Vez m_vez;
    std::optional<QByteArray> m_chaveSessao;
    bool m_autenticado = false;
};

}  // namespace qv
