#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qv {

// Update packages are signed through their manifest. Beside every archive the
// packaging publishes, at the archive's address with a suffix appended to its
// path (the query, if any, is kept):
//   "<archive>.manifest.json"      a UTF-8 JSON object with two text fields,
//       {"version": "3.9.0+512", "sha256": "<64 hex digits>"}: the version the
//       archive installs (the updater's version form, see update_version.h)
//       and the SHA-256 of the archive's bytes (other fields are ignored);
//   "<archive>.manifest.json.sig"  the detached signature of the manifest's
//       exact bytes, in Base64 (white space ignored).
// Accepted keys: Ed25519, or RSA with PSS padding over SHA-256. The signature
// binds the archive (through its digest) and its version together, so a signed
// archive of an older version cannot be offered as a newer one. The package is
// checked before anything in it is unpacked, and again (with the updater
// program against the archive's entries) right before the updater is started.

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

// Where the manifest of the archive at url, and the manifest's signature, live.
QUrl updateManifestUrlFor(const QUrl &archiveUrl);
QUrl updateManifestSignatureUrlFor(const QUrl &archiveUrl);

// File names of the manifest and its signature beside a package file.
QString updateManifestPathFor(const QString &packageFile);
QString updateManifestSignaturePathFor(const QString &packageFile);

struct UpdateManifest {
    QString version;
    QByteArray sha256;  // the archive's digest, 32 bytes
};

// Reads a manifest: a JSON object whose "version" is a version text of the
// updater's form and whose "sha256" is 64 hexadecimal digits. Anything else
// answers none.
std::optional<UpdateManifest> parseUpdateManifest(const QByteArray &json);

// Checks a downloaded package: the manifest's signature under the key, its
// form, and the archive's digest against it. The manifest, or the reason.
struct UpdatePackageCheck {
    std::optional<UpdateManifest> manifest;
    QString error;
};
UpdatePackageCheck verifyUpdatePackage(const QByteArray &archive, const QByteArray &manifestJson,
                                       const QByteArray &manifestSignature, const QString &publicKeyPem);

}  // namespace qv
