// "Configurações" of the offline shell, on a computer that never reached the
// service: the receipt printer and the scale are set there with the same
// screens as online, and what lives on the service is neither offered nor asked.

#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "loopback_address.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_pdf_printer.h"
#include "routed_window.h"
#include "screen_checks.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/offline/controller/offline_purchase_draft_store.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/view/offline_settings_screen.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/online_only_notice.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/balanca_preferences.h"
#include "utils/preferences/coupon_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using CouponTexts = CouponSettingsTexts;

// Scrolls until the whole widget shows with room around it, as a person
// scrolls to what they are about to use (a field's own scrolling shows only
// its cursor).
void bringIntoView(QWidget *widget) {
    pumpEvents();
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // Towards the middle: the notices at the bottom cover no control.
            scroll->ensureWidgetVisible(widget, 40, std::max(0, scroll->viewport()->height() / 2 - 40));
        }
    }
    pumpEvents();
}

// Replaces a field's text as a person does: a click on it, all selected, the keys.
void retypeThroughWindow(QWidget *field, const QString &text) {
    bringIntoView(field);
    clickThroughWindow(field);
    pumpEvents();
    pressKeyThroughWindow(field->window(), Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(field->window(), text);
    pumpEvents(150ms);
}

void clickInView(QWidget *widget) {
    bringIntoView(widget);
    clickThroughWindow(widget);
    pumpEvents();
}

// A choice takes a click on its circle or its text, not on the empty rest of its row.
void chooseInView(QAbstractButton *radio) {
    bringIntoView(radio);
    QWidget *top = radio->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      radio->mapTo(top, QPoint(10, radio->height() / 2)));
    pumpEvents();
}

// A computer that never logged in: no session, an empty offline store, and a
// service that answers everything and keeps what it was asked.
class OfflineShellSettingsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        printers = &putInScope<PdfPrinter, RecordingPdfPrinter>();
        auto escPos = std::make_shared<EscPosNetworkSettings>();
        escPos->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(escPos);
    }

    void TearDown() override {
        window.reset();
        pumpEvents(10ms);
        ServiceTestFixture::TearDown();
    }

    OfflineShellScreen *openShell() {
        auto *shell = new OfflineShellScreen(nullptr, {}, offlineSettingsEntries());
        window = std::make_unique<RoutedWindow>(shell);
        window->resize(1366, 768);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        EXPECT_TRUE(waitUntil([shell] { return shell->rightsReady(); }));
        return shell;
    }

    // "Configurações" from the shell's header, then the card of that title.
    void openSetting(OfflineShellScreen *shell, const QString &title) {
        auto *action = shell->findChild<QAbstractButton *>(QStringLiteral("offlineShellConfiguracoes"));
        EXPECT_TRUE(action && action->isVisible());
        if (!action) {
            return;
        }
        EXPECT_EQ(action->text(), QStringLiteral("Configurações"));
        clickThroughWindow(action);
        OfflineSettingsScreen *settings = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            settings = window->findChild<OfflineSettingsScreen *>();
            return settings && settings->isVisible();
        }));
        if (!settings) {
            return;
        }
        for (QAbstractButton *card : settings->cards()) {
            if (card->accessibleName() == title) {
                clickThroughWindow(card);
                EXPECT_TRUE(waitUntil([settings] { return !settings->isVisible(); }));
                return;
            }
        }
        ADD_FAILURE() << "no card " << title.toStdString();
    }

    // The full page shown over the others, as T (the last visible one of its kind).
    template <typename T>
    T *shownPage() const {
        T *shown = nullptr;
        for (FullPageRoute *route : window->findChildren<FullPageRoute *>()) {
            if (route->isVisible() && qobject_cast<T *>(route->page())) {
                shown = qobject_cast<T *>(route->page());
            }
        }
        return shown;
    }

    CouponPrinterSettingsScreen *openCouponSettings(OfflineShellScreen *shell) {
        openSetting(shell, QStringLiteral("Cupom e impressora"));
        auto *screen = shownPage<CouponPrinterSettingsScreen>();
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(screen->isOffline());
            EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
            // The body laid out once it shows.
            pumpEvents(50ms);
        }
        return screen;
    }

    // Every request the service got, for a failure's message.
    QString asked() const {
        QStringList out;
        for (const RecordedRequest &r : service.requests()) {
            out.append(r.method + u' ' + r.path);
        }
        return out.join(QStringLiteral(", "));
    }

    RecordingPdfPrinter *printers = nullptr;
    std::unique_ptr<RoutedWindow> window;
};

