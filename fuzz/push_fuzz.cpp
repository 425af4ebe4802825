// Push messages: any inbox file is read as a message or refused, and a message is logged the
// way the analytics component logs every message it receives.
#include <cstdint>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "engine/services/push.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/analytics/Analytics_Controller.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fl::LocalPushMessaging::kMaxMessageBytes) return -1;  // refused unread
    auto message = fl::LocalPushMessaging::parseMessage(std::string(reinterpret_cast<const char*>(data), size));
    if (!message) return 0;
    // One world for the run: the component logs to it, and starting it again per input would
    // only measure the start-up.
    static fl::World world([] {
        fl::WorldConfig config;
        config.dataDir = fl::fuzz::scratch() / "push";
        return config;
    }());
    static Analytics_Controller& controller = *world.createObject("Analytics").addComponent<Analytics_Controller>();
    world.log().clear();
    controller.OnMessageReceived(*message);
    if (world.log().lines().empty() || world.log().lines().front() != "Received a new message")
        fl::fuzz::broken("a message was not logged");
    return 0;
}
