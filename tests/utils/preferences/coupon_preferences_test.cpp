/*
 * Checks how receipt and printer settings travel between the configuration file, the values cached
 * in memory and the notifiers. The file tests are mostly tables: a row puts texts into a fresh
 * file, restarts the application state and then compares what a getter returns or what a setter
 * leaves behind. The cache tests work within one run, where a value already read no longer follows
 * the file, and look at batches and writes that fail. Those failures are forced by putting a
 * folder where the file belongs.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Writes the configuration file with these entries only, then starts the
// state again as the next run would: every value is read from the file.
void writeConfigFile(const QJsonObject &entries) {
    const QString path = LocalAppConfigStore::filePath();
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE can only be used in a function returning void, which is why this helper reports
    // nothing to its caller.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(entries).toJson());
    // The text has to be on disk before the restart, because the state that follows reads the file
    // anew.
    file.close();
    restartApplicationState();
}

// Parses the file itself rather than asking the store, so tests see what was really written and
// not what is held in memory. A file that cannot be opened gives an empty object.
QJsonObject configFileEntries() {
    QFile file(LocalAppConfigStore::filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Turns a flag into text so that flags, names and numbers fit the one expected column of the
// tables.
QString onOff(bool value) { return value ? u"on"_s : u"off"_s; }

// The getter is run when the returned function is called, not when the row is built. By then the
// row's file has been written.
std::function<QString()> flag(QCoro::Task<bool> (*getter)()) {
    return [getter] { return onOff(runTask(getter())); };
}

// The same delay as flag, for settings that already are texts.
std::function<QString()> text(QCoro::Task<QString> (*getter)()) {
    return [getter] { return runTask(getter()); };
}

}  // namespace

// Each row writes one stored text into the file and reads it back through the
// setting's getter in a fresh run.
TEST(CouponPreferencesFile, StoredTextsReadByTheRuleOfTheirKey) {
    using P = CouponPreferences;
    const auto format = [] { return couponFormatName(runTask(P::getDefaultPrintFormat())); };
    const auto templateA4 = [] {
        return couponTemplateVariantName(runTask(P::getTemplateForFormat(CouponFormat::a4)));
    };
    // Shows three numbers of the layout as top margin, right margin and QR code size. A text that
    // is no JSON object gives the format's 5/4/30. An object with only a top margin of 3 gives
    // 3/8/45, as the two missing keys take 8 and 45 from the reader.
    const auto layoutMm58 = [] {
        const CouponLayoutSettings layout = runTask(P::getLayoutSettings(CouponFormat::mm58));
        return u"%1/%2/%3"_s.arg(layout.marginTopMm).arg(layout.marginRightMm).arg(layout.qrCodeSizeMm);
    };
    // The word none stands for no printer, so an empty stored id and a missing one look the same
    // in the table.
    const auto printer = [] { return runTask(P::getDefaultPrinterId()).value_or(u"none"_s); };
    // Joins the three parts of the cash desk configuration, so a row shows that a blank mode falls
    // back to its default while the other parts stay as they are.
    const auto cash = [] {
        const CashLocalConfig config = runTask(P::getCashLocalConfig());
        return onOff(config.active) + u"/"_s + config.mode + u"/"_s + config.operationMode;
    };
    const auto lastSale = [] { return runTask(P::getLastSaleReceiptAction()).value_or(u"none"_s); };
    const auto scanner = flag(&P::getWindowsBackgroundScannerEnabled);
    struct Row {
        const char *what;
        QString key;
        // No value means that the key is left out of the file, which is not the same as storing an
        // empty text.
        std::optional<QString> stored;
        std::function<QString()> read;
        QString expected;
    };
    // Gives the rows for a missing key a readable name.
    const std::optional<QString> absent;
    const QList<Row> rows{
        // "true" only: blanks and case do not count, "1" is not true.
        {"true with blanks", P::kEscPosPixAfterFooterCutKey, u"TRUE "_s, flag(&P::getEscPosPixAfterFooterCut), u"on"_s},
        {"one under a true-only key", P::kEscPosCutBeforeTermoKey, u"1"_s, flag(&P::getEscPosCutBeforeTermo), u"off"_s},
        {"one for the term", P::kPrintTermoResponsabilidadeKey, u"1"_s, flag(&P::getPrintTermoResponsabilidade),
         u"off"_s},
        {"one for the amount", P::kPixQrIncludeAmountKey, u"1"_s, flag(&P::getPixQrIncludeAmount), u"off"_s},
        {"amount true", P::kPixQrIncludeAmountKey, u" True"_s, flag(&P::getPixQrIncludeAmount), u"on"_s},
        {"one for requiring PIX", P::kRequirePixOnPurchaseFinalizeKey, u"1"_s,
         flag(&P::getRequirePixOnPurchaseFinalize), u"off"_s},
        {"one for the scanner", P::kWindowsBackgroundScannerKey, u"1"_s, scanner, u"off"_s},
        {"scanner true", P::kWindowsBackgroundScannerKey, u"true"_s, scanner, u"on"_s},
        // The four keys that also take "1".
        {"one for purchase tare", P::kShowTaraImpurezaPurchaseKey, u"1"_s, flag(&P::getShowTaraImpurezaOnPurchase),
         u"on"_s},
        {"one for sale tare", P::kShowTaraImpurezaSaleKey, u" 1 "_s, flag(&P::getShowTaraImpurezaOnSale), u"on"_s},
        {"one for essentials", P::kRestrictedPrintEssentialsKey, u"1"_s, flag(&P::getRestrictedPrintEssentials),
         u"on"_s},
        {"one for QR only", P::kPrintAuthQrOnlyKey, u"1"_s, flag(&P::getPrintAuthQrOnly), u"on"_s},
        {"yes for QR only", P::kPrintAuthQrOnlyKey, u"yes"_s, flag(&P::getPrintAuthQrOnly), u"off"_s},
        // On unless stored otherwise.
        {"remaining debt absent", P::kShowSaldoDevedorKey, absent, flag(&P::getShowSaldoDevedorAposAbatimento),
         u"on"_s},
        {"remaining debt OFF", P::kShowSaldoDevedorKey, u"OFF"_s, flag(&P::getShowSaldoDevedorAposAbatimento),
         u"off"_s},
        {"remaining debt zero", P::kShowSaldoDevedorKey, u" 0 "_s, flag(&P::getShowSaldoDevedorAposAbatimento),
         u"off"_s},
        {"remaining debt other word", P::kShowSaldoDevedorKey, u"nao"_s, flag(&P::getShowSaldoDevedorAposAbatimento),
         u"on"_s},
        {"txid absent", P::kPixQrIncludeOrderTxidKey, absent, flag(&P::getPixQrIncludeOrderTxid), u"on"_s},
        {"txid blank", P::kPixQrIncludeOrderTxidKey, u"  "_s, flag(&P::getPixQrIncludeOrderTxid), u"on"_s},
        {"txid other word", P::kPixQrIncludeOrderTxidKey, u"sim"_s, flag(&P::getPixQrIncludeOrderTxid), u"off"_s},
        {"txid true", P::kPixQrIncludeOrderTxidKey, u"TRUE"_s, flag(&P::getPixQrIncludeOrderTxid), u"on"_s},
        // The format's name exactly.
        {"format in capitals", P::kPreferredFormatKey, u"MM80"_s, format, u"a4"_s},
        {"format with a blank", P::kPreferredFormatKey, u" mm80"_s, format, u"a4"_s},
        {"format mm58", P::kPreferredFormatKey, u"mm58"_s, format, u"mm58"_s},
        {"template no variant", P::kTemplateKeyPrefix + u"a4"_s, u"fancy"_s, templateA4, u"standard"_s},
        {"template tabular", P::kTemplateKeyPrefix + u"a4"_s, u"tabular"_s, templateA4, u"tabular"_s},
        // A JSON object or the format's defaults; a missing key takes the
        // reader's default, not the format's.
        {"layout array", P::kLayoutKeyPrefix + u"mm58"_s, u"[1, 2]"_s, layoutMm58, u"5/4/30"_s},
        {"layout broken", P::kLayoutKeyPrefix + u"mm58"_s, u"{\"marginTopMm\":"_s, layoutMm58, u"5/4/30"_s},
        {"layout one key", P::kLayoutKeyPrefix + u"mm58"_s, u"{\"marginTopMm\": 3}"_s, layoutMm58, u"3/8/45"_s},
        {"printer empty", P::kPreferredPrinterKey, u""_s, printer, u"none"_s},
        {"printer as stored", P::kPreferredPrinterKey, u" Balcao "_s, printer, u" Balcao "_s},
        {"term text trimmed", P::kTermoResponsabilidadeTextoKey, u"  Termo  "_s,
         text(&P::getTermoResponsabilidadeTexto), u"Termo"_s},
        // Finalize receipts, normalised.
        {"cash print", P::kCashPurchaseFinalizeReceiptKey, u" IMPRIMIR "_s, text(&P::getPurchaseFinalizeReceipt),
         u"imprimir"_s},
        {"ops purchase blank instead of underscore", P::kOperationsPurchaseFinalizeReceiptKey, u"nao imprimir"_s,
         text(&P::getOperationsPurchaseFinalizeReceipt), u"perguntar"_s},
        {"ops sale empty", P::kOperationsSaleFinalizeReceiptKey, u""_s, text(&P::getOperationsSaleFinalizeReceipt),
         u"perguntar"_s},
        {"ops sale no print", P::kOperationsSaleFinalizeReceiptKey, u"Nao_Imprimir"_s,
         text(&P::getOperationsSaleFinalizeReceipt), u"nao_imprimir"_s},
        {"last sale action as stored", P::kLastSaleReceiptActionKey, u"preview"_s, lastSale, u"preview"_s},
        {"cash nothing stored", P::kCashModeKey, absent, cash, u"on/hibrido/transferencia_e_dinheiro"_s},
        {"cash mode blank", P::kCashModeKey, u"  "_s, cash, u"on/hibrido/transferencia_e_dinheiro"_s},
        {"cash inactive", P::kCashActiveKey, u"no"_s, cash, u"off/hibrido/transferencia_e_dinheiro"_s},
    };
    // The rows are independent: each one gets a new file and a new state, so no value cached by
    // the row before can answer for it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QJsonObject entries;
        // For an absent key the file is still written, holding an empty object.
        if (row.stored) {
            entries.insert(row.key, *row.stored);
        }
        writeConfigFile(entries);
        EXPECT_EQ(row.read(), row.expected);
    }
}

// What each setter leaves in the file.
TEST(CouponPreferencesFile, SettersStoreTheTextOfTheirKeyOrDeleteIt) {
    using P = CouponPreferences;
    struct Row {
        const char *what;
        // A function rather than a ready task, because a QCoro task starts as soon as it is made
        // and would write before the row's file is in place.
        std::function<QCoro::Task<>()> set;
        QString key;
        std::optional<QString> stored;  // none: the key is gone
    };
    // Whether a flag is stored or deleted depends on the key. Remaining debt is on when absent, so
    // on deletes the key and off stores "false". The tare flags work the other way round. The txid
    // flag is also on when absent, yet on is still stored as "true".
    const QList<Row> rows{
        {"remaining debt on", [] { return P::setShowSaldoDevedorAposAbatimento(true); }, P::kShowSaldoDevedorKey,
         std::nullopt},
        {"remaining debt off", [] { return P::setShowSaldoDevedorAposAbatimento(false); }, P::kShowSaldoDevedorKey,
         u"false"_s},
        {"tare on", [] { return P::setShowTaraImpurezaOnPurchase(true); }, P::kShowTaraImpurezaPurchaseKey,
         u"true"_s},
        {"tare off", [] { return P::setShowTaraImpurezaOnSale(false); }, P::kShowTaraImpurezaSaleKey, std::nullopt},
        {"QR only off", [] { return P::setPrintAuthQrOnly(false); }, P::kPrintAuthQrOnlyKey, std::nullopt},
        {"amount off", [] { return P::setPixQrIncludeAmount(false); }, P::kPixQrIncludeAmountKey, u"false"_s},
        {"txid on", [] { return P::setPixQrIncludeOrderTxid(true); }, P::kPixQrIncludeOrderTxidKey, u"true"_s},
        {"term text", [] { return P::setTermoResponsabilidadeTexto(u"  "_s); }, P::kTermoResponsabilidadeTextoKey,
         u""_s},
        {"empty printer", [] { return P::setDefaultPrinterId(u""_s); }, P::kPreferredPrinterKey, std::nullopt},
        {"format", [] { return P::setDefaultPrintFormat(CouponFormat::mm58); }, P::kPreferredFormatKey, u"mm58"_s},
        {"template", [] { return P::setTemplateForFormat(CouponFormat::mm80, CouponTemplateVariant::compact); },
         P::kTemplateKeyPrefix + u"mm80"_s, u"compact"_s},
        {"finalize receipt", [] { return P::setOperationsSaleFinalizeReceipt(u" IMPRIMIR"_s); },
         P::kOperationsSaleFinalizeReceiptKey, u"imprimir"_s},
        {"finalize unknown", [] { return P::setPurchaseFinalizeReceipt(u"sempre"_s); },
         P::kCashPurchaseFinalizeReceiptKey, u"perguntar"_s},
        {"blank host", [] { return P::setEscPosConfig(u"  "_s, 9101); }, P::kEscPosHostKey, std::nullopt},
        {"port out of range", [] { return P::setEscPosConfig(u" 10.0.0.7 "_s, 70000); }, P::kEscPosPortKey,
         u"9100"_s},
        {"host trimmed", [] { return P::setEscPosConfig(u" 10.0.0.7 "_s, 9101); }, P::kEscPosHostKey, u"10.0.0.7"_s},
        {"scanner", [] { return P::setWindowsBackgroundScannerEnabled(false); }, P::kWindowsBackgroundScannerKey,
         u"false"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QJsonObject before;
        // The old text makes both outcomes visible: a setter that did nothing would leave it
        // behind and fail the row.
        before.insert(row.key, u"antes"_s);
        writeConfigFile(before);
        runTask(row.set());
        // Read from the file, so the row passes only if the setter's change reached the disk by
        // the time its task ended.
        const QJsonObject after = configFileEntries();
        if (row.stored) {
            EXPECT_EQ(after.value(row.key).toString(), *row.stored);
        } else {
            EXPECT_FALSE(after.contains(row.key));
        }
    }
}

TEST(CouponPreferencesFile, TheFooterBelongsToTheTenantOfTheClientCode) {
    // With a client code the footer's key gets two underscores and the code as its suffix, and
    // without one this bare key is used.
    const QString bare = CouponPreferences::kCustomFooterMessageKey;
    // Without a client code the bare key is read and written.
    writeConfigFile(QJsonObject{{bare, u"Rodapé de outra empresa"_s}});
    EXPECT_EQ(runTask(CouponPreferences::getCustomFooterMessage()), u"Rodapé de outra empresa"_s);
    runTask(CouponPreferences::setCustomFooterMessage(u"Obrigado"_s));
    EXPECT_EQ(configFileEntries().value(bare).toString(), u"Obrigado"_s);

    // The blanks around the code must not reach the key: " 12 " gives the suffix __12.
    AuthPreferences::saveCodigoCliente(u" 12 "_s);
    // Starts anew so that the footer read under the bare key is no longer in memory when the
    // tenant's key is asked for.
    restartApplicationState();
    EXPECT_EQ(CouponPreferences::customFooterKey(), bare + u"__12"_s);
    // A footer kept only under the bare key is not this tenant's.
    EXPECT_EQ(runTask(CouponPreferences::getCustomFooterMessage()), QString());

    // The text is trimmed before it is stored, and the entry under the bare key stays untouched.
    runTask(CouponPreferences::setCustomFooterMessage(u"  Volte sempre!  "_s));
    EXPECT_EQ(configFileEntries().value(bare + u"__12"_s).toString(), u"Volte sempre!"_s);
    EXPECT_EQ(configFileEntries().value(bare).toString(), u"Obrigado"_s);
    // Blanks delete the tenant's key.
    runTask(CouponPreferences::syncFooterFromTenant(u"   "_s));
    EXPECT_FALSE(configFileEntries().contains(bare + u"__12"_s));
    EXPECT_EQ(runTask(CouponPreferences::getCustomFooterMessage()), QString());
}

TEST(CouponPreferencesFile, NetworkTargetFromTheHostOrTheSavedPrinterId) {
    using P = CouponPreferences;
    struct Row {
        const char *what;
        QJsonObject stored;
        std::optional<EscPosTarget> expected;
    };
    // The target comes from the stored host first and otherwise from the saved printer id. In an
    // id, a bad port such as 70000 or abc makes the whole id unusable, while a bad port stored
    // beside a host is replaced by 9100. An id of one word, like POS80, is taken as a host name,
    // but one with a blank inside is not.
    const QList<Row> rows{
        {"URI with a port", {{P::kPreferredPrinterKey, u"tcp://192.168.0.50:9101"_s}},
         EscPosTarget{u"192.168.0.50"_s, 9101}},
        {"URI without a port", {{P::kPreferredPrinterKey, u"tcp://192.168.0.50"_s}},
         EscPosTarget{u"192.168.0.50"_s, 9100}},
        {"port that is no number", {{P::kPreferredPrinterKey, u"192.168.0.50:abc"_s}}, std::nullopt},
        {"port out of range", {{P::kPreferredPrinterKey, u"192.168.0.50:70000"_s}}, std::nullopt},
        {"printer name", {{P::kPreferredPrinterKey, u"POS80"_s}}, EscPosTarget{u"POS80"_s, 9100}},
        {"printer name of two words", {{P::kPreferredPrinterKey, u"Termica balcao"_s}}, std::nullopt},
        {"a stored host wins", {{P::kPreferredPrinterKey, u"POS80"_s}, {P::kEscPosHostKey, u"10.0.0.7"_s},
                                {P::kEscPosPortKey, u"9101"_s}},
         EscPosTarget{u"10.0.0.7"_s, 9101}},
        {"stored port zero", {{P::kEscPosHostKey, u"10.0.0.7"_s}, {P::kEscPosPortKey, u"0"_s}},
         EscPosTarget{u"10.0.0.7"_s, 9100}},
        {"stored port letters", {{P::kEscPosHostKey, u"10.0.0.7"_s}, {P::kEscPosPortKey, u"abc"_s}},
         EscPosTarget{u"10.0.0.7"_s, 9100}},
        {"nothing", {}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        writeConfigFile(row.stored);
        // Compares optionals, so a row without a target passes only when nothing at all is
        // resolved.
        EXPECT_EQ(runTask(P::resolveEscPosTarget()), row.expected);
    }
    // Clearing the host falls back to the printer id.
    writeConfigFile({{P::kPreferredPrinterKey, u"POS80"_s}, {P::kEscPosHostKey, u"10.0.0.7"_s}});
    // A blank host removes the stored one, so the printer id counts again and POS80 gets the
    // default port.
    runTask(P::setEscPosConfig(u" "_s, 9100));
    EXPECT_EQ(runTask(P::resolveEscPosTarget()), (EscPosTarget{u"POS80"_s, 9100}));
}

// The steps depend on their order: defaults before the first read, then the read that fills the
// cache, then changes to the file behind its back, and last the setters.
TEST(CouponPreferencesCache, ReadOncePublishedAndKeptByTheSetters) {
    writeConfigFile({{CouponPreferences::kPreferredFormatKey, u"mm80"_s},
                     {CouponPreferences::kShowTaraImpurezaPurchaseKey, u"true"_s}});
    // Before the first read the cached values are the defaults.
    EXPECT_EQ(CouponPreferences::cachedDefaultPrintFormat(), CouponFormat::a4);
    EXPECT_EQ(CouponPreferences::cachedLayoutFor(CouponFormat::mm80), CouponLayoutSettings::defaultsFor(CouponFormat::mm80));
    // Created after the restart and before the first read, so the count of 1 covers just the
    // change from a4 to mm80.
    QSignalSpy formatChanges(&CouponPreferences::formatNotifier(), &NotifierBase::changed);
    EXPECT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm80);
    EXPECT_EQ(CouponPreferences::formatNotifier().state(), CouponFormat::mm80);
    EXPECT_EQ(formatChanges.count(), 1);
    // This read has to come before the key is deleted below, as only a value already in memory can
    // outlive its entry in the file.
    EXPECT_TRUE(runTask(CouponPreferences::getShowTaraImpurezaOnPurchase()));

    // Another program changing the file is not seen in this run.
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kPreferredFormatKey, u"mm58"_s));
    runTask(LocalAppConfigStore::deleteKey(CouponPreferences::kShowTaraImpurezaPurchaseKey));
    EXPECT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm80);
    EXPECT_TRUE(runTask(CouponPreferences::getShowTaraImpurezaOnPurchase()));

    // A setter changes memory and the published value at once.
    CouponLayoutSettings grouped = CouponLayoutSettings::defaultsFor(CouponFormat::mm80)
                                       .copyWith(std::nullopt, CouponItemDisplayMode::groupedByMaterial);
    // The layout is kept and published per format, so the notifier asked below is the one for
    // mm80.
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::mm80, grouped));
    EXPECT_EQ(CouponPreferences::cachedLayoutFor(CouponFormat::mm80), grouped);
    EXPECT_EQ(CouponPreferences::layoutNotifier(CouponFormat::mm80).state(), grouped);
    runTask(CouponPreferences::setDefaultPrinterId(u"balcao"_s));
    EXPECT_EQ(CouponPreferences::printerNotifier().state(), u"balcao"_s);
    // No printer clears the published value and also removes the key, rather than storing an empty
    // text.
    runTask(CouponPreferences::setDefaultPrinterId(std::nullopt));
    EXPECT_EQ(CouponPreferences::printerNotifier().state(), std::nullopt);
    EXPECT_FALSE(configFileEntries().contains(CouponPreferences::kPreferredPrinterKey));
}

// A batch rewrites the file once; a failed rewrite is reported and memory
// goes back to what the file holds.
TEST(CouponPreferencesCache, AFailedBatchLeavesTheFileAndTheSavedValues) {
    writeConfigFile({{CouponPreferences::kPreferredFormatKey, u"mm80"_s},
                     {CouponPreferences::kCustomFooterMessageKey, u"Antigo"_s}});
    // Loads the format before the batch, so the later checks are about replacing a value already
    // in memory.
    EXPECT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm80);
    {
        // The batch collects the writes of both setters until the commit. Its own block ends it
        // before the next batch begins.
        LocalAppConfigStore::Batch batch;
        runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm58));
        runTask(CouponPreferences::setCustomFooterMessage(u"Novo"_s));
        // Nothing reaches the file before the commit.
        EXPECT_EQ(configFileEntries().value(CouponPreferences::kPreferredFormatKey).toString(), u"mm80"_s);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(configFileEntries().value(CouponPreferences::kPreferredFormatKey).toString(), u"mm58"_s);
    EXPECT_EQ(configFileEntries().value(CouponPreferences::kCustomFooterMessageKey).toString(), u"Novo"_s);

    // A folder where the file is written: no rewrite can replace it.
    const QString path = LocalAppConfigStore::filePath();
    // From here on nothing can be read from disk: the path now names a folder, so later values
    // come from what the store still holds.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    {
        LocalAppConfigStore::Batch batch;
        runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::a4));
        runTask(CouponPreferences::setCustomFooterMessage(u"Perdido"_s));
        // The failure is returned and not thrown, so the caller has to look at the result.
        EXPECT_FALSE(batch.commit());
    }
    // Neither a4 nor the new footer counts as stored: the store still answers with the values of
    // the last successful commit.
    EXPECT_EQ(LocalAppConfigStore::readString(CouponPreferences::kPreferredFormatKey), u"mm58"_s);
    // The setters had already changed memory before the commit failed, so the reload is what
    // brings the cache and the notifier back to mm58 and the old footer.
    runTask(CouponPreferences::reloadFromStore());
    EXPECT_EQ(CouponPreferences::cachedDefaultPrintFormat(), CouponFormat::mm58);
    EXPECT_EQ(CouponPreferences::formatNotifier().state(), CouponFormat::mm58);
    EXPECT_EQ(CouponPreferences::cachedCustomFooterMessage(), u"Novo"_s);
    // The failed write must not have removed or replaced the folder.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Outside a batch a failed write reaches the caller as an exception.
TEST(CouponPreferencesCache, CashDeskConfigurationReportsAFailedWrite) {
    writeConfigFile({});
    runTask(CouponPreferences::setCashLocalConfig(false, u"fisico"_s, u"somente_transferencia"_s));
    EXPECT_EQ(runTask(CouponPreferences::getCashLocalConfig()),
              (CashLocalConfig{false, u"fisico"_s, u"somente_transferencia"_s}));
    const QString path = LocalAppConfigStore::filePath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_ANY_THROW(runTask(CouponPreferences::setCashLocalConfig(true, u"hibrido"_s, u"transferencia_e_dinheiro"_s)));
    // The file is gone by now, so this is the configuration kept in memory, which must not have
    // taken over the refused values.
    EXPECT_EQ(runTask(CouponPreferences::getCashLocalConfig()),
              (CashLocalConfig{false, u"fisico"_s, u"somente_transferencia"_s}));
}

TEST(CouponPreferencesFinalize, LastReceiptActionsAreReadAnewEachTime) {
    // With nothing stored there is no action at all, rather than a default one.
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), std::nullopt);
    runTask(CouponPreferences::setLastPurchaseReceiptAction(u"printReceipt"_s));
    runTask(CouponPreferences::setLastSaleReceiptAction(u"preview"_s));
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), u"printReceipt"_s);
    // Written past the setter and still seen by the next read, unlike the print format, which
    // stays cached for the whole run.
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kLastSaleReceiptActionKey, u"none"_s));
    EXPECT_EQ(runTask(CouponPreferences::getLastSaleReceiptAction()), u"none"_s);
}
