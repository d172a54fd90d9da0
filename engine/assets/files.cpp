/*
 * Resolves path strings in several spellings to file-system paths and does whole-file reads,
 * writes and folder work on them. The public operations pass their path through Resolve before
 * touching the disk; it sends package addresses to the streaming-assets folder and absolute paths
 * through ResolveAbsolute, and Confine joins a relative part to its root. Bad paths surface as
 * PathError, failed disk work as FileError. Nothing is kept between calls: the root folders are
 * asked from the app each time.
 */
#include "engine/assets/files.h"
#include "engine/platform/error.h"
#include "engine/platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/platform/app.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJarScheme = "jar:file://";
constexpr std::string_view kJarAssets = "!/assets/";
constexpr std::string_view kFileScheme = "file://";

std::string Slashes(std::string_view path) {
  std::string s(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  // File functions that take C strings stop at a NUL, so the path checked here and the path opened
  // would differ.
  if (s.find('\0') != std::string::npos) throw PathError("path holds a NUL character");
  return s;
}

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// URL escapes back to bytes; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Decoded in one pass: "%2F" becomes 2 * 16 + 15 = 47, a slash, while "%2541" becomes "%41"
    // and is not decoded again.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The folders an absolute path is confined to when it starts inside one; the longest match wins.
std::vector<std::string> KnownRoots() {
  std::vector<std::string> roots;
  for (std::string r : {app::PersistentDataPath(), app::StreamingAssetsPath(), app::TemporaryCachePath(),
                        app::AssetsPath()}) {
    r = StripTrailingSlashes(Slashes(r));
    // Unset, relative and bare "/" folders are left out and confine nothing.
    if (r.size() > 1 && r.front() == '/') roots.push_back(std::move(r));
  }
  return roots;
}

// The known root the absolute path lies inside (not at); empty for none.
std::string RootOf(const std::string& path) {
  std::string best;
  // The slash test keeps sibling names apart: root "/data/app" holds "/data/app/x" but not
  // "/data/application/x".
  for (const std::string& root : KnownRoots())
    if (path.size() > root.size() && StartsWith(path, root) && path[root.size()] == '/' && root.size() > best.size())
      best = root;
  return best;
}

// The root is looked for in the path as written: with root "/r", "/r/a/../b" gives "/r/b" and
// "/r/../b" throws. Outside the roots the path is only normalised.
std::string ResolveAbsolute(const std::string& path) {
  if (const std::string root = RootOf(path); !root.empty())
    return Confine(root, std::string_view(path).substr(root.size() + 1));
  return fs::path(path).lexically_normal().string();
}

std::string Describe(const std::error_code& ec) { return ec.message(); }

void WriteAtomic(std::string_view path, const char* data, size_t size) {
  std::string target = Resolve(path);
  fs::path parent = fs::path(target).parent_path();
  std::error_code ec;
  if (!fs::is_directory(parent, ec)) throw FileError(fmt::format("cannot write {}: no folder {}", target, parent.string()));
  try {
    platform_files::WriteAtomic(target, std::string(data, size));
  } catch (const PlatformError& e) {
    // Callers of this namespace are promised FileError, so the platform's own error type is
    // translated.
    throw FileError(e.what());
  }
}

std::string ReadFile(std::string_view path, size_t cap) {
  std::string file = Resolve(path);
  // Tells a missing file apart from one that is there but cannot be read.
  if (!platform_files::Present(file)) throw FileError(fmt::format("file not found: {}", file));
  std::string why;
  std::optional<std::string> data = platform_files::ReadAll(file, &why, cap);
  if (!data) throw FileError(fmt::format("cannot read {}: {}", file, why));
  return std::move(*data);
}

}  // namespace

// Works on the text alone and never looks at the disk, so links are not followed. "a/./b//../c"
// leaves the parts a and c; a ".." with no part left to drop throws, even if later parts would
// lead back into the root.
std::string Confine(std::string_view root, std::string_view relative) {
  std::string base = StripTrailingSlashes(Slashes(root));
  std::string rel = Slashes(relative);
  if (!rel.empty() && rel.front() == '/') throw PathError(fmt::format("absolute path where a relative one belongs: {}", rel));
  // These views point into rel, which must stay unchanged until the result is joined.
  std::vector<std::string_view> parts;
  std::string_view rest = rel;
  while (!rest.empty()) {
    size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) throw PathError(fmt::format("path leaves its folder: {}", rel));
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = base;
  for (std::string_view p : parts) {
    // Keeps root "/" from giving "//x".
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(p);
  }
  return out;
}

std::string InStreamingAssets(std::string_view relative) { return Confine(app::StreamingAssetsPath(), relative); }
std::string InPersistentData(std::string_view relative) { return Confine(app::PersistentDataPath(), relative); }

// Only the text after the first "!/assets/" counts in a package address; the package named before
// it is ignored.
std::string Resolve(std::string_view path) {
  std::string p = Slashes(path);
  if (StartsWith(p, kJarScheme)) {
    size_t at = p.find(kJarAssets);
    if (at == std::string::npos) throw PathError(fmt::format("package path without \"!/assets/\": {}", p));
    // Decoding comes before confining, so an escaped "%2e%2e/" is seen as ".." and checked like a
    // plain one.
    return InStreamingAssets(PercentDecode(std::string_view(p).substr(at + kJarAssets.size())));
  }
  if (StartsWith(p, kFileScheme)) p.erase(0, kFileScheme.size());
  if (p.empty() || p.front() != '/') throw PathError(fmt::format("relative path without a root folder: {}", p));
  return ResolveAbsolute(p);
}

std::string ReadAllText(std::string_view path, size_t cap) {
  std::string data = ReadFile(path, cap);
  if (StartsWith(data, "\xEF\xBB\xBF")) data.erase(0, 3);
  return data;
}

std::vector<uint8_t> ReadAllBytes(std::string_view path, size_t cap) {
  std::string data = ReadFile(path, cap);
  return std::vector<uint8_t>(data.begin(), data.end());
}

void WriteAllText(std::string_view path, std::string_view text) { WriteAtomic(path, text.data(), text.size()); }
void WriteAllBytes(std::string_view path, const std::vector<uint8_t>& bytes) {
  WriteAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Exists(std::string_view path) {
  std::error_code ec;
  // The error code makes a failed lookup read as false instead of throwing; a bad path still
  // throws PathError.
  return fs::is_regular_file(Resolve(path), ec);
}

bool Present(std::string_view path) { return platform_files::Present(Resolve(path)); }

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(Resolve(path), ec);
}

bool Delete(std::string_view path) {
  std::string file = Resolve(path);
  std::error_code ec;
  // Refused up front because fs::remove would take away an empty folder.
  if (fs::is_directory(file, ec)) throw FileError(fmt::format("cannot delete {}: a folder", file));
  bool removed = fs::remove(file, ec);
  if (ec) throw FileError(fmt::format("cannot delete {}: {}", file, Describe(ec)));
  return removed;
}

void CreateDirectory(std::string_view path) {
  std::string dir = Resolve(path);
  // Inside a root, whatever is no folder where one goes is the client's (a download's folder): kept aside.
  if (std::string error = platform_files::MakeFolder(dir, RootOf(dir)); !error.empty()) throw FileError(error);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw FileError(fmt::format("cannot create folder {}: {}", dir, Describe(ec)));
}

bool DeleteDirectory(std::string_view path) {
  std::string dir = Resolve(path);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  fs::remove_all(dir, ec);
  if (ec) throw FileError(fmt::format("cannot delete folder {}: {}", dir, Describe(ec)));
  return true;
}

}  // namespace engine::files
