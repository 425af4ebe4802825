/*
 * Simulates an advertising network inside the process: loads, impressions, clicks, rewards and
 * failures are made up from settings and a seeded random generator, with no server involved. The
 * handles (banner, interstitial, rewarded) share an AdSlot with the network and forward their
 * calls to it. The network turns each answer or event into a task ordered by due time on its own
 * clock, which moves when advanceTo is called, once per frame through pumpAds. A worker thread
 * takes due tasks and either runs the handlers itself or queues them for the thread calling
 * advanceTo. One mutex guards slots and network state, and handlers run with it released.
 */
#include "engine/services/ads.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"

namespace fl {

// Works in reference pixels, 1080 wide in portrait and 1920 otherwise. The height limits matter at
// both ends: a full portrait width of 1080 gives 162, a width of 800 would give 120 and is raised
// to 150, and a full 1920 would give 288 and is cut to 270.
AdSize AdSize::anchoredAdaptive(AdOrientation orientation, int width) {
    const int screenWidth = orientation == AdOrientation::Portrait ? 1080 : 1920;
    int w = width == FullWidth ? screenWidth : std::clamp(width, 1, screenWidth);
    // About 15 % of the width, within what a phone banner may take.
    int h = std::clamp(static_cast<int>(std::lround(w * 0.15)), 150, 270);
    return {w, h};
}

// Maps any creative number onto the list, so a number drawn while the list was longer still finds
// an ad. The second modulo handles negatives, for which % keeps the sign: with 3 ads, -1 gives (-1
// + 3) % 3 = 2, the last one. An empty list gives null, which also avoids dividing by zero.
const HouseAd* houseAd(const HouseAds& ads, int creative) {
    if (ads.ads.empty()) return nullptr;
    const int n = static_cast<int>(ads.ads.size());
    return &ads.ads[static_cast<std::size_t>(((creative % n) + n) % n)];
}

// ---- Settings.

namespace {

// The kind selects the range check in applySetting, not the field that is written. Share and Seed
// each have one key; Seconds and Count have several, told apart there by name, with the last one
// as the fallback. A new key of those kinds therefore needs its own branch as well as a table row.
struct SettingKey {
    const char* name;
    enum Kind { Share, Seconds, Seed, Count } kind;
};
constexpr SettingKey kSettingKeys[] = {
    {"fill", SettingKey::Share},
    {"latency", SettingKey::Seconds},
    {"seed", SettingKey::Seed},
    {"fail-loads", SettingKey::Count},
    {"fail-opens", SettingKey::Count},
    {"interstitial-close-after", SettingKey::Seconds},
    {"rewarded-seconds", SettingKey::Seconds},
};

std::string knownKeys() {
    std::string s;
    for (auto& k : kSettingKeys) s += (s.empty() ? "" : ", ") + std::string(k.name);
    return s;
}

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    // The classic locale keeps the decimal separator a point whatever locale the program has set,
    // so "0.5" reads the same everywhere.
    in.imbue(std::locale::classic());
    in >> out;
    // The whole text must be used up, so "5s" fails although 5 was read. The stream is tested
    // before peek, because peeking at the end can itself put the stream into a failed state.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

// Sets one key from its text; false with `error` when the key or value is wrong.
bool applySetting(AdNetworkSettings& s, const std::string& key, const std::string& value, std::string& error) {
    const SettingKey* k = nullptr;
    for (auto& candidate : kSettingKeys)
        if (key == candidate.name) k = &candidate;
    if (!k) {
        error = "unknown key \"" + key + "\" (known: " + knownKeys() + ")";
        return false;
    }
    double v = 0;
    bool number = parseNumber(value, v);
    switch (k->kind) {
        case SettingKey::Share:
            if (!number || v < 0 || v > 1) {
                error = key + ": expected a share from 0 to 1, got \"" + value + "\"";
                return false;
            }
            s.fillRate = v;
            return true;
        case SettingKey::Seconds:
            if (!number || v < 0 || v > 60) {
                error = key + ": expected seconds from 0 to 60, got \"" + value + "\"";
                return false;
            }
            if (key == "latency") s.latency = v;
            else if (key == "interstitial-close-after") s.interstitialCloseAfter = v;
            else s.rewardedSeconds = v;
            return true;
        case SettingKey::Seed:
            // The parsed value is a double, which holds every 32-bit whole number exactly, so the
            // range and floor checks can be done before the cast. 4294967295 passes; 4294967296,
            // -1 and 1.5 are refused.
            if (!number || v < 0 || v > std::numeric_limits<std::uint32_t>::max() || v != std::floor(v)) {
                error = key + ": expected a whole number from 0 to 4294967295, got \"" + value + "\"";
                return false;
            }
            s.seed = static_cast<std::uint32_t>(v);
            return true;
        case SettingKey::Count:
            if (!number || v < 0 || v > 1000000 || v != std::floor(v)) {
                error = key + ": expected a whole number from 0, got \"" + value + "\"";
                return false;
            }
            (key == "fail-loads" ? s.failLoads : s.failOpens) = static_cast<int>(v);
            return true;
    }
    return false;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Accepts a JSON object or key=value pairs separated by commas or line breaks, such as
// "fill=0.5,latency=2". Keys that are not mentioned keep the value `out` came in with, which lets
// callers layer one text over another. Empty text succeeds and changes nothing.
bool parseAdNetworkSettings(const std::string& text, AdNetworkSettings& out, std::string& error) {
    // Changes go to a copy that replaces `out` at the very end, so an error in the third key does
    // not leave the first two applied.
    AdNetworkSettings s = out;
    std::string body = trim(text);
    if (!body.empty() && body.front() == '{') {
        // With exceptions switched off, malformed JSON comes back as a discarded value, which is
        // tested next.
        auto doc = nlohmann::json::parse(body, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            error = "expected a JSON object of settings";
            return false;
        }
        for (auto& [key, value] : doc.items()) {
            std::string v;
            // Numbers are turned back into text so that both input forms pass through the same
            // checks in applySetting. A string such as "0.5" is accepted as well.
            if (value.is_number()) v = value.dump();
            else if (value.is_string()) v = value.get<std::string>();
            else {
                error = key + ": expected a number, got " + value.dump();
                return false;
            }
            if (!applySetting(s, key, v, error)) return false;
        }
    } else {
        std::string item;
        std::istringstream in(body);
        while (std::getline(in, item, ',')) {
            std::istringstream lines(item);
            std::string pair;
            while (std::getline(lines, pair)) {
                pair = trim(pair);
                if (pair.empty() || pair.front() == '#') continue;
                // The first '=' separates key from value; any later one stays in the value and
                // then fails the number check.
                auto eq = pair.find('=');
                if (eq == std::string::npos) {
                    error = "expected key=value, got \"" + pair + "\"";
                    return false;
                }
                if (!applySetting(s, trim(pair.substr(0, eq)), trim(pair.substr(eq + 1)), error)) return false;
            }
        }
    }
    out = s;
    return true;
}

// ---- The network.

struct AdSlot {
    LocalAdNetwork::Format format;
    std::string unitId;
    // A load moves the slot to Loading and then to Loaded or Failed. Showing a full-screen ad
    // moves it from Loaded to Shown, so it can't be shown again without another load; a banner
    // stays Loaded while it is visible.
    enum class State { Empty, Loading, Loaded, Failed, Shown, Destroyed } state = State::Empty;
    // Number of the latest load on this slot. Each answer carries the number it was asked under,
    // so an outdated one can be recognised.
    long loadSeq = 0;
    int creative = 0;
    // Set by a successful load and left alone by a failed one, so it describes the last ad that
    // did arrive.
    std::optional<std::string> response;
    // Banners.
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool wanted = false;  // shown by the game (visible once loaded)
    bool impressed = false;
    long shownOrder = 0;  // the banner shown last is the one on screen
    ServerSideVerificationOptions verification;
    AdSignal<> loaded;
    AdSignal<AdError> loadFailed;
    AdEvents events;
};

struct LocalAdNetwork::Impl {
    AdNetworkSettings settings;
    int creatives = 1;
    AdReward reward{"", 1};
    std::mt19937 rng;
    bool mainThread = false;
    // Time as last given to advanceTo; it does not run by itself, so latencies and ad lengths
    // stand still when frames do.
    double clock = 0;
    long seq = 0;
    long shownCounter = 0;
    struct Task {
        double due;
        // Breaks ties between tasks due at the same time, so they run in the order they were
        // queued.
        long seq;
        std::function<void()> work;
    };
    std::vector<Task> tasks;  // kept sorted by (due, seq)
    std::deque<std::function<void()>> mainQueue;
    // True while the worker runs a task with the mutex released. The task has already left the
    // list by then, so an empty list alone does not mean the worker has finished.
    bool working = false;
    bool stopping = false;
    Deliveries deliveries;
    std::condition_variable wake;  // the worker: a task may be due
    std::condition_variable idle;  // the main thread: the worker has caught up
    std::vector<std::weak_ptr<AdSlot>> banners;
    // The full-screen ad on screen. It holds its slot, so the ad stays alive here even if the game
    // drops its handle.
    struct Showing {
        std::shared_ptr<AdSlot> slot;
        double shownAt = 0;
        bool earned = false;
        std::function<void(AdReward)> onReward;
    };
    std::optional<Showing> showing;
    std::thread worker;

    bool dueTask() const { return !tasks.empty() && tasks.front().due <= clock; }
    // Uniform in [0, 1): the top 24 bits of the generator divided by 2^24. The largest result is
    // 16777215 / 16777216, so a fill rate of 1 always fills, while a rate of 0 never does because
    // load refuses when the draw is at or above the rate.
    double draw() { return static_cast<double>(rng() >> 8) / 16777216.0; }
};

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    impl_->rng.seed(settings.seed);
#ifndef FERRY_NO_THREADS
    // Started last, since the worker uses the state set up above as soon as it runs.
    impl_->worker = std::thread([this] { work(); });
#endif
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker can't test its wait condition, miss the change and
        // then sleep through the notification. Tasks still queued are dropped without running.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->worker.joinable()) impl_->worker.join();
}

void LocalAdNetwork::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        impl_->wake.wait(lock, [this] { return impl_->stopping || impl_->dueTask(); });
        if (impl_->stopping) return;
        Impl::Task task = std::move(impl_->tasks.front());
        impl_->tasks.erase(impl_->tasks.begin());
        impl_->working = true;
        // Tasks lock the mutex themselves and may call game handlers that call back into the
        // network, so the lock is released around them.
        lock.unlock();
        task.work();
        lock.lock();
        impl_->working = false;
        // Lets advanceTo test again whether the worker has caught up.
        impl_->idle.notify_all();
    }
}

