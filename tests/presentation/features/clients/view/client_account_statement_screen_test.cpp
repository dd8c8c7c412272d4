// A client's statement screen against the loopback fake service: what it asks
// for, what it shows, who may act, and the actions on credit movements.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_account_entry_actions.h"
#include "presentation/features/clients/widgets/client_account_statement_rows.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using AcctStmtTexts = ClientAccountStatementTexts;
using AcctStmtActionTexts = ClientAccountEntryActionTexts;

const QString kStatementAccount = u"/api/clients/9/account-current"_s;

QJsonObject statementMov(qint64 id, const char *tipo, double valor, const QString &when, QJsonObject extra = {}) {
    extra.insert("id", id);
    extra.insert("tipo_movimento", tipo);
    extra.insert("valor", valor);
    extra.insert("data_movimento", when);
    return extra;
}

QJsonObject statementAnswerOf(const QJsonArray &movimentos, double saldo) {
    return QJsonObject{{"cliente_id", 9}, {"nome", "Ferro Velho Silva"}, {"saldo_conta_corrente", saldo},
                       {"movimentos", movimentos}};
}

class ClientAccountStatementScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        grant(true);
        client.nome = u"Ferro Velho Silva"_s;
        client.id = u"9"_s;
        client.saldoContaCorrente = -40;
        service.on("GET", kStatementAccount, [this](const RecordedRequest &request) {
            const bool whole = request.query.queryItemValue(u"limit"_s) == u"2000"_s;
            if (whole) {
                return FakeReply::json(statementAnswerOf(history, saldo), historyStatus);
            }
            return FakeReply::json(statementAnswerOf(shown.isEmpty() ? history : shown, saldo), statementStatus);
        });
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        permissionServiceProvider().clear();
        pumpEvents();
    }

    void grant(bool entries) {
        QStringList codes{u"clientes.extrato"_s};
        if (entries) {
            codes << u"clientes.extrato.lancamento"_s;
        }
        permissionServiceProvider().clear();
        permissionServiceProvider().setFromLogin(false, codes, true, u"operador"_s);
    }

    ClientAccountStatementScreen &open(int width = 1000) {
        screen = std::make_unique<ClientAccountStatementScreen>(client, AppScope::root(), [this]() -> QCoro::Task<void> {
            ++clientsReloads;
            co_return;
        });
        screen->resize(width, 760);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        pumpEvents();
        return *screen;
    }

    // Presses a control, waits for the load it starts to end.
    void pressAndReload(QAbstractButton *button) {
        const int before = service.count(u"GET"_s, kStatementAccount);
        clickThroughWindow(button);
        ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kStatementAccount) >= before + 2 && !screen->isLoading(); }));
        pumpEvents();
    }

    RecordedRequest lastFiltered() const {
        RecordedRequest found;
        for (const RecordedRequest &r : service.requestsTo(u"GET"_s, kStatementAccount)) {
            if (r.query.queryItemValue(u"limit"_s) == u"500"_s) {
                found = r;
            }
        }
        return found;
    }

    QAbstractButton *button(const char *name) const {
        return screen->findChild<QAbstractButton *>(QLatin1String(name));
    }

    ContactSummary client;
    QJsonArray history;
    QJsonArray shown;
    double saldo = -150;
    int statementStatus = 200;
    int historyStatus = 200;
    int clientsReloads = 0;
    std::unique_ptr<ClientAccountStatementScreen> screen;
};

TEST_F(ClientAccountStatementScreenTest, ALoadReadsTheStatementAndTheWholeHistory) {
    history = QJsonArray{statementMov(2, "PAGAMENTO_CLIENTE", 30, u"2026-03-02T10:00:00"_s),
                         statementMov(1, "ADIANTAMENTO", -100, u"2026-03-01T10:00:00"_s)};
    open();
    const QList<RecordedRequest> reads = service.requestsTo(u"GET"_s, kStatementAccount);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads.at(0).query.toString(), u"order=desc&limit=500"_s);
    EXPECT_EQ(reads.at(1).query.toString(), u"order=desc&limit=2000"_s);
    EXPECT_EQ(screen->list()->rowCount(), 2);
    EXPECT_TRUE(screen->hasFullHistory());
    EXPECT_FALSE(screen->findChild<QLabel *>(u"clientAccountHistoryNotice"_s)->isVisible());
    EXPECT_EQ(screen->balanceLabel()->text(), brlCurrencyText(-150));
}

