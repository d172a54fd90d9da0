#pragma once
// File helpers shared by the platform services that keep small files in the data folder.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace engine::platform_files {

// Size caps for ReadAll by the kind of file: an identifier, the small files the client keeps (preferences,
// credentials, settings), and content such as pictures.
inline constexpr size_t kIdentifierFileCap = size_t{4} << 10;
inline constexpr size_t kSmallFileCap = size_t{1} << 20;
inline constexpr size_t kContentFileCap = size_t{64} << 20;

// The whole file, or nothing when it cannot be read; `error`, when given, then says why (the system's reason:
// "Is a directory", "No such file or directory", ..., or "it is a FIFO, not a regular file", "it is larger
// than 1048576 bytes"). Only a regular file is read, and at most `cap` bytes of it: a FIFO, device or socket
// in its place is refused without blocking on it, so a planted pipe or /dev/zero neither hangs nor floods.
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr,
                                   size_t cap = kContentFileCap);

// Something is in the path's place: a file of any kind, a folder, or a link (one that leads nowhere too).
// Only nothing at all is a missing file: whatever else a reader finds there and cannot read (ReadAll) it says
// so and takes as a file it cannot parse (the files the client keeps are kept aside, KeepAside, before a
// write replaces them).
bool Present(const std::string& path);

// What a replacement does with something in the target's place that is no file (a folder, a FIFO, a device,
// a socket, a link to nothing or to any of these): moves it aside (KeepAside), said as a warning with what it
// was, so that the write goes on; or refuses it, for a caller that watches its file itself.
enum class NotAFile { KeepAside, Refuse };

// Writes next to the target and renames over it, so a reader sees the old file or the new one, never a part.
// The temporary file ("<path>.tmp<pid>") is made new, never opened through a link: one left by an earlier
// process of the same id is removed first when it is a plain file of this user, and anything else in its
// place is refused. A link to a regular file in the target's place is replaced, never followed, and so is a
// target of more than one name; anything else there is kept aside or refused (RenameOver). The folder is
// created when missing, and what is no folder in its place kept aside or refused alike (MakeFolder). Throws
// PlatformError when the file cannot be written.
void WriteAtomic(const std::string& path, const std::string& data, mode_t mode = 0644,
                 NotAFile notAFile = NotAFile::KeepAside);

// Opens a plain file with `flags` (O_RDWR, O_CREAT, O_APPEND, O_TRUNC, ...), never through a link, without
// blocking on a pipe put in its place, and only when the file has this one name: a hard link would carry
// what is written to the other name, outside the data folder maybe. The descriptor, or -1 with the reason in
// `error` ("it is a link", "it is not a plain file", kSecondName, ...). O_TRUNC empties the file only once it
// has passed these checks. Every file the client writes in place is opened here.
int OpenPlain(const std::string& path, int flags, mode_t mode, std::string& error);
inline constexpr const char* kSecondName = "it has another name (a hard link)";
// Writes all of `data` to `fd`, through interruptions and short writes: 0, or the errno that stopped it.
int WriteFully(int fd, const void* data, size_t size);

// Renames `from` over `to`: 0, or the errno that stopped it. A `to` of more than one name (a hard link made
// from outside, a backup made with `cp -al`) is replaced too: the rename only takes this name from the old
// file, which the other name keeps as it was. Said as information, the replacement leaving one name. What is
// no file in `to`'s place is first kept aside or refused (NotAFile); throws PlatformError when it is refused
// or cannot be moved (a mount point, say).
int RenameOver(const std::string& from, const std::string& to, NotAFile notAFile = NotAFile::KeepAside);

// The first of `candidate(0)`, `candidate(1)`, ... (paths) at which nothing stands, for a name that must not
// replace what is there. Nothing, with `why` set ("File name too long", "<first> and the 999 names after it
// are taken"), when the first kFreeNameTries are all taken or one cannot be looked at for any reason but its
// absence (a link loop on the way, a folder that may not be searched): no planted name can hold the search.
inline constexpr int kFreeNameTries = 1000;
std::optional<std::string> FreeName(const std::function<std::string(int)>& candidate, std::string& why);

// Moves an unreadable file out of the way of the one that replaces it, so that what it held can still be
// recovered: to `path`.corrupt, or .corrupt.2, .corrupt.3, ... when that name is taken (an earlier copy is
// never replaced). The name it has now; nothing when no file was there. Throws PlatformError when it is
// still in place.
std::optional<std::string> KeepAside(const std::string& path);

// Moves what stands in `path`'s place and is not what goes there (`kind` says what it is: "a directory",
// "a FIFO", "a link to nothing (...)", ...; `wanted` what goes there: "a regular file", "a folder") aside as
// KeepAside does, said once as a warning ("<path> was a FIFO, not a folder: kept aside as <path>.corrupt").
// When it stays in place (a mount point, a read-only parent): why, "cannot be moved aside as <name>: <reason>",
// for the caller's error. Every keep-aside of a non-file or non-folder goes through here.
std::optional<std::string> SetAside(const std::string& path, const std::string& kind, const char* wanted);

// Creates the folder and its parents; false (with an error logged) when it cannot.
bool EnsureFolder(const std::string& path);
// Creates the folder and its parents; the reason when it cannot, else empty. Logs nothing but a keep-aside.
// Whatever is no folder where one of them goes (a file, a FIFO, a socket, a link to nothing or to no folder)
// is kept aside (SetAside) when it lies below `own`, the folder the caller's folders live in (the data folder,
// a download folder's root), so that no start stops on it; above `own`, or anywhere when `own` is empty, it is
// the user's and stays: the reason names it. A link to a folder is followed (a data folder kept elsewhere).
std::string MakeFolder(const std::string& path, const std::string& own = {});

}  // namespace engine::platform_files
