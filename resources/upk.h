#pragma once
// The folder packer: a folder tree as one pack file and back. Pack file (32-bit signed little-endian
// integers): count; then per file id, startPos (absolute), size, pathLength and the path (UTF-8, "/"
// separators, relative); then the contents in id order without gaps.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace varel::game::Compress {

namespace Info {
using ProgressDelegate = std::function<void(const std::string& file, int64_t fileSize, int64_t processSize)>;
using CompletedDelegate = std::function<void(const std::string& file)>;
struct UPKFileInfo {
  std::string inpath, outpath;
  ProgressDelegate progressDelegate;
  CompletedDelegate completedDelegate;
};
}  // namespace Info

class UPK {
 public:
  struct CodeProgress {
    Info::ProgressDelegate m_ProgressDelegate;
    Info::CompletedDelegate m_CompletedDelegate;
    void SetProgressPercent(const std::string& file, int64_t fileSize, int64_t processSize) const {
      if (m_ProgressDelegate) m_ProgressDelegate(file, fileSize, processSize);
    }
    void SetCompleted(const std::string& file) const {
      if (m_CompletedDelegate) m_CompletedDelegate(file);
    }
  };
  struct OneFileInfor {
    int32_t id = 0, startPos = 0, size = 0, pathLength = 0;
    std::string path;
    std::string data;
  };

  // Throw std::exception for unreadable files or a broken pack (the completion is then not called). An
  // entry whose path would leave `outpath` (absolute, "..", "\") is refused with an error and not written.
  static void PackFolder(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                         Info::CompletedDelegate completed);
  static void UnPackFolder(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                           Info::CompletedDelegate completed);
  // The same on a new thread each; the callbacks run on that thread, and an error is logged there.
  static void PackFolderAsync(const std::string& inpath, const std::string& outpath, Info::ProgressDelegate progress,
                              Info::CompletedDelegate completed);
  static void UnPackFolderAsync(const std::string& inpath, const std::string& outpath,
                                Info::ProgressDelegate progress, Info::CompletedDelegate completed);
};

}  // namespace varel::game::Compress

namespace varel::game {

// Recursive file searches, depth first in the order the file system lists the entries.
class FileUitls {
 public:
  using Entries = std::vector<std::filesystem::directory_entry>;
  static void FindAllFile(Entries& files, const std::string& path);
  static void FindFilesWithTheExtension(Entries& files, const std::string& path, const std::string& extension);
  static void FindFilesWithTheExtensionAndName(Entries& files, const std::string& path, const std::string& extension,
                                               const std::string& fileName);
  // Files whose name contains none of the texts, each listed once.
  static void FindAllFileWithoutTheExtensionName(Entries& files, const std::string& path,
                                                 const std::vector<std::string>& extensionName);
};

}  // namespace varel::game
