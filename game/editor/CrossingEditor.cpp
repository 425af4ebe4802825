/*
 * Runs the screen on which a player composes a crossing puzzle, has it solved, shares it as a code
 * and plays it. The puzzle lives in comp_, and a button's handler edits it and calls changed(),
 * which proves it again, encodes it into code_, stores it as the draft and redraws. Drawing throws
 * away the old screen and builds the one mode_ names from the current state, so handlers alter
 * state and leave the objects alone. Buttons reach handlers by the names registered at the end.
 * Codes from the page, the clipboard, typing or the saved list go through openCode, and a draft or
 * a new puzzle is in place before the screen first opens.
 */
#include "game/editor/CrossingEditor.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/resources.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/crossing/MakeLevel.hpp"
#include "game/crossing/ShareCode.hpp"
#include "game/flow/MadeLevels.hpp"
#include "game/language/LocalizationManager.hpp"

namespace {

namespace fs = std::filesystem;
using crossing::Proof;

// Stored settings: the puzzle being composed, and the player's own puzzles (newest first).
constexpr const char* draftKey = "editor_draft";
// Holds one code per line. Play writes the list and savedCodes splits it again, so a code must not
// contain a line break.
constexpr const char* puzzlesKey = "editor_puzzles";
// The list is newest first, so cutting it to this length drops the oldest.
constexpr std::size_t keptPuzzles = 20;
// At seven to a row, 12 tokens fill the first row and five places of the second. AddCharacter
// refuses at this count, and drawPuzzle stops its loop here, which hides the add tile.
constexpr int mostCast = 12;  // two rows of tokens a thumb can still hit

// Reference pixels: 44 CSS pixels on the narrowest phone are 116 of them.
constexpr float kTarget = 120;
// The step from one row of controls to the next. Most rows draw buttons kRow - 12 = 120 high,
// which leaves a gap of 12 and keeps them at the height of kTarget.
constexpr float kRow = 132;
// Where the puzzle's scrolling part begins: the foot of the verdict's bar, under the header.
constexpr float kHeaderHeight = 200;
// The scrolling parts' edges (358 here, 1700 on the art set and the player's puzzles) land on
// whole screen pixels at the usual phone and tablet scales: a partial repaint leaves out a
// clipped picture whose clip it cannot set exactly, which blanked the scrolled puzzle at 362.
constexpr float kBodyTop = 358;
// Where a screen's last buttons begin. A tall phone's window fills the strips above and below
// the picture from its outermost rows (a fortieth of its height each), so nothing but plain
// bars may reach them: a button there would smear down the strip as a blur of its colours.
constexpr float kFootTop = 1716;

const fl::Color ink{0.12f, 0.13f, 0.2f, 1};
const fl::Color white{1, 1, 1, 1};
const fl::Color chosen{0.98f, 0.78f, 0.25f, 1};
const fl::Color tile{1, 1, 1, 0.55f};

// Lists the .png files of a folder by name, without extension and with the prefix cut off: "kg50"
// under the prefix "kg" gives "50". An empty prefix takes them all. A folder that cannot be opened
// gives an empty list, as the error goes into ec instead of being thrown.
std::vector<std::string> picturesIn(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".png") {
            const std::string stem = e.path().stem().string();
            if (stem.rfind(prefix, 0) == 0) out.push_back(stem.substr(prefix.size()));
        }
    // Directory order is unspecified. PickLook is handed an index into this list and reads the
    // folder again, so both readings must come out in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

// The numbers a badge picture exists for ("kg50", "time3", "coin5_blue"): a choice offered
// is one the level can show.
std::vector<int> badgeNumbers(const fs::path& content, const std::string& prefix) {
    std::vector<int> out;
    for (auto& s : picturesIn(content / "art" / "badges", prefix)) {
        // atoi stops at the first character that is no digit, so "5_blue" counts as 5. Text
        // without a leading number gives 0 and is dropped.
        const int v = std::atoi(s.c_str());
        if (v > 0) out.push_back(v);
    }
    // The pictures came sorted as text, where "100" stands before "50". nextOf needs them in the
    // order of their numbers, and unique needs equal ones side by side, as two colours of the same
    // coin would give.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Steps to the next larger choice and wraps round to the smallest. With choices 10, 50 and 60, 50
// goes to 60, 60 goes to 10, and a value that is no choice, such as 55, goes to 60. Without
// choices the value stays as it is.
int nextOf(const std::vector<int>& choices, int now) {
    if (choices.empty()) return now;
    auto it = std::upper_bound(choices.begin(), choices.end(), now);
    return it == choices.end() ? choices.front() : *it;
}

// Binds a button to a method of `c` by its registered name. The argument carries the index of the
// token, rule or look tapped, for handlers that take one.
fl::UICall call(fl::Component* c, const char* op, fl::OpArg arg = {}) {
    fl::UICall u;
    u.target = fl::Ref<fl::Component>(c);
    u.call = op;
    u.arg = std::move(arg);
    return u;
}

// The pieces of the screen, placed from the top of their parent: x from its centre, `top`
// down from its top edge.
fl::Object& box(fl::Object& parent, const std::string& name, float x, float top, float w, float h) {
    // Positions are those of the middle, with y pointing up from the parent's top edge, hence the
    // sign and the half height: top 40 and height 120 give y = -100.
    fl::Object& o = parent.world().createObject(name, &parent);
    auto* r = o.addComponent<fl::UIRect>();
    r->anchor = {0.5f, 1.0f};
    r->size = {w, h};
    o.setLocalPosition({x, -(top + h / 2), 0});
    return o;
}

// Does box's arithmetic for an object that exists already, such as one made from a prefab, or a
// scroll body whose height has changed. The two must agree, or prefab pieces and plain boxes would
// no longer line up.
void place(fl::Object& o, float x, float top, float w, float h) {
    if (auto* r = o.getComponent<fl::UIRect>()) {
        r->anchor = {0.5f, 1.0f};
        r->size = {w, h};
    }
    o.setLocalPosition({x, -(top + h / 2), 0});
}

// Makes a text from the "ui/label" prefab. It returns null when the prefab cannot be made or
// carries no Text, so a caller using the result has to check it.
fl::Text* label(fl::Object& parent, const std::string& name, float x, float top, float w, float h,
                const std::string& text, float size = 44, fl::Color colour = ink,
                const char* align = "center") {
    fl::Object* o = parent.world().instantiate("ui/label", &parent);
    if (!o) return nullptr;
    o->setName(name);
    place(*o, x, top, w, h);
    auto* t = o->getComponent<fl::Text>();
    if (t) {
        t->text = text;
        t->fontSize = size;
        t->color = colour;
        t->align = align;
    }
    return t;
}

// Makes a button from the "ui/button" prefab with one call added to its click list. A disabled
// button is still drawn, so the layout keeps its shape when an action is not available.
fl::Object* button(fl::Object& parent, const std::string& name, float x, float top, float w,
                   float h, const std::string& text, fl::UICall onClick, bool enabled = true) {
    fl::Object* o = parent.world().instantiate("ui/button", &parent);
    if (!o) return nullptr;
    o->setName(name);
    place(*o, x, top, w, h);
    if (auto* b = o->getComponent<fl::Button>()) {
        b->onClick.push_back(std::move(onClick));
        b->interactable = enabled;
    }
    if (fl::Object* l = o->find("Label"))
        if (auto* t = l->getComponent<fl::Text>()) {
            t->text = text;
            // The text grows with the button up to 48: a height of 100 gives 42, while the usual
            // 120 would give 50.4 and is held at 48.
            t->fontSize = std::min(48.0f, h * 0.42f);
            if (auto* r = l->getComponent<fl::UIRect>()) r->size = {w - 16, h - 8};
        }
    return o;
}

// A character as a token: its picture on a tile, the badges the level would show, its name.
fl::Object& token(fl::Object& parent, const std::string& name, float x, float top,
                  const std::string& look, bool highlighted, fl::UICall onClick,
                  const std::vector<fl::Badge>& badges = {}) {
    fl::Object& o = box(parent, name, x, top, kTarget, kTarget);
    auto* bg = o.addComponent<fl::Image>();
    bg->color = highlighted ? chosen : tile;
    bg->preserveAspect = false;
    auto* b = o.addComponent<fl::Button>();
    b->onClick.push_back(std::move(onClick));
    fl::Object& face = box(o, "Face", 0, 6, kTarget - 12, kTarget - 12);
    auto* img = face.addComponent<fl::Image>();
    img->sprite = "art/characters/" + look;
    img->placeholder = fl::Placeholder::Token;
    // The tile beneath carries the button. The picture on top takes no touches, so a tap on the
    // face reaches it.
    img->raycastTarget = false;
    // Three badges of 40 fill the tile's width of 120, with their middles at -40, 0 and 40.
    // Further ones are left out.
    for (std::size_t k = 0; k < badges.size() && k < 3; ++k) {
        fl::Object& badge = box(o, badges[k].name, -40 + 40.0f * static_cast<float>(k), 84, 40, 40);
        auto* bi = badge.addComponent<fl::Image>();
        bi->sprite = badges[k].sprite;
        bi->raycastTarget = false;
    }
    return o;
}

}  // namespace

// Makes the editor reachable through instance(), restores the draft and listens for codes arriving
// from the page. Nothing is drawn here: the first screen is built by Open.
void CrossingEditor::awake() {
    instance(world()) = this;
    LocalizationManager::Onlanguageclick.add(this, &CrossingEditor::onLanguage);
    // Tells onDestroy that there is a subscription to remove.
    subscribed_ = true;
    restoreDraft();
    fl::Ref<CrossingEditor> self(this);
    // The handler outlives this call, so it holds a Ref and checks it before use. Open has to come
    // before openCode, because Open clears message_ and would wipe out what openCode has to say
    // about the code.
    fl::textInput(world()).onPageCode = [self](const std::string& code) {
        if (!self) return;
        self->Open();
        self->openCode(code);
    };
}

void CrossingEditor::start() {
    // A page opened at "#p=CODE" starts in the editor with that puzzle.
    auto& input = fl::textInput(world());
    // A code that was in the address before the editor existed waits in pageCode. Codes that come
    // later arrive through onPageCode, set in awake.
    if (!input.pageCode.empty()) {
        const std::string code = std::move(input.pageCode);
        // A string that was moved from has no specified content. Clearing it marks the code as
        // taken.
        input.pageCode.clear();
        Open();
        openCode(code);
    }
}

// The text input belongs to the world and not to the editor, so the handlers set on it are taken
// off here.
void CrossingEditor::onDestroy() {
    if (subscribed_) LocalizationManager::Onlanguageclick.remove(this, &CrossingEditor::onLanguage);
    subscribed_ = false;
    stopTyping();
    fl::textInput(world()).onPageCode = nullptr;
}

void CrossingEditor::onLanguage() {
    // Captions are looked up while drawing, so a redraw is enough to change their language. A
    // closed editor needs none, as Open draws afresh.
    if (content && content->activeSelf()) draw();
}

std::string CrossingEditor::words(const std::string& key, const std::string& fallback) const {
    auto* lib = fl::Localization::current(world());
    // Without a localization in the world the English fallback is shown.
    return lib ? lib->translate(key, fallback, false) : fallback;
}

// Brings back the stored draft, or starts a new puzzle with one boatman when there is none or it
// cannot be read. It ends in refresh, so that proof_ and code_ match comp_ before anything uses
// them.
void CrossingEditor::restoreDraft() {
    const std::string draft = world().settings().getString(draftKey);
    bool restored = false;
    if (!draft.empty()) {
        // Read without the proof, since a draft may have been left at a point where it has no
        // solution. refresh finds the verdict afterwards.
        const auto shared = crossing::readShareCode(draft);
        if (shared.ok()) {
            try {
                comp_ =
                    crossing::compositionOf(crossing::parseDescription(shared.description.dump()));
                restored = true;
            } catch (const crossing::DescriptionError&) {
            }
        }
    }
    if (!restored) {
        comp_ = {};
        // The default title is translated once, here, and from then on is part of the puzzle like
        // a title the player typed.
        comp_.title = words("editor/new_title", "My crossing");
        comp_.cast.push_back({"boatman", "Boatman", true, 50, 1, 0});
    }
    refresh();
}

// Splits the stored text into codes and skips blank lines. The order is that of Play, newest
// first, and the position in this list is the index OpenMine takes.
std::vector<std::string> CrossingEditor::savedCodes() const {
    std::vector<std::string> out;
    std::istringstream in(world().settings().getString(puzzlesKey));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

void CrossingEditor::storePuzzle() {
    auto& s = world().settings();
    // A puzzle that is not whole has no code. The draft stored before it then stays, so closing
    // the game halfway through a change brings back the last whole state.
    if (code_.empty()) return;
    s.setString(draftKey, code_);
}

// Ends each edit of the puzzle. refresh must come first: storePuzzle saves the code it makes, and
// draw shows its verdict and enables Play and Copy by it.
void CrossingEditor::changed() {
    refresh();
    storePuzzle();
    draw();
}

// Works out what depends on comp_: the solver's verdict and the share code. The two are
// independent, so a puzzle without a solution can still have a code to copy or keep as a draft.
void CrossingEditor::refresh() {
    proof_ = crossing::prove(comp_, crossing::composeCap);
    // Emptied first, so that an exception below leaves no code instead of that of the puzzle
    // before the edit.
    code_.clear();
    try {
        // The composition is written out as a description and parsed again, so the reader's own
        // checks decide whether it is whole. A title too long for a code ends in the same
        // exception.
        code_ = crossing::encodeShareCode(
            crossing::parseDescription(crossing::descriptionOf(comp_).dump()));
    } catch (const crossing::DescriptionError&) {
        // Not a whole puzzle yet: no code until it is.
    }
}

// --- opening and closing ------------------------------------------------------------------

void CrossingEditor::Open() {
    // Shows the editor on the puzzle screen with the composition as it was left. It is also the
    // way back from playing, through the callback given in Play.
    if (content) content->setActive(true);
    mode_ = Mode::Puzzle;
    message_.clear();
    // Dropped before changed() draws. Otherwise draw would copy the old view's position back into
    // scrolls_, and the screen would not start at the top.
    scrollView_ = {};
    scrolls_ = {};
    changed();
}

// Hides the screen and keeps comp_, so opening it again goes on with the same puzzle.
void CrossingEditor::Close() {
    stopTyping();
    mode_ = Mode::Puzzle;
    if (content) content->setActive(false);
}

// Replaces the composition with the puzzle of a code. On failure it returns false with comp_
// untouched and leaves the reason in message_; on success the new puzzle also becomes the draft,
// through changed().
bool CrossingEditor::openCode(const std::string& code) {
    // Decoding includes the proof, so a code whose puzzle has no solution, or is too big for this
    // cap, is turned down here, although the same puzzle may be composed by hand.
    const auto shared = crossing::decodeShareCode(code, fl::descriptionCap);
    if (!shared.ok()) {
        message_ =
            words(crossing::shareFaultKey(shared.fault), crossing::shareFaultText(shared.fault));
        draw();
        return false;
    }
    try {
        comp_ = crossing::compositionOf(crossing::parseDescription(shared.description.dump()));
    } catch (const crossing::DescriptionError&) {
        message_ = words("editor/code_not_a_puzzle",
                         crossing::shareFaultText(crossing::ShareFault::NotAPuzzle));
        draw();
        return false;
    }
    mode_ = Mode::Puzzle;
    // The old selection was an index into the cast just replaced.
    selected_ = -1;
    // Set before changed(), which draws it.
    message_ = words("editor/code_opened", "Opened the puzzle of the code.");
    changed();
    return true;
}

// --- the cast ---------------------------------------------------------------------------------

void CrossingEditor::AddCharacter() {
    // The cast grows once a look has been picked. This step switches to the pictures, so Cancel
    // there has nothing to undo.
    if (static_cast<int>(comp_.cast.size()) >= mostCast) return;
    mode_ = Mode::Looks;
    draw();
}

// Adds a character with the picture at this index of the sorted folder, the order in which
// drawLooks laid them out. The new one is selected, so its controls are open at once.
void CrossingEditor::PickLook(int look) {
    const auto looks = picturesIn(world().resources().contentDir() / "art" / "characters", "");
    if (look < 0 || look >= static_cast<int>(looks.size())) return;
    const std::string& l = looks[static_cast<std::size_t>(look)];
    // The usual name, numbered from 2 when the look is already in the cast.
    const std::string stem = crossing::defaultName(l);
    // Tries the plain name first: with MoneyBag and MoneyBag2 in the cast, the third becomes
    // MoneyBag3. The cast is finite, so a free number is found.
    std::string name = stem;
    for (int k = 2;
         std::any_of(comp_.cast.begin(), comp_.cast.end(), [&](auto& m) { return m.name == name; });
         ++k)
        name = stem + std::to_string(k);
    comp_.cast.push_back({l, name, true, 50, 1, 0});
    selected_ = static_cast<int>(comp_.cast.size()) - 1;
    mode_ = Mode::Puzzle;
    changed();
}

void CrossingEditor::Select(int member) {
    // While a rule's members are being picked, a tap on a character means adding it to the rule or
    // taking it out.
    if (mode_ == Mode::Who) {
        ToggleWho(member);
        return;
    }
    // Tapping the selected character again clears the selection. The selection is no part of the
    // puzzle, so a redraw will do and no new proof is needed.
    selected_ = selected_ == member ? -1 : member;
    draw();
}

// Rules name characters by their position in the cast, so taking one out means correcting the
// lists of all the rules as well.
void CrossingEditor::RemoveCharacter() {
    if (selected_ < 0 || selected_ >= static_cast<int>(comp_.cast.size())) return;
    comp_.cast.erase(comp_.cast.begin() + selected_);
    // The rules forget the one who went, and name the rest by their new places.
    for (auto& r : comp_.rules)
        for (auto& who : r.who) {
            // The index is taken out before the larger ones move down. Removing character 1 turns
            // the list 0, 1, 3 into 0, 2; the other way round, a 2 lowered to 1 would be erased
            // too. A rule whose list becomes empty stays in the puzzle.
            who.erase(std::remove(who.begin(), who.end(), selected_), who.end());
            for (int& i : who)
                if (i > selected_) --i;
        }
    // The index now belongs to the next character, or to none if the last one went.
    selected_ = -1;
    changed();
}

void CrossingEditor::ToggleRows() {
    // Checking for -1 is enough, because selected_ is reset whenever the cast shrinks or is
    // replaced, in RemoveCharacter and openCode.
    if (selected_ < 0) return;
    auto& m = comp_.cast[static_cast<std::size_t>(selected_)];
    m.rows = !m.rows;
    changed();
}

void CrossingEditor::NextWeight() {
    if (selected_ < 0) return;
    auto& m = comp_.cast[static_cast<std::size_t>(selected_)];
    // Steps through the weights for which a "kg" badge exists, and from the heaviest back to the
    // lightest.
    m.weight = nextOf(badgeNumbers(world().resources().contentDir(), "kg"), m.weight);
    changed();
}

void CrossingEditor::NextTime() {
    if (selected_ < 0) return;
    auto& m = comp_.cast[static_cast<std::size_t>(selected_)];
    // Steps through the numbers of the "time" badges in the same way as NextWeight.
    m.timetaken = nextOf(badgeNumbers(world().resources().contentDir(), "time"), m.timetaken);
    changed();
}

void CrossingEditor::NextValue() {
    if (selected_ < 0) return;
    auto& m = comp_.cast[static_cast<std::size_t>(selected_)];
    // Coin pictures may come in several colours for one number. badgeNumbers merges them, so one
    // tap moves to a different value.
    m.objval = nextOf(badgeNumbers(world().resources().contentDir(), "coin"), m.objval);
    changed();
}

void CrossingEditor::RenamePuzzle() {
    startTyping(Typed::Title);
}

void CrossingEditor::Rename() {
    // startTyping reads the old name through selected_, so somebody must be selected before it is
    // called.
    if (selected_ < 0) return;
    startTyping(Typed::Name);
}

// --- the boat and the budgets ---------------------------------------------------------------

void CrossingEditor::SeatsDown() {
    // Seats stay within 1 and 6. drawPuzzle disables the buttons at the same two ends, so a change
    // to the range belongs in both places.
    comp_.seats = std::max(1, comp_.seats - 1);
    changed();
}

void CrossingEditor::SeatsUp() {
    comp_.seats = std::min(6, comp_.seats + 1);
    changed();
}

void CrossingEditor::ToggleScales() {
    comp_.limit = !comp_.limit;
    changed();
}

void CrossingEditor::BudgetDown() {
    // A budget of 0 means untimed. Going down from 7 gives 6, then 5, then 0: the values 1 to 4
    // are passed over.
    comp_.timeBudget = comp_.timeBudget <= 5 ? 0 : comp_.timeBudget - 1;
    changed();
}

void CrossingEditor::BudgetUp() {
    // From untimed the first step goes straight to 15. After that each adds one, up to 99.
    comp_.timeBudget = comp_.timeBudget == 0 ? 15 : std::min(99, comp_.timeBudget + 1);
    changed();
}

// --- rules ----------------------------------------------------------------------------------

void CrossingEditor::AddRule() {
    // No rule exists yet. PickKind makes it, so leaving the list of kinds changes nothing.
    mode_ = Mode::Kinds;
    draw();
}

// Adds a rule of the chosen kind with nobody in it, then asks for its members, role by role. The
// index follows composableKinds, the order drawKinds uses.
void CrossingEditor::PickKind(int kind) {
    const auto& kinds = crossing::composableKinds();
    if (kind < 0 || kind >= static_cast<int>(kinds.size())) return;
    crossing::ComposedRule r;
    r.type = kinds[static_cast<std::size_t>(kind)];
    // One empty list for each role, in the order of rolesOf. drawWho and ToggleWho use role_ as an
    // index into these lists.
    r.who.resize(crossing::rolesOf(r.type).size());
    if (!crossing::numberFieldOf(r.type).empty()) r.number = 9;
    comp_.rules.push_back(std::move(r));
    rule_ = static_cast<int>(comp_.rules.size()) - 1;
    role_ = 0;
    selected_ = -1;
    // A kind without roles has nobody to ask for. drawWho would index an empty list of roles, so
    // such a rule goes straight back to the puzzle.
    mode_ = comp_.rules.back().who.empty() ? Mode::Puzzle : Mode::Who;
    changed();
}

void CrossingEditor::EditRule(int rule) {
    if (rule < 0 || rule >= static_cast<int>(comp_.rules.size())) return;
    rule_ = rule;
    role_ = 0;
    // Editing starts at the first role. A rule without roles stays on the puzzle screen, for the
    // same reason as in PickKind.
    mode_ = comp_.rules[static_cast<std::size_t>(rule)].who.empty() ? Mode::Puzzle : Mode::Who;
    draw();
}

void CrossingEditor::RemoveRule(int rule) {
    if (rule < 0 || rule >= static_cast<int>(comp_.rules.size())) return;
    comp_.rules.erase(comp_.rules.begin() + rule);
    // rule_ is not adjusted and may now point at another rule or past the end. The puzzle screen
    // does not use it, and PickKind and EditRule set it before the member screen is shown.
    mode_ = Mode::Puzzle;
    changed();
}

// Puts a character into the list of the role being asked for, or takes it out if it is there. The
// puzzle is proved again after each tap, so the verdict on the member screen follows along.
void CrossingEditor::ToggleWho(int member) {
    if (rule_ < 0 || rule_ >= static_cast<int>(comp_.rules.size())) return;
    auto& who = comp_.rules[static_cast<std::size_t>(rule_)].who;
    if (role_ >= static_cast<int>(who.size())) return;
    auto& list = who[static_cast<std::size_t>(role_)];
    auto it = std::find(list.begin(), list.end(), member);
    if (it != list.end())
        list.erase(it);
    else
        list.push_back(member);
    // Keeps the list independent of the order of the taps: picking 3 and then 1 stores 1, 3.
    std::sort(list.begin(), list.end());
    changed();
}

void CrossingEditor::NextRole() {
    if (rule_ < 0 || rule_ >= static_cast<int>(comp_.rules.size())) return;
    const int roles = static_cast<int>(comp_.rules[static_cast<std::size_t>(rule_)].who.size());
    // With two roles the first call moves from role 0 to 1 and stays; the second makes role_ 2 and
    // returns to the puzzle. The screen must change in that case, as drawWho reads roles[role_].
    if (++role_ >= roles) mode_ = Mode::Puzzle;
    draw();
}

void CrossingEditor::NumberDown() {
    if (rule_ < 0 || rule_ >= static_cast<int>(comp_.rules.size())) return;
    auto& n = comp_.rules[static_cast<std::size_t>(rule_)].number;
    // A rule's number stays from 1 to 99. NumberUp holds the upper end.
    n = std::max(1, n - 1);
    changed();
}

void CrossingEditor::NumberUp() {
    if (rule_ < 0 || rule_ >= static_cast<int>(comp_.rules.size())) return;
    auto& n = comp_.rules[static_cast<std::size_t>(rule_)].number;
    n = std::min(99, n + 1);
    changed();
}

// Leaves whichever sub-screen is open. Typed text is dropped, while changes to a rule's members or
// number stay, as they were applied with each tap.
void CrossingEditor::Back() {
    stopTyping();
    mode_ = Mode::Puzzle;
    draw();
}

// --- typing ---------------------------------------------------------------------------------

void CrossingEditor::startTyping(Typed what) {
    // Remembers what the text is for. typingQuestion and finishTyping both go by it, also after
    // the typing handlers are gone.
    typing_ = what;
    // Names and titles start from the present text, a code from nothing. The last case indexes the
    // cast, so selected_ must be valid for Typed::Name.
    typed_ = what == Typed::Code    ? ""
             : what == Typed::Title ? comp_.title
                                    : comp_.cast[static_cast<std::size_t>(selected_)].name;
    auto& input = fl::textInput(world());
    if (input.ask) {
        // A phone's page has no keys of ours: its own box asks for the whole line.
        const auto answer = input.ask(typingQuestion(), typed_);
        // No answer means the box was dismissed, and nothing changes. This path does not enter the
        // typing screen or set any handlers.
        if (answer) finishTyping(*answer);
        return;
    }
    fl::Ref<CrossingEditor> self(this);
    // The handlers may be called long after this method has returned, so each holds a Ref and
    // checks that the editor still exists. Text is added at the end, as there is no cursor to
    // move.
    input.onText = [self](const std::string& t) {
        if (!self) return;
        self->typed_ += t;
        self->draw();
    };
    input.onBackspace = [self] {
        if (!self || self->typed_.empty()) return;
        // One character back, whole UTF-8 sequences at a time.
        std::size_t cut = self->typed_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(self->typed_[cut]) & 0xC0) == 0x80) --cut;
        // For "é", bytes C3 A9, the loop steps back from the continuation byte A9 to C3, and both
        // go. Erasing one byte would leave broken UTF-8 behind.
        self->typed_.erase(cut);
        self->draw();
    };
    input.onEnter = [self] {
        if (self) self->TypedDone();
    };
    mode_ = Mode::Typing;
    draw();
}

