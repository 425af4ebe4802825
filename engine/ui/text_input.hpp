#pragma once
// Text from outside the scene: keys typed for the control that asked for them, the clipboard,
// and a puzzle code the page address carried. The window (SDL), the page (the browser) and the
// script driver fill it in; headless, the clipboard is a text of the world's own.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/per_world.hpp"

namespace fl {

struct TextInput {
    // The receiver of typed keys, set by the control taking them and cleared when it lets go.
    std::function<void(const std::string& typed)> onText;
    std::function<void()> onBackspace;
    std::function<void()> onEnter;
    bool typing() const { return static_cast<bool>(onText); }

    // Where a phone has no keys to type on (the browser on a phone), the page asks for the
    // whole line in its own box: empty when it cannot, nullopt when the player cancelled.
    std::function<std::optional<std::string>(const std::string& question, const std::string& now)>
        ask;

    // The clipboard. Left empty, copy and paste use `clipboard` below.
    std::function<void(const std::string&)> copyTo;
    std::function<std::string()> pasteFrom;
    std::string clipboard;
    void copy(const std::string& text) {
        if (copyTo)
            copyTo(text);
        else
            clipboard = text;
    }
    std::string paste() const { return pasteFrom ? pasteFrom() : clipboard; }

    // A puzzle code from the page address ("#p=CODE"): handed to the screen that opens it, or
    // kept in `pageCode` until that screen starts.
    std::function<void(const std::string&)> onPageCode;
    std::string pageCode;
    void openPageCode(const std::string& code) {
        if (onPageCode)
            onPageCode(code);
        else
            pageCode = code;
    }
};

inline PerWorld<TextInput> textInput;

}  // namespace fl
