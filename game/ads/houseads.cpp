/*
 * Translates the configured offers and ad-screen words and hands them to the ad network, and
 * teaches the data loader to read "#rrggbb" colours. The first hand-over happens in awake(); after
 * that update() repeats it only when resting() sees a different Localization or language.
 */
#include "game/ads/houseads.hpp"

#include <string>

#include "engine/data/registry.hpp"
#include "engine/services/ads.hpp"
#include "engine/services/localization.hpp"

template <>
struct fl::Codec<houseads::Colour> {
    static std::string expected() { return "a colour \"#rrggbb\""; }
    static void apply(houseads::Colour* out, const Json& v, LoadContext&) {
        // Builds the error from the offending value, so that each refusal below reads the same.
        auto fault = [&] {
            return FieldError{"expected " + expected() + ", got " + data::dump(v)};
        };
        if (!data::isString(v)) throw fault();
        const std::string s = data::asString(v);
        // Exactly '#' and six digits: the short form "#abc" is refused.
        if (s.size() != 7 || s[0] != '#') throw fault();
        std::uint32_t rgb = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const char c = s[i];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) throw fault();
            // Each digit moves the earlier ones up by four bits: "#1d6fa5" gives 0x1, 0x1d, 0x1d6
            // and finally 0x1d6fa5. Six digits fill 24 bits, so nothing is shifted out.
            rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
        }
        // A null `out` means the value is only checked, not stored.
        if (out) out->rgb = rgb;
    }
};

FL_RECORD(houseads::Offer);

FL_REGISTER_DATA(HouseAdOffer) {
    fl::registerRecord<houseads::Offer>("HouseAdOffer", [](auto& r) {
        r.field("title", &houseads::Offer::title);
        r.field("line", &houseads::Offer::line);
        r.field("colour", &houseads::Offer::colour);
        r.field("picture", &houseads::Offer::picture);
    });
}

void houseads::awake() {
    handOver();
}

void houseads::update() {
    if (!resting()) handOver();
}

bool houseads::resting() const {
    const fl::Localization* lib = fl::Localization::current(world());
    // lib_ is only compared, never dereferenced, so it does no harm if that object is gone. The
    // null test must come before the language is read.
    return handed_ && lib == lib_ && (!lib || lib->language() == language_);
}

void houseads::handOver() {
    const fl::Localization* lib = fl::Localization::current(world());
    // What this hand-over used is recorded first, so resting() turns true and update() does not
    // repeat it each frame.
    lib_ = lib;
    language_ = lib ? lib->language() : "";
    handed_ = true;
    // Without the tables (a tool's run) the offers keep their pictures and colours only.
    auto say = [&](const std::string& key,
                   std::vector<std::pair<std::string, std::string>> values = {}) {
        return lib && !key.empty() ? lib->format(key, values) : std::string();
    };
    std::vector<fl::HouseAd> offers;
    for (auto& o : ads) offers.push_back({say(o.title), say(o.line), o.colour.rgb, o.picture});
    // The reward's name is translated first because two of the phrases below insert it as
    // {reward}.
    const std::string prize = say(reward);
    // The order must match the fields of HouseAdWords, as the values are placed by position.
    fl::HouseAdWords words{say(badge),
                           say(interstitial),
                           say(rewarded),
                           say(action),
                           say(rewardin, {{"reward", prize}}),
                           say(rewardearned, {{"reward", prize}})};
    fl::setHouseAds(world(), std::move(offers), std::move(words));
    // A rewarded ad earns the player a hint.
    fl::setRewardItem(world(), fl::AdReward{"hint", 1});
}

FL_REGISTER(houseads, "", [](auto& t) {
    t.field("ads", &houseads::ads);
    t.field("badge", &houseads::badge);
    t.field("interstitial", &houseads::interstitial);
    t.field("rewarded", &houseads::rewarded);
    t.field("action", &houseads::action);
    t.field("rewardin", &houseads::rewardin);
    t.field("rewardearned", &houseads::rewardearned);
    t.field("reward", &houseads::reward);
    t.restsWhen(&houseads::resting);
});
