#pragma once

#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "scripted_write_prompt.h"
#include "seeded_yard.h"
#include "service_test_fixture.h"

#include <memory>

namespace qv::test {

// The seeded yard behind a signed-in session whose every write confirmation is
// granted, and a fresh local data source to read and write through.
class SeededYardWriteFixture : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        SeededYard::seed(service);
        saveTestSession(QStringLiteral("tok-y"), QStringLiteral("1012"), QStringLiteral("key-y"));
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        ds = SalesLocalDataSource();
    }

    SalesLocalDataSource ds;
};

}  // namespace qv::test
