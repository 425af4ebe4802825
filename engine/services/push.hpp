#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/analytics_task.hpp"

namespace fl {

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
// The messaging thread watches the folder, reads each file once (oldest name first), deletes
// it and queues the message; only `dispatch` on the caller's thread raises the handlers.
// A file that is not such a message is moved to inbox/rejected and logged at dispatch.
// With automatic registration on, a random token (nothing personal) is handed out once a
// token handler is added.
class LocalPushMessaging : public PushMessagingService {
public:
    // Without a thread of its own (a single-threaded build has none), dispatch looks in the
    // folder instead, every `pollSeconds`.
    explicit LocalPushMessaging(std::filesystem::path inbox, double pollSeconds = 0.25,
                                bool watchOnThread = kHaveThreads);
#ifdef FERRY_NO_THREADS
    static constexpr bool kHaveThreads = false;
#else
    static constexpr bool kHaveThreads = true;
#endif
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
    std::vector<std::string> topics() const;

    // Reads one inbox file; nullopt when it is not a message.
    static std::optional<PushMessage> parseMessage(const std::string& json);

private:
    void watch();
    void scanOnce();

    std::filesystem::path inbox_;
    double pollSeconds_;
    mutable std::mutex mutex_;  // guards everything below that the thread touches
    std::condition_variable wake_;
    bool stopping_ = false;
    bool autoToken_ = true;
    bool tokenIssued_ = false;
    std::deque<std::variant<PushMessage, std::string>> queue_;  // message or token
    std::vector<std::string> notices_;
    std::vector<std::string> topics_;
    std::vector<MessageHandler> messageHandlers_;
    std::vector<TokenHandler> tokenHandlers_;
    std::thread thread_;
    bool polled_;
    std::chrono::steady_clock::time_point nextScan_;
};

// The push service the game reaches; the local one over <data dir>/inbox of the running world
// unless a test installed another. A game restart puts the local one back.
PushMessagingService& pushMessagingService();
void installPushMessagingService(std::shared_ptr<PushMessagingService> service);

}  // namespace fl
