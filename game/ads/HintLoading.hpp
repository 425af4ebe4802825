#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/button.hpp"

class MobileAdManager;

// The hint button while the rewarded ad it asked for is loading: a loading note shows and
// further presses wait, until the ad opens or its load fails.
class HintLoading : public fl::Component {
public:
    fl::Ref<fl::Button> button;
    fl::Ref<fl::Object> indicator;

    void update() override;
    bool resting() const;

private:
    bool loading_ = false;
    friend void flRegister_HintLoading();
    // Found once when it is loaded.
    fl::Ref<MobileAdManager> mobileAds_;
};
