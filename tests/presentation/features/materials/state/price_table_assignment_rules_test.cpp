/*
 * Checks how contacts become options for a price table and how ticks on those options become
 * stored assignments. Contacts are first reduced to one option per key; an option is then looked
 * up in the assignments under its id, its name and its code. A save sends only the ticks that
 * changed, and its result is merged into the loaded assignments. The merge has to clear the older
 * keys of a sent option, because the membership check looks at all of them.
 */
#include "presentation/features/materials/state/price_table_assignment_rules.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

ContactSummary assignSummary(const QString &name, std::optional<QString> id, std::optional<QString> code = std::nullopt) {
    return ContactSummary{.nome = name, .id = std::move(id), .codigo = std::move(code)};
}

// Sets the key to the id in lower case, so a test states the id once and both stay in step.
CounterpartyOption assignOption(const QString &id, const QString &label, std::optional<QString> code = std::nullopt) {
    return CounterpartyOption{.key = id.toLower(), .label = label, .id = id, .code = std::move(code)};
}

TEST(PriceTableAssignmentRulesTest, OptionsKeepOneEntryPerIdAndSortByLabelIgnoringCase) {
    // Seven contacts leave four options. A repeated id keeps the first contact, a contact without
    // an id is left out, and "ab" replaces "AB" because both give the same lower-case key.
    const QList<CounterpartyOption> options = counterpartyOptionsFrom({
        assignSummary("zeca", " 7 ", " C-7 "),
        assignSummary("Ana", "3"),
        assignSummary("Ana de novo", "3"),  // the same id: skipped
        assignSummary("Sem id", std::nullopt),
        assignSummary("ID 9", "9"),
        assignSummary("bruno", "AB"),
        assignSummary("Bruno outro", "ab"),  // the same key: takes the place
    });
    QStringList labels;
    for (const CounterpartyOption &o : options) {
        labels.append(o.label);
    }
    EXPECT_EQ(labels, (QStringList{"Ana", "Bruno outro", "ID 9", "zeca"}));
    EXPECT_EQ(options[3].key, "7");
    EXPECT_EQ(options[3].id, "7");
    EXPECT_EQ(options[3].code, QString("C-7"));
    EXPECT_EQ(options[0].code, std::nullopt);
    EXPECT_EQ(counterpartyOptionSubtitle(options[3]), "Cliente/Fornecedor • ID: 7 • Código: C-7");
    EXPECT_EQ(counterpartyOptionSubtitle(options[0]), "Cliente/Fornecedor • ID: 3");
}

TEST(PriceTableAssignmentRulesTest, TheFirstKeyThatNamesATableDecides) {
    const CounterpartyOption ana = assignOption("12", "Ana Souza", "c-1");
    // The order matters: id, then label in lower case, then code, and the first key with a usable
    // table name wins.
    EXPECT_EQ(counterpartyCandidateKeys(ana), (QStringList{"12", "ana souza", "c-1"}));
    struct Case {
        QMap<QString, QString> assignments;
        QString assigned;
        bool onAtacado;
    };
    // In the second row the id decides for "Varejo", yet membership in "Atacado" is also true
    // through the name. In the third the blank value under the id is passed over, and " atacado "
    // under the code is trimmed and matched without regard to case.
    const QList<Case> cases{
        {{}, "Padrão", false},
        {{{"12", "Varejo"}, {"ana souza", "Atacado"}}, "Varejo", true},  // the name key still counts
        {{{"12", "  "}, {"c-1", " atacado "}}, "atacado", true},
        {{{"outra", "Atacado"}}, "Padrão", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(assignedTableForOption(ana, c.assignments), c.assigned);
        EXPECT_EQ(isOptionAssignedToTable(ana, "Atacado", c.assignments), c.onAtacado);
    }
    // A blank table name matches nothing, not even a blank assignment stored under the option's
    // id.
    EXPECT_FALSE(isOptionAssignedToTable(ana, "  ", {{"12", "  "}}));
}

TEST(PriceTableAssignmentRulesTest, OnlyChangedTicksAreSentEachByItsId) {
    const QList<CounterpartyOption> options{assignOption("1", "Ana"), assignOption("2", "Bruno"), assignOption("3", "Carla"),
                                            assignOption("4", "Davi")};
    const QSet<QString> before{"1", "2"};
    const QSet<QString> after{"1", "3"};
    // "1" is ticked in both sets and "4" in neither, so both are left out. "2" lost its tick and
    // returns to the default table, and "3" gained one and gets the trimmed table name.
    EXPECT_EQ(changedAssignments(options, " Atacado ", before, after),
              (QMap<QString, QString>{{"2", "Padrão"}, {"3", "Atacado"}}));
    EXPECT_TRUE(changedAssignments(options, "Atacado", before, before).isEmpty());
    // On the default table a new tick and a removed one both mean the default table.
    EXPECT_EQ(changedAssignments(options, "Padrão", {"1"}, {"2"}),
              (QMap<QString, QString>{{"1", "Padrão"}, {"2", "Padrão"}}));
}

TEST(PriceTableAssignmentRulesTest, AStoredSaveReplacesTheSentOptionsKeysByTheirId) {
    const QList<CounterpartyOption> options{assignOption("1", "Ana", "c-1"), assignOption("2", "Bruno")};
    // Ana is stored under her name and her code, but not under her id. Saving id "1" must remove
    // both old entries, while Bruno was not sent and keeps his name key.
    const QMap<QString, QString> loaded{{"ana", "Atacado"}, {"c-1", "Atacado"}, {"bruno", "Varejo"}};
    const QMap<QString, QString> after = assignmentsAfterSave(loaded, options, {{"1", "Padrão"}});
    EXPECT_EQ(after, (QMap<QString, QString>{{"1", "Padrão"}, {"bruno", "Varejo"}}));
    // A leftover "ana" or "c-1" entry would make this true, since every candidate key is looked
    // at.
    EXPECT_FALSE(isOptionAssignedToTable(options[0], "Atacado", after));
}

TEST(PriceTableAssignmentRulesTest, TheFilterLooksAtLabelKindAndCode) {
    const CounterpartyOption ana = assignOption("1", "Ana Souza", "XZ-9");
    // Blank text lets every option through; "forn" and "cliente/" match the kind
    // "Cliente/Fornecedor".
    for (const char *text : {"", "  ", "souza", "ANA", "forn", "cliente/", "xz-"}) {
        EXPECT_TRUE(counterpartyOptionMatches(ana, text)) << text;
    }
    // The id is not searched, so "1" finds nothing although it is Ana's id.
    for (const char *text : {"bruno", "9x", "1"}) {
        EXPECT_FALSE(counterpartyOptionMatches(ana, text)) << text;
    }
}

TEST(PriceTableAssignmentRulesTest, ReadAssignmentsAreNormalisedAndBlankOnesDropped) {
    // Keys are trimmed and put in lower case, table names are only trimmed. A blank on either side
    // drops the entry.
    EXPECT_EQ(normalizedAssignments({{" Cliente 7 ", " Atacado "}, {"  ", "Varejo"}, {"8", " "}}),
              (QMap<QString, QString>{{"cliente 7", "Atacado"}}));
}

}  // namespace