AdNetworkSettings LocalAdNetwork::settings() const {
    std::lock_guard lock(mutex_);
    return impl_->settings;
}

void LocalAdNetwork::setCreatives(int count) {
    std::lock_guard lock(mutex_);
    // At least one, because load takes a random number modulo this count. Without any house ads,
    // loads can still succeed, with creative 0.
    impl_->creatives = std::max(1, count);
}

void LocalAdNetwork::setRewardItem(AdReward reward) {
    std::lock_guard lock(mutex_);
    impl_->reward = std::move(reward);
}

void LocalAdNetwork::setSettings(const AdNetworkSettings& settings) {
    std::lock_guard lock(mutex_);
    // The generator restarts when the seed differs. Changing another setting, such as latency,
    // therefore continues the random sequence instead of replaying it.
    if (settings.seed != impl_->settings.seed) impl_->rng.seed(settings.seed);
    impl_->settings = settings;
}

void LocalAdNetwork::setRaiseEventsOnMainThread(bool onMainThread) {
    std::lock_guard lock(mutex_);
    impl_->mainThread = onMainThread;
}

bool LocalAdNetwork::raisesEventsOnMainThread() const {
    std::lock_guard lock(mutex_);
    return impl_->mainThread;
}

double LocalAdNetwork::now() const {
    std::lock_guard lock(mutex_);
    return impl_->clock;
}

