/*
 * Unlocks free items and builds the texts that tell a player what an item costs. PurchaseItem
 * records the unlock in the saved data and then raises OnPurchaseComplete. PriceText and
 * LockedReason share one path: phrasesOf picks the key, counted adjusts it for a price of one, and
 * the localization library fills in the values.
 */
#include "game/inventory/PurchaseHandler.hpp"

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

fl::Event<bool, Item> PurchaseHandler::OnPurchaseComplete;

void PurchaseHandler::PurchaseItem(Item itemToBuy) {
    // An item already unlocked raises no event, so a repeated purchase changes nothing.
    if (InventorySavableData::IsItemUnLocked(world(), itemToBuy.Cat_ID, itemToBuy.Index)) return;
    if (itemToBuy.cost.option != PurchaseOption::FREE) return;
    // Stored before the event is raised, so a subscriber that reads the saved data finds the item
    // unlocked.
    InventorySavableData::SetItemUnlocked(world(), itemToBuy.Cat_ID, itemToBuy.Index);
    if (OnPurchaseComplete.in(world()).hasSubscribers()) OnPurchaseComplete.in(world()).raise(true, itemToBuy);
}

namespace {

// The phrases of a cost option: its price, and why it cannot be paid yet.
struct CostPhrases {
    const char* price;
    const char* reason;
};

CostPhrases phrasesOf(PurchaseOption option) {
    switch (option) {
        case PurchaseOption::COINS:
            return {"ui/price_coins", "ui/locked_coins"};
        case PurchaseOption::WATCH_AD:
            return {"ui/price_ad", "ui/locked_ad"};
        case PurchaseOption::FREE:
            break;
    }
    // FREE has no phrases; both callers turn the null into an empty string.
    return {nullptr, nullptr};
}

// A price of one reads in the singular ("1 coin", "1 ad").
std::string counted(const char* phrase, const Cost& cost) {
    // The comparison is on text: "1" turns "ui/price_coins" into "ui/price_coins_one", while "200"
    // leaves it unchanged.
    return std::string(phrase) + (cost.value == "1" ? "_one" : "");
}

}  // namespace

std::string PriceText(const fl::World& world, const Cost& cost) {
    auto* lib = fl::Localization::current(world);
    const char* phrase = phrasesOf(cost.option).price;
    return lib && phrase ? lib->format(counted(phrase, cost), {{"price", cost.value}})
                         : std::string{};
}

std::string LockedReason(const fl::World& world, const Item& item) {
    auto* lib = fl::Localization::current(world);
    const char* phrase = phrasesOf(item.cost.option).reason;
    return lib && phrase
               ? lib->format(counted(phrase, item.cost),
                             {{"item", DisplayName(world, item)}, {"price", item.cost.value}})
               : std::string{};
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::PurchaseHandler, PurchaseHandler, "", [](auto&) {});
