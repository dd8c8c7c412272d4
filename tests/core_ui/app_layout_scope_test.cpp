/*
 * Checks that the nearest widget carrying the layout mark, the widget itself included, decides
 * whether the layout is desktop.
 */
#include "core_ui/widgets/app_layout_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;

TEST(AppLayoutScopeTest, TheNearestMarkedAncestorDecidesAndUnmarkedMeansDesktop) {
    QWidget root;
    auto *middle = new QWidget(&root);
    auto *leaf = new QWidget(middle);
    EXPECT_EQ(AppLayoutScope::maybeOf(leaf), nullptr);
    EXPECT_TRUE(AppLayoutScope::isDesktop(leaf));
    EXPECT_TRUE(AppLayoutScope::isDesktop(nullptr));

    // A mark set to false still counts as a mark: maybeOf() finds the widget by the property's
    // presence, not by its value.
    root.setProperty(AppLayoutScope::kProperty, false);
    EXPECT_EQ(AppLayoutScope::maybeOf(leaf), &root);
    EXPECT_FALSE(AppLayoutScope::isDesktop(leaf));

    middle->setProperty(AppLayoutScope::kProperty, true);
    EXPECT_EQ(AppLayoutScope::maybeOf(leaf), middle);
    EXPECT_TRUE(AppLayoutScope::isDesktop(leaf));
    EXPECT_FALSE(AppLayoutScope::isDesktop(&root));
}
