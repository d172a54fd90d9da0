#include "resources/file_helper.h"

#include "engine/assets/files.h"

namespace varel::game {

void FileHelper::CreateTxtFile(const std::string& path, const std::string& name, const std::string& text) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    throw engine::PathError("not a plain file name: '" + name + "'");
  engine::files::CreateDirectory(path);
  std::string folder = path;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // Replaced as a whole (written beside it, then renamed), so a reader never sees half a file.
  engine::files::WriteAllText(folder + name, text + "\n");
}

}  // namespace varel::game
