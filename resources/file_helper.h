#pragma once
// Small file operations of the resource code: folders, text files, bundle files, sizes, the MD5 check and
// deletes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varel::game {

class FileHelper {
 public:
  // path + "/" + FolderName, made when missing.
  static std::string CreateFolder(const std::string& path, const std::string& FolderName);
  // Writes `text` and a line end as the file `name` in folder `path` (created when missing), replacing
  // any file there. `name` must be a plain file name. Throws engine::FileError / engine::PathError.
  static void CreateTxtFile(const std::string& path, const std::string& name, const std::string& text);
  // The lines of path + name (path ends with "/"); nullopt, logged, when it cannot be read.
  static std::optional<std::vector<std::string>> LoadTxtFile(const std::string& path, const std::string& name);
  // Sizes in KB, each file's bytes / 1024 rounded down; 0 when missing.
  static int64_t GetAllFileSize(const std::string& filePath);
  static int64_t GetFileSize(const std::string& FilePath, const std::string& FileName);
  // Creates path + "/" + fileName with the first `length` bytes, only when it does not exist.
  static void CreateAssetBundleFile(const std::string& path, const std::string& fileName, const uint8_t* bytes,
                                    size_t length);
  // The file exists and its MD5 (hexadecimal, any case) equals `md5`, whatever the case of either.
  static bool CheckFile(const std::string& path, const std::string& md5);
  static void DeleteSameAsset(const std::string& path, const std::string& file);
  static void DeleteFile(const std::string& path, const std::string& name);
  // The folder and everything in it; errors are logged.
  static void DelectDir(const std::string& path);
};

}  // namespace varel::game
