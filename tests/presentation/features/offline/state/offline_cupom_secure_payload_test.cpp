/*
 * Checks the link that carries a receipt's full data to the public page by opening it again in two
 * ways: with a Python script that does its own decryption, and with the project's deriveKey,
 * aes256GcmDecrypt and gzipDecompress. The tests share the receipt of revealFullReceipt, which
 * returns equal data at each call, so opened JSON can be compared with plainPayloadJson of a new
 * copy. They cover the format, the key order, fresh randomness, optional keys, the background
 * build and a password renewed while a coupon is built. The script needs /usr/bin/python3 with the
 * cryptography package.
 */
#include "presentation/features/offline/state/offline_cupom_secure_payload.h"

#include "async_helpers.h"

#include "core/crypto/crypto.h"
#include "core/storage/secure_store.h"
#include "core/utils/gzip.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Payload = OfflineCupomSecurePayload;

// What the public page does with a link: the fragment, base64url without
// padding, version 1, salt, nonce, PBKDF2-HMAC-SHA-256, AES-256-GCM, gunzip.
// Prints the blob's length, the compressed payload's length and the JSON.
const char kOpenLinkScript[] = R"PY(
import base64, gzip, hashlib, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
url, password = sys.argv[1], sys.argv[2]
text = url.split("#v1.", 1)[1]
blob = base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))
assert blob[0] == 1
salt, nonce, sealed = blob[1:17], blob[17:29], blob[29:]
key = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 100000, 32)
compressed = AESGCM(key).decrypt(nonce, sealed, None)
print(len(blob))
print(len(compressed))
sys.stdout.write(gzip.decompress(compressed).decode("utf-8"))
)PY";

// Sizes are in bytes: blobSize after base64 decoding, compressedSize after decryption but before
// gunzip.
struct OpenedLink {
    int blobSize = 0;
    int compressedSize = 0;
    QByteArray json;
};

// Returns nullopt on a wrong password, because the GCM tag check raises and Python exits non-zero,
// but also when Python or its cryptography package is missing. A test that expects nullopt
// therefore needs a successful opening beside it to mean anything.
std::optional<OpenedLink> openLinkWithPython(const QString &url, const QString &password) {
    QProcess python;
    // The arguments reach the process without a shell, so a # or a space in the link or the
    // password needs no quoting.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kOpenLinkScript), url, password});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        return std::nullopt;
    }
    const QList<QByteArray> parts = python.readAllStandardOutput().split('\n');
    if (parts.size() < 3) {
        return std::nullopt;
    }
    // The first two lines are the sizes. The rest is joined with the newlines that split took out,
    // so the JSON comes back byte for byte.
    return OpenedLink{parts[0].toInt(), parts[1].toInt(), parts.mid(2).join('\n')};
}

// The spaces around the counterparty, the beneficiary and the key let the tests see trimming, and
// the 589 milliseconds show whether the timestamp keeps them. The two lines add up to the total:
// 125.00 + 27.50 = 152.50. No authentication code is set, so "auth" is missing from the key order
// expected below.
CouponData revealFullReceipt() {
    CouponData data;
    data.companyName = QStringLiteral("Reciclagem São Jorge");
    data.operation = QStringLiteral("compra");
    data.orderNumber = QStringLiteral("OFF-1");
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589));
    data.total = 152.5;
    data.itemCount = 2;
    data.totalWeight = 110;
    data.counterpartyLabel = QStringLiteral("Fornecedor");
    data.counterpartyValue = QStringLiteral("  Ferro Velho Silva ");
    data.lines = {CouponLine{QStringLiteral("Cobre"), QStringLiteral("10,00 KG"), QStringLiteral("R$ 12,50"),
                             QStringLiteral("R$ 125,00"), std::nullopt, {}},
                  CouponLine{QStringLiteral("Bateria"), QStringLiteral("100,00 UN"), QStringLiteral("R$ 0,28"),
                             QStringLiteral("R$ 27,50"), std::nullopt, {}}};
    data.pixBeneficiaryName = QStringLiteral("Maria da Silva ");
    data.pixKey = QStringLiteral(" maria@exemplo.com.br");
    data.pixKeyType = QStringLiteral("E-mail");
    data.pixIncludeAmountInQr = true;
    return data;
}

class OfflineCupomSecurePayloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A tenant is known, so an order of the service would carry its id.
        AuthPreferences::saveCodigoCliente(QStringLiteral("1012"));
        // Waits for the load to finish, so no test body runs while it is still pending.
        runTask(PixTxidCache::ensureLoaded());
    }
};

