// Colours in content: "#rrggbb[aa]" or [r, g, b(, a)] from 0 to 1. Anything else is a field
// error naming the file and the field, never an exception out of a number parse (a text such
// as "#2b2d.2" once aborted `check` and `script` alike).
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/loadcontext.hpp"
#include "engine/data/type_parts.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

struct ColourCase {
    const char* name;
    const char* json;  // the value of "color"
    bool loads;
    Color want{};
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourField : public WorldFixture, public ::testing::WithParamInterface<ColourCase> {
protected:
    TempDir content;
    void SetUp() override {}
    // A label whose Text colour is `value`, as content/colour.json.
    void writeLabel(const std::string& value) {
        std::ofstream(content.path / "colour.json")
            << R"({"name": "Label", "components": [{"type": "Text", "text": "hi", "color": )"
            << value << "}]}";
        makeWorld(content.path);
    }
};

TEST_P(ColourField, ParsesOrNamesFileAndField) {
    const ColourCase& c = GetParam();
    writeLabel(c.json);
    if (c.loads) {
        Object* label = world->instantiateOrThrow("colour");
        auto& text = found(label->getComponent<Text>(), "Text");
        EXPECT_NEAR(text.color.r, c.want.r, 1e-6);
        EXPECT_NEAR(text.color.g, c.want.g, 1e-6);
        EXPECT_NEAR(text.color.b, c.want.b, 1e-6);
        EXPECT_NEAR(text.color.a, c.want.a, 1e-6);
        return;
    }
    std::string message;
    try {
        world->instantiateOrThrow("colour");
        ADD_FAILURE() << c.json << " loaded";
    } catch (const LoadError& e) {
        message = e.what();
    }
    EXPECT_EQ(
        message,
        std::string("colour.json: Label: Text.color: expected a colour [r, g, b, a] (0..1) or "
                    "\"#rrggbb[aa]\", got ") +
            nlohmann::json::parse(c.json).dump());
    EXPECT_TRUE(world->topLevel().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ColourField,
    ::testing::Values(
        ColourCase{
            "HexRgb", R"("#2b2d42")", true, {0x2b / 255.0f, 0x2d / 255.0f, 0x42 / 255.0f, 1}},
        ColourCase{
            "HexRgbaUpperCase", R"("#FF8000E6")", true, {1, 0x80 / 255.0f, 0, 0xe6 / 255.0f}},
        ColourCase{"ListRgb", "[0, 0.5, 1]", true, {0, 0.5f, 1, 1}},
        ColourCase{"ListRgba", "[1, 1, 1, 0]", true, {1, 1, 1, 0}},
        // What the fuzzer found: the length is right, the digits are not.
        ColourCase{"DotInDigits", R"("#2b2d.2")", false},
        ColourCase{"NotHex", R"("#zz2d42")", false},
        // What a lenient number parse would take for hex.
        ColourCase{"Sign", R"("#-12d42")", false}, ColourCase{"Plus", R"("#+f2d42")", false},
        ColourCase{"Space", R"("# f2d42")", false}, ColourCase{"HexPrefix", R"("#0x2d42")", false},
        ColourCase{"LastDigit", R"("#2b2d4g")", false},
        ColourCase{"AlphaDigit", R"("#2b2d42e.")", false},
        ColourCase{"NoHash", R"("2b2d420")", false}, ColourCase{"TooShort", R"("#2b2d4")", false},
        ColourCase{"ListTooShort", "[1, 1]", false},
        ColourCase{"ListText", R"([1, "a", 0])", false},
        ColourCase{"ListHuge", "[1e300, 0, 0]", false},
        ColourCase{"ListNegative", "[-0.5, 0, 0]", false},
        ColourCase{"ListAboveOne", "[0, 2, 0]", false}, ColourCase{"Number", "7", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test
