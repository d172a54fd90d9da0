#pragma once
// Finding, showing and writing the named parts of the recharge screens.
#include <charconv>
#include <memory>
#include <string>

#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace google::protobuf {
class Message;
}

namespace varel::game::recharge {

inline engine::GameObject* Part(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}
template <class T>
T* PartOf(engine::Transform* root, const std::string& path) {
  engine::GameObject* go = Part(root, path);
  return go ? go->GetComponent<T>() : nullptr;
}
inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Write(engine::GameObject* go, const std::string& text) {
  if (auto* label = go ? go->GetComponent<engine::Text>() : nullptr) label->text(text);
}
inline std::shared_ptr<ConstantModel> ConstantRow(const std::string& id) {
  auto constants = ConstantDB::gi();
  return constants ? constants->GetDataById(id) : nullptr;
}

// Reward types and item types the reward cells tell apart.
inline constexpr int kItemReward = 1, kClothItem = 1;

// A whole decimal int32: no sign-less garbage, no trailing text, nothing empty.
inline bool ParseInt(const std::string& text, int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}
inline std::string TwoDigits(long long n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }
// The sprite at its own size.
inline void SetImage(engine::GameObject* go, engine::Sprite* sprite) {
  if (auto* image = go ? go->GetComponent<engine::Image>() : nullptr) {
    image->sprite(sprite);
    image->SetNativeSize();
  }
}
inline std::shared_ptr<ItemModel> ItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}
// A message as JSON for the logs.
std::string AsJson(const google::protobuf::Message& msg);

}  // namespace varel::game::recharge