// Takes the key handlers off, so later keys no longer change typed_. Calling it while nothing is
// being typed has no effect.
void CrossingEditor::stopTyping() {
    auto& input = fl::textInput(world());
    input.onText = nullptr;
    input.onBackspace = nullptr;
    input.onEnter = nullptr;
}

void CrossingEditor::TypedDone() {
    stopTyping();
    // Set before finishTyping, which draws: the result and its message then appear on the puzzle
    // screen.
    mode_ = Mode::Puzzle;
    finishTyping(typed_);
}

// One wording for both ways of asking: the phone's own box and the header of the typing screen.
std::string CrossingEditor::typingQuestion() const {
    switch (typing_) {
        case Typed::Code:
            return words("editor/paste_question", "Paste a puzzle code");
        case Typed::Title:
            return words("editor/title_question", "A name for the puzzle");
        case Typed::Name:
            break;
    }
    return words("editor/rename_question", "A new name");
}

// Applies finished text according to typing_. Text that cannot be used leaves the old title or
// name in place.
void CrossingEditor::finishTyping(const std::string& text) {
    if (typing_ == Typed::Code) {
        openCode(text);
        return;
    }
    if (typing_ == Typed::Title) {
        // Any words, in any script; kept to what one line of the top bar shows.
        std::string title;
        // Drops control characters such as line breaks and tabs. Bytes from 0x80 up pass, as they
        // belong to UTF-8 letters of other scripts.
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x20) title += c;
        while (!title.empty() && title.back() == ' ') title.pop_back();
        while (!title.empty() && title.front() == ' ') title.erase(0, 1);
        // The limit counts bytes, not letters, so the cut may fall inside a letter.
        if (title.size() > 40) {
            title.resize(40);
            while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80)
                title.pop_back();
            // The loop took off continuation bytes, and this takes the lead byte they belonged to.
            // For 39 plain letters and an "é", 41 bytes, the cut at 40 leaves a lone C3, which
            // goes here, and 39 bytes remain.
            if (!title.empty() && (static_cast<unsigned char>(title.back()) & 0x80))
                title.pop_back();
        }
        if (!title.empty()) comp_.title = title;
        message_.clear();
        changed();
        return;
    }
    if (selected_ < 0 || selected_ >= static_cast<int>(comp_.cast.size())) return;
    // A name is also the character's name in the level and in the code: letters, digits, '_'.
    std::string name;
    // Each run of spaces becomes one underscore and other characters are dropped: "Old  man!"
    // becomes "Old_man". Spaces at the start vanish, because nothing stands before them.
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            name += c;
        else if (c == ' ' && !name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // The name is plain ASCII by now, so 20 bytes are 20 characters and the cut cannot split one.
    if (name.size() > 20) name.resize(20);
    const bool taken = std::any_of(comp_.cast.begin(), comp_.cast.end(), [&](auto& m) {
        // The character being renamed is left out by its address, so confirming its present name
        // is not reported as taken.
        return m.name == name && &m != &comp_.cast[static_cast<std::size_t>(selected_)];
    });
    // Names have to be unique within the cast, as the level's phrases are stored under them. The
    // old name stays until a usable one is typed.
    if (name.empty() || taken) {
        message_ = words(name.empty() ? "editor/name_letters" : "editor/name_taken",
                         name.empty() ? "A name needs letters or digits (a to z, 0 to 9)."
                                      : "Another character has that name.");
        draw();
        return;
    }
    comp_.cast[static_cast<std::size_t>(selected_)].name = name;
    message_.clear();
    changed();
}

