#include "async_helpers.h"

#include "core/state/app_scope.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

void store(const QString &key, const std::optional<QString> &value) {
    if (value) {
        runTask(LocalAppConfigStore::writeString(key, *value));
    } else {
        runTask(LocalAppConfigStore::deleteKey(key));
    }
}

// A new session forgets what was read into memory; the file stays.
void forgetCachedValues() { AppScope::root().renewSession(); }

}  // namespace

TEST(CouponPreferencesFinalize, StoredTextsReadAsTheFinalizeSettings) {
    const std::optional<QString> absent;
    struct Case {
        const char *what;
        QString key;
        std::optional<QString> stored;
        std::function<QString()> read;
        QString expected;
    };
    const auto flag = [](QCoro::Task<bool> (*getter)()) {
        return [getter] { return runTask(getter()) ? u"on"_s : u"off"_s; };
    };
    const auto receipt = [] { return runTask(CouponPreferences::getOperationsPurchaseFinalizeReceipt()); };
    const auto requirePix = flag(&CouponPreferences::getRequirePixOnPurchaseFinalize);
    const auto amount = flag(&CouponPreferences::getPixQrIncludeAmount);
    const auto txid = flag(&CouponPreferences::getPixQrIncludeOrderTxid);
    const QString receiptKey = CouponPreferences::kOperationsPurchaseFinalizeReceiptKey;
    const QString pixKey = CouponPreferences::kRequirePixOnPurchaseFinalizeKey;
    const QString amountKey = CouponPreferences::kPixQrIncludeAmountKey;
    const QString txidKey = CouponPreferences::kPixQrIncludeOrderTxidKey;
    const QList<Case> cases{
        {"receipt absent", receiptKey, absent, receipt, u"perguntar"_s},
        {"receipt print", receiptKey, u" Imprimir "_s, receipt, u"imprimir"_s},
        {"receipt no print", receiptKey, u"nao_imprimir"_s, receipt, u"nao_imprimir"_s},
        {"receipt no print accented", receiptKey, u"NÃO_IMPRIMIR"_s, receipt, u"nao_imprimir"_s},
        {"receipt ask", receiptKey, u"perguntar"_s, receipt, u"perguntar"_s},
        {"receipt unknown", receiptKey, u"sempre"_s, receipt, u"perguntar"_s},
        {"require pix absent", pixKey, absent, requirePix, u"off"_s},
        {"require pix true", pixKey, u" TRUE "_s, requirePix, u"on"_s},
        {"require pix one is not true", pixKey, u"1"_s, requirePix, u"off"_s},
        {"require pix false", pixKey, u"false"_s, requirePix, u"off"_s},
        {"amount absent", amountKey, absent, amount, u"off"_s},
        {"amount true", amountKey, u"true"_s, amount, u"on"_s},
        {"amount one", amountKey, u"1"_s, amount, u"on"_s},
        {"amount false", amountKey, u"false"_s, amount, u"off"_s},
        {"txid absent", txidKey, absent, txid, u"on"_s},
        {"txid blank", txidKey, u"  "_s, txid, u"on"_s},
        {"txid false", txidKey, u"False"_s, txid, u"off"_s},
        {"txid zero", txidKey, u"0"_s, txid, u"off"_s},
        {"txid off", txidKey, u"off"_s, txid, u"off"_s},
        {"txid true", txidKey, u"true"_s, txid, u"on"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        forgetCachedValues();
        store(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(CouponPreferencesFinalize, SettingsAreReadOnceAndTheSetterKeepsMemoryAndFileInStep) {
    store(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"imprimir"_s);
    store(CouponPreferences::kPixQrIncludeAmountKey, u"true"_s);
    EXPECT_EQ(runTask(CouponPreferences::getOperationsPurchaseFinalizeReceipt()), u"imprimir"_s);
    EXPECT_TRUE(runTask(CouponPreferences::getPixQrIncludeAmount()));
    // Changed behind the session's back: memory wins until the next session.
    store(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    store(CouponPreferences::kPixQrIncludeAmountKey, u"false"_s);
    EXPECT_EQ(runTask(CouponPreferences::getOperationsPurchaseFinalizeReceipt()), u"imprimir"_s);
    EXPECT_TRUE(runTask(CouponPreferences::getPixQrIncludeAmount()));

    EXPECT_FALSE(runTask(CouponPreferences::getRequirePixOnPurchaseFinalize()));
    runTask(CouponPreferences::setRequirePixOnPurchaseFinalize(true));
    EXPECT_TRUE(runTask(CouponPreferences::getRequirePixOnPurchaseFinalize()));
    EXPECT_EQ(LocalAppConfigStore::readString(CouponPreferences::kRequirePixOnPurchaseFinalizeKey), u"true"_s);
    forgetCachedValues();
    EXPECT_TRUE(runTask(CouponPreferences::getRequirePixOnPurchaseFinalize()));
    EXPECT_EQ(runTask(CouponPreferences::getOperationsPurchaseFinalizeReceipt()), u"nao_imprimir"_s);
}

TEST(CouponPreferencesFinalize, LastReceiptActionIsKeptForTheNextFinalize) {
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), std::nullopt);
    runTask(CouponPreferences::setLastPurchaseReceiptAction(u"none"_s));
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), u"none"_s);
    runTask(CouponPreferences::setLastPurchaseReceiptAction(u"printReceipt"_s));
    forgetCachedValues();
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), u"printReceipt"_s);
    store(CouponPreferences::kLastPurchaseReceiptActionKey, u"   "_s);
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), std::nullopt);
}
