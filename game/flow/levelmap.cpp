#include "game/flow/levelmap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/boatmovement.hpp"
#include "game/flow/chapterbanner.hpp"
#include "game/flow/levelpicker.hpp"
#include "game/world/markerside.hpp"

namespace {

// The middle of the river from the bottom of the map up, as far as asked: the pictures are
// stacked, and each copy of the river starts where the one below it ends (the picture's top
// row continues its bottom row). Heights count from the bottom of the map.
class RiverPath {
public:
    RiverPath(const std::vector<fl::Vec2>& tile, float tileHeight)
        : tile_(tile), height_(tileHeight) {
        if (tile_.size() < 2) tile_ = {{0, -tileHeight / 2}, {0, tileHeight / 2}};
    }

    // The point `s` along the path.
    fl::Vec2 at(float s) {
        // A river line that does not climb (all its points in one place) goes no further.
        while (length_.empty() || length_.back() < s) {
            float before = length_.empty() ? -1 : length_.back();
            addTile();
            if (length_.back() <= before) break;
        }
        if (points_.size() < 2) return points_.front();  // a line that is one spot
        auto it = std::lower_bound(length_.begin(), length_.end(), s);
        std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - length_.begin()));
        i = std::min(i, points_.size() - 1);
        float span = length_[i] - length_[i - 1];
        float t = span > 0 ? (s - length_[i - 1]) / span : 0;
        return {points_[i - 1].x + (points_[i].x - points_[i - 1].x) * t,
                points_[i - 1].y + (points_[i].y - points_[i - 1].y) * t};
    }

private:
    void addTile() {
        float centre = height_ * (static_cast<float>(tiles_) + 0.5f);
        for (const fl::Vec2& p : tile_) {
            fl::Vec2 q{p.x, centre + p.y};
            if (!points_.empty()) {
                float d = std::hypot(q.x - points_.back().x, q.y - points_.back().y);
                if (d < 2) continue;  // where one picture meets the next
                length_.push_back(length_.back() + d);
            } else {
                length_.push_back(0);
            }
            points_.push_back(q);
        }
        ++tiles_;
    }

    std::vector<fl::Vec2> tile_;
    float height_;
    int tiles_ = 0;
    std::vector<fl::Vec2> points_;
    std::vector<float> length_;
};

struct Box {
    float x0, y0, x1, y1;  // y up
    static Box around(fl::Vec2 c, float w, float h) {
        return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
    }
    // How far apart two boxes are (negative: how deep they overlap, along the shallower axis).
    float gap(const Box& o) const {
        float gx = std::max(o.x0 - x1, x0 - o.x1), gy = std::max(o.y0 - y1, y0 - o.y1);
        return gx > 0 || gy > 0 ? std::max(std::max(gx, 0.0f), std::max(gy, 0.0f))
                                : std::max(gx, gy);
    }
};

// What a button takes on the map: itself and the stars under it (as ui/levelbutton lays them).
constexpr float kButton = 150;
constexpr float kStarsBelow = 72, kStarsHeight = 56;
// The marker's picture: 130 px, standing about 160 px from the middle of its button, with some
// 10 px of clear edge (the sail and hull do not fill the box).
constexpr float kMarker = 110, kMarkerReach = 160;
constexpr float kSign = 112, kSignWidth = 660;

// Whether the round button at `a` stays clear of the button at `b` and of its stars (three
// pictures under it, as ui/levelbutton places them).
bool clearOf(fl::Vec2 a, fl::Vec2 b) {
    const float r = kButton / 2;
    if (std::hypot(a.x - b.x, a.y - b.y) < kButton) return false;
    struct Star {
        float x, y, size;
    };
    for (Star st : {Star{-46, -kStarsBelow + 4, 50}, Star{0, -kStarsBelow - 4, 56},
                    Star{46, -kStarsBelow + 4, 50}}) {
        Box box = Box::around({b.x + st.x, b.y + st.y}, st.size, st.size);
        float nx = std::clamp(a.x, box.x0, box.x1), ny = std::clamp(a.y, box.y0, box.y1);
        if (std::hypot(a.x - nx, a.y - ny) < r) return false;
    }
    return true;
}
constexpr float kEdge = 540;  // half the map's width

}  // namespace

void levelmap::awake() {
    instance(world()) = this;
    build();
}

