#include "services/ponto/henry_session.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/errors/socket_error.h"
#include "core/errors/state_error.h"
#include "services/ponto/ponto_erro_rede.h"

#include <QAbstractSocket>
#include <QStringList>
#include <QTcpSocket>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QByteArray henryAsciiBytes(const QString &text, const char *what) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) {
            throw HenryEncodingError(QString::fromLatin1(what));
        }
        out.append(static_cast<char>(c.unicode()));
    }
    return out;
}

int henryDeclaredLength(const QByteArray &bytes) {
    return static_cast<quint8>(bytes[1]) + 256 * static_cast<quint8>(bytes[2]);
}

}  // namespace

// --- HenryCrypto ------------------------------------------------------------

QByteArray HenryCrypto::gerarChaveAes() { return crypto::randomBytes(kTamanhoBloco); }

QByteArray HenryCrypto::padComZerosAscii(const QString &text) {
    QByteArray bytes = henryAsciiBytes(text, "Comando do REP com caractere fora do ASCII.");
    const qsizetype resto = bytes.size() % kTamanhoBloco;
    if (resto != 0) {
        bytes.append(QByteArray(kTamanhoBloco - resto, '0'));
    }
    return bytes;
}

QByteArray HenryCrypto::criptografarAes(const QByteArray &key, const QString &text, const QByteArray &iv) {
    return iv + crypto::aes128CbcEncryptNoPadding(key, iv, padComZerosAscii(text));
}

QString HenryCrypto::descriptografarAes(const QByteArray &key, const QByteArray &bytes) {
    if (bytes.size() <= kTamanhoBloco) {
        return QString::fromLatin1(bytes);
    }
    const QByteArray plain =
        crypto::aes128CbcDecryptNoPadding(key, bytes.left(kTamanhoBloco), bytes.mid(kTamanhoBloco));
    QString text;
    text.reserve(plain.size());
    for (const char b : plain) {
        const auto u = static_cast<quint8>(b);
        text.append(u > 0x7F ? QChar(QChar::ReplacementCharacter) : QChar(u));
    }
    qsizetype fim = text.size();
    while (fim > 0 && text[fim - 1] == u'0') {
        --fim;
    }
    text.truncate(fim);
    text = text.trimmed();
    // The padding is '0' characters, so a reply that ends in its status code
    // ("01+RQ+000", "01+EA+010") loses the code's last zeros with it: a reply
    // whose text ends after the second '+' gets its three digits back.
    const qsizetype segundoMais = text.count(u'+') == 2 ? text.lastIndexOf(u'+') : -1;
    if (segundoMais > 0 && text.size() - segundoMais - 1 < 3) {
        text = text.leftJustified(segundoMais + 4, u'0');
    }
    return text;
}

QString HenryCrypto::montarPacoteAuth(const QByteArray &key, const QString &user, const QString &password) {
    return u"0]"_s + user + u']' + password + u']' + crypto::base64Encode(key);
}

QString HenryCrypto::criptografarAuthRsa(const HenryChavePublica &publicKey, const QString &text) {
    // The message names no character: the packet holds the password.
    const QByteArray packet = henryAsciiBytes(text, "Usuario ou senha do REP com caractere fora do ASCII.");
    return crypto::base64Encode(crypto::rsaPkcs1v15Encrypt(publicKey.modulo, publicKey.expoente, packet));
}

HenryChavePublica HenryCrypto::parseChavePublica(const QString &text) {
    QString limpo = text.trimmed();
    limpo.remove(u'\r');
    limpo.remove(u'\n');
    if (const qsizetype at = limpo.indexOf(u"000+"_s); at >= 0) {
        limpo = limpo.mid(at + 4);
    } else if (!limpo.contains(u']')) {
        throw StateError(u"Resposta RA invalida: "_s + limpo);
    }
    const QStringList pecas = limpo.split(u']');
    if (pecas.size() < 2) {
        throw StateError(u"Chave RSA incompleta: "_s + limpo);
    }
    return HenryChavePublica{.modulo = base64ToBigInt(pecas[0]), .expoente = base64ToBigInt(pecas[1])};
}

QByteArray HenryCrypto::base64ToBigInt(const QString &text) {
    QString b64 = text.trimmed();
    while (b64.size() % 4 != 0) {
        b64.append(u'=');
    }
    QByteArray number = crypto::base64Decode(b64);
    qsizetype zeros = 0;
    while (zeros < number.size() && number[zeros] == '\0') {
        ++zeros;
    }
    number.remove(0, zeros);
    return number;
}

// --- HenrySession -----------------------------------------------------------

