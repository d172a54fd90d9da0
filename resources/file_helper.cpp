/*
 * Creates, reads, measures, checks and deletes files for the resource code, on paths built from a
 * folder and a name. The functions keep no state between calls, so no order of calls is needed.
 * How folder and name are joined differs: CreateTxtFile adds a slash only where one is lacking,
 * LoadTxtFile and GetFileSize add none, and the others that take a name put one in
 * unconditionally.
 */
#include "resources/file_helper.h"

#include <filesystem>
#include <sstream>

#include "core/utils/hash_random.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/files.h"
#include "resources/content_caps.h"

namespace varel::game {

namespace fs = std::filesystem;

namespace {
// An empty path gives the bare name, since a leading slash would turn it into an absolute path;
// "data" and "data/" both give "data/a.txt".
std::string Joined(const std::string& path, const std::string& name) {
  return path.empty() || path.back() == '/' ? path + name : path + "/" + name;
}
}  // namespace

std::string FileHelper::CreateFolder(const std::string& path, const std::string& FolderName) {
  const std::string folder = path + "/" + FolderName;
  engine::files::CreateDirectory(folder);
  return folder;
}

void FileHelper::CreateTxtFile(const std::string& path, const std::string& name, const std::string& text) {
  // Checked before the folder is made, so a refused name leaves nothing on disk and no name can
  // lead out of `path`.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    throw engine::PathError("not a plain file name: '" + name + "'");
  engine::files::CreateDirectory(path);
  // Replaced as a whole (written beside it, then renamed), so a reader never sees half a file.
  engine::files::WriteAllText(Joined(path, name), text + "\n");
}

std::optional<std::vector<std::string>> FileHelper::LoadTxtFile(const std::string& path, const std::string& name) {
  std::string why;
  const std::optional<std::string> text = engine::platform_files::ReadAll(path + name, &why, ContentCap::kContent);
  if (!text) {
    engine::console::Error("cannot open " + path + name + ": " + why);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    // getline splits at the line feed alone, so "a\r\nb" would otherwise keep the carriage return
    // on "a". Blank lines stay in the result as empty strings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int64_t FileHelper::GetAllFileSize(const std::string& filePath) {
  std::error_code ec;
  if (!fs::is_directory(filePath, ec)) return 0;
  int64_t total = 0;
  // Rounding is done per file: two files of 2000 bytes give 1 + 1 = 2, not 3.
  for (const auto& entry : fs::recursive_directory_iterator(filePath, ec))
    if (entry.is_regular_file(ec)) total += static_cast<int64_t>(entry.file_size(ec) / 1024);
  return total;
}

int64_t FileHelper::GetFileSize(const std::string& FilePath, const std::string& FileName) {
  std::error_code ec;
  if (!fs::is_directory(FilePath, ec) || !fs::is_regular_file(FilePath + FileName, ec)) return 0;
  return static_cast<int64_t>(fs::file_size(FilePath + FileName, ec) / 1024);
}

void FileHelper::CreateAssetBundleFile(const std::string& path, const std::string& fileName, const uint8_t* bytes,
                                       size_t length) {
  const std::string file = path + "/" + fileName;
  // An existing file is kept whatever it holds, so a changed bundle has to be deleted before it
  // can be written anew.
  if (engine::files::Exists(file)) return;
  // The one whole-file writer: written beside it and renamed, never through a link or a second name.
  engine::files::WriteAllText(file, std::string_view(reinterpret_cast<const char*>(bytes), length));
}

bool FileHelper::CheckFile(const std::string& path, const std::string& md5) {
  if (!engine::files::Exists(path)) return false;
  std::optional<std::string> actual = Utils::BuildFileMd5(path);
  return actual && engine::ToLower(*actual) == engine::ToLower(md5);
}

void FileHelper::DeleteSameAsset(const std::string& path, const std::string& file) { DeleteFile(path, file); }

void FileHelper::DeleteFile(const std::string& path, const std::string& name) {
  engine::files::Delete(path + "/" + name);
}

void FileHelper::DelectDir(const std::string& path) {
  try {
    std::error_code ec;
    // The throwing form of remove_all is used so that a failure reaches the catch below; the
    // caller learns of it only through the log.
    if (fs::exists(path, ec)) fs::remove_all(path);
  } catch (const std::exception& e) {
    engine::console::Error(e.what());
  }
}

}  // namespace varel::game
