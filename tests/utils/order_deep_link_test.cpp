/*
 * Checks how links, scanned texts and receipt labels turn into order codes and cash desk routes,
 * and what a receipt's QR code carries. The fixture sets the web host before each test, because
 * https links are matched against it. Tests that need a tenant first save a client code and then
 * run the cache's loading task to its end, before the plain calls that follow. The payload helpers
 * build the scanned Pix texts out of nested fields.
 */
#include "async_helpers.h"

#include "utils/preferences/auth_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A field of an EMV payload: id, two-digit length, value.
QString field(const QString &id, const QString &value) {
    // The length is padded to two digits: id 05 with QV7P100 gives 0507QV7P100. A value must stay
    // under 100 characters, or the length would take three digits.
    return id + QString::number(value.size()).rightJustified(2, u'0') + value;
}

// Fields 26 and 62 hold fields of their own, and the outer length counts the inner ids and lengths
// too: 18 + 21 = 39 characters for field 26. The closing 6304ABCD is the same for every txid and
// is not computed from the text.
QString pixPayload(const QString &txid) {
    return u"000201"_s + field(u"26"_s, field(u"00"_s, u"BR.GOV.BCB.PIX"_s) + field(u"01"_s, u"chave@exemplo.com"_s)) +
           field(u"52"_s, u"0000"_s) + field(u"53"_s, u"986"_s) + field(u"58"_s, u"BR"_s) +
           field(u"62"_s, field(u"05"_s, txid)) + u"6304ABCD"_s;
}

class OrderDeepLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrderDeepLink::setWebHostOverride(u"web.quarvex.test"_s);
    }
};

}  // namespace

TEST_F(OrderDeepLinkTest, AcceptsTheThreeLinkFormsAndGivesTheirCashDeskRoute) {
    const struct {
        const char16_t *link;
        bool isLink;
        std::optional<QString> route;
    } cases[] = {
        {u"quarvex://pedido/77", true, u"/caixa?authCode=77"_s},
        {u"quarvex://app/pedido?codigo=AB12&id=5", true, u"/caixa?authCode=AB12"_s},
        {u"QUARVEX://APP/Pedido?id=5", true, u"/caixa?authCode=5"_s},
        {u"quarvex://app/pedido/5", false, std::nullopt},
        {u"https://web.quarvex.test/pedido?orderNumber=123", true, u"/caixa?authCode=123"_s},
        {u"https://web.quarvex.test/pedido/123", false, std::nullopt},
        {u"https://outro.site.test/pedido?id=123", false, std::nullopt},
        {u"http://web.quarvex.test/pedido?id=123", false, std::nullopt},
        // A blank value counts as missing; the next key is tried.
        {u"quarvex://app/pedido?id=%20%20&order=9&authCode=%20", true, u"/caixa?authCode=9"_s},
        {u"quarvex://app/pedido?code=A%2BB%26C&id=1", true, u"/caixa?authCode=A%2BB%26C"_s},
        {u"quarvex://app/pedido", false, std::nullopt},
        {u"/pedido?id=3", false, std::nullopt},
        {u"/caixa?authCode=3", false, std::nullopt},
    };
    // A route is expected exactly where the text counts as a link. Where a row has both a code and
    // an id, the code wins. Values are decoded and then encoded again, since a bare & from
    // A%2BB%26C would split the route's query.
    for (const auto &c : cases) {
        const QString link = QString::fromUtf16(c.link);
        EXPECT_EQ(OrderDeepLink::isOrderDeepLink(link), c.isLink) << link.toStdString();
        EXPECT_EQ(OrderDeepLink::resolveDeepLinkRoute(link), c.route) << link.toStdString();
    }
    EXPECT_EQ(OrderDeepLink::extractOrderNumber(QUrl(u"quarvex://x/pedido/44"_s)), u"44"_s);
    EXPECT_EQ(OrderDeepLink::extractAuthCode(QUrl(u"quarvex://pedido/1?codigo_autenticacao=%20Z9%20"_s)), u"Z9"_s);
}

TEST_F(OrderDeepLinkTest, ScannedTextsGiveAPaymentCodeAndTheCashDeskRoute) {
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    runTask(PixTxidCache::ensureLoaded());
    const struct {
        QString text;
        std::optional<QString> code;
        std::optional<QString> route;
    } cases[] = {
        {u"QV12P4587"_s, u"4587"_s, u"/caixa?authCode=4587&pixTenant=12"_s},
        {pixPayload(u"QV7P100"_s), u"100"_s, u"/caixa?authCode=100&pixTenant=7"_s},
        {pixPayload(u"OUTRORECEBEDOR1"_s), std::nullopt, std::nullopt},
        {u"  4000  "_s, u"4000"_s, u"/caixa?authCode=4000"_s},
        {u"ab-12c"_s, u"AB-12C"_s, u"/caixa?authCode=AB-12C"_s},
        {u"ab1"_s, std::nullopt, std::nullopt},
        {u"AB 12"_s, std::nullopt, std::nullopt},
        {u"ÁBCD"_s, std::nullopt, std::nullopt},
        {u"https://outro.site.test/pedido?codigo=K77"_s, u"K77"_s, u"/caixa?authCode=K77"_s},
        {u"quarvex://pedido/321"_s, u"321"_s, u"/caixa?authCode=321"_s},
        {u"   "_s, std::nullopt, std::nullopt},
    };
    // The tenant in the route comes from the scanned text, so QV7P100 gives 7 although the saved
    // code yields 12. Bare texts are trimmed and put in upper case, and three characters are too
    // few; K77 and 321 pass because they come out of a link.
    for (const auto &c : cases) {
        EXPECT_EQ(resolvePaymentAuthCodeFromQr(c.text), c.code) << c.text.toStdString();
        EXPECT_EQ(resolveQrCodeToAppRoute(c.text), c.route) << c.text.toStdString();
    }
}

TEST_F(OrderDeepLinkTest, ReceiptQrTextPrefersThePixIdThenDigitsThenTheCode) {
    // These first three expectations need an unknown tenant, so they must stay above the saving of
    // the client code.
    EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(QString(), u" 4587 "_s), u"4587"_s) << "no tenant known";
    EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(u"XYZ"_s, u"sem-numero"_s), u"XYZ"_s);
    EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(u"889"_s, u"abc"_s), u"889"_s);
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    runTask(PixTxidCache::ensureLoaded());
    EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(QString(), u"4587"_s), u"QV12P4587"_s);
    EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(u"XYZ"_s, u"P-4587"_s), u"QV12P4587"_s);
}

// An order recorded offline has no order of the service yet: its label's
// digits would name another order at the cash desk.
TEST_F(OrderDeepLinkTest, AProvisionalOfflineLabelGivesNoOrderCodeAndNoTransactionId) {
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    runTask(PixTxidCache::ensureLoaded());
    // With the same tenant a plain 3 does give an id, so the empty answers below come from the
    // label and not from a missing tenant.
    ASSERT_EQ(composeQuarvexPixTxid(u"3"_s), u"QV12P3"_s);
    for (const QString &label : {u"OFF-3"_s, u" off-3 "_s}) {
        EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(QString(), label), QString()) << label.toStdString();
        EXPECT_EQ(OrderDeepLink::buildAuthQrPayload(u"3"_s, label), QString()) << label.toStdString();
        EXPECT_EQ(composeQuarvexPixTxid(label), std::nullopt) << label.toStdString();
        EXPECT_EQ(resolvePixEmvTxid(true, label), std::nullopt) << label.toStdString();
    }
}
