#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/button.hpp"

class AdManager;

// The settings popup's "Remove ads" control: it switches the game to ad-free mode (there is no
// store: it is free) and then says that ads are off.
class RemoveAdsButton : public fl::Component {
public:
    fl::Ref<fl::Button> button;
    fl::Ref<fl::LocalizedText> label;
    std::string removeKey = "ui/remove_ads";
    std::string removedKey = "ui/ads_removed";

    void onEnable() override;
    void RemoveAds();
    void refresh();

private:
    friend void flRegister_RemoveAdsButton();
    // Found once when it is loaded.
    fl::Ref<AdManager> ads_;
};