// --- sharing and playing ----------------------------------------------------------------------

void CrossingEditor::CopyCode() {
    if (code_.empty()) return;
    // Copies the code as refresh left it, which is that of the puzzle on the screen, since each
    // edit ends in changed().
    fl::textInput(world()).copy(code_);
    message_ = words("editor/copied", "The code is copied: paste it to a friend.");
    draw();
}

// Gets a code in one of three ways: from the phone's own box, from the clipboard, or typed by hand
// when the clipboard gives nothing.
void CrossingEditor::PasteCode() {
    auto& input = fl::textInput(world());
    if (input.ask) {
        // Asks and opens the code within this call, as startTyping hands the answer on to
        // finishTyping.
        startTyping(Typed::Code);
        return;
    }
    const std::string text = input.paste();
    if (text.empty()) {
        // Nothing to paste: the code can be typed instead.
        startTyping(Typed::Code);
        return;
    }
    openCode(text);
}

// Turns the composition into a level, puts its code at the head of the player's puzzles and starts
// it. An easy puzzle that cannot be lost may be played too; one unsolvable, unfinished or too big
// may not.
void CrossingEditor::Play() {
    if (proof_.kind != Proof::Kind::Solvable && proof_.kind != Proof::Kind::Trivial) return;
    // The level's name and the key of its stars take the last four characters of the code, which
    // an empty code does not have.
    if (code_.empty()) return;
    // One made level per puzzle: its name, and so its stars, follow the code's checksum.
    const std::string name = "made/editor/p" + code_.substr(code_.size() - 4);
    try {
        const auto d = crossing::parseDescription(crossing::descriptionOf(comp_).dump(), name);
        fl::MadeLevel made = fl::makeLevel(d, name, world().resources().contentDir());
        // A character the player named shows that name in every language.
        for (auto& m : comp_.cast) {
            const std::string stem = crossing::defaultName(m.look);
            const bool usual =
                m.name.rfind(stem, 0) == 0 &&
                std::all_of(m.name.begin() + static_cast<long>(stem.size()), m.name.end(),
                            [](char c) { return c >= '0' && c <= '9'; });
            // The usual names are the look's own with nothing but digits after it, so "MoneyBag"
            // and "MoneyBag2" add no phrase here, while "MoneyBagger" counts as the player's.
            if (usual) continue;
            // "Old_man" is shown as "Old man". The phrase's key keeps the underscore, since it has
            // to match the character's name in the level.
            std::string shown = m.name;
            std::replace(shown.begin(), shown.end(), '_', ' ');
            made.phrases["names/" + m.name] = {{"English", shown}, {"Hindi", shown}};
        }
        MadeLevels::add(world(), name, made, comp_.title, comp_.title);
    } catch (const std::exception& e) {
        // Whatever failed in parsing, building or adding the level, the editor stays open with the
        // puzzle as it was, and the list of saved puzzles is not yet touched.
        world().log().write(std::string("editor: the puzzle cannot be played: ") + e.what());
        message_ = words("editor/cannot_play", "This puzzle cannot be played yet.");
        draw();
        return;
    }
    // The player's own puzzles: this one first, and its stars under its own key.
    auto codes = savedCodes();
    // Taking the code out before putting it in front moves a puzzle played again to the top
    // instead of listing it twice.
    codes.erase(std::remove(codes.begin(), codes.end(), code_), codes.end());
    codes.insert(codes.begin(), code_);
    if (codes.size() > keptPuzzles) codes.resize(keptPuzzles);
    // One stored text holds them: the oldest go before it grows past what a stored text keeps.
    std::string joined;
    // A code costs its length and one more byte for the line break. One that does not fit is
    // passed over and the loop goes on, so a shorter one behind it may still be kept.
    for (auto& c : codes)
        if (joined.size() + c.size() + 1 <= fl::kMaxStoredTextBytes) joined += c + "\n";
    world().settings().setString(puzzlesKey, joined);
    // Key handlers and screen go before the level starts. comp_ stays, so the way back opens the
    // same puzzle.
    stopTyping();
    if (content) content->setActive(false);
    fl::Ref<CrossingEditor> self(this);
    // The stars' key is built from the same four characters as in drawMine, which looks them up.
    // Changing one without the other would show puzzles as not yet won.
    MadeLevels::play(world(), {.name = name,
                               .titleKey = name + "/title",
                               .progressKey = "editor_stars_" + code_.substr(code_.size() - 4),
                               .back = [self] {
                                   if (self) self->Open();
                               }});
}

