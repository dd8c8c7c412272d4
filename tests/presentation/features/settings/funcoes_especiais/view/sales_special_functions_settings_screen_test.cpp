/*
 * Opens the special functions settings screen in a real window, works its controls as a person
 * would, and checks that each choice reaches the stored preferences. Where the file itself
 * matters, a separate Python process reads config.json, so the check does not depend on the
 * application's own reading code. Stored values and the printer service have to be in place before
 * open(), because the screen reads both while loading. Writes finish some time after the click or
 * choice, which is why results are polled with waitUntil. The last fixture swaps the fake printers
 * for queues on a private CUPS server.
 */
#include "async_helpers.h"
#include "private_cupsd.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/errors/user_facing_exception.h"
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"
#include "presentation/features/settings/widgets/balanca_operacoes_settings_section.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using SpecialText = SalesSpecialFunctionsTexts;

namespace {

// A click where the widget is, once scrolled into view.
void specialClickShown(QWidget *widget) {
    scrollIntoView(widget);
    clickThroughWindow(widget);
}

// A key of config.json as another program reads it: its JSON value, or
// "<absent>".
QString specialConfigValue(const QString &key) {
    QProcess python;
    // With -c, sys.argv[0] is "-c" itself, so the path is argv[1] and the key argv[2]. json.dumps
    // keeps the JSON type visible: the string 3 prints as "3" with its quotes, the number 3
    // without them.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                 "print(json.dumps(data[sys.argv[2]]) if sys.argv[2] in data else '<absent>')\n"),
                  LocalAppConfigStore::filePath(), key});
    // A timeout or a Python error, such as a file that does not exist or does not parse, gives a
    // text that matches no expected value. A polling caller then tries again, and a failed check
    // prints the reason.
    if (!python.waitForFinished(15000) || python.exitCode() != 0) {
        return QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(python.readAllStandardError()));
    }
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Chooses an entry of a drop-down as a person does (the choice signal fires).
void specialChooseData(QComboBox *combo, const QVariant &data) {
    const int index = combo->findData(data);
    // findData gives -1 for an unknown entry. The assertion leaves only this helper, so the
    // calling test goes on and fails at its own checks.
    ASSERT_GE(index, 0) << data.toString().toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user; setCurrentIndex alone does not, so it
    // is sent by hand.
    Q_EMIT combo->activated(index);
}

// The system's printers after a wait, or a failure of the print service.
class SpecialFunctionsSlowPrinter final : public RawPrinter {
public:
    QList<PrinterInfo> available;
    bool fail = false;
    // Counts each request for the list, including those that end in a failure.
    int calls = 0;

    QCoro::Task<QList<PrinterInfo>> printers() override {
        ++calls;
        // The timer lives in the coroutine's frame and so lasts through the wait. Those 150 ms are
        // the time in which a test can see the screen still listing.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(150);
        co_await timer;
        // Read after the wait, so the failure reaches the screen later, as an error of the task
        // and not of the call itself.
        if (fail) {
            throw UserFacingException(QStringLiteral("Serviço de impressão indisponível."));
        }
        co_return QList<PrinterInfo>(available);
    }
    QCoro::Task<> printRaw(QString, QString, QByteArray) override { co_return; }
};

class SpecialFunctionsScreenTest : public ::testing::Test {
protected:
    // The window goes first, and events still queued are then handled before the next test. When a
    // test was skipped before open(), the pointer is null and the reset does nothing.
    void TearDown() override {
        window.reset();
        pumpEvents();
    }

    // Returns once the first load is over, so the controls already show the stored values.
    // Preferences or printers changed after this call are not part of that load.
    void open() {
        screen = new SalesSpecialFunctionsSettingsScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    // Selects by the visible title; when no tab has it, the current one stays.
    void showTab(const QString &title) {
        QuarvTabHost *tabs = screen->tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title) {
                tabs->setCurrentIndex(i);
            }
        }
        pumpEvents();
    }

    std::unique_ptr<RoutedWindow> window;
    SalesSpecialFunctionsSettingsScreen *screen = nullptr;
};

}  // namespace

