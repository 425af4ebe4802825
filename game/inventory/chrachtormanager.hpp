#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/ui.hpp"

struct charachter {
    std::string charachtername;
    std::string charcahtersprite;  // picture
};

struct charachterDatabase {
    std::vector<charachter> charachters;  // in carousel order
    int charahtercount() const { return static_cast<int>(charachters.size()); }
    const charachter& getcharachter(int index) const { return charachters.at(static_cast<std::size_t>(index)); }
};

// A carousel of characters with next and back buttons; the position shown is stored.
class chrachtormanager : public fl::Component {
public:
    // Editor fields.
    ::charachterDatabase charachterDatabase;
    fl::Ref<fl::Text> chartext;
    fl::Ref<fl::Image> charactersprite;

    int32_t selectedoption = 0;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void Onnextoption();
    void backoption();
    void UpdateCharachter(int selectedoption);
    void load();
    void save();

private:
    void showCurrent();
    bool loaded_ = false;
};
