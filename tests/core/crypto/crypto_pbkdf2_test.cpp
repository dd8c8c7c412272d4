#include "core/crypto/crypto.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Published PBKDF2-HMAC-SHA-256 vectors ("password" / "salt").
TEST(Pbkdf2HmacSha256Test, MatchesThePublishedVectors) {
    struct Case {
        const char *password;
        const char *salt;
        int iterations;
        int length;
        const char *hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iterations);
        EXPECT_EQ(crypto::pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex));
    }
}

TEST(Pbkdf2HmacSha256Test, RefusesNoRoundsOrNoBytes) {
    EXPECT_THROW(crypto::pbkdf2HmacSha256("p", "s", 0, 32), crypto::CryptoError);
    EXPECT_THROW(crypto::pbkdf2HmacSha256("p", "s", 1, 0), crypto::CryptoError);
}

}  // namespace
}  // namespace qv::test
