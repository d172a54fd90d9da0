#pragma once
// File helpers shared by the platform services that keep small files in the data folder.
#include <optional>
#include <string>
#include <sys/types.h>

namespace engine::platform_files {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadAll(const std::string& path);

// Writes next to the target and renames over it, so a reader sees the old file or the new one, never a part.
// The folder is created when missing. Throws PlatformError when the file cannot be written.
void WriteAtomic(const std::string& path, const std::string& data, mode_t mode = 0644);

// Moves an unreadable file out of the way of the one that replaces it, so that what it held can still be
// recovered: to `path`.corrupt, or .corrupt.2, .corrupt.3, ... when that name is taken (an earlier copy is
// never replaced). The name it has now; nothing when no file was there. Throws PlatformError when it is
// still in place.
std::optional<std::string> KeepAside(const std::string& path);

// Creates the folder and its parents; false (with an error logged) when it cannot.
bool EnsureFolder(const std::string& path);
// Creates the folder and its parents; the reason when it cannot, else empty. Logs nothing.
std::string MakeFolder(const std::string& path);

}  // namespace engine::platform_files
