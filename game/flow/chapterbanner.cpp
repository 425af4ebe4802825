/*
 * Writes a chapter sign's title and its count of stars won out of those on offer. Everything goes
 * through Refresh, which reads the stored ratings afresh each time, so the sign keeps no totals
 * that could go stale.
 */
#include "game/flow/chapterbanner.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/StarManager.hpp"

// Refreshed on every language switch (the title) and by the map's button refresh after a win
// (the stars); while the map is hidden nothing needs to listen.
void chapterbanner::onEnable() {
    // The flag keeps the subscription single and pairs it with the removal in onDisable.
    if (!listening) fl::Localization::OnLanguageChanged.add(this, &chapterbanner::Refresh);
    listening = true;
    Refresh();
}

void chapterbanner::onDisable() {
    if (listening) fl::Localization::OnLanguageChanged.remove(this, &chapterbanner::Refresh);
    listening = false;
}

int chapterbanner::earned() const {
    int n = 0;
    // A level never won rates -1 and must count as 0: ratings of 3, 1 and -1 add up to 4, not 3.
    for (int level = FIRST; level <= LAST; ++level)
        n += std::max(0, StarManager::bestStars(world(), level));
    return n;
}

void chapterbanner::Refresh() {
    if (title) {
        std::string n = std::to_string(number);
        auto* lib = fl::Localization::current(world());
        std::string text;
        // Three sources in turn, each tried only while the text is still empty: the chapter's own
        // phrase, the numbered fallback phrase, then plain English, which also serves when there
        // is no localization at all.
        if (lib && !key.empty()) text = lib->translate(key).value_or("");
        if (text.empty() && lib) text = lib->format(fallback, {{"number", n}});
        if (text.empty()) text = "Chapter " + n;
        title->text = text;
    }
    if (stars) stars->text = std::to_string(earned()) + "/" + std::to_string(possible());
}

FL_REGISTER(chapterbanner, "", [](auto& t) {
    t.field("title", &chapterbanner::title);
    t.field("stars", &chapterbanner::stars);
    t.field("key", &chapterbanner::key);
    t.field("number", &chapterbanner::number);
    t.field("FIRST", &chapterbanner::FIRST);
    t.field("LAST", &chapterbanner::LAST);
    t.field("fallback", &chapterbanner::fallback);
    t.op("Refresh", &chapterbanner::Refresh);
    t.usesAssets([](const chapterbanner& c, fl::AssetUses& u) { u.phrase(c.fallback); });
});
