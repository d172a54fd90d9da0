/*
 * Looks up texts by key in a settings asset that is loaded once and shared through gi(). GetText
 * takes the text from its cache or from the first matching row, then fills the numbered
 * placeholders in the member result and returns a copy. A reset handler drops the shared object,
 * so the next gi() loads it again.
 */
#include "frame/prefs/language_setting.h"

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "frame/frame_resets.h"

namespace varel::game {
namespace {

std::shared_ptr<LanguageSetting>& Loaded() {
  static std::shared_ptr<LanguageSetting> loaded;
  return loaded;
}

}  // namespace

std::shared_ptr<LanguageSetting> LanguageSetting::gi() {
  if (!Loaded()) {
    // A failed load leaves the pointer null, so the next call tries again.
    if (auto* asset = engine::resources::Load<engine::DataAsset>(kPath)) Loaded() = asset->As<LanguageSetting>();
  }
  return Loaded();
}

std::string LanguageSetting::GetText(const std::string& key, const std::vector<std::string>& values) {
  result.clear();
  if (auto it = map.find(key); it != map.end()) {
    result = it->second;
  } else {
    for (const LanguageModel& row : datas) {
      if (row.key != key) continue;
      const auto column = static_cast<size_t>(type);
      // A row with too few columns gives "": with one text and type Traditional (1), 1 < 1 is
      // false.
      result = column < row.value.size() ? row.value[column] : "";
      // Cached before the placeholders are filled, so each call can insert its own values.
      map[key] = result;
      break;
    }
  }
  if (result.empty()) {
    engine::console::Error("no finded languagesetting text:" + key);
    return "";
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string placeholder = "{value" + std::to_string(i + 1) + "}";
    // The search resumes after the inserted text, so a value that contains its own placeholder
    // cannot loop forever.
    for (size_t at = result.find(placeholder); at != std::string::npos;
         at = result.find(placeholder, at + values[i].size()))
      result.replace(at, placeholder.size(), values[i]);
  }
  return result;
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::LanguageSetting::LanguageType,
                     {{"Simplified", varel::game::LanguageSetting::LanguageType::Simplified},
                      {"Traditional", varel::game::LanguageSetting::LanguageType::Traditional}});

ENGINE_REGISTER(varel::game::LanguageSetting::LanguageModel, void) {
  using M = varel::game::LanguageSetting::LanguageModel;
  t.Field("key", &M::key);
  t.Field("value", &M::value);
}

// map and result are not registered: GetText fills them at run time.
ENGINE_REGISTER(varel::game::LanguageSetting, void) {
  using varel::game::LanguageSetting;
  t.Field("type", &LanguageSetting::type);
  t.Field("datas", &LanguageSetting::datas);
}

namespace varel::game::resets {
// The setting is read again after an engine reset.
void Language() { engine::loop::AddResetHandler([] { Loaded().reset(); }); }
}  // namespace varel::game::resets
