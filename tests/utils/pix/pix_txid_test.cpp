#include "async_helpers.h"

#include "utils/preferences/auth_preferences.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A field of an EMV payload: id, two-digit length, value.
QString fieldPixTxid(const QString &id, const QString &value) {
    return id + QString::number(value.size()).rightJustified(2, u'0') + value;
}

QString pixPayloadPixTxid(const QString &txid) {
    return u"000201"_s + fieldPixTxid(u"26"_s, fieldPixTxid(u"00"_s, u"BR.GOV.BCB.PIX"_s) + fieldPixTxid(u"01"_s, u"chave@exemplo.com"_s)) +
           fieldPixTxid(u"52"_s, u"0000"_s) + fieldPixTxid(u"53"_s, u"986"_s) + fieldPixTxid(u"58"_s, u"BR"_s) +
           fieldPixTxid(u"62"_s, fieldPixTxid(u"05"_s, txid)) + u"6304ABCD"_s;
}

std::optional<QuarvexPixTxid> txid(qint64 tenant, const char *order) {
    return QuarvexPixTxid{tenant, QString::fromLatin1(order)};
}

class PixTxidTest : public ::testing::Test {
protected:
    static void cacheTenant(const QString &clientCode) {
        AuthPreferences::saveCodigoCliente(clientCode);
        runTask(PixTxidCache::ensureLoaded());
    }
};

}  // namespace

TEST_F(PixTxidTest, ComposesWithTheGivenOrCachedTenant) {
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 1012), u"QV12P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 12), u"QV12P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 1000), u"QV1000P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s), std::nullopt);     // nothing cached
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 0), std::nullopt);  // 0 falls back to the empty cache
    EXPECT_EQ(resolvePixEmvTxid(true, u"4587"_s), std::nullopt);

    cacheTenant(u"1012"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"  45-87 "_s), u"QV12P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 0), u"QV12P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"4587"_s, 7), u"QV7P4587"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"0045"_s), u"QV12P0045"_s);
    EXPECT_EQ(composeQuarvexPixTxid(u"sem numero"_s), std::nullopt);
    EXPECT_EQ(resolvePixEmvTxid(true, u"4587"_s), u"QV12P4587"_s);
    EXPECT_EQ(resolvePixEmvTxid(false, u"4587"_s), std::nullopt);

    // 25 characters at most.
    const QString nineteen(19, u'9');
    EXPECT_EQ(composeQuarvexPixTxid(nineteen, 1000), std::nullopt);  // QV1000P + 19 = 26
    const std::optional<QString> fits = composeQuarvexPixTxid(nineteen, 12);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 24);
}

TEST_F(PixTxidTest, SanitisesForThePayload) {
    struct Case {
        std::optional<QString> input;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"  ***  "_s, u"***"_s},
        {u"QV-12-P-45"_s, u"QV12P45"_s},
        {u"qv12p45"_s, u"qv12p45"_s},
        {u"-./ !"_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {std::nullopt, std::nullopt},
        {u"çQV1ã"_s, u"QV1"_s},
        {QString(25, u'A'), QString(25, u'A')},
        {QString(26, u'A'), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sanitizePixTxidForEmv(c.input), c.expected) << (c.input ? c.input->toStdString() : "<none>");
    }
}

TEST_F(PixTxidTest, ReadsStrictAndLooseForms) {
    struct Case {
        QString text;
        std::optional<QuarvexPixTxid> expected;
    };
    const Case cases[] = {
        {u"QV12P4587"_s, txid(12, "4587")},
        {u"qv12p4587"_s, txid(12, "4587")},
        {u" QV 12 - P 4587 "_s, txid(12, "4587")},
        {u"QV-1012-P-4587"_s, txid(12, "4587")},
        {u"QV.12/P.4587"_s, txid(12, "4587")},
        {u"Q V12P4587"_s, txid(12, "4587")},
        {u"QV12P0045"_s, txid(12, "0045")},
        {u"QV2500P1"_s, txid(1500, "1")},  // reduced once
        {u"QV0P45"_s, std::nullopt},
        {u"QVP45"_s, std::nullopt},
        {u"QV12P"_s, std::nullopt},
        {u"QV12X45"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"QV12P"_s + QString(21, u'1'), std::nullopt},
        {u"QV12P"_s + QString(20, u'1'), txid(12, QString(20, u'1').toLatin1().constData())},
        {u"QV99999999999999999999P1"_s, std::nullopt},  // tenant beyond 64 bits
        // The loose reading has no length limit, the strict one does.
        {u"QV.12.P."_s + QString(30, u'1'), txid(12, QString(30, u'1').toLatin1().constData())},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseQuarvexPixTxid(c.text), c.expected) << c.text.toStdString();
    }
}