TEST_F(ClientAccountStatementScreenTest, TheBalanceBandReadsDevedorInRedBelowZeroAndCredorInGreenFromZero) {
    struct Case {
        double saldo;
        QString status;
        QColor color;
    };
    for (const Case &c : {Case{-0.01, AcctStmtTexts::kDevedor, QColor(0xFFD32F2F)}, Case{0, AcctStmtTexts::kCredor, QColor(0xFF388E3C)}}) {
        saldo = c.saldo;
        open();
        EXPECT_EQ(screen->balanceStatusLabel()->text(), c.status) << c.saldo;
        // The word keeps the colour's hue, deep enough to read at 4.5:1 on the page.
        const QColor word = screen->balanceStatusLabel()->palette().color(QPalette::WindowText);
        EXPECT_NEAR(word.hslHue(), c.color.hslHue(), 4) << c.saldo;
        EXPECT_GE(colorContrastRatio(word, AppColors::current().surface), 4.5) << c.saldo;
        EXPECT_EQ(screen->balanceLabel()->palette().color(QPalette::WindowText), c.color) << c.saldo;
    }
}

TEST_F(ClientAccountStatementScreenTest, NoStatementIsToldAndTheClientsBalanceStands) {
    statementStatus = 500;
    open();
    EXPECT_EQ(screen->bodyMessage(), AcctStmtTexts::kSemExtrato);
    EXPECT_DOUBLE_EQ(screen->saldo(), -40);

    statementStatus = 200;
    pressAndReload(button("clientAccountRefresh"));
    EXPECT_EQ(screen->bodyMessage(), AcctStmtTexts::kVazio);
}

TEST_F(ClientAccountStatementScreenTest, WithoutTheWholeHistoryTheRowsShowWithoutActionsOrPdf) {
    shown = QJsonArray{statementMov(1, "ADIANTAMENTO", -100, u"2026-03-01T10:00:00"_s, {{"pode_estornar", true}})};
    historyStatus = 500;
    open();
    EXPECT_FALSE(screen->hasFullHistory());
    EXPECT_EQ(screen->list()->rowCount(), 1);
    EXPECT_TRUE(screen->findChild<QLabel *>(u"clientAccountHistoryNotice"_s)->isVisible());
    EXPECT_EQ(screen->findChild<QLabel *>(u"clientAccountHistoryNotice"_s)->text(), AcctStmtTexts::kHistoricoIndisponivel);
    EXPECT_TRUE(screen->list()->menuEntries(0).isEmpty());
    EXPECT_FALSE(button("clientAccountPdfIcon")->isVisible());
    EXPECT_FALSE(button("clientAccountFiltersPdf")->isVisible());
}

TEST_F(ClientAccountStatementScreenTest, TheMonthAndTheOperationGoToTheService) {
    history = QJsonArray{statementMov(5, "ADIANTAMENTO", -100, u"2026-03-01T10:00:00"_s)};
    open();
    pressAndReload(button("clientAccountChipMes"));
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    EXPECT_EQ(lastFiltered().query.queryItemValue(u"start"_s, QUrl::FullyDecoded),
              first.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
    EXPECT_EQ(lastFiltered().query.queryItemValue(u"end"_s, QUrl::FullyDecoded),
              first.addMonths(1).addDays(-1).toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);

    // An operation chosen is sent as credit_cycle; "Tipo" as tipo.
    QComboBox *operacao = screen->operacaoBox();
    ASSERT_EQ(operacao->count(), 2);
    EXPECT_TRUE(operacao->itemText(1).startsWith(u"emprestimo #5 • 01/03/26 • "_s)) << operacao->itemText(1).toStdString();
    EXPECT_TRUE(operacao->itemText(1).endsWith(u" (aberto)"_s));
    const int before = service.count(u"GET"_s, kStatementAccount);
    screen->activateWindow();
    operacao->setFocus();
    pressKeyThroughWindow(screen.get(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kStatementAccount) >= before + 2 && !screen->isLoading(); }));
    EXPECT_EQ(lastFiltered().query.queryItemValue(u"credit_cycle"_s), u"5"_s);
}

