#include "engine/services/push.hpp"
#include "engine/core/world_config.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(FERRY_NO_THREADS)
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#define FERRY_INBOX_INOTIFY 1
#endif

#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"

namespace fl {

LocalPushMessaging::LocalPushMessaging(std::filesystem::path inbox, double pollSeconds, double settleSeconds,
                                       bool watchOnThread)
    : inbox_(std::move(inbox)), pollSeconds_(pollSeconds), settleSeconds_(settleSeconds), polled_(!watchOnThread) {
    std::error_code ec;
    std::filesystem::create_directories(inbox_, ec);
    if (polled_)
        nextScan_ = std::chrono::steady_clock::now();
    else {
#ifdef FERRY_INBOX_INOTIFY
        stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
#endif
        thread_ = std::thread([this] { watch(); });
    }
}

LocalPushMessaging::~LocalPushMessaging() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
#ifdef FERRY_INBOX_INOTIFY
    if (stopFd_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(stopFd_, &one, sizeof one);
    }
#endif
    if (thread_.joinable()) thread_.join();
#ifdef FERRY_INBOX_INOTIFY
    if (stopFd_ >= 0) ::close(stopFd_);
#endif
}

std::optional<PushMessage> LocalPushMessaging::parseMessage(const std::string& json) {
    auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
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

void LocalPushMessaging::reject(const std::filesystem::path& path, const std::string& why) {
    std::error_code ec;
    auto rejected = inbox_ / "rejected";
    std::filesystem::create_directories(rejected, ec);
    // A second rejected file of the same name must not replace the first.
    auto target = rejected / path.filename();
    for (int n = 2; std::filesystem::exists(target, ec) && n < 10000; ++n)
        target = rejected / (path.stem().string() + "-" + std::to_string(n) + path.extension().string());
    std::filesystem::rename(path, target, ec);
    if (ec) std::filesystem::remove(path, ec);
    std::lock_guard lock(mutex_);
    // The file's name is whoever dropped it there's choice: escaped, it stays one line.
    notices_.push_back("Push inbox: " + escapeForLog(path.filename().string(), 256) + " " + escapeForLog(why, 1024) +
                       "; moved to rejected" +
                       (target.filename() != path.filename() ? " as " + escapeForLog(target.filename().string(), 256)
                                                             : std::string()));
}

void LocalPushMessaging::scanOnce() {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(inbox_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::set<std::filesystem::path> seen(files.begin(), files.end());
    for (auto it = unsettled_.begin(); it != unsettled_.end();)
        it = seen.count(it->first) ? std::next(it) : unsettled_.erase(it);
    for (const auto& path : files) {
        {
            std::lock_guard lock(mutex_);
            // Quitting does not wait for a full inbox; what is left is read at the next start.
            if (stopping_) return;
            if (queuedFiles_.count(path)) continue;
        }
        auto size = std::filesystem::file_size(path, ec);
        if (ec) continue;
        if (size > kMaxMessageBytes) {
            unsettled_.erase(path);
            reject(path, "is larger than " + std::to_string(kMaxMessageBytes / 1024) + " KiB");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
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
        auto [it, fresh] = unsettled_.try_emplace(path, Unsettled{size, written, now});
        if (!fresh && (it->second.size != size || it->second.written != written)) it->second = {size, written, now};
        if (now - it->second.since < std::chrono::duration<double>(settleSeconds_)) continue;
        unsettled_.erase(it);
        reject(path, "is not a message");
    }
}

void LocalPushMessaging::watch() {
#ifdef FERRY_INBOX_INOTIFY
    if (watchWithNotifications()) return;
#endif
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        scanOnce();
        lock.lock();
        wake_.wait_for(lock, std::chrono::duration<double>(pollSeconds_), [this] { return stopping_; });
    }
}

#ifdef FERRY_INBOX_INOTIFY
// Sleeps until the folder changes instead of looking every `pollSeconds`: a game left running
// would otherwise list its inbox four times a second for messages that hardly ever come. A file
// that does not parse is looked at again once its time to settle is up, and the whole folder at
// a twentieth of the polling rate, in case a change went unreported (a failed read, a folder
// shared over the network). False when the system cannot watch the folder.
bool LocalPushMessaging::watchWithNotifications() {
    const int stop = stopFd_;
    if (stop < 0) return false;
    int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0) return false;
    constexpr std::uint32_t kEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF |
                                     IN_ONLYDIR;
    int wd = -1;
    auto addWatch = [&] { return (wd = ::inotify_add_watch(notify, inbox_.c_str(), kEvents)) >= 0; };
    if (!addWatch()) {
        ::close(notify);
        return false;
    }
    bool watching = true;
    auto rescanEvery = std::chrono::duration<double>(pollSeconds_ * 20);
    auto nextFullScan = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        // The watch is set before the folder is read: nothing written meanwhile goes unseen.
        if (!watching) watching = addWatch();
        scanOnce();
        auto now = std::chrono::steady_clock::now();
        nextFullScan = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(rescanEvery);
        auto until = nextFullScan;
        if (!watching)
            until = std::min(until, now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(pollSeconds_)));
        // A file that does not parse yet is looked at again when its time to settle is up (a
        // change to it before that wakes the watcher anyway).
        for (const auto& [path, u] : unsettled_)
            until = std::min(until, u.since + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(settleSeconds_)));
        for (;;) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd fds[2] = {{notify, POLLIN, 0}, {stop, POLLIN, 0}};
            int ready = ::poll(fds, 2, static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (fds[1].revents & POLLIN)) break;
            // Drain the events; which file changed does not matter, the folder is read again.
            alignas(inotify_event) char buf[4096];
            bool changed = false;
            for (ssize_t n; (n = ::read(notify, buf, sizeof buf)) > 0;) {
                for (char* p = buf; p < buf + n;) {
                    auto* ev = reinterpret_cast<inotify_event*>(p);
                    // The folder itself went away or was moved: watch the one under its name again.
                    if (ev->wd == wd && (ev->mask & (IN_IGNORED | IN_MOVE_SELF))) {
                        if (ev->mask & IN_MOVE_SELF) ::inotify_rm_watch(notify, wd);
                        watching = false;
                    }
                    changed = true;
                    p += sizeof(inotify_event) + ev->len;
                }
            }
            if (changed) break;
        }
    }
    ::close(notify);
    return true;
}
#endif

