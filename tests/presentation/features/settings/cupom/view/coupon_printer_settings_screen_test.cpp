/*
 * Drives the coupon settings screen through its widgets and checks what it leaves in the
 * configuration file, in the requests to the fake service and in the bytes a printer receives. The
 * fixture saves a session, scripts the service and installs printers; a test then changes the
 * replies or preferences it needs before the screen loads. Saving has two parts, the file and the
 * footer sent to the service, and the tests make each fail in turn. Sample receipts are read from
 * the preview and from a loopback printer and compared. A derived fixture uses the queues of a
 * private CUPS server instead.
 */
#include "escpos_loopback_printer.h"
#include "loopback_address.h"
#include "pdf_tools.h"
#include "private_cupsd.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "presentation/features/settings/cupom/state/coupon_sample_receipt.h"
#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/shell/app_shell.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/form_text_field.h"
#include "services/printing/cupom_service.h"
#include "services/printing/cups_print_job.h"
#include "services/printing/escpos_transport.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_escpos_io.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using T = CouponSettingsTexts;

namespace {

const QString kCouponScreenFooterPath = u"/company/coupon-footer-message"_s;

// The footer in this profile is what the footer field shows after loading, so the tests that
// expect "Volte sempre!" depend on it.
QJsonObject couponScreenProfile() {
    return QJsonObject{{u"found"_s, true},
                       {u"profile"_s, QJsonObject{{u"razao_social"_s, u"Reciclagem Sul Ltda"_s},
                                                  {u"nome_fantasia"_s, u"Sucata Sul"_s},
                                                  {u"cnpj"_s, u"11222333000181"_s},
                                                  {u"cupom_mensagem_rodape"_s, u"Volte sempre!"_s}}}};
}

// A value of the configuration file as another program reads it.
QString couponScreenFileValue(const QString &key) {
    // The key is pasted into the jq filter as a path, so it must be a plain identifier. With -r a
    // string prints without quotes and a boolean as true. The // operator replaces null and also
    // false, so a stored false reads as "<absent>" too.
    const auto out = PdfTools::run(u"jq"_s, {u"-r"_s, u"."_s + key + u" // \"<absent>\""_s, LocalAppConfigStore::filePath()});
    return out ? QString::fromUtf8(*out).trimmed() : u"<unreadable>"_s;
}

// Gives empty bytes when the file cannot be opened. A caller that compares two readings must first
// check that one is not empty, or two failed readings would look equal.
QByteArray couponScreenFileBytes() {
    QFile file(LocalAppConfigStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The amounts of the line are finished text, while the receipt's total is a number that nothing
// here derives from them: 1,00 KG at R$ 30,00 has to be matched by the 30 set by hand.
CouponData couponScreenA4Purchase() {
    CouponData data;
    data.companyName = u"Sucata Sul"_s;
    data.operation = u"compra"_s;
    data.orderNumber = u"901"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Cobre"_s;
    line.quantity = u"1,00 KG"_s;
    line.unitPrice = u"R$ 30,00"_s;
    line.total = u"R$ 30,00"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 30;
    data.companyStyle.showLogo = false;
    return data;
}

class CouponSettingsScreenTest : public ServiceTestFixture {
protected:
    // A skip or a fatal failure here keeps the test body from running. The printers come last,
    // through the virtual installPrinters(), so a derived fixture can put in its own after the
    // session and the replies are in place.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        if (!PdfTools::available(u"jq"_s)) {
            GTEST_SKIP() << "jq is not installed";
        }
        saveTestSession(u"TOKEN-1"_s, u"1012"_s, u"KEY-1"_s);
        service.on(u"GET"_s, u"/company/profile"_s, FakeReply::json(couponScreenProfile()));
        service.on(u"GET"_s, u"/company/logo"_s, FakeReply::json(QJsonObject{{u"found"_s, false}}));
        // The footer is accepted by default. A test that wants a refusal registers another reply
        // for the same method and path.
        service.on(u"PUT"_s, kCouponScreenFooterPath, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        installPrinters();
    }

    // An override replaces this whole step, so a fixture that has its own version leaves the
    // printers pointer null.
    virtual void installPrinters() {
        printers = &putInScope<PdfPrinter, RecordingPdfPrinter>();
        printers->available = {{u"balcao"_s, u"Balcão"_s, true}};
    }
    void TearDown() override {
        // The window goes first and the pending events are run next, so that whatever its end has
        // queued is handled before the base fixture takes its part down.
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // Replies and preferences that the screen should load must be set before this call. It returns
    // once the window is exposed and loading is over, so the fields can be read straight after.
    void open() {
        screen = new CouponPrinterSettingsScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(1000, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    // Receipts go to the printer listening on loopback as the network
    // printer of the saved settings.
    void printToNetworkPrinter(const LoopbackEscPosPrinter &printer) {
        // The tests call this before open(), so that the loopback address and port are already the
        // saved settings when the screen loads.
        putInScope<RawPrinter, RecordingRawPrinter>();
        auto network = std::make_shared<EscPosNetworkSettings>();
        // Must be set before the instance is handed to the scope's users, which print with it
        // later.
        network->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(network);
        ASSERT_NE(printer.port(), 0);
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosHostKey, printer.address().toString()));
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosPortKey, QString::number(printer.port())));
    }

    // Keys go to the window, whose focus sends them on, as a person's do.
    void pressInWindow(Qt::Key key) {
        QWidget *top = screen->window();
        // Key events sent to a window reach the widget with the focus, and a widget has it only
        // while its window is active. Hence the activation and the wait before the key.
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
        QTest::keyClick(top->windowHandle(), key);
    }

    // Replaces the text by keystrokes instead of setText(), so the screen sees an edit as it would
    // from the keyboard. The whole text is selected in either kind of editor and Backspace removes
    // it before the new characters are typed.
    void replace(FormTextField *field, const QString &text) {
        QWidget *editor = field->editor();
        QWidget *top = screen->window();
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
        editor->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->selectAll();
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(editor)) {
            multi->selectAll();
        }
        QTest::keyClick(top->windowHandle(), Qt::Key_Backspace);
        for (const QChar c : text) {
            // A character outside Latin-1 turns into 0 here, so the replacement text must stay
            // within Latin-1.
            QTest::keyClick(top->windowHandle(), c.toLatin1());
        }
    }

