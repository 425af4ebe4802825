#include "engine/services/push.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "engine/core/world.hpp"

namespace fl {

LocalPushMessaging::LocalPushMessaging(std::filesystem::path inbox, double pollSeconds, bool watchOnThread)
    : inbox_(std::move(inbox)), pollSeconds_(pollSeconds), polled_(!watchOnThread) {
    std::error_code ec;
    std::filesystem::create_directories(inbox_, ec);
    if (polled_)
        nextScan_ = std::chrono::steady_clock::now();
    else
        thread_ = std::thread([this] { watch(); });
}

LocalPushMessaging::~LocalPushMessaging() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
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

void LocalPushMessaging::scanOnce() {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(inbox_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        in.close();
        auto message = parseMessage(ss.str());
        std::lock_guard lock(mutex_);
        if (message) {
            std::filesystem::remove(path, ec);
            queue_.emplace_back(std::move(*message));
        } else {
            auto rejected = inbox_ / "rejected";
            std::filesystem::create_directories(rejected, ec);
            std::filesystem::rename(path, rejected / path.filename(), ec);
            if (ec) std::filesystem::remove(path, ec);
            notices_.push_back("Push inbox: " + path.filename().string() + " is not a message; moved to rejected");
        }
    }
}

void LocalPushMessaging::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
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

void LocalPushMessaging::addTokenReceived(TokenHandler handler) {
    std::lock_guard lock(mutex_);
    tokenHandlers_.push_back(std::move(handler));
    if (autoToken_ && !tokenIssued_) {
        std::random_device rd;
        std::string token;
        for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[rd() % 16];
        tokenIssued_ = true;
        queue_.emplace_back(std::move(token));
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

bool LocalPushMessaging::hasPending() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || !notices_.empty();
}

void LocalPushMessaging::dispatch() {
    if (auto now = std::chrono::steady_clock::now(); polled_ && now >= nextScan_) {
        scanOnce();
        nextScan_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(pollSeconds_));
    }
    std::deque<std::variant<PushMessage, std::string>> events;
    std::vector<std::string> notices;
    std::vector<MessageHandler> onMessage;
    std::vector<TokenHandler> onToken;
    {
        std::lock_guard lock(mutex_);
        events.swap(queue_);
        notices.swap(notices_);
        onMessage = messageHandlers_;
        onToken = tokenHandlers_;
    }
    for (auto& n : notices) logLine(std::move(n));
    for (auto& e : events) {
        if (auto* m = std::get_if<PushMessage>(&e)) {
            for (auto& h : onMessage) h(*m);
        } else {
            for (auto& h : onToken) h(std::get<std::string>(e));
        }
    }
}

namespace {

struct InstalledPush {
    std::mutex mutex;
    std::shared_ptr<PushMessagingService> service;
    bool replaced = false;
    std::filesystem::path localInbox;
};

InstalledPush& installedPush() {
    static InstalledPush s;
    static const int reset = addStaticReset([] {
        std::shared_ptr<PushMessagingService> old;
        {
            std::lock_guard lock(s.mutex);
            old.swap(s.service);
            s.replaced = false;
            s.localInbox.clear();
        }
    });
    (void)reset;
    return s;
}

}  // namespace

PushMessagingService& pushMessagingService() {
    InstalledPush& s = installedPush();
    std::lock_guard lock(s.mutex);
    if (!s.replaced) {
        auto inbox = World::exists() ? World::current().dataDir() / "inbox"
                                     : std::filesystem::temp_directory_path() / "ferrylogic-inbox";
        if (!s.service || inbox != s.localInbox) {
            s.service = std::make_shared<LocalPushMessaging>(inbox);
            s.localInbox = inbox;
        }
    }
    return *s.service;
}

void installPushMessagingService(std::shared_ptr<PushMessagingService> service) {
    InstalledPush& s = installedPush();
    std::lock_guard lock(s.mutex);
    s.service = std::move(service);
    s.replaced = s.service != nullptr;
    s.localInbox.clear();
}

}  // namespace fl
