#include "presentation/features/materials/widgets/price_table_share_flow.h"

#include "pdf_tools.h"
#include "private_cupsd.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_path_picker.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/link_opener.h"
#include "services/printing/raw_printer.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/coupon_preferences.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Keeps the address instead of opening it, and reports success so that the flow carries on as it
// would with a browser.
class PriceTableShareAddresses final : public LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        return true;
    }
    QList<QUrl> urls;
};

// The sale price is the same 9999 for each material and differs from the purchase prices in use,
// so finding it in an output means the wrong price was taken.
QJsonObject shareMaterial(const QString &id, const QString &code, const QString &name, double price) {
    return {{"id", id}, {"code", code}, {"name", name}, {"status", "ativo"}, {"price", price}, {"salePrice", 9999}};
}

class PriceTableShareFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        // Both replies are built from members on each request, so a test can replace the catalogue
        // before it opens the screen.
        service.on("GET", "/api/materials", [this](const RecordedRequest &) { return FakeReply::json(catalogue); });
        service.on("GET", "/api/price-tables", [this](const RecordedRequest &) { return FakeReply::json(tables); });
        service.on("GET", "/api/price-tables/assignments", FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        // The scope and the fixture share these objects; the fixture's own pointer is how a test
        // reads what was recorded.
        AppScope::root().overrideInstance<LinkOpener>(addresses);
        AppScope::root().overrideInstance<ArquivoPlataforma>(files);
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
        // The clock is registered through a raw pointer, so the registration is withdrawn before
        // the object is destroyed. This comes after the screen and its pending events, which may
        // still ask for the time.
        Clock::setCurrent(nullptr);
        clock.reset();
    }

    // Ownership stays with the fixture. It has to be called before the sharing starts for the
    // month in the title and the file name to follow it.
    void useClock(const QDateTime &now) {
        clock = std::make_unique<FakeClock>(now);
        Clock::setCurrent(clock.get());
    }

    MaterialsScreen *openScreen() {
        screen = std::make_unique<MaterialsScreen>();
        bool loaded = false;
        // Connected before the screen is shown, so that a load started by showing it is not
        // missed. The signal is waited for instead of a row count because one test has an empty
        // catalogue, where zero rows would not tell a finished load from one still running.
        QObject::connect(screen.get(), &MaterialsScreen::loaded, screen.get(), [&loaded] { loaded = true; });
        screen->resize(1200, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // The lambda writes to a local of this function. Without the disconnect, a later load
        // would write to it after the function has returned.
        QObject::disconnect(screen.get(), &MaterialsScreen::loaded, screen.get(), nullptr);
        pumpEvents();
        return screen.get();
    }

    // "Compartilhar" pressed, then one of the choice dialog's buttons.
    void choose(const QString &choice) {
        // Fatal assertions here leave just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        clickThroughWindow(screen->findChild<QAbstractButton *>("materialsShareTable"));
        QuarvDialogRoute *dialog = waitForRoute(PriceTableShareFlowTexts::choiceTitle);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->barrierDismissible());
        EXPECT_TRUE(findLabel(dialog, PriceTableShareFlowTexts::choiceMessage));
        QAbstractButton *button = findButton(dialog, choice);
        ASSERT_TRUE(button) << choice.toStdString();
        clickThroughWindow(button);
    }

    // The text path has two dialogs in a row: the first chooses text, the second what to do with
    // it.
    void chooseText(const QString &action) {
        ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::textOnly));
        QuarvDialogRoute *dialog = waitForRoute(PriceTableShareFlowTexts::textTitle);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(findLabel(dialog, PriceTableShareFlowTexts::textMessage));
        clickThroughWindow(findButton(dialog, action));
    }

    // The prices exercise the formatting: 1234.5 needs a thousands dot and a padded decimal,
    // "1.234,50", and 0.45 a leading zero, "0,45". "Atacado" prices material 2 alone, at 7.25
    // instead of 6.
    QJsonArray catalogue{shareMaterial("1", "01", "Cobre mel", 1234.5), shareMaterial("2", "02", "Alumínio lata", 6),
                         shareMaterial("3", "03", "Ferro", 0.45)};
    QJsonObject tables{
        {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}}}},
        {"materialTables", QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "2"}, {"purchasePrice", 7.25}}}}}},
    };
    std::shared_ptr<PriceTableShareAddresses> addresses = std::make_shared<PriceTableShareAddresses>();
    std::shared_ptr<ScriptedSavePicker> files = std::make_shared<ScriptedSavePicker>();
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<MaterialsScreen> screen;
};