HenrySession::HenrySession(QString host, int porta, QString usuarioLogin, QString senhaLogin, QObject *parent)
    : QObject(parent),
      m_host(std::move(host)),
      m_porta(porta),
      m_usuarioLogin(std::move(usuarioLogin)),
      m_senhaLogin(std::move(senhaLogin)),
      m_leituraTimer(new ClockTimer(this)),
      m_conexaoTimer(new ClockTimer(this)) {
    m_leituraTimer->setSingleShot(true);
    m_conexaoTimer->setSingleShot(true);
    connect(m_leituraTimer, &ClockTimer::timeout, this, &HenrySession::onLeituraTimeout);
    connect(m_conexaoTimer, &ClockTimer::timeout, this, [this] {
        finishConnect(false, pontoTextoErroSocket(QAbstractSocket::SocketTimeoutError, m_host, m_porta));
    });
}

HenrySession::~HenrySession() {
    m_senhaLogin.fill(u'\0');
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool HenrySession::isConectado() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// coroutine guard: not needed, a session is a local of the coroutine that
// awaits it (the import, the login test), which outlives every call it makes.
QCoro::Task<> HenrySession::conectar() {
    co_await desconectar();
    if (m_porta <= 0 || m_porta > 65535) {
        throw SocketError(u"Porta invalida para o REP: %1."_s.arg(m_porta));
    }
    QCoro::Task<PontoDeviceConversation::Vez> vez = PontoDeviceConversation::aguardarVez(m_host);
    m_vez = co_await std::move(vez);
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    m_escutando = true;
    m_buffer.clear();
    m_conectando = true;
    m_conexaoOk = false;
    m_erroConexao.clear();
    connect(socket, &QTcpSocket::connected, this, &HenrySession::onConnected);
    connect(socket, &QTcpSocket::readyRead, this, &HenrySession::onSocketData);
    connect(socket, &QAbstractSocket::errorOccurred, this, &HenrySession::onSocketError);
    connect(socket, &QAbstractSocket::disconnected, this, &HenrySession::onSocketDone);
    m_conexaoTimer->start(kTimeout);
    socket->connectToHost(m_host, static_cast<quint16>(m_porta));
    // A completion queued by an earlier attempt may wake this one: look again.
    while (m_conectando) {
        co_await qCoro(this, &HenrySession::conexaoConcluida);
    }
    if (!m_conexaoOk) {
        const QString erro = m_erroConexao;
        dropSocket();
        m_vez.liberar();
        throw SocketError(erro);
    }
    m_buffer.clear();
}

void HenrySession::onConnected() {
    if (!m_conectando || !m_socket) {
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    finishConnect(true, {});
}

void HenrySession::finishConnect(bool ok, QString erro) {
    if (!m_conectando) {
        return;
    }
    m_conectando = false;
    m_conexaoOk = ok;
    m_erroConexao = std::move(erro);
    m_conexaoTimer->stop();
    // Resumed from the event loop, never from inside the socket's own signal.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT conexaoConcluida(); }, Qt::QueuedConnection);
}

// coroutine guard: not needed, a session is a local of the coroutine that
// awaits it (the import, the login test), which outlives every call it makes.
QCoro::Task<> HenrySession::autenticar() {
    if (!m_socket) {
        throw StateError(u"Socket nao conectado"_s);
    }
    const std::optional<HenryResposta> ra = co_await enviarPlain(HenryCommands::kChavePublica);
    if (!ra || !ra->sucesso()) {
        if (!ra) {
            throw StateError(m_motivoSemResposta.isEmpty() ? u"O relógio não respondeu ao pedido da chave (Falha RA)."_s
                                                           : m_motivoSemResposta);
        }
        throw StateError(u"O relógio recusou abrir a sessão criptografada (Falha RA: %1)."_s.arg(ra->codigo));
    }
    const HenryChavePublica chave = HenryCrypto::parseChavePublica(ra->dados);
    m_chaveSessao = HenryCrypto::gerarChaveAes();
    QString pacote = HenryCrypto::montarPacoteAuth(*m_chaveSessao, m_usuarioLogin, m_senhaLogin);
    QString rsa;
    try {
        rsa = HenryCrypto::criptografarAuthRsa(chave, pacote);
    } catch (...) {
        pacote.fill(u'\0');
        throw;
    }
    pacote.fill(u'\0');
    const std::optional<HenryResposta> ea = co_await enviarPlain(HenryCommands::kPrefixoAutenticacao + rsa);
    if (!ea || !ea->sucesso()) {
        if (!ea) {
            throw StateError(m_motivoSemResposta.isEmpty() ? u"O relógio não respondeu ao login (Falha EA)."_s
                                                           : m_motivoSemResposta);
        }
        throw StateError(u"Usuário ou senha de integração recusados pelo relógio: confira a senha de integração "
                         u"do dispositivo (Falha EA: %1)."_s.arg(ea->codigo));
    }
    m_autenticado = true;
}

// coroutine guard: not needed, a session is a local of the coroutine that
// awaits it (the import, the login test), which outlives every call it makes.
QCoro::Task<std::optional<HenryResposta>> HenrySession::comando(QString text) {
    if (!m_autenticado || !m_chaveSessao) {
        throw StateError(u"Sessao nao autenticada."_s);
    }
    if (!m_socket) {
        throw StateError(u"Socket nao conectado"_s);
    }
    const QByteArray iv = HenryCrypto::gerarChaveAes();
    const QByteArray payload = HenryCrypto::criptografarAes(*m_chaveSessao, text, iv);
    const QByteArray bytes = co_await enviarBytes(HenryProtocol::montarFrameBytes(payload));
    std::optional<HenryResposta> resposta = lerResposta(bytes);
    if (!resposta && m_motivoSemResposta.isEmpty()) {
        m_motivoSemResposta = u"O relógio em %1:%2 enviou uma resposta que não se lê (quadro inválido)."_s.arg(m_host)
                                  .arg(m_porta);
    }
    co_return resposta;
}

// coroutine guard: not needed, a session is a local of the coroutine that
// awaits it (the import, the login test), which outlives every call it makes.
QCoro::Task<std::optional<HenryResposta>> HenrySession::enviarPlain(QString text) {
    const QByteArray frame = HenryProtocol::montarFrame(text);
    const QByteArray bytes = co_await enviarBytes(frame);
    std::optional<HenryResposta> resposta = lerResposta(bytes);
    if (!resposta && m_motivoSemResposta.isEmpty()) {
        m_motivoSemResposta = u"O relógio em %1:%2 enviou uma resposta que não se lê (quadro inválido)."_s.arg(m_host)
                                  .arg(m_porta);
    }
    co_return resposta;
}

QCoro::Task<QByteArray> HenrySession::enviarBytes(QByteArray frame) {
    if (m_leituraAberta) {
        throw StateError(u"Leitura TCP pendente na sessao Henry."_s);
    }
    if (!m_socket) {
        throw StateError(u"Socket nao conectado"_s);
    }
    m_leituraAberta = true;
    m_leituraResultado.clear();
    m_bytesNaLeitura = false;
    m_motivoSemResposta.clear();
    m_leituraTimer->start(kTimeout);
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_escutando) {
        m_socket->write(frame);
        m_socket->flush();
        // A frame the clock sent earlier (the second of two in one write)
        // answers now rather than on the next bytes or the time-out.
        tryDeliverFrame();
    } else {
        // The stream has ended: nothing more will come.
        const QByteArray resto = std::exchange(m_buffer, QByteArray());
        if (resto.isEmpty()) {
            completeWithoutFrame(u"O relógio em %1:%2 encerrou a conexão no meio da transferência."_s.arg(m_host)
                                     .arg(m_porta));
        } else {
            completePendingRead(resto);
        }
    }
    while (m_leituraAberta) {
        co_await qCoro(this, &HenrySession::leituraConcluida);
    }
    m_leituraTimer->stop();
    co_return std::exchange(m_leituraResultado, QByteArray());
}

std::optional<HenryResposta> HenrySession::lerResposta(const QByteArray &bytes) const {
    if (bytes.size() < HenryProtocol::kMoldura) {
        return std::nullopt;
    }
    const int length = henryDeclaredLength(bytes);
    if (bytes.size() < length + 3) {
        return std::nullopt;
    }
    const QByteArray payload = bytes.mid(3, length);
    QString text;
    if (!m_autenticado || !m_chaveSessao || payload.size() <= HenryCrypto::kTamanhoBloco ||
        pareceTextoHenry(payload)) {
        text = QString::fromLatin1(payload);
    } else {
        try {
            text = HenryCrypto::descriptografarAes(*m_chaveSessao, payload);
        } catch (const std::exception &) {
            text = QString::fromLatin1(payload);
        }
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return HenryProtocol::interpretar(text);
}

bool HenrySession::pareceTextoHenry(const QByteArray &bytes) {
    const auto digito = [](char c) { return c >= '0' && c <= '9'; };
    return bytes.size() >= 3 && digito(bytes[0]) && digito(bytes[1]) && bytes[2] == '+';
}

void HenrySession::onSocketData() {
    if (!m_socket || !m_escutando) {
        return;
    }
    m_buffer.append(m_socket->readAll());
    if (m_leituraAberta) {
        m_bytesNaLeitura = true;
        tryDeliverFrame();
    }
}

void HenrySession::onSocketError() {
    if (m_conectando) {
        finishConnect(false, pontoTextoErroSocket(m_socket ? m_socket->error() : QAbstractSocket::UnknownSocketError,
                                                  m_host, m_porta));
        return;
    }
    onSocketDone();
}

void HenrySession::onSocketDone() {
    if (m_conectando) {
        finishConnect(false, pontoTextoErroSocket(QAbstractSocket::RemoteHostClosedError, m_host, m_porta));
        return;
    }
    if (!m_escutando) {
        return;
    }
    // What the socket still holds belongs to the reply; then it listens no more.
    if (m_socket) {
        m_buffer.append(m_socket->readAll());
    }
    m_escutando = false;
    if (m_leituraAberta) {
        // A whole frame that came with the end still answers; anything else
        // was cut short.
        if (std::optional<QByteArray> frame = extractFrame()) {
            completePendingRead(std::move(*frame));
        } else {
            completeWithoutFrame(u"O relógio em %1:%2 encerrou a conexão no meio da transferência."_s.arg(m_host)
                                     .arg(m_porta));
        }
    }
    m_leituraTimer->stop();
    m_buffer.clear();
}

void HenrySession::onLeituraTimeout() {
    if (!m_leituraAberta) {
        return;
    }
    const qint64 segundos = std::chrono::duration_cast<std::chrono::seconds>(kTimeout).count();
    completeWithoutFrame(m_bytesNaLeitura
                             ? u"O relógio em %1:%2 enviou uma resposta que não se lê (quadro inválido)."_s.arg(m_host)
                                   .arg(m_porta)
                             : u"O relógio em %1:%2 parou de responder (nada em %3 s)."_s.arg(m_host)
                                   .arg(m_porta)
                                   .arg(segundos));
    m_buffer.clear();
}

void HenrySession::completeWithoutFrame(QString motivo) {
    if (!m_leituraAberta) {
        return;
    }
    completePendingRead({});
    m_motivoSemResposta = std::move(motivo);
}

void HenrySession::tryDeliverFrame() {
    if (!m_leituraAberta) {
        return;
    }
    if (std::optional<QByteArray> frame = extractFrame()) {
        m_leituraTimer->stop();
        completePendingRead(std::move(*frame));
    }
}

std::optional<QByteArray> HenrySession::extractFrame() {
    while (!m_buffer.isEmpty()) {
        const qsizetype inicio = m_buffer.indexOf(HenryProtocol::kInicio);
        if (inicio < 0) {
            m_buffer.clear();
            return std::nullopt;
        }
        m_buffer.remove(0, inicio);
        if (m_buffer.size() < HenryProtocol::kMoldura) {
            return std::nullopt;
        }
        const int length = henryDeclaredLength(m_buffer);
        if (m_buffer.size() < length + HenryProtocol::kMoldura) {
            return std::nullopt;
        }
        if (m_buffer[length + 4] == HenryProtocol::kFim) {
            QByteArray frame = m_buffer.left(length + HenryProtocol::kMoldura);
            m_buffer.remove(0, length + HenryProtocol::kMoldura);
            return frame;
        }
        // A false start: look for the next start byte.
        m_buffer.remove(0, 1);
    }
    return std::nullopt;
}

void HenrySession::completePendingRead(QByteArray bytes) {
    if (!m_leituraAberta) {
        return;
    }
    m_leituraAberta = false;
    m_leituraResultado = std::move(bytes);
    QMetaObject::invokeMethod(this, [this] { Q_EMIT leituraConcluida(); }, Qt::QueuedConnection);
}

// coroutine guard: not needed, a session is a local of the coroutine that
// awaits it (the import, the login test), which outlives every call it makes.
QCoro::Task<> HenrySession::desconectar() {
    m_autenticado = false;
    if (m_chaveSessao) {
        m_chaveSessao->fill('\0');
        m_chaveSessao.reset();
    }
    completePendingRead({});
    m_leituraTimer->stop();
    m_buffer.clear();
    m_escutando = false;
    if (m_conectando) {
        finishConnect(false, u"Conexao cancelada."_s);
    }
    QPointer<QTcpSocket> socket = m_socket;
    m_socket = nullptr;
    if (!socket) {
        m_vez.liberar();
        co_return;
    }
    socket->disconnect(this);
    socket->disconnectFromHost();
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
        // Unsent bytes go out first; a peer that never takes them is cut off.
        auto *limite = new ClockTimer(socket.data());
        limite->setSingleShot(true);
        connect(limite, &ClockTimer::timeout, socket.data(), &QAbstractSocket::abort);
        limite->start(kTimeout);
        co_await qCoro(socket.data(), &QAbstractSocket::disconnected);
    }
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
    m_vez.liberar();
}

void HenrySession::dropSocket() {
    m_escutando = false;
    if (QPointer<QTcpSocket> socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

}  // namespace qv
