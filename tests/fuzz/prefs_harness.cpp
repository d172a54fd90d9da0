// The stored preferences file as the client finds it on the device: read on first use, every key read as
// each type, a change saved (the unreadable file moved aside first) and read back.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/prefs.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

int FuzzPrefs(const uint8_t* data, size_t size) {
  Setup();
  constexpr const char* kReader = "prefs";
  const std::string path = engine::Prefs::FilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Prefs::Reload();
  for (const char* key : {"", "key", "Language", "volume", "AccountStore:"}) {
    if (!engine::Prefs::HasKey(key)) continue;
    (void)engine::Prefs::GetInt(key, 7);
    (void)engine::Prefs::GetFloat(key, 7.0f);
    (void)engine::Prefs::GetString(key, "x");
  }
  // Texts the client stores are UTF-8 (the file is JSON); the input's printable bytes make one.
  std::string text;
  for (size_t i = 0; i < size && text.size() < 64; ++i)
    if (data[i] >= 0x20 && data[i] < 0x7f) text += static_cast<char>(data[i]);
  engine::Prefs::SetInt("fuzz.written", 41);
  engine::Prefs::SetString("fuzz.text", text);
  Check(engine::Prefs::Save(), kReader, "a save failed");
  engine::Prefs::Reload();
  Check(engine::Prefs::GetInt("fuzz.written") == 41, kReader, "a saved value did not read back");
  Check(engine::Prefs::GetString("fuzz.text") == text, kReader, "a saved text did not read back");
  // The moved-aside copies pile up over a run; the reader's contract is about the file in use.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    if (entry.path().filename().string().rfind("prefs.json.corrupt", 0) == 0) std::filesystem::remove(entry.path());
  return 0;
}

}  // namespace varel::fuzz