TEST_F(OfflineCupomSecurePayloadTest, TheLinkOpensWithThePasswordIntoTheFullReceiptInItsKeyOrder) {
    const QString password = QStringLiteral("Senha Cupom#7");
    const QString url = Payload::buildRevealUrl(revealFullReceipt(), password, QStringLiteral("https://site.exemplo"));
    ASSERT_TRUE(url.startsWith(QStringLiteral("https://site.exemplo/cupom-restrito.html#v1."))) << url.toStdString();
    const QString text = url.section(QStringLiteral("#v1."), 1);
    // Base64url writes - and _ where plain base64 has + and /, and the padding is left off; the
    // script works it out again from the length.
    EXPECT_FALSE(text.contains(u'=') || text.contains(u'+') || text.contains(u'/'));

    const std::optional<OpenedLink> opened = openLinkWithPython(url, password);
    ASSERT_TRUE(opened) << "python3 could not open the link";
    // 45 is the fixed cost around the compressed data: 1 version byte, 16 of salt, 12 of nonce and
    // the 16-byte GCM tag at the end.
    EXPECT_EQ(opened->blobSize, 45 + opened->compressedSize);
    // Compared as bytes, not as parsed objects, so a change in key order or number formatting
    // fails here too.
    EXPECT_EQ(opened->json, Payload::plainPayloadJson(revealFullReceipt()));

    const QJsonObject json = QJsonDocument::fromJson(opened->json).object();
    EXPECT_EQ(json.value("n").toString(), "OFF-1");
    EXPECT_EQ(json.value("v").toInt(), 1);
    EXPECT_EQ(json.value("op").toString(), "compra");
    EXPECT_EQ(json.value("ts").toString(), "2026-03-14T09:26:53.589");
    EXPECT_EQ(json.value("cv").toString(), "Ferro Velho Silva");
    EXPECT_DOUBLE_EQ(json.value("tot").toDouble(), 152.5);
    EXPECT_EQ(json.value("ic").toInt(), 2);
    EXPECT_DOUBLE_EQ(json.value("tw").toDouble(), 110);
    EXPECT_EQ(json.value("items").toArray().at(1).toObject(),
              (QJsonObject{{"d", "Bateria"}, {"q", "100,00 UN"}, {"u", "R$ 0,28"}, {"t", "R$ 27,50"}}));
    EXPECT_EQ(json.value("pixn").toString(), "Maria da Silva");
    EXPECT_EQ(json.value("pixk").toString(), "maria@exemplo.com.br");
    EXPECT_EQ(json.value("pixt").toString(), "E-mail");
    // The code pays the total and names no order: an "OFF-" label is no order of the service.
    const QString pix = json.value("pix").toString();
    EXPECT_EQ(extractPixEmvTxid(pix), QStringLiteral("***")) << pix.toStdString();
    // In the EMV code 54 is the amount field, 06 the length of its value and 152.50 the value,
    // written with two decimals though the total is 152.5.
    EXPECT_TRUE(pix.contains(QStringLiteral("5406152.50"))) << pix.toStdString();

    // The keys as written, in their fixed order.
    QStringList keys;
    // Read from the raw text because a parsed QJsonObject sorts its keys, which would hide the
    // order they were written in.
    QString top = QString::fromUtf8(opened->json);
    // The greedy match runs from the first [ to the last ], taking out the items with their inner
    // keys d, q, u and t. It relies on the JSON being on one line, since the dot does not match a
    // newline.
    top.remove(QRegularExpression(QStringLiteral(R"(\[.*\])")));
    // The re delimiter is needed because the pattern holds a closing parenthesis followed by a
    // quote, which would end a plain raw string early.
    for (auto it = QRegularExpression(QStringLiteral(R"re("(\w+)":)re")).globalMatch(top); it.hasNext();) {
        keys << it.next().captured(1);
    }
    EXPECT_EQ(keys, (QStringList{"v", "n", "op", "ts", "e", "cv", "tot", "ic", "tw", "items", "pixn", "pixk", "pixt", "pix"}));

    // The same script opened this link above, so a failure here points to the password and not to
    // a missing Python.
    EXPECT_FALSE(openLinkWithPython(url, QStringLiteral("outra senha"))) << "another password must not open it";
}

TEST_F(OfflineCupomSecurePayloadTest, TwoLinksOfOneReceiptDifferAndBothOpen) {
    const QString first = Payload::buildRevealUrl(revealFullReceipt(), QStringLiteral("abcd"));
    const QString second = Payload::buildRevealUrl(revealFullReceipt(), QStringLiteral("abcd"));
    EXPECT_NE(first, second);
    const QByteArray a = QByteArray::fromBase64(first.section(QStringLiteral("#v1."), 1).toLatin1(),
                                                QByteArray::Base64UrlEncoding);
    const QByteArray b = QByteArray::fromBase64(second.section(QStringLiteral("#v1."), 1).toLatin1(),
                                                QByteArray::Base64UrlEncoding);
    // The key comes from the password and the salt, so a repeated salt would repeat the key, and a
    // nonce used twice under one key breaks GCM.
    EXPECT_NE(a.mid(1, 16), b.mid(1, 16)) << "fresh salt";
    EXPECT_NE(a.mid(17, 12), b.mid(17, 12)) << "fresh nonce";
    for (const QByteArray &blob : {a, b}) {
        const QByteArray key = Payload::deriveKey(QStringLiteral("abcd"), blob.mid(1, 16));
        // mid(17) skips the version byte and the salt, leaving the nonce, the sealed data and the
        // tag in one piece, as aes256GcmDecrypt takes them.
        const std::optional<QByteArray> compressed = crypto::aes256GcmDecrypt(key, blob.mid(17));
        ASSERT_TRUE(compressed);
        EXPECT_EQ(gzipDecompress(*compressed), Payload::plainPayloadJson(revealFullReceipt()));
    }
    EXPECT_TRUE(first.startsWith(Payload::revealPageBaseUrl() + QStringLiteral("/cupom-restrito.html#v1.")));
    EXPECT_TRUE(Payload::revealPageBaseUrl().startsWith(QStringLiteral("https://")));
}

