#pragma once
// The authoring screen of the speech game's timed-input presets: nodes placed on a play area with the
// mouse, their timings typed in, a test play with the real player, and the preset saved as a JSON file
// named after its stage id in the assets' preset folder.
#include <string>

#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"
#include "game/minigames/speech_qte.h"

namespace engine {
class Dropdown;
class Image;
class InputField;
class Text;
class Transform;
}  // namespace engine

namespace varel::game::editor {

class SpeechQTEEditor;

class SpeechQTEEditorHelper : public engine::Component, public engine::IPointerClickHandler {
 public:
  int id = 0;
  engine::Ref<SpeechQTEEditor> manager;
  bool followCursor = false;

  void SetNode(int type, int id, SpeechQTEEditor* manager, bool needFollow);
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnFrame() override;
};

class SpeechQTEEditor : public engine::Component {
 public:
  static constexpr const char* kPresetFolder = "StoryData/SpeechGameData/QTEPreset/";

  engine::Ref<engine::InputField> stageIDText, stageScoreText, stageLengthText, openStageText, nodeStartTimeText,
      nodePressTimeText, nodeClickCountText;
  engine::Ref<engine::Dropdown> qteType;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Transform> AreaRoot;
  engine::Ref<engine::GameObject> nodePrefab;

  QTEPreset data;
  int currentNodeId = -1;
  std::string filePath;
  engine::Ref<SpeechQTEPlayer> player;

  void StartSelect(int type);
  void Reset();
  void Play();
  // A stage id that is not a plain file name (a separator, "..", NUL) writes nothing (logged).
  void Save();
  void LoadFile();
  void FocusNode(int id);
  void RemoveNode(int id);
  void SaveCurrentNodeInfo();
  // Takes its own copy of the preset, then rebuilds the area on the next frame.
  void Load(const QTEPreset& preset);
  // Whether `stageId` can name a file in the preset folder.
  static bool SafeStageId(const std::string& stageId);

  void OnCreated() override;
  void OnFrame() override;

 private:
  void saveStageData();
  engine::GameObject* NodeObject(int id) const;
  engine::GameObject* MakeNode(int type, int id, bool follow);
};

}  // namespace varel::game::editor
