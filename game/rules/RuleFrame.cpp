/*
 * Carries what the win and loss rules share: finding characters by bank or place, judging a
 * crossing, writing the reason and running the losing animation. start subscribes the rule to the
 * boat's event and onDisable takes it off again. judgeNow reads the scene afresh into scene_ and
 * ruleIndex_; the character numbers in its reasons belong to that reading, which characterOf and
 * showReason then use. Runs started through runTo are kept in runs_ so that calmDown can stop them
 * before a rule resumes.
 */
#include "game/rules/RuleFrame.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Counted.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/movboat.hpp"

void RuleFrame::start() {
    onStart();
    // attached_ keeps a second start from subscribing twice; onStart still runs each time.
    if (!checksCrossings() || attached_) return;
    movboat::OnBoatMoved.add(this, &RuleFrame::crossed);
    attached_ = true;
}

void RuleFrame::onDisable() {
    if (!attached_) return;
    movboat::OnBoatMoved.remove(this, &RuleFrame::crossed);
    attached_ = false;
}

void RuleFrame::onDestroy() { onDisable(); }

CharacterMovement* RuleFrame::mover(const fl::Object* c) { return c ? c->getComponent<CharacterMovement>() : nullptr; }

NewBehaviourScript* RuleFrame::protectedOne(const fl::Object* c) {
    return c ? c->getComponent<NewBehaviourScript>() : nullptr;
}

// False means bank 2, but also null or an object without a CharacterMovement. The list helpers
// below skip null entries, while an entry without the component counts as being on bank 2.
bool RuleFrame::checkcharatshore1(const fl::Object* c) {
    auto* m = mover(c);
    return m && m->charatshor1;
}

// Compares parents rather than the bank flag, so two characters with the same flag but different
// parents are not together.
bool RuleFrame::together(const fl::Object* a, const fl::Object* b) {
    return a && b && a->parent() == b->parent();
}

bool RuleFrame::ischarpresent(const CharacterList& list, bool atshore1) { return firstOnSide(list, atshore1); }

fl::Object* RuleFrame::firstOnSide(const CharacterList& list, bool atshore1) {
    for (auto& c : list)
        if (c && checkcharatshore1(c.get()) == atshore1) return c.get();
    return nullptr;
}

std::vector<fl::Object*> RuleFrame::allOnSide(const CharacterList& list, bool atshore1) {
    std::vector<fl::Object*> out;
    for (auto& c : list)
        if (c && checkcharatshore1(c.get()) == atshore1) out.push_back(c.get());
    return out;
}

// Gives group 0; an object without a NewBehaviourScript or without groups gives an empty list.
CharacterList RuleFrame::incompatibleGroup(const fl::Object* c) {
    auto* nb = protectedOne(c);
    return nb && !nb->Notcompatible.empty() ? nb->Notcompatible[0].NC : CharacterList{};
}

// Finds the first group member that shares the person's parent and gives it back only if no
// witness is there too. Further group members do not break the pair unless they are listed as
// witnesses.
fl::Object* RuleFrame::aloneInPlaceWith(const fl::Object* person, const CharacterList& group,
                                        const CharacterList& witnesses) {
    fl::Object* first = nullptr;
    for (auto& d : group)
        if (d && d.get() != person && together(d.get(), person)) {
            first = d.get();
            break;
        }
    if (!first) return nullptr;
    for (auto& x : witnesses)
        if (x && x.get() != first && x.get() != person && together(x.get(), person)) return nullptr;
    return first;
}

// Goes by list order. A protected character is passed over when it has no Notcompatible group or
// when any saviour is on its bank; otherwise one member of group 0 on the same bank is enough.
NewBehaviourScript* RuleFrame::firstUnprotected(const CharacterList& protectedOnes) {
    for (auto& p : protectedOnes) {
        auto* nb = protectedOne(p.get());
        if (!nb || nb->Notcompatible.empty()) continue;
        bool s = checkcharatshore1(p.get());
        if (ischarpresent(nb->saviour, s)) continue;
        if (ischarpresent(nb->Notcompatible[0].NC, s)) return nb;
    }
    return nullptr;
}

