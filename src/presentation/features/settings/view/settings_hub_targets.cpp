/*
 * Supplies the settings hub and the offline mode with their cards and builds the pages those cards
 * open. A card carries a builder, not a page, so a screen is created only when its card is used.
 * The builders here return a new page without a parent, for the caller to push on the navigation
 * stack; where a screen's close signal is connected, the handler pops the page again. The scale
 * and special functions pages call each other's factory, with a flag telling which of them was
 * opened from the other.
 */
#include "presentation/features/settings/view/settings_hub_targets.h"

#include "core/async/spawn.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/offline/view/offline_mode_settings_screen.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/company/view/company_profile_settings_screen.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"
#include "presentation/features/settings/pix_cadastro/view/pix_cadastro_policy_settings_screen.h"
#include "presentation/features/settings/ponto/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/settings/theme/view/theme_customization_settings_screen.h"
#include "presentation/features/settings/velmora/view/velmora_settings_screen.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace qv {

namespace {

// Takes over a page that the caller has already built: if the context is gone, nothing else would
// delete the page, so it is deleted here. The context is a QPointer held by value, since the
// screen can be destroyed independently of this coroutine.
QCoro::Task<> hubPushOver(QPointer<QWidget> context, QWidget *page) {
    if (!context) {
        delete page;
        co_return;
    }
    co_await Router::pushPageFrom(context.data(), page);
}

// The mode separates the hub's form of the screen from the offline one; without an argument it is
// online. closeRequested brings a value, which is not passed on to the pop.
QWidget *hubCouponPage(CouponPrinterSettingsScreen::Mode mode = CouponPrinterSettingsScreen::Mode::online) {
    auto *screen = new CouponPrinterSettingsScreen(nullptr, mode);
    screen->setCanGoBack(true);
    QObject::connect(screen, &CouponPrinterSettingsScreen::closeRequested, screen,
                     [screen](const QVariant &) { FullPageRoute::pop(screen); });
    return screen;
}

QWidget *hubCaixaPage() {
    auto *screen = new CaixaSettingsScreen;
    screen->setCanGoBack(true);
    QObject::connect(screen, &CaixaSettingsScreen::closeRequested, screen, [screen] { FullPageRoute::pop(screen); });
    return screen;
}

// The screen builds its own back button, whose click emits closeRequested, so connecting that
// signal is all this page needs to go back.
QWidget *hubVelmoraPage() {
    auto *screen = new VelmoraSettingsScreen;
    QObject::connect(screen, &VelmoraSettingsScreen::closeRequested, screen, [screen] { FullPageRoute::pop(screen); });
    return screen;
}

// The remote signing documents.
QWidget *hubVelmoraRemotoPage() {
    return new VelmoraRemotoAssinaturasScreen;
}

// The two cards the offline mode shares with the hub, with the screen each opens.
SettingsHubTarget couponTarget(std::function<QWidget *()> screen) {
    return {QuarvGlyph::print, QStringLiteral("Cupom e impressora"),
            QStringLiteral("Formatos, dispositivos e pré-visualização."), std::move(screen)};
}

SettingsHubTarget balancaTarget(std::function<QWidget *()> screen) {
    return {QuarvGlyph::scale, QStringLiteral("Balança"),
            QStringLiteral("Cadastre balanças disponíveis e escolha a padrão para captura de peso."), std::move(screen)};
}

QWidget *hubPayeesPage() {
    PaymentUserManagementScreen::Options options;
    options.title = PaymentUserManagementTexts::kTitle;
    return new PaymentUserManagementScreen(std::move(options));
}

}  // namespace

QWidget *makeCompanyProfilePage() {
    auto *screen = new CompanyProfileSettingsScreen;
    screen->setCanGoBack(true);
    QObject::connect(screen, &CompanyProfileSettingsScreen::closeRequested, screen,
                     [screen](const QVariant &) { FullPageRoute::pop(screen); });
    return screen;
}

// The flag keeps the two pages from piling up. Opened from the hub it is false, so asking for the
// special functions pushes that page with true; asking there for the scales pops it and shows this
// same page again. The stack over the hub goes from 1 page to 2 and back to 1.
QWidget *makeBalancaSettingsPage(bool openedFromSpecialFunctions) {
    auto *screen = new BalancaSettingsScreen;
    QObject::connect(screen, &BalancaSettingsScreen::funcoesEspeciaisRequested, screen,
                     [screen, openedFromSpecialFunctions] {
                         if (openedFromSpecialFunctions) {
                             FullPageRoute::pop(screen);
                         } else {
                             spawn(hubPushOver(screen, makeSpecialFunctionsPage(true)));
                         }
                     });
    return screen;
}

// The same arrangement from the other end: opened from the hub, it pushes the scale page with
// true, and that page's link pops back here.
QWidget *makeSpecialFunctionsPage(bool openedFromBalanca) {
    auto *screen = new SalesSpecialFunctionsSettingsScreen;
    QObject::connect(screen, &SalesSpecialFunctionsSettingsScreen::balancasRequested, screen,
                     [screen, openedFromBalanca] {
                         if (openedFromBalanca) {
                             FullPageRoute::pop(screen);
                         } else {
                             spawn(hubPushOver(screen, makeBalancaSettingsPage(true)));
                         }
                     });
    return screen;
}

