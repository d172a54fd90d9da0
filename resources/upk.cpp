/*
 * Packs a folder tree into one file and unpacks it again, and searches folders recursively.
 * Packing reads all files into memory, computes their positions, then writes the header and the
 * contents; unpacking reads and checks the whole header before it writes the first file. Both
 * write through one output wrapper that throws on failure, and both report progress per chunk and
 * completion only after the last close. The asynchronous forms run the same functions on a
 * detached thread and turn exceptions into log lines.
 */
#include "resources/upk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/files.h"

namespace varel::game::Compress {

namespace fs = std::filesystem;

namespace {

// Also the progress step: the callback runs once per chunk written, so a larger value means fewer
// calls.
constexpr size_t kChunk = 1024;

// Shifts the unsigned value, so negative numbers are written as their plain bit pattern, lowest
// byte first. GetInt is the inverse.
void PutInt(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xff);
}

// A file written in place, through the platform's one open for the files the client writes (no link
// followed, no second name written through). Throws std::runtime_error.
class PlainOut {
 public:
  // The caller's flags decide what happens to an existing file: O_TRUNC empties it, O_EXCL makes
  // the open fail. If this throws, the destructor does not run, and there is no descriptor to
  // close.
  PlainOut(std::string path, int flags) : path_(std::move(path)) {
    std::string why;
    fd_ = engine::platform_files::OpenPlain(path_, O_WRONLY | O_CREAT | flags, 0644, why);
    if (fd_ < 0) throw std::runtime_error("cannot write " + path_ + ": " + why);
  }
  // Covers the way out through an exception. The result of close is ignored here, so the normal
  // path calls Close() to learn of an error.
  ~PlainOut() {
    if (fd_ >= 0) ::close(fd_);
  }
  PlainOut(const PlainOut&) = delete;
  PlainOut& operator=(const PlainOut&) = delete;
  void Write(const char* data, size_t size) {
    // WriteFully gives 0 on success and otherwise an errno value, which becomes the message.
    if (const int err = engine::platform_files::WriteFully(fd_, data, size))
      throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(err));
  }
  void Close() {
    // fd_ is set to -1 before the result is known, so the destructor does not close the same
    // number again even when close fails. Call it once: a second call would close -1 and throw.
    if (::close(std::exchange(fd_, -1)) != 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }

 private:
  std::string path_;
  int fd_ = -1;
};

int32_t GetInt(std::ifstream& in) {
  // Unsigned bytes, because a signed 0x80 or above would be sign-extended and spoil the higher
  // bytes when combined.
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) throw std::runtime_error("the pack ends early");
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// A packed path writes under the target folder only as a relative path without "." or ".." segments.
bool SafePath(const std::string& path) {
  // A backslash is refused anywhere, and so is a NUL, since a C path would end there and name a
  // different file from the one checked.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
    return false;
  // ".." is refused even where the result would stay inside, so "a/../b" fails too; no path has to
  // be resolved to decide.
  for (const std::string& part : engine::Split(path, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Only files are listed, so a folder without packable files leaves no trace in the pack. A file
// called just ".meta" has no extension by the standard library's rules and is kept.
void Collect(const fs::path& folder, std::vector<fs::path>& out) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory())
      Collect(entry.path(), out);
    else if (entry.is_regular_file() && entry.path().extension() != ".meta")
      out.push_back(entry.path());
  }
}

}  // namespace

