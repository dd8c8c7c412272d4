/*
 * Sends ESC/POS receipts either over a TCP connection or as a raw job on a local printer. Both
 * receipt entry points first build the complete stream through the builder held in the AppScope,
 * so a build failure surfaces before a connection or a job exists. The network path then connects,
 * writes chunk by chunk, waits for the printer to settle and closes, running on the event loop
 * rather than on a worker thread. The local path checks the printer name and hands the bytes to
 * the shared RawPrinter.
 */
#include "services/printing/escpos_transport.h"

#include "core/logging/logger.h"
#include "services/printing/raw_printer.h"
#include "utils/receipts/coupon_escpos_stream.h"

#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Default builder: it holds no state and just forwards to buildEscPosCouponBytes, so one shared
// instance can serve several receipts.
class ReceiptStreamBuilder final : public EscPosCouponStreamBuilder {
public:
    QCoro::Task<QByteArray> build(CouponData data, CouponFormat format) override {
        QByteArray bytes = co_await buildEscPosCouponBytes(std::move(data), format);
        co_return bytes;
    }
};

QString targetText(const QString &host, int port) { return host + u":"_s + QString::number(port); }

QString socketReason(const QTcpSocket &socket) {
    // Qt's error text can be blank; the fallback keeps the parentheses in the user's message from
    // being empty.
    const QString reason = socket.errorString().trimmed();
    return reason.isEmpty() ? u"sem resposta"_s : reason;
}

// The socket failed (or the printer closed it) while or after bytes went out.
bool lostDuringSend(const QTcpSocket &socket) {
    // Both tests count: a socket may still read as connected while an error is already recorded.
    // UnknownSocketError is the value before an error occurs, and a time-out alone does not mean
    // the connection is gone, so neither is taken as a loss.
    return socket.state() != QAbstractSocket::ConnectedState ||
           (socket.error() != QAbstractSocket::UnknownSocketError &&
            socket.error() != QAbstractSocket::SocketTimeoutError);
}

// Connects and waits for the connection, a refusal or the time-out, whichever
// comes first (a refusal must not wait the whole time-out).
QCoro::Task<bool> connectWithin(QTcpSocket &socket, QString host, quint16 port, int timeoutMs) {
    // The time-out's timer, cut short by the connection or the refusal.
    QTimer finished;
    // Being single-shot, the timer ends the wait once. It is also the context object of both
    // connections below, so they vanish with it when this coroutine ends, while the socket lives
    // on in the caller.
    finished.setSingleShot(true);
    // Restarting a running timer replaces its interval: a refusal 20 ms into a 6000 ms wait makes
    // it fire on the next pass of the event loop.
    const auto finish = [&finished] { finished.start(0); };
    QObject::connect(&socket, &QAbstractSocket::connected, &finished, finish);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &finished, finish);
    // Started before connectToHost, so a signal emitted at once still finds the timer running and
    // shortens it instead of being overridden by the full time-out.
    finished.start(std::max(0, timeoutMs));
    socket.connectToHost(host, port);
    co_await qCoro(finished).waitForTimeout();
    // The timer does not say why it fired, so the socket's state decides. After a time-out the
    // socket may still be connecting; the caller has to abort it.
    co_return socket.state() == QAbstractSocket::ConnectedState;
}

}  // namespace

std::shared_ptr<EscPosCouponStreamBuilder> EscPosCouponStreamBuilder::createDefault(AppScope &) {
    return std::make_shared<ReceiptStreamBuilder>();
}

EscPosCouponStreamBuilder &EscPosCouponStreamBuilder::instance() {
    return AppScope::root().get<EscPosCouponStreamBuilder>();
}

namespace {

QCoro::Task<QByteArray> buildStream(CouponData data, CouponFormat format) {
    // The shared pointer keeps the builder alive across the await, even if the scope's entry is
    // replaced meanwhile.
    std::shared_ptr<EscPosCouponStreamBuilder> builder = AppScope::root().share<EscPosCouponStreamBuilder>();
    QByteArray bytes = co_await builder->build(std::move(data), format);
    co_return bytes;
}

}  // namespace