void LocalPushMessaging::addMessageReceived(MessageHandler handler) {
    std::lock_guard lock(mutex_);
    messageHandlers_.push_back(std::move(handler));
}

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

bool LocalPushMessaging::hasPending() const {
    std::lock_guard lock(mutex_);
    return !tokens_.empty() || !notices_.empty() || (!messages_.empty() && !messageHandlers_.empty());
}

void LocalPushMessaging::dispatch() {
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
        onMessage = messageHandlers_;
        onToken = tokenHandlers_;
    }
    for (auto& n : notices) (log_ ? *log_ : processLog()).write(std::move(n));
    for (auto& t : tokens)
        for (auto& h : onToken) h(t);
    for (auto& m : messages) {
        for (auto& h : onMessage) h(m.message);
        std::error_code ec;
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

PushMessagingService& pushMessagingService(World& world) {
    InstalledPush& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    if (!s.service) {
        if (world.services().push) {
            s.service = world.services().push;
        } else {
            auto local = std::make_shared<LocalPushMessaging>(world.dataDir() / "inbox");
            local->useLog(world.sharedLog());
            s.service = local;
        }
    }
    return *s.service;
}

void installPushMessagingService(World& world, std::shared_ptr<PushMessagingService> service) {
    InstalledPush& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    s.service = std::move(service);
}

}  // namespace fl
