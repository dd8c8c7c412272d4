#include "domain/entities/contact_summary.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ContactSummaryInitials, LettersOfOneOrSeveralWords) {
    struct Case {
        const char *name;
        const char *initials;
    };
    const Case cases[] = {
        {"maria", "MA"}, {"Jo", "JO"}, {"J", "J"}, {"   ", "?"}, {"", "?"},
        {"José da Silva", "JS"}, {"  ana \t  paula  ", "AP"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ContactSummary{.nome = QString::fromUtf8(c.name)}.initials(), QString::fromUtf8(c.initials)) << c.name;
    }
}
