#pragma once
// Files of the streaming-assets folder, the persistent data folder and any absolute path.
//
// Paths can come from downloaded content, so every path that is relative to a root stays inside it: a
// ".." that would climb above the root is refused with PathError. Paths the functions below take:
// - "jar:file://<package>!/assets/<relative>": the streaming-assets folder (the app package's assets);
//   the relative part is percent-decoded;
// - "file://<absolute>": the absolute path;
// - an absolute path; one that starts inside the persistent data, streaming-assets, temporary cache or
//   assets folder is confined to that folder;
// - anything else (a bare relative path) is refused: say which root it is relative to with
//   InStreamingAssets / InPersistentData.
// '\' counts as '/' throughout.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/files.h"

namespace engine {

// A path that leaves its root, has no root, or holds a NUL.
class PathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file or folder that cannot be read, written or removed as asked.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace files {

// `relative` joined under `root` and normalised ("." and empty parts dropped, ".." resolved); throws
// PathError when it climbs above the root or is itself absolute.
std::string Confine(std::string_view root, std::string_view relative);
std::string InStreamingAssets(std::string_view relative);
std::string InPersistentData(std::string_view relative);

// The file-system path a path names (rules above). Throws PathError.
std::string Resolve(std::string_view path);

// Throw FileError when the file cannot be read (missing included), is no regular file (a FIFO or a device in
// its place is refused without blocking on it) or holds more than `cap` bytes: pass the cap of the file's kind
// (engine::platform_files). ReadAllText drops a UTF-8 byte order mark.
std::string ReadAllText(std::string_view path, size_t cap = platform_files::kContentFileCap);
std::vector<uint8_t> ReadAllBytes(std::string_view path, size_t cap = platform_files::kContentFileCap);

// Replace the file as a whole: written beside it, flushed, then renamed over it, so that a reader sees the
// old file or the new one, never a part. The folder must exist; throws FileError.
void WriteAllText(std::string_view path, std::string_view text);
void WriteAllBytes(std::string_view path, const std::vector<uint8_t>& bytes);

// A regular file (Exists) or a folder (DirectoryExists) is there. Present: anything is, a FIFO or a link that
// leads nowhere too (platform_files::Present); a reader that finds it asks ReadAllText, which says why not.
bool Exists(std::string_view path);
bool Present(std::string_view path);
bool DirectoryExists(std::string_view path);
// Removes the file; false when there was none. Throws FileError when it cannot be removed.
bool Delete(std::string_view path);
// Creates the folder and its parents (nothing when it exists). Inside a root folder (the persistent data, ...),
// whatever is no folder where one goes is kept aside, said once (platform_files::MakeFolder), so that no start
// stops on it; a link to a folder is followed. Throws FileError, naming the path and the reason.
void CreateDirectory(std::string_view path);
// Removes the folder with everything in it; false when there was none. Throws FileError.
bool DeleteDirectory(std::string_view path);

}  // namespace files
}  // namespace engine