// The draft a previous run left: one line of copper for a supplier of the
// local copy, so the purchase is ready to finalize.
void seedPurchaseReadyToFinalize() {
    OfflineCatalogReplacement catalogue;
    const OfflineMaterialRow cobre = cobreMaterial(30);
    catalogue.materials = {cobre};
    OfflineSupplierRow supplier;
    supplier.id = 5;
    supplier.name = QStringLiteral("Ferro Velho Silva");
    catalogue.suppliers = {supplier};
    db().replaceCatalog(catalogue);
    const QJsonObject draft{{"lines", QJsonArray{QJsonObject{{"id", "l-1"},
                                                             {"material", "Cobre"},
                                                             {"material_id", 12},
                                                             {"quantity", 15},
                                                             {"unitPrice", 30}}}},
                            {"supplierId", 5}};
    db().setMeta(OfflinePurchaseDraftStore::kKey, QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact)));
}


TEST_F(OfflineShellSettingsTest, ANewComputerSetsItsNetworkPrinterThereAndTheProvisionalReceiptReachesIt) {
    LoopbackEscPosPrinter printer(ownLoopbackAddress());
    ASSERT_NE(printer.port(), 0);
    seedPurchaseReadyToFinalize();
    OfflineShellScreen *shell = openShell();

    // "Cupom e impressora": the 80 mm roll and the network printer, saved.
    CouponPrinterSettingsScreen *coupon = openCouponSettings(shell);
    ASSERT_TRUE(coupon);
    chooseInView(coupon->findChild<QAbstractButton *>(QStringLiteral("couponFormat_mm80")));
    ASSERT_TRUE(coupon->isDirty());
    retypeThroughWindow(coupon->hostField()->lineEdit(), printer.address().toString());
    retypeThroughWindow(coupon->portField()->lineEdit(), QString::number(printer.port()));
    clickInView(coupon->findChild<QAbstractButton *>(QStringLiteral("couponSaveThermal")));
    ASSERT_TRUE(waitForSnack(CouponTexts::kSaved));
    EXPECT_FALSE(coupon->isDirty());
    EXPECT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm80);
    EXPECT_EQ(runTask(CouponPreferences::getEscPosHost()), printer.address().toString());
    EXPECT_EQ(runTask(CouponPreferences::getEscPosPort()), printer.port());

    // Back to the shell, the way a person goes.
    clickThroughWindow(coupon->findChild<QAbstractButton *>(QStringLiteral("couponSettingsTitleBack")));
    OfflineSettingsScreen *settings = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (settings = shownPage<OfflineSettingsScreen>()) && settings->isVisible(); }));
    clickThroughWindow(settings->findChild<QAbstractButton *>(QStringLiteral("offlineSettingsBack")));
    ASSERT_TRUE(waitUntil([shell] { return shell->isVisible(); }));

    // The purchase, finalized and printed.
    OfflinePurchaseSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        section = qobject_cast<OfflinePurchaseSection *>(shell->purchaseSection());
        return section && section->isVisible() && !section->state().loading && section->state().lines.size() == 1;
    }));
    QAbstractButton *finalize = section->toolbar()->finalizeButton();
    ASSERT_TRUE(waitUntil([finalize] { return finalize->isEnabled(); }));
    clickThroughWindow(finalize);
    using FinalizeTexts = OfflineFinalizePurchaseDialogTexts;
    QuarvDialogRoute *finalizeRoute = waitForRoute(FinalizeTexts::kTitle);
    ASSERT_TRUE(finalizeRoute);
    clickThroughWindow(findButton(finalizeRoute, FinalizeTexts::kFinalize));
    ASSERT_NO_FATAL_FAILURE(answerRoute(FinalizeTexts::kConfirmTitle, FinalizeTexts::kConfirm));
    ASSERT_NO_FATAL_FAILURE(answerRoute(QStringLiteral("Deseja imprimir o comprovante offline?"), QStringLiteral("Imprimir")));
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }, 30000ms)) << "nothing reached the printer";
    const QByteArray stream = printer.received();
    EXPECT_TRUE(stream.contains("COMPROVANTE PROVISORIO")) << stream.left(400).constData();
    EXPECT_TRUE(stream.contains("OFF-1"));
    EXPECT_TRUE(stream.contains("Ferro Velho Silva"));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Compra offline OFF-1 registrada.")));
    // Nothing on the way asked the service: there is no session to ask it with.
    EXPECT_TRUE(service.requests().isEmpty()) << asked().toStdString();
}

