/*
 * Puts an edited text field inside a QuarvUnsavedPopScope and drives the ways out of it: Escape on
 * a dialog route, maybeLeave() called directly, and the close of a plain window. The field's text
 * decides whether there are changes, so a test steers the guard by typing or clearing. With
 * changes the guard shows a question route, and the button pressed there decides whether the form
 * stays, is saved or is dropped. Tests start the dialog task first, act on the routes it shows,
 * and run the task last to read the result.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kQuestion = QStringLiteral("Alterações não salvas");

// A form with a text field that counts as changed when it is not empty.
struct GuardedForm {
    // The dialog owns both and deletes them when it closes.
    QPointer<QLineEdit> field;
    // Reads as null once the dialog has deleted the guard, so a test that looks at it after the
    // close has to check it first.
    QPointer<QuarvUnsavedPopScope> guard;
    int saves = 0;
    bool saveSucceeds = true;
};

// The save lambda keeps a reference to form, so form has to outlive the widget built here. The
// tests declare it before the dialog task for that reason.
QuarvUnsavedPopScope *makeGuard(GuardedForm &form, std::function<QVariant()> resultOnSave = {},
                                QString discardLabel = QStringLiteral("Descartar")) {
    form.field = new QLineEdit;
    form.field->setObjectName(QStringLiteral("guardedField"));
    // hasChanges captures this plain pointer by value and so does not depend on form.
    QLineEdit *field = form.field;
    auto *guard = new QuarvUnsavedPopScope({
        .hasChanges = [field] { return !field->text().isEmpty(); },
        .onSave = [&form]() -> QCoro::Task<bool> {
            // Counted before the outcome is known, so a failed save counts too: one failure and
            // one success give 2.
            ++form.saves;
            co_return form.saveSucceeds;
        },
        .resultOnSave = std::move(resultOnSave),
        .discardLabel = std::move(discardLabel),
        .child = field,
    });
    form.guard = guard;
    return guard;
}

class QuarvUnsavedPopScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Opens the guarded form in a dialog route.
    QCoro::Task<std::optional<QVariant>> openForm(GuardedForm &form, std::function<QVariant()> resultOnSave = {},
                                                  QString discardLabel = QStringLiteral("Descartar")) {
        auto *dialog = new QuarvFormDialog(
            {.title = QStringLiteral("Editar cliente"), .content = makeGuard(form, std::move(resultOnSave),
                                                                            std::move(discardLabel))});
        return showQuarvDialogRoute(&host, dialog, {.barrierDismissible = false});
    }

    // Counts the questions instead of looking for one, so that a second question stacked on the
    // first shows up as 2.
    static int questionCount() {
        int n = 0;
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (routeShows(route, kQuestion)) {
                ++n;
            }
        }
        return n;
    }

    QWidget host;
};

}  // namespace

TEST_F(QuarvUnsavedPopScopeTest, WithoutChangesLeavesAtOnceWithTheAttemptsResult) {
    GuardedForm form;
    auto task = openForm(form);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Editar cliente"));
    ASSERT_TRUE(route);
    pressEscape(route);
    // The field is empty, so one Escape ends the dialog, and a back press carries no value.
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(questionCount(), 0);

    GuardedForm second;
    auto task2 = openForm(second);
    ASSERT_TRUE(waitForRoute(QStringLiteral("Editar cliente")));
    // The argument of maybeLeave() becomes the result of the route, while its own answer only says
    // whether the form left.
    EXPECT_TRUE(runTask(second.guard->maybeLeave(QStringLiteral("voltou"))));
    EXPECT_EQ(runTask(std::move(task2)), std::optional<QVariant>(QStringLiteral("voltou")));
}

TEST_F(QuarvUnsavedPopScopeTest, KeepEditingStaysAndTheNextBackAsksAgain) {
    GuardedForm form;
    auto task = openForm(form, {}, QStringLiteral("Sair sem salvar"));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Editar cliente"));
    ASSERT_TRUE(route);
    typeText(form.field, QStringLiteral("Maria"));

    // The second round shows that the guard is ready to ask again after an answer that kept the
    // form.
    for (int round = 0; round < 2; ++round) {
        pressEscape(route);
        QuarvDialogRoute *question = waitForRoute(kQuestion);
        ASSERT_TRUE(question) << round;
        EXPECT_EQ(question->parentWidget(), route.data()) << "asked over the form's own window";
        // Three buttons in order, the discard label in the middle; outside taps do nothing.
        const auto buttons = question->findChildren<QAbstractButton *>();
        QStringList labels;
        for (QAbstractButton *b : buttons) {
            labels.append(b->text());
        }
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Continuar editando"), QStringLiteral("Sair sem salvar"),
                                       QStringLiteral("Salvar")}));
        tapBarrier(question);
        ASSERT_TRUE(stillOpen(question));
        click(findButton(question, QStringLiteral("Continuar editando")));
        EXPECT_TRUE(waitUntil([&] { return questionCount() == 0; }));
        EXPECT_TRUE(stillOpen(route));
        EXPECT_FALSE(form.guard->isPrompting());
    }
    EXPECT_EQ(form.saves, 0);
    EXPECT_EQ(form.field->text(), QStringLiteral("Maria"));

    // A third back press takes the discard button: the dialog closes with no value and the save is
    // still never called.
    pressEscape(route);
    click(findButton(waitForRoute(kQuestion), QStringLiteral("Sair sem salvar")));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(form.saves, 0);
}

TEST_F(QuarvUnsavedPopScopeTest, RepeatedBackWhileAskingOpensOneQuestion) {
    GuardedForm form;
    auto task = openForm(form);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Editar cliente"));
    ASSERT_TRUE(route);
    typeText(form.field, QStringLiteral("x"));
    // Two presses come before the test waits for the question and a third comes after it is shown,
    // so both moments are covered.
    pressEscape(route);
    pressEscape(route);
    ASSERT_TRUE(waitForRoute(kQuestion));
    pressEscape(route);
    pumpEvents();
    EXPECT_EQ(questionCount(), 1);
    // The question is still unanswered here, so this false comes back without waiting for an
    // answer.
    EXPECT_FALSE(runTask(form.guard->maybeLeave()));

    // Escape on the question is no answer: the form stays.
    pressEscape(waitForRoute(kQuestion));
    EXPECT_TRUE(waitUntil([&] { return questionCount() == 0; }));
    EXPECT_TRUE(stillOpen(route));
    // With the field empty there is nothing left to ask about, so the next Escape closes the form
    // and the task can finish.
    form.field->clear();
    pressEscape(route);
    runTask(std::move(task));
}

TEST_F(QuarvUnsavedPopScopeTest, SaveLeavesOnlyWhenTheSaveSucceeds) {
    GuardedForm form;
    form.saveSucceeds = false;
    auto task = openForm(form, [] { return QVariant(QStringLiteral("cliente-7")); });
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Editar cliente"));
    ASSERT_TRUE(route);
    typeText(form.field, QStringLiteral("Maria"));

    pressEscape(route);
    click(findButton(waitForRoute(kQuestion), QStringLiteral("Salvar")));
    // The count rises as the save starts, so the wait also needs isPrompting() to be false before
    // the outcome is checked.
    EXPECT_TRUE(waitUntil([&] { return form.saves == 1 && !form.guard->isPrompting(); }));
    EXPECT_TRUE(stillOpen(route)) << "a failed save keeps the form";
    EXPECT_FALSE(form.guard->canPop());

    form.saveSucceeds = true;
    pressEscape(route);
    click(findButton(waitForRoute(kQuestion), QStringLiteral("Salvar")));
    EXPECT_EQ(runTask(std::move(task)), std::optional<QVariant>(QStringLiteral("cliente-7")));
    EXPECT_EQ(form.saves, 2);
    // The guard may be gone with its dialog. If it is still there, the field still holds "Maria",
    // so the permission has to come from the save and not from an empty field.
    EXPECT_TRUE(!form.guard || form.guard->canPop()) << "the saved form may leave";
}

TEST_F(QuarvUnsavedPopScopeTest, SaveWithoutResultCallbackReturnsTheAttemptsResult) {
    GuardedForm form;
    auto task = openForm(form);
    ASSERT_TRUE(waitForRoute(QStringLiteral("Editar cliente")));
    typeText(form.field, QStringLiteral("Maria"));
    // No resultOnSave is given here, so after the save the 42 of this attempt reaches the route as
    // its result.
    auto leave = form.guard->maybeLeave(42);
    click(findButton(waitForRoute(kQuestion), QStringLiteral("Salvar")));
    EXPECT_TRUE(runTask(std::move(leave)));
    EXPECT_EQ(runTask(std::move(task)), std::optional<QVariant>(42));
}

TEST_F(QuarvUnsavedPopScopeTest, GuardsTheCloseOfAPlainWindow) {
    auto *window = new QWidget;
    // The window is read after it closes and deleted by hand at the end, so closing must not
    // delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(700, 600);
    GuardedForm form;
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(makeGuard(form));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Connected before the close, so that an approval given at any point from there on is counted.
    QSignalSpy approved(form.guard, &QuarvUnsavedPopScope::leaveApproved);

    typeText(form.field, QStringLiteral("Alterado"));
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the close waits for the answer";
    QuarvDialogRoute *question = waitForRoute(kQuestion);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->parentWidget(), window);
    click(findButton(question, QStringLiteral("Descartar")));
    // The test does not call close() again: the discard answer alone makes the guard finish the
    // close it held back.
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(approved.count(), 1);
    delete window;
}
