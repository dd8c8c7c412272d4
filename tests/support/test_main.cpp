// Entry of every test program: one application object (offscreen), a temporary
// home for each test, a fresh state container and the process-wide stores
// replaced by in-memory ones. The application object is the lowest the program's
// layer needs: QCoreApplication below the widgets, QGuiApplication where images
// are drawn (QV_TEST_GUI), QApplication for widgets (QV_TEST_WIDGETS).
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/permission_service.h"
#include "utils/pix_txid_cache.h"

#if defined(QV_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QV_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QLocale>

#include <gtest/gtest.h>

namespace {

class PerTestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override {
        m_home = std::make_unique<qv::test::TempHome>();
        m_prefs = std::make_unique<qv::InMemoryKeyValuePreferences>();
        m_secure = std::make_unique<qv::InMemorySecureStore>();
        qv::KeyValuePreferences::setInstance(m_prefs.get());
        qv::SecureStore::setInstance(m_secure.get());
        qv::AppScope::resetRoot();
        qv::PermissionService::clear();
        qv::PixTxidCache::resetForTests();
        // Nothing may leave the machine: every service and public address points
        // at a closed loopback port unless the test sets its own.
        qv::setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"));
        qv::setServiceDomainOverride({});
        qputenv("QV_INTERNET_PROBE_URL", "http://127.0.0.1:9/generate_204");
        qputenv("QV_INTERNET_SITE_URL", "http://127.0.0.1:9/");
        qputenv("QV_VIACEP_BASE_URL", "http://127.0.0.1:9");
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        qv::AppScope::resetRoot();
        qv::Clock::setCurrent(nullptr);
        qv::KeyValuePreferences::setInstance(nullptr);
        qv::SecureStore::setInstance(nullptr);
        m_prefs.reset();
        m_secure.reset();
        m_home.reset();
    }

private:
    std::unique_ptr<qv::test::TempHome> m_home;
    std::unique_ptr<qv::InMemoryKeyValuePreferences> m_prefs;
    std::unique_ptr<qv::InMemorySecureStore> m_secure;
};

}  // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The process itself starts with a temporary home too.
    qv::test::TempHome processHome;
    ::testing::InitGoogleTest(&argc, argv);
    qv::HttpClient::setLoopbackOnly(true);  // a request to any other address fails loudly
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("quarvex-test"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestIsolation);
    return RUN_ALL_TESTS();
}
