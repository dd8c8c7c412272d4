#pragma once

#include "core/write_confirmation/write_confirmation_gate.h"

namespace qv::test {

// A prompt of the write gate that answers every typed-code confirmation with
// `answer` and counts how often it was asked.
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

}  // namespace qv::test