void levelmap::build() {
    if (!content || !levelData) {
        logError("levelmap: the map needs its content and the level list");
        return;
    }
    std::vector<std::string> faults;
    std::vector<DataChapter> chapters = levelData->chapters(&faults);
    // A list whose chapters do not fit it is shown as one chapter, and said so where a broken
    // data file is: the game stays playable, the list's author sees what to mend.
    for (auto& f : faults) {
        std::string line = levelData->object().name() + ": DataLevels.lsChapter: " + f;
        world().log().write("template error: " + line);
        if (world().onTemplateError) world().onTemplateError(line);
    }
    const int levels = static_cast<int>(levelData->lsLevel.size());
    if (levels == 0) logError("levelmap: the level list has no levels");

    // Where each button and each sign goes, up the river from the bottom of the map.
    RiverPath path(river, std::max(tileHeight, 1.0f));
    const float step = std::max(spacing, 1.0f);
    // However the river line runs, each button is found within this far along it.
    float far = 0;
    std::vector<fl::Vec2> at(static_cast<std::size_t>(levels));
    std::vector<float> signAt(chapters.size());
    float s = 0;
    std::size_t chapter = 0;
    for (int n = 1; n <= levels; ++n) {
        far = s + step + std::max(chapterRise, 0.0f) + std::max(bottom, 0.0f) +
              4 * std::max(tileHeight, 1.0f);
        const bool opens = chapter < chapters.size() && chapters[chapter].FIRST == n;
        if (n == 1) {
            while (path.at(s).y < bottom && s < far) s += 2;
        } else {
            s += step;
            if (opens)
                while (path.at(s).y - at[static_cast<std::size_t>(n - 2)].y < chapterRise &&
                       s < far)
                    s += 2;
            // Where the river bends the buttons come closer: on until the new one and those
            // just below it leave each other and their stars clear.
            auto clear = [&](fl::Vec2 p) {
                for (int k = std::max(1, n - 3); k < n; ++k) {
                    fl::Vec2 q = at[static_cast<std::size_t>(k - 1)];
                    if (!clearOf(p, q) || !clearOf(q, p)) return false;
                }
                return true;
            };
            while (!clear(path.at(s)) && s < far) s += 2;
        }
        at[static_cast<std::size_t>(n - 1)] = path.at(s);
        if (opens) {
            // Between the stars of the button below and the button above.
            float below = n == 1 ? 0 : at[static_cast<std::size_t>(n - 2)].y + kButton / 2;
            float above = at[static_cast<std::size_t>(n - 1)].y - kStarsBelow - kStarsHeight / 2;
            signAt[chapter] = (below + above) / 2;
            ++chapter;
        }
    }
    const float lastY = levels > 0 ? at.back().y : bottom;
    // At least as high as the view, so that a short list still fills it.
    float view = 1920;
    if (scrollRect)
        if (auto* r = scrollRect->getComponent<fl::UIRect>()) view = r->size.y;
    height_ = std::max(lastY + top, view);
    auto local = [&](fl::Vec2 p) { return fl::Vec3{p.x, p.y - height_ / 2, 0}; };

    if (auto* rect = content->getComponent<fl::UIRect>()) rect->size.y = height_;
    if (scrollRect) scrollRect->contentHeight = height_;

    // The original children go back on top of what is built (the marker over the buttons).
    std::vector<fl::Ref<fl::Object>> authored;
    for (fl::Object* c : content->children())
        if (c != backdrop.get()) authored.emplace_back(c);

    if (backdrop && !backdrops.empty()) {
        int tiles = static_cast<int>(std::ceil(height_ / tileHeight));
        for (int k = 0; k < tiles; ++k) {
            fl::Object& tile =
                world().createObject("MapTile" + std::to_string(k + 1), backdrop.get());
            tile.setLocalPosition(
                {0, tileHeight * (static_cast<float>(k) + 0.5f) - height_ / 2, 0});
            tile.addComponent<fl::UIRect>()->size = {kEdge * 2, tileHeight};
            auto* img = tile.addComponent<fl::Image>();
            img->sprite = backdrops[static_cast<std::size_t>(k) % backdrops.size()];
            img->preserveAspect = false;
        }
    }

    std::vector<Box> taken;  // what the marker's picture must not cover, buttons apart
    std::vector<Box> owned;  // each button and its stars, two boxes a button
    banners_.clear();
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        fl::Object* sign = world().instantiate(bannerTemplate, content.get());
        if (!sign) continue;
        sign->setName("Chapter" + std::to_string(c + 1));
        sign->setLocalPosition(local({0, signAt[c]}));
        taken.push_back(Box::around({0, signAt[c]}, kSignWidth, kSign));
        if (auto* b = sign->getComponent<chapterbanner>()) {
            b->key = chapters[c].TITLE;
            b->number = static_cast<int>(c + 1);
            b->FIRST = chapters[c].FIRST;
            b->LAST = chapters[c].LAST;
            b->Refresh();
            banners_.emplace_back(b);
        }
    }

    buttons_.clear();
    for (int n = 1; n <= levels; ++n) {
        fl::Object* b = world().instantiate(buttonTemplate, content.get());
        if (!b) break;
        b->setName("LevelButton" + std::to_string(n));
        fl::Vec2 p = at[static_cast<std::size_t>(n - 1)];
        b->setLocalPosition(local(p));
        if (fl::Object* label = b->find("Label"))
            if (auto* text = label->getComponent<fl::Text>()) text->text = std::to_string(n);
        if (auto* button = b->getComponent<fl::Button>()) {
            button->interactable = false;
            button->onClick.clear();
            if (picker)
                button->onClick.push_back(
                    {fl::Ref<fl::Component>(picker.get()), "Pick", fl::OpArg{n}});
        }
        buttons_.emplace_back(b);
        owned.push_back(Box::around(p, kButton, kButton));
        owned.push_back(Box::around({p.x, p.y - kStarsBelow}, kButton, kStarsHeight));
    }

    if (allLevelsComplete) {
        auto* rect = allLevelsComplete->getComponent<fl::UIRect>();
        float h = rect ? rect->size.y : 0, w = rect ? rect->size.x : 0;
        fl::Vec2 c{0, lastY + kButton / 2 + 30 + h / 2};
        allLevelsComplete->setLocalPosition(local(c));
        taken.push_back(Box::around(c, w, h));
    }

    // The marker's picture stands beside each button where it leaves the most room to
    // everything else, inside the screen.
    std::vector<fl::Vec2> offsets;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        fl::Vec2 best{kMarkerReach, 14};
        float bestRoom = -std::numeric_limits<float>::infinity();
        for (int step = 0; step < 24; ++step) {
            // From beside the button to the right, turning both ways a little at a time, so
            // that equal room keeps the picture level with its button.
            int k = (step + 1) / 2 * (step % 2 ? 1 : -1);
            float a = 0.0875f + static_cast<float>(k) * 0.2618f;  // 5 degrees up, 15-degree turns
            for (float side : {1.0f, -1.0f}) {
                fl::Vec2 o{side * kMarkerReach * std::cos(a), kMarkerReach * std::sin(a)};
                fl::Vec2 c{at[i].x + o.x, at[i].y + o.y};
                if (c.x - kMarker / 2 - 10 < -kEdge || c.x + kMarker / 2 + 10 > kEdge) continue;
                Box me = Box::around(c, kMarker, kMarker);
                float room = std::numeric_limits<float>::infinity();
                for (const Box& t : taken) room = std::min(room, me.gap(t));
                // Beside its own button and stars, never over them.
                if (me.gap(owned[2 * i]) < 0 || me.gap(owned[2 * i + 1]) < 0) continue;
                // The buttons near it on the river are those it could reach.
                const std::size_t from = i > 8 ? i - 8 : 0, to = std::min(buttons_.size(), i + 9);
                for (std::size_t k = from; k < to; ++k)
                    if (k != i)
                        room = std::min({room, me.gap(owned[2 * k]), me.gap(owned[2 * k + 1])});
                if (room > bestRoom + 0.5f) {
                    bestRoom = room;
                    best = o;
                }
            }
        }
        offsets.push_back(best);
    }

    for (auto& o : authored)
        if (o) o->setParent(content.get(), false);

    if (uiManager) uiManager->levelButtons = buttons_;
    if (marker) marker->levelbuttontransform = buttons_;
    if (markerSide) {
        markerSide->buttons = buttons_;
        markerSide->offsets = offsets;
    }
}

void levelmap::ShowChapterStars() {
    for (auto& b : banners_)
        if (b) b->Refresh();
}

FL_REGISTER(levelmap, "", [](auto& t) {
    t.field("levelData", &levelmap::levelData);
    t.field("scrollRect", &levelmap::scrollRect);
    t.field("content", &levelmap::content);
    t.field("backdrop", &levelmap::backdrop);
    t.field("picker", &levelmap::picker);
    t.field("uiManager", &levelmap::uiManager);
    t.field("marker", &levelmap::marker);
    t.field("markerSide", &levelmap::markerSide);
    t.field("allLevelsComplete", &levelmap::allLevelsComplete);
    t.field("buttonTemplate", &levelmap::buttonTemplate);
    t.field("bannerTemplate", &levelmap::bannerTemplate);
    t.field("backdrops", &levelmap::backdrops);
    t.field("tileHeight", &levelmap::tileHeight);
    t.field("river", &levelmap::river);
    t.field("spacing", &levelmap::spacing);
    t.field("chapterRise", &levelmap::chapterRise);
    t.field("bottom", &levelmap::bottom);
    t.field("top", &levelmap::top);
    t.op("ShowChapterStars", &levelmap::ShowChapterStars);
});
