#include "game/rules/RuleFrame.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/core/collider.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/ui.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/movboat.hpp"

void RuleFrame::start() {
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

bool RuleFrame::checkcharatshore1(const fl::Object* c) {
    auto* m = mover(c);
    return m && m->charatshor1;
}

bool RuleFrame::together(const fl::Object* a, const fl::Object* b) {
    return a && b && a->parent() == b->parent();
}

bool RuleFrame::ischarpresent(const CharacterList& list, bool atshore1) {
    for (auto& c : list)
        if (c && checkcharatshore1(c.get()) == atshore1) return true;
    return false;
}

int RuleFrame::countnoatshore1(const CharacterList& list, bool atshore) {
    int n = 0;
    for (auto& c : list)
        if (c && checkcharatshore1(c.get()) == atshore) ++n;
    return n;
}

std::string RuleFrame::reasonKey(const std::string& suffix) {
    std::string level = levelmanager1::instance ? levelmanager1::instance->levelName : std::string();
    return level + "Gameover" + suffix;
}

std::string RuleFrame::writeReason(const std::string& suffix) {
    std::string key = reasonKey(suffix);
    auto* loc = fl::Localization::current();
    std::string text = loc ? loc->translate(key, "", true) : std::string();
    fl::logLine(std::string(60, '='));
    fl::logLine(key);
    fl::logLine(text);
    if (GameManager::instance) GameManager::instance->GOReason(text);
    return text;
}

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

void RuleFrame::setCollider(const fl::Object* c, bool on) {
    if (!c) return;
    if (auto* box = c->getComponent<fl::BoxCollider2D>()) box->setEnabled(on);
}

void RuleFrame::hideRowButton() {
    if (UIManager::instance && UIManager::instance->Rowbutton) UIManager::instance->Rowbutton->setActive(false);
}

void RuleFrame::moveCloud(const fl::Ref<fl::Object>& cloud, const fl::Vec3& at) {
    if (cloud) cloud->setPosition(at);
}

void RuleFrame::playSound(const std::string& name) {
    if (SoundManager::Instance) SoundManager::Instance->playsfxsounds(name);
}

void RuleFrame::enterFailedState() {
    if (GameManager::instance) GameManager::instance->SetState(GameStates::FailedState);
}

fl::Tween RuleFrame::runTo(fl::Object& runner, const fl::Vec3& target, double seconds, std::function<void()> done) {
    return world().tweens().moveTo(runner, target, seconds).onComplete(std::move(done));
}
