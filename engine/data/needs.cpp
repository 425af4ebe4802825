/*
 * Fills a component's manager slots from the scene, driven by the needs listed in its registered
 * types. The component overload of bind walks the type chain and asks a lookup for each manager;
 * the World overload supplies find as that lookup. Absent managers are logged and binding goes on.
 */
#include "engine/data/needs.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl::needs {

Component* find(const World& world, std::type_index manager) {
    const TypeInfo* want = typeRegistry().find(manager);
    if (!want) return nullptr;
    Component* found = nullptr;
    // The walk is not stopped at a match, so once found is set the callback returns at once and
    // the first match stands.
    world.forEachObject([&](Object& o) {
        if (found || o.pendingDestroy()) return;
        for (std::size_t i = 0; i < o.componentCount() && !found; ++i)
            if (Component* c = o.component(i); c && c->type() && c->type()->isA(*want)) found = c;
    });
    return found;
}

std::string nameOf(std::type_index manager) {
    const TypeInfo* t = typeRegistry().find(manager);
    return t ? t->name : std::string(manager.name());
}

void bind(Component& c, const std::function<Component*(std::type_index)>& lookup) {
    std::string missing;
    for (const TypeInfo* t = c.type(); t; t = t->base)
        for (const NeedInfo& need : t->needs) {
            Component* m = lookup(need.manager);
            // Runs for a null m too, so the slot reflects this lookup either way.
            need.bind(c, m);
            if (!m) missing += (missing.empty() ? "" : ", ") + nameOf(need.manager);
        }
    if (!missing.empty())
        c.logError(c.object().path() + ": " + c.typeName() + " needs " + missing +
                   ", which the scene does not have");
}

void bind(const World& world, Component& c) {
    bind(c, [&](std::type_index manager) { return find(world, manager); });
}

}  // namespace fl::needs
