#include "engine/register.hpp"

#include "engine/data/registry.hpp"

namespace fl {

// Every FL_REGISTER in engine/ needs its line here (a test keeps the list complete).
// Directly in fl, where the engine's registrations are.
static void registerAll() {
    FL_USE_DATA(LocaleLanguage);
    // engine/audio/
    FL_USE_TYPE(AudioSource);
    FL_USE_TYPE(AudioMixer);
    // engine/core/
    FL_USE_TYPE(BoxCollider2D);
    // engine/services/
    FL_USE_TYPE(Localization);
    FL_USE_TYPE(LocalizedText);
    // engine/ui/
    FL_USE_DATA(Placeholder);
    FL_USE_DATA(AnimatorCue);
    FL_USE_TYPE(UIRect);
    FL_USE_TYPE(Canvas);
    FL_USE_TYPE(Text);
    FL_USE_TYPE(Image);
    FL_USE_TYPE(Button);
    FL_USE_TYPE(Toggle);
    FL_USE_TYPE(ScrollView);
    FL_USE_TYPE(SpriteRenderer);
    FL_USE_TYPE(Animator);
    FL_USE_TYPE(Hop);
    FL_USE_TYPE(LineRenderer);
}

void registerEngineTypes() {
    static const bool done = (registerAll(), true);
    (void)done;
}

}  // namespace fl
