#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"

namespace engine::platform_files {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

std::string NotRegular(mode_t mode) {
  // A folder keeps the system's own words, which callers and their users already know.
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  return fmt::format("it is {}, not a regular file", KindOf(mode));
}

}  // namespace

std::optional<std::string> ReadAll(const std::string& path, std::string* error, size_t cap) {
  // Plain reads: a stream would open a folder and then throw from its first read.
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Without O_NONBLOCK, opening a FIFO waits for a writer, and a signal does not end that wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    // ENXIO: a socket, or a device without its driver.
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(NotRegular(st.st_mode));
    return fail(std::strerror(err));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(NotRegular(st.st_mode));
  auto tooLarge = [&] { return fail(fmt::format("it is larger than {} bytes", cap)); };
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > cap) return tooLarge();
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string data;
  char buffer[65536];
  // One byte past the cap tells a file that grew (or a size the system does not report) from one that fits.
  while (data.size() <= cap) {
    const size_t want = std::min(sizeof buffer, cap + 1 - data.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) return data;
    data.append(buffer, size_t(n));
  }
  return tooLarge();
}

bool Present(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  // Anything else (a folder we may not search, ...) may hide a file: it must not be taken as missing.
  return errno != ENOENT && errno != ENOTDIR;
}

std::optional<std::string> FreeName(const std::function<std::string(int)>& candidate, std::string& why) {
  for (int n = 0; n < kFreeNameTries; ++n) {
    const std::string name = candidate(n);
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (errno == ENOENT) return name;
    why = std::strerror(errno);
    return std::nullopt;
  }
  why = fmt::format("{} and the {} names after it are taken", candidate(0), kFreeNameTries - 1);
  return std::nullopt;
}

namespace {

// Renames `path` to the first free `.corrupt` name (`aside`, its first when none is free): why it did not
// move, or empty.
std::string MoveAside(const std::string& path, std::string& aside) {
  std::string why;
  const auto free =
      FreeName([&](int n) { return n == 0 ? path + ".corrupt" : fmt::format("{}.corrupt.{}", path, n + 1); }, why);
  aside = free.value_or(path + ".corrupt");
  if (!free) return why;
  std::error_code moved;
  std::filesystem::rename(path, aside, moved);
  return moved ? moved.message() : std::string();
}

// What stands in `path`'s place that is not of `type` (S_IFREG: what a rename replaces as a file; S_IFDIR: a
// folder) nor a link to one ("a directory", "a FIFO", "a link to nothing (No such file or directory)", "a link
// to a directory", ...); empty for that, a link to one, or nothing at all.
std::string NotThere(const std::string& path, mode_t type) {
  const auto is = [type](mode_t mode) { return (mode & S_IFMT) == type; };
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || is(st.st_mode)) return {};
  if (!S_ISLNK(st.st_mode)) return KindOf(st.st_mode);
  struct stat there {};
  if (::stat(path.c_str(), &there) != 0) return fmt::format("a link to nothing ({})", std::strerror(errno));
  return is(there.st_mode) ? std::string() : fmt::format("a link to {}", KindOf(there.st_mode));
}

// The path with its "." and ".." resolved and no trailing "/", so that its parts compare.
std::filesystem::path Normal(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return std::filesystem::path(p).lexically_normal();
}

// `path` lies inside `own`, not at it.
bool Below(const std::filesystem::path& path, const std::filesystem::path& own) {
  if (own.empty()) return false;
  auto [o, p] = std::mismatch(own.begin(), own.end(), path.begin(), path.end());
  return o == own.end() && p != path.end();
}

}  // namespace

std::optional<std::string> SetAside(const std::string& path, const std::string& kind, const char* wanted) {
  std::string aside;
  if (const std::string why = MoveAside(path, aside); !why.empty()) {
    if (Present(path)) return fmt::format("cannot be moved aside as {}: {}", aside, why);
    return std::nullopt;  // gone meanwhile
  }
  console::Warning(fmt::format("{} was {}, not {}: kept aside as {}", path, kind, wanted, aside));
  return std::nullopt;
}

