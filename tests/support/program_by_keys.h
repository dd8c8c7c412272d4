#pragma once

// The program as main() starts it, over the fake service, and a person at its
// login screen typing a login by keys: the common ground of the app tests
// that drive the whole program through its window.

#include "drawer_steps.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "timed_keys.h"

#include "app/point_bootstrap.h"
#include "core_ui/window/desktop_window.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QHostAddress>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

class ProgramByKeysFixture : public ConnectivityTestFixture {
protected:
    // What the program still sends (an error report of a refused read) ends
    // before the window goes, so no request outlives the test.
    void TearDown() override;

    template <typename T>
    static T *shown() {
        return shownIn<T>(mainDesktopWindow());
    }

    // The program started as main() starts it, and the login typed into its
    // login screen at a person's pace, Enter after each field (the seeded
    // yard's logins share its one password).
    ::testing::AssertionResult startAndLogIn(const QString &login);

    QHostAddress address = ownLoopbackAddress();
    std::unique_ptr<SingleInstanceGuard> guard;
    TimedKeys keys;
};

}  // namespace qv::test
