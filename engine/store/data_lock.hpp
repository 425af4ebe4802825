#pragma once
#include <filesystem>

namespace fl {

// One running game per data folder. The first copy holds an advisory lock on ".lock" in the
// folder, which the system drops when the process ends however it ends; a second copy finds
// it held and must not write there, or it would rewrite the first copy's progress from its own
// stale copy. Where the folder or its lock file cannot be made, nobody can hold it and this
// copy goes on as the owner (its writes fail and say so on their own).
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False while another running copy of the game holds the folder.
    bool owned() const { return owned_; }

    static constexpr const char* kFileName = ".lock";

private:
    int fd_ = -1;
    bool owned_ = true;
};

}  // namespace fl
