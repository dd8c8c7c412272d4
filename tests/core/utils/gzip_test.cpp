/*
 * Sends byte arrays through gzipCompress and back through gzipDecompress, and checks that a
 * damaged, shortened or foreign stream gives a result that tests false.
 */
#include "core/utils/gzip.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(GzipTest, RoundTripsEmptyTextAndIncompressibleBytesInGzipFraming) {
    QByteArray noise(200000, Qt::Uninitialized);
    for (char &c : noise) {
        c = static_cast<char>(QRandomGenerator::global()->generate());
    }
    for (const QByteArray &data : {QByteArray(), QByteArray(5000, 'a'), noise}) {
        const QByteArray stream = gzipCompress(data);
        // RFC 1952: magic 1f 8b, method 8 (deflate).
        ASSERT_GE(stream.size(), 18);
        EXPECT_EQ(stream.left(3).toHex(), QByteArray("1f8b08"));
        EXPECT_EQ(gzipDecompress(stream), data);
    }
    EXPECT_LT(gzipCompress(QByteArray(5000, 'a')).size(), 100);
}

TEST(GzipTest, ADamagedOrCutStreamReadsAsNothing) {
    const QByteArray stream = gzipCompress(QByteArray("Cobre 12,50 KG R$ 45,00").repeated(20));
    QByteArray flipped = stream;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    EXPECT_FALSE(gzipDecompress(flipped));
    // The trailer is a 4-byte CRC and a 4-byte length, so cutting 6 bytes leaves only half of the
    // CRC.
    EXPECT_FALSE(gzipDecompress(stream.left(stream.size() - 6)));
    EXPECT_FALSE(gzipDecompress("not gzip at all"));
}

}  // namespace
}  // namespace qv::test
