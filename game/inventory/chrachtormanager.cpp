/*
 * Steps through a list of characters, shows the current one's picture and name, and keeps its
 * index in the settings under "selectedoption". Start loads the index before the first display.
 * Each step wraps the index, updates the display, saves and then raises OnBuddyChange, whose
 * listeners can ask Chosen for the new character. A language change redraws the name without
 * saving.
 */
#include "game/inventory/chrachtormanager.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"

void chrachtormanager::awake() {
    // Set on waking, so others can reach Chosen through the instance before start has loaded the
    // index.
    instance(world()) = this;
}

void chrachtormanager::start() {
    load();
    loaded_ = true;
    UpdateCharachter(selectedoption);
}

void chrachtormanager::onEnable() {
    fl::Localization::OnLanguageChanged.add(this, &chrachtormanager::showCurrent);
    // Hidden, it missed any switch of language: the name is read again.
    showCurrent();
}

void chrachtormanager::onDisable() {
    fl::Localization::OnLanguageChanged.remove(this, &chrachtormanager::showCurrent);
}

void chrachtormanager::showCurrent() {
    // Before start has loaded the stored index, selectedoption may still be the default 0, so
    // nothing is drawn from it.
    if (loaded_) UpdateCharachter(selectedoption);
}

void chrachtormanager::Onnextoption() {
    ++selectedoption;
    // With three characters, a step on from 2 gives 3 and wraps to 0.
    if (selectedoption >= charachterDatabase.charahtercount()) selectedoption = 0;
    UpdateCharachter(selectedoption);
    // Saving precedes the event, so the stored index is already the new one when listeners run.
    save();
    if (OnBuddyChange.in(world()).hasSubscribers()) OnBuddyChange.in(world()).raise();
}

void chrachtormanager::backoption() {
    --selectedoption;
    // With three characters, a step back from 0 gives -1 and becomes 2.
    if (selectedoption < 0) selectedoption = charachterDatabase.charahtercount() - 1;
    UpdateCharachter(selectedoption);
    save();
    if (OnBuddyChange.in(world()).hasSubscribers()) OnBuddyChange.in(world()).raise();
}

void chrachtormanager::UpdateCharachter(int index) {
    const int count = charachterDatabase.charahtercount();
    if (count == 0) return;
    // A stored index beyond the list (entries removed since) shows the first character.
    if (index < 0 || index >= count) {
        index = 0;
        // The member is reset along with the local index, so the next step counts from the
        // character on screen. The stored setting keeps its old value until the next save.
        selectedoption = 0;
    }
    const charachter& c = charachterDatabase.getcharachter(index);
    if (charactersprite) charactersprite->sprite = c.charcahtersprite;
    // Names read in the current language when the tables know them ("ui/name_<name>").
    auto* lib = fl::Localization::current();
    if (chartext)
        chartext->text =
            lib ? lib->translate("ui/name_" + c.charachtername, c.charachtername, false)
                : c.charachtername;
}

const charachter* chrachtormanager::Chosen() const {
    const int count = charachterDatabase.charahtercount();
    if (count == 0) return nullptr;
    // Before loading, the member does not yet hold the player's choice, so the setting is read
    // directly.
    int index = loaded_ ? selectedoption : world().settings().getInt("selectedoption", 0);
    // As the carousel shows it: an index beyond the list is the first character.
    if (index < 0 || index >= count) index = 0;
    // The pointer leads into this component's own list, so it must not be kept beyond the
    // component or a change to the list.
    return &charachterDatabase.getcharachter(index);
}

void chrachtormanager::load() {
    // Without a stored choice the index is 0. The range is not checked here; UpdateCharachter and
    // Chosen each do that.
    selectedoption = world().settings().getInt("selectedoption", 0);
}

void chrachtormanager::save() {
    world().settings().setInt("selectedoption", selectedoption);
}

FL_RECORD(charachter);
FL_RECORD(::charachterDatabase);

// The quoted names repeat the members' spelling exactly; data that refers to a field by name
// depends on them.
FL_REGISTER_DATA(charachterDatabase) {
    fl::registerRecord<charachter>("charachter", [](auto& r) {
        r.field("charachtername", &charachter::charachtername);
        r.field("charcahtersprite", &charachter::charcahtersprite);
    });
    fl::registerRecord<::charachterDatabase>("charachterDatabase", [](auto& r) {
        r.field("charachters", &::charachterDatabase::charachters);
    });
}

FL_REGISTER(chrachtormanager, "", [](auto& t) {
    t.field("charachterDatabase", &chrachtormanager::charachterDatabase);
    t.field("chartext", &chrachtormanager::chartext);
    t.field("charactersprite", &chrachtormanager::charactersprite);
    t.op("Onnextoption", &chrachtormanager::Onnextoption);
    t.op("backoption", &chrachtormanager::backoption);
});
