/*
 * Turns connection failures into Portuguese text in two steps: a web reply's error is mapped to
 * its socket equivalent, and the socket error then picks the sentence. A plain socket error goes
 * straight to the second step. A web error without an equivalent gives nullopt, which the caller
 * has to handle before asking for a text.
 */
#include "services/ponto/ponto_erro_rede.h"

namespace qv {

using namespace Qt::StringLiterals;

QString pontoTextoErroSocket(QAbstractSocket::SocketError erro, const QString &host, int porta,
                             const QString &detalhe) {
    const QString alvo = host + u':' + QString::number(porta);
    switch (erro) {
    case QAbstractSocket::ConnectionRefusedError:
        return u"Conexão recusada em %1."_s.arg(alvo);
    case QAbstractSocket::HostNotFoundError:
        // Names the host alone: the lookup failed, so no port was tried.
        return u"Endereço %1 não encontrado."_s.arg(host);
    case QAbstractSocket::NetworkError:
        return u"Rede inacessível para %1."_s.arg(alvo);
    case QAbstractSocket::SocketTimeoutError:
        return u"Tempo esgotado ao conectar em %1."_s.arg(alvo);
    case QAbstractSocket::SocketAccessError:
        return u"Acesso à rede negado ao conectar em %1."_s.arg(alvo);
    case QAbstractSocket::RemoteHostClosedError:
        return u"O equipamento em %1 encerrou a conexão."_s.arg(alvo);
    default:
        break;
    }
    // A detail of nothing but spaces counts as none, which avoids a text ending in empty
    // parentheses.
    const QString texto = detalhe.trimmed();
    // The two-argument `arg` fills both markers in one pass, so a "%1" inside the detail is kept
    // as it is.
    return texto.isEmpty() ? u"Não foi possível conectar em %1."_s.arg(alvo)
                           : u"Não foi possível conectar em %1 (%2)."_s.arg(alvo, texto);
}

std::optional<QAbstractSocket::SocketError> pontoErroSocketDaRede(QNetworkReply::NetworkError erro) {
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
        return QAbstractSocket::ConnectionRefusedError;
    case QNetworkReply::HostNotFoundError:
        return QAbstractSocket::HostNotFoundError;
    case QNetworkReply::TimeoutError:
        return QAbstractSocket::SocketTimeoutError;
    // A request whose connection dropped and could not be sent again: the
    // device closed it.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return QAbstractSocket::RemoteHostClosedError;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QAbstractSocket::NetworkError;
    default:
        return std::nullopt;
    }
}

}  // namespace qv
