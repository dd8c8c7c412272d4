// The updater's question and messages on screen.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/update/widgets/update_apply_dialog.h"
#include "presentation/features/update/widgets/update_dialog_presenter.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Gives each test a fresh, exposed window to open dialogs and messages on, since the taps and
// clicks need one that is really shown.
class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 1000);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
};

// Passed as is and compared whole, so the line breaks must survive on the way to the label.
const QString kDetails = QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                                        "Versao atual: 3.7.0\nNova versao: 3.8.0\n\nDeseja atualizar agora?");

}  // namespace

// Each pass opens a dialog of its own, because pressing a button ends it: ATUALIZAR must answer
// true and DEPOIS false.
TEST_F(UpdateDialogTest, ApplyDialogShowsTheDetailsAndAnswersWithTheChosenAction) {
    for (const auto &[label, expected] : {std::pair{"ATUALIZAR", true}, std::pair{"DEPOIS", false}}) {
        // The task is kept while the test works the dialog and is only run to its end after the
        // click. Waiting for it here would block on an answer that no one has given yet.
        auto task = showApplyPendingUpdateDialog(&host, kDetails);
        // A QPointer turns null if the route is deleted, so a dialog that closes too early fails a
        // check and leaves no dangling pointer.
        QPointer<QuarvDialogRoute> route = waitForRoute(kApplyPendingUpdateTitle);
        ASSERT_TRUE(route) << label;
        EXPECT_FALSE(route->barrierDismissible());
        auto *details = route->findChild<QLabel *>(QStringLiteral("updateApplyDetails"));
        ASSERT_TRUE(details);
        EXPECT_EQ(details->text(), kDetails);

        auto *shell = route->findChild<QuarvDialogShell *>();
        ASSERT_TRUE(shell);
        EXPECT_EQ(shell->metrics().detailsHeight, 320);
        EXPECT_FALSE(shell->shownIcon().isNull());
        // The cast gives null for another class, so this checks the kind of each button as well as
        // its label.
        EXPECT_TRUE(qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, QStringLiteral("ATUALIZAR"))));
        EXPECT_TRUE(qobject_cast<QuarvDialogSecondaryButton *>(findButton(route, QStringLiteral("DEPOIS"))));

        tapBarrier(route);
        pumpEvents();
        ASSERT_TRUE(stillOpen(route)) << "a tap outside must not close it";

        click(findButton(route, QString::fromLatin1(label)));
        EXPECT_EQ(runTask(std::move(task)), expected) << label;
    }
}

TEST_F(UpdateDialogTest, PresenterUsesTheMainWindowWhileItLivesElseTheCallersScreen) {
    // Allocated on its own because the test deletes it halfway, to see the presenter fall back
    // from its main window to the caller's screen and then to null.
    auto *root = new QWidget;
    root->resize(600, 400);
    root->show();
    UpdateDialogPresenter presenter(root);
    EXPECT_EQ(presenter.liveScreen(&host), root);

    presenter.showMessage(root, QStringLiteral("Nenhuma nova atualizacao encontrada."), std::chrono::seconds(4));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Nenhuma nova atualizacao encontrada."));
    EXPECT_TRUE(QuarvFeedback::currentSnack(root));

    delete root;
    EXPECT_EQ(presenter.liveScreen(&host), &host);
    EXPECT_EQ(presenter.liveScreen(nullptr), nullptr);

    // A screen that is gone gets no question.
    auto *gone = new QWidget;
    // The pointer is null by the time it is passed on, and the main window is gone too. The
    // question must then answer false at once, with no dialog to wait for.
    QPointer<QObject> screen(gone);
    delete gone;
    EXPECT_FALSE(runTask(presenter.askToApplyPendingUpdate(screen, kDetails)));
}

TEST_F(UpdateDialogTest, PresenterKeepsTheDurationTheUpdaterAsksFor) {
    UpdateDialogPresenter presenter(&host);
    presenter.showMessage(&host, QStringLiteral("Atualizador nao encontrado (quarvex_updater)."), std::chrono::seconds(4));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Atualizador nao encontrado (quarvex_updater)."));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));
}
