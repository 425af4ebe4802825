/*
 * Replaces whole files in one step and reads JSON objects back entry by entry, keeping a copy of
 * what could not be used. A write goes to a temporary file beside the target, is flushed and then
 * renamed over it. A read checks the file's kind and size and streams it through EntryReader,
 * which gathers entries within fixed limits. Damaged files are moved aside and partly usable ones
 * copied, under time-stamped names whose number is limited. A result of Refused tells the caller
 * not to write over the file.
 */
#include "engine/store/stored_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.hpp"

namespace fl {

namespace {
// Built on first use, so a listener can be set however early in the program's start.
std::function<void()>& storedFileListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

// The process id keeps two running copies out of each other's temporary file, and staying in the
// target's folder lets the later rename work within one file system.
std::filesystem::path temporaryFileOf(const std::filesystem::path& file) {
    auto tmp = file;
    tmp += ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    return tmp;
}

// Only the folder's owner may call this: it matches any process id, so it would also delete the
// temporary file another running copy is writing.
void removeLeftoverTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".tmp";
    auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // Removal waits until the walk is over, because it is unspecified whether a directory iterator
    // sees changes made meanwhile.
    std::vector<std::filesystem::path> leftovers;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kindEc;
        if (name.compare(0, prefix.size(), prefix) == 0 && it->is_regular_file(kindEc)) leftovers.push_back(it->path());
    }
    for (auto& p : leftovers) std::filesystem::remove(p, ec);
}

// True means that `file` holds the new text. On failure the old content stays in place, and a
// temporary file that was opened is removed.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const auto tmp = temporaryFileOf(file);
    // O_NOFOLLOW: a link planted at the temporary name cannot redirect the write elsewhere.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    // write() may take fewer bytes than asked: if it stores 60 of 100, the next turn sends the
    // other 40.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            std::filesystem::remove(tmp, ec);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Flushed before the rename; otherwise a power cut could leave the new name on data that never
    // reached the disk.
    bool ok = ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even after a failed fsync().
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // The new name lives in the folder: without this a power cut may bring the old one back.
    auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The file is already replaced here, so a folder that cannot be opened or flushed does not
    // turn the result into a failure.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Reached only after a completed write. The test is needed because calling an empty
    // std::function throws.
    if (storedFileListener()) storedFileListener()();
    return true;
}

void setStoredFileListener(std::function<void()> listener) { storedFileListener() = std::move(listener); }

namespace {
std::atomic<bool> lastingStorage{true};
}  // namespace

void setStorageLasting(bool lasting) { lastingStorage = lasting; }
bool storageLasting() { return lastingStorage; }

// A stored integer must fit the game's 32-bit numbers; anything else is not a value it wrote.
std::optional<int> storedInt(const nlohmann::json& v) {
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range test is negated as a whole so that NaN is rejected too, and it comes before
        // the cast, which is undefined for a double outside int. 5.0 gives 5; 5.5 and 2147483648.0
        // give nothing.
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::floor(d))
            return std::nullopt;
        return static_cast<int>(d);
    }
    if (!v.is_number_integer()) return std::nullopt;
    // is_number_integer() holds for unsigned values too. They need their own branch because a huge
    // one would wrap: 18446744073709551615 read as a signed 64-bit number becomes -1 and would
    // pass.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

namespace {

// "<name>.corrupt-" — every kept copy of a file starts with it.
std::string copyPrefix(const std::filesystem::path& file) { return file.filename().string() + ".corrupt-"; }

// Sorts copies by their stamp, then by the number added when a stamp was taken twice.
std::pair<std::string, int> copyOrder(const std::string& suffix) {
    // suffix: YYYYMMDD-HHMMSS or YYYYMMDD-HHMMSS-N
    constexpr std::size_t stampLength = 15;
    // A bare stamp counts as number 1, which is why the second copy within a second is named -2.
    if (suffix.size() <= stampLength + 1) return {suffix, 1};
    int n = 0;
    for (char c : suffix.substr(stampLength + 1)) {
        // The cap is tested before the multiplication, so n cannot pass 10000009 and overflow.
        if (c < '0' || c > '9' || n > 1000000) return {suffix, 1};
        n = n * 10 + (c - '0');
    }
    // Comparing the number as an int puts -10 after -2, where text order would put it before.
    return {suffix.substr(0, stampLength), n};
}

}  // namespace

