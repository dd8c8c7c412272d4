#pragma once

// The link a restricted offline receipt prints as its "Dados do cupom" QR: a
// page of the service's public site whose fragment holds the full receipt,
// gzip-compressed and sealed with AES-256-GCM under a key derived from the
// reveal password (PBKDF2-HMAC-SHA-256, 100,000 rounds, fresh 16-byte salt).
//
//   <base>/cupom-restrito.html#v1.<base64url without "=" of the blob>
//   blob = 0x01 | salt (16) | nonce (12) | ciphertext | tag (16)
//
// The page undoes these steps with the password the reader types; the layout
// is fixed for every copy of the program and the page alike.
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

class OfflineCupomSecurePayload {
public:
    static constexpr char kFormatVersion = 0x01;
    static constexpr int kSaltSize = 16;
    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;
    static constexpr int kIterations = 100000;
    static constexpr int kKeySize = 32;
    static inline const QString kPagePath = QStringLiteral("/cupom-restrito.html");
    static inline const QString kFragmentPrefix = QStringLiteral("#v1.");

    // The public site's address (a build setting), without a trailing "/".
    static QString revealPageBaseUrl();

    // The link; throws (crypto::CryptoError, GzipError) when a step fails.
    // The key derivation makes it slow: call it through buildRevealUrlInBackground
    // from the user-interface thread.
    static QString buildRevealUrl(const CouponData &coupon, const QString &password,
                                  const QString &baseUrl = revealPageBaseUrl());
    // buildRevealUrl on a worker thread, awaited; rethrows its failure.
    static QCoro::Task<QString> buildRevealUrlInBackground(CouponData coupon, QString password,
                                                           QString baseUrl = revealPageBaseUrl());

    // The plain payload as an object (for reading; JSON objects keep no order).
    static QJsonObject buildPlainPayload(const CouponData &coupon);
    // Its JSON text in UTF-8 with the keys in their fixed order.
    static QByteArray plainPayloadJson(const CouponData &coupon);

    // The sealed blob of the bytes under the password.
    static QByteArray encrypt(const QString &password, const QByteArray &data);
    static QByteArray deriveKey(const QString &password, const QByteArray &salt);
    // base64url with its "=" padding (the link leaves the padding out).
    static QString base64UrlEncode(const QByteArray &bytes);
};

}  // namespace qv
