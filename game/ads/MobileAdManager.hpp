#pragma once
#include "engine/core/component.hpp"

// The advertising component: loads and paces the ads behind the facade.
class MobileAdManager : public fl::Component {
public:
    static inline fl::Ref<MobileAdManager> Instance;
    void awake() override;
    bool IsInterstitialReadyToShow() const { return interstitialReady; }
    bool interstitialReady = false;
};
