/*
 * Opens the partner registration modal over a host window, types a name and checks what is posted,
 * what the dialog shows meanwhile and what the caller gets back. open() starts the modal in a
 * coroutine that stores its outcome in result and then sets finished, so tests wait on finished
 * before reading result. The fake service answers the POST, and holding that path freezes the
 * dialog in its saving state.
 */
#include "presentation/features/sales/partner/widgets/partner_quick_register_dialog.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPartnersPath = u"/api/partners"_s;

class PartnerQuickRegisterDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed assertion in the base SetUp only returns from that function; this wrapper stops
        // here as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        host.resize(900, 700);
        host.show();
        // Keys are sent through the window, so it has to be on screen before a dialog opens over
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A failed test can leave a dialog open while the coroutine from open() still points at this
    // object. Closing the routes and pumping events lets it end while the object exists.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // Opens the dialog as the partner choice does; the answer lands in result.
    QuarvDialogRoute *open() {
        // The test is passed as a parameter, not captured: a coroutine keeps its parameters, but
        // captures live in the lambda object, which is gone once this statement ends.
        spawn([](PartnerQuickRegisterDialogTest *test) -> QCoro::Task<> {
            auto opening = openPartnerRegistrationModal(&test->host);
            test->result = co_await std::move(opening);
            test->finished = true;
        }(this));
        QuarvDialogRoute *route = waitForRoute(PartnerQuickRegisterDialog::kNameLabel);
        if (route) {
            dialog = route->findChild<PartnerQuickRegisterDialog *>();
            // Typing goes to whatever has the focus, so the name field must have it first. A
            // timeout is not reported here, and route or dialog may be null, which is why callers
            // assert both.
            waitUntil([&] { return dialog && dialog->nameField()->hasFocus(); });
        }
        return route;
    }

    QWidget host;
    PartnerQuickRegisterDialog *dialog = nullptr;
    // Empty both before an answer and after a cancel; only finished tells the two apart.
    std::optional<QString> result;
    bool finished = false;
};

TEST_F(PartnerQuickRegisterDialogTest, TheNameIsSentAndReturnedTrimmedOnceForADoubleEnter) {
    service.on("POST", kPartnersPath, FakeReply::json(QJsonObject{{"id", 3}, {"nome", "Ana"}}, 201));
    // The first request stays unanswered, so the second Enter arrives while the save is still
    // running and must not send another.
    service.hold(kPartnersPath);
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route && dialog);
    EXPECT_FALSE(route->barrierDismissible());
    typeThroughWindow(route, u" Ana "_s);
    pressKeyThroughWindow(route, Qt::Key_Return);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPartnersPath) == 1; }));
    // While it runs: nothing to press, the ring in place of the label.
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_FALSE(dialog->registerButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    EXPECT_TRUE(dialog->progress()->isVisible());
    service.release(kPartnersPath);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, u"Ana"_s);
    EXPECT_EQ(service.count("POST", kPartnersPath), 1);
    // Comparing parsed objects shows that the spaces were cut before sending and that no other
    // field goes along, whatever the layout of the JSON text.
    EXPECT_EQ(QJsonDocument::fromJson(service.lastRequest("POST", kPartnersPath).body).object(),
              (QJsonObject{{"nome", "Ana"}}));
}

TEST_F(PartnerQuickRegisterDialogTest, ARefusalKeepsTheDialogOpenForAnotherTry) {
    int answers = 0;
    // The first POST is refused with 409 and later ones succeed. The success answer has no name in
    // it, so the returned name must be the typed one.
    service.on("POST", kPartnersPath, [&answers](const RecordedRequest &) {
        ++answers;
        return answers == 1 ? FakeReply::json(QJsonObject{{"error", "duplicado"}}, 409)
                            : FakeReply::json(QJsonObject{{"id", 9}}, 201);
    });
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route && dialog);

    // A blank name asks for one and sends nothing.
    typeThroughWindow(route, u"   "_s);
    click(dialog->registerButton());
    // Three spaces count as no name, so the check works on the trimmed text.
    EXPECT_EQ(dialog->nameError()->text(), PartnerQuickRegisterDialog::kNameRequired);
    EXPECT_EQ(service.count("POST", kPartnersPath), 0);

    dialog->nameField()->setText(u"Bruno Metais"_s);
    click(dialog->registerButton());
    ASSERT_TRUE(waitForSnack(PartnerQuickRegisterDialog::kSaveFailed));
    // The message may appear before a wrongly closing dialog is gone, so events run a little
    // longer before the dialog is checked.
    pumpEvents(50ms);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(route->isVisible());
    EXPECT_EQ(dialog->nameField()->text(), u"Bruno Metais"_s);
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->registerButton()->isEnabled());

    // Nothing is typed again: the second try sends the text that the refusal left in the field.
    click(dialog->registerButton());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, u"Bruno Metais"_s);
}

TEST_F(PartnerQuickRegisterDialogTest, CancellingRegistersNothing) {
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route && dialog);
    typeThroughWindow(route, u"Ana"_s);
    click(dialog->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(service.count("POST", kPartnersPath), 0);
}

}  // namespace
