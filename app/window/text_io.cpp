#include "app/window/text_io.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/ui/text_input.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// The page's side: the clipboard needs the page's own call (SDL has none in a browser), and a
// prompt is the one text box every phone's browser shows with its keyboard.
EM_JS(void, ferryCopyText, (const char* text), {
    var t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(t).catch(function(){});
    }
    Module.ferryCopied = t;
});

EM_JS(char*, ferryAskText, (const char* question, const char* now), {
    var answer = window.prompt(UTF8ToString(question), UTF8ToString(now));
    if (answer == null) return 0;
    var size = lengthBytesUTF8(answer) + 1;
    var out = _malloc(size);
    stringToUTF8(answer, out, size);
    return out;
});

EM_JS(char*, ferryPageCode, (), {
    var hash = window.location.hash || "";
    if (hash.indexOf("#p=") != 0) return 0;
    var code = hash.substring(3);
    // A hand-made address may carry a broken escape: the code is then taken as it stands.
    try { code = decodeURIComponent(code); } catch (e) {}
    var size = lengthBytesUTF8(code) + 1;
    var out = _malloc(size);
    stringToUTF8(code, out, size);
    return out;
});
// clang-format on
#endif

namespace fl {

void connectTextInput(World& world) {
    TextInput& input = textInput(world);
#ifdef __EMSCRIPTEN__
    input.copyTo = [](const std::string& text) { ferryCopyText(text.c_str()); };
    input.ask = [](const std::string& question,
                   const std::string& now) -> std::optional<std::string> {
        char* answer = ferryAskText(question.c_str(), now.c_str());
        if (!answer) return std::nullopt;
        std::string out(answer);
        std::free(answer);
        return out;
    };
    if (char* code = ferryPageCode()) {
        input.openPageCode(code);
        std::free(code);
    }
#else
    input.copyTo = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    input.pasteFrom = [] {
        std::string out;
        if (char* text = SDL_GetClipboardText()) {
            out = text;
            SDL_free(text);
        }
        return out;
    };
    SDL_StartTextInput();
#endif
}

}  // namespace fl
