/*
 * Checks when a write may go ahead for the unit stored in the preferences: refused in the
 * consolidated view, unasked at head office, confirmed by dialog in a branch. A test stores a
 * context, starts a check as a coroutine, clicks a button in the dialog that appears and then
 * waits for the answer in a shared box. The context has to be stored before the check starts.
 * Confirmations, the session and the registered selector are reached through static calls, not
 * through the fixture, so tests that depend on them reset or withdraw them explicitly.
 */
#include "presentation/widgets/unidade_operacional_guard.h"

#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "domain/entities/organizacao_unidade.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The second field is the tenant id plus 1000 as text, so unit 12 carries "1012" and the two
// values can't be mistaken for each other.
OrganizacaoUnidade unit(qint64 tenantId, const char *tipo, const char *nome) {
    return {tenantId, QString::number(tenantId + 1000), QString::fromLatin1(tipo), QString::fromUtf8(nome)};
}

// With `consolidado` set, `atual` is ignored and may be empty. The list holds the same three units
// in either case, even when `atual` is none of them.
OrganizacaoContexto contextAt(const OrganizacaoUnidade &atual, bool consolidado = false) {
    OrganizacaoContexto c;
    c.unidades = {unit(5, "MATRIZ", "Matriz Centro"), unit(12, "FILIAL", "Filial Norte"),
                  unit(14, "FILIAL", "Filial Sul")};
    c.unidadeAtual = consolidado ? OrganizacaoUnidade::consolidado() : atual;
    c.modoConsolidado = consolidado;
    c.podeConsolidado = true;
    return c;
}

class UnidadeOperacionalGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<QWidget>();
        screen->resize(900, 700);
        screen->show();
    }
    void TearDown() override {
        screen.reset();
    }

    void workIn(const OrganizacaoContexto &c) { OrganizacaoUnidadePreferences::saveContexto(c, 5); }

    // Starts a check; the answer lands in `answer`.
    void start(const QString &label) {
        // A fresh box for each check: an earlier check that answers late writes into its own box
        // and can't pass for this one's answer.
        answerBox = std::make_shared<std::optional<bool>>();
        spawnInto(UnidadeOperacionalGuard::confirmWriteContext(label, screen.get()), answerBox);
    }
    bool finished() const { return answer().has_value(); }
    const std::optional<bool> &answer() const { return *answerBox; }
    // A check that never answers records a failure here and then counts as false, so a test that
    // expects false still fails on a hang.
    bool answered() {
        EXPECT_TRUE(waitUntil([&] { return finished(); })) << "the guard did not answer";
        return answer().value_or(false);
    }

    // Answers the branch dialog with one of its buttons.
    void choose(const QString &button) {
        QuarvDialogRoute *route = waitForRoute(UnidadeOperacionalGuard::kFilialTitle);
        // A failed assertion leaves only this helper. The test goes on, and its next wait for an
        // answer fails as well.
        ASSERT_NE(route, nullptr) << "no branch dialog";
        click(findButton(route, button));
    }

    // Held by pointer so that a test can destroy the screen while a check is still waiting.
    std::unique_ptr<QWidget> screen;

private:
    // The box outlives this test if the check does.
    static void spawnInto(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) {
        // The lambda captures nothing on purpose: its parameters are moved into the coroutine
        // frame, while captures would die with the temporary lambda at the end of this statement,
        // before the task resumes.
        [](QCoro::Task<bool> t, std::shared_ptr<std::optional<bool>> box) -> QCoro::Task<> {
            *box = co_await std::move(t);
        }(std::move(task), std::move(out));
    }

    // Never null, so asking for the answer before the first start reads an empty optional.
    std::shared_ptr<std::optional<bool>> answerBox = std::make_shared<std::optional<bool>>();
};

}  // namespace

