/*
 * Checks the countdown that holds back the confirmation of a key holder's name. A fake clock moves
 * the seconds, so each step needs an advance followed by a round of events before the texts are
 * read.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class PixNameConfirmDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    PixNameConfirmDialog *dialog() {
        QuarvDialogRoute *route = waitForRoute(PixNameConfirmDialog::kTitle);
        return route ? route->findChild<PixNameConfirmDialog *>() : nullptr;
    }

    FakeClock clock;
    // Declared after the clock it points to, so it is built later and destroyed first.
    ScopedClock installed{&clock};
    QWidget host;
};

}  // namespace

TEST_F(PixNameConfirmDialogTest, TheConfirmationOpensOnlyAfterThreeSecondsWithTheStoredName) {
    // The name is shown in capitals with outer and repeated spaces removed.
    auto task = confirmarNomeTitularPixCountdown(&host, u"  joão   da silva "_s);
    PixNameConfirmDialog *d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->shownName(), u"JOÃO DA SILVA"_s);
    for (int left : {3, 2, 1}) {
        EXPECT_EQ(d->confirmButton()->text(), u"Aguarde (%1)"_s.arg(left));
        EXPECT_EQ(d->statusText(), u"Aguarde %1 s para habilitar a confirmação."_s.arg(left));
        // A click during the wait must not answer: the next pass still finds the same dialog
        // counting down.
        click(d->confirmButton());
        pumpEvents();
        clock.advance(1s);
        pumpEvents();
    }
    EXPECT_EQ(d->confirmButton()->text(), PixNameConfirmDialog::kConfirm);
    EXPECT_EQ(d->statusText(), u"Confirme se o nome acima está correto antes de salvar."_s);
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    click(d->confirmButton());
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(PixNameConfirmDialogTest, CancellingDuringTheCountdownAnswersNoAtOnce) {
    auto task = confirmarNomeTitularPixCountdown(&host, u"Ana Lima"_s);
    PixNameConfirmDialog *d = dialog();
    ASSERT_TRUE(d);
    // The clock has not moved, so cancelling does not wait for the countdown.
    click(d->cancelButton());
    EXPECT_FALSE(runTask(std::move(task)));
}
