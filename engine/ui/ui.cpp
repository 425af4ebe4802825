/*
 * Carries a click from a control to whatever reacts to it, works out the arc of an object that
 * changed parents, and describes the UI components to the data loader. A click goes first to the
 * other components of the same object, then to the bound calls, which find their operation by name
 * in the target's type. The loader looks up the same names, so a misspelt operation or a wrong
 * argument stops at loading rather than at the click. Hop depends on update recording the parent
 * and local position, since its other methods compare the object with that record.
 */
#include "engine/ui/ui.hpp"
#include "engine/data/typeinfo.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

FL_RECORD(fl::AnimatorCue);

namespace fl {

namespace {
// A click on a control is also a tap on its object, for the other components there
// (click sounds, press animations).
void tapSiblings(Object& o, Component* self) {
    // References are gathered before the first onTap, because a tap may add or remove components
    // while the object's list is being walked; each one is tested again when its turn comes.
    std::vector<Ref<Component>> comps;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (o.component(i) != self) comps.emplace_back(o.component(i));
    for (auto& c : comps)
        if (c && c->isActiveAndEnabled()) c->onTap();
}
}  // namespace

void UICall::invoke() const {
    Component* c = target.get();
    // A target that is gone, or a component without type data, makes the call do nothing,
    // silently.
    if (!c || !c->type()) return;
    const OpInfo* op = c->type()->findOp(call);
    // An unknown name is logged instead of thrown, so the remaining calls of the same click still
    // run.
    if (!op) {
        c->logLine("ui: " + c->typeName() + " has no operation " + call);
        return;
    }
    op->call(*c, arg);
}

void Button::click() {
    // The test sits here and not only in the input code, because click is also an operation that
    // data can call.
    if (!interactable || !isActiveAndEnabled()) return;
    pressedAt = world().unscaledTime();
    tapSiblings(object(), this);
    // Copy: a bound call may destroy or rebuild what holds this button.
    auto calls = onClick;
    // From here on only the local copy is used, so the loop outlives the button and its list.
    for (auto& c : calls) c.invoke();
}

void Toggle::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Siblings are tapped before the flip, so during onTap they still read the old isOn.
    tapSiblings(object(), this);
    setIsOn(!isOn);
}

void Toggle::setIsOn(bool on) {
    // Setting the present value tells nobody. As isOn changes before the calls go out, a handler
    // that sets the value it was just given does not start another round.
    if (on == isOn) return;
    isOn = on;
    auto calls = onValueChanged;
    for (auto& c : calls) c.invoke();
    auto ls = listeners;
    for (auto& l : ls) l(isOn);
}

// A trigger is stored as the world time it was last set; setting it again replaces that moment.
void Animator::setTrigger(const std::string& n) { triggers[n] = world().time(); }
bool Animator::getBool(const std::string& n) const {
    auto it = bools.find(n);
    return it != bools.end() && it->second;
}
int Animator::getInteger(const std::string& n) const {
    auto it = ints.find(n);
    return it == ints.end() ? 0 : it->second;
}
// Playing the state already shown restarts its clock.
void Animator::play(const std::string& s) {
    state = s;
    stateSince = world().time();
}

// Where the object would stand now had it stayed under the recorded parent. The parent's present
// position and scale are used, so a parent that moves takes the starting point along; its rotation
// is not applied. False, with out untouched, when there was no parent or it is gone.
bool Hop::placeBefore(Vec3& out) const {
    const Object* p = parent_.get();
    if (!p) return false;
    out = p->position() + p->lossyScale().mul(local_);
    return true;
}

void Hop::update() {
    Object* now = object().parent();
    if (seen_ && now != parent_.get()) {
        // The hop starts where the object would be under its former parent; -1 means no hop, as
        // there is no place to start from. The first update only records, so an object does not
        // hop into its first place.
        since_ = placeBefore(from_) ? world().time() : -1;
    }
    seen_ = true;
    parent_ = Ref<Object>(now);
    // Moving within the same parent starts no hop, but it does shift where the next one begins.
    local_ = object().localPosition();
}

// True when update would change nothing. This can hold in the middle of a hop, since offset takes
// the motion from the clock and not from update.
bool Hop::resting() const {
    return seen_ && object().parent() == parent_.get() && object().localPosition() == local_;
}