TEST_F(UnidadeOperacionalGuardTest, ConsolidatedViewRefusesEveryCallerWithItsOwnOperation) {
    const QStringList labels = {u"finalizar esta compra"_s, u"finalizar esta venda"_s, u"transferir material"_s,
                                u"alterar estoque"_s, u"salvar os dados da empresa"_s};
    workIn(contextAt({}, /*consolidado=*/true));
    for (const QString &label : labels) {
        SCOPED_TRACE(label.toStdString());
        start(label);
        QuarvDialogRoute *route = waitForRoute(UnidadeOperacionalGuard::kConsolidadoTitle);
        ASSERT_NE(route, nullptr);
        EXPECT_TRUE(routeShows(route, u"Não é possível executar "_s + label +
                                          u" no modo consolidado. Selecione Matriz ou uma filial no seletor de unidade."_s));
        // Has to come before the click, since the answer may arrive at any time after it.
        EXPECT_FALSE(finished()) << "the refusal waits for the user to read it";
        click(findButton(route, u"Entendi"_s));
        EXPECT_FALSE(answered());
    }
}

TEST_F(UnidadeOperacionalGuardTest, WithoutAStoredContextTheStoredConsolidatedFlagStillRefuses) {
    // Only the flag is written here, no context, so the refusal can come from nothing else.
    KeyValuePreferences::instance().setBool(OrganizacaoUnidadePreferences::kModoConsolidadoKey, true);
    start(u"alterar estoque"_s);
    QuarvDialogRoute *route = waitForRoute(UnidadeOperacionalGuard::kConsolidadoTitle);
    ASSERT_NE(route, nullptr);
    click(findButton(route, u"Entendi"_s));
    EXPECT_FALSE(answered());
}