// --- the screen -----------------------------------------------------------------------------

std::string CrossingEditor::verdictText() const {
    auto* lib = fl::Localization::current(world());
    // Fills a number into a phrase. When the translation comes back empty, the fallback is filled
    // by hand: "Solvable in {n} crossings" with 7 gives "Solvable in 7 crossings".
    auto fmt = [&](const std::string& key, const std::string& fallback, int n) {
        std::string s = lib ? lib->format(key, {{"n", std::to_string(n)}}) : "";
        if (s.empty()) {
            s = fallback;
            const auto at = s.find("{n}");
            if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
        }
        return s;
    };
    switch (proof_.kind) {
        case Proof::Kind::Solvable:
            // A single crossing has a phrase of its own, as the one with {n} is worded for more
            // than one.
            if (proof_.crossings == 1)
                return words("editor/solvable_one", "Solvable in 1 crossing");
            return fmt("editor/solvable", "Solvable in {n} crossings", proof_.crossings);
        case Proof::Kind::Trivial:
            if (proof_.crossings == 1)
                return words("editor/trivial_one", "Too easy: one crossing wins");
            return fmt("editor/trivial",
                       "Too easy: solved in {n} crossings, and no crossing can lose",
                       proof_.crossings);
        case Proof::Kind::Unsolvable:
            // The solver's reason is itself a phrase key. The general wording stands in when it
            // has no translation.
            return words("editor/unsolvable", "No solution") + ": " +
                   words(proof_.reason, "every way across breaks a rule");
        case Proof::Kind::TooBig:
            return fmt("editor/too_big", "Too big to prove: more than {n} positions", proof_.n);
        case Proof::Kind::Incomplete:
            return fmt(proof_.reason, "Not finished yet", proof_.n);
    }
    return "";
}