    // Looks a widget up by its object name below the screen. The result is null when the name or
    // the type W does not match.
    template <typename W = QAbstractButton>
    W *child(const QString &name) const {
        return screen->findChild<W *>(name);
    }

    // "Pré-visualizar cupom de exemplo" clicked, then its 58 mm segment; the
    // preview once its 58 mm receipt is laid out (its dashes 32 wide).
    CouponReceiptPreviewScreen *openSampleAt58mm() {
        scrollIntoView(child(u"couponPreviewSample"_s));
        clickThroughWindowAt(child(u"couponPreviewSample"_s), nextMouseTimestamp());
        CouponReceiptPreviewScreen *preview = nullptr;
        // The preview opens some time after the click, so it is searched for until it appears. On
        // a timeout the caller gets null and has to assert on it.
        if (!waitUntil([&] { return (preview = window->findChild<CouponReceiptPreviewScreen *>()) != nullptr; })) {
            return nullptr;
        }
        clickThroughWindowAt(preview->formatSegment(CouponFormat::mm58), nextMouseTimestamp());
        CouponReceiptPreviewWidget *thermal = preview->thermalView();
        // The content of the former width may still be there right after the format changes. The
        // line of exactly 32 dashes proves that the 58 mm layout is the one on show. The
        // has_value() test must stay ahead of the access to the lines.
        const bool laidOut = waitUntil([&] {
            return preview->currentFormat() == CouponFormat::mm58 && !thermal->isRebuilding() &&
                   thermal->content().has_value() &&
                   thermal->content()->lines.contains(ThermalTextLine{QString(32, u'-')});
        });
        return laidOut ? preview : nullptr;
    }

    // The receipt the preview shows, printed on 58 mm paper to the printer;
    // the bytes it received.
    QByteArray printSampleShown(CouponReceiptPreviewWidget *thermal, const LoopbackEscPosPrinter &printer) {
        CupomRequest request;
        // Taking the data out of the preview, instead of building the sample again, makes the
        // paper and the screen start from the same receipt.
        request.data = thermal->options().data;
        request.format = CouponFormat::mm58;
        request.keepFooterMessage = true;
        EXPECT_TRUE(runTask(CupomService().imprimir(request)));
        // The bytes are complete only when the connection has been closed. The count must be
        // exactly 1, so a printer object serves a single print.
        EXPECT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
        return printer.received();
    }

    // The result tells about the file only: it is true even when the service refuses the footer,
    // and false when the file cannot be written.
    bool save() { return runTask(screen->saveCouponDraft()); }
    QString lastSnack() const {
        const auto snack = lastFeedback();
        return snack ? snack->message : QString();
    }

    // Set only by this class's installPrinters(), for the test to read or change; it owns nothing.
    RecordingPdfPrinter *printers = nullptr;
    std::unique_ptr<RoutedWindow> window;
    CouponPrinterSettingsScreen *screen = nullptr;
};

}  // namespace