// Follows one text through the table prices, the search and the encoding. Cobre mel is not priced
// in the table and keeps the catalogue's 1234.5, Alumínio lata takes 7.25, and Ferro has no "l"
// and is filtered out.
TEST_F(PriceTableShareFlowTest, TheSharedTextListsTheShownMaterialsWithTheActiveTablesPrices) {
    MaterialsScreen *shown = openScreen();
    ASSERT_TRUE(waitUntil([&] { return shown->priceTableNames().size() == 2; }));
    shown->selectPriceTable("Atacado");
    shown->searchField()->setFocus();
    typeThroughWindow(shown, "L");  // "Alumínio lata" and "Cobre mel"
    ASSERT_EQ(shown->model()->rowCount(), 2);

    ASSERT_NO_FATAL_FAILURE(chooseText(PriceTableShareFlowTexts::share));
    ASSERT_TRUE(waitUntil([&] { return addresses->urls.size() == 1; }));
    // Sharing leaves the text on the clipboard too, so the test reads it there and expects the
    // same text inside the address.
    const QString text = QApplication::clipboard()->text();
    const QString title = priceTableTitle("Atacado", Clock::current().now());
    EXPECT_EQ(text, "Tabela de preços\n" + title + "\n\nCobre mel\nR$ 1.234,50\n\nAlumínio lata\nR$ 7,25\n\n")
        << "the table's price where it has one, the catalogue's otherwise; never Ferro";
    const QUrl url = addresses->urls.first();
    EXPECT_EQ(url, DialogCouponWhatsAppShare::shareUrl(DialogCouponWhatsAppShare::kDefaultShareAddress, text));
    // The encoded bytes are checked as well as the URL: "$" and "," may legally stand unescaped in
    // a query, but here they must become %24 and %2C, the line break %0A, and "ç" its two UTF-8
    // bytes, %C3%A7.
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.contains("?text=Tabela%20de%20pre%C3%A7os%0ATabela%20de%20pre%C3%A7os%20Atacado%20-%20"))
        << encoded.constData();
    EXPECT_TRUE(encoded.contains("R%24%201.234%2C50")) << encoded.constData();

    // With a search that shows nothing, every shareMaterial is listed.
    shown->searchField()->clear();
    shown->searchField()->setFocus();
    typeThroughWindow(shown, "zzz");
    ASSERT_EQ(shown->model()->rowCount(), 0);
    // A search without hits does not lead to an empty list to share; the entries fall back to the
    // whole catalogue.
    EXPECT_EQ(shown->priceTableShareEntries().size(), 3);
}

TEST_F(PriceTableShareFlowTest, CopyingPutsTheTextOnTheClipboardAndOpensNothing) {
    openScreen();
    // Cleared first, so text left on the clipboard earlier cannot satisfy the check below.
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(chooseText(PriceTableShareFlowTexts::copy));
    ASSERT_TRUE(waitForSnack(PriceTableShareFlowTexts::copied));
    // With the default table active the title carries no table name: "Tabela de preços" is
    // followed directly by the dash.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Tabela de preços\nTabela de preços - "));
    EXPECT_TRUE(addresses->urls.isEmpty());
}

TEST_F(PriceTableShareFlowTest, ThePdfIsSavedInDocumentsWithTheMonthsNameAndShowsTheClocksMonth) {
    // The PDF's content is read back with an external program, so without it there is nothing to
    // compare and the test is skipped.
    if (!PdfTools::available("pdftotext")) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // March 2026 has to appear in two forms: 202603 in the file name and "março/2026" in the
    // document.
    useClock(QDateTime(QDate(2026, 3, 9), QTime(14, 30)));
    openScreen();
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::sendPdf));
    ASSERT_TRUE(waitUntil([&] { return files->offers.size() == 1; }));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(files->lastOfferedFolder(), QDir(documents).absolutePath());
    EXPECT_EQ(files->lastOfferedName(), "tabela_precos_202603.pdf");
    EXPECT_EQ(files->offers.first().extensions, QStringList{"pdf"});
    const QString path = files->offers.first().path;
    // The confirmation names the saved path with the platform's separators. Waiting for it before
    // reading means the file has been written.
    ASSERT_TRUE(waitForRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(path)));
    const std::optional<QString> text = PdfTools::text(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains("Tabela de preços - março/2026")) << text->toStdString();
    EXPECT_TRUE(text->contains("Ferro"));
    EXPECT_TRUE(text->contains("R$ 0,45"));
}

