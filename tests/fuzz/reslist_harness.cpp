// The content host's resource lists (full, base and update lists): a refused list throws with a message, an
// accepted one writes out and reads back the same entries in the same order.
#include <string>

#include "resources/res_info.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

int FuzzResList(const uint8_t* data, size_t size) {
  constexpr const char* kReader = "reslist";
  game::ResList list;
  try {
    list = game::ResList::Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception& e) {
    CheckRefusal(kReader, e.what());
    return 0;
  }
  game::ResList back = game::ResList::Parse(list.Dump());
  Check(back.size() == list.size(), kReader, "a written list reads back with another size");
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& [name, info] = list.entries()[i];
    const auto& [name2, info2] = back.entries()[i];
    Check(name == name2 && info.ver == info2.ver && info.packageVer == info2.packageVer &&
              info.resType == info2.resType && info.md5 == info2.md5 && info.len == info2.len,
          kReader, "a written list reads back different");
    Check(list.Find(name) != nullptr, kReader, "a listed name is not found");
  }
  return 0;
}

}  // namespace varel::fuzz