// Holds the contents of all files in memory at once. They are read before the output is opened, so
// an unreadable or oversized input leaves an earlier pack at outpath as it was.
void UPK::PackFolder(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                     Info::CompletedDelegate completed) {
  CodeProgress code{std::move(progress), std::move(completed)};
  // Everything up to the last slash is cut from the packed paths: "/d/src" gives "src/a.txt",
  // while "/d/src/" gives "a.txt".
  const std::string prefix = inpath.substr(0, inpath.find_last_of('/') == std::string::npos ? 0 : inpath.find_last_of('/'));
  std::vector<fs::path> found;
  Collect(inpath, found);
  std::vector<OneFileInfor> files;
  int64_t total = 0;
  for (const fs::path& file : found) {
    OneFileInfor info;
    info.id = static_cast<int32_t>(files.size());
    info.path = engine::ReplaceAll(engine::ReplaceAll(file.string(), "\\", "/"), prefix + "/", "");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    info.data.assign(std::istreambuf_iterator<char>(in), {});
    if (info.data.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("too large to pack: " + file.string());
    info.size = static_cast<int32_t>(info.data.size());
    info.pathLength = static_cast<int32_t>(info.path.size());
    total += info.size;
    files.push_back(std::move(info));
  }
  // The contents follow the complete header, so all path lengths must be known first. With
  // "src/a.txt" (9) and "src/sub/b.bin" (13) the header takes 4 + 25 + 29 = 58 bytes; if the first
  // file has 3000 bytes, they start at 58 and 3058.
  int64_t pos = 4;
  for (const auto& f : files) pos += 16 + f.pathLength;
  for (auto& f : files) {
    // Tested in 64 bits before the cast, so no startPos can wrap to a negative number.
    if (pos > INT32_MAX) throw std::runtime_error("the pack would exceed 2 GiB");
    f.startPos = static_cast<int32_t>(pos);
    pos += f.size;
  }
  std::string header;
  PutInt(header, static_cast<int32_t>(files.size()));
  for (const auto& f : files) {
    PutInt(header, f.id);
    PutInt(header, f.startPos);
    PutInt(header, f.size);
    PutInt(header, f.pathLength);
    header += f.path;
  }
  PlainOut out(outpath, O_TRUNC);
  out.Write(header.data(), header.size());
  int64_t done = 0;
  for (const auto& f : files)
    for (size_t at = 0; at < f.data.size(); at += kChunk) {
      // The last chunk is the remainder. An empty file does not enter the loop and so causes no
      // progress call.
      const size_t n = std::min(kChunk, f.data.size() - at);
      out.Write(f.data.data() + at, n);
      done += static_cast<int64_t>(n);
      code.SetProgressPercent(outpath, total, done);
    }
  // Closed before completion is reported, so an error that shows up only at close throws instead
  // of passing as success.
  out.Close();
  code.SetCompleted(outpath);
  engine::console::Log("打包完成: " + outpath);
}

void UPK::UnPackFolder(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                       Info::CompletedDelegate completed) {
  CodeProgress code{std::move(progress), std::move(completed)};
  std::ifstream in(inpath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + inpath);
  in.seekg(0, std::ios::end);
  const int64_t packSize = static_cast<int64_t>(in.tellg());
  in.seekg(0);
  const int32_t count = GetInt(in);
  // An entry takes at least 16 bytes, so a count that cannot fit is refused before the loop. The
  // product is formed in 64 bits because a large count times 16 would overflow 32.
  if (count < 0 || static_cast<int64_t>(count) * 16 > packSize) throw std::runtime_error("a broken pack: " + inpath);
  std::vector<OneFileInfor> files;
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    OneFileInfor f;
    f.id = GetInt(in);
    f.startPos = GetInt(in);
    f.size = GetInt(in);
    f.pathLength = GetInt(in);
    // The sum is taken in 64 bits: startPos 2147483647 with size 1 would overflow otherwise. These
    // bounds keep the later seeks and reads within the pack, and limit the path buffer allocated
    // next to the size of the pack.
    if (f.pathLength < 0 || f.size < 0 || f.startPos < 0 || static_cast<int64_t>(f.startPos) + f.size > packSize ||
        f.pathLength > packSize)
      throw std::runtime_error("a broken pack: " + inpath);
    f.path.resize(static_cast<size_t>(f.pathLength));
    if (!in.read(f.path.data(), f.pathLength)) throw std::runtime_error("the pack ends early");
    // Counts refused entries as well, so after a refusal the reported progress ends below the
    // total.
    total += f.size;
    files.push_back(std::move(f));
  }
  int64_t done = 0;
  std::vector<char> buffer(kChunk);
  for (const auto& f : files) {
    if (!SafePath(f.path)) {
      engine::console::Error("Pack entry refused, it would leave the folder: " + f.path);
      continue;
    }
    // Plain joining of text: outpath needs its own trailing slash, or its last part merges with
    // the first part of the packed path.
    const fs::path target = fs::path(outpath + f.path);
    fs::create_directories(target.parent_path());
    // Made new: whatever had the name (a link included) goes, never written through.
    fs::remove(target);
    // O_EXCL makes the open fail if something takes the name again after the removal. If a pack
    // lists one path twice, the later entry replaces the earlier.
    PlainOut out(target.string(), O_EXCL);
    // startPos is absolute, so entries are found by position, whatever order the contents have and
    // whether or not earlier ones were skipped.
    in.seekg(f.startPos);
    for (int32_t left = f.size; left > 0;) {
      const int32_t n = std::min<int32_t>(left, static_cast<int32_t>(kChunk));
      if (!in.read(buffer.data(), n)) throw std::runtime_error("the pack ends early");
      out.Write(buffer.data(), static_cast<size_t>(n));
      left -= n;
      done += n;
      code.SetProgressPercent(inpath, total, done);
    }
    out.Close();
  }
  in.close();
  // Both callbacks receive the path of the pack, not of the output folder. Completion is reported
  // even if some entries were refused.
  code.SetCompleted(inpath);
  engine::console::Log("解包完成: " + inpath);
}

