// The save-success message reaches the user through the success snack bar.
#include "async_helpers.h"
#include "feedback_recorder.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/save_success_dialog.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The snack bar as the application root puts it in the state container.
class SnackPresenter final : public SaveSuccessPresenter {
public:
    void show(QWidget *context, const QString &message) override { QuarvFeedback::showSuccessSnack(context, message); }
};

}  // namespace

TEST(SaveSuccessDialogTest, ShowsTheTrimmedMessageOrSalvo) {
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    AppScope::root().overrideInstance<SaveSuccessPresenter>(std::make_shared<SnackPresenter>());
    runTask(showSaveSuccessDialog(&screen, QStringLiteral("   ")));
    ASSERT_TRUE(lastFeedback().has_value());
    EXPECT_EQ(lastFeedback()->message, "Salvo");
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::success);
    runTask(showSaveSuccessDialog(&screen, QStringLiteral("  Política salva \n")));
    EXPECT_EQ(lastFeedback()->message, "Política salva");
}