TEST_F(ClientAccountStatementScreenTest, PermutasListTheWholeCyclesStartedInThePeriodWithoutSendingTheKind) {
    const QDate today = QDate::currentDate();
    const QString inMonth = QDateTime(QDate(today.year(), today.month(), 1), QTime(9, 0)).toString(Qt::ISODate);
    const QString later = QDateTime(QDate(today.year(), today.month(), 1).addMonths(2), QTime(9, 0)).toString(Qt::ISODate);
    const QString before = QDateTime(QDate(today.year(), today.month(), 1).addMonths(-2), QTime(9, 0)).toString(Qt::ISODate);
    history = QJsonArray{
        statementMov(14, "PAGAMENTO_CLIENTE", 200, later, {{"observacao", "ref_mov:10"}}),
        statementMov(13, "ADIANTAMENTO", -50, inMonth),
        statementMov(10, "PERMUTA", -500, inMonth),
        statementMov(8, "PERMUTA", -90, before),
    };
    open();
    clickThroughWindow(button("clientAccountChipMes"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    pressAndReload(button("clientAccountChipPermutas"));
    EXPECT_FALSE(lastFiltered().query.hasQueryItem(u"tipo"_s));
    EXPECT_FALSE(screen->tipoBox()->isEnabled());
    QList<qint64> ids;
    for (const ClientAccountEntry &e : screen->entries()) {
        ids << e.id;
    }
    EXPECT_EQ(ids, (QList<qint64>{14, 10}));

    // Off again: "Tipo" comes back, and a chosen kind is sent.
    pressAndReload(button("clientAccountChipPermutas"));
    EXPECT_TRUE(screen->tipoBox()->isEnabled());
}

TEST_F(ClientAccountStatementScreenTest, BelowSevenHundredTwentyPixelsTheLayoutIsCompact) {
    history = QJsonArray{statementMov(1, "AJUSTE_POSITIVO", 10, u"2026-03-01T10:00:00"_s)};
    open(719);
    EXPECT_TRUE(screen->isCompact());
    EXPECT_TRUE(screen->list()->model()->content().compact);
    EXPECT_FALSE(button("clientAccountFiltersPdf")->isVisible());
    EXPECT_TRUE(button("clientAccountOptionsToggle")->isVisible());
    screen->resize(720, 760);
    pumpEvents();
    EXPECT_FALSE(screen->isCompact());
    EXPECT_FALSE(screen->list()->model()->content().compact);
    EXPECT_TRUE(button("clientAccountFiltersPdf")->isVisible());
}

TEST_F(ClientAccountStatementScreenTest, WithoutTheEntryRightThereIsNoNewEntryAndNoMenu) {
    history = QJsonArray{statementMov(1, "ADIANTAMENTO", -100, u"2026-03-01T10:00:00"_s, {{"pode_estornar", true}})};
    grant(false);
    open();
    EXPECT_FALSE(button("clientAccountNewEntry")->isVisible());
    EXPECT_TRUE(screen->list()->menuEntries(0).isEmpty());

    grant(true);
    open();
    EXPECT_TRUE(button("clientAccountNewEntry")->isVisible());
    EXPECT_EQ(screen->list()->menuEntries(0), (QList<qint64>{1}));
}

// Answers the calendars one day after the other.
class StatementSequenceDatePicker final : public PtBrDatePicker {
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate first, QDate last, QDate,
                                               PtBrDatePickerOptions) override {
        offered.append({first, last});
        std::optional<QDate> answer;
        if (!answers.isEmpty()) {
            answer = answers.takeFirst();
        }
        co_return answer;
    }
    QList<QDate> answers;
    QList<QPair<QDate, QDate>> offered;
};

TEST_F(ClientAccountStatementScreenTest, APickedPeriodRunsFromItsFirstDayToTheEndOfItsLast) {
    auto &picker = putInScope<PtBrDatePicker, StatementSequenceDatePicker>();
    open();
    QAbstractButton *custom = button("clientAccountChipPeriodo");
    EXPECT_EQ(custom->text(), u"Periodo"_s);

    // Closed without a range: nothing changes, nothing reloads.
    const int before = service.count(u"GET"_s, kStatementAccount);
    clickThroughWindow(custom);
    pumpEvents();
    EXPECT_EQ(service.count(u"GET"_s, kStatementAccount), before);
    EXPECT_FALSE(custom->isChecked());

    picker.answers = {QDate(2026, 3, 3), QDate(2026, 3, 5)};
    pressAndReload(custom);
    EXPECT_EQ(lastFiltered().query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2026-03-03 00:00:00"_s);
    EXPECT_EQ(lastFiltered().query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2026-03-05 23:59:59"_s);
    EXPECT_EQ(custom->text(), u"03/03 - 05/03"_s);
    EXPECT_TRUE(custom->isChecked());
    ASSERT_FALSE(picker.offered.isEmpty());
    EXPECT_EQ(picker.offered.first().first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.offered.first().second, QDate::currentDate().addDays(1));

    pressAndReload(button("clientAccountChipTodos"));
    EXPECT_EQ(custom->text(), u"Periodo"_s);
    EXPECT_FALSE(lastFiltered().query.hasQueryItem(u"start"_s));
}

// ---- actions ---------------------------------------------------------------

class ClientAccountEntryActionsTest : public ClientAccountStatementScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ClientAccountStatementScreenTest::SetUp());
        history = QJsonArray{
            statementMov(21, "PAGAMENTO_CLIENTE", 30, u"2026-03-02T10:00:00"_s,
                {{"pode_estornar", true}, {"origem", "CAIXA"}, {"observacao", "ref_mov:20"}}),
            statementMov(20, "ADIANTAMENTO", -100, u"2026-03-01T10:00:00"_s, {{"pode_estornar", true}}),
            statementMov(19, "ADIANTAMENTO", -2000, u"2026-02-01T10:00:00"_s),
        };
    }

    ClientAccountEntry entry(qint64 id) const {
        const ClientAccountEntry *found = screen->ledger()->findById(id);
        EXPECT_TRUE(found);
        return found ? *found : ClientAccountEntry{};
    }

    void fill(QuarvDialogRoute *route, const char *name, const QString &text) {
        auto *editor = route->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(editor) << name;
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->clear();
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(editor)) {
            multi->clear();
        }
        editor->setFocus();
        typeThroughWindow(route, text);
    }

    // Runs an abatement of the movement with the amount typed.
    void abate(qint64 id, const QString &valor) {
        spawn(screen->actions()->abater(entry(id)));
        QuarvDialogRoute *route = waitForRoute(AcctStmtActionTexts::kAbaterTitulo);
        ASSERT_TRUE(route);
        fill(route, "clientAccountAbatimentoValor", valor);
        clickThroughWindow(findButton(route, AcctStmtActionTexts::kRegistrar));
    }
};

