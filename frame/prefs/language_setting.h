#pragma once
// The few texts needed before the localised text table exists (loading steps, network errors, the
// download question, confirm and cancel), one text per language column, from the built-in settings
// asset "ScriptableObjects/LanguageSetting".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace varel::game {

class LanguageSetting : public engine::Reflected {
 public:
  static constexpr const char* kPath = "ScriptableObjects/LanguageSetting";
  enum class LanguageType : int32_t { Simplified = 0, Traditional = 1 };
  struct LanguageModel {
    std::string key;
    std::vector<std::string> value;  // one per language column, in LanguageType order
  };

  LanguageType type = LanguageType::Simplified;
  std::vector<LanguageModel> datas;
  std::map<std::string, std::string> map;  // texts looked up so far, placeholders not replaced
  std::string result;

  // Loaded on first use and kept; null while the asset is missing.
  static std::shared_ptr<LanguageSetting> gi();

  // The key's text in the selected column with "{value1}", "{value2}", ... replaced by values in order;
  // "" (logged) when no row has the key or its text is empty.
  std::string GetText(const std::string& key, const std::vector<std::string>& values = {});
};

}  // namespace varel::game
