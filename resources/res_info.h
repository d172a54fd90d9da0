#pragma once
// One entry of the resource lists (full list, base list, update lists, loaded-file list): a JSON object
// mapping a relative name to {"ver", "packageVer", "resType", "md5", "len"}, kept in file order.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varel::game {

struct ResInfo {
  // Inserted into the cached file name; -1: the plain name.
  int ver = -1;
  // The app version from which the package carries the file (empty: every package).
  std::string packageVer;
  // 2: required; any other: on demand.
  int resType = 0;
  std::string md5;
  int64_t len = 0;
};

using ResPair = std::pair<std::string, ResInfo>;

// An insertion-ordered list of entries by name; finding and setting an entry take constant time, so a list of
// hundreds of thousands of entries reads and writes in time linear in its size.
class ResList {
 public:
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const ResInfo* Find(const std::string& name) const;
  bool Contains(const std::string& name) const { return Find(name) != nullptr; }
  // Replaces the entry of that name in place, or appends it.
  void Set(std::string name, ResInfo info);
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  const std::vector<ResPair>& entries() const { return entries_; }

  // Throws std::exception for a text that is no JSON object of entries.
  static ResList Parse(const std::string& json);
  // Indented JSON.
  std::string Dump() const;

 private:
  std::vector<ResPair> entries_;
  // Name -> position in entries_.
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace varel::game