// Queues `fn` to be delivered at `due`; the caller must hold the mutex. The queued task is a
// wrapper that reads the main-thread switch when it runs, so a switch made between raising and
// delivery still applies to the event.
void LocalAdNetwork::raiseLocked(std::function<void()> fn, double due) {
    Impl::Task t{due, ++impl_->seq, [this, fn = std::move(fn)]() mutable {
                     // On the worker: the switch decides who runs the handlers.
                     std::unique_lock lock(mutex_);
                     if (impl_->mainThread) {
                         impl_->mainQueue.push_back(std::move(fn));
                         return;
                     }
                     ++impl_->deliveries.fromWorker;
                     lock.unlock();
                     fn();
                 }};
    // upper_bound on (due, seq) keeps the list sorted, so dueTask and the worker need only look at
    // the front.
    auto at = std::upper_bound(impl_->tasks.begin(), impl_->tasks.end(), t, [](const Impl::Task& a, const Impl::Task& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    impl_->tasks.insert(at, std::move(t));
    impl_->wake.notify_all();
}

void LocalAdNetwork::raise(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    raiseLocked(std::move(fn), impl_->clock);
}

// Moves the clock, lets everything due finish, then runs the handlers meant for this thread. By
// the time it returns, tasks that were due have been dealt with, including ones raised by those
// tasks, so a load whose latency has passed is answered within this call. A handler running on the
// worker must not call it, as it would wait for that same worker to become idle.
void LocalAdNetwork::advanceTo(double now) {
    std::deque<std::function<void()>> run;
    {
        std::unique_lock lock(mutex_);
        // The clock does not go backwards, so a smaller `now` can't make a task that was due wait
        // again.
        impl_->clock = std::max(impl_->clock, now);
        auto& show = impl_->showing;
        // The reward is earned by time on screen: shown at 10 with a length of 5, it comes on the
        // first call with a time of 15 or more. The earned flag keeps later frames from granting
        // it again, and the ad stays up until it is closed.
        if (show && show->slot->format == Format::Rewarded && !show->earned &&
            impl_->clock >= show->shownAt + impl_->settings.rewardedSeconds) {
            show->earned = true;
            if (auto onReward = show->onReward)
                raiseLocked([onReward, reward = impl_->reward] { onReward(reward); }, impl_->clock);
        }
#ifdef FERRY_NO_THREADS
        // No worker in a single-threaded build: the due tasks run here, in the worker's order.
        while (impl_->dueTask()) {
            Impl::Task task = std::move(impl_->tasks.front());
            impl_->tasks.erase(impl_->tasks.begin());
            lock.unlock();
            task.work();
            lock.lock();
        }
#else
        // Woken only for a task that is due: a frame with nothing for the network costs the
        // worker no wake-up.
        if (impl_->dueTask()) impl_->wake.notify_all();
        impl_->idle.wait(lock, [this] { return !impl_->working && !impl_->dueTask(); });
#endif
        // Taken out under the lock and run after it is released, so handlers may call the network.
        // An event such a handler raises goes through the task list and, in main-thread mode,
        // waits for a later call.
        run.swap(impl_->mainQueue);
        impl_->deliveries.onMainThread += static_cast<long>(run.size());
    }
    for (auto& fn : run) fn();
}

LocalAdNetwork::Deliveries LocalAdNetwork::deliveries() const {
    std::lock_guard lock(mutex_);
    return impl_->deliveries;
}

std::shared_ptr<AdSlot> LocalAdNetwork::newSlot(Format format, std::string unitId) {
    auto slot = std::make_shared<AdSlot>();
    slot->format = format;
    slot->unitId = std::move(unitId);
    // Banners are listed because screen and clickBanner must search them for the one in view; a
    // full-screen ad is found through `showing`. The list holds weak references, so it does not
    // prolong a banner's life.
    if (format == Format::Banner) {
        std::lock_guard lock(mutex_);
        impl_->banners.push_back(slot);
    }
    return slot;
}

// Called both when a load succeeds and when a banner is shown, since either can happen last. The
// impression is recorded when both are true, once per load: hiding and showing again does not
// repeat it, while a new load clears the flag.
void LocalAdNetwork::bannerImpressionLocked(const std::shared_ptr<AdSlot>& slot) {
    if (slot->impressed || !slot->wanted || slot->state != AdSlot::State::Loaded) return;
    slot->impressed = true;
    raiseLocked(
        [slot] {
            slot->events.impressionRecorded.raise();
            slot->events.paid.raise(AdValue{0, "USD"});
        },
        impl_->clock);
}

// Decides the outcome at once and delivers it after the latency: asked at 10 with a latency of 2,
// it is due at 12. Drawing at request time ties the random sequence to the order of requests, not
// to when answers arrive. An answer overtaken by a newer load is dropped without calling its
// `done`.
void LocalAdNetwork::load(const std::shared_ptr<AdSlot>& slot, std::function<void(std::optional<AdError>)> done) {
    std::lock_guard lock(mutex_);
    auto& s = impl_->settings;
    long seq = ++slot->loadSeq;
    slot->state = AdSlot::State::Loading;
    slot->impressed = false;
    std::optional<AdError> error;
    int creative = 0;
    // The order of the checks matters: an empty unit id uses up neither a planned failure nor a
    // random draw, and a planned failure uses no draw.
    if (slot->unitId.empty()) {
        error = AdError{"Invalid request: the ad unit id is empty."};
    } else if (s.failLoads > 0) {
        --s.failLoads;
        error = AdError{"Internal error: the ad network was told to fail this load."};
    } else if (impl_->draw() >= s.fillRate) {
        error = AdError{"No fill: the ad network has no advertisement for this request."};
    } else {
        creative = static_cast<int>(impl_->rng() % static_cast<std::uint32_t>(impl_->creatives));
    }
    Impl::Task t{impl_->clock + s.latency, ++impl_->seq, [this, slot, seq, error, creative, done = std::move(done)] {
                     {
                         std::lock_guard lock(mutex_);
                         // A newer load or a destroy overtook this answer.
                         if (slot->loadSeq != seq || slot->state == AdSlot::State::Destroyed) return;
                         slot->state = error ? AdSlot::State::Failed : AdSlot::State::Loaded;
                         slot->creative = creative;
                         if (!error) slot->response = "house ad " + std::to_string(creative + 1) + " for " + slot->unitId;
                         // Queued before the banner impression with the same due time, so handlers
                         // hear that the ad loaded before they hear of its impression.
                         if (done) raiseLocked([done, error] { done(error); }, impl_->clock);
                         if (!error && slot->format == Format::Banner) bannerImpressionLocked(slot);
                     }
                 }};
    auto at = std::upper_bound(impl_->tasks.begin(), impl_->tasks.end(), t, [](const Impl::Task& a, const Impl::Task& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    impl_->tasks.insert(at, std::move(t));
    impl_->wake.notify_all();
}

void LocalAdNetwork::showBanner(const std::shared_ptr<AdSlot>& slot, bool visible) {
    std::lock_guard lock(mutex_);
    if (slot->state == AdSlot::State::Destroyed) return;
    slot->wanted = visible;
    if (visible) {
        // The counter grows with each show, so calling show again brings a banner to the front.
        // Hiding it uncovers the most recently shown of the others that are loaded and still
        // wanted.
        slot->shownOrder = ++impl_->shownCounter;
        bannerImpressionLocked(slot);
    }
}

void LocalAdNetwork::destroy(const std::shared_ptr<AdSlot>& slot) {
    std::lock_guard lock(mutex_);
    // An answer still under way finds this state and is discarded, so no loaded or failed callback
    // follows from it.
    slot->state = AdSlot::State::Destroyed;
    slot->wanted = false;
}

bool LocalAdNetwork::canShow(const AdSlot& slot) const {
    std::lock_guard lock(mutex_);
    return slot.state == AdSlot::State::Loaded;
}

// Refusals are not returned but arrive as a fullScreenFailed event, like any other event. canShow
// looks at the slot alone, so an ad it reports as ready is still refused here while another is on
// screen.
void LocalAdNetwork::showFullScreen(const std::shared_ptr<AdSlot>& slot, std::function<void(AdReward)> onReward) {
    std::lock_guard lock(mutex_);
    auto fail = [&](std::string message) {
        raiseLocked([slot, message] { slot->events.fullScreenFailed.raise(AdError{message}); }, impl_->clock);
    };
    if (impl_->showing) return fail("Another advertisement is on screen.");
    if (slot->state == AdSlot::State::Shown) return fail("The advertisement has been shown already.");
    if (slot->state != AdSlot::State::Loaded) return fail("The advertisement is not ready.");
    if (impl_->settings.failOpens > 0) {
        --impl_->settings.failOpens;
        // A planned failure uses up the ad too: the game has to load another before trying again.
        slot->state = AdSlot::State::Shown;
        return fail("Internal error: the ad network was told to fail this opening.");
    }
    slot->state = AdSlot::State::Shown;
    impl_->showing = Impl::Showing{slot, impl_->clock, false, std::move(onReward)};
    raiseLocked([slot] {
        slot->events.fullScreenOpened.raise();
        slot->events.impressionRecorded.raise();
        slot->events.paid.raise(AdValue{0, "USD"});
    },
                impl_->clock);
}

// Takes the ad off the screen and raises the closing or failing event. The caller holds the mutex
// and has checked that an ad is showing.
void LocalAdNetwork::endFullScreenLocked(bool closed, std::optional<AdError> failure) {
    // The slot is copied out first, because the reset drops the reference held by `showing` and
    // the events still need it.
    auto slot = impl_->showing->slot;
    impl_->showing.reset();
    if (closed) raiseLocked([slot] { slot->events.fullScreenClosed.raise(); }, impl_->clock);
    if (failure)
        raiseLocked([slot, e = *failure] { slot->events.fullScreenFailed.raise(e); }, impl_->clock);
}

AdScreen LocalAdNetwork::screen() const {
    std::lock_guard lock(mutex_);
    AdScreen out;
    std::shared_ptr<AdSlot> banner;
    for (auto& w : impl_->banners) {
        auto b = w.lock();
        if (b && b->wanted && b->state == AdSlot::State::Loaded && (!banner || b->shownOrder > banner->shownOrder))
            banner = b;
    }
    if (banner) {
        out.bannerVisible = true;
        out.bannerSize = banner->size;
        out.bannerPosition = banner->position;
        out.bannerCreative = banner->creative;
    }
    if (auto& show = impl_->showing) {
        bool rewarded = show->slot->format == Format::Rewarded;
        out.fullScreen = rewarded ? AdScreen::FullScreen::Rewarded : AdScreen::FullScreen::Interstitial;
        out.creative = show->slot->creative;
        double length = rewarded ? impl_->settings.rewardedSeconds : impl_->settings.interstitialCloseAfter;
        // Shown at 10 with a length of 5, a clock of 12 leaves 3 seconds; past 15 it stays at 0.
        out.secondsLeft = std::max(0.0, show->shownAt + length - impl_->clock);
        out.rewardEarned = show->earned;
        // A rewarded ad goes by the earned flag, so it stays closable even if its length is raised
        // while it is on screen.
        out.closable = rewarded ? show->earned : out.secondsLeft <= 0;
    }
    return out;
}

// Without `early`, an ad that can't be closed yet stays and the result is false. With it, a
// rewarded ad closes before its time and gives no reward, since the reward callback is raised only
// on earning.
bool LocalAdNetwork::close(bool early) {
    std::lock_guard lock(mutex_);
    auto& show = impl_->showing;
    if (!show) return false;
    bool rewarded = show->slot->format == Format::Rewarded;
    bool closable = rewarded ? show->earned
                             : impl_->clock >= show->shownAt + impl_->settings.interstitialCloseAfter;
    if (!closable && !early) return false;
    endFullScreenLocked(true, std::nullopt);
    return true;
}

// Ends the ad as if watched in full, without moving the clock. The reward is queued before the
// closing event, so handlers receive them in that order, and it is skipped when advanceTo has
// already granted it.
bool LocalAdNetwork::watchToEnd() {
    std::lock_guard lock(mutex_);
    auto& show = impl_->showing;
    if (!show) return false;
    if (show->slot->format == Format::Rewarded && !show->earned) {
        show->earned = true;
        if (auto onReward = show->onReward)
            raiseLocked([onReward, reward = impl_->reward] { onReward(reward); }, impl_->clock);
    }
    endFullScreenLocked(true, std::nullopt);
    return true;
}

bool LocalAdNetwork::failShowing() {
    std::lock_guard lock(mutex_);
    if (!impl_->showing) return false;
    // Raises the failure and no closing event, so handlers that resume the game on closing must
    // also listen for failure.
    endFullScreenLocked(false, AdError{"Internal error: the advertisement stopped before it could be shown."});
    return true;
}

bool LocalAdNetwork::clickFullScreen() {
    std::lock_guard lock(mutex_);
    if (!impl_->showing) return false;
    auto slot = impl_->showing->slot;
    raiseLocked([slot] { slot->events.clicked.raise(); }, impl_->clock);
    return true;
}

bool LocalAdNetwork::clickBanner() {
    std::shared_ptr<AdSlot> banner;
    {
        std::lock_guard lock(mutex_);
        for (auto& w : impl_->banners) {
            auto b = w.lock();
            // The same choice as in screen: a click goes to the banner that is drawn. The two
            // conditions must change together.
            if (b && b->wanted && b->state == AdSlot::State::Loaded && (!banner || b->shownOrder > banner->shownOrder))
                banner = b;
        }
        if (!banner) return false;
        raiseLocked([banner] { banner->events.clicked.raise(); }, impl_->clock);
    }
    return true;
}

// ---- The handles.

BannerView::BannerView(World& world, std::string unitId, AdSize size, AdPosition position)
    : network_(adNetworkShared(world)), slot_(network_->newSlot(LocalAdNetwork::Format::Banner, std::move(unitId))),
      loaded(slot_->loaded), loadFailed(slot_->loadFailed), events(slot_->events) {
    // The slot is already in the network's banner list, where screen may read it, so size and
    // position are written under the mutex.
    std::lock_guard lock(network_->mutex());
    slot_->size = size;
    slot_->position = position;
}

// The slot may outlive the view through queued callbacks; marking it destroyed takes the banner
// off the screen.
BannerView::~BannerView() { network_->destroy(slot_); }

void BannerView::load(const AdRequest&) {
    // The callback captures the slot rather than the view, so it can run after the view is gone.
    auto slot = slot_;
    network_->load(slot_, [slot](std::optional<AdError> error) {
        if (error)
            slot->loadFailed.raise(*error);
        else
            slot->loaded.raise();
    });
}

void BannerView::show() { network_->showBanner(slot_, true); }
void BannerView::hide() { network_->showBanner(slot_, false); }
void BannerView::destroy() { network_->destroy(slot_); }

std::optional<std::string> BannerView::responseDescription() const {
    std::lock_guard lock(network_->mutex());
    return slot_->response;
}

namespace {

// A full-screen ad of `format` loaded from the installed network: the caller gets the ad once
// it is there, or the network's error.
template <class Ad>
void loadFullScreen(World& world, LocalAdNetwork::Format format, const std::string& unitId,
                    typename Ad::LoadCallback done) {
    auto network = adNetworkShared(world);
    auto slot = network->newSlot(format, unitId);
    // The ad object is made when the answer arrives, so the game never holds one that failed to
    // load. It takes the network along, which stays alive as long as the ad does.
    network->load(slot, [network, slot, done = std::move(done)](std::optional<AdError> error) {
        if (!done) return;
        if (error)
            done(nullptr, error);
        else
            done(std::make_shared<Ad>(network, slot), std::nullopt);
    });
}

}  // namespace

InterstitialAd::InterstitialAd(std::shared_ptr<LocalAdNetwork> network, std::shared_ptr<AdSlot> slot)
    : network_(std::move(network)), slot_(std::move(slot)), events(slot_->events) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::load(World& world, const std::string& unitId, const AdRequest&, LoadCallback done) {
    loadFullScreen<InterstitialAd>(world, LocalAdNetwork::Format::Interstitial, unitId, std::move(done));
}

bool InterstitialAd::canShow() const { return network_->canShow(*slot_); }
void InterstitialAd::show() { network_->showFullScreen(slot_, nullptr); }
void InterstitialAd::destroy() { network_->destroy(slot_); }

std::optional<std::string> InterstitialAd::responseDescription() const {
    std::lock_guard lock(network_->mutex());
    return slot_->response;
}

RewardedAd::RewardedAd(std::shared_ptr<LocalAdNetwork> network, std::shared_ptr<AdSlot> slot)
    : network_(std::move(network)), slot_(std::move(slot)), events(slot_->events) {}

RewardedAd::~RewardedAd() = default;

void RewardedAd::load(World& world, const std::string& unitId, const AdRequest&, LoadCallback done) {
    loadFullScreen<RewardedAd>(world, LocalAdNetwork::Format::Rewarded, unitId, std::move(done));
}

bool RewardedAd::canShow() const { return network_->canShow(*slot_); }
void RewardedAd::show(std::function<void(AdReward)> onReward) { network_->showFullScreen(slot_, std::move(onReward)); }
void RewardedAd::destroy() { network_->destroy(slot_); }

std::optional<std::string> RewardedAd::responseDescription() const {
    std::lock_guard lock(network_->mutex());
    return slot_->response;
}

void RewardedAd::setServerSideVerificationOptions(ServerSideVerificationOptions options) {
    std::lock_guard lock(network_->mutex());
    slot_->verification = std::move(options);
}

ServerSideVerificationOptions RewardedAd::serverSideVerificationOptions() const {
    std::lock_guard lock(network_->mutex());
    return slot_->verification;
}

void initializeAds(World& world, std::function<void()> done) {
    auto& network = adNetwork(world);
    // Goes through the event queue instead of being called here, so `done` follows the main-thread
    // switch like the other events.
    if (done) network.raise(std::move(done));
}

void setRaiseEventsOnMainThread(World& world, bool onMainThread) {
    adNetwork(world).setRaiseEventsOnMainThread(onMainThread);
}

// ---- Each world's network.

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<LocalAdNetwork> network;
};

const PerWorld<Installed> installedIn;

// Main thread only: the game sets them, the front end draws them.
const PerWorld<HouseAds> houseAdsIn;
// Main thread only, as the game names it: handed to the network when it starts.
const PerWorld<AdReward> rewardIn{AdReward{"", 1}};

// Layers three sources: built-in defaults, then the file in the world's data folder, then the
// override text. A bad file is logged and leaves the defaults untouched, and the override still
// applies on top.
AdNetworkSettings settingsFor(World& world, const std::string& overrideText) {
    AdNetworkSettings settings;
    auto file = world.dataDir() / kAdNetworkSettingsFile;
    std::error_code ec;
    // A settings file is a few lines; anything far larger is not one.
    constexpr std::uintmax_t kMaxSettingsBytes = 64u << 10;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > kMaxSettingsBytes) {
        world.log().write("Ad network settings " + file.string() + ": larger than 64 KiB; using the defaults",
                          LogLevel::Error);
    } else if (std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parseAdNetworkSettings(text.str(), settings, error))
            world.log().write("Ad network settings " + file.string() + ": " + error + "; using the defaults",
                              LogLevel::Error);
    }
    std::string error;
    parseAdNetworkSettings(overrideText, settings, error);  // checked when it was set
    return settings;
}

}  // namespace