TEST_F(CouponSettingsScreenTest, AChangeShowsTheBannerAndSavingWritesTheFileAndTheFooter) {
    open();
    EXPECT_FALSE(screen->banner()->isVisible());
    EXPECT_EQ(screen->footerField()->text(), u"Volte sempre!"_s);  // the tenant's footer
    EXPECT_EQ(screen->portField()->text(), u"9100"_s);

    click(child(u"couponFormat_mm58"_s));
    EXPECT_TRUE(screen->banner()->isVisible());
    EXPECT_TRUE(findLabel(screen, T::kUnsavedBanner)->isVisible());
    replace(screen->hostField(), u" 192.168.0.50 "_s);
    replace(screen->portField(), u"70000"_s);
    replace(screen->footerField(), u"Obrigado pela visita"_s);
    click(child(u"couponTemplate_mm58_compact"_s));
    click(child(u"couponTarePurchase"_s));

    click(child(u"couponBannerSave"_s));
    // Both conditions are needed: the save runs on after the click, and the screen stays dirty if
    // any part of it fails. The last message is printed to tell which.
    ASSERT_TRUE(waitUntil([this] { return !screen->isSaving() && !screen->isDirty(); })) << lastSnack().toStdString();
    EXPECT_EQ(lastSnack(), T::kSaved);
    EXPECT_FALSE(screen->banner()->isVisible());
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kPreferredFormatKey), u"mm58"_s);
    // Templates are stored per format, under a prefix followed by the format's name.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kTemplateKeyPrefix + u"mm58"_s), u"compact"_s);
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kEscPosHostKey), u"192.168.0.50"_s);
    // A port out of range is stored and shown as 9100.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kEscPosPortKey), u"9100"_s);
    EXPECT_EQ(screen->portField()->text(), u"9100"_s);
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kShowTaraImpurezaPurchaseKey), u"true"_s);
    // The footer's key ends in "__1012", the second value given to saveTestSession(), so it is
    // stored apart for each such value.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kCustomFooterMessageKey + u"__1012"_s), u"Obrigado pela visita"_s);
    EXPECT_EQ(couponScreenFileValue(u"coupon_layout_mm58"_s).left(1), u"{"_s);
    ASSERT_EQ(service.count(u"PUT"_s, kCouponScreenFooterPath), 1);
    const QJsonObject body = service.lastRequest(u"PUT"_s, kCouponScreenFooterPath).json().toObject();
    EXPECT_EQ(body.value(u"cupom_mensagem_rodape"_s), u"Obrigado pela visita"_s);
    // The corrected port has to reach the current draft as well. If it still held 70000 while the
    // file has 9100, the two drafts would differ and the screen would be dirty right after saving.
    EXPECT_EQ(screen->savedDraft(), screen->currentCouponDraft());
}

TEST_F(CouponSettingsScreenTest, AFooterTheServiceRefusesKeepsTheScreenDirtyForTheNextSave) {
    // Replaces the reply from SetUp() before the screen opens, so the first PUT of the footer is
    // refused.
    service.on(u"PUT"_s, kCouponScreenFooterPath, FakeReply::empty(500));
    open();
    replace(screen->footerField(), u"Siga-nos"_s);
    // The save counts as done because the file was written; the message and the dirty state are
    // what tell that the footer is still to be sent.
    EXPECT_TRUE(save());
    EXPECT_EQ(lastSnack(), T::kFooterNotSent);
    EXPECT_TRUE(screen->isDirty());
    EXPECT_TRUE(screen->banner()->isVisible());
    // The values of this computer are saved all the same.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kCustomFooterMessageKey + u"__1012"_s), u"Siga-nos"_s);

    service.on(u"PUT"_s, kCouponScreenFooterPath, FakeReply::json(QJsonObject{}));
    click(child(u"couponSaveFooter"_s));
    ASSERT_TRUE(waitUntil([this] { return !screen->isDirty(); }));
    // One refused request and one accepted: the second save sends the footer again although its
    // text has not changed since the first.
    EXPECT_EQ(service.count(u"PUT"_s, kCouponScreenFooterPath), 2);
    EXPECT_EQ(lastSnack(), T::kSaved);
}

TEST_F(CouponSettingsScreenTest, AFailedWriteKeepsTheScreenDirtyAndTheReceiptsOnTheSavedValues) {
    open();
    click(child(u"couponFormat_mm80"_s));
    // This first save gives the test a known stored format, mm80, and a file for the next steps to
    // remove.
    ASSERT_TRUE(save());
    ASSERT_EQ(couponScreenFileValue(CouponPreferences::kPreferredFormatKey), u"mm80"_s);
    // Counted here so that the later check does not depend on whether the first save sent the
    // footer.
    const int footerPuts = service.count(u"PUT"_s, kCouponScreenFooterPath);

    // A folder stands where the file is written: no rewrite can replace it.
    const QString path = LocalAppConfigStore::filePath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    click(child(u"couponFormat_mm58"_s));
    replace(screen->footerField(), u"Nunca salvo"_s);
    EXPECT_FALSE(save());
    EXPECT_EQ(lastSnack(), T::kSaveFailed);
    EXPECT_TRUE(screen->isDirty());
    EXPECT_TRUE(screen->banner()->isVisible());
    // The file is written before the footer is sent. After a failed write the service gets no
    // request, so it cannot hold a footer that this computer does not.
    EXPECT_EQ(service.count(u"PUT"_s, kCouponScreenFooterPath), footerPuts);
    // The screen keeps what was typed.
    EXPECT_EQ(screen->footerField()->text(), u"Nunca salvo"_s);

    // The next receipt still uses what was saved.
    CupomRequest request;
    request.orderNumber = u"77"_s;
    request.data = couponScreenA4Purchase();
    // The request names no format, so it is taken from the preferences: mm80 from the successful
    // save, not the mm58 still selected on the screen.
    const CupomResolved resolved = runTask(CupomService().preparar(request));
    EXPECT_EQ(resolved.format, CouponFormat::mm80);
    EXPECT_FALSE(resolved.data.footerMessage.value_or(QString()).contains(u"Nunca salvo"_s));
    EXPECT_TRUE(resolved.data.footerMessage.value_or(QString()).contains(u"Volte sempre!"_s));
    // The value kept in memory must not run ahead of the file either, or receipts would carry a
    // footer that was never stored.
    EXPECT_EQ(CouponPreferences::cachedCustomFooterMessage(), u"Volte sempre!"_s);
}

