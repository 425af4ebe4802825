#pragma once
#include "engine/core/component.hpp"

class GameManager;

// Opens and closes the inventory popup; the map's scroll view is hidden while it is open.
class InventoryCanvas : public fl::Component {
public:
    // Editor field.
    fl::Ref<fl::Object> Scrollreact;

    void OnInventoryclick();
    void OnInventoryClose();

private:
    friend void flRegister_InventoryCanvas();
    // Found once when it is loaded.
    fl::Ref<GameManager> gameManager_;
};
