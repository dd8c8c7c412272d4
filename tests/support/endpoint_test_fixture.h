#pragma once

#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/write_confirmation/write_confirmation_gate.h"

#include <QStringList>
#include <QUrl>

namespace qv::test {

// Answers every typed-code confirmation of the write gate with `answer` and
// counts the questions.
class ScriptedWritePrompt : public WriteConfirmationPrompt {
public:
    explicit ScriptedWritePrompt(bool answer = true) : answer(answer) {}
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return answer;
    }
    bool answer = true;
    int asked = 0;
};

// The ground of an endpoint family's tests: a logged-in session against the
// fake service, and the debug lines the client prints while the test runs.
class EndpointTestFixture : public ServiceTestFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // "METHOD /raw/path?query" of every request the service received, in order;
    // the query in the given form.
    QStringList sent(QUrl::ComponentFormattingOptions queryFormat = QUrl::FullyEncoded) const;

    // Installs a prompt that answers the gate's questions; the gate keeps it
    // until the fixture's TearDown.
    std::shared_ptr<ScriptedWritePrompt> installWritePrompt(bool answer);

    QStringList printed;

private:
    int m_printSink = 0;
};

}  // namespace qv::test
