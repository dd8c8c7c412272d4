#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qv {

// Update packages are signed: beside every archive the service publishes a
// detached signature of the whole archive at the same address with ".sig"
// appended to its path (the query, if any, is kept). The signature file holds
// the signature in Base64 (white space ignored). Accepted keys: Ed25519, or
// RSA with PSS padding over SHA-256. The archive is checked before anything in
// it is unpacked, and the updater program is checked again against the signed
// archive right before it is started.

// The public key packages are checked with (PEM): the key compiled in from the
// QV_UPDATE_PUBLIC_KEY_FILE build setting. Empty means no package is accepted.
// Only tests replace it (setUpdatePublicKeyPemOverride); nothing read at run
// time from outside the binary can change the trust anchor.
QString updatePublicKeyPem();
void setUpdatePublicKeyPemOverride(const std::optional<QString> &pem);

// Whether signature (Base64 text) is a valid signature of data under the PEM
// public key. Any malformed input answers false.
bool verifyUpdateSignature(const QByteArray &data, const QByteArray &signatureText,
                           const QString &publicKeyPem);

// Packages are fetched over https only; plain http is accepted for loopback
// hosts (127.0.0.0/8, ::1, localhost), where nothing leaves the machine.
bool isAllowedUpdateDownloadUrl(const QUrl &url);

// Where the signature of the archive at url lives.
QUrl updateSignatureUrlFor(const QUrl &url);

}  // namespace qv
