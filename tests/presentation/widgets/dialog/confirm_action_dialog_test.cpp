/*
 * Drives the confirmation dialogs the way a user would: a test starts the dialog's task, waits for
 * the route with the expected title, types or clicks in it, and then runs the task to its end to
 * read the bool answer. The fixture supplies an exposed host window and a recording code source,
 * whose last code is compared with what the dialog shows. The tests cover a code given by the
 * caller, a drawn six-digit code and the plain confirmation without a code, together with the icon
 * and colours that mark a destructive action.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// errorShown compares the whole text, so rewording the message in the dialog breaks the tests that
// expect the error.
const QString kWrong = QStringLiteral("Código incorreto. Digite exatamente o código.");

class QuarvConfirmDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        // Focus and mouse events depend on a window that is really on screen, so the dialogs are
        // opened only after the host is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The initialiser runs while the fixture is constructed, so the recording source is in scope
    // before a test body can open a dialog. gtest builds a new fixture for each test, which keeps
    // the codes of one test out of the next.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();

    // Accepts a null route and answers null, so a test can assert on the field alone when the
    // dialog did not open.
    QLineEdit *codeField(QuarvDialogRoute *route) {
        return route ? route->findChild<QLineEdit *>(QStringLiteral("quarvConfirmCodeField")) : nullptr;
    }
    // Needs a route that exists; unlike codeField it dereferences it directly.
    QLabel *errorLabel(QuarvDialogRoute *route) {
        return route->findChild<QLabel *>(QStringLiteral("quarvConfirmCodeError"));
    }
    // isHidden() reads the label's own hidden flag, so the result does not depend on whether its
    // parents are on screen.
    bool errorShown(QuarvDialogRoute *route) {
        QLabel *error = errorLabel(route);
        return error && !error->isHidden() && error->text() == kWrong;
    }

    QWidget host;
};

}  // namespace

TEST_F(QuarvConfirmDialogsTest, WrongCodeIsRefusedUntilTheExactCodeIsTyped) {
    // The expected code carries blanks on both ends. The label shows it as "AB-12", and that
    // trimmed form is also what the last attempt types to be accepted.
    auto task = showQuarvCodeConfirmDialog(&host, QStringLiteral("Excluir pedido"),
                                           QStringLiteral("Esta ação não pode ser desfeita."),
                                           QStringLiteral("Excluir"),
                                           {.destructiveConfirm = true, .expectedCode = QStringLiteral("  AB-12 ")});
    // QPointer turns null if the route is deleted, so the pointer can still be used for the
    // stillOpen check after the dialog has closed.
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Excluir pedido"));
    ASSERT_TRUE(route);
    QLineEdit *field = codeField(route);
    ASSERT_TRUE(field);
    EXPECT_TRUE(findLabel(route, QStringLiteral("Código: AB-12")));
    EXPECT_TRUE(findLabel(route, QStringLiteral("Digite o código acima")));
    EXPECT_EQ(QApplication::focusWidget(), field);
    QAbstractButton *confirm = findButton(route, QStringLiteral("Excluir"));
    ASSERT_TRUE(confirm);

    // Empty field: refused, the dialog stays.
    click(confirm);
    EXPECT_TRUE(errorShown(route));
    ASSERT_TRUE(stillOpen(route));

    // The comparison is case-sensitive; the typed text stays for correction.
    typeText(field, QStringLiteral("ab-12"));
    EXPECT_FALSE(errorShown(route)) << "typing clears the error";
    click(confirm);
    EXPECT_TRUE(errorShown(route));
    EXPECT_EQ(field->text(), QStringLiteral("ab-12"));
    ASSERT_TRUE(stillOpen(route));

    // The next keystroke clears the error.
    pressKey(field, Qt::Key_Backspace);
    EXPECT_FALSE(errorShown(route));

    // The backspace left "ab-1" in the field; selecting it makes the next text replace it instead
    // of being appended.
    field->selectAll();
    typeText(field, QStringLiteral("AB-12"));
    click(confirm);
    // The task has been under way since the dialog was requested; here the test only waits for its
    // result. QCoro tasks cannot be copied, hence the move.
    EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_FALSE(stillOpen(route));
}

TEST_F(QuarvConfirmDialogsTest, EnterInTheFieldConfirmsAndOnlyCodeCharactersAreKept) {
    auto task = showQuarvCodeConfirmDialog(&host, QStringLiteral("Reabrir pedido"), QStringLiteral("Confirme."),
                                           QStringLiteral("Reabrir"), {.expectedCode = QStringLiteral("7-X9")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Reabrir pedido"));
    QLineEdit *field = codeField(route);
    ASSERT_TRUE(field);
    // The blank is dropped, leaving "7-". The insert below then arrives as one string and loses
    // only "!" and its trailing blank, so the field ends as "7-X9". Refusing the whole paste
    // because of one bad character would fail the comparison.
    typeText(field, QStringLiteral("7 -"));
    field->insert(QStringLiteral("X!9 ")); // a paste with stray characters
    EXPECT_EQ(field->text(), QStringLiteral("7-X9"));
    // Return in the field has to take the same way out as the confirm button, which this test
    // never clicks.
    pressKey(field, Qt::Key_Return);
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(QuarvConfirmDialogsTest, CancelEscapeGiveFalseAndTheBarrierDoesNothing) {
    for (const bool viaEscape : {false, true}) {
        auto task = showQuarvCodeConfirmDialog(&host, QStringLiteral("Aplicar inventário"), QStringLiteral("Confirme."),
                                               QStringLiteral("Aplicar"), {.expectedCode = QStringLiteral("123")});
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Aplicar inventário"));
        ASSERT_TRUE(route);
        // The right code is typed first, so a false answer can only come from the way the dialog
        // is closed and not from a missing code.
        typeText(codeField(route), QStringLiteral("123"));
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        if (viaEscape) {
            pressEscape(route);
        } else {
            click(findButton(route, QStringLiteral("Cancelar")));
        }
        EXPECT_FALSE(runTask(std::move(task)));
    }
}

TEST_F(QuarvConfirmDialogsTest, RandomCodeHasSixDigitsAndMustBeTyped) {
    auto task = showRandomCodeConfirmDialog(&host, QStringLiteral("Confirmar alteração"),
                                            QStringLiteral("Digite o código abaixo para alterar o preço."),
                                            QStringLiteral("Confirmar"));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Confirmar alteração"));
    ASSERT_TRUE(route);
    auto *codeLabel = route->findChild<QLabel *>(QStringLiteral("quarvConfirmCode"));
    ASSERT_TRUE(codeLabel);
    // The pattern allows no leading zero, so the code lies between 100000 and 999999. The brackets
    // capture the digits without the "Código: " prefix.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Código: ([1-9][0-9]{5})$")).match(codeLabel->text());
    ASSERT_TRUE(match.hasMatch()) << codeLabel->text().toStdString();
    // Ties the label to the source in scope: the dialog must show the code it has drawn and not a
    // second one.
    EXPECT_EQ(match.captured(1), codes.last);
    // Not destructive: a confirm dialog with the primary colour.
    EXPECT_EQ(route->findChild<QuarvDialogShell *>()->shownIcon().glyph(), QuarvGlyph::help);
    EXPECT_EQ(route->findChild<QuarvDialogDetailCard *>()->accentColor(), AppColors::current().primary);

    // Types what the label shows, as a user would, so a label that differs from the code being
    // checked would also fail here.
    typeText(codeField(route), match.captured(1));
    click(findButton(route, QStringLiteral("Confirmar")));
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(QuarvConfirmDialogsTest, DestructiveRandomCodeIsADangerDialogInTheErrorColour) {
    auto task = showRandomCodeConfirmDialog(&host, QStringLiteral("Transferir chave"), QStringLiteral("Confirme."),
                                            QStringLiteral("Transferir"), {.destructiveConfirm = true});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Transferir chave"));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->findChild<QuarvDialogShell *>()->shownIcon().glyph(), QuarvGlyph::warning);
    EXPECT_EQ(route->findChild<QuarvDialogShell *>()->accent(), AppColors::current().error);
    EXPECT_EQ(route->findChild<QuarvDialogDetailCard *>()->accentColor(), AppColors::current().error);
    // qobject_cast gives null for another button class as well as for a missing button, so the
    // assertion covers both before the colour is read.
    auto *confirm = qobject_cast<QuarvStyledButton *>(findButton(route, QStringLiteral("Transferir")));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->currentBackground(), AppColors::current().error);
    pressEscape(route);
    EXPECT_FALSE(runTask(std::move(task)));
}

// Text that is not a number would fail too, since toInt() then returns 0, below the lower bound.
// The 500 draws are a sample: they can expose a value out of range but do not prove that none
// exists.
TEST_F(QuarvConfirmDialogsTest, DrawnCodesStayInRange) {
    for (int i = 0; i < 500; ++i) {
        const QString code = quarvDrawConfirmCode();
        ASSERT_EQ(code.size(), 6);
        const int value = code.toInt();
        ASSERT_GE(value, 100000);
        ASSERT_LE(value, 999999);
    }
}

// Three blanks leave nothing to type once trimmed. The dialog then draws a code of its own, so
// confirming with an empty field is still refused and does not match an empty expectation.
TEST_F(QuarvConfirmDialogsTest, BlankExpectedCodeIsReplacedByADrawnOne) {
    auto task = showQuarvCodeConfirmDialog(&host, QStringLiteral("Excluir chave PIX"), QStringLiteral("Confirme."),
                                           QStringLiteral("Excluir"), {.expectedCode = QStringLiteral("   ")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Excluir chave PIX"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, QStringLiteral("Código: ") + codes.last));
    click(findButton(route, QStringLiteral("Excluir")));
    EXPECT_TRUE(errorShown(route));
    pressEscape(route);
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(QuarvConfirmDialogsTest, ConfirmActionIsTrueOnlyForTheConfirmButton) {
    // The dialog is opened afresh for each way of closing, since one task gives one answer.
    enum class Close { confirm, cancel, escape };
    for (const Close how : {Close::confirm, Close::cancel, Close::escape}) {
        auto task = showConfirmActionDialog(&host, QStringLiteral("Enviar dados"),
                                            QStringLiteral("Enviar os dados offline agora?"),
                                            QStringLiteral("Enviar agora"), {.cancelLabel = QStringLiteral("Depois")});
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Enviar dados"));
        ASSERT_TRUE(route);
        // Important: a tap outside never closes it.
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        EXPECT_EQ(route->findChild<QuarvDialogShell *>()->shownIcon().glyph(), QuarvGlyph::help);
        // Checks two things at once: the custom label replaced the default cancel text, and the
        // button has the secondary style. A null from either lookup fails the expectation.
        EXPECT_TRUE(qobject_cast<QuarvDialogSecondaryButton *>(findButton(route, QStringLiteral("Depois"))));
        switch (how) {
        case Close::confirm:
            click(findButton(route, QStringLiteral("Enviar agora")));
            break;
        case Close::cancel:
            click(findButton(route, QStringLiteral("Depois")));
            break;
        case Close::escape:
            pressEscape(route);
            break;
        }
        // One comparison serves the three rounds: true is expected for the confirm button, false
        // for cancel and escape.
        EXPECT_EQ(runTask(std::move(task)), how == Close::confirm);
    }
}

TEST_F(QuarvConfirmDialogsTest, DestructiveConfirmActionIsADangerDialog) {
    auto task = showConfirmActionDialog(&host, QStringLiteral("Excluir comprovante"),
                                        QStringLiteral("O comprovante não poderá ser recuperado."),
                                        QStringLiteral("Excluir"), {.destructive = true});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Excluir comprovante"));
    ASSERT_TRUE(route);
    auto *shell = route->findChild<QuarvDialogShell *>();
    // The destructive action has the deleteForever glyph here, while the destructive code dialog
    // shows the warning glyph; both share the error colour.
    EXPECT_EQ(shell->shownIcon().glyph(), QuarvGlyph::deleteForever);
    EXPECT_EQ(shell->accent(), AppColors::current().error);
    auto *confirm = qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, QStringLiteral("Excluir")));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->currentBackground(), AppColors::current().error);
    // Being destructive does not change the barrier rule: the tap is ignored and the dialog still
    // waits for a button.
    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route));
    click(confirm);
    EXPECT_TRUE(runTask(std::move(task)));
}