TEST_F(UnidadeOperacionalGuardTest, HeadOfficeAndCompaniesWithoutUnitsWriteUnasked) {
    start(u"finalizar esta compra"_s);  // nothing stored at all
    EXPECT_TRUE(answered());
    workIn(contextAt(unit(5, "MATRIZ", "Matriz Centro")));
    start(u"finalizar esta compra"_s);
    EXPECT_TRUE(answered());
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(UnidadeOperacionalGuardTest, ABranchIsConfirmedOncePerSessionAndAskedAgainAfterASwitch) {
    FakeClock clock;
    // With the clock replaced, the guard's short delay ends only when the test advances it, which
    // makes the state before the dialog observable.
    ScopedClock useClock(&clock);
    workIn(contextAt(unit(12, "FILIAL", "Filial Norte")));

    start(u"finalizar esta venda"_s);
    EXPECT_FALSE(finished());
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "the dialog waits for the field to let go of the keys";
    clock.advance(std::chrono::milliseconds(50));
    QuarvDialogRoute *route = waitForRoute(UnidadeOperacionalGuard::kFilialTitle);
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(routeShows(route, u"Esta operação grava nesta filial, não na Matriz."_s));
    EXPECT_TRUE(routeShows(route, u"Filial — Filial Norte"_s));
    EXPECT_FALSE(route->barrierDismissible());
    click(findButton(route, u"Continuar nesta filial"_s));
    EXPECT_TRUE(answered());

    start(u"finalizar esta venda"_s);
    // Read without waiting or advancing the clock: for a confirmed branch the answer is there as
    // soon as start() returns.
    EXPECT_TRUE(finished()) << "a confirmed branch is not asked again";
    EXPECT_TRUE(answer().value_or(false));

    // Another branch is a question of its own.
    workIn(contextAt(unit(14, "FILIAL", "Filial Sul")));
    start(u"alterar estoque"_s);
    clock.advance(std::chrono::milliseconds(50));
    // Waits for the unit's own label and not for the title, which proves that the dialog names the
    // new branch.
    ASSERT_NE(waitForRoute(u"Filial — Filial Sul"_s), nullptr);
    choose(u"Cancelar"_s);
    EXPECT_FALSE(answered());

    // A switch forgets every confirmation: back in the first branch it asks again.
    UnidadeOperacionalGuard::clearSessionConfirmations();
    workIn(contextAt(unit(12, "FILIAL", "Filial Norte")));
    start(u"finalizar esta venda"_s);
    clock.advance(std::chrono::milliseconds(50));
    choose(u"Continuar nesta filial"_s);
    EXPECT_TRUE(answered());
}

TEST_F(UnidadeOperacionalGuardTest, TheNextLoginIsAskedAgainAndARenewedSessionForgetsToo) {
    const OrganizacaoContexto norte = contextAt(unit(12, "FILIAL", "Filial Norte"));
    AppScope::root().beginSession();
    workIn(norte);
    start(u"alterar estoque"_s);
    choose(u"Continuar nesta filial"_s);
    EXPECT_TRUE(answered());

    // Logout ends the session; the next user logs into the same branch.
    AppScope::root().endSession();
    AppScope::root().beginSession();
    workIn(norte);
    start(u"alterar estoque"_s);
    choose(u"Continuar nesta filial"_s);
    EXPECT_TRUE(answered());
    start(u"alterar estoque"_s);
    EXPECT_TRUE(answered()) << "confirmed for this session";

    // A unit switch renews the session.
    AppScope::root().renewSession();
    // The stored context is the same as before, so the new question can come only from the renewed
    // session.
    start(u"alterar estoque"_s);
    choose(u"Cancelar"_s);
    EXPECT_FALSE(answered());
}

TEST_F(UnidadeOperacionalGuardTest, ChangingUnitOpensTheSelectorAndRefusesTheWrite) {
    workIn(contextAt(unit(12, "FILIAL", "Filial Norte")));

    // No selector registered: just a refusal.
    start(u"finalizar esta compra"_s);
    choose(u"Trocar unidade"_s);
    EXPECT_FALSE(answered());

    QObject selector;
    QObject otherSelector;
    int opened = 0;
    UnidadeOperacionalGuard::registerOpenSelector(&selector, [&] { ++opened; });
    // Registration is tied to the object passed in; withdrawing with a different one must change
    // nothing.
    UnidadeOperacionalGuard::unregisterOpenSelector(&otherSelector);
    EXPECT_TRUE(UnidadeOperacionalGuard::hasOpenSelector()) << "another selector's withdrawal leaves it";
    start(u"finalizar esta compra"_s);
    choose(u"Trocar unidade"_s);
    EXPECT_FALSE(answered());
    // The selector may open after the answer is delivered, so the count is waited for.
    EXPECT_TRUE(waitUntil([&] { return opened == 1; }));

    // Not remembered: the next write asks again.
    start(u"finalizar esta compra"_s);
    choose(u"Cancelar"_s);
    EXPECT_FALSE(answered());

    // The callback refers to the local `opened`, so it must be withdrawn before this test returns.
    UnidadeOperacionalGuard::unregisterOpenSelector(&selector);
    EXPECT_FALSE(UnidadeOperacionalGuard::hasOpenSelector());
}

TEST_F(UnidadeOperacionalGuardTest, AScreenClosedWhileTheGuardWaitsGetsNoDialog) {
    FakeClock clock;
    ScopedClock useClock(&clock);
    workIn(contextAt(unit(12, "FILIAL", "Filial Norte")));
    start(u"alterar estoque"_s);
    // Closed between the start and the end of the delay, the moment at which the guard would
    // otherwise put up its dialog.
    screen.reset();
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered());
    // Gives a dialog that was wrongly queued the chance to appear before the check for none.
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Closed before the check began.
    screen = std::make_unique<QWidget>();
    // This screen was created but never shown. The refusal comes without the clock being advanced.
    start(u"alterar estoque"_s);
    EXPECT_FALSE(answered());
}

TEST_F(UnidadeOperacionalGuardTest, ABranchWithoutATenantIdIsAskedOnEveryWrite) {
    OrganizacaoUnidade semId = unit(0, "FILIAL", "Filial Nova");
    // The id 0 passed above is only a placeholder; the case needs the optional to be empty.
    semId.tenantId.reset();
    workIn(contextAt(semId));
    // If the first round were remembered, the second would bring up no dialog and choose() would
    // fail.
    for (int i = 0; i < 2; ++i) {
        start(u"alterar estoque"_s);
        choose(u"Continuar nesta filial"_s);
        EXPECT_TRUE(answered());
    }
}
