/*
 * Checks that mixed Latin and Hindi text is cut, shaped, measured and drawn with the right fonts.
 * Text is first split into runs of one script, then each run asks the font library for a face by
 * script, font asset, weight and pixel size, and the text renderer builds wrapping, shrinking and
 * caching on top of that. The font tests pass only if the libraries are initialised before a font
 * library exists. The font table tests write their own table into a temporary folder and need no
 * initialisation, since they look up file names and never open a font.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/render/script_runs.hpp"
#include "engine/render/text_renderer.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

constexpr Script L = Script::Latin, D = Script::Devanagari;

struct RunCase {
    const char* name;
    const char* text;
    std::vector<ScriptRun> runs;
};

class ScriptRunSplit : public ::testing::TestWithParam<RunCase> {};

TEST_P(ScriptRunSplit, GivesRunsOfOneScript) {
    EXPECT_EQ(splitScriptRuns(GetParam().text), GetParam().runs);
}

// Characters without a script of their own, such as digits, spaces and brackets, go by their
// neighbours. Between two Hindi words they stay Hindi, and at the start they join the first script
// found. Next to Latin, or after the last Hindi word, they become Latin, so "स्तर 7" gives "स्तर"
// and " 7" with the space moved to the Latin run. The broken UTF-8 literal is written in pieces
// because "\xffb" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptRunSplit,
    ::testing::Values(RunCase{"Latin", "Level 7", {{L, "Level 7"}}},
                      RunCase{"LatinThenHindi", "Level 7 स्तर", {{L, "Level 7 "}, {D, "स्तर"}}},
                      RunCase{"DigitsBetweenHindiStayHindi", "स्तर 7 में", {{D, "स्तर 7 में"}}},
                      RunCase{"TrailingDigitsAreLatin", "स्तर 7", {{D, "स्तर"}, {L, " 7"}}},
                      RunCase{"LeadingDigitsJoinHindi", "7 स्तर", {{D, "7 स्तर"}}},
                      RunCase{"LatinNameInsideHindi",
                              "किसान (Farmer) नाव",
                              {{D, "किसान"}, {L, " (Farmer) "}, {D, "नाव"}}},
                      RunCase{"ConjunctsWithJoinersStayWhole",
                              "क्‍ष त्र।",
                              {{D, "क्‍ष त्र।"}}},
                      RunCase{"Empty", "", {}},
                      RunCase{"BrokenUtf8IsLatin",
                              "a\xff"
                              "b",
                              {{L,
                                "a\xff"
                                "b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fonts : ::testing::Test {
    std::unique_ptr<FontLibrary> fonts;
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // font library without checking for null.
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(initRenderLibraries(err)) << err;
        fonts = std::make_unique<FontLibrary>(std::vector<std::filesystem::path>{bundledContent()});
    }
};

// No missing-glyph boxes: whatever the label's font, every character of every run is in the
// font that run is drawn with.
TEST_F(Fonts, EveryRunIsDrawnWithAFontThatHasItsGlyphs) {
    const char* texts[] = {"Level 7", "स्तर 7", "Level 7 स्तर", "किसान (Farmer) नाव चलाता है।",
                           "Gamewon: 3/3"};
    // Both assets are tried with every text, so each run is also drawn under an asset of the other
    // script, where the library has to switch face.
    for (const char* asset : {"fonts/latin", "fonts/devanagari"})
        for (bool bold : {false, true})
            for (const char* text : texts)
                for (auto& run : splitScriptRuns(text)) {
                    TTF_Font* f = fonts->font(run.script, asset, bold, 40);
                    ASSERT_NE(f, nullptr) << asset;
                    // The loop has no step of its own: nextCodePoint moves i past the character it
                    // read, which may be several bytes long.
                    for (std::size_t i = 0; i < run.text.size();) {
                        char32_t cp = nextCodePoint(run.text, i);
                        if (cp == 0x200C || cp == 0x200D)
                            continue;  // joiners only steer the shaping
                        EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
                            << asset << (bold ? " bold" : "") << ": U+" << std::hex
                            << static_cast<unsigned>(cp) << " of \"" << text << "\"";
                    }
                }
}

// The run's script picks the family and the flag picks the weight. Where the asset is of the other
// script, as in the first and third lines, the weight asked for still holds in the face that
// replaces it.
TEST_F(Fonts, DevanagariRunsUseTheDevanagariFaceAndLatinRunsTheLatinFace) {
    EXPECT_EQ(fonts->fileOf(D, "fonts/latin", false).filename(), "NotoSansDevanagari-Regular.ttf");
    EXPECT_EQ(fonts->fileOf(D, "fonts/devanagari", true).filename(), "NotoSansDevanagari-Bold.ttf");
    EXPECT_EQ(fonts->fileOf(L, "fonts/devanagari", false).filename(), "NotoSans-Regular.ttf");
    EXPECT_EQ(fonts->fileOf(L, "fonts/latin", true).filename(), "NotoSans-Bold.ttf");
}

// The script of a font asset is what the font table declares, whatever the asset is called;
// a run in another script takes the face of the first asset declared for that one.
TEST(FontTable, DeclaresEachAssetsScriptAndFaces) {
    TempDir content;
    std::filesystem::create_directories(content.path / "fonts");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the font library reads the table.
    std::ofstream(content.path / "fonts/fonts.json") << R"({
      "fonts/plain": {"script": "Latin", "regular": "fonts/NotoSans-Regular.ttf", "bold": "fonts/NotoSans-Bold.ttf"},
      "fonts/hindi-headline": {"script": "Latin", "regular": "fonts/NotoSans-Bold.ttf"},
      "fonts/body": {"script": "Devanagari", "regular": "fonts/NotoSansDevanagari-Regular.ttf"}
    })";
    FontLibrary fonts({content.path, bundledContent()});
    EXPECT_EQ(fonts.scriptOf("fonts/body"), D);
    EXPECT_EQ(fonts.scriptOf("fonts/hindi-headline"), L);
    // Bundled content is the second folder in the list, yet its assets do not add to the table of
    // the first: an unknown name counts as Latin.
    EXPECT_EQ(fonts.scriptOf("fonts/devanagari"), L) << "not in this table";
    // The asset's script matches the run, so its own regular file is used, although that file is a
    // bold face and another Latin asset comes earlier in the table.
    EXPECT_EQ(fonts.fileOf(L, "fonts/hindi-headline", false).filename(), "NotoSans-Bold.ttf");
    // A Latin asset cannot draw this run, so the face comes from "fonts/body", the one Devanagari
    // asset in the table.
    EXPECT_EQ(fonts.fileOf(D, "fonts/hindi-headline", false).filename(), "NotoSansDevanagari-Regular.ttf");
    EXPECT_EQ(fonts.fileOf(D, "fonts/body", true).filename(), "NotoSansDevanagari-Regular.ttf")
        << "an asset without a bold face draws bold with its regular one";
    EXPECT_EQ(fonts.fileOf(L, "fonts/body", true).filename(), "NotoSans-Bold.ttf");
}

// Members of the wrong kind are reported and the asset read without them: the table is content,
// and a number where a text belongs once threw out of the lookup and ended the program.
TEST(FontTable, MembersOfTheWrongKindAreReportedNotThrown) {
    TempDir content;
    std::filesystem::create_directories(content.path / "fonts");
    std::ofstream(content.path / "fonts/fonts.json") << R"({
      "fonts/plain": {"script": 5, "regular": ["fonts/NotoSans-Regular.ttf"], "bold": "fonts/NotoSans-Bold.ttf"},
      "fonts/body": {"script": "Devanagari", "regular": "fonts/NotoSansDevanagari-Regular.ttf", "bold": null},
      "fonts/odd": 7
    })";
    // The log is shared by the whole process. It is emptied before the library is built, so the
    // messages found below come from this table.
    processLog().clear();
    FontLibrary fonts({content.path, bundledContent()});
    // With its script member dropped, the asset falls back to Latin, the same answer an unknown
    // asset gets.
    EXPECT_EQ(fonts.scriptOf("fonts/plain"), L);
    EXPECT_EQ(fonts.scriptOf("fonts/body"), D);
    EXPECT_EQ(fonts.fileOf(L, "fonts/plain", true).filename(), "NotoSans-Bold.ttf");
    // The fallback between weights goes one way: bold may use the regular file, but a missing
    // regular face gives an empty path even though a bold one is declared.
    EXPECT_TRUE(fonts.fileOf(L, "fonts/plain", false).empty());
    EXPECT_TRUE(processLog().contains("text: font asset fonts/plain: \"script\": expected a text, got 5"));
    EXPECT_TRUE(processLog().contains("text: font asset fonts/plain: \"regular\": expected a text, got "
                                      "[\"fonts/NotoSans-Regular.ttf\"]"));
    // An explicit null is a member of the wrong kind and is reported, unlike a member that is left
    // out.
    EXPECT_TRUE(processLog().contains("text: font asset fonts/body: \"bold\": expected a text, got null"));
}

// Shaped text joins a conjunct into one narrower form; glyph-by-glyph drawing would put the
// two letters and a visible virama side by side.
TEST_F(Fonts, DevanagariIsShaped) {
    TTF_Font* f = fonts->font(D, "fonts/devanagari", false, 60);
    ASSERT_NE(f, nullptr);
    auto width = [&](const char* s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s, &w, &h);
        return w;
    };
    // The limit is tighter than the plain sum: the joined form has to save more than a fifth of
    // the second letter's width, which a small spacing difference would not reach.
    EXPECT_LT(width("क्ष"), width("क") + width("ष") * 0.8);
    EXPECT_LT(width("त्र"), width("त") + width("र"));
}

// One open font serves every size of its file: switched from size to size, it measures and
// draws each one exactly as a font opened at that size does.
TEST_F(Fonts, ASharedFontDrawsEverySizeAsAFontOpenedAtIt) {
    struct Case {
        Script script;
        const char* asset;
        bool bold;
        const char* text;
    };
    const Case cases[] = {{L, "fonts/latin", true, "Ferry Logic 0/36"},
                          {L, "fonts/latin", false, "First crossings"},
                          {D, "fonts/devanagari", true, "पहेली बनाएँ क्ष"}};
    // Both surfaces are brought to one 32-bit format so that their values compare directly. Rows
    // are found by pitch, because a surface may have padding after its last pixel, and those bytes
    // must not enter the comparison.
    auto pixels = [](SDL_Surface* s) {
        std::vector<Uint32> px;
        OwnedSurface argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
        for (int y = 0; y < argb->h; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                        y * argb->pitch);
            px.insert(px.end(), row, row + argb->w);
        }
        return px;
    };
    const SDL_Color white{255, 255, 255, 255};
    // The sizes go up and down, and 48 comes back after four others, so anything left over from an
    // earlier size would show as a difference.
    for (const Case& c : cases)
        for (int px : {48, 96, 40, 60, 48, 23}) {
            TTF_Font* shared = fonts->font(c.script, c.asset, c.bold, px);
            ASSERT_NE(shared, nullptr);
            OwnedFont fresh(TTF_OpenFont(fonts->fileOf(c.script, c.asset, c.bold).c_str(), px));
            ASSERT_TRUE(fresh);
            // Script, direction and hinting all affect shaping or rasterising. They have to match
            // what the font library sets on its own fonts, so a change there needs the same change
            // here.
            TTF_SetFontScriptName(fresh.get(), c.script == D ? "Deva" : "Latn");
            TTF_SetFontDirection(fresh.get(), TTF_DIRECTION_LTR);
            TTF_SetFontHinting(fresh.get(), TTF_HINTING_LIGHT);
            EXPECT_EQ(TTF_FontAscent(shared), TTF_FontAscent(fresh.get()))
                << c.text << " at " << px;
            EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(fresh.get()))
                << c.text << " at " << px;
            int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
            TTF_SizeUTF8(shared, c.text, &w1, &h1);
            TTF_SizeUTF8(fresh.get(), c.text, &w2, &h2);
            EXPECT_EQ(w1, w2) << c.text << " at " << px;
            OwnedSurface a(TTF_RenderUTF8_Blended(shared, c.text, white));
            OwnedSurface b(TTF_RenderUTF8_Blended(fresh.get(), c.text, white));
            ASSERT_TRUE(a && b);
            // The pixel lists are flat and carry no row length, so the dimensions are compared
            // first. Otherwise pictures of different shapes could only be told apart by a
            // confusing list of values.
            ASSERT_EQ(a->w, b->w);
            ASSERT_EQ(a->h, b->h);
            EXPECT_EQ(pixels(a.get()), pixels(b.get())) << c.text << " at " << px;
        }
}

// The software renderer draws into the surface, so the surface is declared first and destroyed
// last. Its 64x64 pixels do not limit the text, which is measured or made into textures of its
// own.
struct TextLayout : ::testing::Test {
    OwnedSurface surface;
    OwnedRenderer sdl;
    std::unique_ptr<TextRenderer> text;
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(initRenderLibraries(err)) << err;
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        sdl.reset(SDL_CreateSoftwareRenderer(surface.get()));
        text = std::make_unique<TextRenderer>(sdl.get(),
                                              std::vector<std::filesystem::path>{bundledContent()});
    }
    // Cached textures belong to the SDL renderer, so the text renderer lets go of them while that
    // renderer still exists.
    void TearDown() override { text.reset(); }
};

TEST_F(TextLayout, WrapsAtTheBoxWidthKeepingEveryWordAndMixedScriptsMeasureAsTheirRuns) {
    TextStyle st;
    const std::string rules =
        "Take everyone across the river. The wolf eats the goat when the farmer is not there.";
    auto lines = text->wrapLines(rules, st, 48, 500);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (auto& l : lines) {
        EXPECT_LE(text->measure(l, st, 48), 500) << l;
        // Each line break stands for exactly one space. A word that was lost, repeated or cut in
        // two would make the rejoined text differ from the original.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, rules);

    TextStyle hindi;
    hindi.font = "fonts/devanagari";
    // The split is the one splitScriptRuns makes, with the space in the Latin part. Widths add up
    // exactly because each run is shaped alone and nothing is adjusted across the boundary.
    int whole = text->measure("Level 7 स्तर", hindi, 48);
    EXPECT_EQ(whole, text->measure("Level 7 ", hindi, 48) + text->measure("स्तर", hindi, 48));
    EXPECT_GT(text->measure("स्तर", hindi, 48), 0);
}

TEST_F(TextLayout, ShrinksTextThatDoesNotFitAndCachesTheResult) {
    TextStyle st;
    // Without wrapping, a narrow box can be met only by a smaller font, not by a second line.
    st.wrap = false;
    TextImage roomy = text->render("Got it!", st, 1000, 200);
    TextImage tight = text->render("Got it!", st, 100, 200);
    ASSERT_NE(roomy.texture, nullptr);
    EXPECT_LT(tight.width, roomy.width);
    // One pixel over the box width of 100 is tolerated.
    EXPECT_LE(tight.width, 101);
    // The same text, style and box must give back the very same texture, even after another size
    // of the text was made in between.
    EXPECT_EQ(text->render("Got it!", st, 1000, 200).texture, roomy.texture);
}

}  // namespace
}  // namespace fl::test
