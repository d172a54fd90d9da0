#pragma once
// The login screen's announcement panel: a title and a body from the publisher's web API in a popup frame,
// opened after an optional delay; the body area follows the text's height, and a close action runs once per
// filling when the player closes the frame. The component sits on the frame's own object.
#include <string>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

class PublicAnouncement : public engine::Component {
  ENGINE_REFLECT(PublicAnouncement)

 public:
  static constexpr float kBodyPadding = 80;

  engine::Ref<engine::Text> txtAnouncementContent;
  engine::Ref<engine::Text> txtAnouncementTitle;
  // The popup frame (its object shows and hides, its timeline opens and closes it).
  engine::Ref<engine::Component> panel;
  // The body area inside the frame's scroll view.
  engine::Ref<engine::RectTransform> rtContent;
  // Run once at the next close, then emptied.
  CallBack<> CloseCallBack;

  // An empty callBack keeps the close action already set.
  void SetContent(const std::string& title, const std::string& content, CallBack<> callBack);
  // Rewinds the frame's opening, waits timeLength seconds of game time (at least a frame), then shows it.
  void ShowPanel(float timeLength);

  void OnCreated() override;
  void OnFrame() override;

 private:
  void Close();
};

}  // namespace varel::game
