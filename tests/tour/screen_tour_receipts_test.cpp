// Stops of the screen tour at the receipt settings' sample receipt:
// "Configurações" › "Cupom e impressora" › "Pré-visualizar cupom de exemplo"
// on 58 mm paper, with the company's logo shown beside its lines and with
// "Mostrar logo" turned off. The program's window as main() builds it, on an
// X server of its own with a window manager (tests/tools/run_with_display.sh),
// against the seeded yard; at each stop the screen checks of the tour and a
// picture under <build>/tour.

#include "seeded_yard.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/routing/app_router.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class ReceiptsTour : public ProgramTour {
protected:
    ReceiptsTour() : ProgramTour({.prefix = QStringLiteral("cupom-exemplo-")}) {}

    // The seeded yard under a long name, with no logo of its own: the sample
    // takes the product's icon.
    void seedTheYard() {
        serveTheYard([this] {
            service.on("GET", QStringLiteral("/company/profile"),
                       FakeReply::json(QJsonObject{
                           {"found", true},
                           {"profile", QJsonObject{{"razao_social", "Sucata Sul Comercio de Metais Ltda"},
                                                   {"nome_fantasia", "Sucata Sul Comercio de Metais Ltda"},
                                                   {"cnpj", "11222333000181"}}}}));
            service.on("GET", QStringLiteral("/company/logo"), FakeReply::json(QJsonObject{{"found", false}}));
        });
    }

    // The receipt settings from the settings' card, as a person opens them.
    CouponPrinterSettingsScreen *openReceiptSettings() {
        appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/settings"));
        SettingsShortcutCard *card = nullptr;
        waitUntil(
            [&] {
                card = nullptr;
                for (auto *c : QApplication::allWidgets()) {
                    auto *shortcut = qobject_cast<SettingsShortcutCard *>(c);
                    if (shortcut && shortcut->isVisible() && shortcut->title() == QStringLiteral("Cupom e impressora")) {
                        card = shortcut;
                    }
                }
                return card != nullptr;
            },
            15000ms);
        if (!card) {
            return nullptr;
        }
        settle();
        scrollIntoView(card);
        clickThroughWindow(card);
        CouponPrinterSettingsScreen *screen = nullptr;
        waitUntil(
            [&] {
                screen = shownAnywhere<CouponPrinterSettingsScreen>();
                return screen && !screen->isLoading();
            },
            15000ms);
        settle();
        return screen;
    }

    // "Pré-visualizar cupom de exemplo", then its "58 mm" segment; the preview
    // once the 58 mm receipt is laid out.
    CouponReceiptPreviewScreen *openSampleAt58mm(CouponPrinterSettingsScreen *screen) {
        auto *row = screen->findChild<QAbstractButton *>(QStringLiteral("couponPreviewSample"));
        if (!row) {
            return nullptr;
        }
        // A notice at the window's foot (this computer lists no printers)
        // covers the row while it shows: as a person does, wait for it to go.
        waitUntil(
            [] {
                for (QWidget *w : QApplication::allWidgets()) {
                    if (w->objectName() == QStringLiteral("quarvSnack") && w->isVisible()) {
                        return false;
                    }
                }
                return true;
            },
            15000ms);
        scrollIntoView(row);
        settle();
        clickThroughWindow(row);
        CouponReceiptPreviewScreen *preview = nullptr;
        waitUntil([&] { return (preview = shownAnywhere<CouponReceiptPreviewScreen>()) != nullptr; }, 15000ms);
        if (!preview) {
            ADD_FAILURE() << "the sample preview did not open";
            return nullptr;
        }
        settle();
        clickThroughWindow(preview->formatSegment(CouponFormat::mm58));
        CouponReceiptPreviewWidget *thermal = preview->thermalView();
        const bool laidOut = waitUntil(
            [&] {
                return preview->currentFormat() == CouponFormat::mm58 && !thermal->isRebuilding() &&
                       thermal->content().has_value() &&
                       thermal->content()->lines.contains(ThermalTextLine{QString(32, u'-')});
            },
            15000ms);
        settle();
        if (!laidOut) {
            ADD_FAILURE() << "the 58 mm sample was not laid out: " << thermal->failure().toStdString();
        }
        return laidOut ? preview : nullptr;
    }
};

TEST_F(ReceiptsTour, TheSampleReceiptOn58mmWithTheLogoAndWithout) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    QList<QPointer<QWidget>> before = windowsNow();
    CouponPrinterSettingsScreen *screen = openReceiptSettings();
    ASSERT_TRUE(screen);
    auto *showLogo = screen->findChild<QAbstractButton *>(QStringLiteral("couponShowLogo"));
    ASSERT_TRUE(showLogo);
    ASSERT_TRUE(showLogo->isChecked());

    // The logo shown: the yard's lines wrap beside it.
    CouponReceiptPreviewScreen *preview = openSampleAt58mm(screen);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->thermalView()->content()->showLogoHeader);
    stop(QStringLiteral("58mm-com-logo"), before);
    preview->closeScreen();
    ASSERT_TRUE(waitUntil([&] { return !shownAnywhere<CouponReceiptPreviewScreen>() && screen->isVisible(); }, 10000ms));
    settle();

    // "Mostrar logo" off: the receipt starts with the yard's name.
    scrollIntoView(showLogo);
    clickThroughWindow(showLogo);
    ASSERT_FALSE(showLogo->isChecked());
    settle();
    preview = openSampleAt58mm(screen);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->thermalView()->content()->showLogoHeader);
    stop(QStringLiteral("58mm-sem-logo"), before);
    preview->closeScreen();
}

}  // namespace