// Builds the whole screen anew from the current state. Nothing kept from an earlier drawing may be
// used afterwards, because its objects are destroyed here.
void CrossingEditor::draw() {
    fl::Object* area = content.get();
    if (!area) return;
    // A screen drawn again keeps the place it was scrolled to.
    if (auto* view = scrollView_.get())
        scrolls_[static_cast<std::size_t>(scrolledMode_)] = view->scroll;
    // The kinds, member and typing screens make no scroll view. Cleared here, the next drawing
    // after one of them finds none and leaves the kept positions alone.
    scrollView_ = {};
    for (fl::Object* child : area->children()) world().destroy(child);
    fl::Object& root = box(*area, "EditorScreen", 0, 0, 1080, 1920);
    // Opaque, so the map beneath takes no touch while the editor is open.
    auto* backdrop = root.addComponent<fl::Image>();
    backdrop->color = {0.86f, 0.93f, 0.97f, 1};
    backdrop->preserveAspect = false;
    switch (mode_) {
        case Mode::Puzzle:
            drawPuzzle(root);
            break;
        case Mode::Looks:
            drawLooks(root);
            break;
        case Mode::Kinds:
            drawKinds(root);
            break;
        case Mode::Who:
            drawWho(root);
            break;
        case Mode::Typing:
            drawTyping(root);
            break;
        case Mode::Mine:
            drawMine(root);
            break;
    }
}

// Opens a scrolling area and returns the body to put things in. Its height is not known yet, so
// endScroll must follow once the contents are laid out.
fl::Object& CrossingEditor::beginScroll(fl::Object& root, float top, float bottom) {
    fl::Object& view = box(root, "EditorScroll", 0, top, 1080, bottom - top);
    auto* scroll = view.addComponent<fl::ScrollView>();
    scroll->content = fl::Ref<fl::Object>(&box(view, "EditorBody", 0, 0, 1080, bottom - top));
    scrollView_ = fl::Ref<fl::ScrollView>(scroll);
    // By the time draw saves the position, mode_ may already name the next screen. This remembers
    // which screen the position belongs to.
    scrolledMode_ = mode_;
    return *scroll->content;
}

// Gives the body its real height and returns it to the place kept for this screen.
void CrossingEditor::endScroll(float height) {
    auto* scroll = scrollView_.get();
    if (!scroll || !scroll->content) return;
    auto* rect = scroll->object().getComponent<fl::UIRect>();
    const float view = rect ? rect->size.y : height;
    // At least the view's height, so the lower bound of the clamp below cannot exceed the upper. A
    // view of 1202 with contents of 1500 scrolls from 0 to 298; contents of 900 are raised to 1202
    // and do not scroll.
    scroll->contentHeight = std::max(height, view);
    // A body is positioned by its middle, so a new height needs a new position to keep its top
    // edge in place.
    place(*scroll->content, 0, 0, 1080, scroll->contentHeight);
    // The contents may have become shorter since, for instance by a removed rule, and the kept
    // position could lie beyond their end.
    scroll->scroll =
        std::clamp(scrolls_[static_cast<std::size_t>(mode_)], 0.0f, scroll->contentHeight - view);
}

