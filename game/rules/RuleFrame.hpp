#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/tween/tween.hpp"
#include <optional>

#include "game/crossing/Crossing.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "game/rules/ReasonText.hpp"
#include "game/world/ArrivalJudgement.hpp"

class CharacterMovement;
class NewBehaviourScript;
class GameCanvas;
class GameManager;
class SoundManager;
class UIManager;
class levelmanager1;
namespace fl {
class Animator;
template <class C>
class TypeBuilder;
struct NeedInfo;
}
class DataFaults;

using CharacterList = std::vector<fl::Ref<fl::Object>>;

// What every level rule shares: it attaches its check to the boat's arrival once, when it
// starts, and detaches when disabled (so a rule disabled and enabled again stays quiet); the
// two ways of telling where a character is; the counting helpers; the reason writer; and the
// pieces of the failure scene (row button, colliders, moods, the run, the cloud, the end).
class RuleFrame : public fl::Component {
public:
    // Final: a rule cannot leave out the attaching by overriding it. Its own start-up goes in
    // onStart, which runs first.
    void start() final;
    void onDisable() override;
    void onDestroy() override;

    // Side test: the character's side flag (true for bank 1). Passengers of a finished
    // crossing count on the bank where the boat arrived, since the boat handed them its side.
    static bool checkcharatshore1(const fl::Object* c);
    static bool IsOnLeftSide(const fl::Object* c) { return checkcharatshore1(c); }
    // Place test: together when they have the same parent; the boat is a place of its own.
    static bool together(const fl::Object* a, const fl::Object* b);
    // True at the first member whose side flag equals `atshore1`.
    static bool ischarpresent(const CharacterList& list, bool atshore1);
    static int countnoatshore1(const CharacterList& list, bool atshore);
    // The first member, in list order, whose side flag equals `atshore1`; null when none.
    static fl::Object* firstOnSide(const CharacterList& list, bool atshore1);
    // Every member on that side, in list order.
    static std::vector<fl::Object*> allOnSide(const CharacterList& list, bool atshore1);

    // A loss taken back: the failure scene stops where it is (its runs and pending steps) and
    // the rule's latch is cleared, so it judges the crossings to come again.
    void calmDown();

    // Raised by the reason writer with the key it looked up, so tools that must know which
    // reason a level showed (the level checker) hear it without reading the debug log.
    static inline fl::Event<const std::string&> OnReasonWritten;

    // Reason text: the sentence of `reason` in the current language with its characters'
    // shown names filled in; writes the three log lines (the sentence's key), puts the text
    // into the lose popup and tells OnReasonWritten every key it read. Returns the text.
    std::string writeReason(const ReasonText& reason);
    // The level's own sentence: levelName + "Gameover" + suffix.
    std::string writeReason(const std::string& suffix);
    // The same with a character's name as the suffix.
    std::string writeReason(const fl::Object* suffixCharacter);
    // The reason key of the current level with that suffix.
    std::string reasonKey(const std::string& suffix);
    // The sentence a judged reason is shown by and who fills it in: every rule's reason is
    // worded here, from the value's reason alone.
    static ReasonText reasonOf(const crossing::Puzzle& puzzle, const crossing::Reason& reason);
    // The words the player reads for a reason, in the current language.
    static std::string reasonText(fl::World& world, const crossing::Puzzle& puzzle, const crossing::Reason& reason);
    // Every key the reason reads in the current language, as writing it would tell
    // OnReasonWritten: the sentence's key, then the shown names it fills in.
    static std::vector<std::string> reasonKeys(fl::World& world, const crossing::Puzzle& puzzle,
                                               const crossing::Reason& reason);

    // Data checks for the level checker: every entry set and a character; for protected
    // characters also their own lists (at least one incompatible group, a protector when
    // needed, a group per protector when the rule reads them in pairs).
    static void checkList(DataFaults& f, const std::string& where, const CharacterList& list);
    static void checkProtected(DataFaults& f, const std::string& where, const CharacterList& list,
                               bool needSaviour, bool groupPerProtector);
    // The seats of a boat object (its seat anchors).
    static std::size_t countAnchors(const fl::Object& boat);