// Returns the world's network and starts it on first use. The mutex covers the check and the
// creation, so simultaneous first callers get the same network; the one that created it carries on
// with the setup below, so the frame hook is added once.
std::shared_ptr<LocalAdNetwork> adNetworkShared(World& world) {
    Installed& s = installedIn(world);
    std::shared_ptr<LocalAdNetwork> created;
    {
        std::lock_guard lock(s.mutex);
        if (s.network) return s.network;
        s.network = std::make_shared<LocalAdNetwork>(settingsFor(world, world.adSettings()));
        created = s.network;
    }
    created->setCreatives(static_cast<int>(houseAdsIn(world).ads.size()));
    created->setRewardItem(rewardIn(world));
    world.addFrameStartHook([&world] { pumpAds(world); });
    // Brings the new clock, which starts at 0, up to the world's time. Started at 100 with a
    // latency of 2, a load would otherwise be due at 2 and be answered at the next frame instead
    // of at 102.
    created->advanceTo(world.unscaledTime());
    return created;
}

LocalAdNetwork& adNetwork(World& world) { return *adNetworkShared(world); }

void setHouseAds(World& world, std::vector<HouseAd> ads, HouseAdWords words) {
    HouseAds& now = houseAdsIn(world);
    // Setting the same ads and words again leaves the revision as it is, so a change of revision
    // means the content differs.
    if (now.ads == ads && now.words == words) return;
    now.ads = std::move(ads);
    now.words = std::move(words);
    ++now.revision;
    if (auto network = adNetworkIfRunning(world)) network->setCreatives(static_cast<int>(now.ads.size()));
}

