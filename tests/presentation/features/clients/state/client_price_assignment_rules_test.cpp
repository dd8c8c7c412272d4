/*
 * Pins down how a client row is tied to a price table through a map keyed by id, code or name. The
 * tests start from the ordered list of candidate keys, then cover reading the table, choosing one
 * key to write, writing all keys and removing them again. They end with the order of the table
 * names and with the texts that guard a client's deletion. The map's code and name keys are lower
 * case, so a row finds them through the lower-cased form of its own values.
 */
#include "presentation/features/clients/state/client_price_assignment_rules.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Stores the values as given, spaces included, so trimming is left to the rules under test.
ContactSummary keyedClient(std::optional<QString> id, std::optional<QString> codigo, const QString &nome) {
    ContactSummary c;
    c.id = std::move(id);
    c.codigo = std::move(codigo);
    c.nome = nome;
    return c;
}

}  // namespace

TEST(ClientPriceAssignmentRules, CandidateKeysGoIdCodeNameEachTrimmedThenLowerCased) {
    // A spelling that lower-cases to itself is listed once: "17" gives one key, "A-9" gives two.
    // The blank code below adds none.
    EXPECT_EQ(candidateKeys(keyedClient("17", "A-9", " Ana ")), QStringList({"17", "A-9", "a-9", "Ana", "ana"}));
    EXPECT_EQ(candidateKeys(keyedClient(std::nullopt, "  ", "ana")), QStringList({"ana"}));
}

TEST(ClientPriceAssignmentRules, TheShownTableIsTheFirstKeyWithOneIdBeforeCodeBeforeName) {
    // "a-9" is in lower case here, so the row with code "A-9" misses on its first spelling and
    // hits on the second.
    const QMap<QString, QString> assignments = {{"17", "Atacado"}, {"a-9", "Varejo"}, {"ana", "Sucata"}, {"bia", " "}};
    struct Case {
        ContactSummary row;
        QString table;
        bool stored;
    };
    const QList<Case> cases = {
        {keyedClient("17", "A-9", "Ana"), "Atacado", true},
        {keyedClient(std::nullopt, "A-9", "Ana"), "Varejo", true},
        {keyedClient(std::nullopt, std::nullopt, "ANA"), "Sucata", true},
        {keyedClient("99", std::nullopt, "Bia"), "Padrão", true},  // a blank table is no table, but the key is there
        {keyedClient("98", "Z", "Zé"), "Padrão", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.nome.toStdString());
        EXPECT_EQ(resolveAssignedTable(c.row, assignments), c.table);
        EXPECT_EQ(hasStoredAssignment(c.row, assignments), c.stored);
    }
}

TEST(ClientPriceAssignmentRules, ASingleAssignmentGoesUnderTheIdElseAKnownKeyElseCodeElseName) {
    const QMap<QString, QString> assignments = {{"ana", "Varejo"}};
    // The id wins even though "ana" is already in the map and "17" is not. Without an id, the key
    // in use comes before the code, so no second entry appears for the same client.
    EXPECT_EQ(selectAssignmentKey(keyedClient(" 17 ", "A-9", "Ana"), assignments), "17");
    EXPECT_EQ(selectAssignmentKey(keyedClient(std::nullopt, "A-9", "Ana"), assignments), "ana");
    EXPECT_EQ(selectAssignmentKey(keyedClient(std::nullopt, "A-9", "Beto"), assignments), "a-9");
    EXPECT_EQ(selectAssignmentKey(keyedClient(std::nullopt, std::nullopt, " Beto "), assignments), "beto");
}

TEST(ClientPriceAssignmentRules, AssigningSetsEveryKeyAndDeletingDropsOnlyThatClientsKeys) {
    const ContactSummary ana = keyedClient("17", "A-9", "Ana");
    const QMap<QString, QString> before = {{"17", "Varejo"}, {"ana", "Varejo"}, {"18", "Atacado"}};
    // A blank table name is stored as "Padrão" under each of the client's keys; it does not delete
    // them. Code and name are written in lower case only, and "18" belongs to another client and
    // stays as it was.
    const QMap<QString, QString> after = assignmentsWithTable(before, ana, "  ");
    EXPECT_EQ(after, (QMap<QString, QString>{{"17", "Padrão"}, {"a-9", "Padrão"}, {"ana", "Padrão"}, {"18", "Atacado"}}));
    // Back to the default, the keys stay: "Remover atribuição" is still offered.
    EXPECT_TRUE(hasStoredAssignment(ana, after));
    EXPECT_EQ(assignmentsWithoutClient(after, ana), (QMap<QString, QString>{{"18", "Atacado"}}));
}

TEST(ClientPriceAssignmentRules, TableNamesAreSortedWithTheDefaultFirst) {
    PriceTablesLoadResult tables;
    // The comparison is case-sensitive, so "atacado 2" follows "Varejo". It is listed although
    // tableIds has no entry for it.
    tables.priceTables = {{"Varejo", {}}, {"Atacado", {}}, {"Padrão", {}}, {"atacado 2", {}}};
    tables.tableIds = {{"Varejo", 3}, {"Atacado", 5}};
    EXPECT_EQ(priceTableNamesOf(tables), QStringList({"Padrão", "Atacado", "Varejo", "atacado 2"}));
    EXPECT_EQ(priceTableNamesOf(PriceTablesLoadResult{}), QStringList({"Padrão"}));
}

TEST(ClientPriceAssignmentRules, DeletionAsksForTheCodeElseTheNameInAnyCase) {
    const ContactSummary withCode = keyedClient("17", " A-9 ", "Ana");
    EXPECT_EQ(clientServiceKey(withCode), "17");
    EXPECT_EQ(clientServiceKey(keyedClient(std::nullopt, "A-9", "Ana")), "A-9");
    EXPECT_EQ(deletionConfirmationCode(withCode), "A-9");
    // Spaces and case are forgiven, but the hyphen is part of the code, so "a9" is refused.
    EXPECT_TRUE(deletionCodeMatches("a-9 ", "A-9"));
    EXPECT_FALSE(deletionCodeMatches("a9", "A-9"));
    const ContactSummary noCode = keyedClient("18", std::nullopt, " Beto Lima ");
    EXPECT_EQ(deletionConfirmationCode(noCode), "Beto Lima");
    EXPECT_TRUE(deletionCodeMatches("BETO LIMA", deletionConfirmationCode(noCode)));
}