TEST_F(PriceTableShareFlowTest, FailuresEndInOneMessageAndCancellingSaysNothing) {
    openScreen();
    // Saved into a folder that does not exist: the write fails.
    files->typed = QDir::home().filePath("nao-existe/tabela.pdf");
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::sendPdf));
    // The failed write ends in the general sharing message, and no file is left at the typed path.
    EXPECT_TRUE(waitForSnack(PriceTableShareFlowTexts::shareFailed));
    EXPECT_FALSE(QFileInfo::exists(*files->typed));

    // A cancelled save dialog writes nothing and says nothing.
    files->typed.reset();
    files->cancel = true;
    // Silence is checked with a marker: if "antes" is still the last message afterwards, the
    // cancelled save reported nothing.
    QuarvFeedback::showInfoSnack(screen.get(), "antes");
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::sendPdf));
    // The picker records cancelled offers as well, so the second entry shows that the flow got as
    // far as asking for a path. Events then run a little longer to let a late message or dialog
    // appear.
    ASSERT_TRUE(waitUntil([&] { return files->offers.size() == 2; }));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(lastFeedback()->message, "antes");
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).entryList(QDir::Files).isEmpty());

    // No receipt printer anywhere: the print fails with the table's message.
    runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80));
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::print));
    EXPECT_TRUE(waitForSnack(PriceTableShareFlowTexts::printFailed));

    // A fresh marker is needed because the failed print has replaced the previous one. It covers
    // both cancels that follow, in the first dialog and in the text dialog.
    QuarvFeedback::showInfoSnack(screen.get(), "marca");
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::cancel));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    ASSERT_NO_FATAL_FAILURE(chooseText(PriceTableShareFlowTexts::cancel));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(lastFeedback()->message, "marca");
    EXPECT_TRUE(addresses->urls.isEmpty());
}

TEST_F(PriceTableShareFlowTest, AnEmptyCatalogueOpensNoDialog) {
    // Replaced before the screen loads, since the reply is built when the request arrives.
    catalogue = {};
    openScreen();
    // The empty page shows no tool bar; the menu entry is the way in.
    runTask(screen->openPriceTableCouponActions());
    // The check for an empty catalogue comes before the choice dialog, so the user gets the
    // message alone.
    EXPECT_TRUE(waitForSnack(PriceTableShareFlowTexts::nothingToShare));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// At 700 pixels wide the actions move to a floating menu. The shared helper is not used because it
// sizes the screen to 1200. Sharing needs no right and stays visible, while assigning and creating
// are hidden for a user who may just list materials.
TEST_F(PriceTableShareFlowTest, TheCompactMenuOffersSharingWithoutAnyRight) {
    permissionServiceProvider().setFromLogin(false, {"materiais.listar"}, true, std::nullopt);
    screen = std::make_unique<MaterialsScreen>();
    screen->resize(700, 800);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 3; }));
    clickThroughWindow(screen->findChild<QAbstractButton *>("materialsFloatingToggle"));
    auto *entry = screen->findChild<QAbstractButton *>("materialsFloatingShareTable");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->text(), "Compartilhar tabela");
    EXPECT_FALSE(screen->findChild<QWidget *>("materialsFloatingAssignTable")->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget *>("materialsFloatingCreate")->isVisible());
    clickThroughWindow(entry);
    EXPECT_TRUE(waitForRoute(PriceTableShareFlowTexts::choiceTitle));
}

// The receipt on the 80 mm roll, through a raw queue of the test's own CUPS server.
class PriceTableReceiptTest : public PriceTableShareFlowTest {
protected:
    // The server is started once for the suite. If it cannot start, the reason is kept and SetUp
    // turns it into a skip, so a machine without CUPS does not report failures.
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
    void SetUp() override {
        // Checked before the base SetUp, so a skipped test scripts no service. TearDown still runs
        // after a skip and finds the screen and clock pointers empty.
        if (!s_skip.isEmpty()) {
            GTEST_SKIP() << s_skip.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(PriceTableShareFlowTest::SetUp());
        // Points raw printing at the suite's own server, after the base has put its overrides in
        // place.
        AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(s_cupsd->server()));
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skip;
};

PrivateCupsd *PriceTableReceiptTest::s_cupsd = nullptr;
QString PriceTableReceiptTest::s_skip;

// The listener plays the printer: the queue forwards to its port, and the preferences name that
// queue and the 80 mm format before the share starts. What arrives is the raw stream sent to the
// device.
TEST_F(PriceTableReceiptTest, PrintingReachesTheRollPrinterInTheDefaultFormat) {
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue("tabela_80", device.port())) << s_cupsd->reason().toStdString();
    runTask(CouponPreferences::setDefaultPrinterId(QStringLiteral("tabela_80")));
    runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80));
    openScreen();
    ASSERT_NO_FATAL_FAILURE(choose(PriceTableShareFlowTexts::print));
    ASSERT_TRUE(waitForSnack(PriceTableShareFlowTexts::printed));
    const QByteArray stream = device.waitForBytes(1);
    // On the receipt the price follows "R$:" without a space, and the title is in capitals without
    // the cedilla. The sale price 9999 would be printed as "9.999", so that text must be absent.
    EXPECT_TRUE(stream.contains("R$:1.234,50")) << s_cupsd->errorLog().toStdString() << stream.left(600).constData();
    EXPECT_TRUE(stream.contains("Cobre mel"));
    EXPECT_TRUE(stream.contains("TABELA DE PRECOS"));
    EXPECT_FALSE(stream.contains("9.999")) << "no sale price";
}

}  // namespace