TEST_F(CouponSettingsScreenTest, LeavingWithChangesAsksTheQuestion) {
    open();
    // Moving the cursor in a field, without typing, counts as a change.
    screen->footerField()->textEdit()->setFocus();
    pressInWindow(Qt::Key_End);
    ASSERT_TRUE(screen->isDirty());
    EXPECT_TRUE(screen->banner()->isVisible());
    // The screen is passed as an argument instead of being captured. The lambda object is a
    // temporary, gone at the end of this statement, while the coroutine waits on for the answer;
    // its parameters live in its own frame.
    spawn([](CouponPrinterSettingsScreen *s) -> QCoro::Task<> { co_await s->unsavedScope()->maybeLeave(); }(screen));
    QPointer<QuarvDialogRoute> question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question);
    EXPECT_TRUE(routeShows(question, u"Deseja salvar as modificações antes de sair?"_s));
    click(findButton(question, u"Continuar editando"_s));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    EXPECT_TRUE(screen->isDirty());
}

TEST_F(CouponSettingsScreenTest, InsideTheShellTheTabsOfTheSettingsEndThePageWithTheirIndex) {
    AppShell shell([](QString) {});
    shell.resize(1200, 900);
    screen = new CouponPrinterSettingsScreen;
    // The screen is made by hand instead of through open(), because here it has to be a page of
    // the shell. That is why the title bar is hidden and the tabs are shown.
    shell.showShellPage(screen, RouteMatch{.location = u"/sales/settings"_s, .path = u"/sales/settings"_s});
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    EXPECT_FALSE(child<QWidget>(u"couponSettingsTitleBar"_s)->isVisible());
    QTabBar *tabs = screen->shellTabs();
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), T::kTabOperations);

    QList<QVariant> closes;
    // Collects the result of each close request. The list should hold the index of the tab that
    // was clicked, which is how the page tells where to go next.
    QObject::connect(screen, &CouponPrinterSettingsScreen::closeRequested, screen,
            [&closes](const QVariant &result) { closes.append(result); });
    click(child(u"couponTarePurchase"_s));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QPointer<QuarvDialogRoute> question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question) << "unsaved changes are asked about before another tab";
    click(findButton(question, u"Descartar"_s));
    ASSERT_TRUE(waitUntil([&] { return closes.size() == 1; }));
    EXPECT_EQ(closes.first(), QVariant(0));

    // Without changes a tab ends the page at once.
    runTask(screen->loadPreferences());
    for (const int tab : {0, 2}) {
        const qsizetype before = closes.size();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        ASSERT_TRUE(waitUntil([&] { return closes.size() == before + 1; }));
        EXPECT_EQ(closes.last(), QVariant(tab));
        EXPECT_TRUE(visibleRoutes().isEmpty());
        // The page only reports the wish to leave. Its own tab, index 1, stays current, which also
        // lets the loop click the next tab from the same state.
        EXPECT_EQ(tabs->currentIndex(), 1);
    }
    // "Operações" is this page: nothing happens.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    // Nothing is expected to happen, so there is no condition to wait for; the events are run for
    // a short time to give a wrong signal the chance to arrive. The three closes are the discarded
    // one and the two from the loop.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_EQ(closes.size(), 3);
    // The shell is a local variable and ends with this body, so the fixture must not keep a
    // pointer to its page.
    screen = nullptr;
}

TEST_F(CouponSettingsScreenTest, TheSampleReceiptShowsTheScreensValuesWithoutStoringThem) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    open();
    ASSERT_TRUE(save());
    // Read after a save, so that the file exists and these bytes are the state against which every
    // preview is compared.
    const QByteArray saved = couponScreenFileBytes();
    ASSERT_FALSE(saved.isEmpty());
    QTemporaryDir folder;

    const auto a4Text = [&](const QString &name) -> QString {
        // Started without waiting for its end, because the test has to work on the preview while
        // it is open.
        spawn(screen->previewSample());
        CouponReceiptPreviewScreen *preview = nullptr;
        if (!waitUntil([&] { return (preview = window->findChild<CouponReceiptPreviewScreen *>()) != nullptr; })) {
            return u"<no preview>"_s;
        }
        // A4 selected: the preview opens on the 80 mm roll.
        EXPECT_EQ(preview->currentFormat(), CouponFormat::mm80);
        EXPECT_EQ(couponScreenFileBytes(), saved) << "the preview stores nothing";
        click(preview->formatSegment(CouponFormat::a4));
        if (!waitUntil([&] { return preview->a4View()->pageCount() > 0; })) {
            return u"<no page>"_s;
        }
        const QString path = PdfTools::writeFile(folder.path(), name, preview->a4View()->pdf());
        EXPECT_EQ(couponScreenFileBytes(), saved) << "the preview stores nothing";
        preview->closeScreen();
        // The old preview must be gone before the lambda runs again, or the next search would find
        // it instead of the new one.
        waitUntil([&] { return !window->findChild<CouponReceiptPreviewScreen *>(); });
        return PdfTools::text(path, 1).value_or(QString());
    };

    const QString traditional = a4Text(u"tradicional.pdf"_s);
    // This is the sample's total of 2286.60 in Brazilian notation. Grouping by material adds lines
    // and raises it to 2839.10, so the total alone tells which layout the preview used.
    EXPECT_TRUE(traditional.contains(u"2.286,60"_s)) << traditional.toStdString();

    // Grouped by material: the unsaved layout of the selected format.
    click(child(u"couponItemsGrouped"_s));
    ASSERT_TRUE(screen->isDirty());
    const QString grouped = a4Text(u"agrupado.pdf"_s);
    EXPECT_TRUE(grouped.contains(u"2.839,10"_s)) << grouped.toStdString();
    EXPECT_EQ(couponScreenFileBytes(), saved);
    EXPECT_TRUE(screen->isDirty());
}

