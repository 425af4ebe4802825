/*
 * Turns JSON files in an inbox folder into messages and passes them to handlers. A scan, run by
 * the watcher thread or by dispatch itself, parses the files and queues the results under one
 * mutex. Dispatch takes the queues out under that mutex, then logs and calls handlers with it
 * released, and deletes each file afterwards. A set of queued paths keeps a file still on disk
 * from being queued twice. The functions at the end keep one service per world, made on first use.
 */
#include "engine/services/push.hpp"
#include "engine/core/world_config.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"

namespace fl {

LocalPushMessaging::LocalPushMessaging(std::filesystem::path inbox, double pollSeconds, double settleSeconds,
                                       bool watchOnThread)
    : inbox_(std::move(inbox)), pollSeconds_(pollSeconds), settleSeconds_(settleSeconds), polled_(!watchOnThread) {
    // The error code overload keeps a folder that cannot be made from throwing here.
    std::error_code ec;
    std::filesystem::create_directories(inbox_, ec);
    // Due at once, so the first dispatch already scans. The thread of the other mode starts in the
    // body, when the members it uses are initialised.
    if (polled_)
        nextScan_ = std::chrono::steady_clock::now();
    else
        thread_ = std::thread([this] { watch(); });
}

LocalPushMessaging::~LocalPushMessaging() {
    {
        // Set under the mutex, so the watcher cannot miss it between testing the flag and going to
        // sleep. The join must end before the members the thread uses are destroyed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Every field is optional, so "{}" is a valid message with empty parts, but a field of the wrong
// type, such as "from": 5, refuses the whole message.
std::optional<PushMessage> LocalPushMessaging::parseMessage(const std::string& json) {
    // With exceptions off, bad JSON comes back as a discarded value. The ordered type keeps the
    // data pairs in the order of the file.
    auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    // Two kinds of nothing: an absent key gives an empty string, a key that is not a string gives
    // nullopt.
    auto text = [](const nlohmann::ordered_json& o, const char* key) -> std::optional<std::string> {
        auto it = o.find(key);
        if (it == o.end()) return std::string();
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    PushMessage m;
    auto from = text(doc, "from");
    if (!from) return std::nullopt;
    m.from = *from;
    if (auto it = doc.find("notification"); it != doc.end()) {
        if (!it->is_object()) return std::nullopt;
        auto title = text(*it, "title");
        auto body = text(*it, "body");
        if (!title || !body) return std::nullopt;
        m.notification = PushNotification{*title, *body};
    }
    if (auto it = doc.find("link"); it != doc.end()) {
        if (!it->is_string()) return std::nullopt;
        m.link = it->get<std::string>();
    }
    if (auto it = doc.find("data"); it != doc.end()) {
        if (!it->is_object()) return std::nullopt;
        for (auto& [k, v] : it->items()) {
            if (!v.is_string()) return std::nullopt;
            m.data.emplace_back(k, v.get<std::string>());
        }
    }
    return m;
}

// Takes mutex_ itself for the notice, so it must be called without it.
void LocalPushMessaging::reject(const std::filesystem::path& path, const std::string& why) {
    std::error_code ec;
    auto rejected = inbox_ / "rejected";
    std::filesystem::create_directories(rejected, ec);
    // A second rejected file of the same name must not replace the first.
    auto target = rejected / path.filename();
    // With "a.json" already in rejected, the next one becomes "a-2.json", then "a-3.json".
    for (int n = 2; std::filesystem::exists(target, ec) && n < 10000; ++n)
        target = rejected / (path.stem().string() + "-" + std::to_string(n) + path.extension().string());
    std::filesystem::rename(path, target, ec);
    // A file that cannot be moved is deleted, or later scans would find and reject it again.
    if (ec) std::filesystem::remove(path, ec);
    std::lock_guard lock(mutex_);
    // The file's name is whoever dropped it there's choice: escaped, it stays one line.
    notices_.push_back("Push inbox: " + escapeForLog(path.filename().string(), 256) + " " + escapeForLog(why, 1024) +
                       "; moved to rejected" +
                       (target.filename() != path.filename() ? " as " + escapeForLog(target.filename().string(), 256)
                                                             : std::string()));
}

// Runs on one thread only, the watcher or the caller of dispatch, which is why unsettled_ needs no
// lock. Call it without mutex_ held, as it locks for each file.
void LocalPushMessaging::scanOnce() {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(inbox_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::set<std::filesystem::path> seen(files.begin(), files.end());
    // Forgets files that have gone, so a later file of the same name gets its full waiting time.
    for (auto it = unsettled_.begin(); it != unsettled_.end();)
        it = seen.count(it->first) ? std::next(it) : unsettled_.erase(it);
    for (const auto& path : files) {
        {
            std::lock_guard lock(mutex_);
            // Quitting does not wait for a full inbox; what is left is read at the next start.
            if (stopping_) return;
            // A queued file stays in the folder until its handlers ran; without this check each
            // scan would queue it again.
            if (queuedFiles_.count(path)) continue;
        }
        auto size = std::filesystem::file_size(path, ec);
        if (ec) continue;
        // Checked before reading, so a huge file is never loaded. 65536 bytes still pass, 65537 do
        // not, and no settling time is given.
        if (size > kMaxMessageBytes) {
            unsettled_.erase(path);
            reject(path, "is larger than " + std::to_string(kMaxMessageBytes / 1024) + " KiB");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        // Closed before a possible move, since an open file can block a rename on Windows.
        in.close();
        auto message = parseMessage(ss.str());
        if (message) {
            unsettled_.erase(path);
            std::lock_guard lock(mutex_);
            queuedFiles_.insert(path);
            messages_.push_back({std::move(*message), path});
            continue;
        }
        // Maybe still being written: reject it only once it has stayed the same a while.
        auto written = std::filesystem::last_write_time(path, ec);
        auto now = std::chrono::steady_clock::now();
        // The wait counts from the last change seen. With 2 seconds to settle, a file first seen
        // at 0 and changed at 1 is rejected by the first scan at 3 or later.
        auto [it, fresh] = unsettled_.try_emplace(path, Unsettled{size, written, now});
        if (!fresh && (it->second.size != size || it->second.written != written)) it->second = {size, written, now};
        if (now - it->second.since < std::chrono::duration<double>(settleSeconds_)) continue;
        unsettled_.erase(it);
        reject(path, "is not a message");
    }
}

void LocalPushMessaging::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Released during the scan, which takes the mutex itself; file reading then does not hold
        // up the game's thread for its whole length.
        lock.unlock();
        scanOnce();
        lock.lock();
        wake_.wait_for(lock, std::chrono::duration<double>(pollSeconds_), [this] { return stopping_; });
    }
}

void LocalPushMessaging::addMessageReceived(MessageHandler handler) {
    std::lock_guard lock(mutex_);
    messageHandlers_.push_back(std::move(handler));
}

// The token is queued, not handed over here, so the handler first hears of it in dispatch. It is
// made once per object: a handler added after that dispatch does not get it.
void LocalPushMessaging::addTokenReceived(TokenHandler handler) {
    std::lock_guard lock(mutex_);
    tokenHandlers_.push_back(std::move(handler));
    if (autoToken_ && !tokenIssued_) {
        std::random_device rd;
        std::string token;
        for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[rd() % 16];
        tokenIssued_ = true;
        tokens_.push_back(std::move(token));
    }
}

ServiceTask<> LocalPushMessaging::subscribe(const std::string& topic) {
    std::lock_guard lock(mutex_);
    // Subscribing again to the same topic changes nothing, and the returned task is already
    // completed.
    if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.push_back(topic);
    return ServiceTask<>::completed({});
}

ServiceTask<> LocalPushMessaging::requestPermission() {
    // The desktop shows inbox messages only in the debug log: nothing to ask the player.
    return ServiceTask<>::completed({});
}

bool LocalPushMessaging::tokenRegistrationOnInitEnabled() const {
    std::lock_guard lock(mutex_);
    return autoToken_;
}

// Only sets the flag; addTokenReceived is where it is read and a token made.
void LocalPushMessaging::setTokenRegistrationOnInitEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    autoToken_ = enabled;
}

std::vector<std::string> LocalPushMessaging::topics() const {
    std::lock_guard lock(mutex_);
    return topics_;
}

std::size_t LocalPushMessaging::pendingMessages() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

// Matches the early return in dispatch: messages without a handler do not count as pending.
bool LocalPushMessaging::hasPending() const {
    std::lock_guard lock(mutex_);
    return !tokens_.empty() || !notices_.empty() || (!messages_.empty() && !messageHandlers_.empty());
}

void LocalPushMessaging::dispatch() {
    // Scans before taking the queues, so a message found now is handed out in this same call.
    if (auto now = std::chrono::steady_clock::now(); polled_ && now >= nextScan_) {
        scanOnce();
        nextScan_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(pollSeconds_));
    }
    std::deque<Inbound> messages;
    std::deque<std::string> tokens;
    std::vector<std::string> notices;
    std::vector<MessageHandler> onMessage;
    std::vector<TokenHandler> onToken;
    {
        std::lock_guard lock(mutex_);
        // Asked every frame: with nothing to hand over, no handler lists are copied.
        if ((messages_.empty() || messageHandlers_.empty()) && tokens_.empty() && notices_.empty()) return;
        // Without a handler a message would be handed to nobody: it waits for one.
        if (!messageHandlers_.empty()) messages.swap(messages_);
        tokens.swap(tokens_);
        notices.swap(notices_);
        // Handlers are copied and called without the lock, so one may add handlers or read
        // topics() without a deadlock. A handler added meanwhile takes part from the next
        // dispatch.
        onMessage = messageHandlers_;
        onToken = tokenHandlers_;
    }
    for (auto& n : notices) (log_ ? *log_ : processLog()).write(std::move(n));
    for (auto& t : tokens)
        for (auto& h : onToken) h(t);
    for (auto& m : messages) {
        for (auto& h : onMessage) h(m.message);
        std::error_code ec;
        // The file goes before its path leaves queuedFiles_; the other way round, the watcher
        // could queue it again in between.
        std::filesystem::remove(m.file, ec);
        std::lock_guard lock(mutex_);
        queuedFiles_.erase(m.file);
    }
}

namespace {

struct InstalledPush {
    std::mutex mutex;
    std::shared_ptr<PushMessagingService> service;
};

const PerWorld<InstalledPush> installedIn;

}  // namespace

// The lock spans both the test and the creation, so two threads cannot each make a service. The
// reference may dangle once another service is installed, so fetch it again instead of keeping it.
PushMessagingService& pushMessagingService(World& world) {
    InstalledPush& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    if (!s.service) {
        if (world.services().push) {
            s.service = world.services().push;
        } else {
            auto local = std::make_shared<LocalPushMessaging>(world.dataDir() / "inbox");
            // log_ has no lock of its own: the watcher only queues notices, and dispatch alone
            // writes them to the log.
            local->useLog(world.sharedLog());
            s.service = local;
        }
    }
    return *s.service;
}

// Passing null empties the slot, and the next pushMessagingService() call chooses again between
// the configured service and a new local one.
void installPushMessagingService(World& world, std::shared_ptr<PushMessagingService> service) {
    InstalledPush& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    s.service = std::move(service);
}

}  // namespace fl
