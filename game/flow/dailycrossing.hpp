#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"
#include "game/crossing/Daily.hpp"

namespace fl {
class Button;
class Text;
class World;
}  // namespace fl

// The daily crossing on the level map: its button opens a list of days, today first, each
// with its best stars; a day plays that day's puzzle (made on first use this run) as a made
// level, and Next or Back on it return to the list. Earlier and Later page through the days,
// a week at a time, back to the first daily crossing.
class dailycrossing : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<dailycrossing>> instance;
    // The day taken for today instead of the device's date (tests and the script driver).
    static inline fl::PerWorld<std::optional<fl::DailyDate>> todayOverride;
    // The local date of the device, brought into the days the daily crossing knows.
    static fl::DailyDate today(fl::World& world);
    // Where a day's crossing lives: its made level and the stored setting of its best stars.
    static std::string levelName(const fl::DailyDate& d) { return "made/daily/" + fl::isoDate(d); }
    static std::string progressKey(const fl::DailyDate& d) {
        return "daily_stars_" + fl::isoDate(d);
    }

    // Editor fields: the list screen, its day rows (newest first; each a button with a
    // "Label" text and a levelbuttonstars), the paging buttons and a note for a day that
    // could not be made.
    fl::Ref<fl::Object> screen;
    std::vector<fl::Ref<fl::Object>> rows;
    fl::Ref<fl::Button> olderButton;
    fl::Ref<fl::Button> newerButton;
    fl::Ref<fl::Text> note;
    // On the map's daily button: shown once today's crossing is won.
    fl::Ref<fl::Object> wonBadge;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Open();
    void Close();
    void Older();
    void Newer();
    void PlayRow(int row);
    // Plays the crossing of `day`; false (and the note shown) when it cannot be made.
    bool PlayDay(const fl::DailyDate& day);

    // The day row `row` shows now (the list as last refreshed).
    fl::DailyDate dayOfRow(int row) const;
    int page() const { return page_; }
    // Whether today's crossing is won, and whether the badge already says so.
    bool wonToday() const;
    bool badgeResting() const;

private:
    void refresh();
    void showWonBadge();
    void languageChanged();
    std::string dayLabel(const fl::DailyDate& d) const;
    int page_ = 0;   // 0: today and the days just before it
    int today_ = 0;  // day number of today when the list was refreshed
    bool subscribed_ = false;
};
