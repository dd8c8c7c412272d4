#include "core/crypto/crypto.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

QByteArray cipherHex(const char *hex) { return QByteArray::fromHex(hex); }

// NIST SP 800-38A, F.2.1 (CBC-AES128.Encrypt) and F.2.2 (its decryption).
TEST(Aes128CbcTest, MatchesNistSp80038aF21) {
    const QByteArray key = cipherHex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = cipherHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = cipherHex(
        "6bc1bee22e409f96e93d7e117393172a"
        "ae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cipher = cipherHex(
        "7649abac8119b246cee98e9b12e9197d"
        "5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e22229516"
        "3ff1caa1681fac09120eca307586e1a7");
    EXPECT_EQ(crypto::aes128CbcEncryptNoPadding(key, iv, plain).toHex(), cipher.toHex());
    EXPECT_EQ(crypto::aes128CbcDecryptNoPadding(key, iv, cipher).toHex(), plain.toHex());
    // Without padding, one block in is one block out.
    EXPECT_EQ(crypto::aes128CbcEncryptNoPadding(key, iv, plain.left(16)), cipher.left(16));
    EXPECT_TRUE(crypto::aes128CbcEncryptNoPadding(key, iv, {}).isEmpty());
}

TEST(Aes128CbcTest, RefusesPartialBlocksAndWrongSizes) {
    const QByteArray key(16, 'k');
    const QByteArray iv(16, 'v');
    EXPECT_THROW(crypto::aes128CbcEncryptNoPadding(key, iv, QByteArray(15, 'a')), crypto::CryptoError);
    EXPECT_THROW(crypto::aes128CbcDecryptNoPadding(key, iv, QByteArray(17, 'a')), crypto::CryptoError);
    EXPECT_THROW(crypto::aes128CbcEncryptNoPadding(QByteArray(32, 'k'), iv, QByteArray(16, 'a')),
                 crypto::CryptoError);
    EXPECT_THROW(crypto::aes128CbcDecryptNoPadding(key, QByteArray(8, 'v'), QByteArray(16, 'a')),
                 crypto::CryptoError);
}

// RFC 4648, section 10.
TEST(Base64Test, MatchesRfc4648Vectors) {
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(crypto::base64Encode(plain), QString::fromLatin1(encoded));
        EXPECT_EQ(crypto::base64Decode(QString::fromLatin1(encoded)), QByteArray(plain));
    }
    EXPECT_EQ(crypto::base64Decode(QStringLiteral("+/8=")), QByteArray("\xfb\xff", 2));
}

TEST(Base64Test, RefusesTextOutsideTheStandardForm) {
    const char *bad[] = {"Zg", "Zg=", "Zm9v!A==", "Zm=v", "Z===", "Zm9-", "Zm9_", "Zg==Zg==", "Zm9v\n"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(crypto::base64Decode(QString::fromLatin1(text)), crypto::CryptoError);
    }
    EXPECT_THROW(crypto::base64Decode(QStringLiteral("Zm9vYmF\u00e9")), crypto::CryptoError);
}

TEST(RsaPkcs1v15Test, RefusesMessagesTooLongForTheKeyAndBadKeys) {
    // A 512-bit modulus (any odd number of that size works as a public key).
    QByteArray modulus(64, '\xC5');
    modulus[63] = '\x01';
    const QByteArray exponent = cipherHex("010001");
    EXPECT_EQ(crypto::rsaPkcs1v15Encrypt(modulus, exponent, QByteArray(53, 'a')).size(), 64);
    EXPECT_THROW(crypto::rsaPkcs1v15Encrypt(modulus, exponent, QByteArray(54, 'a')), crypto::CryptoError);
    EXPECT_THROW(crypto::rsaPkcs1v15Encrypt(QByteArray(), exponent, "a"), crypto::CryptoError);
}

}  // namespace
}  // namespace qv::test