// The sample receipt on 58 mm paper, printed to a network printer, comes out
// line for line as its preview shows it from the top: with "show logo" off no
// picture comes first (not even the product's icon, which a yard without a
// logo of its own would get), then the company's lines in the chosen
// alignment ("Centro"), the date with its time, the items and the total.
TEST_F(CouponSettingsScreenTest, TheSampleOn58mmPaperIsWhatItsPreviewShows) {
    LoopbackEscPosPrinter printer(ownLoopbackAddress());
    ASSERT_NO_FATAL_FAILURE(printToNetworkPrinter(printer));
    open();
    QAbstractButton *centre = findButton(screen, T::kAlignCenter);
    ASSERT_TRUE(centre);
    scrollIntoView(centre);
    clickThroughWindowAt(centre, nextMouseTimestamp());
    ASSERT_TRUE(centre->isChecked());
    QAbstractButton *showLogo = child(u"couponShowLogo"_s);
    ASSERT_TRUE(showLogo);
    // The click below toggles the switch, so it must be on beforehand for the click to turn it
    // off.
    ASSERT_TRUE(showLogo->isChecked());
    scrollIntoView(showLogo);
    clickThroughWindowAt(showLogo, nextMouseTimestamp());
    ASSERT_FALSE(showLogo->isChecked());

    CouponReceiptPreviewScreen *preview = openSampleAt58mm();
    ASSERT_TRUE(preview);
    CouponReceiptPreviewWidget *thermal = preview->thermalView();
    EXPECT_FALSE(thermal->content()->showLogoHeader);
    QStringList shown;
    for (const ThermalTextLine &line : thermal->content()->lines) {
        QString text = line.text;
        // Only trailing spaces are cut. The leading ones carry the alignment and must match
        // between paper and screen.
        while (text.endsWith(u' ')) {
            text.chop(1);
        }
        shown.append(text);
        // The preview draws a line of its paper's columns whole or not at all.
        EXPECT_LE(text.size(), 32) << text.toStdString();
    }

    const QByteArray received = printSampleShown(thermal, printer);
    const QStringList paper = paperTextLines(received, 32);
    // Nothing but the start commands before the company's name.
    const QByteArray name = thermal->options().data.companyName.trimmed().toLatin1();
    ASSERT_FALSE(name.isEmpty());
    const qsizetype named = received.indexOf(name);
    // Greater than 0 covers two cases: -1 would mean that the name was not printed, and 0 that no
    // start command came before it.
    ASSERT_GT(named, 0);
    // GS v 0 is the ESC/POS command that prints a raster picture, so its absence ahead of the name
    // shows that none came first.
    EXPECT_FALSE(received.left(named).contains(QByteArray("\x1D\x76\x30", 3))) << "no picture before the name";
    EXPECT_EQ(paper.value(0), shown.value(0));
    EXPECT_EQ(paper.value(0).trimmed(), QString::fromLatin1(name));

    // From the top to the operator's last line, before the footer. The
    // order's code is worded apart on each ("Pedido: <code>" on screen,
    // "Código legado: <code>" on paper) and is left out.
    const QString code = QString::fromLatin1(kCouponSampleAuthCode);
    const auto body = [&](QStringList lines) {
        // The second condition drops a "Pedido:" left alone when the code has wrapped onto a line
        // of its own.
        lines.removeIf([&](const QString &line) { return line.endsWith(code) || line == u"Pedido:"_s; });
        const auto operatorLine = std::find_if(lines.cbegin(), lines.cend(),
                                               [](const QString &line) { return line.startsWith(u"Operador: "_s); });
        // The body ends at the first empty line after the operator. Without an operator line the
        // search starts at the end and the result is "<not found>". Should that happen on both
        // sides the lists would be equal, but the checks for "Pedido: 3212" and for more than 20
        // lines would still fail.
        const qsizetype end = std::find(operatorLine, lines.cend(), QString()) - lines.cbegin();
        return end < lines.size() ? lines.mid(0, end) : QStringList{u"<not found>"_s};
    };
    const QStringList onScreen = body(shown);
    const QStringList onPaper = body(paper);
    EXPECT_EQ(onPaper, onScreen) << "paper:\n" << paper.join(u'\n').toStdString() << "\nscreen:\n"
                                 << shown.join(u'\n').toStdString();
    EXPECT_TRUE(onPaper.contains(u"Pedido: 3212"_s));
    const QString now = QDateTime::currentDateTime().toString(u"dd/MM/yyyy"_s);
    const auto dated = std::find_if(onPaper.cbegin(), onPaper.cend(),
                                    [&](const QString &line) { return line.startsWith(u"Data/Hora: "_s + now + u' '); });
    ASSERT_NE(dated, onPaper.cend()) << onPaper.join(u'\n').toStdString();
    // The exact length, 27 characters, shows that the time is printed in full and that nothing
    // such as seconds follows it.
    EXPECT_EQ(dated->size(), QStringLiteral("Data/Hora: dd/MM/yyyy HH:mm").size());
    EXPECT_GT(onPaper.size(), 20);
    preview->closeScreen();
}

