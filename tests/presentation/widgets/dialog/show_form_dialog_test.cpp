/*
 * Opens form dialogs over a visible host window and checks how they end: which buttons they show,
 * what a press, a key or a tap on the barrier returns, and when the buttons are enabled. Small
 * form widgets stand in for real ones and either close their dialog themselves or emit signals
 * that the dialog follows. Each test starts a dialog task, waits for its route by title, acts on
 * it, and then runs the task to get the result. The task finishes only when the dialog closes, so
 * a case that leaves the dialog open must close it another way before running the task.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QLabel>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A form that saves on its own: its save waits for release(), then closes its
// dialog with the value it was given.
class ShowFormDialogForm : public QWidget {
    Q_OBJECT
public:
    explicit ShowFormDialogForm(QVariant answer) : m_answer(std::move(answer)) {}

    // Emits savingChanged(true) before it first suspends, so the dialog already knows about the
    // save when the click that started it returns. The test can then look at the buttons in the
    // middle of the save.
    QCoro::Task<> salvar() {
        Q_EMIT savingChanged(true);
        // Lives in the coroutine frame, not in the form, so it can still be read if the form is
        // deleted while the save is suspended.
        const QPointer<ShowFormDialogForm> self(this);
        co_await qCoro(this, &ShowFormDialogForm::released);
        // Everything after this point uses the form, so a form that is gone ends the save here.
        if (!self) {
            co_return;
        }
        Q_EMIT savingChanged(false);
        closeQuarvDialog(this, m_answer);
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void savingChanged(bool saving);
    void released();

private:
    QVariant m_answer;
};

// Counts the layout requests a widget receives.
class ShowFormDialogLayoutCounter : public QObject {
public:
    // Only borrows the count: the variable has to outlive the time the filter is installed.
    explicit ShowFormDialogLayoutCounter(int *count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest) {
            ++*m_count;
        }
        // False passes the event on to the widget. Returning true would swallow the layout
        // request, and the dialog under test would no longer lay itself out as usual.
        return false;
    }

private:
    int *m_count;
};

class ShowFormDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The int in the template sets the type the dialog's value is converted to, and salvar is
    // passed as the member to run when the "Cadastrar" button is pressed.
    QCoro::Task<std::optional<int>> open(ShowFormDialogForm *form, bool barrierDismissible = false) {
        return showFormDialog<int>(&host, form, &ShowFormDialogForm::salvar,
                                   {.type = QuarvDialogType::info, .title = "Cadastrar balde", .maxWidth = 480},
                                   "Cadastrar", {.barrierDismissible = barrierDismissible});
    }

    QWidget host;
};

TEST_F(ShowFormDialogTest, TheSaveRunsTheFormsSaveAndTheDialogGivesItsValueAsTheTypeAsked) {
    struct Case {
        const char *what;
        QVariant answer;
        std::optional<int> expected;
    };
    // The form closes with a QVariant and the caller asked for an int: the text "7" converts and
    // gives 7, while a list of two texts has no int form and gives nothing.
    const QList<Case> cases = {
        {"an int", QVariant(42), 42},
        {"a text that reads as one", QVariant(QString("7")), 7},
        {"a value of another kind", QVariant(QStringList{"a", "b"}), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *form = new ShowFormDialogForm(c.answer);
        QCoro::Task<std::optional<int>> task = open(form);
        QuarvDialogRoute *route = waitForRoute("Cadastrar balde");
        ASSERT_TRUE(route);
        // The cast also checks that the save label sits on a primary button; it gives null for
        // another kind.
        auto *save = qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, "Cadastrar"));
        ASSERT_TRUE(save);
        clickThroughWindow(save);
        // The form says it saves: the buttons wait with it.
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(findButton(route, "Cancelar")->isEnabled());
        // Resumes salvar(), which reports the end of the save and closes the dialog with the
        // case's answer.
        form->release();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
    }
}

TEST_F(ShowFormDialogTest, CancelGivesNothingAndATapOutsideClosesOnlyWhenAsked) {
    {
        // The form would answer 1 if its save ran, so an empty result shows that Cancelar does not
        // go through salvar().
        QCoro::Task<std::optional<int>> task = open(new ShowFormDialogForm(QVariant(1)));
        QuarvDialogRoute *route = waitForRoute("Cadastrar balde");
        ASSERT_TRUE(route);
        clickThroughWindow(findButton(route, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
    for (const bool dismissible : {false, true}) {
        SCOPED_TRACE(dismissible);
        QCoro::Task<std::optional<int>> task = open(new ShowFormDialogForm(QVariant(1)), dismissible);
        const QPointer<QuarvDialogRoute> route = waitForRoute("Cadastrar balde");
        ASSERT_TRUE(route);
        tapBarrier(route);
        // The tap has already ended this dialog, so there is no Cancelar left to press.
        if (dismissible) {
            EXPECT_EQ(runTask(std::move(task)), std::nullopt);
            continue;
        }
        EXPECT_TRUE(stillOpen(route));
        // The tap changed nothing, and the task would not finish without a real way out.
        clickThroughWindow(findButton(route, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

// An open form dialog with its action buttons settles: laying it out once more
// changes nothing, so no new layout is asked for and nothing is repainted
// while it sits idle (a bar that re-arranged its buttons on every layout kept
// the window repainting for as long as the dialog was open).
TEST_F(ShowFormDialogTest, AnOpenDialogWithActionsSettlesInsteadOfLayingItselfOutForEver) {
    auto *form = new ShowFormDialogForm(QVariant(1));
    QCoro::Task<std::optional<int>> task = open(form);
    QuarvDialogRoute *route = waitForRoute("Cadastrar balde");
    ASSERT_TRUE(route);
    QWidget *content = route->content();
    ASSERT_TRUE(content);
    int layoutRequests = 0;
    ShowFormDialogLayoutCounter counter(&layoutRequests);
    content->installEventFilter(&counter);
    // Each round delivers what the last one posted; a dialog that keeps asking
    // for layouts answers every round with another request.
    for (int round = 0; round < 40; ++round) {
        // Layout requests are posted events, so they are sent first; processEvents() then handles
        // what is left, such as paints, which may post new ones.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The number itself does not matter. If the first 40 rounds brought 3 requests, the count must
    // still be 3 after 40 more.
    const int afterSettling = layoutRequests;
    for (int round = 0; round < 40; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(layoutRequests, afterSettling);
    // Taken off before the dialog closes, so the closing is not part of what is measured.
    content->removeEventFilter(&counter);
    clickThroughWindow(findButton(route, "Cancelar"));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// A form with its own cancel: the first call only asks (counted), the next
// one closes its dialog.
class ShowFormDialogAskingForm : public QWidget {
    Q_OBJECT
public:
    // Never suspends, so asked is already up to date when the press or key that called it returns.
    QCoro::Task<> cancel() {
        ++asked;
        if (asked > 1) {
            closeQuarvDialog(this, QVariant(QStringLiteral("cancelled")));
        }
        co_return;
    }
    // A plain function, while cancel() is a coroutine: showFormDialogOf() is given just the form
    // and works with both.
    void save() { closeQuarvDialog(this, QVariant(QStringLiteral("saved"))); }

    int asked = 0;
};

// Gives null for a null route and for content that is not a form dialog, so callers have one case
// to check.
QuarvFormDialog *shownFormDialog(QuarvDialogRoute *route) {
    return route ? qobject_cast<QuarvFormDialog *>(route->content()) : nullptr;
}

// The buttons of a shown dialog, in the order shown, as "kind:label:objectName".
QStringList shownButtons(QuarvDialogRoute *route) {
    // Stays empty when there is no dialog or no action bar, so a comparison with the expected list
    // fails instead of crashing.
    QStringList out;
    QuarvFormDialog *dialog = shownFormDialog(route);
    if (!dialog || !dialog->actionBar()) {
        return out;
    }
    for (QWidget *button : dialog->actionBar()->buttons()) {
        // Kept for a button of neither class, so an unexpected widget in the bar shows up in the
        // comparison instead of being left out.
        QString kind = QStringLiteral("?");
        QString label;
        if (auto *primary = qobject_cast<QuarvDialogPrimaryButton *>(button)) {
            // Destructive is a flag on a primary button and not a class of its own, so it is read
            // from the config.
            kind = primary->config().destructive ? QStringLiteral("destructive") : QStringLiteral("primary");
            label = primary->config().label;
        } else if (auto *secondary = qobject_cast<QuarvDialogSecondaryButton *>(button)) {
            kind = QStringLiteral("secondary");
            label = secondary->config().label;
        }
        // A button without an object name leaves the last part empty, as in "primary:Fechar:".
        out.append(kind + u':' + label + u':' + button->objectName());
    }
    return out;
}

TEST_F(ShowFormDialogTest, AnEndingShowsItsButtonsInOrderWithTheirLabelsKindsAndNames) {
    using Kind = QuarvEndingButton::Kind;
    struct Case {
        const char *what;
        QList<QuarvEndingButton> buttons;
        QStringList expected;
    };
    // The helpers fill in the usual labels: quarvEndingCancel() shows a secondary "Cancelar" and
    // quarvEndingSave() a primary "Salvar". The order in the list is the order in the bar.
    const QList<Case> cases = {
        {"a single close", {{.kind = Kind::primary, .label = "Fechar"}}, {"primary:Fechar:"}},
        {"secondary and primary with their own names",
         {quarvEndingSecondary("Voltar", QVariant(false), "voltarBotao"),
          {.kind = Kind::primary, .label = "Manter", .objectName = "manterBotao", .value = QVariant(true)}},
         {"secondary:Voltar:voltarBotao", "primary:Manter:manterBotao"}},
        {"a destructive confirm",
         {quarvEndingCancel(), {.kind = Kind::primary, .label = "Excluir", .destructive = true}},
         {"secondary:Cancelar:", "destructive:Excluir:"}},
        {"the standard pair", {quarvEndingCancel(), quarvEndingSave([](QWidget *) {})},
         {"secondary:Cancelar:", "primary:Salvar:"}},
        {"three side by side",
         {quarvEndingSecondary("Reimprimir"), quarvEndingSecondary("Copiar"), {.kind = Kind::primary, .label = "OK"}},
         {"secondary:Reimprimir:", "secondary:Copiar:", "primary:OK:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto showing = showQuarvFormDialog(&host, {.title = "Botões do final", .content = new QWidget},
                                           {.objectName = "finalDialogo", .buttons = c.buttons});
        QuarvDialogRoute *route = waitForRoute("Botões do final");
        ASSERT_TRUE(route);
        EXPECT_EQ(shownFormDialog(route)->objectName(), QStringLiteral("finalDialogo"));
        EXPECT_EQ(shownButtons(route), c.expected);
        // Escape ends every case, also those whose buttons include no cancel, and gives no value.
        pressEscape(route);
        EXPECT_EQ(runTask(std::move(showing)), std::nullopt);
    }
}

TEST_F(ShowFormDialogTest, EachButtonKeyAndBarrierEndsTheDialogWithItsOwnOutcome) {
    using Kind = QuarvEndingButton::Kind;
    enum class Act { press, escape, enter, barrier };
    struct Case {
        const char *what;
        Act act;
        QString button;
        bool barrierDismissible;
        std::optional<QVariant> expected;  // none: closed with nothing
        // True when the act must leave the dialog open. Such a case is then closed with Escape, so
        // its expected value is empty.
        bool staysOpen = false;
    };
    const QList<Case> cases = {
        {"the secondary's value", Act::press, "Não", false, QVariant(false)},
        {"the primary's value", Act::press, "Sim", false, QVariant(true)},
        {"a press that runs its own action", Act::press, "Ação", false, QVariant(QStringLiteral("próprio"))},
        {"a disabled button", Act::press, "Bloqueado", false, std::nullopt, true},
        {"Escape closes with nothing", Act::escape, {}, false, std::nullopt},
        {"Enter presses the default button", Act::enter, {}, false, QVariant(true)},
        {"the barrier when it may close", Act::barrier, {}, true, std::nullopt},
        {"the barrier when it may not", Act::barrier, {}, false, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Has no value of its own: the result of this case comes from the closeQuarvDialog() call
        // in its action.
        QuarvEndingButton own = quarvEndingSecondary("Ação");
        own.onPressed = [](QWidget *dialog) {
            // The action receives the form dialog itself, typed as a plain QWidget, and can pass
            // it on to close it.
            EXPECT_TRUE(qobject_cast<QuarvFormDialog *>(dialog));
            closeQuarvDialog(dialog, QVariant(QStringLiteral("próprio")));
        };
        // The disabled button carries the value 7, so a press that got through would show as a
        // result. Only "Sim" is marked as default, so Enter has to return its true.
        auto showing = showQuarvFormDialog(
            &host, {.title = "Resultado do final", .content = new QWidget},
            {.buttons = {quarvEndingSecondary("Não", QVariant(false)), own,
                         {.kind = Kind::secondary, .label = "Bloqueado", .value = QVariant(7), .disabled = true},
                         {.kind = Kind::primary, .label = "Sim", .value = QVariant(true), .isDefault = true}},
             .route = {.barrierDismissible = c.barrierDismissible}});
        const QPointer<QuarvDialogRoute> route = waitForRoute("Resultado do final");
        ASSERT_TRUE(route);
        switch (c.act) {
        case Act::press:
            clickThroughWindow(findButton(route, c.button));
            break;
        case Act::escape:
            pressKeyThroughWindow(route, Qt::Key_Escape);
            break;
        case Act::enter:
            pressKeyThroughWindow(route, Qt::Key_Return);
            break;
        case Act::barrier:
            tapBarrier(route);
            break;
        }
        if (c.staysOpen) {
            EXPECT_TRUE(stillOpen(route));
            pressKeyThroughWindow(route, Qt::Key_Escape);
        }
        const std::optional<QVariant> result = runTask(std::move(showing));
        // An optional that holds false is still a value: "Não" must give one, while Escape must
        // give none. Presence is therefore compared before content.
        EXPECT_EQ(result.has_value(), c.expected.has_value());
        if (result && c.expected) {
            EXPECT_EQ(*result, *c.expected);
        }
    }
}

TEST_F(ShowFormDialogTest, AFormsOwnCancelRunsForTheButtonAndForEscapeAndMayKeepTheDialogOpen) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancelar");
        auto *form = new ShowFormDialogAskingForm;
        // Watches the form without owning it, since the form now belongs to the dialog's side.
        const QPointer<ShowFormDialogAskingForm> held(form);
        auto showing = showFormDialogOf(&host, form, {.title = "Cancelar pergunta"});
        const QPointer<QuarvDialogRoute> route = waitForRoute("Cancelar pergunta");
        ASSERT_TRUE(route);
        // The same way out is used twice, because the form's cancel only closes on its second
        // call.
        const auto leave = [&] {
            if (byEscape) {
                pressKeyThroughWindow(route, Qt::Key_Escape);
            } else {
                clickThroughWindow(findButton(route, "Cancelar"));
            }
        };
        leave();
        // The first time the form only asks: the dialog stays.
        EXPECT_TRUE(stillOpen(route));
        EXPECT_EQ(held->asked, 1);
        // Brings asked to 2, so cancel() closes the dialog with a value, unlike the standard
        // cancel, which gives nothing.
        leave();
        const std::optional<QVariant> result = runTask(std::move(showing));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->toString(), QStringLiteral("cancelled"));
    }
    // A fresh form, since the ones above are finished. No label is given, so the save button has
    // the standard "Salvar".
    auto showing = showFormDialogOf(&host, new ShowFormDialogAskingForm, {.title = "Cancelar pergunta"});
    QuarvDialogRoute *route = waitForRoute("Cancelar pergunta");
    ASSERT_TRUE(route);
    clickThroughWindow(findButton(route, "Salvar"));
    const std::optional<QVariant> result = runTask(std::move(showing));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), QStringLiteral("saved"));
}

TEST_F(ShowFormDialogTest, ALeaveFilterKeepsTheDialogOnEscapeAndThePairFollowsTheFormsSaving) {
    int asked = 0;
    auto *form = new ShowFormDialogForm(QVariant(5));
    auto showing = showFormDialog<int>(&host, form, &ShowFormDialogForm::salvar, {.title = "Saída pedida"},
                                       {.saveLabel = "Gravar"},
                                       {.objectName = "saidaPedida",
                                        .leaveFilter =
                                            [&] {
                                                // Refuses to let the dialog go and counts how often
                                                // it was asked; one Escape must ask once.
                                                ++asked;
                                                return false;
                                            }});
    const QPointer<QuarvDialogRoute> route = waitForRoute("Saída pedida");
    ASSERT_TRUE(route);
    EXPECT_EQ(shownFormDialog(route)->objectName(), QStringLiteral("saidaPedida"));
    // Only the save label was replaced, so the cancel button keeps its standard one.
    EXPECT_EQ(shownButtons(route), QStringList({"secondary:Cancelar:", "primary:Gravar:"}));
    pressKeyThroughWindow(route, Qt::Key_Escape);
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(asked, 1);
    // While the form saves both buttons wait.
    clickThroughWindow(findButton(route, "Gravar"));
    // The save button changes its label while the form reports a save, and salvar() stays
    // suspended until release().
    EXPECT_EQ(shownButtons(route), QStringList({"secondary:Cancelar:", "primary:Salvando...:"}));
    EXPECT_FALSE(findButton(route, "Cancelar")->isEnabled());
    form->release();
    // The filter would still answer false, yet the dialog ends with 5: it does not hold back a
    // close made by the form itself.
    EXPECT_EQ(runTask(std::move(showing)), 5);
}

// A form with a count the ending follows; add() says it changed.
class ShowFormDialogCountingForm : public QWidget {
    Q_OBJECT
public:
    void add() {
        // Raised before the signal, so whatever reads the form in answer to changed() sees the new
        // count.
        ++count;
        Q_EMIT changed();
    }
    int count = 0;

Q_SIGNALS:
    void changed();
};

TEST_F(ShowFormDialogTest, ATitleAndButtonsThatFollowTheFormAreReadAgainOnEachRefresh) {
    using Kind = QuarvEndingButton::Kind;
    enum class Refresh { onTheFormsSignal, calledFromInside, never };
    // What the dialog shows after 0, 1, 2 and 3 adds.
    struct Shown {
        QString title;
        bool clearEnabled;
        bool finishEnabled;
    };
    struct Case {
        const char *what;
        Refresh refresh;
        QList<Shown> shown;
    };
    // At a count of one the title answers nothing: the one shown stays.
    const QList<Shown> following = {
        {"Itens: 0", false, false}, {"Itens: 0", true, false}, {"Itens: 2", true, true}, {"Itens: 3", true, true}};
    // The position in each list is the number of adds. "Limpar" needs a count above 0 and
    // "Finalizar" at least 2, so after one add only the first is enabled and the title is still
    // "Itens: 0". Without a refresh, all four rows equal the first.
    const QList<Case> cases = {
        {"on the form's signal", Refresh::onTheFormsSignal, following},
        {"when called from inside the dialog", Refresh::calledFromInside, following},
        {"never: as the dialog was made", Refresh::never, QList<Shown>(4, {"Itens: 0", false, false})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *form = new ShowFormDialogCountingForm;
        const QPointer<ShowFormDialogCountingForm> held(form);
        QuarvEndingButton clear = quarvEndingSecondary("Limpar");
        clear.onPressed = [held](QWidget *dialog) {
            held->count = 0;
            // The count was set directly and changed() was not emitted, so a dialog that follows
            // the signal would not notice. The action asks for the refresh itself.
            refreshQuarvFormEnding(dialog);
        };
        clear.enabledWhen = [held] { return held->count > 0; };
        QuarvEndingButton finish{.kind = Kind::primary,
                                 .label = "Finalizar",
                                 .onPressed = [held](QWidget *dialog) { closeQuarvDialog(dialog, held->count); }};
        finish.enabledWhen = [held] { return held->count >= 2; };
        // The list takes copies of clear and finish, so their callbacks have to be set before this
        // line.
        QuarvFormEnding ending{.buttons = {clear, quarvEndingCancel(), finish},
                               .currentTitle = [held] {
                                   return held->count == 1 ? QString() : QStringLiteral("Itens: %1").arg(held->count);
                               }};
        if (c.refresh == Refresh::onTheFormsSignal) {
            ending.refreshOn = {quarvEndingRefreshOn(form, &ShowFormDialogCountingForm::changed)};
        }
        auto showing = showQuarvFormDialog(&host, {.title = "Início", .content = form}, ending);
        // The dialog was given the title "Início", but currentTitle is already read when it opens,
        // so the route is found under "Itens: 0" in all three cases.
        const QPointer<QuarvDialogRoute> route = waitForRoute("Itens: 0");
        ASSERT_TRUE(route);
        const auto *title = route->findChild<QLabel *>("quarvFormTitle");
        ASSERT_TRUE(title);
        for (qsizetype adds = 0; adds < c.shown.size(); ++adds) {
            SCOPED_TRACE(adds);
            // The first pass adds nothing and checks the dialog as it opened.
            if (adds > 0) {
                form->add();
                // No signal was handed to refreshOn in this case, so add() alone leaves the dialog
                // as it was. The call starts from the form, a widget inside the dialog, and not
                // from the dialog itself.
                if (c.refresh == Refresh::calledFromInside) {
                    refreshQuarvFormEnding(form);
                }
            }
            EXPECT_EQ(title->text(), c.shown.at(adds).title);
            EXPECT_EQ(findButton(route, "Limpar")->isEnabled(), c.shown.at(adds).clearEnabled);
            EXPECT_EQ(findButton(route, "Finalizar")->isEnabled(), c.shown.at(adds).finishEnabled);
            // This button has no enabledWhen, so no refresh may disable it.
            EXPECT_TRUE(findButton(route, "Cancelar")->isEnabled());
        }
        // The count is 3 by now, so enabledWhen would allow "Finalizar" if it were asked again.
        // The button still has its state from the opening, when the count was 0.
        if (c.refresh == Refresh::never) {
            // A button made disabled stays so: its press does nothing.
            clickThroughWindow(findButton(route, "Finalizar"));
            EXPECT_TRUE(stillOpen(route));
            pressKeyThroughWindow(route, Qt::Key_Escape);
            EXPECT_EQ(runTask(std::move(showing)), std::nullopt);
            continue;
        }
        // A press that changes the form reads the ending again itself.
        clickThroughWindow(findButton(route, "Limpar"));
        // The count went from 3 to 0 through the button's own action, with no add() and no refresh
        // from the test.
        EXPECT_EQ(title->text(), QStringLiteral("Itens: 0"));
        EXPECT_FALSE(findButton(route, "Limpar")->isEnabled());
        EXPECT_FALSE(findButton(route, "Finalizar")->isEnabled());
        // Two adds from 0 reach exactly the count of 2 that enables "Finalizar".
        form->add();
        form->add();
        if (c.refresh == Refresh::calledFromInside) {
            refreshQuarvFormEnding(form);
        }
        clickThroughWindow(findButton(route, "Finalizar"));
        const std::optional<QVariant> result = runTask(std::move(showing));
        ASSERT_TRUE(result);
        // The action reads the count at the time of the press, so the result is 2 and not the 0
        // the dialog opened with.
        EXPECT_EQ(result->toInt(), 2);
    }
}

TEST_F(ShowFormDialogTest, TheTypedResultGivesTheValueOnlyWhenItIsOfThatType) {
    struct Case {
        const char *what;
        QVariant value;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"a text", QVariant(QStringLiteral("ABC")), QStringLiteral("ABC")},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The button has no action, so pressing it closes the dialog with its value. An invalid
        // QVariant comes back as an empty optional and not as an empty text.
        auto showing = showQuarvFormDialogAs<QString>(
            &host, {.title = "Texto do final", .content = new QWidget},
            {.buttons = {{.kind = QuarvEndingButton::Kind::primary, .label = "OK", .value = c.value}}});
        QuarvDialogRoute *route = waitForRoute("Texto do final");
        ASSERT_TRUE(route);
        clickThroughWindow(findButton(route, "OK"));
        EXPECT_EQ(runTask(std::move(showing)), c.expected);
    }
}

}  // namespace

#include "show_form_dialog_test.moc"
