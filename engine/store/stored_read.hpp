#pragma once
// How reading a stored file went: what the settings and the save file tell the game, apart
// from the reading and writing itself (engine/store/stored_file.hpp).

namespace fl {

enum class StoredRead {
    Missing,     // never saved yet
    Read,        // every entry taken
    Partly,      // some entries rejected: they read as absent; the file was copied aside
    Unreadable,  // not a JSON object, or too large: moved aside, reads as empty
    Refused      // there but not readable (no permission, not a regular file, an I/O error):
                 // left as it is, reads as empty, and must not be written over
};

}  // namespace fl
