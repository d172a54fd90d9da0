#pragma once
// The login screen's panel in which a new player names the player character: local rules (length, letters,
// sensitive words), the create request, and back to login after three failed attempts in one showing.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class InputField;
class Sprite;
}  // namespace engine

namespace varel::game {

class ChangeNamePanel : public engine::Component {
  ENGINE_REFLECT(ChangeNamePanel)

 public:
  static constexpr int FAILRETURNTHRESHOLD = 3;
  static constexpr const char* kWordsAsset = "sensitivewords.json";
  static constexpr const char* kInvalidChars = "用户名包含非法字符!";
  // Shown when a name cannot be checked or created for a reason the text table has no text for.
  static constexpr const char* kWordsUnavailable = "名字检查暂不可用，请稍后再试";
  static constexpr const char* kCreateFailed = "创建角色失败";

  engine::Ref<engine::Button> btnConfirm;
  engine::Ref<engine::InputField> inputName;
  engine::Ref<engine::Sprite> dfa;
  int NameFailCount = 0;

  // The name length unit (Constant "MaximumCharacterOfName", else 6): a name may take 3 x nameLimit bytes
  // of UTF-8, the field 2 x nameLimit characters.
  static inline int nameLimit = 6;
  // Words by key character; loaded at the first check and kept.
  static inline std::optional<std::map<std::string, std::vector<std::string>>> sensitiveWords;

  // The local rules; the text of the first that fails is shown. May answer later (first use loads the word
  // list). A word list that cannot be loaded fails the check with a text.
  static void CheckNameLocal(const std::string& name, CallBack<bool> callback);
  // The first sensitive word found in `word`, or "" (nullopt when the word list cannot be loaded).
  static void CheckSensitiveWords(const std::string& word, std::function<void(std::optional<std::string>)> callback);
  // The search alone, over a loaded list.
  static std::string FindSensitiveWord(const std::map<std::string, std::vector<std::string>>& words,
                                       const std::string& word);
  // The create request; exactly one callback runs for every answer, the error reply and unknown results
  // included (a failure).
  static void CreateCharacter(const std::string& name, engine::Sprite* picture,
                              CallBack<std::string, std::string> success, CallBack<> fail);

  void OnConfirm();
  void NameFail();
  void NameFailReturnToLogin();
  void DoAnimation();

  // Reads the limit and wires the button (once).
  void OnCreated() override;
  // Each showing starts the failure count again.
  void OnEnabled() override;

 private:
  void Succeeded(const std::string& name, const std::string& createTime);
};

}  // namespace varel::game