TEST_F(ClientAccountEntryActionsTest, TheMenuOffersWhatTheMovementAllows) {
    history.append(statementMov(30, "AJUSTE_POSITIVO", 10, u"2026-01-01T10:00:00"_s, {{"status", "ESTORNADO"}, {"pode_estornar", true}}));
    open();
    EXPECT_EQ(screen->actions()->menuItems(entry(19)),
              (QList<ClientAccountEntryMenuItem>{{u"abate"_s, AcctStmtActionTexts::kAbater, true},
                                                 {u"delete"_s, AcctStmtActionTexts::kExcluir, true}}));
    // Partly abated: deletion disabled, and a forced one names what was abated and what remains.
    const QList<ClientAccountEntryMenuItem> partly = screen->actions()->menuItems(entry(20));
    ASSERT_EQ(partly.size(), 3);
    EXPECT_EQ(partly.at(0).code, u"estornar"_s);
    EXPECT_FALSE(partly.at(2).enabled);
    runTask(screen->actions()->excluir(entry(20)));
    EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::naoExcluivelAbatido(30, 70)));
    EXPECT_EQ(service.requestsTo(u"DELETE"_s, kStatementAccount + u"/entries/20"_s).size(), 0);
    // A reversed movement has no menu.
    const std::optional<int> reversedRow = screen->list()->rowOf(30);
    ASSERT_TRUE(reversedRow);
    EXPECT_TRUE(screen->list()->menuEntries(*reversedRow).isEmpty());
}