TEST_F(SpecialFunctionsScreenTest, GeneralChoicesAreWrittenToTheConfigurationFileAtOnce) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        GTEST_SKIP() << "/usr/bin/python3 reads the file independently";
    }
    // A mode stored in capitals and blanks reads as its value; an unknown one as "perguntar".
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey,
                                             QStringLiteral("  IMPRIMIR ")));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kOperationsSaleFinalizeReceiptKey,
                                             QStringLiteral("sempre")));
    restartApplicationState();
    putInScope<RawPrinter, RecordingRawPrinter>();
    open();
    // The screen starts on the general tab, so this test goes straight to its controls without
    // showTab().
    EXPECT_EQ(screen->tabs()->tabText(screen->tabs()->currentIndex()), SpecialText::kTabGeral);
    EXPECT_EQ(screen->purchaseReceiptChoice()->currentData().toString(), QStringLiteral("imprimir"));
    EXPECT_EQ(screen->saleReceiptChoice()->currentData().toString(), QStringLiteral("perguntar"));

    specialChooseData(screen->saleReceiptChoice(), QStringLiteral("imprimir"));
    // The choice is written asynchronously, so the file is read again until the value appears. The
    // quotes belong to the expected text because the value is a JSON string.
    EXPECT_TRUE(waitUntil([] { return specialConfigValue(CouponPreferences::kOperationsSaleFinalizeReceiptKey) == QStringLiteral("\"imprimir\""); }))
        << specialConfigValue(CouponPreferences::kOperationsSaleFinalizeReceiptKey).toStdString();
    specialChooseData(screen->purchaseReceiptChoice(), QStringLiteral("nao_imprimir"));
    EXPECT_TRUE(waitUntil([] {
        return specialConfigValue(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey) == QStringLiteral("\"nao_imprimir\"");
    }));

    specialClickShown(screen->findChild<QRadioButton *>(QStringLiteral("specialFunctionsDecimals3")));
    EXPECT_TRUE(waitUntil([] { return SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3; }));
    // The number of places is kept as the string "3", not as the number 3. The checklist switch
    // below is likewise kept as "true" in quotes.
    EXPECT_EQ(specialConfigValue(SalesMobileSpecialPreferences::kQuantityDecimalPlacesKey), QStringLiteral("\"3\""));
    specialClickShown(screen->checklistSwitch());
    EXPECT_TRUE(waitUntil([] { return SalesMobileSpecialPreferences::finalizeChecklistEnabled(); }));
    EXPECT_EQ(specialConfigValue(SalesMobileSpecialPreferences::kFinalizeChecklistKey), QStringLiteral("\"true\""));

    // The animation sound is shown only: a click changes neither the switch nor the file.
    QCheckBox *sound = screen->animationSoundSwitch();
    // Remembered before the click, so the check holds whichever state the switch starts in.
    const bool shown = sound->isChecked();
    EXPECT_FALSE(sound->isEnabled());
    EXPECT_EQ(shown, SalesMobileSpecialPreferences::animationSoundEnabled());
    specialClickShown(sound);
    pumpEvents();
    EXPECT_EQ(sound->isChecked(), shown);
    // Absent is stricter than an unchanged value: it shows the key was not written at all, not
    // even with the state on display.
    EXPECT_EQ(specialConfigValue(SalesMobileSpecialPreferences::kAnimationSoundKey), QStringLiteral("<absent>"));
}

TEST_F(SpecialFunctionsScreenTest, TheWeighingTabStoresTheModeTheSectionChooses) {
    // The screen lists printers while opening, whichever tab is shown, so even this test supplies
    // a fake service.
    putInScope<RawPrinter, RecordingRawPrinter>();
    open();
    showTab(SpecialText::kTabBalanca);
    BalancaOperacoesSettingsSection *section = screen->balancaSection();
    ASSERT_TRUE(section);
    click(findButton(section, QStringLiteral("Somente balança")));
    // Waiting for the stored mode first means the section and the screen are compared after the
    // write, when all three have to agree.
    ASSERT_TRUE(waitUntil([] {
        return SalesMobileSpecialPreferences::quantityInputMode() == SalesQuantityInputMode::scaleOnly;
    }));
    EXPECT_EQ(section->modo(), SalesQuantityInputMode::scaleOnly);
    EXPECT_EQ(screen->quantityInputMode(), SalesQuantityInputMode::scaleOnly);
    // Created after the mode was chosen, so it counts only what the button below sends.
    QSignalSpy asked(screen, &SalesSpecialFunctionsSettingsScreen::balancasRequested);
    click(findButton(section, BalancaOperacoesSettingsSection::kAbrirBalancas));
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(SpecialFunctionsScreenTest, APrinterNoLongerInstalledShowsNoChoiceAndKeepsItsIdentifier) {
    auto &printers = putInScope<RawPrinter, RecordingRawPrinter>();
    printers.available = {{QStringLiteral("pos58"), QStringLiteral("Térmica POS58"), true},
                          {QStringLiteral("sem_nome"), QString(), false}};
    // An identifier that neither of the two printers above has, as if the chosen printer had since
    // been removed.
    runTask(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("antiga")));
    open();
    showTab(SpecialText::kTabBalanceiro);
    QComboBox *choice = screen->printerChoice();
    // Two printers plus the entry for no printer, which comes first.
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(0), SpecialText::kNoPrinter);
    EXPECT_EQ(choice->itemText(1), QStringLiteral("Térmica POS58"));
    EXPECT_EQ(choice->itemText(2), QStringLiteral("sem_nome"));  // the identifier when the name is empty
    // -1 and 0 mean different things: 0 would say that no printer is stored, while here one is
    // stored but not in the list.
    EXPECT_EQ(choice->currentIndex(), -1);
    // Opening the screen must not write its empty selection back, or the stored identifier would
    // be lost just by looking at the tab.
    EXPECT_EQ(BalanceiroPrinterPreferences::printerId(), QStringLiteral("antiga"));
    EXPECT_FALSE(findLabel(screen, SpecialText::kNoPrinters)->isVisible());

    // Entries are found by identifier, not by the name shown: "pos58" is the data of "Térmica
    // POS58" at index 1.
    specialChooseData(choice, QStringLiteral("pos58"));
    EXPECT_TRUE(waitUntil([] { return BalanceiroPrinterPreferences::printerId() == QStringLiteral("pos58"); }));
    EXPECT_EQ(choice->currentIndex(), 1);
}

