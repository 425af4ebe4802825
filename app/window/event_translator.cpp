#include "app/window/event_translator.hpp"

#include "app/window/window.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/text_input.hpp"

namespace fl {

namespace {

// SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID; counting it here would
// press twice, since finger events are handled too.
bool isLeftMouse(const SDL_MouseButtonEvent& b) {
    return b.which != SDL_TOUCH_MOUSEID && b.button == SDL_BUTTON_LEFT;
}

}  // namespace

double EventTranslator::seconds(Uint32 ticks) {
    return static_cast<double>(ticks) / 1000.0;
}

EventTranslator::Outcome EventTranslator::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_MOUSEBUTTONDOWN:
            pointer_.at(seconds(ev.button.timestamp));
            if (isLeftMouse(ev.button))
                pointer_.press(world_, window_.toLogical(static_cast<float>(ev.button.x),
                                                         static_cast<float>(ev.button.y)));
            return Outcome::Input;
        case SDL_MOUSEBUTTONUP:
            pointer_.at(seconds(ev.button.timestamp));
            if (isLeftMouse(ev.button))
                pointer_.release(world_, window_.toLogical(static_cast<float>(ev.button.x),
                                                           static_cast<float>(ev.button.y)));
            return Outcome::Input;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !pointer_.active()) return Outcome::Nothing;
            pointer_.at(seconds(ev.motion.timestamp));
            pointer_.move(world_, window_.toLogical(static_cast<float>(ev.motion.x),
                                                    static_cast<float>(ev.motion.y)));
            return Outcome::Input;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float notches = ev.wheel.preciseY;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            pointer_.wheel(
                world_, window_.toLogical(static_cast<float>(mx), static_cast<float>(my)), notches);
            return Outcome::Input;
        }
        // One finger steers; a second one laid on meanwhile is ignored.
        case SDL_FINGERDOWN:
            if (finger_) return Outcome::Nothing;
            finger_ = ev.tfinger.fingerId;
            pointer_.at(seconds(ev.tfinger.timestamp));
            pointer_.press(world_, window_.fingerToLogical(ev.tfinger.x, ev.tfinger.y));
            return Outcome::Input;
        case SDL_FINGERMOTION:
            if (finger_ != ev.tfinger.fingerId) return Outcome::Nothing;
            pointer_.at(seconds(ev.tfinger.timestamp));
            pointer_.move(world_, window_.fingerToLogical(ev.tfinger.x, ev.tfinger.y));
            return Outcome::Input;
        case SDL_FINGERUP:
            if (finger_ != ev.tfinger.fingerId) return Outcome::Nothing;
            finger_.reset();
            pointer_.at(seconds(ev.tfinger.timestamp));
            pointer_.release(world_, window_.fingerToLogical(ev.tfinger.x, ev.tfinger.y));
            return Outcome::Input;
        case SDL_TEXTINPUT: {
            // Typed text goes to the control that asked for it, as input of the next frame.
            if (!textInput(world_).typing()) return Outcome::Nothing;
            const std::string typed = ev.text.text;
            World& world = world_;
            world_.queueInput([&world, typed] {
                if (auto& f = textInput(world).onText) f(typed);
            });
            return Outcome::Input;
        }
        case SDL_KEYDOWN:
            if (textInput(world_).typing()) {
                World& world = world_;
                const auto key = ev.key.keysym.sym;
                if (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    world_.queueInput([&world, key] {
                        auto& input = textInput(world);
                        auto& f = key == SDLK_BACKSPACE ? input.onBackspace : input.onEnter;
                        if (f) f();
                    });
                    return Outcome::Input;
                }
                if (key == SDLK_v && (ev.key.keysym.mod & KMOD_CTRL)) {
                    const std::string pasted = textInput(world_).paste();
                    world_.queueInput([&world, pasted] {
                        if (auto& f = textInput(world).onText) f(pasted);
                    });
                    return Outcome::Input;
                }
            }
            if (ev.key.keysym.sym == SDLK_ESCAPE ||
                ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                pointer_.escape(world_);
                return Outcome::Input;
            }
            if (ev.key.keysym.sym == SDLK_F11) {
                window_.toggleFullscreen();
                return Outcome::Input;
            }
            if (ev.key.keysym.sym == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL))
                return Outcome::Quit;
            return Outcome::Nothing;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                window_.sizeChanged(settings_, ev.window.data1, ev.window.data2);
            return Outcome::Input;  // exposed, resized: draw again
        default:
            return Outcome::Nothing;
    }
}

}  // namespace fl
