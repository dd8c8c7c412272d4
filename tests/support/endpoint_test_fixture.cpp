/*
 * Prepares a saved session and a debug print capture on top of the service fixture, and undoes the
 * capture before the base is torn down. sent() flattens the service's log into comparable lines,
 * such as "GET /a?b=1".
 */
#include "core/state/app_scope.h"
#include "endpoint_test_fixture.h"

#include "core/logging/logger.h"

namespace qv::test {

void EndpointTestFixture::SetUp() {
    ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
    saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    m_printSink = addDebugPrintSink([this](const QString &line) { printed.append(line); });
}

void EndpointTestFixture::TearDown() {
    // The sink writes into this fixture through its captured pointer, so it must not outlive the
    // test.
    removeDebugPrintSink(m_printSink);
    ServiceTestFixture::TearDown();
}

QStringList EndpointTestFixture::sent(QUrl::ComponentFormattingOptions queryFormat) const {
    QStringList out;
    for (const RecordedRequest &r : service.requests()) {
        const QString query = r.query.toString(queryFormat);
        out.append(r.method + QLatin1Char(' ') + r.rawPath + (query.isEmpty() ? QString() : u'?' + query));
    }
    return out;
}

std::shared_ptr<ScriptedWritePrompt> EndpointTestFixture::installWritePrompt(bool answer) {
    auto prompt = std::make_shared<ScriptedWritePrompt>(answer);
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    return prompt;
}

}  // namespace qv::test
