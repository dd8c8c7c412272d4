/*
 * Checks the fixed catalogue of units: its size and order, the aliases that lead to its codes, and
 * the lookups built on both. Stored text is resolved to a catalogue option first, and the tests
 * for saving and counting units show what becomes of text that resolves and text that does not.
 * The tables carry the spelling limits, such as which spaces and accents still match, so a looser
 * or stricter comparison shows up as a failing row.
 */
#include "presentation/features/materials/state/material_unit_catalog.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MaterialUnitCatalogTest, TheCatalogueHoldsSevenGroupsOfTwentyThreeUnitsWithKnownAliases) {
    // The counter and the set have separate jobs: the set folds equal codes together, so it serves
    // for the alias check below, while the counter gives the true number of entries.
    int units = 0;
    QSet<QString> codes;
    for (const MaterialUnitGroup &group : MaterialUnitCatalog::groups()) {
        EXPECT_FALSE(group.units.isEmpty()) << group.name.toStdString();
        for (const MaterialUnitOption &option : group.units) {
            ++units;
            codes.insert(option.code);
        }
    }
    EXPECT_EQ(MaterialUnitCatalog::groups().size(), 7);
    EXPECT_EQ(units, 23);
    EXPECT_EQ(MaterialUnitCatalog::groups().first().name, "Peso (mais usadas)");
    EXPECT_EQ(MaterialUnitCatalog::groups().last().units.last().code, "CONT");
    // Every alias points at a unit of the catalogue.
    EXPECT_EQ(MaterialUnitCatalog::aliases().size(), 30);
    for (const auto &[alias, code] : MaterialUnitCatalog::aliases()) {
        EXPECT_TRUE(codes.contains(code)) << alias.toStdString();
    }
    const MaterialUnitOption *kg = MaterialUnitCatalog::findUnit("KG");
    // Ends the test when the unit is absent, since the lines below dereference the pointer.
    ASSERT_NE(kg, nullptr);
    EXPECT_EQ(kg->displayLabel(), QString::fromUtf8("KG — Quilograma"));
    EXPECT_EQ(kg->examples.join(", "), QString::fromUtf8("Cobre mel, Alumínio, Ferro, Papelão, Placas eletrônicas"));
    // The default of a new material is a KG of its own, not the catalogue's.
    EXPECT_EQ(MaterialUnitCatalog::newMaterialDefault().code, "KG");
    EXPECT_NE(MaterialUnitCatalog::newMaterialDefault().description, kg->description);
}

