/*
 * Shows a note above the boat when movboat raises OnRefused, and hides it after a delay or once a
 * rower boards. start() subscribes to the static events and onDestroy() unsubscribes, so they keep
 * no handler of a destroyed note. shownKey holds the phrase last shown, which decides whether
 * boarding ends the note.
 */
#include "game/world/refusalnote.hpp"

#include <algorithm>
#include <string>

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/world/movboat.hpp"

void refusalnote::start() {
    movboat::OnRefused.add(this, &refusalnote::OnRefused);
    movboat::OnRowerAboard.add(this, &refusalnote::OnRowerAboard);
    subscribed = true;
    if (note) note->setActive(false);
}

void refusalnote::onDestroy() {
    // start() may not have run, so handlers are removed only if they were added.
    if (subscribed) {
        movboat::OnRefused.remove(this, &refusalnote::OnRefused);
        movboat::OnRowerAboard.remove(this, &refusalnote::OnRowerAboard);
    }
    subscribed = false;
}

void refusalnote::OnRefused(const std::string& key, int load, fl::Vec3 boatAt) {
    if (!note || !label) return;
    shownKey = key;
    auto* lib = fl::Localization::current(world());
    label->text =
        lib ? lib->format(key, {{"load", std::to_string(load)}, {"limit", std::to_string(limit)}}) : std::string{};
    // Just above the boat, kept on the screen; the note hangs from the middle of the screen.
    fl::Vec2 p = fl::worldToScreen(boatAt + fl::Vec3{0, 2.0f, 0});
    // Without a UIRect the width counts as 0. A note 300 wide keeps its middle at least 150 + 20 =
    // 170 from either side.
    float halfWidth = 0;
    if (auto* r = note->getComponent<fl::UIRect>()) halfWidth = r->size.x / 2;
    float x = std::clamp(p.x, halfWidth + 20, fl::kScreenWidth - halfWidth - 20);
    // Turns screen coordinates into offsets from the middle, with y reversed.
    note->setLocalPosition({x - fl::kScreenWidth / 2, fl::kScreenHeight / 2 - p.y, 0});
    note->setActive(true);
    // A new refusal restarts the delay; otherwise the call still pending from the previous one
    // would hide this note early.
    cancelCall<&refusalnote::Hidenote>();
    callLater<&refusalnote::Hidenote>(seconds);
}

// A rower has boarded since: the note that nobody can row would now be wrong.
void refusalnote::OnRowerAboard() {
    // A note about the load stays until its time is up, since a rower does not make the boat
    // lighter.
    if (shownKey == "ui/refuse_norower" && note && note->activeSelf()) Hidenote();
}

void refusalnote::Hidenote() {
    if (note) note->setActive(false);
}

FL_REGISTER(refusalnote, "", [](auto& t) {
    t.field("note", &refusalnote::note);
    t.field("label", &refusalnote::label);
    t.field("seconds", &refusalnote::seconds);
    t.field("limit", &refusalnote::limit);
    t.op("Hidenote", &refusalnote::Hidenote);
});