const HouseAds& houseAds(const World& world) { return houseAdsIn(world); }

void setRewardItem(World& world, AdReward reward) {
    // Stored even when no network runs, as the value is handed over when one starts.
    rewardIn(world) = reward;
    if (auto network = adNetworkIfRunning(world)) network->setRewardItem(std::move(reward));
}

std::shared_ptr<LocalAdNetwork> adNetworkIfRunning(const World& world) {
    Installed& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    return s.network;
}

bool checkAdNetworkSettings(const std::string& text, std::string& error) {
    AdNetworkSettings probe;
    return parseAdNetworkSettings(text, probe, error);
}

// The text is checked in full before anything changes. It is then recorded with the world, for a
// network started later, and applied to a running one.
bool changeAdNetworkSettings(World& world, const std::string& text, std::string& error) {
    if (!checkAdNetworkSettings(text, error)) return false;
    world.addAdSettings(text);
    if (auto live = adNetworkIfRunning(world)) {
        // Starts from the live settings, so keys not in the text keep their present values,
        // including what is left of the planned failures: after one of three failed loads,
        // changing latency leaves two.
        AdNetworkSettings current = live->settings();
        parseAdNetworkSettings(text, current, error);
        live->setSettings(current);
    }
    return true;
}

void pumpAds(World& world) {
    // Does not start a network, so a world that never asks for ads pays only for this lookup.
    if (auto network = adNetworkIfRunning(world)) network->advanceTo(world.unscaledTime());
}

}  // namespace fl
