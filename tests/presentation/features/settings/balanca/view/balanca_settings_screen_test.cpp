/*
 * Drives the scale settings screen over a stored list of scales and checks which one it treats as
 * default, how it removes and edits them, and where its add button lies beside the quick notes
 * button. The fixture stores two scales, a and b, before openScreen builds the screen that loads
 * them; the checks then compare the screen with what BalancaPreferences holds. Removing and
 * editing wait for an answer in a dialog, so small coroutines start them and raise a flag at the
 * end, while the test presses the buttons.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "utils/preferences/balanca_preferences.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Sets just the id, the name and the port; the rest keeps the defaults of BalancaConfig. The name
// is read as UTF-8 because of the accent in "Saída".
BalancaConfig settingsScale(const char *id, const char *name) {
    BalancaConfig config;
    config.id = QString::fromLatin1(id);
    config.nome = QString::fromUtf8(name);
    config.portaSerial = QStringLiteral("COM3");
    return config;
}

// A QCoro task runs at once up to its first suspension, so the question is on its way when this
// returns. The config is taken by value to live in the coroutine; screen and done are references
// and must outlive it.
QCoro::Task<> removerInto(BalancaSettingsScreen &screen, BalancaConfig config, bool &done) {
    co_await screen.remover(std::move(config));
    done = true;
}

QCoro::Task<> editarInto(BalancaSettingsScreen &screen, std::optional<BalancaConfig> config, bool &done) {
    co_await screen.editar(std::move(config));
    done = true;
}

class BalancaSettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        runTask(BalancaPreferences::salvarLista({settingsScale("a", "Entrada"), settingsScale("b", "Saída")}));
    }
    BalancaSettingsScreen &openScreen() {
        m_screen = std::make_unique<BalancaSettingsScreen>();
        m_screen->resize(900, 700);
        m_screen->show();
        waitUntil([this] { return !m_screen->isLoading(); });
        return *m_screen;
    }
    std::unique_ptr<BalancaSettingsScreen> m_screen;
};

}  // namespace

TEST_F(BalancaSettingsScreenTest, WithoutAStoredActiveIdTheFirstScaleIsShownAsDefault) {
    BalancaSettingsScreen &screen = openScreen();
    // No active id is stored yet, so the screen falls back to the first scale in the list, a.
    EXPECT_EQ(screen.idPadrao(), std::optional<QString>("a"));
    EXPECT_TRUE(findLabel(&screen, QStringLiteral("COM3 @ 9600 bps · Padrão")));
    // Only shown, not stored.
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), std::nullopt);

    runTask(screen.escolherPadrao(QStringLiteral("b")));
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), std::optional<QString>("b"));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Balança padrão atualizada.")));
    EXPECT_EQ(screen.idPadrao(), std::optional<QString>("b"));
}

TEST_F(BalancaSettingsScreenTest, RemovingAsksFirstAndTheLastRemovalShowsTheEmptyBlock) {
    BalancaSettingsScreen &screen = openScreen();
    bool done = false;
    auto cancelled = removerInto(screen, settingsScale("a", "Entrada"), done);
    QuarvDialogRoute *ask = waitForRoute(QStringLiteral("Deseja remover \"Entrada\"?"));
    ASSERT_TRUE(ask);
    click(findButton(ask, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(runTask(BalancaPreferences::carregarLista()).size(), 2);

    // The name passed here is empty, unlike the stored ones, and both scales must still go: the
    // name plays no part in finding the scale to remove.
    for (const char *id : {"a", "b"}) {
        // The flag is still true from the removal before; without this reset the wait below would
        // end before the dialog is answered.
        done = false;
        auto removing = removerInto(screen, settingsScale(id, ""), done);
        QuarvDialogRoute *confirm = waitForRoute(QStringLiteral("Remover balança"));
        ASSERT_TRUE(confirm);
        click(findButton(confirm, QStringLiteral("Remover")));
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    EXPECT_TRUE(screen.balancas().isEmpty());
    EXPECT_TRUE(findLabel(&screen, QStringLiteral("Nenhuma balança cadastrada")));
}

TEST_F(BalancaSettingsScreenTest, EditingActivatesTheScaleAndSavingNamesIt) {
    BalancaSettingsScreen &screen = openScreen();
    bool done = false;
    auto editing = editarInto(screen, settingsScale("b", "Saída"), done);
    QuarvDialogRoute *dialog = waitForRoute(BalancaCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(dialog);
    // Active before the dialog shows it, even if it is then cancelled.
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), std::optional<QString>("b"));
    auto *form = dialog->findChild<BalancaCadastroDialog *>();
    // The form loads after the dialog has appeared, so its id is read and its button pressed only
    // once that is over.
    ASSERT_TRUE(waitUntil([form] { return form->isLoaded(); }));
    EXPECT_EQ(form->editingId(), std::optional<QString>("b"));
    click(findButton(dialog, BalancaCadastroDialog::kSalvarEUsar));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Balança \"Saída\" salva.")));
    EXPECT_EQ(screen.idPadrao(), std::optional<QString>("b"));
}

TEST(BalancaSettingsScreenLayoutTest, TheAddButtonKeepsClearOfTheQuickNotesButton) {
    runTask(BalancaPreferences::salvarLista({settingsScale("a", "Entrada")}));
    auto *screen = new BalancaSettingsScreen;
    QuickNotesOverlay overlay(screen);
    for (const QSize size : {QSize(1280, 720), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        overlay.resize(size);
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        ASSERT_TRUE(waitUntil([&] { return overlay.toggleButton()->isVisible(); }));
        // Lets the layout settle after the resize, before positions are measured.
        pumpEvents();
        auto *add = screen->findChild<QPushButton *>(QStringLiteral("adicionarBalanca"));
        ASSERT_TRUE(add);
        EXPECT_EQ(add->text(), BalancaSettingsScreen::kAdicionar);
        // Puts the button in the overlay's coordinates, to be compared with the geometry of the
        // notes button. mapTo requires the overlay to be an ancestor of the button.
        const QRect addInOverlay(add->mapTo(&overlay, QPoint(0, 0)), add->size());
        const QRect notes = overlay.toggleButton()->geometry();
        EXPECT_FALSE(addInOverlay.intersects(notes))
            << addInOverlay.x() << "," << addInOverlay.y() << " " << addInOverlay.width() << " vs " << notes.x();
        EXPECT_TRUE(screen->rect().contains(QRect(add->pos(), add->size())));
        EXPECT_GE(add->width(), add->sizeHint().width()) << "its whole text";
        // QRect::bottom() is the last pixel row inside the button: at a height of 720 a button
        // touching the edge has bottom 719 and gives 1, and the limit of 24 is met down to a
        // bottom of 696.
        EXPECT_LE(overlay.height() - addInOverlay.bottom(), 24) << "still at the bottom, beside the notes";
    }
}
