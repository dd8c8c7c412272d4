/*
 * Drives the settings hub inside a real routed window: cards are clicked, the page on top of the
 * router is examined, and Escape or a back arrow must lead back to the hub. Two things are kept
 * apart: covering the hub with a page leaves its tab and widgets alone, while leaving and
 * re-entering it in a stack resets it to the first tab with a new body. Several tests reach cards
 * by position, so the order of the titles matters to them as well as to the test that compares the
 * list. The layout is checked both as a plain function and on the shown cards.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/offline/view/offline_mode_settings_screen.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"
#include "presentation/features/settings/company/view/company_profile_settings_screen.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"
#include "presentation/features/settings/pix_cadastro/view/pix_cadastro_policy_settings_screen.h"
#include "presentation/features/settings/state/settings_hub_layout.h"
#include "presentation/features/settings/theme/view/theme_customization_settings_screen.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/features/settings/velmora/view/velmora_settings_screen.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/features/settings/ponto/view/ponto_dispositivos_settings_screen.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "services/printing/pdf_printer.h"
#include "services/printing/raw_printer.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The order is part of the expectation, and other tests pick cards by index in it: 3 is "Balança",
// 4 "Quarvex Velmora", 5 "Assinaturas remotas", 6 "Configurações do caixa" and 9 "Conta/PIX na
// compra". Moving a title means changing those numbers too. The fiscal card and the offline card
// come after these ten.
const QStringList kHubOperationsTitles = {
    QStringLiteral("Dados da empresa"),       QStringLiteral("Cupom e impressora"),
    QStringLiteral("Funções especiais - compra e venda"), QStringLiteral("Balança"),
    QStringLiteral("Quarvex Velmora"),        QStringLiteral("Assinaturas remotas"),
    QStringLiteral("Configurações do caixa"), QStringLiteral("Dispositivos de ponto"),
    QStringLiteral("Usuários de pagamento"),  QStringLiteral("Conta/PIX na compra"),
};

QStringList hubTitlesOf(const QList<SettingsShortcutCard *> &cards) {
    QStringList out;
    for (const SettingsShortcutCard *card : cards) {
        out.append(card->title());
    }
    return out;
}

// `hub` is a bare pointer into the widget tree that the window or a test's own stack holds. It is
// valid only as long as that tree, so open() sets it anew each time.
class SettingsHubTest : public ::testing::Test {
protected:
    // Replaces both printers before any screen is built, so the screens opened from the cards find
    // the recording ones.
    void SetUp() override {
        putInScope<RawPrinter, RecordingRawPrinter>();
        putInScope<PdfPrinter, RecordingPdfPrinter>();
    }
    void TearDown() override {
        // Dialogs still open after a failed test are closed with no answer while their window
        // exists. Only then is the window destroyed, and the last pump handles the events this
        // leaves behind.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
    }

    // Waits until the window is exposed and its events are handled, because the tests read card
    // positions and send clicks through the window.
    void open(bool nfe = false, int width = 1000) {
        hub = new SettingsScreen(nfe, nullptr);
        window = std::make_unique<RoutedWindow>(hub);
        window->resize(width, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pumpEvents();
    }

    QWidget *flow() const { return hub->findChild<QWidget *>(QStringLiteral("settingsCardFlow")); }

    // Widens the window until the cards have `available` pixels inside the margins.
    void giveCardsWidth(int available) {
        // The window is wider than the card area by an amount not known here, so each pass adds
        // the missing difference to the window. For 1200 available pixels the area must be 1200 +
        // 2 * 16 = 1232; if it measured 960 in a window of 1000, the window would become 1272. Up
        // to four passes let the layout settle, and the assertion catches a width that was not
        // reached.
        for (int i = 0; i < 4 && flow()->width() != available + 2 * kSettingsHubSpacing; ++i) {
            window->resize(window->width() + available + 2 * kSettingsHubSpacing - flow()->width(), 800);
            pumpEvents();
        }
        ASSERT_EQ(flow()->width(), available + 2 * kSettingsHubSpacing);
    }

    // The page on top of the window's router, once a card pushed it.
    QWidget *pushedPage() const {
        // The cast gives null when the top of the router is not a pushed page. The tests therefore
        // use a null result as the sign that the page was closed.
        auto *route = qobject_cast<FullPageRoute *>(window->router().currentPage());
        return route ? route->page() : nullptr;
    }

    std::unique_ptr<RoutedWindow> window;
    SettingsScreen *hub = nullptr;
};

}  // namespace

TEST(SettingsHubLayoutTest, CardsTakeAThirdAHalfOrTheWholeWidth) {
    // The expected widths are an equal share less 12 pixels, rounded down: 1200 / 3 - 12 = 388 and
    // 900 / 2 - 12 = 438. The pairs 901/900 and 601/600 sit on both sides of the changes: three
    // columns need more than 900, two need more than 600, and from 600 down a card takes the whole
    // width.
    const std::pair<int, int> cases[] = {{1200, 388}, {901, 288}, {900, 438}, {601, 288}, {600, 600}, {320, 320}};
    for (const auto &[available, width] : cases) {
        EXPECT_EQ(settingsHubCardWidth(available), width) << available;
    }
}

TEST_F(SettingsHubTest, TheCardsFlowInRowsOfThreeTwoOrOne) {
    open();
    struct Case {
        int available;
        int width;
        int perRow;
    };
    for (const Case &c : {Case{1200, 388, 3}, Case{900, 438, 2}, Case{600, 600, 1}}) {
        SCOPED_TRACE(c.available);
        ASSERT_NO_FATAL_FAILURE(giveCardsWidth(c.available));
        const QList<SettingsShortcutCard *> cards = hub->cards(0);
        // Ten fixed cards and the offline card; the fiscal card is missing because open() was
        // called without it.
        ASSERT_EQ(cards.size(), 11);
        int firstRow = 0;
        for (const SettingsShortcutCard *card : cards) {
            EXPECT_EQ(card->width(), c.width);
            // Cards with the same top as the first one form the first row, so this counts columns
            // without knowing how they were laid out.
            firstRow += card->y() == cards.first()->y() ? 1 : 0;
        }
        EXPECT_EQ(firstRow, c.perRow);
        EXPECT_EQ(cards.first()->x(), kSettingsHubSpacing);
        if (c.perRow > 1) {
            // With 1200 available pixels the second card starts at 16 + 388 + 16 = 420.
            EXPECT_EQ(cards.at(1)->x(), kSettingsHubSpacing + c.width + kSettingsHubSpacing);
        }
        // Rows are 16 pixels apart (below the row's tallest card) and nothing
        // is cut off at the bottom.
        int rowHeight = 0;
        for (int k = 0; k < c.perRow; ++k) {
            rowHeight = std::max(rowHeight, cards.at(k)->height());
        }
        // The card at index perRow is the first of the second row. With three columns that is
        // index 3, placed 16 pixels below the tallest of cards 0 to 2.
        EXPECT_EQ(cards.at(c.perRow)->y(), cards.first()->y() + rowHeight + kSettingsHubSpacing);
        EXPECT_GE(flow()->height(), cards.last()->geometry().bottom());
    }
}

TEST_F(SettingsHubTest, TheOperationsCardsFollowTheFiscalModuleSwitchWithOfflineModeLast) {
    for (const bool nfe : {false, true}) {
        SCOPED_TRACE(nfe);
        open(nfe);
        QStringList expected = kHubOperationsTitles;
        if (nfe) {
            expected.append(QStringLiteral("NF-e (DEV)"));
        }
        expected.append(QStringLiteral("Modo offline"));
        EXPECT_EQ(hubTitlesOf(hub->cards(0)), expected);
        // The first hub goes away before the loop opens the next one, so the two windows never
        // exist together.
        window.reset();
        pumpEvents();
    }
}

// Each card pushes its screen (or the not-available page) over the hub; closing
// it comes back to the hub on the tab it was opened from.
TEST_F(SettingsHubTest, EveryCardOpensItsScreenAndClosingItReturnsToTheSameTab) {
    open(true);
    // Gives a check for the page that a title must open: the type of the screen, or for a title
    // outside the map a not-available page that carries the same title.
    const auto opens = [](const QString &title) -> std::function<bool(QWidget *)> {
        const QMap<QString, std::function<bool(QWidget *)>> screens = {
            {QStringLiteral("Dados da empresa"), [](QWidget *w) { return qobject_cast<CompanyProfileSettingsScreen *>(w); }},
            {QStringLiteral("Cupom e impressora"), [](QWidget *w) { return qobject_cast<CouponPrinterSettingsScreen *>(w); }},
            {QStringLiteral("Funções especiais - compra e venda"),
             [](QWidget *w) { return qobject_cast<SalesSpecialFunctionsSettingsScreen *>(w); }},
            {QStringLiteral("Balança"), [](QWidget *w) { return qobject_cast<BalancaSettingsScreen *>(w); }},
            {QStringLiteral("Usuários de pagamento"),
             [](QWidget *w) {
                 // The type alone is not enough here, since the screen takes options. Opened from
                 // the hub it must be a full page with its normal title, not embedded, and neither
                 // start a new user nor open an existing one.
                 auto *payees = qobject_cast<PaymentUserManagementScreen *>(w);
                 return payees && !payees->options().embedded && !payees->options().autoStartCreate &&
                        !payees->options().initialOpenUserId &&
                        payees->options().title == PaymentUserManagementTexts::kTitle;
             }},
            {QStringLiteral("Conta/PIX na compra"),
             [](QWidget *w) { return qobject_cast<PixCadastroPolicySettingsScreen *>(w); }},
            {QStringLiteral("Modo offline"), [](QWidget *w) { return qobject_cast<OfflineModeSettingsScreen *>(w); }},
            {QStringLiteral("Configurações do caixa"),
             [](QWidget *w) { return qobject_cast<CaixaSettingsScreen *>(w); }},
            {QStringLiteral("Quarvex Velmora"), [](QWidget *w) { return qobject_cast<VelmoraSettingsScreen *>(w); }},
            {QStringLiteral("Assinaturas remotas"),
             [](QWidget *w) { return qobject_cast<VelmoraRemotoAssinaturasScreen *>(w); }},
            {QStringLiteral("Dispositivos de ponto"),
             [](QWidget *w) { return qobject_cast<PontoDispositivosSettingsScreen *>(w); }},
            {QStringLiteral("NF-e (DEV)"), [](QWidget *w) { return qobject_cast<NfeHubScreen *>(w); }},
        };
        if (screens.contains(title)) {
            return screens.value(title);
        }
        return [title](QWidget *w) {
            auto *unavailable = w->findChild<FeatureUnavailablePage *>();
            return unavailable && unavailable->featureTitle() == title;
        };
    };

    const QList<SettingsShortcutCard *> cards = hub->cards(0);
    ASSERT_EQ(cards.size(), 12);
    for (int i = 0; i < cards.size(); ++i) {
        // The cards are asked for again on every pass, so the loop does not rely on pointers taken
        // before a page was opened and closed.
        const QString title = hub->cards(0).at(i)->title();
        SCOPED_TRACE(title.toStdString());
        SettingsShortcutCard *card = hub->cards(0).at(i);
        // The click is sent through the window at the card's place, so the card has to be scrolled
        // into view and the scroll handled first.
        hub->findChild<QScrollArea *>(QStringLiteral("settingsOperationsTab"))->ensureWidgetVisible(card);
        pumpEvents();
        clickThroughWindow(card);
        ASSERT_TRUE(waitUntil([this] { return pushedPage() != nullptr; }));
        EXPECT_TRUE(opens(title)(pushedPage()));
        EXPECT_FALSE(hub->isVisible());
        // Escape, sent to the window, closes the page as a person would.
        pressKeyThroughWindow(window.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return pushedPage() == nullptr && hub->isVisible(); }));
        pumpEvents();
        EXPECT_EQ(hub->tabBar()->currentIndex(), 0);
        // Being covered by a page hides the hub, but coming back from that must not count as
        // entering it again. Otherwise the tab would jump back to the first one.
        EXPECT_EQ(hub->resetCount(), 0);
    }

    // The theme from "Experiência", closed with its back arrow: still on "Experiência".
    hub->tabBar()->setCurrentIndex(1);
    pumpEvents();
    // Kept to compare by identity after the round trip: the same pointer proves that the tab's
    // body was not rebuilt.
    QWidget *tipsBefore = hub->body()->bodyAt(1);
    ASSERT_EQ(hubTitlesOf(hub->cards(1)), QStringList{QStringLiteral("Temas e animações")});
    EXPECT_TRUE(findLabel(hub, SettingsScreen::kTipsTitle));
    clickThroughWindow(hub->cards(1).first());
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<ThemeCustomizationSettingsScreen *>(pushedPage()); }));
    auto *back = pushedPage()->findChild<QToolButton *>(QStringLiteral("themeTitleBack"));
    ASSERT_TRUE(back && back->isVisible());
    clickThroughWindow(back);
    ASSERT_TRUE(waitUntil([this] { return pushedPage() == nullptr; }));
    pumpEvents();
    EXPECT_EQ(hub->tabBar()->currentIndex(), 1);
    EXPECT_EQ(hub->body()->bodyAt(1), tipsBefore);  // nothing was built again
}

TEST_F(SettingsHubTest, EnteringTheHubAgainStartsOnOperationsWithFreshTabs) {
    // Uses a plain stack instead of open(), because here the hub must be left for a sibling widget
    // and not covered by a pushed page. The stack takes ownership of both widgets.
    hub = new SettingsScreen(false, nullptr);
    QStackedWidget stack;
    auto *other = new QWidget;
    stack.addWidget(hub);
    stack.addWidget(other);
    stack.resize(1000, 800);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    hub->tabBar()->setCurrentIndex(1);
    pumpEvents();
    // A guarded pointer, because the reset may delete the old body. It then becomes null, whereas
    // a bare address could be reused by the new body and make the two look equal.
    const QPointer<QWidget> oldBody = hub->body();

    stack.setCurrentWidget(other);
    pumpEvents();
    stack.setCurrentWidget(hub);
    // Counts one reset after two showings: the first showing of the hub does not count, the return
    // to it does.
    ASSERT_TRUE(waitUntil([this] { return hub->resetCount() == 1; }));
    pumpEvents();
    EXPECT_EQ(hub->tabBar()->currentIndex(), 0);
    EXPECT_NE(hub->body(), oldBody.data());
    EXPECT_EQ(hub->cards(0).size(), 11);
    // The local stack deletes the hub when the test ends, so the fixture's pointer is cleared
    // before it would dangle.
    hub = nullptr;
}

TEST_F(SettingsHubTest, TheScaleSettingsAndTheSpecialFunctionsLeadBackToEachOther) {
    open();
    clickThroughWindow(hub->cards(0).at(3));  // "Balança"
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<BalancaSettingsScreen *>(pushedPage()); }));
    auto *balancas = qobject_cast<BalancaSettingsScreen *>(pushedPage());
    EXPECT_TRUE(balancas->findChild<QToolButton *>(QStringLiteral("balancaSettingsBack"))->isVisible());
    clickThroughWindow(findButton(balancas, QStringLiteral("Abrir funções especiais")));
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<SalesSpecialFunctionsSettingsScreen *>(pushedPage()); }));
    auto *special = qobject_cast<SalesSpecialFunctionsSettingsScreen *>(pushedPage());
    // The request below is emitted only after the screen has finished loading, so the navigation
    // does not overlap with it.
    ASSERT_TRUE(waitUntil([special] { return !special->isLoading(); }));
    // From there, the scales are the page beneath: no third page is stacked.
    Q_EMIT special->balancasRequested();
    // Compares with the pointer taken earlier: the same scale screen must come back, not a new one
    // of the same type. One back click then reaches the hub, which shows that nothing else was
    // left on the router.
    ASSERT_TRUE(waitUntil([this, balancas] { return pushedPage() == balancas; }));
    clickThroughWindow(balancas->findChild<QToolButton *>(QStringLiteral("balancaSettingsBack")));
    ASSERT_TRUE(waitUntil([this] { return pushedPage() == nullptr && hub->isVisible(); }));
}

// Screens that had no way back of their own get one while they are pages over
// the hub; outside such a page it stays hidden.
TEST_F(SettingsHubTest, PagesOpenedFromCardsCanBeClosedWithTheirBackArrow) {
    open();
    struct Case {
        int card;
        const char *back;
    };
    // Pairs a card's index in the hub with the object name of the back arrow on its page.
    for (const Case &c : {Case{9, "pixPolicyBack"}, Case{6, "caixaSettingsBack"}, Case{4, "velmoraSettingsBack"},
                          Case{5, "velmoraRemotoBack"}}) {
        SCOPED_TRACE(c.back);
        SettingsShortcutCard *card = hub->cards(0).at(c.card);
        scrollIntoView(card);
        clickThroughWindow(card);
        ASSERT_TRUE(waitUntil([this] { return pushedPage() != nullptr; }));
        auto *back = pushedPage()->findChild<QToolButton *>(QString::fromLatin1(c.back));
        ASSERT_TRUE(back);
        // The arrow can exist before it is shown, so its visibility is waited for and not checked
        // at once.
        ASSERT_TRUE(waitUntil([back] { return back->isVisible(); }));
        clickThroughWindow(back);
        ASSERT_TRUE(waitUntil([this] { return pushedPage() == nullptr && hub->isVisible(); }));
    }

    // Shown as a window of its own, without a pushed page around it, where the arrow exists but
    // would have nothing to go back to.
    PixCadastroPolicySettingsScreen alone;
    alone.show();
    pumpEvents();
    EXPECT_FALSE(alone.findChild<QToolButton *>(QStringLiteral("pixPolicyBack"))->isVisible());
}
