#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

struct charachter {
    std::string charachtername;
    std::string charcahtersprite;  // picture
};

struct charachterDatabase {
    std::vector<charachter> charachters;  // in carousel order
    int charahtercount() const { return static_cast<int>(charachters.size()); }
    const charachter& getcharachter(int index) const {
        return charachters.at(static_cast<std::size_t>(index));
    }
};

// A carousel of characters with next and back buttons; the position shown is stored. The one
// shown is the player's travel buddy, which the scene parts with a `travelbuddy` show too.
class chrachtormanager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<chrachtormanager>> instance;
    // Raised after every step of the carousel, once the new choice is stored.
    static inline fl::Event<> OnBuddyChange;

    // Editor fields.
    ::charachterDatabase charachterDatabase;
    fl::Ref<fl::Text> chartext;
    fl::Ref<fl::Image> charactersprite;

    int32_t selectedoption = 0;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void Onnextoption();
    void backoption();
    void UpdateCharachter(int selectedoption);
    void load();
    void save();
    // The chosen character, also before this carousel has started (read from the stored
    // setting); null with an empty list.
    const charachter* Chosen() const;

private:
    void showCurrent();
    bool loaded_ = false;
};