// Draws the main screen: header, scrolling puzzle, verdict bar and the panel with the code. Within
// the body, `top` runs downwards, and each section moves it on by what it used, so optional rows
// push the rest down.
void CrossingEditor::drawPuzzle(fl::Object& root) {
    // The game's data folder. In this method it hides the member of the same name, which is the
    // object the editor is drawn in.
    const fs::path content = world().resources().contentDir();
    // The header: back to the map, the title.
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    if (fl::Object* back = world().instantiate("ui/iconbutton", &header)) {
        back->setName("EditorBackButton");
        place(*back, -450, 30, 140, 140);
        if (auto* img = back->getComponent<fl::Image>()) img->sprite = "art/ui/icons/back";
        if (auto* b = back->getComponent<fl::Button>()) {
            b->sprite = "art/ui/icons/back";
            b->onClick.push_back(call(this, "Close"));
            b->cancel = true;
        }
    }
    label(header, "EditorTitle", -20, 40, 640, 120, words("editor/title", "Make a crossing"), 64,
          white);
    button(header, "EditorMine", 400, 40, 240, 120, words("editor/mine", "Mine"),
           call(this, "ShowMine"), !savedCodes().empty());

    constexpr float shareTop = 1560;
    // The cast: a token each, and a tile to add one.
    // Below the verdict the puzzle scrolls, under a finger or the mouse wheel as the map does,
    // so however many rules it has, every one and the button adding the next can be reached.
    fl::Object& body = beginScroll(root, kBodyTop, shareTop);
    button(body, "EditorPuzzleTitle", 160, 2, 720, kTarget, comp_.title,
           call(this, "RenamePuzzle"));
    label(body, "EditorCastCaption", -390, 30, 260, 60, words("editor/cast", "Cast"), 44, ink,
          "left");
    // Starts with an empty list for each character. If the composition does not parse yet, the
    // tokens are drawn without badges and the index below still holds.
    std::vector<std::vector<fl::Badge>> badges(comp_.cast.size());
    try {
        badges = fl::castBadges(crossing::parseDescription(crossing::descriptionOf(comp_).dump()),
                                content);
    } catch (const crossing::DescriptionError&) {
    }
    const int perRow = 7;
    // One place more than the cast, for the add tile. With 12 characters the loop ends before
    // reaching it.
    const int slots = static_cast<int>(comp_.cast.size()) + 1;
    for (int i = 0; i < slots && i < mostCast; ++i) {
        // Seven columns 145 apart, with the middle one at 0. The tenth slot, i = 9, is column 2 of
        // the second row: x = -145, top = 272.
        const float x = -3 * 145.0f + 145.0f * static_cast<float>(i % perRow);
        const float top = 132 + 140.0f * static_cast<float>(i / perRow);
        if (i < static_cast<int>(comp_.cast.size())) {
            const auto& m = comp_.cast[static_cast<std::size_t>(i)];
            token(body, "EditorCast" + std::to_string(i + 1), x, top, m.look, i == selected_,
                  call(this, "Select", i), badges[static_cast<std::size_t>(i)]);
        } else {
            button(body, "EditorAddCharacter", x, top, kTarget, kTarget, "+",
                   call(this, "AddCharacter"));
        }
    }

    // The chosen character: its name and what it brings.
    const int rows = std::min((slots + perRow - 1) / perRow, (mostCast + perRow - 1) / perRow);
    // Starts below the token rows. Four characters and the add tile take one row, giving 278;
    // seven and the tile take two, giving 418, and so does a full cast.
    float top = 132 + 140.0f * static_cast<float>(rows) + 6;
    if (selected_ >= 0 && selected_ < static_cast<int>(comp_.cast.size())) {
        const auto& m = comp_.cast[static_cast<std::size_t>(selected_)];
        std::string shown = m.name;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        label(body, "EditorCharacterName", -300, top, 440, kRow - 12, shown, 48, ink, "left");
        button(body, "EditorRename", 100, top, 300, kRow - 12, words("editor/rename", "Rename"),
               call(this, "Rename"));
        button(body, "EditorRemove", 390, top, 260, kRow - 12, words("editor/remove", "Remove"),
               call(this, "RemoveCharacter"));
        top += kRow;
        // The buttons that apply are packed from the left, with x as their middles. With all four
        // shown the last sits at 380 and ends at 495, within the half width of 540.
        float x = -390;
        button(body, "EditorRows", x, top, 280, kRow - 12,
               words(m.rows ? "editor/rows_yes" : "editor/rows_no", m.rows ? "Rows" : "Cannot row"),
               call(this, "ToggleRows"));
        x += 290;
        // Weight matters with the scales on and time with a budget set, so their buttons appear
        // just then. The values stay stored while hidden.
        if (comp_.limit) {
            button(body, "EditorWeight", x, top, 230, kRow - 12, std::to_string(m.weight) + " kg",
                   call(this, "NextWeight"));
            x += 240;
        }
        if (comp_.timeBudget > 0) {
            button(body, "EditorTime", x, top, 230, kRow - 12,
                   std::to_string(std::max(1, m.timetaken)) + " " + words("editor/minutes", "min"),
                   call(this, "NextTime"));
            x += 240;
        }
        // The value is offered for a character in the second list of an ObjectGo rule.
        const bool object = std::any_of(comp_.rules.begin(), comp_.rules.end(), [&](auto& r) {
            return r.type == "ObjectGo" && r.who.size() == 2 &&
                   std::count(r.who[1].begin(), r.who[1].end(), selected_);
        });
        if (object)
            button(body, "EditorValue", x, top, 230, kRow - 12,
                   words("editor/value", "Value") + " " + std::to_string(m.objval),
                   call(this, "NextValue"));
        top += kRow;
    } else {
        label(body, "EditorCastHint", 0, top, 1000, 90,
              words("editor/cast_hint", "Tap a character to change it, + to add one."), 36);
        top += 100;
    }

    // The boat, the scales, the time budget.
    top += 10;
    label(body, "EditorSeatsCaption", -400, top, 220, kRow - 12, words("editor/seats", "Seats"), 44,
          ink, "left");
    // The ends of the range here repeat those in SeatsDown and SeatsUp.
    button(body, "EditorSeatsDown", -210, top, kTarget, kRow - 12, "-", call(this, "SeatsDown"),
           comp_.seats > 1);
    label(body, "EditorSeats", -100, top, 100, kRow - 12, std::to_string(comp_.seats), 56);
    button(body, "EditorSeatsUp", 10, top, kTarget, kRow - 12, "+", call(this, "SeatsUp"),
           comp_.seats < 6);
    button(body, "EditorScales", 300, top, 400, kRow - 12,
           words(comp_.limit ? "editor/scales_on" : "editor/scales_off",
                 comp_.limit ? "Scales: 100 kg" : "Scales: off"),
           call(this, "ToggleScales"));
    top += kRow;
    label(body, "EditorBudgetCaption", -400, top, 220, kRow - 12, words("editor/time", "Time"), 44,
          ink, "left");
    button(body, "EditorBudgetDown", -210, top, kTarget, kRow - 12, "-", call(this, "BudgetDown"),
           comp_.timeBudget > 0);
    // Zero, the untimed state, is written out as a word and not as a number.
    label(body, "EditorBudget", -60, top, 180, kRow - 12,
          comp_.timeBudget > 0
              ? std::to_string(comp_.timeBudget) + " " + words("editor/minutes", "min")
              : words("editor/untimed", "untimed"),
          40);
    button(body, "EditorBudgetUp", 90, top, kTarget, kRow - 12, "+", call(this, "BudgetUp"));
    top += kRow + 10;

    // The rules, each with who it applies to.
    label(body, "EditorRulesCaption", -330, top, 380, 60, words("editor/rules", "Rules"), 44, ink,
          "left");
    top += 64;
    for (std::size_t k = 0; k < comp_.rules.size(); ++k) {
        const auto& r = comp_.rules[k];
        const std::string n = std::to_string(k + 1);
        button(body, "EditorRule" + n, -250, top, 560, kRow - 12,
               words("editor/rule_" + r.type, r.type), call(this, "EditRule", static_cast<int>(k)));
        // Who it reads, as small faces.
        float fx = 80;
        // Counts the faces across all the roles of the rule together, not for each role.
        int shown = 0;
        for (auto& list : r.who)
            for (int i : list) {
                // Four faces end at 340, and the remove button begins at 360. A fifth would run
                // into it.
                if (shown++ >= 4 || i < 0 || i >= static_cast<int>(comp_.cast.size())) continue;
                fl::Object& f = box(body, "EditorRule" + n + "Who" + std::to_string(shown), fx,
                                    top + 20, 70, 70);
                auto* img = f.addComponent<fl::Image>();
                img->sprite = "art/characters/" + comp_.cast[static_cast<std::size_t>(i)].look;
                img->raycastTarget = false;
                fx += 75;
            }
        button(body, "EditorRemoveRule" + n, 420, top, kTarget, kRow - 12, "x",
               call(this, "RemoveRule", static_cast<int>(k)));
        top += kRow;
    }
    button(body, "EditorAddRule", -130, top, 800, kRow - 12,
           words("editor/add_rule", "+ Add a rule"), call(this, "AddRule"));
    // The add button starts at top and is 120 high, so 36 remain free beneath it at the end of the
    // scroll.
    endScroll(top + kRow + 24);

    // What the solver says, and Play beside it, on a bar of their own that the puzzle scrolls
    // under: opaque across the whole width and drawn after the puzzle, with an edge where the
    // scrolling part begins, so nothing scrolled shows beside the verdict or the button.
    const bool playable =
        proof_.kind == Proof::Kind::Solvable || proof_.kind == Proof::Kind::Trivial;
    fl::Object& bar =
        box(root, "EditorVerdictBar", 0, kHeaderHeight, 1080, kBodyTop - kHeaderHeight);
    auto* backing = bar.addComponent<fl::Image>();
    backing->color = {0.80f, 0.89f, 0.95f, 1};
    backing->preserveAspect = false;
    fl::Object& edge = box(bar, "EditorVerdictEdge", 0, kBodyTop - kHeaderHeight - 4, 1080, 4);
    auto* line = edge.addComponent<fl::Image>();
    line->color = {0.56f, 0.70f, 0.80f, 1};
    line->preserveAspect = false;
    line->raycastTarget = false;
    fl::Object& verdict = box(bar, "EditorVerdict", -150, 15, 740, 130);
    verdict.addComponent<fl::Image>()->color =
        playable ? fl::Color{0.83f, 0.95f, 0.83f, 0.95f} : fl::Color{0.99f, 0.88f, 0.82f, 0.95f};
    label(verdict, "EditorVerdictText", 0, 5, 720, 120, verdictText(), 40);
    // Enabled by the verdict alone. Play checks for itself that there is a code as well.
    button(bar, "EditorPlayButton", 380, 15, 260, 130, words("editor/play", "Play it"),
           call(this, "Play"), playable);

    // The code, copy and paste; what the last of them said.
    fl::Object& bottom = box(root, "EditorShare", 0, shareTop, 1080, 1920 - shareTop);
    bottom.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    // A message stays through redraws until another replaces it, or until renaming or opening the
    // editor clears it.
    if (!message_.empty()) {
        fl::Object& note = box(bottom, "EditorMessage", 0, 6, 1060, 84);
        note.addComponent<fl::Image>()->color = {1, 1, 0.85f, 0.95f};
        label(note, "EditorMessageText", 0, 0, 1040, 84, message_, 32);
    }
    label(bottom, "EditorCode", 0, 90, 1040, 64,
          code_.empty() ? words("editor/no_code", "No code until the puzzle is whole") : code_, 30,
          white);
    // kFootTop counts from the top of the screen, while this panel begins at 1560, so the buttons
    // lie 156 down inside it.
    button(bottom, "EditorCopy", -270, kFootTop - shareTop, 480, kRow - 10,
           words("editor/copy", "Copy code"), call(this, "CopyCode"), !code_.empty());
    button(bottom, "EditorPaste", 270, kFootTop - shareTop, 480, kRow - 10,
           words("editor/paste", "Paste a code"), call(this, "PasteCode"));
}