TEST(MaterialUnitCatalogTest, StoredTextsResolveByCodeThenByAlias) {
    struct Case {
        QString text;
        QString group;  // empty: resolves to none
        QString code;
    };
    const QString weight = "Peso (mais usadas)";
    // Case and outer spaces do not matter, and "k g" or "M 3" match despite the inner space. "big
    // bag" is found with one space but not with two. Accents count: "PECA" and "pç" lead to "PÇ",
    // whereas "Peça" leads nowhere.
    const QList<Case> cases = {
        {"KG", weight, "KG"},
        {" kg ", weight, "KG"},
        {"k g", weight, "KG"},
        {"quilo", weight, "KG"},
        {"QUILO", weight, "KG"},
        {"Quilograma", weight, "KG"},
        {"qUILOGRAMA", weight, "KG"},
        {"m3", "Volume", QString::fromUtf8("M³")},
        {"M 3", "Volume", QString::fromUtf8("M³")},
        {QString::fromUtf8("m³"), "Volume", QString::fromUtf8("M³")},
        {"m2", QString::fromUtf8("Área"), QString::fromUtf8("M²")},
        {"PECA", "Quantidade (unidade)", QString::fromUtf8("PÇ")},
        {"pc", "Quantidade (unidade)", QString::fromUtf8("PÇ")},
        {QString::fromUtf8("pç"), "Quantidade (unidade)", QString::fromUtf8("PÇ")},
        {"big bag", "Embalagem / Armazenamento", "BAG"},
        {QString::fromUtf8("contêiner"), "Veículos e Grandes Itens", "CONT"},
        {"BIG  BAG", {}, {}},
        {QString::fromUtf8("Peça"), {}, {}},
        {"Sucata", {}, {}},
        {"   ", {}, {}},
        {"", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<MaterialUnitSelection> resolved = MaterialUnitCatalog::resolveFromStored(c.text);
        if (c.group.isEmpty()) {
            EXPECT_FALSE(resolved.has_value());
            // A row that resolves to none has nothing further to compare, and reading the empty
            // optional below would be undefined.
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->groupName, c.group);
        EXPECT_EQ(resolved->unit.code, c.code);
        // The catalogue's own option, whatever the spelling.
        EXPECT_EQ(resolved->unit, *MaterialUnitCatalog::findUnit(c.code));
    }
}

TEST(MaterialUnitCatalogTest, CodeToStoreAndCountedUnits) {
    // Text that resolves is saved as its catalogue code, and a shown label such as "KG —
    // Quilograma" goes back to "KG". Unknown text is cut at a spaced dash and trimmed: " Balde -
    // 20 litros " becomes "Balde". "BIG  BAG" resolves to nothing, so it keeps both inner spaces.
    const std::pair<QString, QString> saved[] = {
        {"m3", QString::fromUtf8("M³")},
        {"cx", "CX"},
        {"quilo", "KG"},
        {QString::fromUtf8("KG — Quilograma"), "KG"},
        {QString::fromUtf8("Fardão — grande"), QString::fromUtf8("Fardão")},
        {" Balde - 20 litros ", "Balde"},
        {QString::fromUtf8(" Peça "), QString::fromUtf8("Peça")},
        {"BIG  BAG", "BIG  BAG"},
        {"  ", ""},
    };
    for (const auto &[text, code] : saved) {
        EXPECT_EQ(MaterialUnitCatalog::codeForSave(text), code) << text.toStdString();
    }

    // Aliases count like their units, so "PECA" and "BIG BAG" are true. "Peça" resolves to no unit
    // and is therefore not counted, nor is blank text.
    const std::pair<QString, bool> counted[] = {
        {"UN", true},    {QString::fromUtf8("pç"), true}, {"PC", true},    {"PECA", true},
        {"BIG BAG", true}, {"CONT", true},              {"kit", true},   {"KG", false},
        {"LOTE", false}, {"CARGA", false},             {QString::fromUtf8("Peça"), false}, {"", false},
    };
    for (const auto &[text, expected] : counted) {
        EXPECT_EQ(MaterialUnitCatalog::isCountBasedUnit(text), expected) << text.toStdString();
    }
}

TEST(MaterialUnitCatalogTest, GroupLookupIsByExactTrimmedName) {
    ASSERT_NE(MaterialUnitCatalog::findGroup(" Volume "), nullptr);
    EXPECT_EQ(MaterialUnitCatalog::findGroup(" Volume ")->units.first().code, "L");
    // Group names are case sensitive, unlike unit codes, where "mm" below finds its group.
    EXPECT_EQ(MaterialUnitCatalog::findGroup("volume"), nullptr);
    EXPECT_EQ(MaterialUnitCatalog::findGroup(""), nullptr);
    ASSERT_NE(MaterialUnitCatalog::findGroupForUnit("mm"), nullptr);
    EXPECT_EQ(MaterialUnitCatalog::findGroupForUnit("mm")->name, "Comprimento");
    EXPECT_EQ(MaterialUnitCatalog::aliasToCode(" big bag "), "BAG");
    // "M³" is a code and not an alias, so this lookup gives an empty text for it.
    EXPECT_EQ(MaterialUnitCatalog::aliasToCode(QString::fromUtf8("M³")), "");
}

}  // namespace
}  // namespace qv