    // The managers every rule works through, declared for each registered rule type by the
    // registry itself (so a new rule cannot leave them out): found once when its level loads,
    // and a level without them is refused there.
    template <class C>
    static void sharedNeeds(fl::TypeBuilder<C>& t) {
        t.needs(managerNeeds());
    }
    static const std::vector<fl::NeedInfo>& managerNeeds();

protected:
    fl::Ref<GameManager> gameManager_;
    fl::Ref<levelmanager1> levels_;
    fl::Ref<UIManager> ui_;
    fl::Ref<SoundManager> sound_;
    fl::Ref<GameCanvas> canvas_;

    // Clears the rule's own latch; rules that keep one say so.
    virtual void resume() {}
    // The rule's own start-up, before it attaches to the boat's arrival.
    virtual void onStart() {}

    // This rule's judgement of what is on screen, by the value's function for its kind: the
    // game, the checker and the solver judge alike. The level is read afresh at every call
    // (a few microseconds), so a rule always judges the level as it stands.
    crossing::RuleResult judgeNow();
    // Character i of the level as last read (null for -1).
    fl::Object* characterOf(int i);
    const crossing::SceneLevel& sceneLevel();
    // Writes a reason where the player reads it and returns its words.
    std::string showReason(const crossing::Reason& reason);

    // The check after each crossing. Rules that work every frame do not attach.
    virtual void onBoatMoved() {}
    virtual bool checksCrossings() const { return true; }

    static CharacterMovement* mover(const fl::Object* c);
    static NewBehaviourScript* protectedOne(const fl::Object* c);
    // The group that endangers a character when nobody keeps the peace: its `Notcompatible`
    // entry 0 (empty when it has none).
    static CharacterList incompatibleGroup(const fl::Object* c);

    // The group rules' place test: the first member of `group` (other than the person) that
    // shares the person's place is dangerous unless a member of `witnesses`, neither that one
    // nor the person, shares it too. Null: the person is safe.
    static fl::Object* aloneInPlaceWith(const fl::Object* person, const CharacterList& group,
                                        const CharacterList& witnesses);
    // The protector rules' walk: the first protected character with none of its protectors
    // (`saviour`) on its bank and a member of its incompatible group there. Null: all safe.
    static NewBehaviourScript* firstUnprotected(const CharacterList& protectedOnes);

    // The outnumbering rules' counts: dominant and weak on bank 1, then on bank 2.
    static void countBanks(const CharacterList& dominant, const CharacterList& weak, int& dominant1, int& weak1,
                           int& dominant2, int& weak2);
    static bool outnumbered(int dominant, int weak) { return dominant > weak && weak >= 1; }
    // The member of `list` on that side nearest to `from`; the earlier one on a tie. It starts
    // from the list's first entry, so a side without members gives that entry.
    static fl::Object* nearestOnSide(const CharacterList& list, const fl::Object* from, bool atshore1);

    static fl::Animator* animatorOf(const fl::Object* c);
    static void setBool(const fl::Object* c, const std::string& name, bool value);
    static void setInteger(const fl::Object* c, const std::string& name, int value);
    static void setTrigger(const fl::Object* c, const std::string& name);
    // The runner's parameters when its run starts ("Action" false, "State" 2) and on the hit
    // ("Attack", "State" 5).
    static void setRunStart(const fl::Object* c);
    static void setHit(const fl::Object* c);
    static void setCollider(const fl::Object* c, bool on);
    void hideRowButton();
    static void moveCloud(const fl::Ref<fl::Object>& cloud, const fl::Vec3& at);
    void playSound(const std::string& name);
    // The rule is broken: this crossing is lost, whenever the failed state follows.
    void condemn() { ArrivalJudgement::condemn(world()); }
    void enterFailedState();

    // The run of an aggressor to a world position, with the tweening library's default ease.
    fl::Tween runTo(fl::Object& runner, const fl::Vec3& target, double seconds, std::function<void()> done);
    // The run to a victim: to where it stands when the run starts. On arrival the cloud (if the
    // rule has one) shows where the victim stands then, and `arrived` follows, unless this rule
    // is gone by then.
    void runToVictim(fl::Object& runner, fl::Object& victim, double seconds, const fl::Ref<fl::Object>& cloud,
                     std::function<void()> arrived);

private:
    void crossed() { onBoatMoved(); }
    void readScene();
    std::optional<crossing::SceneLevel> scene_;
    std::vector<fl::Tween> runs_;  // the failure scene's runs
    int ruleIndex_ = -1;
    bool attached_ = false;
};
