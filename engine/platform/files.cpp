#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"

namespace engine::platform_files {

std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

std::string MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return ec ? fmt::format("cannot create folder {}: {}", path, ec.message()) : std::string();
}

bool EnsureFolder(const std::string& path) {
  std::string error = MakeFolder(path);
  if (!error.empty()) console::Error(error);
  return error.empty();
}

std::optional<std::string> KeepAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string aside = path + ".corrupt";
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = fmt::format("{}.corrupt.{}", path, n);
  std::error_code moved, there;
  fs::rename(path, aside, moved);
  if (!moved) return aside;
  if (fs::exists(fs::symlink_status(path, there)))
    throw PlatformError(fmt::format("the unreadable {} cannot be kept aside as {}: {}", path, aside, moved.message()));
  return std::nullopt;
}

void WriteAtomic(const std::string& path, const std::string& data, mode_t mode) {
  namespace fs = std::filesystem;
  fs::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw PlatformError(fmt::format("cannot create folder for {}: {}", path, ec.message()));
  }
  // The pid keeps two processes sharing a data folder from writing into one temp file.
  std::string temp = fmt::format("{}.tmp{}", path, ::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw PlatformError(fmt::format("cannot write {}: {}", temp, std::strerror(errno)));
  // A temp file left by a crash keeps its old mode through open(); the mode must be the asked one.
  ::fchmod(fd, mode);
  auto fail = [&](const char* what) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot {} {}: {}", what, temp, std::strerror(err)));
  };
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write");
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0) fail("sync");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot close {}: {}", temp, std::strerror(err)));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw PlatformError(fmt::format("cannot replace {}: {}", path, std::strerror(err)));
  }
}

}  // namespace engine::platform_files