TEST_F(ClientAccountEntryActionsTest, AReversalNeedsAReasonAndShowsTheServicesMessage) {
    service.on("POST", kStatementAccount + u"/entries/20/estornar"_s,
               FakeReply::json(QJsonObject{{"error", "estorno_bloqueado"}, {"mensagem", "Caixa ja fechado."}}, 422));
    open();
    // Through the row's menu, as a person does.
    const std::optional<int> row = screen->list()->rowOf(20);
    ASSERT_TRUE(row);
    const std::optional<QRect> menuAt = screen->list()->menuRect(*row, 20);
    ASSERT_TRUE(menuAt);
    QTest::mouseClick(screen->list()->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, menuAt->center());
    ASSERT_TRUE(waitUntil([&] { return screen->actions()->openedMenu() && screen->actions()->openedMenu()->isVisible(); }));
    QMenu *menu = screen->actions()->openedMenu();
    QAction *estornar = menu->findChild<QAction *>(u"estornar"_s);
    ASSERT_TRUE(estornar);
    menu->close();
    estornar->trigger();

    QuarvDialogRoute *route = waitForRoute(AcctStmtActionTexts::kEstornoTitulo);
    ASSERT_TRUE(route);
    EXPECT_TRUE(visibleText(route).contains(u"O histórico é preservado"_s));
    fill(route, "clientAccountEstornoMotivo", u"   "_s);
    clickThroughWindow(findButton(route, AcctStmtActionTexts::kEstornar));
    EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::kInformeMotivo));
    EXPECT_EQ(service.count(u"POST"_s, kStatementAccount + u"/entries/20/estornar"_s), 0);

    spawn(screen->actions()->estornar(entry(20)));
    route = waitForRoute(AcctStmtActionTexts::kEstornoTitulo);
    ASSERT_TRUE(route);
    fill(route, "clientAccountEstornoMotivo", u"lancado em dobro"_s);
    clickThroughWindow(findButton(route, AcctStmtActionTexts::kEstornar));
    EXPECT_TRUE(waitForSnack(u"Caixa ja fechado."_s));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kStatementAccount + u"/entries/20/estornar"_s).json().toObject().value("motivo"),
              u"lancado em dobro"_s);
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(ClientAccountEntryActionsTest, TypedAbatementsArePtBrMoney) {
    service.on("POST", kStatementAccount + u"/entries/19/abate"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open();
    for (const auto &[typed, valor] : {std::pair{u"12,5"_s, 12.5}, std::pair{u"1.000"_s, 1000.0}}) {
        const int before = service.count(u"POST"_s, kStatementAccount + u"/entries/19/abate"_s);
        abate(19, typed);
        ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kStatementAccount + u"/entries/19/abate"_s) > before; }));
        EXPECT_DOUBLE_EQ(
            service.lastRequest(u"POST"_s, kStatementAccount + u"/entries/19/abate"_s).json().toObject().value("valor").toDouble(),
            valor)
            << typed.toStdString();
        EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::kAbatido));
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    }
    abate(19, u"dez"_s);
    EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::kValorInvalido));
}

TEST_F(ClientAccountEntryActionsTest, AnAbatementWhoseAnswerWasLostIsSentAgainWithTheSameKey) {
    int calls = 0;
    service.on("POST", kStatementAccount + u"/entries/19/abate"_s, [&calls](const RecordedRequest &) {
        if (++calls == 1) {
            FakeReply dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        return FakeReply::json(QJsonObject{{"success", true}});
    });
    open();
    abate(19, u"300"_s);
    EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::kFalhaAbater));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));

    // While the next one runs, a second abatement does nothing.
    service.hold(kStatementAccount + u"/entries/19/abate"_s);
    abate(19, u"300"_s);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kStatementAccount + u"/entries/19/abate"_s) == 1; }));
    EXPECT_TRUE(screen->isBusy());
    runTask(screen->actions()->abater(entry(19)));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    service.release(kStatementAccount + u"/entries/19/abate"_s);
    EXPECT_TRUE(waitForSnack(AcctStmtActionTexts::kAbatido));

    const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, kStatementAccount + u"/entries/19/abate"_s);
    ASSERT_GE(sent.size(), 2);
    const QByteArray key = sent.first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    for (const RecordedRequest &r : sent) {
        EXPECT_EQ(r.header("Idempotency-Key"), key);
    }
}

}  // namespace
