#pragma once
// One row of the story window's history: the speaker's name, the line, and a button that replays its
// recording when it has one; the row sizes itself to its text.
#include <any>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct StoryActionData;

class StoryHistoryDialog : public ui::ItemRenderer {
  ENGINE_REFLECT(StoryHistoryDialog)

 public:
  engine::Ref<engine::Text> actorName, content;
  engine::Ref<engine::Button> dialogRecording;
  float lineSpace = 30;

  const StoryActionData* CurData() const { return curData_; }
  void CurData(const StoryActionData* data);
  // A node (StoryActionData*) becomes the row's; any other value is only stored.
  void SetData(std::any value) override;
  engine::RectTransform* Rect() const;
  void PlayerDialogRecording();
  void StopPlayDialogRecording();

 protected:
  void Init() override;
  // The replay is bound while the row is enabled; leaving, the row stops its own replay.
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void RefreshData();
  const StoryActionData* curData_ = nullptr;
};

}  // namespace varel::game
