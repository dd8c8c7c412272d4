#pragma once

#include "core/write_confirmation/write_confirmation_gate.h"

namespace qv::test {

// A prompt of the write gate that refuses every confirmation and counts how
// often it was asked.
class RefusingPrompt final : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return false;
    }
    int asked = 0;
};

}  // namespace qv::test