bool Hop::hopping(double now) const {
    if (!seen_) return false;
    Vec3 before;
    // Moved since the last update (a delayed call, an event): the hop has not begun yet.
    if (object().parent() != parent_.get()) return placeBefore(before);
    // The end is excluded, so t in offset stays below 1, and a hop of 0 seconds never counts as
    // running, which keeps offset from dividing by zero.
    return since_ >= 0 && now >= since_ && now < since_ + seconds;
}

Vec3 Hop::offset(double now) const {
    Vec3 at = object().position(), before;
    if (!hopping(now)) return {};
    // The object already stands at its new place but update has not seen it, so the full way back
    // is returned and the picture stays where it was.
    if (object().parent() != parent_.get()) return placeBefore(before) ? before - at : Vec3{};
    float t = static_cast<float>((now - since_) / seconds);
    // The offset is relative to the new place and shrinks to zero, with a parabola on top that
    // peaks halfway. From x 0 to x 4 with height 1, t = 0.25 gives x -3 and a lift of 0.75, and t
    // = 0.5 gives x -2 and a lift of 1.
    Vec3 d = (from_ - at) * (1 - t);
    d.y += height * 4 * t * (1 - t);
    return d;
}

// ---- data ----------------------------------------------------------------------------------

// {"target": "@path#Type", "call": "Operation", "arg": 3 | "text" | true}
template <>
struct Codec<UICall> {
    static std::string expected() { return "a call {\"target\": \"@path\", \"call\": \"Operation\"}"; }
    static void apply(UICall* out, const Json& v, LoadContext& ctx) {
        if (!v.is_object() || !v.contains("target") || !v.contains("call") || !v["target"].is_string() ||
            !v["call"].is_string())
            throw FieldError{"expected " + expected() + ", got " + v.dump()};
        // A misspelt key such as "args" is refused here; otherwise the call would load as if it
        // had no argument.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
                throw FieldError{"unknown key \"" + it.key() + "\" in a call"};
        std::string ref = v["target"].get<std::string>();
        std::string name = v["call"].get<std::string>();
        const TypeInfo* type = ctx.resolveComponentType(ref, nullptr);
        const OpInfo* op = type->findOp(name);
        if (!op) throw FieldError{type->name + " has no operation \"" + name + "\""};
        const Json* arg = v.contains("arg") ? &v["arg"] : nullptr;
        // The kinds must match exactly: an Int operation takes 3 but neither 3.0 nor "3", and an
        // operation without argument refuses even a null "arg".
        bool argOk = (op->arg == OpArgKind::None && !arg) ||
                     (op->arg == OpArgKind::Int && arg && arg->is_number_integer()) ||
                     (op->arg == OpArgKind::String && arg && arg->is_string()) ||
                     (op->arg == OpArgKind::Bool && arg && arg->is_boolean());
        if (!argOk) {
            // Indexed by the value of OpArgKind, so the texts must keep the order of that enum.
            static const char* kinds[] = {"no argument", "an integer argument", "a text argument",
                                          "a true/false argument"};
            throw FieldError{type->name + "." + name + " takes " + kinds[static_cast<int>(op->arg)]};
        }
        Component* c = ctx.resolveComponent(ref, nullptr);
        // With no out the call is only checked, which is why the tests and lookups come before
        // this line.
        if (!out) return;
        out->target = Ref<Component>(c);
        out->call = name;
        if (arg && arg->is_number_integer()) out->arg = arg->get<int>();
        else if (arg && arg->is_string()) out->arg = arg->get<std::string>();
        else if (arg && arg->is_boolean()) out->arg = arg->get<bool>();
        else out->arg = std::monostate{};
    }
};

