/*
 * Tabulates which of three environment variables decides the default data directory, applying each
 * row through a guard object that undoes its changes before the next row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "app/core/game_app.hpp"

namespace fl::test {
namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    void set(const char* name, const char* value) {
        // Only the first call for a name records its value; a second would otherwise save the
        // test's own setting as the old one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer; nullopt
            // means the variable was unset, which differs from empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataDir, ComesFromTheEnvironmentThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // nullptr unsets a variable and "" sets it empty, yet both fall through: an empty first value
    // with "/xdg" gives "/xdg/ferrylogic".
    const Case cases[] = {
        {"/saves/here", "/xdg", "/home/p", "/saves/here"},
        {"", "/xdg", "/home/p", "/xdg/ferrylogic"},
        {nullptr, "/xdg", "/home/p", "/xdg/ferrylogic"},
        {nullptr, "", "/home/p", "/home/p/.local/share/ferrylogic"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/ferrylogic"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Env env;
        env.set("FERRYLOGIC_DATA_DIR", c.own);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace fl::test
