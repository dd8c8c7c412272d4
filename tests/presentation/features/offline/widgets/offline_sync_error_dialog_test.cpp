/*
 * Checks the dialog that reports a failed offline send: what it shows for a given failure and
 * which choice it hands back. A test builds an OfflineSyncErrorInfo, calls
 * showOfflineSyncErrorDialog over a shown host window and gets a task that stays pending while the
 * dialog is open. It then finds the open route by a text on it, reads labels and buttons from the
 * widget tree, clicks one, and only then runs the task to its end for the result. That order
 * matters: waiting for the task before the click would wait for an answer nobody gives.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using K = OfflineSyncErrorKind;
using R = OfflineSyncResolution;

class OfflineSyncErrorDialogTest : public ::testing::Test {
protected:
    // The dialogs need an exposed window to open over. A failed ASSERT here makes GoogleTest skip
    // the test body, so no test goes on to wait for a route that cannot appear.
    void SetUp() override {
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // GoogleTest builds a new fixture for each test, so a dialog left over from a failed test does
    // not reach the next one through this window.
    QWidget host;
};

// Fills only the kind and the message. Hints and similar payees keep their defaults, which the
// test for a missing detail card relies on.
OfflineSyncErrorInfo infoOf(K kind, QString message = QStringLiteral("Falhou.")) {
    OfflineSyncErrorInfo info;
    info.kind = kind;
    info.message = std::move(message);
    return info;
}

// The buttons in the order the dialog shows them: label and whether filled.
QList<std::pair<QString, bool>> buttonsOf(QuarvDialogRoute *route) {
    QList<std::pair<QString, bool>> out;
    auto *bar = route->findChild<QuarvDialogActionBar *>();
    // Without an action bar the list is empty, so the caller's comparison fails with a readable
    // difference instead of a crash on a null pointer.
    if (!bar) {
        return out;
    }
    for (QWidget *w : bar->buttons()) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (button) {
            // Filled is read from the button's class, not from its colours: a button counts as
            // filled when it is a QuarvDialogPrimaryButton.
            out.append({button->text(), qobject_cast<QuarvDialogPrimaryButton *>(button) != nullptr});
        }
    }
    return out;
}

// Collects the texts of the labels that carry this object name, at whatever depth under the route.
// No such label gives an empty list, which is how a test tells an absent line from an empty one.
QStringList detailLines(QuarvDialogRoute *route, const QString &objectName) {
    QStringList out;
    for (QLabel *label : route->findChildren<QLabel *>(objectName)) {
        out << label->text();
    }
    return out;
}

// The labels are spelled out here, so a changed wording in the dialog fails these tests. They also
// serve as the key by which findButton picks what to click.
const QString kRetry = QStringLiteral("Tentar novamente");
const QString kSkip = QStringLiteral("Não enviar este pedido");
const QString kSkipPayee = QStringLiteral("Não importar este cadastro");
const QString kWithout = QStringLiteral("Enviar sem PIX/conta");
const QString kExisting = QStringLiteral("Usar cadastro online existente");
const QString kNew = QStringLiteral("Continuar cadastro novo");
const QString kEdit = QStringLiteral("Corrigir dados");
const QString kCancel = QStringLiteral("Cancelar envio");

TEST_F(OfflineSyncErrorDialogTest, EachKindShowsItsTitleButtonsAndExplanation) {
    const QString linkOrWithout = QStringLiteral("Você pode vincular um cadastro existente ou enviar sem PIX/conta.");
    const QString sendWithout =
        QStringLiteral("Se o problema continuar, você pode enviar o pedido sem vincular PIX/conta.");
    struct Case {
        K kind;
        bool payee;
        QString title;
        QList<std::pair<QString, bool>> buttons;
        QString explanation;
    };
    // Both the order and the fill of the buttons are compared. The number of filled buttons
    // varies: a suspected duplicate has two, a validation failure has none because neither
    // remaining button is a main action. An empty last field means that no explanation is
    // expected.
    const QList<Case> cases = {
        {K::orderDuplicate, false, QStringLiteral("Pedido possivelmente duplicado"),
         {{kRetry, true}, {kSkip, false}, {kCancel, false}}, {}},
        {K::paymentDocumentDuplicate, false, QStringLiteral("Documento já cadastrado"),
         {{kExisting, true}, {kEdit, false}, {kWithout, false}, {kSkip, false}, {kCancel, false}}, {}},
        {K::paymentDocumentMissing, false, QStringLiteral("Documento ausente no cadastro"),
         {{kEdit, false}, {kWithout, false}, {kExisting, true}, {kSkip, false}, {kCancel, false}}, linkOrWithout},
        {K::paymentSuspectDuplicate, false, QStringLiteral("Cadastro similar encontrado"),
         {{kNew, true}, {kExisting, true}, {kEdit, false}, {kWithout, false}, {kSkip, false}, {kCancel, false}},
         QStringLiteral("Você pode continuar o cadastro novo, usar o existente ou enviar sem PIX/conta.")},
        // The payee variant: no sending without a payee, skipping reads as not importing.
        {K::paymentSuspectDuplicate, true, QStringLiteral("Cadastro similar encontrado"),
         {{kNew, true}, {kExisting, true}, {kEdit, false}, {kSkipPayee, false}, {kCancel, false}},
         QStringLiteral("Se for outra pessoa, continue o cadastro novo e confirme o código. Se for a mesma, use o "
                        "cadastro online existente.")},
        {K::paymentPushFailed, true, QStringLiteral("Falha no cadastro PIX/conta"),
         {{kEdit, false}, {kExisting, true}, {kSkipPayee, false}, {kCancel, false}}, linkOrWithout},
        {K::serverError, false, QStringLiteral("Pedido não registrado"),
         {{kRetry, true}, {kWithout, false}, {kSkip, false}, {kCancel, false}}, sendWithout},
        {K::networkTimeout, false, QStringLiteral("Conexão lenta"),
         {{kRetry, true}, {kWithout, false}, {kSkip, false}, {kCancel, false}}, sendWithout},
        {K::networkOffline, false, QStringLiteral("Sem conexão"),
         {{kRetry, true}, {kWithout, false}, {kSkip, false}, {kCancel, false}}, sendWithout},
        {K::validation, false, QStringLiteral("Revise o pedido"), {{kSkip, false}, {kCancel, false}}, {}},
        {K::unknown, false, QStringLiteral("Falha ao enviar"),
         {{kRetry, true}, {kWithout, false}, {kSkip, false}, {kCancel, false}}, {}},
    };
    for (const Case &c : cases) {
        // The suspected duplicate appears twice in the table, so the suffix is needed to tell
        // which of the two variants failed.
        SCOPED_TRACE(offlineSyncErrorKindName(c.kind).toStdString() + (c.payee ? " payee" : ""));
        // The task runs up to its first wait as soon as it is created, so the dialog opens without
        // anyone awaiting it yet. It is kept in a variable to be asked for its result after the
        // click.
        auto task = showOfflineSyncErrorDialog(&host, infoOf(c.kind, QStringLiteral("Mensagem do envio.")),
                                               QStringLiteral("Pedido #-3"), c.payee);
        // QPointer turns null when the route is deleted, so the variable can still be checked
        // after the dialog has closed.
        QPointer<QuarvDialogRoute> route = waitForRoute(c.title);
        ASSERT_TRUE(route);
        EXPECT_EQ(buttonsOf(route), c.buttons);
        EXPECT_TRUE(findLabel(route, QStringLiteral("Mensagem do envio.")));
        EXPECT_TRUE(findLabel(route, QStringLiteral("Pedido #-3")));
        // No explanation must mean no label at all: a label with empty text would give a list of
        // one empty string and fail here.
        EXPECT_EQ(detailLines(route, QStringLiteral("offlineSyncErrorExplanation")),
                  c.explanation.isEmpty() ? QStringList() : QStringList{c.explanation});
        // Looks at every button under the route, not only those in the action bar, so that no
        // control of this dialog offers a deletion.
        for (QAbstractButton *button : route->findChildren<QAbstractButton *>()) {
            EXPECT_FALSE(button->text().contains(u"Excluir")) << button->text().toStdString();
        }
        // A tap outside does not close it; "Cancelar envio" gives no choice.
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        // The dialog has to be closed before the next round. Two neighbouring cases share one
        // title, and a dialog left open could be taken for the next one.
        click(findButton(route, kCancel));
        EXPECT_FALSE(runTask(std::move(task)).has_value());
        EXPECT_FALSE(stillOpen(route));
    }
}

TEST_F(OfflineSyncErrorDialogTest, ThePressedButtonIsTheChoice) {
    // Pairs each label with the resolution it must give. The kind in a row is one whose button
    // list, in the table of the test above, contains that label.
    const QList<std::tuple<K, QString, R>> cases = {
        {K::networkTimeout, kRetry, R::retry},
        {K::networkTimeout, kWithout, R::sendWithoutPayment},
        {K::orderDuplicate, kSkip, R::skip},
        {K::paymentSuspectDuplicate, kNew, R::confirmDespiteSimilar},
        {K::paymentDocumentDuplicate, kExisting, R::useExistingOnlineRegistration},
        {K::paymentDocumentMissing, kEdit, R::editPaymentRecord},
    };
    for (const auto &[kind, label, expected] : cases) {
        SCOPED_TRACE(label.toStdString());
        auto task = showOfflineSyncErrorDialog(&host, infoOf(kind), QStringLiteral("Pedido #7"));
        // The title changes with the kind, so the route is found by the order text, which is the
        // same in all rows.
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Pedido #7"));
        ASSERT_TRUE(route);
        click(findButton(route, label));
        // Comparing with an optional makes a dialog that closed without a choice fail here, with
        // no need to unwrap the result first.
        EXPECT_EQ(runTask(std::move(task)), std::optional<R>(expected));
        EXPECT_FALSE(stillOpen(route));
    }
}

TEST_F(OfflineSyncErrorDialogTest, DetailsListHintsAndTheFirstFiveSimilarPayees) {
    OfflineSyncErrorInfo info = infoOf(K::paymentSuspectDuplicate);
    info.hints = {QStringLiteral("Confira o CPF."), QStringLiteral("Fale com o caixa.")};
    // Seven payees, two more than the dialog lists. The first has both a full and a short name,
    // the second an empty document, and the third nothing but an id.
    info.similar = {
        QJsonObject{{"id", 1}, {"nome_completo", "Ana Souza"}, {"nome", "Ana"}, {"cpf_cnpj", "12345678909"}},
        QJsonObject{{"id", 2}, {"nome", "Bruno"}, {"cpf_cnpj", ""}},
        QJsonObject{{"id", 3}},
        QJsonObject{{"id", 4}, {"nome", "Davi"}},
        QJsonObject{{"id", 5}, {"nome", "Eva"}},
        QJsonObject{{"id", 6}, {"nome", "Fabio"}},
        QJsonObject{{"id", 7}, {"nome", "Gil"}},
    };
    auto task = showOfflineSyncErrorDialog(&host, info, QStringLiteral("Ana Souza"), true);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Cadastro similar encontrado"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, QStringLiteral("O que fazer")));
    EXPECT_TRUE(findLabel(route, QStringLiteral("- Confira o CPF.")));
    EXPECT_TRUE(findLabel(route, QStringLiteral("- Fale com o caixa.")));
    EXPECT_TRUE(findLabel(route, QStringLiteral("Cadastros semelhantes no sistema online")));
    // The full name wins over the short one and the document follows in brackets. An empty
    // document leaves no brackets, a payee without a name reads "Sem nome", and Fabio and Gil,
    // sixth and seventh, are cut off.
    EXPECT_EQ(detailLines(route, QStringLiteral("offlineSyncErrorSimilar")),
              (QStringList{"- Ana Souza (12345678909)", "- Bruno", "- Sem nome", "- Davi", "- Eva"}));
    auto *card = route->findChild<QuarvDialogDetailCard *>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->accentColor(), QColor::fromRgba(0xFFDC2626));
    click(findButton(route, kCancel));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(OfflineSyncErrorDialogTest, AFailureWithNothingToExplainHasNoDetailCard) {
    auto task = showOfflineSyncErrorDialog(&host, infoOf(K::orderDuplicate), QStringLiteral("Pedido #9"));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Pedido possivelmente duplicado"));
    ASSERT_TRUE(route);
    // This kind has no explanation of its own and infoOf gives neither hints nor similar payees,
    // so nothing is left to put in a card. The message alone does not bring one up.
    EXPECT_FALSE(route->findChild<QuarvDialogDetailCard *>());
    click(findButton(route, kSkip));
    EXPECT_EQ(runTask(std::move(task)), std::optional<R>(R::skip));
}

}  // namespace
