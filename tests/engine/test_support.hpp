#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"

namespace fl::test {

// A temporary directory removed with the fixture.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("ferry-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline std::filesystem::path fixtures() { return FERRY_TEST_FIXTURES; }

// What a fixture looked up, or an exception naming it: a misspelt name fails that one test
// (GoogleTest reports the exception) instead of crashing the whole test program.
template <class T>
T& found(T* p, const std::string& what) {
    if (!p) throw std::runtime_error("the fixture has no " + what);
    return *p;
}

// A world over the test fixtures' content, with a throwaway data directory.
struct WorldFixture : ::testing::Test {
    TempDir data;
    std::unique_ptr<World> world;
    void SetUp() override { makeWorld(fixtures()); }
    void makeWorld(const std::filesystem::path& content) {
        world.reset();
        WorldConfig cfg;
        cfg.contentDir = content;
        cfg.dataDir = data.path;
        world = std::make_unique<World>(std::move(cfg));
    }
    RecordingAudioBackend& audio() { return static_cast<RecordingAudioBackend&>(world->audio()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step();
    }
};

}  // namespace fl::test
