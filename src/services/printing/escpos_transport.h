#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace qv {

// How a stream goes out to a network receipt printer. The defaults are what
// the printers need; tests shorten the waits and count the chunks.
struct EscPosNetworkSettings {
    int connectTimeoutMs = 6000;
    int chunkSize = 1024;
    // After the last chunk, so the printer reads everything before the
    // connection closes.
    int settleMs = 300;
    // Called with the size of each chunk once it is flushed to the socket.
    std::function<void(qsizetype)> onChunkFlushed;
};

// A network send that failed. `bytesSent` tells whether any chunk had reached
// the socket: a failure before that (refused, no answer) printed nothing and
// may go another way; after it the printer may have printed part of it.
class EscPosNetworkError : public UserFacingException {
public:
    EscPosNetworkError(const QString &message, bool bytesSent)
        : UserFacingException(message), m_bytesSent(bytesSent) {}
    bool bytesSent() const { return m_bytesSent; }

private:
    bool m_bytesSent;
};

// Builds the ESC/POS stream of a receipt for a roll format: the receipt
// stream (buildEscPosCouponBytes) by default; tests put a fixed stream in
// place.
class EscPosCouponStreamBuilder {
public:
    virtual ~EscPosCouponStreamBuilder() = default;
    // The stream, whole, before anything is sent: a build failure prints
    // nothing.
    virtual QCoro::Task<QByteArray> build(CouponData data, CouponFormat format) = 0;

    static EscPosCouponStreamBuilder &instance();
    static std::shared_ptr<EscPosCouponStreamBuilder> createDefault(AppScope &scope);
};

// Sends the bytes over TCP (connect within the settings' time-out, chunks of
// at most the chunk size, each flushed before the next, the settle wait, then
// close). Throws EscPosNetworkError.
QCoro::Task<> printEscPosBytesNetwork(QString host, QByteArray bytes, int port);

// Builds the receipt's stream and sends it over the network.
QCoro::Task<> printCouponEscPos(CouponData data, CouponFormat format, QString host, int port);

// Prints the bytes as one raw job on the named printer of this computer (the
// spooler on Windows, a CUPS queue on Linux). An empty name fails with
// "Selecione a impressora USB nas configuracoes.".
QCoro::Task<> printEscPosBytesWindowsRaw(QByteArray bytes, QString printerName, QString docName = QStringLiteral("Cupom"));

// Builds the receipt's stream and prints it on the named printer.
QCoro::Task<> printCouponEscPosWindowsRaw(CouponData data, CouponFormat format, QString printerName);

}  // namespace qv
