// Translation tables: any table loads (or is skipped with a log line), and every phrase it
// names translates in every language it names, tokens replaced, without running away.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "engine/services/localization.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::fuzz::registerGame();
    return 0;
}

// A run passes when nothing crashes and the size check below holds; the loading itself may refuse
// the table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the overlay folder is set up once per process; each input then overwrites the
    // same file in it.
    static const auto content = fl::fuzz::overlayContent("i18n/fuzz.json");
    fl::fuzz::writeFile(content / "i18n" / "fuzz.json", data, size);
    fl::WorldConfig config;
    config.contentDir = content;
    config.dataDir = fl::fuzz::scratch() / "data";
    fl::World world(std::move(config));
    auto& object = world.createObject("Localization");
    auto* lib = object.addComponent<fl::Localization>();
    lib->tables = {"i18n/ui", "i18n/fuzz"};
    lib->loadTables();

    // The bytes are parsed again without exceptions: malformed JSON gives a discarded value,
    // is_object() is false and the phrase loop is skipped.
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_object() && doc.contains("phrases") && doc["phrases"].is_object()) {
        for (const auto& language : lib->languages()) {
            lib->setLanguage(language);
            for (auto it = doc["phrases"].begin(); it != doc["phrases"].end(); ++it) {
                lib->translate(it.key());
                auto text = lib->translate(it.key(), "fallback", true);
                // The limit grows with the input: 10 bytes allow 2 * 10 + 4096 = 4116 characters.
                // Replacement that feeds on its own output would pass it.
                if (text.size() > 2 * size + 4096) fl::fuzz::broken("a phrase grew out of all proportion");
            }
        }
    }
    world.step();
    return 0;
}
