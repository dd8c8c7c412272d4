/*
 * Checks the weighing section inside the special functions screen that hosts it, from the widgets
 * down to the stored preferences. Choices are made on the drop-downs and tiles, then read back
 * both from the store and from the screen, mostly by polling because saving and reloading happen
 * asynchronously. The channel tests follow how a stored choice combines with the active DVR: a
 * number wins, zero disables, and a missing key falls back to the DVR's channel. The DVR tests
 * store registrations directly and expect the section to describe the active one.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"
#include "recording_raw_printer.h"
#include "services/printing/raw_printer.h"
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"
#include "presentation/features/settings/widgets/balanca_operacoes_settings_section.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/dvr_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// All configurations share one loopback address, so nothing here points at a device on the
// network. The name is read as UTF-8 because names such as "Pátio" have accents.
DvrConfig operacoesDvr(const char *id, const char *nome, int tara, int bruto) {
    DvrConfig config;
    config.id = QString::fromLatin1(id);
    config.nome = QString::fromUtf8(nome);
    config.ip = QStringLiteral("127.0.0.101");
    config.canalTara = tara;
    config.canalBruto = bruto;
    return config;
}

// The first entry becomes the active DVR, so the list must not be empty. It is stored before the
// active id, which refers to an entry in it.
void saveDvrs(const QList<DvrConfig> &dvrs) {
    runTask(DvrPreferences::salvarLista(dvrs));
    runTask(DvrPreferences::salvarIdAtivo(dvrs.first().id));
}

// Chooses an item of a channel drop-down as the user does.
void choose(QWidget *root, const char *comboName, const QString &item) {
    auto *combo = root->findChild<QComboBox *>(QString::fromLatin1(comboName));
    ASSERT_TRUE(combo);
    // findText gives -1 for an unknown item. The assertion stops there, since index -1 would clear
    // the selection instead of choosing something.
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    // Setting the index from code does not send activated(), which QComboBox sends when a user
    // picks an item. It is sent by hand so that the section handles the change as a user's choice.
    Q_EMIT combo->activated(index);
}

// Gives an empty text when the drop-down is missing, so a comparison fails with a readable message
// and not with a crash.
QString shownItem(QWidget *root, const char *comboName) {
    auto *combo = root->findChild<QComboBox *>(QString::fromLatin1(comboName));
    return combo ? combo->currentText() : QString();
}

// The registration opened from here reads the machine's addresses: loopback only.
class OperacoesLoopbackAddresses final : public LocalIpv4AddressSource {
public:
    QStringList listarEnderecosIpv4() override { return {u"127.0.0.1"_qs}; }
};

class BalancaOperacoesSectionTest : public ::testing::Test {
protected:
    // Both replacements are made before any screen is built, so that whatever the screen looks up
    // finds these.
    void SetUp() override {
        putInScope<LocalIpv4AddressSource, OperacoesLoopbackAddresses>();
        putInScope<RawPrinter, RecordingRawPrinter>();
    }
    void TearDown() override {
        // Open dialogs end with no answer while the screen beneath them still exists; the screen
        // is destroyed only after their events are handled.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        m_screen.reset();
        pumpEvents();
    }

    // The section where it lives: the weighing tab of the special functions,
    // which stores the mode the section chooses.
    SalesSpecialFunctionsSettingsScreen &openScreen() {
        m_screen = std::make_unique<SalesSpecialFunctionsSettingsScreen>();
        m_screen->resize(900, 1200);
        m_screen->show();
        waitUntil([this] { return !m_screen->isLoading(); });
        m_screen->tabs()->setCurrentIndex(1);
        BalancaOperacoesSettingsSection *section = m_screen->balancaSection();
        // The section and the DVR part inside it load separately. Waiting for one alone could
        // leave the DVR's name or channels not yet shown.
        waitUntil([section] { return !section->isLoading() && !section->secaoDvr()->isLoading(); });
        return *m_screen;
    }

    std::unique_ptr<SalesSpecialFunctionsSettingsScreen> m_screen;
};

}  // namespace

// "Desativado" is a choice of its own (no photo), distinct from leaving the
// camera to the active DVR's channel, which the first entry chooses again.
TEST_F(BalancaOperacoesSectionTest, ChannelChoicesStoreDisabledChannelsAndTheDvrFallBack) {
    // Tare channel 5 and gross channel 6 differ on purpose: the panel falls back to the tare
    // channel and the platform to the gross one, so a mix-up would show.
    saveDvrs({operacoesDvr("d1", "Pátio", 5, 6)});
    BalancaOperacoesSettingsSection *section = openScreen().balancaSection();
    EXPECT_EQ(shownItem(section, "canalPainelBalanca"), BalancaOperacoesSettingsSection::kPadraoPainel);
    EXPECT_EQ(shownItem(section, "canalPlataformaBalanca"), BalancaOperacoesSettingsSection::kPadraoPlataforma);
    EXPECT_FALSE(findLabel(section, BalancaOperacoesSettingsSection::kSemDvr));

    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    struct Case {
        const char *combo;
        QString item;
        std::optional<qint64> stored;
        BalancaDvrCanaisResolvido resolved;
    };
    // The rows build on each other and must keep their order. The panel goes from disabled (0
    // stored, nothing resolved) to channel 9 and then to its default, which removes the key and
    // resolves to 5. The platform stays disabled from the second row until the last one, which
    // brings back 6.
    const Case cases[] = {
        {"canalPainelBalanca", u"Desativado"_qs, 0, {.canalPainel = std::nullopt, .canalPlataforma = 6}},
        {"canalPlataformaBalanca", u"Desativado"_qs, 0, {.canalPainel = std::nullopt, .canalPlataforma = std::nullopt}},
        {"canalPainelBalanca", u"Canal 9"_qs, 9, {.canalPainel = 9, .canalPlataforma = std::nullopt}},
        {"canalPainelBalanca", BalancaOperacoesSettingsSection::kPadraoPainel, std::nullopt,
         {.canalPainel = 5, .canalPlataforma = std::nullopt}},
        {"canalPlataformaBalanca", BalancaOperacoesSettingsSection::kPadraoPlataforma, std::nullopt,
         {.canalPainel = 5, .canalPlataforma = 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.combo) + " " + c.item.toStdString());
        choose(section, c.combo, c.item);
        const QString key = std::string(c.combo) == "canalPainelBalanca"
                                ? BalancaDvrCanaisPreferences::kCanalPainelKey
                                : BalancaDvrCanaisPreferences::kCanalPlataformaKey;
        // An empty optional equals a missing key, so this tells "use the DVR's channel" apart from
        // the stored 0 that means disabled.
        ASSERT_TRUE(waitUntil([&] { return prefs.getInt(key) == c.stored; }));
        EXPECT_EQ(runTask(BalancaDvrCanaisPreferences::resolverCanais()), c.resolved);
        EXPECT_TRUE(waitUntil([&] { return shownItem(section, c.combo) == c.item; }));
    }

    // A new section shows what is stored.
    choose(section, "canalPainelBalanca", u"Desativado"_qs);
    choose(section, "canalPlataformaBalanca", u"Canal 16"_qs);
    // Destroys the screen and the section with it, so `section` must be taken again from the new
    // screen before it is used.
    m_screen.reset();
    section = openScreen().balancaSection();
    EXPECT_EQ(shownItem(section, "canalPainelBalanca"), u"Desativado"_qs);
    EXPECT_EQ(shownItem(section, "canalPlataformaBalanca"), u"Canal 16"_qs);
    // The type is checked too, because the drop-down's text alone would not show how the stored 0
    // was read back.
    EXPECT_EQ(section->canalPainel().tipo, BalancaDvrCanalEscolha::Tipo::desativado);
}

TEST_F(BalancaOperacoesSectionTest, WithoutADvrThePhotosCardHintsAndTheDropDownsStillWork) {
    BalancaOperacoesSettingsSection *section = openScreen().balancaSection();
    EXPECT_TRUE(findLabel(section, BalancaOperacoesSettingsSection::kSemDvr));
    EXPECT_TRUE(findLabel(section, DvrIntelbrasSettingsSection::kNenhumAtivo));
    EXPECT_TRUE(findButton(section, DvrIntelbrasSettingsSection::kConfigurar));
    choose(section, "canalPainelBalanca", u"Canal 2"_qs);
    ASSERT_TRUE(waitUntil([&] {
        return KeyValuePreferences::instance().getInt(BalancaDvrCanaisPreferences::kCanalPainelKey) == 2;
    }));
    // The panel's own number works without a DVR, while the platform has no stored choice and no
    // DVR to fall back to, so it resolves to nothing.
    EXPECT_EQ(runTask(BalancaDvrCanaisPreferences::resolverCanais()),
              (BalancaDvrCanaisResolvido{.canalPainel = 2, .canalPlataforma = std::nullopt}));
}

TEST_F(BalancaOperacoesSectionTest, TheEntryStyleTilesFollowTheModeChosen) {
    SalesSpecialFunctionsSettingsScreen &screen = openScreen();
    BalancaOperacoesSettingsSection *section = screen.balancaSection();
    const QString foco = u"Foco no peso da balança"_qs;
    const QString vazio = u"Vazio até confirmar com F6"_qs;
    // With nothing stored the mode is manual, and the entry style tiles are absent because they
    // belong to the combined mode.
    EXPECT_EQ(section->modo(), SalesQuantityInputMode::manual);
    EXPECT_FALSE(findButton(section, foco));

    click(findButton(section, u"Manual e balança (F6)"_qs));
    ASSERT_TRUE(waitUntil([&] { return section->modo() == SalesQuantityInputMode::manualAndScale; }));
    EXPECT_EQ(SalesMobileSpecialPreferences::quantityInputMode(), SalesQuantityInputMode::manualAndScale);
    ASSERT_TRUE(waitUntil([&] { return findButton(section, foco) && findButton(section, vazio); }));
    // Nobody has chosen a style yet, so the focus tile being checked shows that it is the default.
    EXPECT_TRUE(static_cast<QRadioButton *>(findButton(section, foco))->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton *>(findButton(section, u"Manual e balança (F6)"_qs))->isChecked());

    click(findButton(section, vazio));
    ASSERT_TRUE(waitUntil([&] {
        return SalesMobileSpecialPreferences::manualAndScaleEntryStyle() == SalesManualAndScaleEntryStyle::emptyUntilF6;
    }));
    EXPECT_TRUE(waitUntil([&] { return static_cast<QRadioButton *>(findButton(section, vazio))->isChecked(); }));

    click(findButton(section, u"Somente balança"_qs));
    ASSERT_TRUE(waitUntil([&] { return section->modo() == SalesQuantityInputMode::scaleOnly; }));
    // Leaving the combined mode takes the style tiles away again; the main mode is then read from
    // the store to confirm that the screen saved it.
    EXPECT_TRUE(waitUntil([&] { return !findButton(section, vazio); }));
    EXPECT_EQ(SalesMobileSpecialPreferences::quantityInputMode(), SalesQuantityInputMode::scaleOnly);
}

TEST_F(BalancaOperacoesSectionTest, TheDvrRowCountsTheSavedDvrsFromTwoOn) {
    struct Case {
        QList<DvrConfig> dvrs;
        QString subtitle;
    };
    // One registration gives no count at all; the second case adds "2 cadastros" and still
    // describes d1, the active one, not d2.
    const Case cases[] = {
        {{operacoesDvr("d1", "Pátio", 3, 4)}, u"IP 127.0.0.101 - Canal tara 3 - Canal bruto 4"_qs},
        {{operacoesDvr("d1", "Pátio", 3, 4), operacoesDvr("d2", "Portaria", 1, 2)},
         u"IP 127.0.0.101 - Canal tara 3 - Canal bruto 4 - 2 cadastros"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subtitle.toStdString());
        saveDvrs(c.dvrs);
        BalancaOperacoesSettingsSection *section = openScreen().balancaSection();
        EXPECT_TRUE(findLabel(section, c.subtitle));
        EXPECT_TRUE(findButton(section, DvrIntelbrasSettingsSection::kEditarOuTrocar));
        // Removes the screen before the next case changes the store, so the next section reads the
        // new list from the start.
        m_screen.reset();
    }

    // The compact form shows just name and address. It reads the two registrations left by the
    // last case, of which d1 is active.
    DvrIntelbrasSettingsSection compacto(true);
    compacto.show();
    ASSERT_TRUE(waitUntil([&] { return !compacto.isLoading(); }));
    EXPECT_TRUE(findLabel(&compacto, u"Pátio - 127.0.0.101"_qs));
}

TEST_F(BalancaOperacoesSectionTest, ClosingTheRegistrationWithoutSavingStillReloadsAndNamesTheActiveDvr) {
    BalancaOperacoesSettingsSection *section = openScreen().balancaSection();
    EXPECT_EQ(section->nomeDvrAtivo(), std::nullopt);
    click(findButton(section, DvrIntelbrasSettingsSection::kConfigurar));
    QuarvDialogRoute *route = waitForRoute(DvrCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(route);
    // Meanwhile another screen saved a DVR.
    saveDvrs({operacoesDvr("d1", "Pátio", 3, 4)});
    // Nothing is saved by the dialog itself, so the name in the message below can only come from
    // reading the store again after it closed.
    click(findButton(route, u"Cancelar"_qs));

    EXPECT_TRUE(waitForSnack(u"DVR \"Pátio\" configurado."_qs));
    ASSERT_TRUE(waitUntil([&] { return section->nomeDvrAtivo() == std::optional<QString>(u"Pátio"_qs); }));
    // The hint about a missing DVR must go as well, which shows that the reload reached the photos
    // card and not just the DVR row.
    EXPECT_FALSE(findLabel(section, BalancaOperacoesSettingsSection::kSemDvr));
    EXPECT_TRUE(findLabel(section, u"IP 127.0.0.101 - Canal tara 3 - Canal bruto 4"_qs));
}
