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
        std::string value;  // the price as shown; nothing reads it
    };

    void PurchaseItem(Item itemToBuy);
    static fl::Event<bool, Item> OnPurchaseComplete;
};

using Cost = PurchaseHandler::Cost;
using PurchaseOption = PurchaseHandler::PurchaseOption;

}  // namespace Korv::Inventory
