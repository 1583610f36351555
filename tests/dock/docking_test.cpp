/*
 * Mounts the docking widget in a widget tester and follows one tree through a swap of layouts, two
 * removals and its own unmounting. Listener checks on both layouts show that the widget subscribes
 * only while it displays them.
 */
#include "dock/docking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tabs/tabbed_view.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace dock {
namespace {

// A panel with content that can be shown.
std::shared_ptr<DockingItem> panel(const std::string& name) {
    return std::make_shared<DockingItem>(tk::SizedBox::shrink(), name);
}

int tabbedViews(const tk::WidgetTester& tester) {
    return int(tester.findAll(tk::find::byType<tabs::TabbedView>()).size());
}

TEST(DockingTest, FollowsEachNewLayoutAndLetsGoOfTheOldOne) {
    tk::WidgetTester tester;
    auto first = std::make_shared<DockingLayout>(test::row({panel("A"), panel("B")}));
    auto second = std::make_shared<DockingLayout>(test::row({panel("C"), panel("D")}));
    tester.pumpWidget(std::make_shared<Docking>(first, true, true, true));
    EXPECT_TRUE(tester.exists(tk::find::text("A")));

    tester.pumpWidget(std::make_shared<Docking>(second, true, true, true));
    EXPECT_FALSE(first->hasListeners());
    EXPECT_TRUE(tester.exists(tk::find::text("C")));
    EXPECT_FALSE(tester.exists(tk::find::text("A")));

    second->removeItem(test::findItem(*second, "C"));
    tester.pump();
    EXPECT_FALSE(tester.exists(tk::find::text("C")));
    // D, now without a neighbour, is still shown in a tabbed view.
    EXPECT_EQ(tabbedViews(tester), 1);

    // The first removal put a clone of D into the tree, so D has to be looked up again.
    second->removeItem(test::findItem(*second, "D"));
    tester.pump();
    EXPECT_EQ(tabbedViews(tester), 0) << "an empty layout shows an empty box";
    EXPECT_TRUE(tester.errors().empty());

    // Pumping a tree without the docking widget unmounts it, which must drop its listener.
    tester.pumpWidget(tk::SizedBox::shrink());
    EXPECT_FALSE(second->hasListeners());
}

}  // namespace
}  // namespace dock
