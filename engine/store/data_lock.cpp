#include "engine/store/data_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace fl {

DataFolderLock::DataFolderLock(const std::filesystem::path& dir) {
    std::error_code ec;
    auto folder = dir.empty() ? std::filesystem::path(".") : dir;
    std::filesystem::create_directories(folder, ec);
    auto file = folder / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) return;
    // flock, not fcntl: its lock belongs to this open file, so two games in one process on one
    // folder exclude each other as two processes do.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) owned_ = false;
    ::close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fl