TEST_F(OfflineShellSettingsTest, WhatLivesOnTheServiceReadsAsOnlyWithInternetAndNothingIsSent) {
    runTask(CouponPreferences::setCustomFooterMessage(QStringLiteral("Volte sempre!")));
    OfflineShellScreen *shell = openShell();
    CouponPrinterSettingsScreen *coupon = openCouponSettings(shell);
    ASSERT_TRUE(coupon);

    // The footer, the logo and the company profile: a line each in place of their controls.
    for (const char *notice : {"couponFooterOnlineOnly", "couponLogoOnlineOnly", "couponCompanyOnlineOnly"}) {
        auto *shown = coupon->findChild<OnlineOnlyNotice *>(QString::fromLatin1(notice));
        ASSERT_TRUE(shown) << notice;
        bringIntoView(shown);
        EXPECT_TRUE(shown->isVisible()) << notice;
        EXPECT_EQ(shown->label()->text(), QStringLiteral("Disponível apenas com internet.")) << notice;
    }
    EXPECT_FALSE(coupon->footerField()->isVisible());
    for (const char *control : {"couponSaveFooter", "couponPickLogo", "couponDefaultLogo", "couponEditCompany",
                                "couponShowLogo"}) {
        auto *button = coupon->findChild<QAbstractButton *>(QString::fromLatin1(control));
        ASSERT_TRUE(button) << control;
        EXPECT_FALSE(button->isVisible()) << control;
    }
    EXPECT_EQ(coupon->findChild<NotificationBell *>(), nullptr) << "the bell reads the service's reminders";

    // A save and the sample receipt: on this computer only.
    chooseInView(coupon->findChild<QAbstractButton *>(QStringLiteral("couponFormat_mm58")));
    ASSERT_TRUE(coupon->isDirty());
    clickInView(coupon->findChild<QAbstractButton *>(QStringLiteral("couponSaveThermal")));
    ASSERT_TRUE(waitForSnack(CouponTexts::kSaved));
    EXPECT_EQ(runTask(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm58);
    EXPECT_EQ(runTask(CouponPreferences::getCustomFooterMessage()), QStringLiteral("Volte sempre!"));
    clickInView(coupon->findChild<QAbstractButton *>(QStringLiteral("couponPreviewSample")));
    CouponReceiptPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        preview = window->findChild<CouponReceiptPreviewScreen *>();
        return preview && preview->isVisible();
    }));
    pumpEvents(200ms);
    EXPECT_TRUE(service.requests().isEmpty()) << asked().toStdString();

    // The same screen online, on the same service, does ask it: the check above can fail.
    auto *online = new CouponPrinterSettingsScreen;
    RoutedWindow onlineWindow(online);
    onlineWindow.show();
    ASSERT_TRUE(waitUntil([online] { return !online->isLoading(); }));
    EXPECT_FALSE(service.requests().isEmpty());
}

TEST_F(OfflineShellSettingsTest, TheScaleScreenOpensThereAndRegistersAScale) {
    OfflineShellScreen *shell = openShell();
    openSetting(shell, QStringLiteral("Balança"));
    auto *scales = shownPage<BalancaSettingsScreen>();
    ASSERT_TRUE(scales);
    EXPECT_TRUE(scales->isOffline());
    ASSERT_TRUE(waitUntil([scales] { return !scales->isLoading(); }));
    EXPECT_EQ(scales->findChild<QAbstractButton *>(QStringLiteral("abrirFuncoesEspeciais")), nullptr);
    auto *notice = scales->findChild<OnlineOnlyNotice *>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(scales->findChild<NotificationBell *>(), nullptr);

    clickThroughWindow(scales->findChild<QAbstractButton *>(QStringLiteral("adicionarBalanca")));
    QuarvDialogRoute *dialog = waitForRoute(BalancaCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(dialog);
    auto *form = dialog->findChild<BalancaCadastroDialog *>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([form] { return form->isLoaded(); }));
    clickThroughWindow(findButton(dialog, BalancaCadastroDialog::kSalvarEUsar));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Balança \"Balança\" salva.")));
    EXPECT_EQ(runTask(BalancaPreferences::carregarLista()).size(), 1);
    ASSERT_TRUE(waitUntil([scales] { return scales->balancas().size() == 1; }));
    EXPECT_TRUE(service.requests().isEmpty()) << asked().toStdString();
}

}  // namespace

// The title bar's back arrow is light: pointed at or focused, it keeps a dark
// ground, so it never turns into a blank square.
TEST_F(OfflineShellSettingsTest, TheBackArrowStaysVisibleUnderThePointer) {
    OfflineShellScreen *shell = openShell();
    clickThroughWindow(shell->findChild<QAbstractButton *>(QStringLiteral("offlineShellConfiguracoes")));
    OfflineSettingsScreen *settings = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        settings = window->findChild<OfflineSettingsScreen *>();
        return settings && settings->isVisible();
    }));
    auto *back = settings->findChild<QToolButton *>(QStringLiteral("offlineSettingsBack"));
    ASSERT_TRUE(back);
    for (const bool pointed : {false, true}) {
        back->setAttribute(Qt::WA_UnderMouse, pointed);
        back->update();
        const GrabbedContrast drawn = grabbedContrast(back->grab().toImage());
        EXPECT_GE(drawn.ratio, 3.0) << (pointed ? "pointed at" : "at rest") << ": "
                                    << drawn.text.name().toStdString() << " on "
                                    << drawn.background.name().toStdString();
    }
}
