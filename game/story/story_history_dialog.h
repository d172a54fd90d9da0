#pragma once
// One row of the story window's history: the speaker's name, the line, and a button that replays its
// recording when it has one; the row sizes itself to its text.
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct StoryActionData;

class StoryHistoryDialog : public engine::Component {
  ENGINE_REFLECT(StoryHistoryDialog)

 public:
  engine::Ref<engine::Text> actorName, content;
  engine::Ref<engine::Button> dialogRecording;
  float lineSpace = 30;

  const StoryActionData* CurData() const { return curData_; }
  void CurData(const StoryActionData* data);
  engine::RectTransform* Rect() const;
  void PlayerDialogRecording();
  void StopPlayDialogRecording();

 protected:
  void OnCreated() override;
  void OnDisabled() override { StopPlayDialogRecording(); }

 private:
  void RefreshData();
  const StoryActionData* curData_ = nullptr;
};

}  // namespace varel::game
