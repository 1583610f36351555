/*
 * Checks how a controller keeps its selected index valid while the tab list it shares with its
 * creator changes. The fixture's listener writes down the selection at each notification, so a
 * test sees both how often listeners ran and what they could read at that moment. Tests clear that
 * record where setup steps have already notified. The controller also listens to the tabs it holds
 * and passes their notifications on, until a tab is removed or the controller is destroyed.
 */
#include "tabs/tabbed_view_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tabs/tab_status.h"
#include "toolkit/core/errors.h"

namespace tabs {
namespace {

// The number in the text tells later which of the original tabs are left.
std::shared_ptr<TabList> makeTabs(int count) {
    auto tabs = std::make_shared<TabList>();
    for (int i = 0; i < count; ++i) {
        tabs->push_back(
            std::make_shared<TabData>("tab " + std::to_string(i), true, nullptr, std::nullopt));
    }
    return tabs;
}

std::vector<std::string> texts(const TabList& tabs) {
    std::vector<std::string> result;
    for (const auto& tab : tabs) {
        result.push_back(tab->text());
    }
    return result;
}

// A controller over `count` tabs that records the selection seen by each notification.
class ControllerTest : public testing::Test {
protected:
    // May be called again within a test: the new controller replaces the old one, while the record
    // keeps what it had.
    void create(int count) {
        tabs = makeTabs(count);
        controller.emplace(tabs);
        controller->addListener([this] { seen.push_back(controller->selectedIndex()); });
    }

    std::shared_ptr<TabList> tabs;
    std::optional<TabbedViewController> controller;
    std::vector<std::optional<int>> seen;
};

TEST_F(ControllerTest, SelectsTheFirstTabUnlessThereAreNone) {
    create(0);
    EXPECT_EQ(controller->selectedIndex(), std::nullopt);
    create(3);
    EXPECT_EQ(controller->selectedIndex(), 0);
}

TEST_F(ControllerTest, SharesTheTabListWithItsCreator) {
    create(2);
    EXPECT_EQ(&controller->tabs(), tabs.get());
    controller->removeTab(0);
    EXPECT_EQ(texts(*tabs), std::vector<std::string>{"tab 1"});
}

TEST_F(ControllerTest, NotifiesEverySelectionEvenOfTheSelectedTab) {
    create(3);
    controller->setSelectedIndex(2);
    controller->setSelectedIndex(2);
    controller->setSelectedIndex(0);
    EXPECT_EQ(seen, (std::vector<std::optional<int>>{2, 2, 0}));
}

TEST_F(ControllerTest, RejectsASelectionOutsideTheTabs) {
    create(3);
    controller->setSelectedIndex(1);
    seen.clear();
    // With three tabs the valid indices are 0 to 2, so these are the nearest ones outside.
    for (const int index : {-1, 3}) {
        try {
            controller->setSelectedIndex(index);
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const tk::RangeError& error) {
            EXPECT_EQ(error.name(), "tabIndex");
            EXPECT_EQ(error.index(), index);
            EXPECT_EQ(error.length(), 3);
        }
    }
    EXPECT_EQ(controller->selectedIndex(), 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerTest, WithoutTabsNothingCanBeSelectedOrRemoved) {
    create(0);
    EXPECT_THROW(controller->setSelectedIndex(0), tk::RangeError);
    EXPECT_THROW(controller->removeTab(0), tk::RangeError);
    EXPECT_TRUE(seen.empty());
}

// Both indices count in the list as it was before the removal; an empty result means nothing is
// selected.
struct RemoveCase {
    const char* name;
    int count;
    int selected;
    int removed;
    std::optional<int> selectedAfter;
};

class RemoveTabTest : public ControllerTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTabTest, RepairsTheSelectionAndNotifiesOnce) {
    const RemoveCase& c = GetParam();
    create(c.count);
    controller->setSelectedIndex(c.selected);
    // Drops the notification that selecting caused, so that one entry is left to expect from the
    // removal.
    seen.clear();
    // Copied before the removal, because the controller erases from this same list.
    std::vector<std::string> expectedTexts = texts(*tabs);
    expectedTexts.erase(expectedTexts.begin() + c.removed);
    const std::shared_ptr<TabData> expectedRemoved = (*tabs)[c.removed];

