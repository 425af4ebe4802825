/*
 * Runs the list of daily crossings and starts the chosen day's puzzle. Days are handled as day
 * numbers: refresh stores today's number, and the page and row are subtracted from it to find the
 * day a row stands for. PlayDay makes a day's level if it isn't there yet and hands it to
 * MadeLevels with a callback that refreshes the list. Stars are read back through the day's
 * progress key, for the rows as well as for the map's badge.
 */
#include "game/flow/dailycrossing.hpp"

#include <ctime>

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/resources.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/crossing/Description.hpp"
#include "game/crossing/MakeLevel.hpp"
#include "game/flow/MadeLevels.hpp"
#include "game/flow/levelbuttonstars.hpp"

namespace {

// "{day}"-style tokens filled in one language's text.
std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (auto& [name, value] : values) {
        const std::string token = "{" + name + "}";
        // The search resumes behind the inserted value, so a value that contains its own token
        // cannot loop forever.
        for (auto at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

// A missing library or phrase gives an empty text, so callers need no check of their own.
std::string textIn(const fl::Localization* lib, const std::string& phrase,
                   const std::string& language) {
    return lib ? lib->text(phrase, language).value_or("") : std::string{};
}

}  // namespace

fl::DailyDate dailycrossing::today(fl::World& world) {
    if (auto& o = todayOverride(world)) return fl::clampDaily(*o);
    // The player's own day: the local date, whatever the time zone.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // An unreadable clock falls back to the first daily day. Otherwise the C calendar fields are
    // shifted, as tm_year counts from 1900 and tm_mon from 0: 125 and 0 become 2025 and 1.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return fl::dateOfDay(fl::firstDailyDay);
    return fl::clampDaily({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

void dailycrossing::awake() {
    instance(world()) = this;
}

void dailycrossing::start() {
    fl::Localization::OnLanguageChanged.add(this, &dailycrossing::languageChanged);
    subscribed_ = true;
    showWonBadge();
}

// Checked every frame rather than on a win alone: today may turn into tomorrow while the map
// is open, and a win, a restart or a clock set back all show the stored stars.
void dailycrossing::update() {
    showWonBadge();
}

bool dailycrossing::wonToday() const {
    return MadeLevels::bestStars(world(), progressKey(today(world()))) >= 0;
}

void dailycrossing::showWonBadge() {
    if (!wonBadge) return;
    const bool won = wonToday();
    // This runs every frame, so the badge is touched only when its state has to change.
    if (wonBadge->activeSelf() != won) wonBadge->setActive(won);
}

// Without a badge there is nothing to wait for, which counts as resting.
bool dailycrossing::badgeResting() const {
    return !wonBadge || wonBadge->activeSelf() == wonToday();
}

void dailycrossing::onDestroy() {
    if (subscribed_)
        fl::Localization::OnLanguageChanged.remove(this, &dailycrossing::languageChanged);
    subscribed_ = false;
}

void dailycrossing::languageChanged() {
    // A closed list can be left alone, because Open refreshes it anyway.
    if (screen && screen->activeSelf()) refresh();
}

void dailycrossing::Open() {
    page_ = 0;
    if (note) note->object().setActive(false);
    if (screen) screen->setActive(true);
    refresh();
}

void dailycrossing::Close() {
    if (SoundManager::Instance(world()))
        SoundManager::Instance(world())->playsfxsounds("buttonclick");
    if (screen) screen->setActive(false);
}

// Steps back only if the next page's first row is still a valid day. With 7 rows and today 10 days
// after the first, page 1 starts at day 3 and is allowed; page 2 would start at -4 and is refused.
void dailycrossing::Older() {
    // Back to the first daily crossing, and no further.
    if (today_ - (page_ + 1) * static_cast<int>(rows.size()) < fl::firstDailyDay) return;
    ++page_;
    refresh();
}

void dailycrossing::Newer() {
    if (page_ == 0) return;
    --page_;
    refresh();
}

// With 7 rows, row 2 on page 1 lies 7 + 2 = 9 days before today.
fl::DailyDate dailycrossing::dayOfRow(int row) const {
    return fl::dateOfDay(today_ - page_ * static_cast<int>(rows.size()) - row);
}

std::string dailycrossing::dayLabel(const fl::DailyDate& d) const {
    auto* lib = fl::Localization::current(world());
    if (!lib) return fl::isoDate(d);
    const std::string lang = lib->language();
    const bool thisYear = d.year == fl::dateOfDay(today_).year;
    // Today is judged by the day number of the last refresh, as the rows are, so label and row
    // agree even after midnight. The year is given only for days outside the current one.
    const std::string phrase = fl::dayNumber(d) == today_ ? "ui/daily_row_today"
                               : thisYear                 ? "ui/daily_row"
                                                          : "ui/daily_row_year";
    return fill(textIn(lib, phrase, lang),
                {{"weekday", textIn(lib, "ui/weekday" + std::to_string(fl::weekday(d)), lang)},
                 {"day", std::to_string(d.day)},
                 {"month", textIn(lib, "ui/month" + std::to_string(d.month), lang)},
                 {"year", std::to_string(d.year)}});
}

void dailycrossing::refresh() {
    // Today is read again each time: the list may have stayed open over midnight, or the
    // clock been set.
    today_ = fl::dayNumber(today(world()));
    // If the clock was set back, the open page may now lie wholly before the first day. Going back
    // towards page 0 until its first row is valid keeps the list from showing up empty.
    const int perPage = static_cast<int>(rows.size());
    while (page_ > 0 && today_ - page_ * perPage < fl::firstDailyDay) --page_;
    for (int i = 0; i < perPage; ++i) {
        fl::Object* row = rows[static_cast<std::size_t>(i)].get();
        if (!row) continue;
        const int n = today_ - page_ * perPage - i;
        // The oldest page may be only partly filled; its surplus rows are hidden. They are shown
        // again here when another page needs them.
        row->setActive(n >= fl::firstDailyDay);
        if (n < fl::firstDailyDay) continue;
        const fl::DailyDate d = fl::dateOfDay(n);
        if (auto* label = row->find("Label"); label && label->getComponent<fl::Text>())
            label->getComponent<fl::Text>()->text = dayLabel(d);
        if (auto* stars = row->getComponent<levelbuttonstars>())
            stars->Show(MadeLevels::bestStars(world(), progressKey(d)));
    }
    if (newerButton) newerButton->interactable = page_ > 0;
    // The same test as in Older, so the button is clickable exactly when a press would turn the
    // page.
    if (olderButton)
        olderButton->interactable = today_ - (page_ + 1) * perPage >= fl::firstDailyDay;
}

void dailycrossing::PlayRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    // The day comes from the last refresh, so a press just after midnight still plays the day
    // written on the row.
    PlayDay(dayOfRow(row));
}

bool dailycrossing::PlayDay(const fl::DailyDate& date) {
    // Clamped first, so that the level name, the puzzle and the progress key all belong to the
    // same day.
    const fl::DailyDate day = fl::clampDaily(date);
    const std::string name = levelName(day);
    if (note) note->object().setActive(false);
    // A level already made is reused, which makes replaying a day skip the puzzle generation.
    if (!MadeLevels::has(world(), name)) {
        try {
            fl::DailyPuzzle p = fl::dailyPuzzle(day);
            crossing::Description d = crossing::parseDescription(p.description.dump(), name);
            fl::MadeLevel made = fl::makeLevel(d, name, world().resources().contentDir());
            auto* lib = fl::Localization::current(world());
            auto title = [&](const std::string& lang) {
                return fill(
                    textIn(lib, "ui/daily_level_title", lang),
                    {{"day", std::to_string(day.day)},
                     {"month", textIn(lib, "ui/month_short" + std::to_string(day.month), lang)}});
            };
            // Added last: if an earlier step throws, no half-made level is registered under this
            // name and the next press tries again. Both titles are stored now, whichever language
            // is current.
            MadeLevels::add(world(), name, made, title("English"), title("Hindi"));
        } catch (const std::exception& e) {
            // A puzzle the level maker refuses is a fault of the game, not of the player's
            // day: say so on the list and keep the game going.
            logError("daily crossing " + fl::isoDate(day) + ": " + e.what());
            if (note) note->object().setActive(true);
            return false;
        }
    }
    fl::Ref<dailycrossing> self(this);
    MadeLevels::Play play;
    play.name = name;
    play.progressKey = progressKey(day);
    // Refreshing on the way back shows the stars just won and reads today anew. The callback runs
    // later, so it holds a Ref and tests it before use.
    play.back = [self] {
        if (self) self->refresh();
    };
    if (!MadeLevels::play(world(), std::move(play))) {
        // The same answer as for a puzzle that could not be made: the note appears and the caller
        // gets false.
        if (note) note->object().setActive(true);
        return false;
    }
    return true;
}

FL_REGISTER(dailycrossing, "", [](auto& t) {
    t.field("screen", &dailycrossing::screen);
    t.field("rows", &dailycrossing::rows);
    t.field("olderButton", &dailycrossing::olderButton);
    t.field("newerButton", &dailycrossing::newerButton);
    t.field("note", &dailycrossing::note);
    t.field("wonBadge", &dailycrossing::wonBadge);
    t.op("Open", &dailycrossing::Open);
    t.op("Close", &dailycrossing::Close);
    t.op("Older", &dailycrossing::Older);
    t.op("Newer", &dailycrossing::Newer);
    t.op("PlayRow", &dailycrossing::PlayRow);
    t.restsWhen(&dailycrossing::badgeResting);
});