TEST_F(SpecialFunctionsScreenTest, TheRefreshTakesNoInputWhileListingAndAFailureKeepsTheList) {
    auto &printers = putInScope<RawPrinter, SpecialFunctionsSlowPrinter>();
    printers.available = {{QStringLiteral("pos58"), QStringLiteral("POS58"), true}};
    open();
    showTab(SpecialText::kTabBalanceiro);
    ASSERT_EQ(screen->printers().size(), 1);

    // Set after open(), so the first listing succeeds and there is a list for the failure to keep.
    printers.fail = true;
    specialClickShown(screen->refreshPrintersButton());
    // Checked during the 150 ms wait, while the answer is still on its way.
    EXPECT_TRUE(screen->isLoadingPrinters());
    EXPECT_FALSE(screen->refreshPrintersButton()->isEnabled());
    specialClickShown(screen->refreshPrintersButton());  // ignored while the list is read
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoadingPrinters(); }));
    // One call from opening the screen and one from the first click. A third would mean that the
    // click during the listing got through.
    EXPECT_EQ(printers.calls, 2);
    EXPECT_TRUE(screen->refreshPrintersButton()->isEnabled());
    ASSERT_EQ(screen->printers().size(), 1);
    // The one printer that was kept, plus the entry for no printer.
    EXPECT_EQ(screen->printerChoice()->count(), 2);
}

// The drop-down lists the queues of a CUPS server of the test's own.
class SpecialFunctionsPrinterTest : public SpecialFunctionsScreenTest {
protected:
    // One server is shared by the whole suite. A failed start is recorded instead of asserted, and
    // SetUp turns the reason into a skip, so a machine where the server cannot run reports no
    // failure.
    static void SetUpTestSuite() {
        s_cupsd = new PrivateCupsd;
        if (!s_cupsd->start()) {
            s_skip = s_cupsd->reason();
        }
    }
    static void TearDownTestSuite() {
        delete s_cupsd;
        s_cupsd = nullptr;
    }
    // A skip here keeps the test body from running, while TearDown still runs.
    void SetUp() override {
        if (!s_skip.isEmpty()) {
            GTEST_SKIP() << s_skip.toStdString();
        }
        if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
            GTEST_SKIP() << "/usr/bin/python3 reads the file independently";
        }
        // Has to come before open(), since the screen asks for its printers while loading.
        AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(s_cupsd->server()));
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skip;
};

PrivateCupsd *SpecialFunctionsPrinterTest::s_cupsd = nullptr;
QString SpecialFunctionsPrinterTest::s_skip;

TEST_F(SpecialFunctionsPrinterTest, TheServersQueuesAreListedAndNoneRemovesThePrinterFromTheFile) {
    // Both queues point to this one listener. It is declared first, so it is there for as long as
    // the queues are used.
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue(QStringLiteral("balanceiro_pos58"), device.port())) << s_cupsd->reason().toStdString();
    ASSERT_TRUE(s_cupsd->addRawQueue(QStringLiteral("balcao_80"), device.port())) << s_cupsd->reason().toStdString();
    open();
    showTab(SpecialText::kTabBalanceiro);
    QComboBox *choice = screen->printerChoice();
    // Index 0 is the entry for no printer and -1 means not found, so at least 1 means a real
    // entry. The order of the queues is left open.
    EXPECT_GE(choice->findData(QStringLiteral("balanceiro_pos58")), 1);
    EXPECT_GE(choice->findData(QStringLiteral("balcao_80")), 1);
    // With nothing stored, the entry for no printer is selected; a stored but missing printer
    // would give -1 instead.
    EXPECT_EQ(choice->currentIndex(), 0);

    specialChooseData(choice, QStringLiteral("balanceiro_pos58"));
    EXPECT_TRUE(waitUntil([] {
        return specialConfigValue(BalanceiroPrinterPreferences::kPrinterIdKey) == QStringLiteral("\"balanceiro_pos58\"");
    })) << specialConfigValue(BalanceiroPrinterPreferences::kPrinterIdKey).toStdString();

    // The entry for no printer is chosen by its fixed position, with activated again sent by hand.
    choice->setCurrentIndex(0);
    Q_EMIT choice->activated(0);
    // Choosing no printer removes the key instead of storing an empty value, so the preference
    // then reads as nullopt.
    EXPECT_TRUE(waitUntil([] { return specialConfigValue(BalanceiroPrinterPreferences::kPrinterIdKey) == QStringLiteral("<absent>"); }))
        << specialConfigValue(BalanceiroPrinterPreferences::kPrinterIdKey).toStdString();
    EXPECT_EQ(BalanceiroPrinterPreferences::printerId(), std::nullopt);
    EXPECT_EQ(choice->currentIndex(), 0);
}