namespace {
// The value of one hex digit, -1 for anything else: no sign, space or "0x", which a number
// parse would let in.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

template <>
struct Codec<Color> {
    static std::string expected() { return "a colour [r, g, b, a] (0..1) or \"#rrggbb[aa]\""; }
    static void apply(Color* out, const Json& v, LoadContext&) {
        Color c;
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
                throw FieldError{"expected " + expected() + ", got " + v.dump()};
            // All digits are checked before any is converted, as hexDigit's -1 would otherwise
            // slip into a channel.
            for (std::size_t i = 1; i < s.size(); ++i)
                if (hexDigit(s[i]) < 0) throw FieldError{"expected " + expected() + ", got " + v.dump()};
            // Two digits make one channel: in "#ff8000" hex(3) reads "80", which is 128 / 255,
            // about 0.5.
            auto hex = [&](std::size_t i) { return static_cast<float>(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255; };
            c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // is_number goes first, because get on a text would throw the JSON library's own error
            // instead of a FieldError.
            for (auto& e : v)
                if (!e.is_number() || !(e.get<double>() >= 0 && e.get<double>() <= 1))
                    throw FieldError{"expected " + expected() + ", got " + v.dump()};
            c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        } else {
            throw FieldError{"expected " + expected() + ", got " + v.dump()};
        }
        if (out) *out = c;
    }
};

FL_REGISTER_DATA(Placeholder) {
    // Names are matched to the enumerators by position, so both lists must change together.
    registerEnum<Placeholder>(
        {"token", "panel", "sky", "water", "ground", "hull", "cloud", "star", "hand"});
}
FL_REGISTER_DATA(AnimatorCue) {
    registerEnum<AnimatorCue::Kind>({"bool", "integer", "trigger"});
    registerEnum<AnimatorCue::Motion>({"none", "hop", "shake"});
    registerRecord<AnimatorCue>("AnimatorCue", [](auto& r) {
        r.field("parameter", &AnimatorCue::parameter);
        r.field("kind", &AnimatorCue::kind);
        r.field("value", &AnimatorCue::value);
        r.field("motion", &AnimatorCue::motion);
        r.field("badge", &AnimatorCue::badge);
        r.field("mark", &AnimatorCue::mark);
        r.field("colour", &AnimatorCue::colour);
    });
}

FL_REGISTER(UIRect, "", [](auto& t) {
    t.field("anchor", &UIRect::anchor);
    t.field("size", &UIRect::size);
    t.field("pivot", &UIRect::pivot);
});
FL_REGISTER(Canvas, "", [](auto& t) {
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("modal", &Canvas::modal);
});
FL_REGISTER(Text, "", [](auto& t) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("align", &Text::align);
    t.field("wrap", &Text::wrap);
    t.field("bold", &Text::bold);
});
FL_REGISTER(Image, "", [](auto& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("placeholder", &Image::placeholder);
    t.field("raycastTarget", &Image::raycastTarget);
    t.usesAssets([](const Image& c, AssetUses& u) {
        if (!c.sprite.empty()) u.picture(c.sprite);
    });
});
FL_REGISTER(Button, "", [](auto& t) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("sprite", &Button::sprite);
    t.field("pressedSprite", &Button::pressedSprite);
    t.field("disabledSprite", &Button::disabledSprite);
    t.field("cancel", &Button::cancel);
    // Lets a UICall in the data press this button by name, without an argument.
    t.op("click", &Button::click);
    t.usesAssets([](const Button& c, AssetUses& u) {
        for (const std::string* s : {&c.sprite, &c.pressedSprite, &c.disabledSprite})
            if (!s->empty()) u.picture(*s);
    });
});
// The listeners are left out: they are functions, which only code can add.
FL_REGISTER(Toggle, "", [](auto& t) {
    t.field("isOn", &Toggle::isOn);
    t.field("interactable", &Toggle::interactable);
    t.field("onValueChanged", &Toggle::onValueChanged);
});
FL_REGISTER(ScrollView, "", [](auto& t) {
    t.field("content", &ScrollView::content);
    t.field("vertical", &ScrollView::vertical);
    t.field("contentHeight", &ScrollView::contentHeight);
    t.field("scroll", &ScrollView::scroll);
});
FL_REGISTER(SpriteRenderer, "", [](auto& t) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("size", &SpriteRenderer::size);
    t.field("sortingOrder", &SpriteRenderer::sortingOrder);
    t.field("color", &SpriteRenderer::color);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("placeholder", &SpriteRenderer::placeholder);
    t.field("flowing", &SpriteRenderer::flowing);
    t.usesAssets([](const SpriteRenderer& c, AssetUses& u) {
        if (!c.sprite.empty()) u.picture(c.sprite);
    });
});
// Triggers, bools and integers are not fields here; they are set while the scene runs.
FL_REGISTER(Animator, "", [](auto& t) {
    t.field("controller", &Animator::controller);
    t.field("state", &Animator::state);
    t.field("cues", &Animator::cues);
});
FL_REGISTER(Hop, "", [](auto& t) {
    // Whatever update reads must be compared in resting too, or a change could pass for rest.
    t.restsWhen(&Hop::resting);
    t.field("seconds", &Hop::seconds);
    t.field("height", &Hop::height);
});
FL_REGISTER(LineRenderer, "", [](auto& t) {
    t.field("points", &LineRenderer::points);
    t.field("width", &LineRenderer::width);
    t.field("color", &LineRenderer::color);
    t.field("sortingOrder", &LineRenderer::sortingOrder);
});

}  // namespace fl
