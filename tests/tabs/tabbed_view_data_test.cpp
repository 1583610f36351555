/*
 * Checks that the data bundle of a tabbed view hands back what it was built from, lets its
 * optional callbacks be absent, and throws when a required field is null. Each test starts from
 * one helper that fills in the required fields and then changes only what it needs. Callbacks are
 * invoked through the accessors, which shows that they still reach the functions given.
 */
#include "tabs/tabbed_view_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

// The fields a tabbed view always supplies, with two tabs and one entry.
TabbedViewData::Fields completeFields() {
    auto tabs = std::make_shared<TabList>(
        TabList{std::make_shared<TabData>("1", true, nullptr, std::nullopt),
                std::make_shared<TabData>("2", false, nullptr, std::nullopt)});
    // The optional callbacks are left out and keep their defaults, so the test for missing ones
    // can use this result as it is.
    return {
        .controller = std::make_shared<TabbedViewController>(tabs),
        .draggableTabBuilder = [](int, const std::shared_ptr<TabData>&,
                                  tk::WidgetPtr tab) { return tab; },
        .menuItems = std::make_shared<const MenuItemList>(MenuItemList{{"2", [] {}}}),
        .updateMenuItems = [](MenuItemList) {},
    };
}

TEST(TabbedViewData, KeepsWhatItIsGiven) {
    TabbedViewData::Fields fields = completeFields();
    std::vector<std::string> calls;
    fields.onTabClose = [&](int index, const std::shared_ptr<TabData>& tab) {
        calls.push_back("closed " + std::to_string(index) + " " + tab->text());
    };
    fields.tabCloseInterceptor = [&](int index) { return index == 1; };
    fields.updateMenuItems = [&](MenuItemList items) {
        calls.push_back("menu of " + std::to_string(items.size()));
    };
    const auto controller = fields.controller;
    const auto menuItems = fields.menuItems;

    const TabbedViewData data(fields);

    EXPECT_EQ(data.controller(), controller);
    EXPECT_EQ(&data.menuItems(), menuItems.get()) << "the menu entries are shared, not copied";
    EXPECT_FALSE(data.tabCloseInterceptor()(0));
    EXPECT_TRUE(data.tabCloseInterceptor()(1));
    data.onTabClose()(1, controller->tabs()[1]);
    data.updateMenuItems()({});
    // The tab at index 1 carries the text "2", hence "closed 1 2"; the empty list passed to the
    // menu callback gives "menu of 0".
    EXPECT_EQ(calls, (std::vector<std::string>{"closed 1 2", "menu of 0"}));
}

TEST(TabbedViewData, TheOptionalCallbacksMayBeMissing) {
    const TabbedViewData data(completeFields());
    EXPECT_FALSE(data.onTabClose());
    EXPECT_FALSE(data.tabCloseInterceptor());
    EXPECT_TRUE(data.tabsAreaButtons().empty());
}

TEST(TabbedViewData, RefusesToGoWithoutWhatEveryPartReliesOn) {
    const std::vector<std::pair<std::string, std::function<void(TabbedViewData::Fields&)>>> cases =
        {
            {"controller", [](auto& f) { f.controller = nullptr; }},
            {"draggableTabBuilder", [](auto& f) { f.draggableTabBuilder = nullptr; }},
            {"menuItems", [](auto& f) { f.menuItems = nullptr; }},
            {"updateMenuItems", [](auto& f) { f.updateMenuItems = nullptr; }},
        };
    for (const auto& [name, drop] : cases) {
        // Fresh fields for each case, so exactly one requirement is missing and the message must
        // name that one.
        TabbedViewData::Fields fields = completeFields();
        drop(fields);
        try {
            TabbedViewData data(fields);
            // Reached only when the constructor did not throw; the loop then goes on with the next
            // field.
            ADD_FAILURE() << "accepted a missing " << name;
        } catch (const tk::ArgumentError& error) {
            EXPECT_EQ(error.message(), name + " must not be null");
        }
    }
}

}  // namespace
}  // namespace tabs
