// Entry of every test program: one application object (offscreen), a temporary
// home for each test, and a fresh state container whose stores are in-memory
// ones. Everything a test leaves behind lives in the container, so emptying it
// at the start and at the end of each test is the whole isolation. The
// application object is the lowest the program's layer needs: QCoreApplication
// below the widgets, QGuiApplication where images are drawn (QV_TEST_GUI),
// QApplication for widgets (QV_TEST_WIDGETS), whose programs also record the
// shared snack's messages.
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#if defined(QV_TEST_WIDGETS)
#include "core_ui/window/interface_look.h"
#endif

#if defined(QV_TEST_WIDGETS)
#include "feedback_recorder.h"
#include "presentation/widgets/input/focus_wheel_guard.h"
#include "presentation/widgets/link_opener.h"

#include <QTest>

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

#if defined(QV_TEST_WIDGETS)
// No test opens a real address: one that reaches the browser without putting
// its own recorder in place fails.
class RefusingLinkOpener final : public qv::LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        ADD_FAILURE() << "a test tried to open " << url.toString().toStdString();
        return false;
    }
};
#endif

class PerTestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override {
        m_home = std::make_unique<qv::test::TempHome>();
        m_prefs = std::make_shared<qv::InMemoryKeyValuePreferences>();
        m_secure = std::make_shared<qv::InMemorySecureStore>();
        // Nothing may leave the machine: the public addresses point at a closed
        // loopback port unless the test sets its own.
        qputenv("QV_INTERNET_PROBE_URL", "http://127.0.0.1:9/generate_204");
        qputenv("QV_INTERNET_SITE_URL", "http://127.0.0.1:9/");
        qputenv("QV_VIACEP_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_BRASILAPI_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_AWESOMEAPI_CEP_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_APICEP_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_NOMINATIM_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_PHOTON_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_GOOGLE_GEOCODING_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_MAPS_CO_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_GOOGLE_PLACES_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_OSRM_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_GOOGLE_DIRECTIONS_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_MAPS_WEB_BASE_URL", "http://127.0.0.1:9");
        qputenv("QV_MESSAGING_SHARE_BASE_URL", "http://127.0.0.1:9");
        qunsetenv("QV_GOOGLE_GEOCODING_KEY");
        startState();
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        qv::AppScope::resetRoot();
        qv::Clock::setCurrent(nullptr);
        m_prefs.reset();
        m_secure.reset();
        m_home.reset();
    }

    // An empty container over this test's stores.
    void startState() {
        qv::AppScope::resetRoot();
        qv::AppScope &root = qv::AppScope::root();
        root.overrideWith<qv::KeyValuePreferences>([prefs = m_prefs](qv::AppScope &) { return prefs; });
        root.overrideWith<qv::SecureStore>([secure = m_secure](qv::AppScope &) { return secure; });
#if defined(QV_TEST_WIDGETS)
        // Each test's mouse starts long after the last test's: a dialog a
        // test opens is never taken for one shown under the last test's
        // click (the dialogs ignore a double click's second half).
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
        root.overrideInstance<qv::QuarvFeedbackObserver>(std::make_shared<qv::test::FeedbackRecorder>());
        root.overrideWith<qv::LinkOpener>([](qv::AppScope &) { return std::make_shared<RefusingLinkOpener>(); });
#endif
        // The service too, unless the test sets its own address.
        qv::setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"));
        qv::setServiceDomainOverride({});
    }

private:
    std::unique_ptr<qv::test::TempHome> m_home;
    std::shared_ptr<qv::InMemoryKeyValuePreferences> m_prefs;
    std::shared_ptr<qv::InMemorySecureStore> m_secure;
};

PerTestIsolation *g_isolation = nullptr;

}  // namespace

namespace qv::test {

void restartApplicationState() { g_isolation->startState(); }

}  // namespace qv::test

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The process itself starts with a temporary home too.
    qv::test::TempHome processHome;
    ::testing::InitGoogleTest(&argc, argv);
    qv::test::instalarGuardaDeSenhasNoLog();
    qv::HttpClient::setLoopbackOnly(true);  // a request to any other address fails loudly
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("quarvex-test"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
#if defined(QV_TEST_WIDGETS)
    // The program's interface face and the toolkit's Portuguese, as its start sets them.
    qv::applyInterfaceFace();
    qv::installToolkitTranslations(&app);
#endif
#if defined(QV_TEST_WIDGETS)
    // The wheel rule of the program's start (src/app/main.cpp).
    qv::FocusWheelGuard::install(&app);
#endif
    g_isolation = new PerTestIsolation;
    ::testing::UnitTest::GetInstance()->listeners().Append(g_isolation);
    return RUN_ALL_TESTS();
}