std::string MakeFolder(const std::string& path, const std::string& own) {
  namespace fs = std::filesystem;
  const fs::path target = Normal(path);
  const fs::path mine = own.empty() ? fs::path() : Normal(own);
  // A file in a parent's place would refuse the folder at every start ("Not a directory").
  fs::path at;
  for (const fs::path& part : target) {
    at /= part;
    if (!Below(at, mine)) continue;
    const std::string kind = NotThere(at.string(), S_IFDIR);
    if (kind.empty()) continue;
    if (const auto why = SetAside(at.string(), kind, "a folder"))
      return fmt::format("cannot create folder {}: {} is {}, not a folder, and {}", path, at.string(), kind, *why);
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  return ec ? fmt::format("cannot create folder {}: {}", path, ec.message()) : std::string();
}

bool EnsureFolder(const std::string& path) {
  std::string error = MakeFolder(path);
  if (!error.empty()) console::Error(error);
  return error.empty();
}

std::optional<std::string> KeepAside(const std::string& path) {
  std::string aside;
  const std::string why = MoveAside(path, aside);
  if (why.empty()) return aside;
  if (Present(path))
    throw PlatformError(fmt::format("the unreadable {} cannot be kept aside as {}: {}", path, aside, why));
  return std::nullopt;
}

namespace {

// Exclusive and without following a link, so a link planted under the temp file's name never sends the data
// (or a truncation) to its target.
int CreateTemp(const std::string& temp, mode_t mode) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && attempt == 0 && ::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && ::unlink(temp.c_str()) == 0)
      continue;  // left by an earlier process of this id
    if (err == EEXIST)
      throw PlatformError(fmt::format("cannot write {}: something other than a file of ours is in its place", temp));
    throw PlatformError(fmt::format("cannot write {}: {}", temp, std::strerror(err)));
  }
}

}  // namespace

int OpenPlain(const std::string& path, int flags, mode_t mode, std::string& error) {
  // Truncated only once it is known to be ours alone: O_TRUNC on a second name would empty the other.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd < 0) {
    // ENXIO: a pipe (or a device) that nobody reads.
    error = errno == ELOOP ? "it is a link" : errno == ENXIO ? "it is not a plain file" : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "it is not a plain file";
  } else if (st.st_nlink > 1) {
    error = kSecondName;
  } else if (truncate && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
    error = std::strerror(errno);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

int WriteFully(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

int RenameOver(const std::string& from, const std::string& to, NotAFile notAFile) {
  // A folder would refuse the rename at every start; a FIFO or a link to nothing would be replaced unsaid.
  if (const std::string kind = NotThere(to, S_IFREG); !kind.empty()) {
    if (notAFile == NotAFile::Refuse)
      throw PlatformError(fmt::format("cannot replace {}: it is {}, not a regular file", to, kind));
    if (const auto why = SetAside(to, kind, "a regular file"))
      throw PlatformError(fmt::format("cannot replace {}: it is {}, not a regular file, and {}", to, kind, *why));
  }
  struct stat st {};
  const bool secondName = ::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  if (secondName)
    console::Log(fmt::format("replaced {}, which had another name (a hard link): that name keeps the old file", to));
  return 0;
}

void WriteAtomic(const std::string& path, const std::string& data, mode_t mode, NotAFile notAFile) {
  namespace fs = std::filesystem;
  fs::path target(path);
  if (target.has_parent_path()) {
    // Its own folder only: what stands above it is no concern of this file.
    const fs::path folder = target.parent_path();
    const std::string own = notAFile == NotAFile::KeepAside ? folder.parent_path().string() : std::string();
    if (const std::string error = MakeFolder(folder.string(), own); !error.empty())
      throw PlatformError(fmt::format("cannot write {}: {}", path, error));
  }
  // The pid keeps two processes sharing a data folder from writing into one temp file.
  std::string temp = fmt::format("{}.tmp{}", path, ::getpid());
  int fd = CreateTemp(temp, mode);
  // The umask must not narrow or widen the asked mode.
  ::fchmod(fd, mode);
  auto fail = [&](const char* what) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot {} {}: {}", what, temp, std::strerror(err)));
  };
  if (const int err = WriteFully(fd, data.data(), data.size())) {
    errno = err;
    fail("write");
  }
  if (::fsync(fd) != 0) fail("sync");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot close {}: {}", temp, std::strerror(err)));
  }
  int err = 0;
  try {
    err = RenameOver(temp, path, notAFile);
  } catch (const PlatformError&) {
    ::unlink(temp.c_str());
    throw;
  }
  if (err) {
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot replace {}: {}", path, std::strerror(err)));
  }
}

}  // namespace engine::platform_files
