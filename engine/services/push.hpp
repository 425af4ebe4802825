#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/analytics_task.hpp"

namespace fl {

class Log;

class World;

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::optional<PushNotification> notification;
    std::string from;
    std::optional<std::string> link;
    std::vector<std::pair<std::string, std::string>> data;  // in the order the message gives
};

// Push messaging: message and registration-token events, topics, the notification permission.
// Handlers are called from `dispatch`, on the thread that calls it (the game: its main thread).
class PushMessagingService {
public:
    using MessageHandler = std::function<void(const PushMessage&)>;
    using TokenHandler = std::function<void(const std::string&)>;

    virtual ~PushMessagingService() = default;
    virtual void addMessageReceived(MessageHandler handler) = 0;
    virtual void addTokenReceived(TokenHandler handler) = 0;
    virtual ServiceTask<> subscribe(const std::string& topic) = 0;
    virtual ServiceTask<> requestPermission() = 0;
    virtual bool tokenRegistrationOnInitEnabled() const = 0;
    virtual void setTokenRegistrationOnInitEnabled(bool enabled) = 0;
    // Hands the events received since the last call to the handlers.
    virtual void dispatch() = 0;
    // Whether dispatch() has anything to hand out (or log); a service that cannot tell says so.
    virtual bool hasPending() const { return true; }
};

// The local push service: messages are JSON files dropped into <data dir>/inbox, e.g.
//   {"from": "ops", "notification": {"title": "T", "body": "B"}, "link": "https://...",
//    "data": {"a": "1"}}
// To place a message, write it under another name in the same folder (say "msg.json.part")
// and rename it to "msg.json": only names ending in ".json" are read, and a rename is never
// seen half-done. The messaging thread watches the folder and queues each new file's message
// (oldest name first); only `dispatch` on the caller's thread raises the handlers, and the file
// is deleted after they ran, so a message read just before the game quits comes again at the
// next start: every message is delivered at least once. A file that is not such a message (or
// is larger than kMaxMessageBytes) is moved to inbox/rejected, under a new name when one of
// that name is there already, and logged at dispatch; one that does not parse is given
// `settleSeconds` to be completed by a slow writer before it is rejected.
// With automatic registration on, a random token (nothing personal) is handed out once a
// token handler is added.
class LocalPushMessaging : public PushMessagingService {
public:
    static constexpr std::uintmax_t kMaxMessageBytes = 64 * 1024;
#ifdef FERRY_NO_THREADS
    static constexpr bool kHaveThreads = false;
#else
    static constexpr bool kHaveThreads = true;
#endif

    // Without a thread of its own (a single-threaded build has none), dispatch looks in the
    // folder instead, every `pollSeconds`.
    explicit LocalPushMessaging(std::filesystem::path inbox, double pollSeconds = 0.25, double settleSeconds = 2.0,
                                bool watchOnThread = kHaveThreads);
    ~LocalPushMessaging() override;
    LocalPushMessaging(const LocalPushMessaging&) = delete;
    LocalPushMessaging& operator=(const LocalPushMessaging&) = delete;

    void addMessageReceived(MessageHandler handler) override;
    void addTokenReceived(TokenHandler handler) override;
    ServiceTask<> subscribe(const std::string& topic) override;
    ServiceTask<> requestPermission() override;
    bool tokenRegistrationOnInitEnabled() const override;
    void setTokenRegistrationOnInitEnabled(bool enabled) override;
    void dispatch() override;
    bool hasPending() const override;

    const std::filesystem::path& inbox() const { return inbox_; }
    // Where its notices go; the process log until a world hands it its own.
    void useLog(std::shared_ptr<Log> log) { log_ = std::move(log); }
    std::vector<std::string> topics() const;
    // Messages read from the inbox and not yet handed to a handler.
    std::size_t pendingMessages() const;

    // Reads one inbox file; nullopt when it is not a message.
    static std::optional<PushMessage> parseMessage(const std::string& json);

private:
    std::shared_ptr<Log> log_;
    struct Inbound {
        PushMessage message;
        std::filesystem::path file;  // deleted once the message was handed out
    };
    struct Unsettled {
        std::uintmax_t size;
        std::filesystem::file_time_type written;
        std::chrono::steady_clock::time_point since;
    };
    void watch();
    void scanOnce();
    void reject(const std::filesystem::path& file, const std::string& why);

    std::filesystem::path inbox_;
    double pollSeconds_;
    double settleSeconds_;
    std::map<std::filesystem::path, Unsettled> unsettled_;  // the watcher's own
    mutable std::mutex mutex_;  // guards everything below that the thread touches
    std::condition_variable wake_;
    bool stopping_ = false;
    bool autoToken_ = true;
    bool tokenIssued_ = false;
    std::deque<Inbound> messages_;
    std::set<std::filesystem::path> queuedFiles_;
    std::deque<std::string> tokens_;
    std::vector<std::string> notices_;
    std::vector<std::string> topics_;
    std::vector<MessageHandler> messageHandlers_;
    std::vector<TokenHandler> tokenHandlers_;
    std::thread thread_;
    bool polled_;
    std::chrono::steady_clock::time_point nextScan_;
};

// The push service a world's game reaches: its configuration's, else the local one over
// <data dir>/inbox of that world; installing replaces it in that world only (none: back to
// those).
PushMessagingService& pushMessagingService(World& world);
void installPushMessagingService(World& world, std::shared_ptr<PushMessagingService> service);

}  // namespace fl
