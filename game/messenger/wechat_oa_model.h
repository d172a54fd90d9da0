#pragma once
// An official account's article as its file holds it ("WechatData/OAData/<name>.json"): the title bar and
// the body of texts and pictures. The phone reads it; the authoring side also tidies, saves and
// translates it.
#include <optional>
#include <string>
#include <vector>

namespace varel::game {

class WeChatOAModel {
 public:
  static constexpr const char* PATH_HEADER = "WechatData/OAData/";

  enum class FieldType { Image = 0, Text = 1 };

  struct Head {
    std::optional<std::string> title, author, tag;
  };

  struct Field {
    FieldType fieldType = FieldType::Image;
    int fontSize = 30;
    int alignment = 0;  // 0..8: upper, middle, lower rows of left, centre, right
    std::optional<std::string> text;
    std::optional<std::string> spritePath;

    Field() = default;
    explicit Field(FieldType type) : fieldType(type) {}
  };

  std::optional<std::string> fileName;
  std::optional<Head> head;
  std::vector<Field> bodyList;

  // False (logged) when the file is missing or is not an article.
  bool DeserializeLoad(const std::string& fileName);
  // Authoring: tidies, then writes the file under the assets' resources, replacing it.
  void SerializeSave();
  // Drops texts without text and pictures without a picture path.
  void HandleEmpty();
  void Init();
  // The file's JSON: keys in their declared order, compact, unset texts as null.
  std::string ToJson() const;
  // Null for a text that is not an article.
  static std::optional<WeChatOAModel> FromJson(const std::string& text);

  // Authoring: the title bar and the texts translated to traditional characters in place (see
  // chinese_string_utility.h); on any failure it is logged and the article is left as it was.
  void Translate();
};

}  // namespace varel::game
