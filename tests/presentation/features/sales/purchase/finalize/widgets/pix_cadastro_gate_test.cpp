/*
 * Checks the gate that compares the registrations of a purchase's payees with the policy before
 * the purchase goes on. The fixture serves the policy and the payee records from the fake service
 * and starts the gate with optional hooks. Where a hook is left out the gate uses its own dialogs,
 * readers and editors; where it is set, the test scripts the answer and records what it was given.
 * The policy cache outlives a single gate run, so the outcome can depend on what was read earlier.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/purchase/finalize/widgets/pix_cadastro_gate.h"
#include "presentation/navigation/router.h"
#include "widget_helpers.h"

#include <QJsonArray>
#include <QStackedWidget>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPolicyPath = u"/api/pix-cadastro-policy"_s;

// For a missing item, "aceitar_sem" false blocks, true together with "avisar" warns, and true
// alone says nothing. The document is accepted as missing throughout, which leaves the address and
// the photo as the two items that decide the outcome.
QJsonObject policyJson(bool enderecoAceito, bool enderecoAvisa, bool fotoAceita = true) {
    return QJsonObject{{"endereco", QJsonObject{{"aceitar_sem", enderecoAceito}, {"avisar", enderecoAvisa}}},
                       {"foto", QJsonObject{{"aceitar_sem", fotoAceita}, {"avisar", false}}},
                       {"documento", QJsonObject{{"aceitar_sem", true}, {"avisar", false}}}};
}

// A missing address is left out of the record altogether, while a missing photo is an explicit
// false. The name is read as UTF-8 because some callers pass accented letters.
QJsonObject payeeRecord(const char *name, bool withAddress, bool withPhoto = true) {
    QJsonObject record{{"nome", QString::fromUtf8(name)}, {"tem_foto", withPhoto}, {"documentos_count", 1}};
    if (withAddress) {
        record.insert(u"endereco"_s, QJsonObject{{"cidade", "Campinas"}});
    }
    return record;
}

class PixCadastroGateTest : public PurchaseTestFixture {
protected:
    // Serving the same path again replaces the earlier reply, which lets a test change the policy
    // or a record between two runs or passes.
    void servePolicy(const QJsonObject &policy) { service.on("GET", kPolicyPath, FakeReply::json(policy)); }
    void servePayee(qint64 id, const QJsonObject &record) {
        service.on("GET", u"/api/usuarios-pagamento/"_s + QString::number(id),
                   FakeReply::json(QJsonObject{{"data", record}}));
    }
    // The hooks are handed over by value, but the test lambdas hold references to locals. Those
    // locals have to stay alive until the task has ended.
    QCoro::Task<PixCadastroGateOutcome> gate(std::optional<qint64> payee, std::optional<qint64> brought,
                                             PixCadastroGateHooks hooks = {}) {
        return ensurePurchasePixCadastrosOk(&host, payee, u"Hint"_s, brought, std::nullopt, std::move(hooks));
    }
};

TEST_F(PixCadastroGateTest, DefaultPolicyProceedsWithoutShowingAnything) {
    servePolicy(QJsonObject{});
    // This record has no photo, address or document, yet the empty policy demands none of them.
    servePayee(5, QJsonObject{{"nome", "Sem nada"}});
    PixCadastroGateHooks hooks;
    bool shown = false;
    // Should the gate call this by mistake, the flag gives it away and the empty answer keeps the
    // run from waiting on a dialog.
    hooks.showGaps = [&shown](QWidget *, QList<PixCadastroGateParty>, bool, bool)
        -> QCoro::Task<std::optional<QString>> {
        shown = true;
        co_return std::nullopt;
    };
    EXPECT_EQ(runTask(gate(5, 5, hooks)), PixCadastroGateOutcome::proceed);
    EXPECT_FALSE(shown);
}

TEST_F(PixCadastroGateTest, WarningOffersToContinueAndBlockingDoesNot) {
    servePolicy(policyJson(true, true));
    servePayee(5, payeeRecord("Ana", false));
    // The task starts running here and is awaited only after the click, since it cannot end while
    // the dialog is open.
    auto warned = gate(5, std::nullopt);
    QPointer<QuarvDialogRoute> warning = waitForRoute(u"Aviso de cadastro Conta/PIX"_s);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(routeShows(warning, u"Endereço de Ana ainda não informado."_s));
    click(findButton(warning, u"Continuar mesmo assim"_s));
    EXPECT_EQ(runTask(std::move(warned)), PixCadastroGateOutcome::proceed);
    // The policy that was read is kept in the cache for later runs.
    EXPECT_EQ(PixCadastroPolicyCache::cached().endereco.avisar, true);

    // The roles are swapped: the address is present, and the missing photo is the item the policy
    // does not accept. One blocking gap takes away the button to continue.
    servePolicy(policyJson(true, false, false));
    servePayee(5, payeeRecord("Ana", true, false));
    auto blocked = gate(5, std::nullopt);
    QPointer<QuarvDialogRoute> blocking = waitForRoute(u"Cadastro Conta/PIX incompleto"_s);
    ASSERT_TRUE(blocking);
    EXPECT_TRUE(routeShows(blocking, u"Falta a foto de Ana (Beneficiário (recebedor PIX/conta))."_s));
    EXPECT_EQ(findButton(blocking, u"Continuar mesmo assim"_s), nullptr);
    click(findButton(blocking, u"Cancelar"_s));
    EXPECT_EQ(runTask(std::move(blocked)), PixCadastroGateOutcome::cancelled);
}

TEST_F(PixCadastroGateTest, EditingTheChosenPartyReadsAgainAndReturnsToFinalize) {
    // The address is mandatory. Payee 5 has one and payee 8 does not, so just the party under the
    // key "trouxe" should be listed.
    servePolicy(policyJson(false, false));
    servePayee(5, payeeRecord("Ana", true));
    servePayee(8, payeeRecord("João", false));
    PixCadastroGateHooks hooks;
    QList<QList<QString>> passes;
    QList<bool> later;
    hooks.showGaps = [&](QWidget *, QList<PixCadastroGateParty> parties, bool blocking,
                         bool laterPass) -> QCoro::Task<std::optional<QString>> {
        QList<QString> keys;
        for (const PixCadastroGateParty &party : parties) {
            keys.append(party.key + u"/"_s + party.nome);
        }
        passes.append(keys);
        later.append(laterPass);
        EXPECT_TRUE(blocking);
        // The answer names the party to edit by its key, after "edit:".
        co_return u"edit:trouxe"_s;
    };
    QList<qint64> edited;
    hooks.editPayee = [&](QWidget *, qint64 id) -> QCoro::Task<> {
        edited.append(id);
        // The first edit changes nothing, so the gate reads again and shows the gap a second time,
        // now as a later pass. The second edit adds the address, and the next reading finds no
        // gap.
        if (edited.size() == 2) {
            servePayee(8, payeeRecord("João", true));
        }
        co_return;
    };
    // After an edit the gate goes back to the finalize step instead of proceeding, because the
    // payee's data may have changed.
    EXPECT_EQ(runTask(gate(5, 8, hooks)), PixCadastroGateOutcome::returnToFinalize);
    EXPECT_EQ(edited, (QList<qint64>{8, 8}));
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(passes.first(), QList<QString>{u"trouxe/João"_s});
    EXPECT_EQ(later, (QList<bool>{false, true}));

    // Never cleared: after six passes the gate cancels.
    servePayee(8, payeeRecord("João", false));
    edited.clear();
    // This editor leaves the record as it is, so the gap comes back after each pass until the
    // limit is reached.
    hooks.editPayee = [&](QWidget *, qint64 id) -> QCoro::Task<> {
        edited.append(id);
        co_return;
    };
    EXPECT_EQ(runTask(gate(5, 8, hooks)), PixCadastroGateOutcome::cancelled);
    // The last permitted pass still gets its edit, so edits and passes are equal in number.
    EXPECT_EQ(edited.size(), kPixGateMaxPasses);
}

TEST_F(PixCadastroGateTest, UnreadablePolicyUsesTheLastKnownOrAsksBeforeGoingOn) {
    // The first half relies on an empty policy cache; a policy left there by an earlier run would
    // be used and nothing would be asked.
    service.on("GET", kPolicyPath, FakeReply::empty(500));
    servePayee(5, payeeRecord("Ana", false));
    PixCadastroGateHooks hooks;
    QStringList asked;
    bool answer = false;
    hooks.confirmUnchecked = [&](QWidget *, QString message) -> QCoro::Task<bool> {
        asked.append(message);
        co_return answer;
    };
    EXPECT_EQ(runTask(gate(5, std::nullopt, hooks)), PixCadastroGateOutcome::cancelled);
    answer = true;
    // Going on unchecked really skips the check: the address is missing here and no gap is shown.
    EXPECT_EQ(runTask(gate(5, std::nullopt, hooks)), PixCadastroGateOutcome::proceed);
    EXPECT_EQ(asked.size(), 2);

    // A policy read earlier in the session still applies.
    PixCadastroPolicyCache::store(PixCadastroPolicy::fromJson(policyJson(false, false)));
    std::optional<bool> blockingSeen;
    hooks.showGaps = [&](QWidget *, QList<PixCadastroGateParty>, bool blocking,
                         bool) -> QCoro::Task<std::optional<QString>> {
        blockingSeen = blocking;
        co_return u"cancelar"_s;
    };
    EXPECT_EQ(runTask(gate(5, std::nullopt, hooks)), PixCadastroGateOutcome::cancelled);
    // The cached policy accepts no missing address, so the gap blocks. The count of questions
    // stays at 2, as the failed request alone no longer calls for one.
    EXPECT_EQ(blockingSeen, true);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(PixCadastroGateTest, OnePersonInBothRolesIsCheckedOnceAndAFailingCheckAsksTheOperator) {
    servePolicy(policyJson(false, false));
    PixCadastroGateHooks hooks;
    QList<qint64> read;
    bool failReading = false;
    hooks.readPayee = [&](qint64 id) -> QCoro::Task<std::optional<QJsonObject>> {
        read.append(id);
        if (failReading) {
            // Thrown inside a coroutine, the exception surfaces where the gate awaits the reading,
            // and the gate has to turn it into a question.
            throw std::runtime_error("leitura falhou");
        }
        co_return payeeRecord("Ana", false);
    };
    QStringList shownKeys;
    hooks.showGaps = [&](QWidget *, QList<PixCadastroGateParty> parties, bool,
                         bool) -> QCoro::Task<std::optional<QString>> {
        for (const PixCadastroGateParty &party : parties) {
            shownKeys.append(party.key);
        }
        co_return u"cancelar"_s;
    };
    int asked = 0;
    QString question;
    hooks.confirmUnchecked = [&](QWidget *, QString message) -> QCoro::Task<bool> {
        ++asked;
        question = message;
        co_return false;
    };
    // Payee 5 has both roles here. One reading and one listed party are expected, and the role
    // kept is the beneficiary's.
    EXPECT_EQ(runTask(gate(5, 5, hooks)), PixCadastroGateOutcome::cancelled);
    EXPECT_EQ(read, QList<qint64>{5});
    EXPECT_EQ(shownKeys, QStringList{kPixGateKeyBeneficiario});
    EXPECT_EQ(asked, 0);

    // A check that breaks half-way neither blocks nor lets the purchase through
    // on its own: the operator decides.
    failReading = true;
    shownKeys.clear();
    // Two different ids, so the same-person shortcut is not in play. The operator's answer is
    // false, which ends in a cancellation.
    EXPECT_EQ(runTask(gate(5, 8, hooks)), PixCadastroGateOutcome::cancelled);
    EXPECT_TRUE(shownKeys.isEmpty());
    EXPECT_EQ(asked, 1);
    // The policy was read: the question does not blame it.
    EXPECT_EQ(question, kPixGateCheckFailedMessage);
}

// Stands in for the payee's detail sheet: notes the screen that opened it.
class GateScriptedSheet final : public PayeeDetailSheetLauncher {
public:
    // The lists grow with each opening, so a sheet opened twice by mistake would show in the
    // comparisons.
    QCoro::Task<> show(QWidget *context, PayeeDetailSheetRequest request) override {
        if (auto *screen = qobject_cast<PaymentUserManagementScreen *>(context)) {
            titles.append(screen->options().title);
        }
        ids.append(PaymentUserManagementScreen::rowId(request.usuario));
        editModes.append(request.startInEditMode);
        co_return;
    }
    QStringList titles;
    QList<qint64> ids;
    QList<bool> editModes;
};

TEST_F(PixCadastroGateTest, UpdatingOpensTheTitledManagementScreenOnTheEditFormAndWaitsForIt) {
    auto *stack = new QStackedWidget(&host);
    stack->resize(host.size());
    stack->show();
    Router router;
    router.attach(stack);
    router.addRoute({"/", "home", [](const RouteMatch &) { return new QWidget; }});
    router.go("/");
    GateScriptedSheet &sheet = putInScope<PayeeDetailSheetLauncher, GateScriptedSheet>();
    servePolicy(policyJson(false, false));
    QJsonObject record = payeeRecord("Ana", false);
    // The sheet reads the id from the record it is handed, so the served record has to carry it.
    record.insert(u"id"_s, 5);
    servePayee(5, record);

    PixCadastroGateHooks hooks;
    int shown = 0;
    hooks.showGaps = [&](QWidget *, QList<PixCadastroGateParty>, bool,
                         bool) -> QCoro::Task<std::optional<QString>> {
        ++shown;
        // The record never gains an address, so the gap returns after the edit. The second answer
        // cancels and ends the run.
        co_return shown == 1 ? u"edit:beneficiario"_s : u"cancelar"_s;
    };
    EXPECT_EQ(runTask(gate(5, std::nullopt, hooks)), PixCadastroGateOutcome::cancelled);
    // A second showing means that the gate waited for the edit and then read the payee again.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(sheet.titles, QStringList{PaymentUserManagementTexts::kTitle});
    EXPECT_EQ(sheet.ids, QList<qint64>{5});
    EXPECT_EQ(sheet.editModes, QList<bool>{true});
}

TEST_F(PixCadastroGateTest, PartyNamesAndTexts) {
    const PixCadastroPolicy policy;
    // The name falls back step by step. A record whose name is blank gives way to the hint, which
    // is trimmed.
    EXPECT_EQ(pixGateParty(u"trouxe"_s, kPixGateRoleTrouxe, 3, u" Zé "_s, policy, QJsonObject{{"nome", " "}}).nome,
              u"Zé"_s);
    // With neither a record nor a usable hint, the id makes the name.
    EXPECT_EQ(pixGateParty(u"trouxe"_s, kPixGateRoleTrouxe, 3, u" "_s, policy, std::nullopt).nome, u"Cadastro #3"_s);
    // The full name wins over both the short one and the hint.
    EXPECT_EQ(pixGateParty(u"trouxe"_s, kPixGateRoleTrouxe, 3, u"Zé"_s, policy,
                           QJsonObject{{"nome", "Curto"}, {"nome_completo", "José Completo"}})
                  .nome,
              u"José Completo"_s);
    // A later pass that still blocks has its own title; the first one is titled "Cadastro
    // Conta/PIX incompleto".
    EXPECT_EQ(pixGateDialogTitle(true, true), u"Ainda faltam dados no Conta/PIX"_s);
    // With two parties the text ends by asking which to update first; with a single one there is
    // nothing to choose.
    EXPECT_TRUE(pixGateOpeningText(true, 2).endsWith(u"Escolha abaixo qual cadastro deseja atualizar primeiro."_s));
    EXPECT_EQ(pixGateOpeningText(true, 1),
              u"Não é possível finalizar a compra até completar as informações obrigatórias abaixo."_s);
}

}  // namespace
