#pragma once
// SDL objects owned by the code that made them: freed when their owner goes, on every path.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace fl {

struct SdlFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using OwnedTexture = std::unique_ptr<SDL_Texture, SdlFree>;
using OwnedSurface = std::unique_ptr<SDL_Surface, SdlFree>;
using OwnedRenderer = std::unique_ptr<SDL_Renderer, SdlFree>;
using OwnedWindow = std::unique_ptr<SDL_Window, SdlFree>;
using OwnedFont = std::unique_ptr<TTF_Font, SdlFree>;

}  // namespace fl
