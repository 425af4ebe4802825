#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace Korv::Inventory {

struct Item;

// How an item is acquired. Only free items have an acquisition path.
class PurchaseHandler : public fl::Component {
public:
    enum class PurchaseOption : int32_t { FREE = 0, COINS = 1, WATCH_AD = 2 };
    struct Cost {
        PurchaseOption option = PurchaseOption::FREE;
        std::string value;  // the price as shown: the amount, in the option's unit
    };

    void PurchaseItem(Item itemToBuy);
    static fl::Event<bool, Item> OnPurchaseComplete;
};

using Cost = PurchaseHandler::Cost;
using PurchaseOption = PurchaseHandler::PurchaseOption;

// The price as the player reads it in the current language ("200 coins", "1 ad"); empty for a
// free item.
std::string PriceText(const Cost& cost);
// Why a locked item cannot be had yet, in the current language: what it costs, and that the
// game has no way yet to pay that price.
std::string LockedReason(const Item& item);

}  // namespace Korv::Inventory