// The hub uses this for a target with an empty builder. The title is put in the bar and also given
// to the notice, so the user sees which card led here.
QWidget *settingsHubUnavailablePage(const QString &title) {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("settingsUnavailablePage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar({.title = title,
                                    .objectName = QStringLiteral("settingsUnavailableTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("settingsUnavailableBack")},
                                   page);
    QObject::connect(bar, &ScreenTitleBar::backClicked, page, [page] { FullPageRoute::pop(page); });
    layout->addWidget(bar);
    layout->addWidget(new FeatureUnavailablePage(title, false, page), 1);
    return page;
}

// The list order is the order of the cards on screen: ten fixed ones, then the optional one, then
// the offline mode, which makes 11 cards, or 12 with the module on. Functions without parameters
// are passed as they are; those with default arguments need a lambda, because a
// std::function<QWidget *()> cannot use the defaults of a function it is given by name.
QList<SettingsHubTarget> settingsHubOperationsTargets(bool nfeModuleEnabled) {
    QList<SettingsHubTarget> targets = {
        {QuarvGlyph::business, QStringLiteral("Dados da empresa"),
         QStringLiteral("Razão social, endereço e canais exibidos no cupom."), makeCompanyProfilePage},
        couponTarget([] { return hubCouponPage(); }),
        {QuarvGlyph::tune, QStringLiteral("Funções especiais - compra e venda"),
         QStringLiteral("Checklist, cupom ao finalizar compra ou venda, DVR Intelbras, balança e fotos nas operações."),
         [] { return makeSpecialFunctionsPage(); }},
        balancaTarget([] { return makeBalancaSettingsPage(); }),
        {QuarvGlyph::tabletAndroid, QStringLiteral("Quarvex Velmora"),
         QStringLiteral("Escolha qual tablet Velmora recebe o termo digital neste computador."), hubVelmoraPage},
        {QuarvGlyph::draw, QStringLiteral("Assinaturas remotas"),
         QStringLiteral("Crie termo/recibo com codigo para o cliente assinar no Velmora (modo Cliente)."),
         hubVelmoraRemotoPage},
        {QuarvGlyph::pointOfSale, QStringLiteral("Configurações do caixa"),
         QStringLiteral("Ativação, modo físico/eletrônico/híbrido e operação financeira."), hubCaixaPage},
        {QuarvGlyph::fingerprint, QStringLiteral("Dispositivos de ponto"),
         QStringLiteral("Cadastre pontos faciais Evo (rede, porta 3000) para o controle de ponto no RH."),
         [] { return new PontoDispositivosSettingsScreen; }},
        {QuarvGlyph::wallet, QStringLiteral("Usuários de pagamento"),
         QStringLiteral("Gerencie beneficiários com PIX e contas bancárias."), hubPayeesPage},
        {QuarvGlyph::checklist, QStringLiteral("Conta/PIX na compra"),
         QStringLiteral("Obrigações de endereço, foto e documento na finalização da compra."),
         [] { return new PixCadastroPolicySettingsScreen; }},
    };
    if (nfeModuleEnabled) {
        targets.append({QuarvGlyph::receiptLong, QStringLiteral("NF-e (DEV)"),
                        QStringLiteral("Emitente, naturezas, materiais e emissão mock. Somente API :5443 — produção "
                                       "ainda sem NF-e."),
                        [] { return new NfeHubScreen; }});
    }
    targets.append({QuarvGlyph::cloudOff, QStringLiteral("Modo offline"),
                    QStringLiteral("Senha de acesso, catálogo local e envio de compras offline."),
                    createOfflineModeSettingsPage});
    return targets;
}

SettingsHubTarget settingsHubThemeTarget() {
    return {QuarvGlyph::palette, QStringLiteral("Temas e animações"),
            QStringLiteral("Controla cores, modos e transições do aplicativo."),
            [] { return new ThemeCustomizationSettingsScreen; }};
}

// Both cards come from the same functions as the hub's, so symbol, title and sentence agree. The
// scale screen is created directly instead of through makeBalancaSettingsPage, so its link to the
// special functions is not connected here.
QList<OfflineSettingsEntry> offlineSettingsEntries() {
    const QList<SettingsHubTarget> targets = {
        couponTarget([] { return hubCouponPage(CouponPrinterSettingsScreen::Mode::offline); }),
        balancaTarget([]() -> QWidget * { return new BalancaSettingsScreen(nullptr, BalancaSettingsScreen::Mode::offline); }),
    };
    QList<OfflineSettingsEntry> entries;
    for (const SettingsHubTarget &target : targets) {
        // Copies the builder without calling it, so no screen is made while the entries are
        // collected.
        entries.append({target.icon, target.title, target.subtitle, target.screen});
    }
    return entries;
}

}  // namespace qv