void RuleFrame::countBanks(const CharacterList& dominant, const CharacterList& weak, int& dominant1, int& weak1,
                           int& dominant2, int& weak2) {
    dominant1 = countnoatshore1(dominant, true);
    weak1 = countnoatshore1(weak, true);
    dominant2 = countnoatshore1(dominant, false);
    weak2 = countnoatshore1(weak, false);
}

fl::Object* RuleFrame::nearestOnSide(const CharacterList& list, const fl::Object* from, bool atshore1) {
    if (list.empty() || !from) return nullptr;
    // The fallback when no entry is on the bank: the first entry, whichever bank it is on, and
    // possibly null.
    fl::Object* result = list[0].get();
    float best = std::numeric_limits<float>::infinity();
    for (auto& w : list) {
        if (!w || checkcharatshore1(w.get()) != atshore1) continue;
        float d = fl::Vec3::distance(from->position(), w->position());
        if (d < best) {
            best = d;
            result = w.get();
        }
    }
    return result;
}

int RuleFrame::countnoatshore1(const CharacterList& list, bool atshore) {
    int n = 0;
    for (auto& c : list)
        if (c && checkcharatshore1(c.get()) == atshore) ++n;
    return n;
}

void RuleFrame::checkList(DataFaults& f, const std::string& where, const CharacterList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) f.fault(where + " entry " + std::to_string(i) + " is empty");
        else if (!mover(list[i].get()))
            f.fault(where + " entry " + std::to_string(i) + " (" + list[i]->name() + ") is not a character");
    }
}

void RuleFrame::checkProtected(DataFaults& f, const std::string& where, const CharacterList& list,
                               bool needSaviour, bool groupPerProtector) {
    for (auto& c : list) {
        if (!c) continue;
        auto* nb = protectedOne(c.get());
        std::string who = where + ": " + c->name();
        if (!nb) {
            f.fault(who + " is not a protected character (NewBehaviourScript)");
            continue;
        }
        if (nb->Notcompatible.empty()) f.fault(who + " has no Notcompatible entry 0");
        if (needSaviour && nb->saviour.empty()) f.fault(who + " has no saviour entry 0");
        if (groupPerProtector && nb->Notcompatible.size() < nb->saviour.size())
            f.fault(who + " has " +
                    crossing::counted(static_cast<long long>(nb->saviour.size()), "protector",
                                      "protectors") +
                    " but only " +
                    crossing::counted(static_cast<long long>(nb->Notcompatible.size()),
                                      "Notcompatible entry", "Notcompatible entries"));
        checkList(f, who + " saviour", nb->saviour);
        for (std::size_t i = 0; i < nb->Notcompatible.size(); ++i)
            checkList(f, who + " Notcompatible[" + std::to_string(i) + "].NC", nb->Notcompatible[i].NC);
    }
}

const std::vector<fl::NeedInfo>& RuleFrame::managerNeeds() {
    static const std::vector<fl::NeedInfo> needs{
        fl::needOf(&RuleFrame::gameManager_), fl::needOf(&RuleFrame::levels_),
        fl::needOf(&RuleFrame::ui_), fl::needOf(&RuleFrame::sound_),
        fl::needOf(&RuleFrame::canvas_)};
    return needs;
}

std::size_t RuleFrame::countAnchors(const fl::Object& boat) {
    auto* b = boat.getComponent<movboat>();
    return b ? b->SeatsTransform.size() : 0;
}

// Level name L1 and suffix Side1 give L1GameoverSide1.
std::string RuleFrame::reasonKey(const std::string& suffix) {
    return levels_->levelName + "Gameover" + suffix;
}

// Shows the text through GOReason and returns it. When the sentence is missing the text is empty,
// but its key is still raised, since keysOf puts the phrase first whatever the sentence is.
std::string RuleFrame::writeReason(const ReasonText& reason) {
    auto* loc = fl::Localization::current(world());
    PhraseLookup phrases = [loc](const std::string& key) -> std::optional<std::string> {
        if (!loc || !loc->translate(key)) return std::nullopt;
        return loc->translate(key, "", true);
    };
    std::string text = formatReason(reason, phrases);
    logLine(std::string(60, '='));
    logLine(reason.phrase);
    logLine(text);
    gameManager_->GOReason(text);
    for (const auto& key : keysOf(reason, phrases(reason.phrase).value_or("")))
        OnReasonWritten.in(world()).raise(key);
    return text;
}

