#pragma once

#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "scripted_time_picker.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace qv::test {

// The HR screen's tests: a saved session with an HR user signed in, scripted
// day and time pickers, and every dialog left open closed at the end.
class EmployeesTestFixture : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"));
        signInTestUser(5, QStringLiteral("rh.maria"), QStringLiteral("admin"));
        days = std::make_shared<ScriptedDatePicker>();
        AppScope::root().overrideInstance<PtBrDatePicker>(days);
        times = std::make_shared<ScriptedTimePicker>();
        AppScope::root().overrideInstance<PtBrTimePicker>(times);
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Shows the window the widget under test lives in, at a desktop's size.
    static void showWindow(QWidget &window) {
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    std::shared_ptr<ScriptedDatePicker> days;
    std::shared_ptr<ScriptedTimePicker> times;
};

}  // namespace qv::test
