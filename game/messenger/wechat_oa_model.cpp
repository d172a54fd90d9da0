/*
 * Moves an official account's article between JSON text and memory. Loading runs from
 * DeserializeLoad through LoadText to FromJson, and the members are replaced only after a whole
 * article was parsed, so a failed load changes nothing. Saving runs through HandleEmpty and
 * ToJson, so the blank elements are gone from the model in memory as well as from the file. An
 * unset string stays distinct from an empty one in both directions, as null against "".
 */
#include "game/messenger/wechat_oa_model.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "game/messenger/lookups.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

using nlohmann::ordered_json;

ordered_json TextOrNull(const std::optional<std::string>& text) { return text ? ordered_json(*text) : ordered_json(); }

// A member that is absent, null or of another type reads as unset. Without the type check, get
// would throw on a number or a null.
std::optional<std::string> TextAt(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

int IntAt(const nlohmann::json& object, const char* key, int fallback) {
  return engine::JsonMemberInt(object, key, fallback).value_or(fallback);
}

// The two loaders want different names: the resource manager's path carries the ".json" ending,
// the plain resources path does not.
const engine::TextAsset* LoadText(const std::string& path) {
  if (ResourceManager::gi()) return messenger::LoadOrNull<engine::TextAsset>(path + ".json");
  return ResourceManager::LoadByResources<engine::TextAsset>(path);
}

}  // namespace

bool WeChatOAModel::DeserializeLoad(const std::string& name) {
  const std::string path = PATH_HEADER + name;
  engine::console::Log("reading:" + path);
  const engine::TextAsset* file = LoadText(path);
  auto loaded = file ? FromJson(file->text()) : std::nullopt;
  if (!loaded) {
    engine::console::Error("WeChatOAModel: no article at " + path);
    return false;
  }
  // The name kept is the one written inside the file, not the one asked for, and SerializeSave
  // builds its target from it.
  fileName = loaded->fileName;
  bodyList = std::move(loaded->bodyList);
  head = loaded->head;
  return true;
}

std::optional<WeChatOAModel> WeChatOAModel::FromJson(const std::string& text) {
  // With exceptions switched off, malformed text gives a discarded value, which is not an object,
  // so the next check covers both bad JSON and a wrong top level.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  WeChatOAModel model;
  model.fileName = TextAt(doc, "fileName");
  if (auto h = doc.find("head"); h != doc.end() && h->is_object())
    model.head = Head{TextAt(*h, "title"), TextAt(*h, "author"), TextAt(*h, "tag")};
  if (auto body = doc.find("bodyList"); body != doc.end() && body->is_array()) {
    for (const auto& element : *body) {
      if (!element.is_object()) continue;
      // A missing type reads as 0, a picture. Other numbers than 0 and 1 are kept as they come,
      // and HandleEmpty leaves such elements alone.
      Field field(static_cast<FieldType>(IntAt(element, "fieldType", 0)));
      field.fontSize = IntAt(element, "fontSize", 30);
      field.alignment = IntAt(element, "alignment", 0);
      field.text = TextAt(element, "text");
      field.spritePath = TextAt(element, "spritePath");
      model.bodyList.push_back(std::move(field));
    }
  }
  return model;
}

std::string WeChatOAModel::ToJson() const {
  ordered_json doc;
  doc["fileName"] = TextOrNull(fileName);
  // No head is written as null, which FromJson reads back as no head; a head with unset parts is
  // written as an object holding nulls.
  if (head) {
    ordered_json h;
    h["title"] = TextOrNull(head->title);
    h["author"] = TextOrNull(head->author);
    h["tag"] = TextOrNull(head->tag);
    doc["head"] = std::move(h);
  } else {
    doc["head"] = nullptr;
  }
  doc["bodyList"] = ordered_json::array();
  for (const Field& field : bodyList) {
    ordered_json f;
    f["fieldType"] = static_cast<int>(field.fieldType);
    f["fontSize"] = field.fontSize;
    f["alignment"] = field.alignment;
    f["text"] = TextOrNull(field.text);
    f["spritePath"] = TextOrNull(field.spritePath);
    doc["bodyList"].push_back(std::move(f));
  }
  return doc.dump();
}

void WeChatOAModel::HandleEmpty() {
  std::erase_if(bodyList, [](const Field& f) {
    if (f.fieldType == FieldType::Text) return !f.text || f.text->empty();
    if (f.fieldType == FieldType::Image) return !f.spritePath || f.spritePath->empty();
    return false;
  });
}

void WeChatOAModel::Init() {
  // The head is present but blank afterwards, not absent, and fileName is kept.
  head = Head{};
  bodyList.clear();
}

void WeChatOAModel::SerializeSave() {
  HandleEmpty();
  const std::filesystem::path target =
      std::filesystem::path(engine::app::AssetsPath()) / "Resources/WechatData/OAData" / (fileName.value_or("") + ".json");
  engine::console::Log("saving:" + target.string());
  // The error code keeps an existing folder or a file not there yet from throwing. It is not
  // looked at, since a folder that cannot be used shows up when the stream fails to open.
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::remove(target, ec);
  std::ofstream out(target, std::ios::binary);
  out << ToJson();
  if (!out) engine::console::Error("WeChatOAModel: could not write " + target.string());
}

}  // namespace varel::game
