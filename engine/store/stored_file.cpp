#include "engine/store/stored_file.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "engine/core/log.hpp"

namespace fl {

namespace {
std::function<void()>& storedFileListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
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
    bool ok = ::fsync(fd) == 0;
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
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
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
    if (!v.is_number_integer()) return std::nullopt;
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
    if (suffix.size() <= stampLength + 1) return {suffix, 1};
    int n = 0;
    for (char c : suffix.substr(stampLength + 1)) {
        if (c < '0' || c > '9' || n > 1000000) return {suffix, 1};
        n = n * 10 + (c - '0');
    }
    return {suffix.substr(0, stampLength), n};
}

}  // namespace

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

std::filesystem::path keepAside(const std::filesystem::path& file, bool move) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Numbers only grow within one second, so a copy never takes the name of a dropped one.
    int n = 0;
    const std::string prefix = copyPrefix(file);
    for (auto& copy : keptCopies(file)) {
        auto order = copyOrder(copy.filename().string().substr(prefix.size()));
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
        std::filesystem::copy_file(file, aside, std::filesystem::copy_options::none, ec);
    }
    if (ec) return {};
    auto copies = keptCopies(file);
    // Keep the first copy and the newest others.
    while (static_cast<int>(copies.size()) > kKeptCopies) {
        std::filesystem::remove(copies[1], ec);
        copies.erase(copies.begin() + 1);
    }
    return aside;
}

StoredRead readStoredObject(const std::filesystem::path& file, const std::string& what,
                            const std::function<bool(const std::string&, const nlohmann::json&)>& take) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return StoredRead::Missing;
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        auto aside = keepAside(file, true);
        std::string reason = j.is_discarded() ? "not JSON" : "not an object";
        processLog().write(what + ": " + file.string() + " could not be read (" + reason + "); " +
                (aside.empty() ? std::string("it could not be kept") : "kept as " + aside.filename().string()) +
                ", starting from defaults");
        return StoredRead::Unreadable;
    }
    std::vector<std::string> rejected;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!take(it.key(), it.value())) rejected.push_back(it.key());
    if (rejected.empty()) return StoredRead::Read;
    auto aside = keepAside(file, false);
    std::string keys;
    for (std::size_t i = 0; i < rejected.size() && i < 5; ++i) keys += (i ? ", " : "") + rejected[i];
    if (rejected.size() > 5) keys += " and " + std::to_string(rejected.size() - 5) + " more";
    processLog().write(what + ": " + file.string() + " has values that cannot be used (" + keys + "); " +
            (aside.empty() ? std::string("the file could not be copied") : "the file is kept as " + aside.filename().string()) +
            ", the other values are read");
    return StoredRead::Partly;
}

}  // namespace fl
