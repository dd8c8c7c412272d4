#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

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

    QCoro::Task<> salvar() {
        Q_EMIT savingChanged(true);
        const QPointer<ShowFormDialogForm> self(this);
        co_await qCoro(this, &ShowFormDialogForm::released);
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
    explicit ShowFormDialogLayoutCounter(int *count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest) {
            ++*m_count;
        }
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
        auto *save = qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, "Cadastrar"));
        ASSERT_TRUE(save);
        clickThroughWindow(save);
        // The form says it saves: the buttons wait with it.
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(findButton(route, "Cancelar")->isEnabled());
        form->release();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
    }
}

TEST_F(ShowFormDialogTest, CancelGivesNothingAndATapOutsideClosesOnlyWhenAsked) {
    {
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
        if (dismissible) {
            EXPECT_EQ(runTask(std::move(task)), std::nullopt);
            continue;
        }
        EXPECT_TRUE(stillOpen(route));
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
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const int afterSettling = layoutRequests;
    for (int round = 0; round < 40; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(layoutRequests, afterSettling);
    content->removeEventFilter(&counter);
    clickThroughWindow(findButton(route, "Cancelar"));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

}  // namespace

#include "show_form_dialog_test.moc"
