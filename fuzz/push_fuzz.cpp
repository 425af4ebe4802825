// Push messages: any inbox file is read as a message or refused, and a message is logged the
// way the analytics component logs every message it receives.
#include <cstdint>
#include <string>

#include "engine/core/log.hpp"
#include "engine/services/push.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/analytics/Analytics_Controller.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fl::LocalPushMessaging::kMaxMessageBytes) return -1;  // refused unread
    auto message = fl::LocalPushMessaging::parseMessage(std::string(reinterpret_cast<const char*>(data), size));
    if (!message) return 0;
    fl::debugLog().clear();
    Analytics_Controller controller;
    controller.OnMessageReceived(*message);
    if (fl::debugLog().lines().empty() || fl::debugLog().lines().front() != "Received a new message")
        fl::fuzz::broken("a message was not logged");
    return 0;
}