TEST_F(OfflineCupomSecurePayloadTest, OptionalKeysAppearOnlyWithTheirData) {
    CouponData bare = revealFullReceipt();
    // Spaces alone count as no value, so cv is left out just like the keys whose optionals are
    // reset.
    bare.counterpartyValue = QStringLiteral("   ");
    bare.authenticationCode.reset();
    bare.totalWeight.reset();
    bare.pixBeneficiaryName.reset();
    bare.pixKey.reset();
    bare.pixKeyType.reset();
    const QJsonObject none = Payload::buildPlainPayload(bare);
    for (const char *key : {"cv", "auth", "tw", "pixn", "pixk", "pixt", "pix"}) {
        EXPECT_FALSE(none.contains(QLatin1String(key))) << key;
    }

    CouponData bank = revealFullReceipt();
    bank.pixKey = QStringLiteral("Conta bancaria");
    bank.pixKeyType = QStringLiteral("Conta bancaria");
    bank.authenticationCode = QStringLiteral(" 7 ");
    const QJsonObject withBank = Payload::buildPlainPayload(bank);
    EXPECT_EQ(withBank.value("pixk").toString(), "Conta bancaria");
    EXPECT_EQ(withBank.value("pixt").toString(), "Conta bancaria");
    EXPECT_EQ(withBank.value("auth").toString(), "7");
    EXPECT_FALSE(withBank.contains("pix")) << "a bank account has no payment code";
}

TEST_F(OfflineCupomSecurePayloadTest, TheBackgroundBuildAnswersALinkThatOpens) {
    const QString url = runTask(Payload::buildRevealUrlInBackground(revealFullReceipt(), QStringLiteral("abcd")),
                                std::chrono::seconds(30));
    const QByteArray blob = QByteArray::fromBase64(url.section(QStringLiteral("#v1."), 1).toLatin1(),
                                                   QByteArray::Base64UrlEncoding);
    // Stops the test before at(0) could read from an empty blob, and demands at least one
    // compressed byte beyond the fixed 45.
    ASSERT_GT(blob.size(), 45);
    EXPECT_EQ(blob.at(0), 1);
    const std::optional<QByteArray> compressed =
        crypto::aes256GcmDecrypt(Payload::deriveKey(QStringLiteral("abcd"), blob.mid(1, 16)), blob.mid(17));
    ASSERT_TRUE(compressed);
    EXPECT_EQ(blob.size(), 45 + compressed->size());
}

// A yard that set "4821" before the reveal password rule: its printed links
// keep opening with it, and its next receipt seals the link with the new one.
TEST_F(OfflineCupomSecurePayloadTest, AWeakPasswordsOldLinksStillOpenAndTheNextLinkTakesTheNewPassword) {
    // Built before the store is touched. The link carries its own salt, so opening it later takes
    // nothing but the link and its password.
    const QString oldLink = Payload::buildRevealUrl(revealFullReceipt(), QStringLiteral("4821"));
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral("4821"));

    OfflinePurchaseCouponInput input;
    input.restricted = true;
    input.orderLabel = QStringLiteral("OFF-2");
    input.total = 40;
    input.supplierName = QStringLiteral("Ferro Velho");
    input.timestamp = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    input.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge")};
    input.customFooterMessage = QString();
    // The coupon build awaits this to get a password in place of the stored "4821". It writes the
    // new value under the same key as well as returning it, so the store and the answer agree.
    input.renewRevealPassword = []() -> QCoro::Task<std::optional<QString>> {
        SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral("Patio-2026-novo"));
        co_return QStringLiteral("Patio-2026-novo");
    };
    const CouponData next = runTask(buildOfflinePurchaseCouponData(input), std::chrono::seconds(30));
    // Stops here if the build gave no link, since the optional is dereferenced below.
    ASSERT_TRUE(next.secureRevealQrUrl);

    const std::optional<OpenedLink> old = openLinkWithPython(oldLink, QStringLiteral("4821"));
    ASSERT_TRUE(old) << "a link printed before still opens with its password";
    EXPECT_EQ(old->json, Payload::plainPayloadJson(revealFullReceipt()));
    const std::optional<OpenedLink> renewed = openLinkWithPython(*next.secureRevealQrUrl, QStringLiteral("Patio-2026-novo"));
    ASSERT_TRUE(renewed);
    EXPECT_EQ(QJsonDocument::fromJson(renewed->json).object().value("n").toString(), "OFF-2");
    // The new link must be sealed with the renewed password, not with the one stored when the
    // build began.
    EXPECT_FALSE(openLinkWithPython(*next.secureRevealQrUrl, QStringLiteral("4821")));
}

}  // namespace
}  // namespace qv::test
