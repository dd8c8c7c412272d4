/*
 * Tables of settings and expected answers for two choices: which product the program runs as, and
 * whether the fiscal module is on. The product then decides the window title, the client value and
 * the login route.
 */
#include "core/app_product.h"
#include "core/config/environment.h"

#include <gtest/gtest.h>

using namespace qv;

// The whole trimmed word has to match: "MOTORISTA" gives coletas, but "motoristas" falls back to
// erp, as empty and unknown settings do.
TEST(AppProductTest, ProductSettingIsTrimmedAndCaseInsensitive) {
    const struct {
        const char *setting;
        AppProduct expected;
    } cases[] = {
        {"erp", AppProduct::erp},
        {"  ERP \t", AppProduct::erp},
        {"", AppProduct::erp},
        {"something else", AppProduct::erp},
        {"coletas", AppProduct::coletas},
        {" Coleta ", AppProduct::coletas},
        {"MOTORISTA", AppProduct::coletas},
        {"mOtOrIsTa\n", AppProduct::coletas},
        {"motoristas", AppProduct::erp},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(productFromSetting(QString::fromUtf8(c.setting)), c.expected) << c.setting;
    }
}

// These are exact strings, so a changed route or client value shows up here.
TEST(AppProductTest, ProductDecidesTitleClientValueAndLoginRoute) {
    EXPECT_EQ(AppProductConfig::materialAppTitleFor(AppProduct::erp), QStringLiteral("Quarvex Desktop"));
    EXPECT_EQ(AppProductConfig::materialAppTitleFor(AppProduct::coletas), QStringLiteral("Quarvex Coletas"));
    EXPECT_EQ(AppProductConfig::clientAppValueFor(AppProduct::erp), QStringLiteral("erp"));
    EXPECT_EQ(AppProductConfig::clientAppValueFor(AppProduct::coletas), QStringLiteral("coletas"));
    EXPECT_EQ(AppProductConfig::loginRouteFor(AppProduct::erp), QStringLiteral("/login"));
    EXPECT_EQ(AppProductConfig::loginRouteFor(AppProduct::coletas), QStringLiteral("/coletas/login"));
}

// A recognised setting wins over the address: "0" switches the module off even on port 5443. An
// empty or unknown one leaves the choice to the base URL, where 5443 gives on, with or without a
// path, and 5050 gives off.
TEST(AppProductTest, FiscalModuleSwitch) {
    const struct {
        const char *setting;
        const char *baseUrl;
        bool expected;
    } cases[] = {
        {"YES", "https://localhost:5050", true},
        {" true ", "https://localhost:5050", true},
        {"1", "https://localhost:5050", true},
        {"0", "https://localhost:5443", false},
        {"No", "https://localhost:5443", false},
        {"false", "https://localhost:5443", false},
        {"", "https://erp.example:5443", true},
        {"", "https://localhost:5050", false},
        {"maybe", "https://localhost:5443/api", true},
        {"maybe", "https://localhost:5050", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Environment::nfeModuleEnabledFor(QString::fromUtf8(c.setting), QString::fromUtf8(c.baseUrl)),
                  c.expected)
            << c.setting << " " << c.baseUrl;
    }
}