void CrossingEditor::drawLooks(fl::Object& root) {
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    label(header, "EditorTitle", 0, 40, 1000, 120, words("editor/pick_look", "Who joins the cast?"),
          64, white);
    // Must be the same listing as in PickLook, since the token passes on its position in it.
    const auto looks = picturesIn(world().resources().contentDir() / "art" / "characters", "");
    const int perRow = 7;
    fl::Object& body = beginScroll(root, 210, kFootTop - 16);
    // Stays 0 without pictures. endScroll then raises the height to that of the view.
    float end = 0;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const float x = -3 * 145.0f + 145.0f * static_cast<float>(static_cast<int>(i) % perRow);
        const float top = 10 + 142.0f * static_cast<float>(static_cast<int>(i) / perRow);
        token(body, "EditorLook_" + looks[i], x, top, looks[i], false,
              call(this, "PickLook", static_cast<int>(i)));
        end = top + 142;
    }
    endScroll(end + 10);
    button(root, "EditorCancel", 0, kFootTop, 500, kRow, words("editor/cancel", "Cancel"),
           call(this, "Back"));
}

void CrossingEditor::drawKinds(fl::Object& root) {
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    label(header, "EditorTitle", 0, 40, 1000, 120, words("editor/pick_kind", "Which rule?"), 64,
          white);
    const auto& kinds = crossing::composableKinds();
    // This list does not scroll. Rows are 144 apart from 230 on, so ten kinds end at 1658, and an
    // eleventh would reach into Cancel at 1716.
    float top = 230;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        button(root, "EditorKind_" + kinds[k], 0, top, 1000, kRow,
               words("editor/rule_" + kinds[k], kinds[k]),
               call(this, "PickKind", static_cast<int>(k)));
        top += kRow + 12;
    }
    button(root, "EditorCancel", 0, kFootTop, 500, kRow, words("editor/cancel", "Cancel"),
           call(this, "Back"));
}

// Asks for the members of one role of the rule rule_. Both indexes are used unchecked: PickKind
// and EditRule come here for a rule that has roles, and NextRole leaves before role_ passes the
// last.
void CrossingEditor::drawWho(fl::Object& root) {
    const auto& r = comp_.rules[static_cast<std::size_t>(rule_)];
    const auto roles = crossing::rolesOf(r.type);
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    label(header, "EditorTitle", 0, 30, 1040, 140, words("editor/rule_" + r.type, r.type), 56,
          white);
    const std::string role = roles[static_cast<std::size_t>(role_)];
    // The phrase is looked up by kind and role together, so the same role can be asked for
    // differently in different rules.
    label(root, "EditorQuestion", 0, 230, 1040, 150,
          words("editor/role_" + r.type + "_" + role, "Who? (" + role + ")"), 48);
    const auto& list = r.who[static_cast<std::size_t>(role_)];
    const int perRow = 7;
    for (std::size_t i = 0; i < comp_.cast.size(); ++i) {
        const float x = -3 * 145.0f + 145.0f * static_cast<float>(static_cast<int>(i) % perRow);
        // Two rows, enough for 12 characters, end at 690, above the number at 760.
        const float top = 420 + 150.0f * static_cast<float>(static_cast<int>(i) / perRow);
        const bool in = std::count(list.begin(), list.end(), static_cast<int>(i)) != 0;
        token(root, "EditorWho" + std::to_string(i + 1), x, top, comp_.cast[i].look, in,
              call(this, "ToggleWho", static_cast<int>(i)));
    }
    float top = 760;
    // An empty field name means that this kind of rule has no number to set.
    if (!crossing::numberFieldOf(r.type).empty()) {
        label(root, "EditorNumberCaption", -250, top, 500, kRow,
              words("editor/number_" + r.type, "Most crossings"), 44);
        button(root, "EditorNumberDown", 100, top, kTarget, kRow, "-", call(this, "NumberDown"));
        label(root, "EditorNumber", 230, top, 120, kRow, std::to_string(r.number), 56);
        button(root, "EditorNumberUp", 360, top, kTarget, kRow, "+", call(this, "NumberUp"));
        top += kRow + 20;
    }
    // Shown here too, so the effect of each tap on the puzzle can be seen without leaving the
    // rule.
    label(root, "EditorVerdictText", 0, top, 1000, 120, verdictText(), 40);
    const bool last = role_ + 1 >= static_cast<int>(roles.size());
    // Waits until somebody is picked for this role. Back remains open, and leaves the list as it
    // is.
    button(root, "EditorNextRole", 0, kFootTop - kRow - 20, 600, kRow,
           words(last ? "editor/done" : "editor/next_role", last ? "Done" : "Next"),
           call(this, "NextRole"), !list.empty());
    button(root, "EditorCancel", 0, kFootTop, 500, kRow, words("editor/back", "Back"),
           call(this, "Back"));
}