std::string RuleFrame::writeReason(const std::string& suffix) {
    return writeReason(ReasonText{reasonKey(suffix), {}, {}});
}

// Turns the character numbers of a judgement into object names and picks the sentence. add drops a
// number outside the puzzle, so its {token} stays unfilled.
ReasonText RuleFrame::reasonOf(const crossing::Puzzle& puzzle, const crossing::Reason& r) {
    using Text = crossing::Reason::Text;
    auto valid = [&](int i) { return i >= 0 && i < puzzle.size(); };
    auto name = [&](int i) { return puzzle.characters[static_cast<std::size_t>(i)].name; };
    // The protector who was away: the one at that place in the victim's list.
    auto guardOf = [&](int victim, std::size_t place) {
        if (!valid(victim)) return -1;
        const auto& saviours = puzzle.characters[static_cast<std::size_t>(victim)].saviour;
        return place < saviours.size() ? saviours[place] : -1;
    };
    ReasonText out;
    auto add = [&](const char* token, int i) {
        if (valid(i)) out.characters.emplace_back(token, name(i));
    };
    switch (r.text) {
        case Text::Key:
            out.phrase = crossing::reasonKey(puzzle, r);
            add("threat", r.by);
            add("victim", r.who);
            add("guard", guardOf(r.who, 0));
            break;
        case Text::LeftWith: {
            // r.number is the protector's place in the victim's saviour list, a negative one read
            // as 0. With saviours 4 and 6, place 1 gives character 6 and ui/reason_left_without;
            // place 2 gives -1 and ui/reason_left_with.
            const int guard = guardOf(r.who, static_cast<std::size_t>(std::max(0, r.number)));
            out.phrase = valid(guard) ? "ui/reason_left_without" : "ui/reason_left_with";
            add("victim", r.who);
            add("threat", r.by);
            add("guard", guard);
            break;
        }
        case Text::TooSlow:
            // A limit of 1 has its own singular sentence.
            out.phrase = r.limit == 1 ? "ui/reason_too_slow_one" : "ui/reason_too_slow";
            out.values = {{"taken", std::to_string(r.number)}, {"limit", std::to_string(r.limit)}};
            break;
        // Here number holds the gold on the bank and limit the worth of the thieves' own bags.
        case Text::CoinsBank1:
        case Text::CoinsBank2:
            // On which bank the gold outweighed the thieves' own bags, and by how much.
            out.phrase = puzzle.levelName + "Gameover" + (r.text == Text::CoinsBank1 ? "Side1" : "Side2");
            out.values = {{"gold", std::to_string(r.number)}, {"own", std::to_string(r.limit)}};
            break;
    }
    return out;
}

namespace {
// Answers nothing for an unknown key, which lets formatReason fall back to the object name.
// Without a Localization every key is unknown.
PhraseLookup phrasesOf(fl::World& world) {
    auto* loc = fl::Localization::current(world);
    return [loc](const std::string& key) -> std::optional<std::string> {
        if (!loc || !loc->translate(key)) return std::nullopt;
        return loc->translate(key, "", true);
    };
}
}  // namespace

std::string RuleFrame::reasonText(fl::World& world, const crossing::Puzzle& puzzle, const crossing::Reason& r) {
    return formatReason(reasonOf(puzzle, r), phrasesOf(world));
}

std::vector<std::string> RuleFrame::reasonKeys(fl::World& world, const crossing::Puzzle& puzzle,
                                               const crossing::Reason& r) {
    const ReasonText reason = reasonOf(puzzle, r);
    const PhraseLookup phrases = phrasesOf(world);
    return keysOf(reason, phrases(reason.phrase).value_or(""));
}

std::string RuleFrame::writeReason(const fl::Object* suffixCharacter) {
    return writeReason(suffixCharacter ? suffixCharacter->name() : std::string());
}

// Reads the scene only when no reading exists yet; judgeNow replaces it each time.
const crossing::SceneLevel& RuleFrame::sceneLevel() {
    if (!scene_) readScene();
    return *scene_;
}

void RuleFrame::readScene() {
    scene_ = crossing::readLevelOf(*this);
    // The index belongs to this very reading, so the two are set together.
    ruleIndex_ = scene_->ruleOf(this);
}