TEST_F(PixTxidTest, FindsTheIdInsideAPixPayload) {
    const QString payload = pixPayloadPixTxid(u"QV12P4587"_s);
    EXPECT_TRUE(looksLikePixEmvPayload(payload));
    EXPECT_EQ(extractPixEmvTxid(payload), u"QV12P4587"_s);
    EXPECT_EQ(tryParseQuarvexPixFromQr(u"  "_s + payload + u"\n"_s), txid(12, "4587"));
    EXPECT_EQ(tryParseQuarvexPixFromQr(u" QV1012P9 "_s), txid(12, "9"));

    EXPECT_EQ(tryParseQuarvexPixFromQr(pixPayloadPixTxid(u"***"_s)), std::nullopt);
    EXPECT_EQ(tryParseQuarvexPixFromQr(pixPayloadPixTxid(u"PEDIDO123"_s)), std::nullopt);
    EXPECT_EQ(tryParseQuarvexPixFromQr(u"qualquer coisa"_s), std::nullopt);
    // Shorter than 20 characters: not searched.
    const QString tiny = u"000201"_s + fieldPixTxid(u"62"_s, fieldPixTxid(u"05"_s, u"QV1P1"_s));
    ASSERT_LT(tiny.size(), 20);
    EXPECT_EQ(extractPixEmvTxid(tiny), std::nullopt);

    QString lower = payload;
    lower.replace(u"BR.GOV.BCB.PIX"_s, u"br.gov.bcb.pix"_s);
    EXPECT_FALSE(looksLikePixEmvPayload(lower));
    EXPECT_FALSE(looksLikePixEmvPayload(u"0002BR.GOV.BCB.PIX"_s));
}

TEST_F(PixTxidTest, WalksTheTopLevelFields) {
    const QString fields = fieldPixTxid(u"00"_s, u"01"_s) + fieldPixTxid(u"26"_s, u"abc"_s) + fieldPixTxid(u"62"_s, u"0503xyz"_s);
    EXPECT_EQ(detail::emvFindValue(fields, u"62"_s), u"0503xyz"_s);
    EXPECT_EQ(detail::emvFindValue(fields, u"26"_s), u"abc"_s);
    EXPECT_EQ(detail::emvFindValue(fields, u"05"_s), std::nullopt);  // nested fields are not walked
    EXPECT_EQ(detail::emvFindValue(u"00AB01"_s, u"00"_s), std::nullopt);  // length not numeric
    EXPECT_EQ(detail::emvFindValue(u"0009abc"_s, u"00"_s), std::nullopt);  // runs past the end
    EXPECT_EQ(detail::emvFindValue(u"0002ab62"_s, u"62"_s), std::nullopt);  // fewer than 4 left
    EXPECT_EQ(detail::emvFindValue(u"0000"_s, u"00"_s), QString());
}

TEST_F(PixTxidTest, TenantCodesFromClientCodes) {
    struct Case {
        std::optional<QString> text;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {u"1012"_s, 12},    {u"QV1012"_s, 12},  {u"qv-1012"_s, 12},    {u"QV 1012"_s, 12}, {u"12"_s, 12},
        {u"999"_s, 999},    {u"1000"_s, 1000},  {u"2500"_s, 1500},     {u"QV"_s, std::nullopt},
        {u"0"_s, std::nullopt}, {u"  "_s, std::nullopt}, {std::nullopt, std::nullopt}, {u"abc"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(normalizeTenantCodeForPixTxid(c.text), c.expected) << (c.text ? c.text->toStdString() : "<none>");
    }

    EXPECT_TRUE(tenantCodesMatchForPixTxid(12, 1012));
    EXPECT_TRUE(tenantCodesMatchForPixTxid(1012, 12));
    EXPECT_TRUE(tenantCodesMatchForPixTxid(12, 12));
    EXPECT_FALSE(tenantCodesMatchForPixTxid(12, 13));
    EXPECT_FALSE(tenantCodesMatchForPixTxid(0, 0));
    EXPECT_FALSE(tenantCodesMatchForPixTxid(-988, 12));
}

TEST_F(PixTxidTest, CacheKeepsTheFirstPositiveCode) {
    runTask(PixTxidCache::ensureLoaded());
    EXPECT_TRUE(PixTxidCache::isLoaded());
    EXPECT_EQ(PixTxidCache::tenantCode(), std::nullopt);

    // While nothing is known, every call tries again.
    AuthPreferences::saveCodigoCliente(u"QV-1005"_s);
    runTask(PixTxidCache::ensureLoaded());
    EXPECT_EQ(PixTxidCache::tenantCode(), 5);

    // Once a code is cached, a new client code in the same process changes nothing.
    AuthPreferences::saveCodigoCliente(u"1099"_s);
    runTask(PixTxidCache::ensureLoaded());
    EXPECT_EQ(PixTxidCache::tenantCode(), 5);
    EXPECT_EQ(composeQuarvexPixTxid(u"1"_s), u"QV5P1"_s);
}