void CrossingEditor::drawTyping(fl::Object& root) {
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    label(header, "EditorTitle", 0, 40, 1000, 120, typingQuestion(), 60, white);
    fl::Object& field = box(root, "EditorTyped", 0, 300, 1000, 160);
    field.addComponent<fl::Image>()->color = white;
    // The bar at the end stands for the cursor. Codes are longer than names, so they are set
    // smaller.
    label(field, "EditorTypedText", 0, 10, 980, 140, typed_ + "|",
          typing_ == Typed::Code ? 30 : 56);
    label(root, "EditorTypingHint", 0, 480, 1000, 100,
          words("editor/typing_hint", "Type, then press Enter or Done."), 36);
    button(root, "EditorTypedDone", -260, 620, 460, kRow, words("editor/done", "Done"),
           call(this, "TypedDone"));
    button(root, "EditorCancel", 260, 620, 460, kRow, words("editor/cancel", "Cancel"),
           call(this, "Back"));
}

void CrossingEditor::ShowMine() {
    mode_ = Mode::Mine;
    draw();
}

// Opens the puzzle at this place of the saved list, counted as drawMine counts. It passes through
// openCode, so the puzzle is proved again before it replaces the one being composed.
void CrossingEditor::OpenMine(int k) {
    const auto codes = savedCodes();
    if (k < 0 || k >= static_cast<int>(codes.size())) return;
    openCode(codes[static_cast<std::size_t>(k)]);
}

// The player's own puzzles: each one's cast, its three-star target and the stars won.
void CrossingEditor::drawMine(fl::Object& root) {
    fl::Object& header = box(root, "EditorHeader", 0, 0, 1080, kHeaderHeight);
    header.addComponent<fl::Image>()->color = {0.11f, 0.44f, 0.65f, 0.85f};
    label(header, "EditorTitle", 0, 40, 1000, 120, words("editor/mine_title", "My crossings"), 64,
          white);
    const auto codes = savedCodes();
    fl::Object& body = beginScroll(root, 210, kFootTop - 16);
    float top = 20;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // Read without the proof, so that showing the list does not solve each puzzle in it.
        const auto shared = crossing::readShareCode(codes[k]);
        // A code that cannot be read gets no row, but k still counts it, so the index given to
        // OpenMine matches savedCodes.
        if (!shared.ok()) continue;
        const std::string n = std::to_string(k + 1);
        // The button spans the whole row. Faces and stars are drawn over it and take no touches,
        // so a tap on them opens the puzzle too.
        button(body, "EditorMine" + n, 0, top, 1040, kRow + 8, "",
               call(this, "OpenMine", static_cast<int>(k)));
        float x = -440;
        for (auto& c : shared.description["cast"]) {
            // Faces start at -440 and are 95 apart, so the sixth stands at 35 and the next, at
            // 130, is left out. That keeps them clear of the stars, which begin at 215.
            if (x > 120) break;
            fl::Object& face =
                box(body, "EditorMine" + n + "Face" + std::to_string(static_cast<int>(x)), x,
                    top + 14, 90, 90);
            auto* img = face.addComponent<fl::Image>();
            img->sprite = "art/characters/" + c.value("look", std::string());
            img->raycastTarget = false;
            x += 95;
        }
        // Uses the key under which Play has the stars kept: the last four characters of the code.
        const int stars =
            MadeLevels::bestStars(world(), "editor_stars_" + codes[k].substr(codes[k].size() - 4));
        for (int s = 0; s < 3; ++s) {
            fl::Object& star = box(body, "EditorMine" + n + "Star" + std::to_string(s + 1),
                                   250 + 80.0f * static_cast<float>(s), top + 24, 70, 70);
            auto* img = star.addComponent<fl::Image>();
            // Two stars won give two full pictures and one empty one.
            img->sprite = s < stars ? "art/ui/star" : "art/ui/star_empty";
            img->placeholder = fl::Placeholder::Star;
            img->raycastTarget = false;
        }
        top += kRow + 20;
    }
    endScroll(top);
    button(root, "EditorCancel", 0, kFootTop, 500, kRow, words("editor/back", "Back"),
           call(this, "Back"));
}

// The names here are those the buttons pass to call(). They are plain strings, so the compiler
// does not notice a mismatch: a renamed or added handler has to be changed in both places.
FL_REGISTER(CrossingEditor, "", [](auto& t) {
    // The object the screen is drawn in. It is not assigned in the methods above but set through
    // this field, and they check it for null before use.
    t.field("content", &CrossingEditor::content);
    t.op("Open", &CrossingEditor::Open);
    t.op("Close", &CrossingEditor::Close);
    t.op("AddCharacter", &CrossingEditor::AddCharacter);
    t.op("PickLook", &CrossingEditor::PickLook);
    t.op("Select", &CrossingEditor::Select);
    t.op("RemoveCharacter", &CrossingEditor::RemoveCharacter);
    t.op("ToggleRows", &CrossingEditor::ToggleRows);
    t.op("NextWeight", &CrossingEditor::NextWeight);
    t.op("NextTime", &CrossingEditor::NextTime);
    t.op("NextValue", &CrossingEditor::NextValue);
    t.op("Rename", &CrossingEditor::Rename);
    t.op("RenamePuzzle", &CrossingEditor::RenamePuzzle);
    t.op("SeatsDown", &CrossingEditor::SeatsDown);
    t.op("SeatsUp", &CrossingEditor::SeatsUp);
    t.op("ToggleScales", &CrossingEditor::ToggleScales);
    t.op("BudgetDown", &CrossingEditor::BudgetDown);
    t.op("BudgetUp", &CrossingEditor::BudgetUp);
    t.op("AddRule", &CrossingEditor::AddRule);
    t.op("PickKind", &CrossingEditor::PickKind);
    t.op("EditRule", &CrossingEditor::EditRule);
    t.op("RemoveRule", &CrossingEditor::RemoveRule);
    t.op("ToggleWho", &CrossingEditor::ToggleWho);
    t.op("NextRole", &CrossingEditor::NextRole);
    t.op("NumberDown", &CrossingEditor::NumberDown);
    t.op("NumberUp", &CrossingEditor::NumberUp);
    t.op("Back", &CrossingEditor::Back);
    t.op("Play", &CrossingEditor::Play);
    t.op("CopyCode", &CrossingEditor::CopyCode);
    t.op("PasteCode", &CrossingEditor::PasteCode);
    t.op("TypedDone", &CrossingEditor::TypedDone);
    t.op("ShowMine", &CrossingEditor::ShowMine);
    t.op("OpenMine", &CrossingEditor::OpenMine);
});