void UPK::PackFolderAsync(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                          Info::CompletedDelegate completed) {
  // Copies the paths and delegates, so the caller's arguments may go away at once. The thread
  // cannot be joined, so whatever the delegates refer to must outlive the work. An exception
  // leaving the thread would end the process, hence the handler; the completion delegate is not
  // called after an error.
  std::thread([=] {
    try {
      PackFolder(inpath, outpath, progress, completed);
    } catch (const std::exception& e) {
      engine::console::Error("Packing " + inpath + " failed: " + e.what());
    }
  }).detach();
}

void UPK::UnPackFolderAsync(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                            Info::CompletedDelegate completed) {
  // Same copying and lifetime rules as for packing. Files unpacked before an error stay on disk.
  std::thread([=] {
    try {
      UnPackFolder(inpath, outpath, progress, completed);
    } catch (const std::exception& e) {
      engine::console::Error("Unpacking " + inpath + " failed: " + e.what());
    }
  }).detach();
}

}  // namespace varel::game::Compress

namespace varel::game {

namespace fs = std::filesystem;

namespace {
bool EndsWithText(const std::string& text, const std::string& suffix) {
  // The size test must come first, since the subtraction would wrap for a text shorter than the
  // suffix. An empty suffix matches everything.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// Appends to files without clearing it, as the other searches do, so results of several calls can
// be gathered in one list. A missing folder makes the iterator throw.
void FileUitls::FindAllFile(Entries& files, const std::string& path) {
  for (const auto& entry : fs::directory_iterator(path)) {
    if (entry.is_directory())
      FindAllFile(files, entry.path().string());
    else
      files.push_back(entry);
  }
}

void FileUitls::FindFilesWithTheExtension(Entries& files, const std::string& path, const std::string& extension) {
  for (const auto& entry : fs::directory_iterator(path)) {
    // No skip after the recursion: a folder whose own name ends in the extension is listed too,
    // after its contents. With an empty extension all folders are listed.
    if (entry.is_directory()) FindFilesWithTheExtension(files, entry.path().string(), extension);
    if (extension.empty() || EndsWithText(entry.path().string(), extension)) files.push_back(entry);
  }
}

void FileUitls::FindFilesWithTheExtensionAndName(Entries& files, const std::string& path, const std::string& extension,
                                                 const std::string& fileName) {
  for (const auto& entry : fs::directory_iterator(path)) {
    if (entry.is_directory()) {
      FindFilesWithTheExtensionAndName(files, entry.path().string(), extension, fileName);
      continue;
    }
    const std::string full = entry.path().string();
    // fileName is given without the extension: "Hero.prefab" matches ".prefab" and "Hero". The
    // extension is removed wherever it occurs, so "a.txt.txt" is compared as "a".
    if (EndsWithText(full, extension) && engine::ReplaceAll(entry.path().filename().string(), extension, "") == fileName)
      files.push_back(entry);
  }
}

void FileUitls::FindAllFileWithoutTheExtensionName(Entries& files, const std::string& path,
                                                   const std::vector<std::string>& extensionName) {
  for (const auto& entry : fs::directory_iterator(path)) {
    if (entry.is_directory()) {
      FindAllFileWithoutTheExtensionName(files, entry.path().string(), extensionName);
      continue;
    }
    const std::string name = entry.path().filename().string();
    bool excluded = false;
    // The texts match anywhere in the name, not just at its end: ".meta" also excludes
    // "x.meta.txt". Empty texts are skipped because they would be found in every name and exclude
    // all files.
    for (const auto& text : extensionName) excluded = excluded || (!text.empty() && name.find(text) != std::string::npos);
    if (!excluded) files.push_back(entry);
  }
}

}  // namespace varel::game
