// A material's colour: eight scheme roles in turn, lightened and held within
// a readable lightness, with the fallbacks of a scheme that lacks a role.
#include "presentation/features/inventory/widgets/inventory_colours.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Changes only the primary role of the light scheme. The tests read the result at index 0, the
// place in the cycle that takes its colour from primary.
AppColors colourSchemeOf(QRgb primary) {
    AppColors c = AppColors::light();
    c.primary = QColor::fromRgb(primary);
    return c;
}

TEST(InventoryColoursTest, TheIndexCyclesThroughEightColoursAndNeverGoesNegative) {
    const AppColors scheme = AppColors::light();
    for (int index : {0, 1, 5, 7}) {
        EXPECT_EQ(inventoryColourForIndex(scheme, index), inventoryColourForIndex(scheme, index + 8)) << index;
        EXPECT_EQ(inventoryColourForIndex(scheme, index), inventoryColourForIndex(scheme, index + 80)) << index;
    }
    // In C++ -1 % 8 is -1, so a plain remainder would not do: a negative index has to wrap from
    // the end, -1 to 7 and -8 to 0.
    EXPECT_EQ(inventoryColourForIndex(scheme, -1), inventoryColourForIndex(scheme, 7));
    EXPECT_EQ(inventoryColourForIndex(scheme, -8), inventoryColourForIndex(scheme, 0));
    EXPECT_NE(inventoryColourForIndex(scheme, 0), inventoryColourForIndex(scheme, 1));
}

TEST(InventoryColoursTest, LightnessIsRaisedByAStepAndHeldBetweenAQuarterAndFourFifths) {
    // The third case lies between the bounds: 0x336699 has channels from 51 to 153, so its HSL
    // lightness is (51 + 153) / 2 / 255 = 0.40, and the step of 0.08 gives 0.48.
    const struct {
        QRgb primary;
        double lightness;
    } cases[] = {
        {0xFF000000, 0.25},  // black: raised to the floor
        {0xFFFFFFFF, 0.80},  // white: held at the ceiling
        {0xFF336699, QColor(0xFF336699).lightnessF() + 0.08},
    };
    for (const auto &c : cases) {
        const QColor shown = inventoryColourForIndex(colourSchemeOf(c.primary), 0);
        EXPECT_NEAR(shown.lightnessF(), c.lightness, 0.01) << QColor(c.primary).name().toStdString();
    }
    const QColor blue = inventoryColourForIndex(colourSchemeOf(0xFF336699), 0);
    EXPECT_NEAR(blue.hslHueF(), QColor(0xFF336699).hslHueF(), 0.01) << "the hue stays";
}

TEST(InventoryColoursTest, MissingRolesFallBackToTheirNeighbours) {
    AppColors scheme = AppColors::light();
    // A default QColor is invalid, which is how a scheme says that it lacks a role.
    scheme.tertiary = QColor();
    scheme.primaryContainer = QColor();
    scheme.secondaryContainer = QColor();
    scheme.outlineVariant = QColor();
    const QList<QColor> palette = inventoryColourPalette(scheme);
    ASSERT_EQ(palette.size(), 8);
    // The palette holds the roles as they are, before any lightening, so plain equality works
    // here. Places 2, 3, 4 and 7 show the substitutes; 5 and 6 show roles that were left in place.
    EXPECT_EQ(palette.at(2), scheme.secondary);
    EXPECT_EQ(palette.at(3), scheme.primary);
    EXPECT_EQ(palette.at(4), scheme.secondary);
    EXPECT_EQ(palette.at(5), scheme.tertiaryContainer);
    EXPECT_EQ(palette.at(6), scheme.error);
    EXPECT_EQ(palette.at(7), scheme.onSurface);
}

}  // namespace
