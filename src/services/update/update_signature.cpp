#include "services/update/update_signature.h"

#include "core/crypto/crypto.h"
#include "core/crypto/openssl_library.h"
#include "core/state/app_scope.h"
#include "qv_build_config.h"
#include "services/update/update_version.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace qv {

namespace {

// libcrypto, once a key was read (readPublicKey loads it).
const OpensslApi &ssl() { return *opensslLibrary(); }

struct PkeyFree {
    void operator()(EVP_PKEY *key) const { ssl().EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX *ctx) const { ssl().EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO *bio) const { ssl().BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, PkeyFree> readPublicKey(const QByteArray &pem) {
    // Without the library nothing is verified: the update is refused.
    if (!opensslLibrary()) {
        return nullptr;
    }
    std::unique_ptr<BIO, BioFree> bio(ssl().BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio) {
        return nullptr;
    }
    return std::unique_ptr<EVP_PKEY, PkeyFree>(ssl().PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

}  // namespace

namespace {
// What replaces the compiled-in key for this run (tests), an entry of the state
// container's root.
struct UpdateKeyOverride {
    std::optional<QString> pem;
};
std::optional<QString> &keyOverride() { return AppScope::root().get<UpdateKeyOverride>().pem; }
}  // namespace

QString updatePublicKeyPem() {
    if (keyOverride()) {
        return *keyOverride();
    }
    return QString::fromUtf8(build::kUpdatePublicKeyPem);
}

void setUpdatePublicKeyPemOverride(const std::optional<QString> &pem) { keyOverride() = pem; }

bool verifyUpdateSignature(const QByteArray &data, const QByteArray &signatureText,
                           const QString &publicKeyPem) {
    const QByteArray pem = publicKeyPem.trimmed().toUtf8();
    if (pem.isEmpty()) {
        return false;
    }
    QByteArray compact = signatureText;
    compact.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        return false;
    }
    const QByteArray &signature = decoded.decoded;

    auto key = readPublicKey(pem);
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(ssl().EVP_MD_CTX_new());
    if (!ctx) {
        return false;
    }
    const auto *sig = reinterpret_cast<const unsigned char *>(signature.constData());
    const auto *msg = reinterpret_cast<const unsigned char *>(data.constData());

    switch (ssl().EVP_PKEY_get_base_id(key.get())) {
    case EVP_PKEY_ED25519:
        if (ssl().EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
            return false;
        }
        return ssl().EVP_DigestVerify(ctx.get(), sig, static_cast<size_t>(signature.size()), msg,
                                      static_cast<size_t>(data.size())) == 1;
    case EVP_PKEY_RSA: {
        EVP_PKEY_CTX *pctx = nullptr;
        if (ssl().EVP_DigestVerifyInit(ctx.get(), &pctx, ssl().EVP_sha256(), nullptr, key.get()) != 1 ||
            ssl().EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) != 1 ||
            ssl().EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, RSA_PSS_SALTLEN_AUTO) != 1) {
            return false;
        }
        return ssl().EVP_DigestVerify(ctx.get(), sig, static_cast<size_t>(signature.size()), msg,
                                      static_cast<size_t>(data.size())) == 1;
    }
    default:
        return false;
    }
}

bool isAllowedUpdateDownloadUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

namespace {

const QString kManifestSuffix = QStringLiteral(".manifest.json");
const QString kSignatureSuffix = QStringLiteral(".sig");

QUrl withPathSuffix(const QUrl &url, const QString &suffix) {
    QUrl result = url;
    result.setPath(url.path() + suffix);
    return result;
}

}  // namespace

QUrl updateManifestUrlFor(const QUrl &archiveUrl) { return withPathSuffix(archiveUrl, kManifestSuffix); }

QUrl updateManifestSignatureUrlFor(const QUrl &archiveUrl) {
    return withPathSuffix(archiveUrl, kManifestSuffix + kSignatureSuffix);
}

QString updateManifestPathFor(const QString &packageFile) { return packageFile + kManifestSuffix; }

QString updateManifestSignaturePathFor(const QString &packageFile) {
    return packageFile + kManifestSuffix + kSignatureSuffix;
}

std::optional<UpdateManifest> parseUpdateManifest(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue digest = object.value(QStringLiteral("sha256"));
    if (!version.isString() || !digest.isString() || !isUpdateVersionText(version.toString())) {
        return std::nullopt;
    }
    const QString hex = digest.toString();
    static const QRegularExpression hexForm(QStringLiteral(R"(\A[0-9A-Fa-f]{64}\z)"));
    if (!hexForm.match(hex).hasMatch()) {
        return std::nullopt;
    }
    return UpdateManifest{version.toString(), QByteArray::fromHex(hex.toLatin1())};
}

UpdatePackageCheck verifyUpdatePackage(const QByteArray &archive, const QByteArray &manifestJson,
                                       const QByteArray &manifestSignature, const QString &publicKeyPem) {
    if (!verifyUpdateSignature(manifestJson, manifestSignature, publicKeyPem)) {
        return {std::nullopt, QStringLiteral("assinatura do manifesto do pacote invalida")};
    }
    std::optional<UpdateManifest> manifest = parseUpdateManifest(manifestJson);
    if (!manifest) {
        return {std::nullopt, QStringLiteral("manifesto do pacote malformado")};
    }
    if (crypto::sha256(archive) != manifest->sha256) {
        return {std::nullopt, QStringLiteral("o pacote nao confere com o seu manifesto")};
    }
    return {std::move(manifest), QString()};
}

}  // namespace qv
