/*
 * Runs the game's inventory popup through its named buttons and checks that labels, item states,
 * the map captain and the level boat agree with the stored choice. A choice is kept as one index
 * per category. Listeners learn of it from the select event, or from the inventory system when
 * they are enabled, so the later tests drive those two paths directly with hand-built components.
 * The buddy carousel keeps its place apart from this, in the world's settings. Several tests plant
 * stored values first and then boot, open or run a frame, because the order decides what the
 * screen starts from.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/inventory/BaseItemUI.hpp"
#include "game/inventory/BoatSkin.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game/inventory/ItemChangeListner.hpp"
#include "game/inventory/ItemUI.hpp"
#include "game/inventory/PurchaseHandler.hpp"
#include "game/inventory/ReplacePart.hpp"
#include "game/inventory/TabsHandler.hpp"
#include "game/inventory/chrachtormanager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using namespace Korv::Inventory;
using Korv::UI::TabsHandler;

// Finds views by object name: "Category_A_2" is the view of item 2 of that category, and
// "Category_A_2_Button" is the button that chooses it. The popup is opened by a click, as a player
// would do it, and given one frame before anything is read.
struct Screen : GameFixture {
    void open() {
        click("InventoryButton");
        frames(1);
    }
    TabsHandler& pager() { return comp<TabsHandler>("InventoryPopup"); }
    ItemUI& view(const std::string& name) { return comp<ItemUI>(name); }
    std::string label(const std::string& name) { return view(name).btnText->text; }
    // Returns a copy, so a test can change its cost or reference without touching the category's
    // own list. It needs a live inventory system, and an index outside the list throws instead of
    // reading past the end.
    Item item(CategoryID id, int index) {
        return InventorySystem::Instance(world())->GetCategory(id)->items.at(static_cast<std::size_t>(index));
    }
};

TEST_F(Screen, PagesLieSideBySideAndATabSlidesTheRowToItsPage) {
    open();
    auto& p = pager();
    ASSERT_EQ(p.tabs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto& page = p.tabs[static_cast<std::size_t>(i)]->object();
        EXPECT_EQ(p.tabs[static_cast<std::size_t>(i)]->ID, i);
        // Page i sits at 1080 * i inside the row, so showing page i means moving the row to -1080
        // * i: page 2 is in view at -2160.
        EXPECT_FLOAT_EQ(page.localPosition().x, 1080.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(page.getComponent<UIRect>()->size.x, 1080.0f);
    }
    Object& row = *p.tabsContainer;
    const float startX = row.localPosition().x;

    click("BoatsTab");  // the page already shown
    wait(0.3);
    EXPECT_FLOAT_EQ(row.localPosition().x, startX);
    EXPECT_EQ(p.currentTab, 0);

    click("BuddyTab");
    EXPECT_EQ(p.currentTab, 2);
    EXPECT_GT(row.localPosition().x, -2160.0f) << "still sliding";
    wait(0.2);
    EXPECT_FLOAT_EQ(row.localPosition().x, -2160.0f);

    // A tap during a slide takes over from where the row stands.
    click("CaptainsTab");
    // Three frames leave the row part of the way to -1080 when the next tap comes. Ending exactly
    // at 0 shows that the second slide aims at its page's own place, not at an offset from where
    // it began.
    frames(3);
    click("BoatsTab");
    wait(0.25);
    EXPECT_FLOAT_EQ(row.localPosition().x, 0.0f);
    EXPECT_EQ(p.currentTab, 0);
}

TEST_F(Screen, ViewsShowTheStoredStateAndChoosingRestylesOnlyItsCategory) {
    // Stored before the popup opens, so the first check sees what the views show from storage
    // alone, with no click yet. That is why item 0 of this category reads "Select" below, not
    // "Selected".
    InventorySavableData::SetCurrent(world(), CategoryID::Category_B, 4);  // a paid item can be the stored choice
    open();
    struct Expect {
        const char* view;
        const char* text;
        BaseItemUI::State state;
    };
    // Compares the label and the state separately, since a view could change one and leave the
    // other behind.
    auto check = [&](std::initializer_list<Expect> rows) {
        for (auto& r : rows) {
            EXPECT_EQ(label(r.view), r.text) << r.view;
            EXPECT_EQ(view(r.view).currentState, r.state) << r.view;
        }
    };
    using S = BaseItemUI::State;
    check({{"Category_A_0", "Selected", S::Selected}, {"Category_A_1", "Select", S::Normal},
           {"Category_A_3", "Unlock", S::Locked},      {"Category_B_0", "Select", S::Normal},
           {"Category_B_4", "Selected", S::Selected},  {"Category_B_5", "Unlock", S::Locked}});
    EXPECT_EQ(view("Category_A_1").iconImage->sprite, item(CategoryID::Category_A, 1).icon);
    EXPECT_EQ(view("Category_B_2").nameText->text, "Grandpa");

    click("Category_A_2_Button");
    check({{"Category_A_2", "Selected", S::Selected}, {"Category_A_0", "Select", S::Normal},
           {"Category_A_3", "Unlock", S::Locked},      {"Category_B_4", "Selected", S::Selected}});
    // The tint is compared with the view's own selectedColor, so restyling the scene does not
    // break the test.
    auto colour = view("Category_A_2").selectBtn->object().getComponent<Image>()->color;
    EXPECT_FLOAT_EQ(colour.g, view("Category_A_2").selectedColor.g);
    EXPECT_FLOAT_EQ(colour.r, view("Category_A_2").selectedColor.r);

    // Leaving a paid stored choice: it shows "Unlock" again.
    click("Category_B_1_Button");
    check({{"Category_B_1", "Selected", S::Selected}, {"Category_B_4", "Unlock", S::Locked},
           {"Category_A_2", "Selected", S::Selected}});

    // "Unlock" changes nothing.
    click("Category_B_5_Button");
    check({{"Category_B_1", "Selected", S::Selected}, {"Category_B_5", "Unlock", S::Locked}});
    // The index is still 1 from the click before: pressing a locked item must leave the stored
    // choice alone as well as the labels.
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_B), 1);
}

// A stored choice outside its category: the world and the wardrobe agree on the first item.
TEST_F(Screen, AStoredChoiceOutsideTheCategoryShowsTheFirstItemEverywhere) {
    // The running game is torn down before its file is replaced, and the next boot reads the new
    // one. The two indices miss on either side, -3 below the list and 99 above it, and both must
    // come out as item 0.
    app.reset();
    std::ofstream(data.path / InventorySavableData::DATABASE_NAME, std::ios::trunc)
        << "{\"Category_A_Item_Index\": -3, \"Category_B_Item_Index\": 99, \"Category_B_5_unlocked\": true}";
    boot();
    frames(1);
    // Read before the popup is opened, so the captain on the map has to correct the index 99
    // without help from the item views.
    EXPECT_EQ(comp<Image>("Captain").sprite, item(CategoryID::Category_B, 0).icon);
    open();
    for (const char* name : {"Category_A_0", "Category_B_0"}) {
        EXPECT_EQ(view(name).currentState, BaseItemUI::State::Selected) << name;
        EXPECT_EQ(label(name), "Selected") << name;
    }
    // The same item is "Unlock" in the test above; here the flag in the file makes it Normal, so a
    // bad index must not throw away the rest of the saved data.
    EXPECT_EQ(view("Category_B_5").currentState, BaseItemUI::State::Normal) << "its unlock is kept";
    click("Category_B_5_Button");
    EXPECT_EQ(view("Category_B_0").currentState, BaseItemUI::State::Normal);
    click("InventoryCloseButton");
    EXPECT_EQ(comp<Image>("Captain").sprite, item(CategoryID::Category_B, 5).icon);
}

TEST_F(Screen, TheMapCaptainAndTheLevelBoatFollowTheSelection) {
    auto& captain = comp<Image>("Captain");
    EXPECT_EQ(captain.sprite, item(CategoryID::Category_B, 0).icon);
    open();
    click("Category_B_3_Button");
    click("Category_A_1_Button");
    click("InventoryCloseButton");  // the map, hidden under the popup, shows again
    EXPECT_EQ(captain.sprite, item(CategoryID::Category_B, 3).icon);

    for (int level : {1, 16}) {  // a two-seat and a three-seat boat
        levelmanager1::instance(world())->LevelLoader(level);
        frames(2);
        Object* boat = world().find("Boat");
        ASSERT_NE(boat, nullptr);
        auto* skin = boat->getComponent<BoatSkin>();
        ASSERT_NE(skin, nullptr);
        // Item 1 of Category_A was chosen above, and the same index picks both the hull and the
        // front from the boat's lists.
        EXPECT_EQ(boat->getComponent<SpriteRenderer>()->sprite, skin->hulls.at(1));
        EXPECT_EQ(skin->front->sprite, skin->fronts.at(1));
        // Guards the two checks above: if both hulls were one picture, they would pass without any
        // change of skin.
        EXPECT_NE(skin->hulls.at(1), skin->hulls.at(0));
        // The boat's direct children are its seats alone. A picture added as an untagged child
        // would fail here.
        for (Object* seat : boat->children()) EXPECT_EQ(seat->tag(), "Bpos");
    }
}

// A price reads as the player would say it, one of a thing in the singular, in both languages.
TEST_F(Screen, PricesSayOneCoinAndOneAdInTheSingular) {
    struct Case {
        PurchaseOption option;
        const char* value;
        const char* english;
        const char* hindi;
    } cases[] = {
        {PurchaseOption::COINS, "1", "1 coin", "1 सिक्का"},
        {PurchaseOption::COINS, "200", "200 coins", "200 सिक्के"},
        {PurchaseOption::WATCH_AD, "1", "1 ad", "1 विज्ञापन"},
        {PurchaseOption::WATCH_AD, "3", "3 ads", "3 विज्ञापन"},
        {PurchaseOption::FREE, "", "", ""},
    };
    auto* words = Localization::current(world());
    ASSERT_TRUE(words);
    for (auto& c : cases) {
        SCOPED_TRACE(c.english);
        const Cost cost{c.option, c.value};
        words->setLanguage("English");
        EXPECT_EQ(PriceText(world(), cost), c.english);
        words->setLanguage("Hindi");
        EXPECT_EQ(PriceText(world(), cost), c.hindi);
    }
    // The loop ends in Hindi, and the sentences below are compared in English.
    words->setLanguage("English");
    Item gold = item(CategoryID::Category_A, 3);
    gold.cost = {PurchaseOption::WATCH_AD, "2"};
    EXPECT_EQ(LockedReason(world(), gold),
              "Gold unlocks with 2 ads, and unlocking by ad is not offered yet.");
    gold.cost = {PurchaseOption::COINS, "1"};
    EXPECT_EQ(LockedReason(world(), gold), "Gold costs 1 coin, and coins cannot be earned yet.");
}

// A listener under test: records what it was asked to show.
struct Shown : ItemChangeListner {
    // Keeps order and repeats, so a test can tell an item shown twice from one shown once.
    std::vector<int> shown;
    void OnUpdateItem(Item i) override { shown.push_back(i.Index); }
};

TEST_F(Screen, AListenerEnabledBeforeTheSystemGivesUpAfterOneRetry) {
    // Instance() gives access to the stored pointer itself, so the test can take the system away
    // and put it back. The copy in sys is what restores it, which must happen before item() is
    // called again.
    auto sys = InventorySystem::Instance(world());
    InventorySystem::Instance(world()) = nullptr;
    auto& ears = *world().createObject("Late").addComponent<Shown>();
    ears.Cat_ID = CategoryID::Category_A;
    // Both the first try and the retry fall in these frames, while there is no system. The three
    // frames after it returns must bring no further try, so the counter stays at 1.
    frames(2);
    InventorySystem::Instance(world()) = sys;
    frames(3);
    EXPECT_TRUE(ears.shown.empty());
    EXPECT_EQ(ears.checkCounter, 1);

    BaseItemUI::OnItemSelect.in(world()).raise(item(CategoryID::Category_B, 1));  // another category
    EXPECT_TRUE(ears.shown.empty());
    // Giving up ends the search for the system but not the listening: the event still arrives,
    // filtered by Cat_ID. The item raised here is also the selection that shows again when the
    // object is re-enabled.
    BaseItemUI::OnItemSelect.in(world()).raise(item(CategoryID::Category_A, 2));
    EXPECT_EQ(ears.shown, std::vector<int>{2});

    ears.object().setActive(false);
    ears.object().setActive(true);  // enabled again: shows the selection at once
    EXPECT_EQ(ears.shown, (std::vector<int>{2, 2}));

    // Found by the retry one frame later: shown then.
    InventorySystem::Instance(world()) = nullptr;
    auto& soon = *world().createObject("Soon").addComponent<Shown>();
    EXPECT_TRUE(soon.shown.empty());
    InventorySystem::Instance(world()) = sys;
    frames(2);
    EXPECT_EQ(soon.shown, std::vector<int>{2});
}

TEST_F(Screen, ReplacePartKeepsExactlyOneCopyAtThePositionObject) {
    Object& holder = world().createObject("Holder");
    Object& spot = world().createObject("Spot");
    spot.setPosition({2, 3, 0});
    world().createObject("Old", &holder);
    auto& part = *world().createObject("Follower").addComponent<ReplacePart>();
    part.parentTransform = &holder;
    part.positionTransform = &spot;
    // Calls the update by hand with an item whose reference is "ui/label", whose copy is named
    // "Label". The copy goes under the holder in place of "Old", yet stands at (2, 3), the place
    // of the spot object and not the holder's.
    part.currentItemData = item(CategoryID::Category_A, 1);
    part.currentItemData.objRefrence = "ui/label";
    part.OnUpdateItem(part.currentItemData);
    frames(1);
    auto kids = holder.children();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->name(), "Label");
    EXPECT_FLOAT_EQ(kids[0]->position().x, 2.0f);
    EXPECT_FLOAT_EQ(kids[0]->position().y, 3.0f);
}

TEST_F(Screen, TheBuddyCarouselWrapsAndRemembersItsPlace) {
    open();
    auto& picker = comp<chrachtormanager>("BuddyPage");
    const int n = picker.charachterDatabase.charahtercount();
    // With three or more characters, index 1 differs from both 0 and n - 1, so the steps below
    // cannot end there by standing still.
    ASSERT_GE(n, 3);
    EXPECT_EQ(picker.selectedoption, 0);
    EXPECT_EQ(comp<Text>("BuddyName").text, picker.charachterDatabase.getcharachter(0).charachtername);
    picker.backoption();
    EXPECT_EQ(picker.selectedoption, n - 1);
    EXPECT_EQ(world().settings().getInt("selectedoption", -1), n - 1);
    EXPECT_EQ(comp<Image>("BuddyPicture").sprite, picker.charachterDatabase.getcharachter(n - 1).charcahtersprite);
    // From n - 1 the first step wraps to 0 and the second reaches 1.
    picker.Onnextoption();
    picker.Onnextoption();
    EXPECT_EQ(picker.selectedoption, 1);
    // Copied as a string before the restart, because picker belongs to the game that boot()
    // replaces; the carousel is looked up afresh afterwards.
    const std::string second = picker.charachterDatabase.getcharachter(1).charachtername;
    frames(1);
    boot();
    open();
    EXPECT_EQ(comp<chrachtormanager>("BuddyPage").selectedoption, 1);
    EXPECT_EQ(comp<Text>("BuddyName").text, second);
}

TEST_F(Screen, ACarouselOfOneStaysOnItsOnlyCharacter) {
    auto& c = *world().createObject("Solo").addComponent<chrachtormanager>();
    c.charachterDatabase.charachters = {{"Dog", "art/characters/dog"}};
    // Set before the component's first frame, in which it takes up its stored place.
    world().settings().setInt("selectedoption", 7);  // beyond the list: the first one is shown
    frames(1);
    EXPECT_EQ(c.selectedoption, 0);
    // With one character both directions wrap onto it: 0 + 1 passes the end and returns to 0, and
    // 0 - 1 goes to the last index, also 0. The setting must follow, replacing the 7 stored above.
    for (auto step : {&chrachtormanager::Onnextoption, &chrachtormanager::backoption}) {
        (c.*step)();
        EXPECT_EQ(c.selectedoption, 0);
        EXPECT_EQ(world().settings().getInt("selectedoption", -1), 0);
    }
}

}  // namespace
}  // namespace fl::test