QCoro::Task<> printEscPosBytesNetwork(QString host, QByteArray bytes, int port) {
    // A copy, so one send works with the same settings through all its suspensions.
    const EscPosNetworkSettings settings = AppScope::root().get<EscPosNetworkSettings>();
    const QString target = targetText(host, port);
    QTcpSocket socket;
    // Clamped before use because a bare cast would wrap: 70000 would become port 4464. The
    // messages show the port as it was given.
    const auto portNumber = static_cast<quint16>(std::clamp(port, 0, 65535));
    const bool connected = co_await connectWithin(socket, host, portNumber, settings.connectTimeoutMs);
    if (!connected) {
        // With no specific socket error the wait simply ran out, so the text gives its length:
        // 6000 ms reads as "6 s", 2500 ms as "2.5 s". The reason is taken before the abort below.
        const QString reason = socket.error() == QAbstractSocket::UnknownSocketError ||
                                       socket.error() == QAbstractSocket::SocketTimeoutError
                                   ? u"sem resposta em %1 s"_s.arg(settings.connectTimeoutMs / 1000.0)
                                   : socketReason(socket);
        socket.abort();
        // The false flag tells the caller that nothing was written, so another route cannot print
        // the receipt twice.
        throw EscPosNetworkError(u"Não foi possível conectar à impressora térmica em %1 (%2)."_s.arg(target, reason),
                                 false);
    }

    // At least 1, because a chunk size of zero would leave the offset where it is and the loop
    // would not end.
    const qsizetype chunk = std::max(1, settings.chunkSize);
    bool sentAny = false;
    // Captures by reference, so the error carries the value sentAny has at the moment of failure.
    // The reason is an argument and is therefore read from the socket before the abort.
    const auto lost = [&](const QString &reason) {
        socket.abort();
        return EscPosNetworkError(
            u"A conexão com a impressora térmica em %1 caiu durante o envio (%2)."_s.arg(target, reason), sentAny);
    };
    // With chunks of 1024, a stream of 2500 bytes goes out as 1024, 1024 and 452. An empty stream
    // skips the loop but still connects, settles and closes.
    for (qsizetype offset = 0; offset < bytes.size(); offset += chunk) {
        const qsizetype length = std::min(chunk, bytes.size() - offset);
        if (socket.write(bytes.constData() + offset, length) != length) {
            throw lost(socketReason(socket));
        }
        // Set as soon as the socket accepts the chunk, before the flush: from here on part of it
        // may reach the printer, so a later failure has to report bytes sent.
        sentAny = true;
        // write() only queues the data; the loop waits until Qt's buffer is empty. The 30 seconds
        // apply to each wait, not to the chunk or the stream, so a slow printer that keeps taking
        // data is not cut off.
        while (socket.bytesToWrite() > 0) {
            const std::optional<qint64> flushed =
                co_await qCoro(socket).waitForBytesWritten(std::chrono::milliseconds(30000));
            if (!flushed || lostDuringSend(socket)) {
                throw lost(socketReason(socket));
            }
        }
        if (settings.onChunkFlushed) {
            settings.onChunkFlushed(length);
        }
    }
    socket.flush();
    // The settle wait. A printer that drops the connection before we close it
    // cannot be known to have taken the whole stream: that is a failure.
    co_await QCoro::sleepFor(std::chrono::milliseconds(std::max(0, settings.settleMs)));
    if (lostDuringSend(socket)) {
        throw lost(socketReason(socket));
    }
    if (socket.state() == QAbstractSocket::ConnectedState) {
        // Closes in an orderly way and may finish at once, in which case there is nothing to wait
        // for. Otherwise the wait is limited to one second and the abort below ends whatever
        // remains.
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) {
            co_await qCoro(socket).waitForDisconnected(std::chrono::milliseconds(1000));
        }
    }
    socket.abort();
}

QCoro::Task<> printCouponEscPos(CouponData data, CouponFormat format, QString host, int port) {
    // Passes a copy of the data, not a move, because the log line below still reads data.lines.
    const QByteArray bytes = co_await buildStream(data, format);
    debugPrint(u"ESC_POS: host="_s + host + u" port="_s + QString::number(port) + u" format="_s +
               couponFormatName(format) + u" items="_s + QString::number(data.lines.size()) + u" bytes="_s +
               QString::number(bytes.size()));
    co_await printEscPosBytesNetwork(host, bytes, port);
}

QCoro::Task<> printEscPosBytesWindowsRaw(QByteArray bytes, QString printerName, QString docName) {
    const QString name = printerName.trimmed();
    // Checked here so that a blank name fails with the settings hint before a RawPrinter is asked
    // for.
    if (name.isEmpty()) {
        throw UserFacingException(raw_printer_messages::emptyName());
    }
    std::shared_ptr<RawPrinter> printer = AppScope::root().share<RawPrinter>();
    co_await printer->printRaw(name, docName, bytes);
}

QCoro::Task<> printCouponEscPosWindowsRaw(CouponData data, CouponFormat format, QString printerName) {
    const QByteArray bytes = co_await buildStream(data, format);
    debugPrint(u"ESC_POS_USB: printer="_s + printerName + u" format="_s + couponFormatName(format) + u" items="_s +
               QString::number(data.lines.size()) + u" bytes="_s + QString::number(bytes.size()));
    const QString docName = u"Cupom"_s;
    co_await printEscPosBytesWindowsRaw(bytes, printerName, docName);
}

}  // namespace qv
