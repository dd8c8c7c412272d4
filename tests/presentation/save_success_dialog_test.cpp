// The save-success message reaches the user through the success snack bar.
#include "async_helpers.h"

#include "presentation/widgets/quarv_feedback.h"
#include "utils/ui_preferences/save_success_dialog.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(SaveSuccessDialogTest, ShowsTheTrimmedMessageOrSalvo) {
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    setSaveSuccessPresenter([](QWidget *context, const QString &message) {
        QuarvFeedback::showSuccessSnack(context, message);
    });
    runTask(showSaveSuccessDialog(&screen, QStringLiteral("   ")));
    ASSERT_TRUE(QuarvFeedback::lastShown().has_value());
    EXPECT_EQ(QuarvFeedback::lastShown()->message, "Salvo");
    EXPECT_EQ(QuarvFeedback::lastShown()->kind, QuarvFeedback::Kind::success);
    runTask(showSaveSuccessDialog(&screen, QStringLiteral("  Política salva \n")));
    EXPECT_EQ(QuarvFeedback::lastShown()->message, "Política salva");
    setSaveSuccessPresenter({});
}
