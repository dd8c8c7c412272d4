/*
 * Checks the fixed catalogue of material groups and subcategories, and the text in which a chosen
 * pair is stored. The catalogue is walked whole to prove that each pair survives being written and
 * read back, while a table covers the texts that need a rule or must be refused. Lookups by name
 * and the uniqueness of subcategory names come last, since reading a bare name depends on them.
 */
#include "presentation/features/materials/state/material_category_catalog.h"

#include <QSet>

#include <gtest/gtest.h>

namespace qv {
namespace {

using CatalogSelection = std::optional<MaterialCategorySelection>;

TEST(MaterialCategoryCatalogTest, EveryPairRoundTripsThroughItsStoredTextWithBlanksAround) {
    int pairs = 0;
    for (const MaterialCategoryGroup &group : MaterialCategoryCatalog::groups()) {
        EXPECT_GE(group.subcategories.size(), 3) << group.name.toStdString();
        EXPECT_FALSE(group.description.isEmpty());
        for (const MaterialSubcategory &sub : group.subcategories) {
            ++pairs;
            EXPECT_FALSE(sub.description.isEmpty()) << sub.name.toStdString();
            const MaterialCategorySelection pair{group.name, sub.name};
            const QString stored = pair.storedValue();
            EXPECT_EQ(stored, group.name + " > " + sub.name);
            // Blanks are accepted around the whole text and around each name, as long as the
            // separator keeps a space on both sides.
            for (const QString &text : {stored, "  " + stored + "\t", "  " + group.name + "  >  " + sub.name + " "}) {
                EXPECT_EQ(MaterialCategoryCatalog::resolveFromStored(text), CatalogSelection(pair)) << text.toStdString();
            }
        }
    }
    // The totals are fixed here, so adding or removing a group or subcategory has to be matched in
    // this test.
    EXPECT_EQ(MaterialCategoryCatalog::groups().size(), 18);
    EXPECT_EQ(pairs, 94);
}

TEST(MaterialCategoryCatalogTest, ResolutionOfStoredTexts) {
    struct Case {
        QString text;
        CatalogSelection expected;
    };
    // A group alone gets a subcategory of its own: "Vidros" gives Branco. A subcategory alone
    // finds its group: "Jornal" gives Papel e Papelão. Letter case counts, the separator needs its
    // spaces, and a third part is refused.
    const QList<Case> cases = {
        {"Vidros", MaterialCategorySelection{"Vidros", "Branco"}},
        {" Jornal ", MaterialCategorySelection{"Papel e Papelão", "Jornal"}},
        // The first group holding the name wins.
        {"Misto", MaterialCategorySelection{"Plásticos", "Misto"}},
        {"Vidros > Misto", MaterialCategorySelection{"Vidros", "Misto"}},
        {"Eletroeletrônicos (E-lixo) > TVs", MaterialCategorySelection{"Eletroeletrônicos (E-lixo)", "TVs"}},
        // A known group with a name that is not its own subcategory falls back
        // to the whole text, which names nothing.
        {"Vidros > PET", std::nullopt},
        {"vidros", std::nullopt},
        {"Vidros>Branco", std::nullopt},
        {"Vidros > Branco > Extra", std::nullopt},
        {"Cobre velho", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MaterialCategoryCatalog::resolveFromStored(c.text), c.expected);
    }
}

TEST(MaterialCategoryCatalogTest, FormatsAndLooksUpByExactTrimmedNames) {
    // A blank side is left out together with the separator, so one name stands alone and two
    // blanks give an empty text.
    EXPECT_EQ(MaterialCategoryCatalog::formatStored("  ", "PET"), "PET");
    EXPECT_EQ(MaterialCategoryCatalog::formatStored(" Vidros ", " "), "Vidros");
    EXPECT_EQ(MaterialCategoryCatalog::formatStored(" ", " "), "");
    EXPECT_EQ(MaterialCategoryCatalog::formatStored(" Vidros", "Verde "), "Vidros > Verde");
    EXPECT_EQ(MaterialCategoryCatalog::valueForSave(std::nullopt), "");
    EXPECT_EQ(MaterialCategoryCatalog::valueForSave(MaterialCategorySelection{"Borracha", "Pneus"}), "Borracha > Pneus");

    const MaterialCategoryGroup *metals = MaterialCategoryCatalog::findGroup(" Metais Não Ferrosos ");
    // Stops the test here on a null group, since the lookups below dereference it.
    ASSERT_NE(metals, nullptr);
    EXPECT_EQ(metals->name, "Metais Não Ferrosos");
    EXPECT_EQ(MaterialCategoryCatalog::findGroup("Metais Nao Ferrosos"), nullptr) << "accents count";
    EXPECT_EQ(MaterialCategoryCatalog::findGroup(""), nullptr);
    const MaterialSubcategory *lead = MaterialCategoryCatalog::findSubcategory(*metals, "Chumbo");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->description, "Chumbo de baterias/peças; exige cuidados ambientais.");
    EXPECT_EQ(MaterialCategoryCatalog::findSubcategory(*metals, " "), nullptr);
    // PET exists in the catalogue, but the search stays within the group it is given.
    EXPECT_EQ(MaterialCategoryCatalog::findSubcategory(*metals, "PET"), nullptr);

    // "Misto" is the only subcategory name shared by two groups.
    QMap<QString, int> seen;
    for (const MaterialCategoryGroup &group : MaterialCategoryCatalog::groups()) {
        for (const MaterialSubcategory &sub : group.subcategories) {
            ++seen[sub.name];
        }
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        // A bare name is therefore ambiguous for "Misto" alone, the one case where the order of
        // the groups decides. Another repeated name would make its result depend on that order
        // too.
        EXPECT_EQ(it.value(), it.key() == "Misto" ? 2 : 1) << it.key().toStdString();
    }
}

}  // namespace
}  // namespace qv
