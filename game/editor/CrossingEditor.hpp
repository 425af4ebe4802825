#pragma once
// The "Make a crossing" screen: the player composes a puzzle by touch (the cast from the art
// set, the boat, the scales, a time budget, rules and who they apply to), the solver answers
// after every change, and the puzzle is played as a made level or shared as a code.
//
// The screen is drawn from the composition each time it changes: one tree of controls under
// `content`, replaced as a whole, so what is shown never disagrees with the puzzle.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"
#include "game/crossing/Compose.hpp"

namespace fl {
class Object;
class ScrollView;
}

class CrossingEditor : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<CrossingEditor>> instance;
    fl::Ref<fl::Object> content;  // the screen's area; its children are the editor's own

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Buttons.
    void Open();
    void Close();
    void AddCharacter();  // shows the art set
    void PickLook(int look);
    void Select(int member);
    void RemoveCharacter();
    void ToggleRows();
    void NextWeight();
    void NextTime();
    void NextValue();
    void Rename();
    void RenamePuzzle();
    void SeatsDown();
    void SeatsUp();
    void ToggleScales();
    void BudgetDown();
    void BudgetUp();
    void AddRule();  // shows the rule kinds
    void PickKind(int kind);
    void EditRule(int rule);
    void RemoveRule(int rule);
    void ToggleWho(int member);  // in or out of the role being chosen
    void NextRole();
    void NumberDown();
    void NumberUp();
    void Back();  // from a chooser to the puzzle
    void Play();
    void CopyCode();
    void PasteCode();
    void TypedDone();
    void ShowMine();       // the player's own puzzles, with their stars
    void OpenMine(int k);  // one of them, by its place in that list

    // Opens the puzzle of a code, as a paste does; false (with the reason shown) when the
    // code is refused, and the puzzle on screen is then unchanged.
    bool openCode(const std::string& code);

    // For tests and the bench.
    const crossing::Composition& composition() const { return comp_; }
    const crossing::Proof& proof() const { return proof_; }
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }
    // The player's own puzzles, by code, as stored.
    std::vector<std::string> savedCodes() const;

private:
    enum class Mode { Puzzle, Looks, Kinds, Who, Typing, Mine };
    void changed();  // prove, encode, store, draw
    void refresh();  // prove, encode
    void draw();
    void drawPuzzle(fl::Object& root);
    void drawLooks(fl::Object& root);
    void drawKinds(fl::Object& root);
    void drawWho(fl::Object& root);
    void drawTyping(fl::Object& root);
    void drawMine(fl::Object& root);
    // A part of the screen from `top` to `bottom` that scrolls: what is placed on the body it
    // returns, from the body's top, moves under a finger or the mouse wheel. endScroll gives
    // the height it filled and puts the body back where the screen drawn before had it.
    fl::Object& beginScroll(fl::Object& root, float top, float bottom);
    void endScroll(float height);
    std::string words(const std::string& key, const std::string& fallback) const;
    std::string verdictText() const;
    enum class Typed { Name, Code, Title };
    void startTyping(Typed what);
    void stopTyping();
    std::string typingQuestion() const;
    void finishTyping(const std::string& text);
    void restoreDraft();
    void storePuzzle();
    void onLanguage();

    crossing::Composition comp_;
    crossing::Proof proof_;
    std::string code_;
    std::string message_;  // what the last paste, copy or play said
    Mode mode_ = Mode::Puzzle;
    int selected_ = -1;
    int rule_ = -1;  // the rule whose roles are being chosen
    int role_ = 0;
    Typed typing_ = Typed::Name;
    std::string typed_;
    bool subscribed_ = false;
    fl::Ref<fl::ScrollView> scrollView_;  // the scrolling part of the screen drawn last
    Mode scrolledMode_ = Mode::Puzzle;
    std::array<float, 6> scrolls_{};  // where each screen was scrolled to, by Mode
};
