// What the stores do with files they did not write: unreadable, special, huge, hand-edited,
// and a data folder that a second copy of the game opens too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/store/data_lock.hpp"
#include "engine/store/savefile.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

using ::testing::HasSubstr;

// Has its own copy here in the unnamed namespace, so it does not clash with the helper of the same
// name in the settings tests.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Looks at the log of the process that calls it. Inside a forked child that is the child's own
// copy, so such checks belong in the child's body.
bool logHas(const std::string& needle) {
    for (auto& l : processLog().lines())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

// Runs `body` in a child process that cannot read `file`: root reads any file, so as root the
// child becomes an unprivileged user (the folder stays writable for it, so a store that did
// write would replace the file); otherwise the file's permissions are taken away. True when
// `body` returned true.
bool whereUnreadable(const std::filesystem::path& dir, const std::filesystem::path& file,
                     const std::function<bool()>& body) {
    ::chmod(file.c_str(), 0600);
    ::chmod(dir.c_str(), 0777);
    // The child works on a copy of the memory: its log lines, stores and failed expectations do
    // not reach the parent. That is why body returns a bool and the exit code carries it back.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // If either call fails the child leaves with 2, which counts as false like any code but 0.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // For an ordinary user this takes away the owner's own read permission. A child that was
        // root is no longer the owner, so the call fails and changes nothing; mode 0600 already
        // shuts it out. The child leaves through _exit, which runs no destructors and so does not
        // clean up the parent's temporary folder.
        if (::geteuid() != 0) ::chmod(file.c_str(), 0);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(file.c_str(), 0600);
    // A child killed by a signal did not exit by itself and counts as false, so a crash in body
    // cannot pass.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct StoredFiles : ::testing::Test {
    TempDir dir;
    std::filesystem::path settings() const { return dir.path / "settings.json"; }
    void SetUp() override { processLog().clear(); }
};

// Compared byte for byte after the tests, layout included, so even a rewrite with equal values
// would show.
const std::string kProgress = "{\n  \"maxunlockedlevel\": 5,\n  \"lastlevelplayed\": 4\n}\n";

TEST_F(StoredFiles, ASettingsFileThatCannotBeReadIsNeverWrittenOver) {
    writeFile(settings(), kProgress);
    bool ok = whereUnreadable(dir.path, settings(), [&] {
        Settings s(settings());
        s.setInt("maxunlockedlevel", 2);
        s.setInt("MUSIC_KEY", 0);
        // Both ways of writing are tried, and their results are left out on purpose: the parent
        // judges by the file. The time 100 only has to be late enough for a change to be due.
        s.save();
        s.saveWhenDue(100);
        // failing() stays false because a refused file is not a failed write: there is nothing to
        // retry, and the new value 2 lives in memory only.
        return s.readResult() == StoredRead::Refused && !s.writable() &&
               s.getInt("maxunlockedlevel", 1) == 2 && !s.failing() &&
               logHas("settings.json could not be opened") && logHas("nothing is written over it");
    });
    EXPECT_TRUE(ok) << "the store knows it refused the file and holds its changes in memory";
    EXPECT_EQ(readFile(settings()), kProgress) << "max level 5 and the last level survive";
    // Unlike a broken file, a refused one is not moved aside, and the store does not even begin a
    // temporary file.
    EXPECT_TRUE(keptCopies(settings()).empty());
    EXPECT_FALSE(std::filesystem::exists(temporaryFileOf(settings())));
}

TEST_F(StoredFiles, AnInventoryFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string inventory = "{\n  \"Category_A_3_unlocked\": true\n}\n";
    writeFile(dir.path / "Selection_Inventory", inventory);
    bool ok = whereUnreadable(dir.path, dir.path / "Selection_Inventory", [&] {
        SaveFile f(dir.path, "Selection_Inventory");
        f.load();
        f.setBool("Category_B_1_unlocked", true);
        f.save();
        // The stored unlock reads as false, since nothing could be loaded. Writing this map out
        // would erase it, which is what the refusal prevents.
        return f.readResult() == StoredRead::Refused && !f.writable() &&
               !f.getBool("Category_A_3_unlocked");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFile(dir.path / "Selection_Inventory"), inventory);
}

// Files that are not files: each is refused at once (no read that waits for a writer), left
// in place, and the store goes on from defaults without writing.
struct SpecialFile {
    const char* name;
    // Creates the special file at the given path. It runs inside the test, because the temporary
    // folder does not exist yet when the parameters are built.
    std::function<void(const std::filesystem::path&)> make;
};
void PrintTo(const SpecialFile& c, std::ostream* os) {
    *os << c.name;
}

class SpecialSettingsFile : public StoredFiles,
                            public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(SpecialSettingsFile, IsRefusedWithAMessageAndLeftInPlace) {
    GetParam().make(settings());
    {
        Settings s(settings());
        EXPECT_EQ(s.readResult(), StoredRead::Refused);
        EXPECT_FALSE(s.writable());
        EXPECT_EQ(s.getInt("maxunlockedlevel", 1), 1);
        s.setInt("maxunlockedlevel", 3);
        EXPECT_FALSE(s.save());
        // The message after << is evaluated only when the check fails, and at(0) then throws on an
        // empty log instead of reading past its end.
        EXPECT_TRUE(logHas("settings.json is not a regular file")) << processLog().lines().at(0);
    }
    // symlink_status does not follow links, so the device case reports the link itself. A store
    // that had written over it would have left a regular file here.
    auto kind = std::filesystem::symlink_status(settings()).type();
    EXPECT_NE(kind, std::filesystem::file_type::regular) << "still the special file it was";
    EXPECT_TRUE(keptCopies(settings()).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialSettingsFile,
                         ::testing::Values(SpecialFile{"Fifo",
                                                       [](const std::filesystem::path& p) {
                                                           // An ASSERT in a lambda leaves only the lambda. The
                                                           // test would go on and fail at its own checks.
                                                           ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
                                                       }},
                                           SpecialFile{"Folder",
                                                       [](const std::filesystem::path& p) {
                                                           std::filesystem::create_directory(p);
                                                           writeFile(p / "inside", "x");
                                                       }},
                                           SpecialFile{"CharacterDevice",
                                                       [](const std::filesystem::path& p) {
                                                           // A link is used because creating a device node
                                                           // takes root. Behind it /dev/zero never ends, so
                                                           // reading until the end of the file would not
                                                           // return.
                                                           std::filesystem::create_symlink(
                                                               "/dev/zero", p);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredFiles, AFifoInventoryFileIsRefusedToo) {
    ASSERT_EQ(::mkfifo((dir.path / "Selection_Inventory").c_str(), 0644), 0);
    SaveFile f(dir.path, "Selection_Inventory");
    f.load();
    EXPECT_EQ(f.readResult(), StoredRead::Refused);
    f.setInt("Category_A_Item_Index", 2);
    EXPECT_FALSE(f.save());
    EXPECT_EQ(std::filesystem::status(dir.path / "Selection_Inventory").type(),
              std::filesystem::file_type::fifo);
}

TEST_F(StoredFiles, OneCopyOfTheGameOwnsADataFolderAtATime) {
    // Held by pointer so that the lock can be released in the middle of the test with reset().
    auto first = std::make_unique<DataFolderLock>(dir.path);
    EXPECT_TRUE(first->owned());
    {
        DataFolderLock second(dir.path);
        EXPECT_FALSE(second.owned()) << "even within one process";
    }
    // Another process is refused as well, and the lock goes with the process that held it.
    pid_t pid = ::fork();
    // The child exits with 0 when it does not own the folder, so success here means it was
    // refused. A crash of the child does not count as a refusal.
    if (pid == 0) ::_exit(DataFolderLock(dir.path).owned() ? 1 : 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a second process does not own it";
    first.reset();
    EXPECT_TRUE(DataFolderLock(dir.path).owned()) << "free again once the first copy quits";
}

TEST_F(StoredFiles, WithoutTheFolderASecondCopyReadsButNeverWritesOrMovesFiles) {
    writeFile(settings(), kProgress);
    DataFolderLock first(dir.path);
    // The store learns from this argument that it is not the owner. It still reads the file, but
    // writable() is false even though the read went well.
    Settings s(settings(), /*owner=*/false);
    EXPECT_EQ(s.getInt("maxunlockedlevel"), 5);
    EXPECT_FALSE(s.writable());
    s.setInt("MUSIC_KEY", 0);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(readFile(settings()), kProgress);

    // Not even an unreadable file is moved away from under the copy that owns it.
    writeFile(dir.path / "Selection_Inventory", "{ torn");
    SaveFile f(dir.path, "Selection_Inventory", /*owner=*/false);
    f.load();
    // The torn file is still recognised as Unreadable, as it would be for the owner; only the
    // moving aside is left out.
    EXPECT_EQ(f.readResult(), StoredRead::Unreadable);
    f.setBool("Category_A_1_unlocked", true);
    f.save();
    EXPECT_EQ(readFile(dir.path / "Selection_Inventory"), "{ torn");
    EXPECT_TRUE(keptCopies(dir.path / "Selection_Inventory").empty());
}

// Two writers at once, each in its own process: every read sees one complete file or the other.
TEST_F(StoredFiles, TwoWritersAtOnceNeverShowAReaderAnEmptyOrTornFile) {
    // Gives the reader a complete file from the start, before either child has written anything.
    writeFile(settings(), "{\"writer\": 0}\n");
    std::vector<pid_t> writers;
    for (int w = 1; w <= 2; ++w) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Pads each version with about 2000 equal letters, 'b' for writer 1 and 'c' for writer
            // 2. A file cut short anywhere before its closing brace does not parse.
            std::string padding(2000, 'a' + static_cast<char>(w));
            for (int i = 0; i < 150; ++i)
                if (!writeFileAtomically(settings(), "{\"writer\": " + std::to_string(w) +
                                                         ", \"pad\": \"" + padding + "\"}\n"))
                    ::_exit(1);
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    int bad = 0, reads = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, its pid once when it has ended, and -1
    // on later calls. Only 0 means still writing, so asking again about a finished child does no
    // harm.
    auto stillWriting = [&] {
        for (pid_t p : writers)
            if (::waitpid(p, nullptr, WNOHANG) == 0) return true;
        return false;
    };
    // The second condition guarantees at least one read even if both writers finish before the
    // loop starts.
    while (stillWriting() || reads == 0) {
        ++reads;
        // The final false turns exceptions off: broken or empty text comes back as a discarded
        // value that can be counted.
        auto j = nlohmann::json::parse(readFile(settings()), nullptr, false);
        if (j.is_discarded() || !j.contains("writer")) ++bad;
    }
    for (pid_t p : writers) ::waitpid(p, nullptr, 0);
    EXPECT_EQ(bad, 0) << "in " << reads << " reads";
    // Two writers that shared one fixed temporary name could rename each other's half-written file
    // into place.
    EXPECT_NE(temporaryFileOf(settings()), settings().string() + ".tmp");
}

TEST_F(StoredFiles, TemporariesLeftByAWriterThatStoppedAreClearedByTheOwner) {
    writeFile(settings(), kProgress);
    writeFile(dir.path / "settings.json.tmp-99999", "{\"maxunl");
    writeFile(dir.path / "settings.json.tmp", "{");
    // Opened as owner by default, which is what allows the constructor to remove both forms of
    // leftover name. The settings file beside them is read as usual.
    Settings s(settings());
    EXPECT_EQ(s.getInt("maxunlockedlevel"), 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "settings.json.tmp-99999"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "settings.json.tmp"));
}

// Entries no game writes: each is dropped with a line in the log, never kept or rewritten,
// while the progress beside it is read.
struct Oversized {
    const char* name;
    std::string json;  // the value of the "junk" entry, or a whole extra part of the object
    const char* why;
};
void PrintTo(const Oversized& c, std::ostream* os) {
    *os << c.name;
}

class OversizedEntry : public StoredFiles, public ::testing::WithParamInterface<Oversized> {};

TEST_P(OversizedEntry, IsDroppedWithALogLineAndTheProgressIsKept) {
    writeFile(settings(),
              "{\"maxunlockedlevel\": 5, " + GetParam().json + ", \"lastlevelplayed\": 4}");
    {
        Settings s(settings());
        EXPECT_EQ(s.readResult(), StoredRead::Partly);
        EXPECT_EQ(s.getInt("maxunlockedlevel"), 5);
        EXPECT_EQ(s.getInt("lastlevelplayed"), 4);
        EXPECT_FALSE(s.hasKey("junk"));
        EXPECT_TRUE(logHas(GetParam().why)) << processLog().lines().at(0);
        // The long text and the long key have 1 << 20 = 1,048,576 characters, so a line that
        // quoted either would be far beyond this limit.
        EXPECT_LT(processLog().lines().at(0).size(), 1000u)
            << "the line names the entry, not its contents";
        ASSERT_TRUE(s.save());
    }
    // The two remaining numbers take well under 200 bytes; any of the large entries would push the
    // file past that.
    EXPECT_LT(std::filesystem::file_size(settings()), 200u) << "not written back";
}

// LongKey expects no name in the log, since the name itself is what is too long. Nested goes one
// level deeper than the {"float": 0.5} form that the store writes itself.
INSTANTIATE_TEST_SUITE_P(
    Entries, OversizedEntry,
    ::testing::Values(
        Oversized{"LongText", "\"junk\": \"" + std::string(1 << 20, 'x') + "\"",
                  "junk (a text too long)"},
        Oversized{"LongKey", "\"" + std::string(1 << 20, 'k') + "\": 1", "(a key too long)"},
        Oversized{"BigList",
                  [] {
                      std::string s = "\"junk\": [";
                      for (int i = 0; i < 1000000; ++i) s += "1,";
                      return s + "1]";
                  }(),
                  "junk (too large)"},
        Oversized{"Nested", "\"junk\": {\"a\": {\"b\": 1}}", "junk (nested too deep)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredFiles, EntriesBeyondABoundAreCountedInOneLineAndDropped) {
    std::string text = "{\"maxunlockedlevel\": 5";
    for (std::size_t i = 0; i < kMaxStoredEntries + 10; ++i)
        text += ", \"k" + std::to_string(i) + "\": 1";
    writeFile(settings(), text + "}");
    Settings s(settings());
    EXPECT_EQ(s.getInt("maxunlockedlevel"), 5);
    // maxunlockedlevel is the first entry and k0 the second, so k(i) is entry i + 2. With a limit
    // of 4096, k4094 is the last one kept and k4095 the first one dropped. The file has 1 + 4096 +
    // 10 = 4107 entries, which leaves 11 over.
    EXPECT_TRUE(s.hasKey("k" + std::to_string(kMaxStoredEntries - 2)));
    EXPECT_FALSE(s.hasKey("k" + std::to_string(kMaxStoredEntries - 1)));
    ASSERT_EQ(processLog().lines().size(), 1u);
    EXPECT_THAT(processLog().lines()[0], HasSubstr("11 entries beyond the first 4096"));
}

TEST_F(StoredFiles, AFileBeyondTheSizeLimitIsKeptAsideUnparsed) {
    writeFile(settings(), "{\"maxunlockedlevel\": 5}");
    // One byte past the limit, filled with zeros after the valid object. The size alone decides,
    // so the 5 at the start is not read.
    std::filesystem::resize_file(settings(), kMaxStoredFileBytes + 1);  // sparse: costs no disk
    Settings s(settings());
    EXPECT_EQ(s.readResult(), StoredRead::Unreadable);
    EXPECT_EQ(s.getInt("maxunlockedlevel", 1), 1);
    ASSERT_EQ(keptCopies(settings()).size(), 1u);
    EXPECT_TRUE(logHas("larger than 128 MiB"));
}

TEST_F(StoredFiles, HandWrittenWholeNumbersAreTakenAsIntegers) {
    // A text counts as a number only when all of it is one: "5" gives 5, while the leading space
    // in " 3" and the letter in "3x" make both fall back to the default.
    writeFile(settings(),
              R"({"maxunlockedlevel": "5", "lastlevelplayed": 4.0, "selectedoption": 2.5,
                             "MUSIC_KEY": " 3", "SOUND_KEY": "3x"})");
    Settings s(settings());
    EXPECT_EQ(s.getInt("maxunlockedlevel", 1), 5);
    EXPECT_EQ(s.getInt("lastlevelplayed", 1), 4);
    EXPECT_EQ(s.getInt("selectedoption", 0), 0) << "2.5 is no whole number";
    EXPECT_EQ(s.getInt("MUSIC_KEY", -1), -1);
    EXPECT_EQ(s.getInt("SOUND_KEY", -1), -1);
    Settings tagged(dir.path / "tagged.json");
    // A bare 4.0 in the file is taken as the integer 4, but a float set through setFloat keeps its
    // kind, even when it is whole.
    tagged.setFloat("volume", 1.0f);
    EXPECT_EQ(tagged.getInt("volume", -1), -1) << "a float the game stored stays a float";

    // The save file takes 5.0 as 5; a text where a number belongs is reported, not silently lost.
    writeFile(dir.path / "Inventory",
              R"({"Category_A_Item_Index": 3.0, "Category_B_Item_Index": "2"})");
    SaveFile f(dir.path, "Inventory");
    f.load();
    EXPECT_EQ(f.getInt("Category_A_Item_Index", -1), 3);
    // SaveFile is stricter than Settings: the text "2" is dropped here, where Settings takes "5"
    // as 5.
    EXPECT_EQ(f.readResult(), StoredRead::Partly);
    EXPECT_TRUE(logHas("Category_B_Item_Index")) << "named in the log";
}

TEST(LogLines, ControlCharactersCannotDriveTheTerminalAndOutsideTextCannotStartALine) {
    Log log;
    log.write("push: message \"\x1b]0;pwned\x07hi\r\x9b\xc2\x9b\" \xe0\xa4\xb9");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "push: message \"\\x1b]0;pwned\\x07hi\\r\\x9b\\u009b\" \xe0\xa4\xb9")
        << "Hindi text stays readable";
    // escapeForLog turns the newline into a backslash and an n before the text is written, so the
    // outside text stays within the line that begins with "title:".
    log.write("title: " + escapeForLog("hi\nanalytics: fake line"));
    EXPECT_EQ(log.lines()[1], "title: hi\\nanalytics: fake line");
    log.write(std::string(100000, 'x'));
    // The 3 extra bytes leave room for an ellipsis, which takes three bytes in UTF-8.
    EXPECT_LE(log.lines()[2].size(), Log::kMaxLineBytes + 3);
    // The limit counts the kept text only: three letters stay and the ellipsis comes on top.
    EXPECT_EQ(escapeForLog("abcdef", 3), "abc\xe2\x80\xa6");
}

}  // namespace
}  // namespace fl::test
