/*
 * Shows whether one language is the current one, by switching a mark on or off and colouring a
 * face. The state is worked out from the library on enabling and after each language change, and
 * no copy of it is kept here.
 */
#include "game/language/languagemark.hpp"

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"

void languagemark::onEnable() {
    fl::Localization::OnLanguageChanged.add(this, &languagemark::Refresh);
    // The popup was closed during any switch made elsewhere (the first run's device language).
    Refresh();
}

void languagemark::onDisable() {
    fl::Localization::OnLanguageChanged.remove(this, &languagemark::Refresh);
}

void languagemark::Refresh() {
    auto* lib = fl::Localization::current();
    // The names must match exactly. Without a library the entry reads as not current.
    bool current = lib && lib->language() == language;
    if (mark) mark->setActive(current);
    if (face) face->color = current ? currentColor : normalColor;
}

FL_REGISTER(languagemark, "", [](auto& t) {
    t.field("language", &languagemark::language);
    t.field("mark", &languagemark::mark);
    t.field("face", &languagemark::face);
    t.op("Refresh", &languagemark::Refresh);
});