// Rebuilds the state before the crossing from the one after it, because judgeRule takes both.
// Everyone aboard changed banks, so the XOR flips just their bits: bank1 0110 with 0010 aboard was
// 0100 before. The boat was on the other bank, and moves goes from 3 to 2 but stays at 0.
crossing::RuleResult RuleFrame::judgeNow() {
    readScene();
    // A rule that the scene reading does not list judges nothing: the result is empty.
    if (ruleIndex_ < 0) return {};
    const crossing::CrossingState after = scene_->stateNow();
    crossing::CrossingState before = after;
    before.bank1 ^= after.aboard;
    before.boat1 = !after.boat1;
    before.moves = after.moves > 0 ? after.moves - 1 : 0;
    return crossing::judgeRule(scene_->puzzle, static_cast<std::size_t>(ruleIndex_), before, after.aboard, after);
}

fl::Object* RuleFrame::characterOf(int i) { return sceneLevel().character(i); }

std::string RuleFrame::showReason(const crossing::Reason& r) { return writeReason(reasonOf(sceneLevel().puzzle, r)); }

// The animator set on the CharacterMovement comes first; one on the object itself is the fallback.
// With neither, the set methods below do nothing.
fl::Animator* RuleFrame::animatorOf(const fl::Object* c) {
    auto* m = mover(c);
    if (m && m->animator) return m->animator.get();
    return c ? c->getComponent<fl::Animator>() : nullptr;
}

void RuleFrame::setBool(const fl::Object* c, const std::string& name, bool value) {
    if (auto* a = animatorOf(c)) a->setBool(name, value);
}

void RuleFrame::setInteger(const fl::Object* c, const std::string& name, int value) {
    if (auto* a = animatorOf(c)) a->setInteger(name, value);
}

void RuleFrame::setTrigger(const fl::Object* c, const std::string& name) {
    if (auto* a = animatorOf(c)) a->setTrigger(name);
}

void RuleFrame::setRunStart(const fl::Object* c) {
    setBool(c, "Action", false);
    setInteger(c, "State", 2);
}

void RuleFrame::setHit(const fl::Object* c) {
    setTrigger(c, "Attack");
    setInteger(c, "State", 5);
}

void RuleFrame::setCollider(const fl::Object* c, bool on) {
    if (!c) return;
    if (auto* box = c->getComponent<fl::BoxCollider2D>()) box->setEnabled(on);
}

void RuleFrame::hideRowButton() {
    if (ui_->Rowbutton) ui_->Rowbutton->setActive(false);
}

void RuleFrame::moveCloud(const fl::Ref<fl::Object>& cloud, const fl::Vec3& at) {
    if (cloud) cloud->setPosition(at);
}

void RuleFrame::playSound(const std::string& name) {
    sound_->playsfxsounds(name);
}

// condemn is repeated here for a rule that arrives without having called it at the judgement.
void RuleFrame::enterFailedState() {
    condemn();
    gameManager_->SetState(GameStates::FailedState);
}

// The run aims at where the victim stands now, while the cloud goes to where it stands on arrival.
// The cloud is placed before arrived is called.
void RuleFrame::runToVictim(fl::Object& runner, fl::Object& victim, double seconds, const fl::Ref<fl::Object>& cloud,
                            std::function<void()> arrived) {
    // The tween may outlast the rule or the victim. A gone rule drops the callback, which also
    // covers the bare this that callers capture in arrived; a gone victim only leaves the cloud
    // where it is.
    fl::Ref<RuleFrame> self(this);
    fl::Ref<fl::Object> at(&victim);
    runTo(runner, victim.position(), seconds, [self, at, cloud, arrived = std::move(arrived)] {
        if (!self) return;
        if (at) moveCloud(cloud, at->position());
        if (arrived) arrived();
    });
}

fl::Tween RuleFrame::runTo(fl::Object& runner, const fl::Vec3& target, double seconds, std::function<void()> done) {
    fl::Tween t = world().tweens().moveTo(runner, target, seconds).onComplete(std::move(done));
    runs_.push_back(t);
    return t;
}

void RuleFrame::calmDown() {
    // Runs and delayed calls are stopped before resume clears the rule's flags; otherwise an old
    // run could still arrive and put the resumed level into the failed state.
    for (auto& t : runs_) t.kill();
    runs_.clear();
    // Drops a queued GameOver whose run has already arrived.
    cancelInvoke();
    resume();
}