// Sorted oldest stamp first, which keepAside() relies on when it chooses what to drop.
std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& file) {
    std::vector<std::pair<std::pair<std::string, int>, std::filesystem::path>> found;
    const std::string prefix = copyPrefix(file);
    auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            found.emplace_back(copyOrder(name.substr(prefix.size())), it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

// Returns the new path, or an empty one on failure, in which case no older copy is dropped.
std::filesystem::path keepAside(const std::filesystem::path& file, bool move) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC keeps the stamps in order when local time shifts for summer time.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Numbers only grow within one second, so a copy never takes the name of a dropped one.
    int n = 0;
    const std::string prefix = copyPrefix(file);
    for (auto& copy : keptCopies(file)) {
        auto order = copyOrder(copy.filename().string().substr(prefix.size()));
        // n ends as the highest number used within this second, or 0 if there is none: with a bare
        // stamp and a -2 present it is 2, and the new name ends in -3.
        if (order.first == stamp) n = std::max(n, order.second);
    }
    // Appended piece by piece: `"-" + std::to_string(...)` trips g++ 12's -Wrestrict at -O3.
    std::string name = prefix + stamp;
    if (n > 0) {
        name += '-';
        name += std::to_string(n + 1);
    }
    std::filesystem::path aside = dir / name;
    std::error_code ec;
    if (move) {
        std::filesystem::rename(file, aside, ec);
    } else {
        // With copy_options::none an existing target is an error and is not overwritten.
        std::filesystem::copy_file(file, aside, std::filesystem::copy_options::none, ec);
    }
    if (ec) return {};
    auto copies = keptCopies(file);
    // Keep the first copy and the newest others.
    while (static_cast<int>(copies.size()) > kKeptCopies) {
        // With copies A, B, C, D and a limit of 3, B goes. The entry leaves the list even if its
        // file could not be removed, so the loop ends.
        std::filesystem::remove(copies[1], ec);
        copies.erase(copies.begin() + 1);
    }
    return aside;
}

namespace {

// Collects the entries of a stored object as the parser meets them, keeping only what may be
// taken: scalars, and containers of scalars one level down (the tagged {"float": x}). Whatever
// is dropped is never built, so a huge list or text costs no more than its own reading.
class EntryReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    struct Entry {
        std::string key;
        nlohmann::json value;
        const char* dropped = nullptr;  // why the entry cannot be taken, or null
    };
    // Kept in file order. A key that appears twice gives two entries, and both are offered to the
    // caller.
    std::vector<Entry> entries;
    std::size_t beyondLimit = 0;  // entries past kMaxStoredEntries, counted and not kept
    bool notAnObject = false;

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override {
        if (v.size() > kMaxStoredTextBytes) {
            // The reason is set first, so the null put next only completes the entry.
            drop("a text too long");
            return put(nullptr);
        }
        return put(std::move(v));
    }
    bool binary(binary_t&) override { return put(nullptr); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // At depth 1 a key starts a new entry; at depth 2 it names a member of that entry's
        // container. Deeper keys belong to an entry already dropped.
        if (depth_ == 1) {
            current_ = Entry{};
            if (k.size() > kMaxStoredKeyBytes) {
                current_.key = k.substr(0, kMaxStoredKeyBytes);
                current_.dropped = "a key too long";
            } else {
                current_.key = std::move(k);
            }
            // Replaces a reason set just above, because finish() looks for this one to count the
            // entry without storing it.
            if (entries.size() >= kMaxStoredEntries) current_.dropped = kBeyondLimit;
        } else if (depth_ == 2) {
            member_ = std::move(k);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    static constexpr std::size_t kMaxMembers = 8;

    // The first reason stays, which also preserves the beyond-limit mark for finish(). At depth 0
    // there is no entry to mark.
    void drop(const char* why) {
        if (depth_ >= 1 && !current_.dropped) current_.dropped = why;
    }
    bool put(nlohmann::json v) {
        if (depth_ == 0) {
            notAnObject = true;
            return false;
        }
        if (depth_ == 1) {
            if (!current_.dropped) current_.value = std::move(v);
            finish();
            return true;
        }
        if (depth_ == 2 && !current_.dropped) {
            // The ninth member drops the entry and frees what was gathered; repeated names count
            // each time.
            if (++members_ > kMaxMembers) {
                current_.dropped = "too large";
                current_.value = nullptr;
            } else if (current_.value.is_object()) {
                current_.value[member_] = std::move(v);
            } else {
                current_.value.push_back(std::move(v));
            }
        }
        return true;
    }
    bool open(nlohmann::json empty) {
        if (depth_ == 0 && !empty.is_object()) {
            notAnObject = true;
            return false;
        }
        if (depth_ == 1 && !current_.dropped) {
            current_.value = std::move(empty);
            members_ = 0;
        } else if (depth_ == 2) {
            drop("nested too deep");
            current_.value = nullptr;
        }
        // Dropped containers are counted too, so each close() matches its open().
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        if (depth_ == 1) finish();
        return true;
    }
    void finish() {
        // This compares pointers, not texts, and works because excess entries are marked with this
        // same constant.
        if (current_.dropped == kBeyondLimit)
            ++beyondLimit;
        else
            entries.push_back(std::move(current_));
    }
    static constexpr const char* kBeyondLimit = "beyond the number of entries kept";

    // The number of containers open. For {"a": {"float": 0.5}} it goes 0, 1, 2, 1, 0, and the
    // entry "a" is finished when it falls back to 1.
    int depth_ = 0;
    std::size_t members_ = 0;
    Entry current_;
    std::string member_;
};

}  // namespace

// `take` is called only after the whole file has parsed, so an unreadable or refused file hands
// over nothing. It returns false for a value it cannot use, which makes the result Partly.
StoredRead readStoredObject(const std::filesystem::path& file, const std::string& what,
                            const std::function<bool(const std::string&, const nlohmann::json&)>& take,
                            bool owner) {
    auto refuse = [&](const std::string& why) {
        processLog().write(what + ": " + escapeForLog(file.string()) + " " + why +
                           "; it is left as it is and nothing is written over it");
        return StoredRead::Refused;
    };
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only absence counts as Missing; another error, such as a denied permission, may hide a
        // file with content.
        if (errno == ENOENT) return StoredRead::Missing;
        return refuse(std::string("could not be opened (") + std::strerror(errno) + ")");
    }
    struct stat st {};
    // The open descriptor is checked, not the path, so the answer holds for the very file read
    // below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("is not a regular file");
    }
    auto unreadable = [&](const std::string& reason) {
        if (!owner) {
            processLog().write(what + ": " + escapeForLog(file.string()) + " could not be read (" + reason +
                               "); another copy of the game owns it, starting from defaults");
            return StoredRead::Unreadable;
        }
        auto aside = keepAside(file, true);
        // What could be neither read nor put aside is still somebody's: it is not written over.
        if (aside.empty()) return refuse("could not be read (" + reason + ") nor kept aside");
        processLog().write(what + ": " + escapeForLog(file.string()) + " could not be read (" + reason + "); kept as " +
                           escapeForLog(aside.filename().string()) + ", starting from defaults");
        return StoredRead::Unreadable;
    };
    // Checked before parsing, so an oversized file costs no reading. The shift turns bytes into
    // MiB: 4194304 becomes 4.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoredFileBytes) {
        ::close(fd);
        return unreadable("larger than " + std::to_string(kMaxStoredFileBytes >> 20) + " MiB");
    }
    // On success the stream owns fd and fclose() closes it; only after a failure must it be closed
    // by hand.
    std::FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        ::close(fd);
        return refuse("could not be read");
    }
    EntryReader reader;
    bool parsed = nlohmann::json::sax_parse(in, &reader);
    bool ioError = std::ferror(in) != 0;
    std::fclose(in);
    // Tested before `parsed`, because a read error looks to the parser like an early end of the
    // text, and a sound file would be moved aside as "not JSON".
    if (ioError) return refuse("could not be read (an input error)");
    if (!parsed) return unreadable(reader.notAnObject ? "not an object" : "not JSON");
    std::vector<std::string> rejected;
    for (auto& e : reader.entries) {
        if (e.dropped) {
            rejected.push_back(escapeForLog(e.key, 40) + " (" + e.dropped + ")");
            continue;
        }
        if (!take(e.key, e.value)) rejected.push_back(escapeForLog(e.key, 40));
    }
    if (reader.beyondLimit > 0)
        rejected.push_back(std::to_string(reader.beyondLimit) + " entries beyond the first " +
                           std::to_string(kMaxStoredEntries));
    if (rejected.empty()) return StoredRead::Read;
    // Copied, not moved, so the file stays in place until the caller rewrites it. Without
    // ownership nothing is added to the folder.
    auto aside = owner ? keepAside(file, false) : std::filesystem::path();
    std::string keys;
    // With seven rejected items, five are named and " and 2 more" follows.
    for (std::size_t i = 0; i < rejected.size() && i < 5; ++i) keys += (i ? ", " : "") + rejected[i];
    if (rejected.size() > 5) keys += " and " + std::to_string(rejected.size() - 5) + " more";
    processLog().write(what + ": " + escapeForLog(file.string()) + " has values that cannot be used (" + keys +
                       "); they are dropped; " +
                       (aside.empty() ? std::string("the file could not be copied")
                                      : "the file is kept as " + escapeForLog(aside.filename().string())) +
                       ", the other values are read");
    return StoredRead::Partly;
}

}  // namespace fl
