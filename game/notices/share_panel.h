#pragma once
// The share panel over the screen: the player's card, the share text, the target networks and the back
// button; a target captures the screen without the buttons and hands the picture to the share service.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class SharePanelModel : public VModel {};

class SharePanel : public View {
  ENGINE_REFLECT(SharePanel)

 public:
  engine::Ref<engine::Button> backBtn;
  engine::Ref<engine::Image> QRCode, headIcon, headFrame;
  engine::Ref<engine::Text> username, userId, descText;
  engine::Ref<engine::GameObject> NativeShareBtns, OverseaShareBtns;

  void SetText(const std::string& text);
  void Back();
  void Share(int type);
  void ShowShareBtns(bool IsShow);
  // The QR code of the "ShareLink" constant, filling a width × height picture pivoted at its lower left.
  void SetQRCode(int width, int height);
  // Captures the screen at the end of the frame into "share.png" in the temporary cache folder (written
  // beside it first, then renamed into place); the callback gets the path, or an empty text on failure.
  void GetScreenShot(std::function<void(std::string)> callback);

  void OnCreated() override;
  // The card shows the account's name, id, avatar and frame; the touch trail stays off while it is open.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  static engine::Routine ScreenShot(engine::Ref<SharePanel> self, std::function<void(std::string)> callback);
  std::shared_ptr<SharePanelModel> model;
};

class SharePanelController : public UIController<SharePanel, SharePanelModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
