/*
 * Clicks through a two-segment selector in its full and its compact form. Exactly one segment
 * stays checked throughout, and the signal comes only when a click changes the choice.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/widgets/map/map_view_type_selector.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

TEST(MapViewTypeSelectorTest, OneSegmentIsSelectedAndOnlyTheOtherOneIsChosen) {
    // A fresh selector for each form, starting on the street map, so both go through the same
    // clicks.
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        MapViewTypeSelector selector(MapViewType::padrao, compact);
        selector.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
        QToolButton *padrao = selector.segment(MapViewType::padrao);
        QToolButton *satelite = selector.segment(MapViewType::satelite);
        EXPECT_EQ(padrao->text(), compact ? u"Pad."_s : u"Padrão"_s);
        EXPECT_EQ(satelite->text(), compact ? u"Sat."_s : u"Satélite"_s);
        EXPECT_EQ(padrao->iconSize(), compact ? QSize(14, 14) : QSize(18, 18));
        // Segments in the order of the view types.
        EXPECT_LT(padrao->geometry().x(), satelite->geometry().x());
        EXPECT_TRUE(padrao->isChecked());
        EXPECT_FALSE(satelite->isChecked());

        // Spying starts once the selector is shown, so the count covers the clicks alone.
        QSignalSpy chosen(&selector, &MapViewTypeSelector::viewTypeChosen);
        // The selected segment again: nothing, and it stays selected.
        QTest::mouseClick(padrao, Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_TRUE(padrao->isChecked());
        QTest::mouseClick(satelite, Qt::LeftButton);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).value<MapViewType>(), MapViewType::satelite);
        EXPECT_TRUE(satelite->isChecked());
        EXPECT_FALSE(padrao->isChecked());
        // The rule belongs to whichever segment is selected now, not to the one it started with:
        // the count stays at 1.
        QTest::mouseClick(satelite, Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_TRUE(satelite->isChecked());
    }
}

}  // namespace