// With "show logo" on and no logo of its own, a yard with a long name prints
// the product's icon and its lines beside it as one picture: read back from
// the printer's bytes, that picture carries every dot of the name and of the
// CNPJ line drawn whole, and none of them lies over the icon or past the
// paper's margin. The sample preview wraps the same lines in its column.
TEST_F(CouponSettingsScreenTest, TheSampleOn58mmPaperCarriesTheWholeNameBesideTheLogo) {
    QJsonObject profile = couponScreenProfile();
    QJsonObject fields = profile.value(u"profile"_s).toObject();
    // Both names are set to the same text, so the long name is printed whichever of them the
    // receipt takes.
    fields.insert(u"razao_social"_s, u"Sucata Sul Comercio de Metais Ltda"_s);
    fields.insert(u"nome_fantasia"_s, u"Sucata Sul Comercio de Metais Ltda"_s);
    // QJsonObject returns nested objects by value, so the changed fields have to be put back into
    // the profile.
    profile.insert(u"profile"_s, fields);
    service.on(u"GET"_s, u"/company/profile"_s, FakeReply::json(profile));
    LoopbackEscPosPrinter printer(ownLoopbackAddress());
    ASSERT_NO_FATAL_FAILURE(printToNetworkPrinter(printer));
    open();
    ASSERT_TRUE(child(u"couponShowLogo"_s)->isChecked());

    CouponReceiptPreviewScreen *preview = openSampleAt58mm();
    ASSERT_TRUE(preview);
    CouponReceiptPreviewWidget *thermal = preview->thermalView();
    const CouponData data = thermal->options().data;
    ASSERT_EQ(data.companyName, u"Sucata Sul Comercio de Metais Ltda"_s);
    // Collects the lines expected beside the logo, the name first. Its place at index 0 matters
    // further down, where that line alone is drawn bold.
    QStringList lines{data.companyName};
    for (const QString &line : data.headerLines) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    ASSERT_TRUE(lines.join(u'\n').contains(u"CNPJ"_s)) << lines.join(u'|').toStdString();

    // The preview's rows beside the logo read the whole lines.
    ASSERT_TRUE(thermal->content()->showLogoHeader);
    const thermal_preview::Layout layout = thermal_preview::layOut(*thermal->content(), QString(), CouponFormat::mm58, false);
    QStringList rows;
    const auto logo = std::find_if(layout.items.begin(), layout.items.end(),
                                   [](const thermal_preview::Item &item) { return item.kind == thermal_preview::Item::Kind::logo; });
    ASSERT_NE(logo, layout.items.end());
    // The rows beside the logo follow it in the layout and end at the first line of dashes, which
    // separates the header from the rest.
    for (auto item = logo + 1; item != layout.items.end() && !item->text.startsWith(u"---"_s); ++item) {
        // The font's width has to be multiplied by the horizontal scale, since the text is drawn
        // stretched or narrowed by it. The 0.01 absorbs rounding.
        const double drawn = QFontMetricsF(item->font).horizontalAdvance(item->text) * item->xScale;
        EXPECT_LE(drawn, item->rect.width() + 0.01) << item->text.toStdString();
        rows.append(item->text);
    }
    // Joined with spaces, the rows give back the full lines only if each break fell on a space. A
    // word cut in two would gain a space, and a lost word would be missing.
    EXPECT_EQ(rows.join(u' '), lines.join(u' '));

    const QByteArray received = printSampleShown(thermal, printer);
    const QList<QImage> pictures = paperRasterImages(received);
    ASSERT_FALSE(pictures.isEmpty());
    const QImage header = pictures.first();
    ASSERT_EQ(header.width(), 384);
    // Counts only pure black pixels. QRect's bottom() and right() are the last row and column
    // inside the area, hence the <= in both loops.
    const auto ink = [](const QImage &image, const QRect &area) {
        int dots = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dots += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
            }
        }
        return dots;
    };
    // Each line drawn whole, on a canvas wide enough for it; the name bold.
    int whole = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Wrapping moves words to other rows but does not change their dots, so the dots of the
        // unwrapped lines are the number that the picture must reach.
        QImage wide(4000, 24, QImage::Format_RGB32);
        wide.fill(Qt::white);
        drawEscPosBitmapText(wide, lines[i], 3990, 0);
        if (i == 0) {
            // The second drawing, with 3989 in place of 3990, thickens the name. Dots covered by
            // both drawings count once, because the ink is counted on the finished canvas.
            drawEscPosBitmapText(wide, lines[i], 3989, 0);
        }
        whole += ink(wide, wide.rect());
    }
    // The text column takes dots 150 to 377. The strips on either side, 144 to 149 next to the
    // logo and 378 to 383 at the edge of the paper, are checked to be blank.
    const QRect column(150, 0, 384 - 6 - 150, header.height());
    EXPECT_EQ(ink(header, QRect(144, 0, 6, header.height())), 0) << "the text keeps off the logo";
    EXPECT_EQ(ink(header, QRect(378, 0, 6, header.height())), 0);
    EXPECT_NEAR(ink(header, column), whole, whole * 0.01) << "the name and the CNPJ print whole";

    // The sample's operator is the yard's name: too long for one line, it
    // wraps at a word on the paper and in the preview alike, none of it cut.
    const QString operatorLine = u"Operador: "_s + data.operatorName.value_or(QString());
    // "Operador: " and the name make 44 characters, so on 32 columns the line must wrap; otherwise
    // the checks below would prove nothing.
    ASSERT_GT(operatorLine.size(), 32);
    const auto operatorRows = [&](const QStringList &all) {
        const auto first =
            std::find_if(all.cbegin(), all.cend(), [](const QString &line) { return line.startsWith(u"Operador: "_s); });
        // The operator's rows run up to the next empty line. If no row starts with "Operador: "
        // the list is empty and the comparison with the full line fails.
        const auto last = std::find(first, all.cend(), QString());
        return QStringList(first, last);
    };
    QStringList shown;
    for (const ThermalTextLine &line : thermal->content()->lines) {
        shown.append(line.text.trimmed());
    }
    const QStringList onScreen = operatorRows(shown);
    const QStringList onPaper = operatorRows(paperTextLines(received, 32));
    EXPECT_EQ(onScreen.join(u' '), operatorLine);
    EXPECT_EQ(onPaper, onScreen);
    for (const QString &row : onScreen) {
        EXPECT_LE(row.size(), 32) << row.toStdString();
    }
    preview->closeScreen();
}

