#pragma once
// Small text files of the local data folder.
#include <string>

namespace varel::game {

class FileHelper {
 public:
  // Writes `text` and a line end as the file `name` in folder `path` (created when missing), replacing
  // any file there. `name` must be a plain file name. Throws engine::FileError / engine::PathError.
  static void CreateTxtFile(const std::string& path, const std::string& name, const std::string& text);
};

}  // namespace varel::game