    EXPECT_EQ(controller->removeTab(c.removed), expectedRemoved);
    EXPECT_EQ(texts(controller->tabs()), expectedTexts);
    EXPECT_EQ(controller->selectedIndex(), c.selectedAfter);
    // A single entry holding the repaired index shows that listeners run after the repair and not
    // between erasing and repairing.
    EXPECT_EQ(seen, std::vector<std::optional<int>>{c.selectedAfter});
}

// The case names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTabTest,
    testing::Values(
        // The first tab, not a neighbour, takes over from a removed selected tab.
        RemoveCase{"SelectedInTheMiddle", 3, 1, 1, 0}, RemoveCase{"SelectedAtTheEnd", 3, 2, 2, 0},
        // The number stays, so the tab after the old selection becomes selected.
        RemoveCase{"LeftOfTheSelected", 4, 2, 0, 2},
        // The kept number 2 would lie outside the two remaining tabs.
        RemoveCase{"LeftOfTheSelectedLast", 3, 2, 0, 0},
        RemoveCase{"RightOfTheSelected", 3, 1, 2, 1},
        RemoveCase{"TheOnlyTab", 1, 0, 0, std::nullopt}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

TEST_F(ControllerTest, RemovingAnInvalidIndexChangesNothing) {
    create(2);
    for (const int index : {-1, 2}) {
        EXPECT_THROW(controller->removeTab(index), tk::RangeError) << "index " << index;
    }
    EXPECT_EQ(texts(controller->tabs()), (std::vector<std::string>{"tab 0", "tab 1"}));
    EXPECT_EQ(controller->selectedIndex(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerTest, RepeatsNotificationsOfTheTabsItStillHolds) {
    create(3);
    (*tabs)[2]->notifyListeners();
    EXPECT_EQ(seen.size(), 1u);

    // The returned pointer keeps the tab alive, so it can still notify after it has left the list.
    const std::shared_ptr<TabData> removed = controller->removeTab(1);
    seen.clear();
    removed->notifyListeners();
    EXPECT_TRUE(seen.empty()) << "a removed tab is still forwarded";
    EXPECT_FALSE(removed->hasListeners());
    // After the removal index 1 is the former tab 2, whose forwarding must have survived.
    controller->tabs()[1]->notifyListeners();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ControllerTest, WithdrawsFromTheTabsWhenDestroyed) {
    create(2);
    // The fixture still owns the list, so the tabs outlive the controller and would call into a
    // destroyed object if it stayed registered.
    controller.reset();
    for (const auto& tab : *tabs) {
        EXPECT_FALSE(tab->hasListeners());
        tab->notifyListeners();  // must not reach the destroyed controller
    }
}

TEST(TabbedViewController, RejectsAMissingListOrTab) {
    EXPECT_THROW(TabbedViewController(nullptr), tk::ArgumentError);
    auto tabs = makeTabs(1);
    // The missing tab comes second, so a constructor that subscribed while checking would have
    // left a listener on the first.
    tabs->push_back(nullptr);
    EXPECT_THROW(TabbedViewController{tabs}, tk::ArgumentError);
    EXPECT_FALSE(tabs->front()->hasListeners());
}

TEST(TabData, KeepsItsFieldsAndAKeyOfItsOwn) {
    const std::vector<TabButton> buttons{{.icon = IconProvider::data(tk::icons::refresh)}};
    const TabData first("first", false, nullptr, buttons, true);
    const TabData second("second", true, nullptr, std::nullopt);

    EXPECT_EQ(first.text(), "first");
    EXPECT_FALSE(first.closable());
    EXPECT_TRUE(first.keepAlive());
    ASSERT_TRUE(first.buttons().has_value());
    EXPECT_EQ(first.buttons()->size(), 1u);
    EXPECT_FALSE(second.keepAlive());
    EXPECT_FALSE(second.buttons().has_value());

    ASSERT_NE(first.uniqueKey(), nullptr);
    EXPECT_TRUE(first.uniqueKey()->equals(*first.uniqueKey()));
    EXPECT_FALSE(first.uniqueKey()->equals(*second.uniqueKey()));
}

TEST(TabStatus, TextFormNamesTheMember) {
    EXPECT_EQ(toString(TabStatus::selected), "TabStatus.selected");
    EXPECT_EQ(toString(TabStatus::highlighted), "TabStatus.highlighted");
    EXPECT_EQ(toString(TabStatus::normal), "TabStatus.normal");
}

}  // namespace
}  // namespace tabs
