/*
 * Checks the local push inbox, where a message is a JSON file dropped into a folder. A watcher
 * reads the files and holds the messages, and dispatch() hands them to the handlers on the thread
 * that calls it. The fixture collects messages, tokens and thread ids through handlers, and its
 * waiting helpers poll with a limit because the watcher runs at its own pace. Files that are not
 * messages end up in a "rejected" folder and in the process log, which the tests read to know when
 * that has happened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/services/push.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// "z" comes before "a" in the file and must do so in the result, so the pairs may not pass through
// a sorted map.
TEST(PushInbox, MessageFilesAreReadWithTheirFieldsInOrder) {
    auto full = LocalPushMessaging::parseMessage(
        R"({"from": "ops", "notification": {"title": "T", "body": "B"}, "link": "https://x.test/a",
            "data": {"z": "1", "a": "2"}})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->from, "ops");
    ASSERT_TRUE(full->notification);
    EXPECT_EQ(full->notification->title, "T");
    EXPECT_EQ(full->notification->body, "B");
    EXPECT_EQ(full->link, "https://x.test/a");
    EXPECT_EQ(full->data, (std::vector<std::pair<std::string, std::string>>{{"z", "1"}, {"a", "2"}}));

    // Every field is optional: an empty object is a valid message with no notification and no
    // link.
    auto bare = LocalPushMessaging::parseMessage("{}");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->notification);
    EXPECT_FALSE(bare->link);
    EXPECT_TRUE(bare->from.empty());
    EXPECT_TRUE(bare->data.empty());

    // Covers text that is not complete JSON, JSON that is not an object, and fields of the wrong
    // type. One wrong field refuses the whole message.
    for (const char* bad : {"", "[1]", "{", R"({"from": 3})", R"({"data": {"a": 1}})", R"({"notification": "x"})",
                            R"({"link": false})"})
        EXPECT_FALSE(LocalPushMessaging::parseMessage(bad)) << bad;
}

struct PushInboxWatch : ::testing::Test {
    TempDir dir;
    // Declared after dir, so it is destroyed first and stops using the folder before the folder
    // object goes.
    std::unique_ptr<LocalPushMessaging> push;
    std::vector<PushMessage> received;
    std::vector<std::string> tokens;
    std::vector<std::thread::id> threads;
    // settle is how long, in seconds, an unreadable file is given to become complete before it is
    // rejected. Tests of slow writing raise it, and others set it to 0 to avoid the wait.
    void start(bool autoToken = true, double settle = 0.2) {
        processLog().clear();  // the log is shared by every test of the process
        // The old inbox must be gone before the new one is made, or two watchers would share the
        // folder for a moment.
        push.reset();
        push = std::make_unique<LocalPushMessaging>(dir.path / "inbox", 0.01, settle);
        listen(autoToken);
    }
    void listen(bool autoToken = true) {
        // Set before the handlers are added, so the choice already holds when a token could be
        // handed out.
        push->setTokenRegistrationOnInitEnabled(autoToken);
        push->addMessageReceived([this](const PushMessage& m) {
            received.push_back(m);
            threads.push_back(std::this_thread::get_id());
        });
        push->addTokenReceived([this](const std::string& t) { tokens.push_back(t); });
    }
    // Writes beside the inbox and then renames into it, so the watcher sees a complete file or
    // none. The inbox folder must exist by then; tests that drop files before starting create it
    // themselves.
    void drop(const std::string& name, const std::string& json) {
        auto tmp = dir.path / (name + ".tmp");
        std::ofstream(tmp) << json;
        std::filesystem::rename(tmp, dir.path / "inbox" / name);
    }
    std::filesystem::path inbox() const { return dir.path / "inbox"; }
    // Waits until the watcher has read `n` messages that are not handed out yet.
    void waitPending(std::size_t n) {
        // At most 500 waits of 10 ms, about five seconds. The count must then be exactly n, so one
        // message too many fails as well.
        for (int i = 0; i < 500 && push->pendingMessages() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(push->pendingMessages(), n);
    }
    // Dispatches until `done` holds, for at most a few seconds.
    template <class F>
    void dispatchUntil(F done) {
        // Running out of time is not a failure here, so callers check the result themselves
        // afterwards.
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            push->dispatch();
        }
    }
};

TEST_F(PushInboxWatch, MessagesReachTheHandlersOnlyThroughDispatchOnTheCallersThread) {
    // Both files wait before the watcher starts, so its first look sees them together.
    std::filesystem::create_directories(dir.path / "inbox");
    // Dropped in reverse, so that arriving order and name order differ and the test can tell which
    // one is used.
    drop("002.json", R"({"from": "second"})");
    drop("001.json", R"({"from": "first"})");
    start();
    // The watcher reads the files but holds the messages until asked.
    waitPending(2);
    // Two messages are pending at this point, yet without a dispatch no handler has run.
    EXPECT_TRUE(received.empty());
    dispatchUntil([&] { return received.size() >= 2; });
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].from, "first") << "oldest name first";
    EXPECT_EQ(received[1].from, "second");
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "inbox" / "001.json")) << "delivered messages are not kept";
    push->dispatch();
    // The file was removed on delivery, so another dispatch finds nothing to repeat.
    EXPECT_EQ(received.size(), 2u) << "each file once";
}

TEST_F(PushInboxWatch, AFileThatIsNoMessageIsSetAsideAndReported) {
    start();
    drop("bad.json", "not json");
    // Waits for the log line, since a rejected file reaches no handler that could signal it.
    dispatchUntil([&] { return processLog().contains("Push inbox: bad.json is not a message; moved to rejected"); });
    EXPECT_TRUE(processLog().contains("Push inbox: bad.json is not a message; moved to rejected"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "inbox" / "rejected" / "bad.json"));
    EXPECT_TRUE(received.empty());
}

TEST_F(PushInboxWatch, RejectedFilesOfTheSameNameAreAllKept) {
    start(true, 0.0);
    drop("bad.json", "first");
    // The first file must have left the inbox before the second is dropped, because a rename onto
    // the same name would replace it.
    dispatchUntil([&] { return !std::filesystem::exists(inbox() / "bad.json"); });
    drop("bad.json", "second");
    dispatchUntil([&] { return processLog().contains("Push inbox: bad.json is not a message; moved to rejected as bad-2.json"); });
    std::string first, second;
    std::getline(std::ifstream(inbox() / "rejected" / "bad.json"), first);
    std::getline(std::ifstream(inbox() / "rejected" / "bad-2.json"), second);
    // Reads both contents back: the second file got the name "bad-2.json" and did not overwrite
    // the first.
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
}

TEST_F(PushInboxWatch, AFileStillBeingWrittenIsWaitedForNotRejected) {
    // One second of settling against a gap of 100 ms between the two writes leaves room for a slow
    // machine.
    start(true, 1.0);
    // Written in place, in two goes, the way a careless sender would.
    std::ofstream out(inbox() / "slow.json");
    // The flush puts half a message on disk, {"from": "sl, which cannot be parsed yet. The second
    // write completes it to "slow".
    out << R"({"from": "sl)" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out << R"(ow"})" << std::flush;
    out.close();
    dispatchUntil([&] { return !received.empty(); });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].from, "slow");
    // Even the folder for rejects was not made, so the half-written file was not set aside for a
    // while.
    EXPECT_FALSE(std::filesystem::exists(inbox() / "rejected"));
}

TEST_F(PushInboxWatch, AMessageReadButNotHandedOutBeforeQuittingComesAtTheNextStart) {
    start();
    drop("001.json", R"({"from": "before quitting"})");
    waitPending(1);
    push.reset();  // the game quits before its next frame
    // Reading a message does not remove its file; delivery does. That is what lets an undelivered
    // message survive the end of the game.
    ASSERT_TRUE(std::filesystem::exists(inbox() / "001.json"));
    start();
    dispatchUntil([&] { return !received.empty(); });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].from, "before quitting");
}

TEST_F(PushInboxWatch, MessagesWaitForAHandler) {
    std::filesystem::create_directories(inbox());
    drop("001.json", R"({"from": "early"})");
    // Made directly and not through start(), which would add the handlers at once.
    push = std::make_unique<LocalPushMessaging>(inbox(), 0.01, 0.2);
    waitPending(1);
    push->dispatch();
    // A dispatch with no handler keeps both the pending message and its file; treating it as
    // delivered would lose it.
    EXPECT_EQ(push->pendingMessages(), 1u);
    EXPECT_TRUE(std::filesystem::exists(inbox() / "001.json"));
    listen();
    push->dispatch();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].from, "early");
}

TEST_F(PushInboxWatch, AnOversizedFileIsRejectedUnread) {
    start();
    std::string big = R"({"from": "x", "data": {)";
    // Most entries take 13 bytes, so the text is over a million bytes long against a limit of
    // 65536. It is well-formed JSON, so its size is the one reason to refuse it.
    for (int i = 0; i < 100000; ++i) big += (i ? ",\"" : "\"") + std::to_string(i) + "\": \"v\"";
    big += "}}";
    drop("big.json", big);
    dispatchUntil([&] { return processLog().contains("Push inbox: big.json is larger than 64 KiB; moved to rejected"); });
    EXPECT_TRUE(processLog().contains("Push inbox: big.json is larger than 64 KiB; moved to rejected"));
    EXPECT_TRUE(received.empty());
}

TEST_F(PushInboxWatch, ATokenIsHandedOutOnceOnlyWithAutomaticRegistration) {
    start(true);
    push->dispatch();
    // A handler added later must not cause the token to be sent again to the first one, whose list
    // still holds a single entry.
    push->addTokenReceived([](const std::string&) {});
    push->dispatch();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].size(), 32u);

    // The list belongs to the fixture and outlives start(), so the earlier token has to be cleared
    // by hand.
    tokens.clear();
    start(false);
    push->dispatch();
    EXPECT_TRUE(tokens.empty());
}

TEST_F(PushInboxWatch, TopicsAndPermissionCompleteAtOnce) {
    start();
    EXPECT_EQ(push->subscribe("TestTopic").state(), TaskState::Completed);
    // Subscribing twice leaves the topic in the list once.
    push->subscribe("TestTopic");
    EXPECT_EQ(push->topics(), std::vector<std::string>{"TestTopic"});
    EXPECT_EQ(push->requestPermission().state(), TaskState::Completed);
}

// A single-threaded build has no watcher: dispatch itself reads the folder, in name order.
TEST_F(PushInboxWatch, WithoutAThreadDispatchReadsTheInbox) {
    std::filesystem::create_directories(dir.path / "inbox");
    drop("002.json", R"({"from": "second"})");
    drop("001.json", R"({"from": "first"})");
    // The last argument turns the watcher thread off.
    push = std::make_unique<LocalPushMessaging>(dir.path / "inbox", 0.01, 2.0, false);
    push->addMessageReceived([this](const PushMessage& m) { received.push_back(m); });
    // Gives a watcher, if there were one, time to act; the file must still be there afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "inbox" / "001.json")) << "nothing reads between dispatches";
    // A single call reads both files and delivers them, in name order although 002 was dropped
    // first.
    push->dispatch();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].from, "first");
    EXPECT_EQ(received[1].from, "second");
    drop("003.json", R"({"from": "third"})");
    // The later file may take more than one dispatch to be picked up, so this repeats until it
    // arrives.
    dispatchUntil([&] { return received.size() >= 3; });
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].from, "third");
}

}  // namespace
}  // namespace fl::test
