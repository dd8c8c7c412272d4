#pragma once

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

#include <optional>

namespace qv {

// One Portuguese text per socket error, shared by everything that talks to a
// time clock: the status probe, the encrypted session and the web panel's
// client. Qt's own (English) error strings never reach the user; the detail
// is quoted only for an error that has no text of its own.
QString pontoTextoErroSocket(QAbstractSocket::SocketError erro, const QString &host, int porta,
                             const QString &detalhe = {});

// The socket error a web request's network error stands for, none when it
// is not one (a TLS, proxy or protocol error).
std::optional<QAbstractSocket::SocketError> pontoErroSocketDaRede(QNetworkReply::NetworkError erro);

}  // namespace qv
