/*
 * Exercises the list of DVR channel profiles through its dialogs and compares what the section
 * shows with what the preferences hold. editar() and remover() are coroutines that stay suspended
 * while their dialog is open, so small wrappers run them and raise a flag when they finish. A test
 * starts one, finds the dialog, acts on it and then waits for the flag before it reads the store.
 * While a refused profile leaves the editor open, the flag has to stay down.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Turns the end of editar() into a flag that can be polled. The section and the flag are held by
// reference, so both must outlive the task; the profile is moved into the coroutine and needs no
// such care.
QCoro::Task<> editarPerfilInto(BalancaDvrPerfisSettingsSection &section, std::optional<BalancaDvrPerfil> perfil,
                               bool &done) {
    co_await section.editar(std::move(perfil));
    done = true;
}

// The flag is raised whether the user confirms or cancels, so a test must also look at the stored
// profiles to tell the two apart.
QCoro::Task<> removerPerfilInto(BalancaDvrPerfisSettingsSection &section, BalancaDvrPerfil perfil, bool &done) {
    co_await section.remover(std::move(perfil));
    done = true;
}

class BalancaDvrPerfisSectionTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Closing the routes with no answer lets a suspended edit or removal finish while the
        // section still exists. The section is destroyed only after those events have run.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        m_section.reset();
        pumpEvents();
    }

    BalancaDvrPerfisSettingsSection &openSection() {
        m_section = std::make_unique<BalancaDvrPerfisSettingsSection>();
        m_section->resize(700, 500);
        m_section->show();
        // Profiles saved before this call are on the section once loading ends, so tests prepare
        // the store first.
        waitUntil([this] { return !m_section->isLoading(); });
        return *m_section;
    }

    // Opens the editor from the section and gives it.
    BalancaDvrPerfilEditorDialog *openEditor(std::optional<BalancaDvrPerfil> perfil, bool &done) {
        // The task is kept in the fixture because it must stay alive while the dialog is open;
        // opening another editor replaces it. The dialog is recognised by its name field's label,
        // and null is returned if it does not appear, which callers assert on.
        m_editing.emplace(editarPerfilInto(*m_section, std::move(perfil), done));
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Nome do perfil *"));
        return route ? route->findChild<BalancaDvrPerfilEditorDialog *>() : nullptr;
    }

    static void fill(BalancaDvrPerfilEditorDialog *editor, const QString &name, int canal1, int canal2) {
        // Channels count from 1 and the drop-down's entries from 0, so channel 5 is index 4.
        // Channel 0 becomes index -1, which in a QComboBox means no selection and gives the
        // "nothing chosen" case.
        editor->findChild<FormTextField *>(QStringLiteral("nomePerfilDvr"))->setText(name);
        editor->findChild<QComboBox *>(QStringLiteral("canal1PerfilDvr"))->setCurrentIndex(canal1 - 1);
        editor->findChild<QComboBox *>(QStringLiteral("canal2PerfilDvr"))->setCurrentIndex(canal2 - 1);
    }

    static void save(BalancaDvrPerfilEditorDialog *editor) { click(findButton(editor, QStringLiteral("Salvar"))); }

    std::unique_ptr<BalancaDvrPerfisSettingsSection> m_section;
    std::optional<QCoro::Task<>> m_editing;
};

}  // namespace

TEST_F(BalancaDvrPerfisSectionTest, TheEditorRefusesEachInvalidProfileAndStaysOpenWithWhatWasChosen) {
    runTask(BalancaDvrCanaisPreferences::salvarCanalPainel(3));
    runTask(BalancaDvrCanaisPreferences::salvarCanalPlataforma(4));
    // An empty id asks for a new profile, and an empty result means that it was saved; otherwise
    // the result would hold the reason. This profile is there for the duplicate name case.
    ASSERT_EQ(runTask(BalancaDvrPerfisPreferences::salvarPerfil({}, QStringLiteral("Pátio"), 1, 2)), std::nullopt);
    openSection();
    bool done = false;
    BalancaDvrPerfilEditorDialog *editor = openEditor(std::nullopt, done);
    ASSERT_TRUE(editor);
    // A new profile starts with no channel chosen.
    EXPECT_EQ(editor->canal1(), 0);
    EXPECT_EQ(editor->canal2(), 0);

    struct Case {
        const char *name;
        int canal1;
        int canal2;  // 0: nothing chosen
        const char *message;
    };
    // The first four rows break one rule each: blank name, missing channel, equal channels, and
    // channel 3, which is the panel's. In the last row "  pÁTIO " matches the stored "Pátio",
    // because names are compared without outer spaces and without regard to capitals, accented
    // letters included.
    const Case cases[] = {
        {"   ", 1, 2, "Informe o nome do perfil."},
        {"Balança 2", 5, 0, "Selecione os dois canais do DVR."},
        {"Balança 2", 2, 2, "Os dois canais do perfil devem ser diferentes."},
        {"Balança 2", 5, 3,
         "O canal painel da balanca (3) nao pode ser usado nos perfis DVR. O canal plataforma pode."},
        {"  pÁTIO ", 5, 6, "Ja existe um perfil com este nome."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fill(editor, QString::fromUtf8(c.name), c.canal1, c.canal2);
        save(editor);
        // Each row expects a different message, so the wait cannot be satisfied by the one left
        // from the row before.
        ASSERT_TRUE(waitUntil([&] { return editor->errorText() == QString::fromUtf8(c.message); }));
        EXPECT_TRUE(findLabel(editor, QString::fromUtf8(c.message))->isVisible());
        // The refusal must not clear the form: the chosen channel is still there and the edit has
        // not ended.
        EXPECT_EQ(editor->canal1(), c.canal1);
        EXPECT_FALSE(done);
    }
    // Only "Pátio" is stored, so none of the refused attempts left anything behind.
    EXPECT_EQ(BalancaDvrPerfisPreferences::perfis().size(), 1);

    // The platform channel may be used; the name is stored trimmed.
    fill(editor, QStringLiteral("  Balança 2 "), 4, 5);
    save(editor);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(waitForSnack(BalancaDvrPerfisSettingsSection::kSalvo));
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    ASSERT_EQ(perfis.size(), 2);
    EXPECT_EQ(perfis.last().nome, QStringLiteral("Balança 2"));
    // The section must have reloaded by itself after the save, with the same profiles in the same
    // order as the store.
    EXPECT_EQ(m_section->perfis(), perfis);
    EXPECT_TRUE(findLabel(m_section.get(), QStringLiteral("Canal 4 · Canal 5")));
}

TEST_F(BalancaDvrPerfisSectionTest, EditingKeepsTheIdAndPlaceAndCancellingChangesNothing) {
    // With an id given, the profile is stored under that id, which lets the test follow p1 and p2
    // by name.
    ASSERT_EQ(runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("p1"), QStringLiteral("Entrada"), 1, 2)),
              std::nullopt);
    ASSERT_EQ(runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("p2"), QStringLiteral("Saída"), 3, 4)),
              std::nullopt);
    openSection();

    // Cancelling, then the close control: nothing stored, no message.
    for (const char *control : {"Cancelar", "Fechar"}) {
        SCOPED_TRACE(control);
        bool done = false;
        BalancaDvrPerfilEditorDialog *editor = openEditor(BalancaDvrPerfisPreferences::perfis().first(), done);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(findLabel(editor->window(), BalancaDvrPerfilEditorDialog::kTituloEditar));
        fill(editor, QStringLiteral("Outro"), 7, 8);
        // The close control has no text to search for, so it is found by its object name;
        // "Cancelar" is found by its label.
        QAbstractButton *button = std::string(control) == "Cancelar"
                                      ? findButton(editor, QStringLiteral("Cancelar"))
                                      : editor->findChild<QAbstractButton *>(QStringLiteral("quarvFormClose"));
        ASSERT_TRUE(button);
        click(button);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        // The edit ended, but no message may appear, since "saved" would be untrue after a cancel.
        EXPECT_FALSE(lastFeedback());
    }
    EXPECT_EQ(BalancaDvrPerfisPreferences::perfis().first().nome, QStringLiteral("Entrada"));

    // Its own name in other capitals is accepted; the profile keeps its id and place.
    bool done = false;
    BalancaDvrPerfilEditorDialog *editor = openEditor(BalancaDvrPerfisPreferences::perfis().first(), done);
    ASSERT_TRUE(editor);
    // Editing starts from the stored channels, unlike a new profile, which starts with none.
    EXPECT_EQ(editor->canal1(), 1);
    EXPECT_EQ(editor->canal2(), 2);
    fill(editor, QStringLiteral("ENTRADA"), 5, 6);
    save(editor);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    ASSERT_EQ(perfis.size(), 2);
    // Compares the whole profile: name and channels are new, the id is still p1, and it is still
    // the first of the two.
    EXPECT_EQ(perfis.first(), (BalancaDvrPerfil{.id = "p1", .nome = "ENTRADA", .canal1 = 5, .canal2 = 6}));
    EXPECT_EQ(perfis.last().id, QStringLiteral("p2"));
}

TEST_F(BalancaDvrPerfisSectionTest, RemovingAsksAndTheLastRemovalShowsTheEmptyText) {
    ASSERT_EQ(runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("p1"), QStringLiteral("Entrada"), 1, 2)),
              std::nullopt);
    BalancaDvrPerfisSettingsSection &section = openSection();
    EXPECT_FALSE(findLabel(&section, BalancaDvrPerfisSettingsSection::kNenhum));

    bool done = false;
    // The returned task is held in a variable while the question is open; dropping it would
    // discard the coroutine that waits for the answer.
    auto cancelled = removerPerfilInto(section, BalancaDvrPerfisPreferences::perfis().first(), done);
    QuarvDialogRoute *ask = waitForRoute(QStringLiteral("Remover \"Entrada\"?"));
    ASSERT_TRUE(ask);
    click(findButton(ask, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(BalancaDvrPerfisPreferences::perfis().size(), 1);

    // Lowered again, or the wait after the second question would pass on the result of the first.
    done = false;
    auto confirmed = removerPerfilInto(section, BalancaDvrPerfisPreferences::perfis().first(), done);
    ask = waitForRoute(QStringLiteral("Remover \"Entrada\"?"));
    ASSERT_TRUE(ask);
    click(findButton(ask, QStringLiteral("Remover")));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(BalancaDvrPerfisPreferences::perfis().isEmpty());
    EXPECT_TRUE(findLabel(&section, BalancaDvrPerfisSettingsSection::kNenhum));
}

TEST_F(BalancaDvrPerfisSectionTest, TheScaleSettingsScreenHostsTheProfilesSection) {
    ASSERT_EQ(runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("p1"), QStringLiteral("Entrada"), 1, 2)),
              std::nullopt);
    BalancaSettingsScreen screen;
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
    auto *section = screen.findChild<BalancaDvrPerfisSettingsSection *>();
    ASSERT_TRUE(section);
    // The section loads on its own, separately from the screen around it, so its end of loading is
    // waited for as well.
    ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
    EXPECT_TRUE(findLabel(section, QStringLiteral("Canal 1 · Canal 2")));
}
