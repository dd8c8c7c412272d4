// How the origin material field names a material and which materials it lets
// the user choose.
#include "presentation/features/produtos_recuperados/state/origem_material_search_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

MaterialItem material(const QString &id, const QString &code, const QString &name) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    return item;
}

}  // namespace

// The code is trimmed before it is tested for being empty, so three spaces give the same result as
// no code: the name alone, without a dash. It stays text, which keeps the leading zero of "07".
TEST(OrigemMaterialSearchRules, LabelAndCodeLineShowTheTrimmedCodeOnlyWhenThereIsOne) {
    struct Case {
        QString code;
        QString label;
        QString codeLine;
    };
    const Case cases[] = {
        {u"12"_s, u"12 — Cobre mel"_s, u"Codigo: 12"_s},
        {u"  07 "_s, u"07 — Cobre mel"_s, u"Codigo: 07"_s},
        {QString(), u"Cobre mel"_s, QString()},
        {u"   "_s, u"Cobre mel"_s, QString()},
    };
    for (const Case &c : cases) {
        const MaterialItem item = material(u"3"_s, c.code, u"Cobre mel"_s);
        EXPECT_EQ(origemMaterialLabel(item), c.label) << c.code.toStdString();
        EXPECT_EQ(origemMaterialCodeLine(item), c.codeLine) << c.code.toStdString();
    }
}

TEST(OrigemMaterialSearchRules, OnlyAPositiveWholeIdCanBeChosen) {
    struct Case {
        QString id;
        std::optional<qint64> chosen;
    };
    // Spaces around the number are accepted, so " 7 " gives 7. "5.0" is refused although its value
    // is whole, and so are zero and negative ids.
    const Case cases[] = {
        {u"12"_s, 12}, {u" 7 "_s, 7},         {u"0"_s, std::nullopt},   {u"-3"_s, std::nullopt},
        {u"5.0"_s, std::nullopt}, {u"abc"_s, std::nullopt}, {QString(), std::nullopt},
    };
    // Code and name are filled in for each case, so only the id can cause a refusal.
    for (const Case &c : cases) {
        EXPECT_EQ(origemMaterialChoosableId(material(c.id, u"1"_s, u"X"_s)), c.chosen) << c.id.toStdString();
    }
}