// The drop-down lists the queues of a CUPS server of the test's own; the
// chosen queue takes the A4 receipts without asking.
class CouponSettingsPrinterTest : public CouponSettingsScreenTest {
protected:
    static void SetUpTestSuite() {
        // One server is shared by all tests of the suite. If it cannot start, the reason is kept
        // and SetUp() skips each test with it.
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
        // Checked before the base SetUp(), because that one calls installPrinters(), which needs
        // the address of a running server.
        if (!s_skip.isEmpty()) {
            GTEST_SKIP() << s_skip.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(CouponSettingsScreenTest::SetUp());
    }

    void installPrinters() override {
        // Both kinds of printer get the private server, so no job of the test can reach a queue of
        // the computer it runs on. The picker is scripted and records when it is shown.
        AppScope::root().overrideInstance<PdfPrinter>(std::make_shared<CupsPdfPrinter>(s_cupsd->server()));
        AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(s_cupsd->server()));
        picker = &putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skip;
    ScriptedPdfPrinterPicker *picker = nullptr;
};

PrivateCupsd *CouponSettingsPrinterTest::s_cupsd = nullptr;
QString CouponSettingsPrinterTest::s_skip;

TEST_F(CouponSettingsPrinterTest, TheSavedPrinterTakesA4ReceiptsAndAskAlwaysBringsThePickerBack) {
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue(u"recibos_a4"_s, device.port())) << s_cupsd->reason();
    // Stored before open(), so that the screen starts with A4 selected, the format for which the
    // printer matters here.
    runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::a4));
    open();
    QComboBox *combo = screen->printerCombo();
    ASSERT_TRUE(combo->isVisibleTo(screen));
    EXPECT_EQ(combo->itemText(0), T::kAskAlways);
    const int queue = combo->findData(u"recibos_a4"_s);
    // Entry 0 is the choice to be asked each time, so a real queue can only stand at 1 or later;
    // findData() gives -1 when it is not listed.
    ASSERT_GE(queue, 1) << "the queue is listed";
    combo->setCurrentIndex(queue);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    Q_EMIT combo->activated(queue);
    ASSERT_TRUE(screen->isDirty());
    ASSERT_TRUE(save());
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kPreferredPrinterKey), u"recibos_a4"_s);

    CupomRequest request;
    request.orderNumber = u"901"_s;
    request.data = couponScreenA4Purchase();
    request.format = CouponFormat::a4;
    runTask(CupomService().imprimir(request), std::chrono::seconds(30));
    const QByteArray arrived = device.waitForBytes(1000);
    // The queue is raw and passes the document on unchanged, so the device must receive the PDF
    // from its very first bytes.
    EXPECT_TRUE(arrived.startsWith("%PDF-")) << s_cupsd->errorLog().toStdString();
    EXPECT_TRUE(picker->shown.isEmpty());

    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    ASSERT_TRUE(save());
    // Going back to asking leaves no value for the printer under its key, and the same request now
    // brings up the picker once.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kPreferredPrinterKey), u"<absent>"_s);
    runTask(CupomService().imprimir(request), std::chrono::seconds(30));
    EXPECT_EQ(picker->shown.size(), 1);
}

