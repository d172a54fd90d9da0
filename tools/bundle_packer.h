#pragma once
// Writes asset bundle files: the 13-byte prefix, then a zip of the asset files and their manifest.
#include <stdexcept>
#include <string>
#include <vector>

namespace varel::tools {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BundleEntry {
  std::string name;   // relative to the asset tree, with its extension
  std::string bytes;  // the file as the resources would read it
};

// The bundle file's bytes. Throws PackError for a name that climbs out of the tree or repeats.
std::string MakeBundle(const std::vector<BundleEntry>& entries);
// MakeBundle of the files `names` under `root`, written to `out` (folders made). Throws PackError.
void PackBundle(const std::string& root, const std::vector<std::string>& names, const std::string& out);

}  // namespace varel::tools