TEST_F(CouponSettingsScreenTest, AReadyMadeFooterReplacesTheMessageOnlyWhenConfirmed) {
    open();
    // Cancelled: the field and the clean state stay.
    spawn(screen->applyFooterTemplate(CouponFooterTemplateKind::googleMaps));
    QPointer<QuarvDialogRoute> maps = waitForRoute(u"Nome do estabelecimento"_s);
    ASSERT_TRUE(maps);
    click(findButton(maps, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(screen->footerField()->text(), u"Volte sempre!"_s);
    EXPECT_FALSE(screen->isDirty());

    click(child(u"footerTemplateInstagram"_s));
    QPointer<QuarvDialogRoute> instagram = waitForRoute(u"Usuario da pagina"_s);
    ASSERT_TRUE(instagram);
    // Only "@": refused, the dialog stays.
    auto *field = instagram->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    // Leading "@" signs are dropped before the check, so "@@" leaves nothing and the dialog
    // refuses it.
    typeText(field, u"@@"_s);
    click(findButton(instagram, u"Usar mensagem"_s));
    EXPECT_TRUE(waitForRoute(u"Informe o usuario da pagina no Instagram."_s));
    field->clear();
    typeText(field, u"@@sucatasul"_s);
    // Return accepts the dialog just as its button does. "@@sucatasul" loses both signs and gets
    // one back in the message.
    pressKey(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen->footerField()->text() == u"Siga-nos no Instagram @sucatasul"_s; }))
        << screen->footerField()->text().toStdString();
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(screen->isDirty());
    // No save has run in this test, yet the file already holds the footer: it was stored when the
    // screen loaded it from the service. The template's text must not have replaced it.
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kCustomFooterMessageKey + u"__1012"_s), u"Volte sempre!"_s)
        << "stored only with the next save";
}

TEST_F(CouponSettingsScreenTest, TheLayoutControlsFollowTheChosenFormatAndTheTermBlockItsSwitch) {
    // The 80 mm format gets a layout and a template that differ from what A4 shows, so that the
    // checks after the change of format can tell the two apart.
    runTask(CouponPreferences::setLayoutSettings(
        CouponFormat::mm80, CouponLayoutSettings::defaultsFor(CouponFormat::mm80).copyWith(CouponAuthDisplay::qrAndCode)));
    runTask(CouponPreferences::setTemplateForFormat(CouponFormat::mm80, CouponTemplateVariant::tabular));
    open();
    // No format has been stored at this point, so A4 is the default.
    ASSERT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::a4);
    EXPECT_FALSE(screen->showQrSwitch()->isChecked());  // A4 shows the code only
    EXPECT_EQ(screen->previewSubtitle()->text(),
              u"Espelha o cupom impresso: empresa, casas decimais, rodapé e tara/impureza (compra: off). "
              u"Formato: A4 (210 mm) · Padrão"_s);
    EXPECT_TRUE(findLabel(screen, u"Formato recomendado"_s));
    EXPECT_TRUE(visibleText(screen).contains(u"Utilize quando a impressora térmica não estiver disponível."_s));

    click(child(u"couponFormat_mm80"_s));
    click(child(u"couponTarePurchase"_s));
    EXPECT_TRUE(screen->showQrSwitch()->isChecked());
    EXPECT_TRUE(screen->previewSubtitle()->text().endsWith(u"(compra: ativo). Formato: Bobina 80 mm · Tabela"_s));
    EXPECT_TRUE(visibleText(screen).contains(u"Configuração salva neste dispositivo para o formato Bobina 80 mm."_s));
    EXPECT_TRUE(visibleText(screen).contains(
        u"Ideal para impressoras térmicas de 80 mm. Ajuste na impressora caso a margem esteja deslocada."_s));
    // The QR switch keeps the order number: qrAndCode goes to codeOnly.
    click(screen->showQrSwitch());
    // The click changes the layout of the selected format only; the A4 layout, already without a
    // QR code, must be as it was.
    ASSERT_TRUE(waitUntil([&] {
        return screen->currentCouponDraft().layouts.at(CouponFormat::mm80).authDisplay == CouponAuthDisplay::codeOnly;
    }));
    EXPECT_EQ(screen->currentCouponDraft().layouts.at(CouponFormat::a4).authDisplay, CouponAuthDisplay::codeOnly);

    // The term block shows only with its switch; the built-in text is kept as "".
    QWidget *term = screen->termField();
    EXPECT_FALSE(term->isVisibleTo(screen));
    click(child(u"couponPrintTerm"_s));
    EXPECT_TRUE(term->isVisibleTo(screen));
    // A hidden widget cannot take the keyboard focus, so the term can be typed only after its
    // switch is on.
    replace(screen->termField(), u"Outro termo"_s);
    EXPECT_EQ(screen->currentCouponDraft().termoResponsabilidadeTexto, u"Outro termo"_s);
    click(child(u"couponRestoreTerm"_s));
    // QString compares null and empty as equal, so this check accepts either.
    EXPECT_EQ(screen->currentCouponDraft().termoResponsabilidadeTexto, QString());
    ASSERT_TRUE(save());
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kTermoResponsabilidadeTextoKey), u""_s);
    EXPECT_EQ(couponScreenFileValue(CouponPreferences::kPrintTermoResponsabilidadeKey), u"true"_s);
}
