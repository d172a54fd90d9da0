#pragma once
// The voice-pack offer shown once after the first loading: the size still to fetch of each pack, a button
// per pack and one to go on without voices. The language changes only once a chosen pack is on the phone;
// a cancelled download leaves the window open with its sizes refreshed.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Text;
}

namespace varel::game {

class VoiceAudioDownloadViewModel : public VModel {};

class VoiceAudioDownloadView : public View {
  ENGINE_REFLECT(VoiceAudioDownloadView)

 public:
  static constexpr const char* kShownKey = "VoiceAudioDownloadShown";

  engine::Ref<engine::Text> CNVoiceSizeText, JPVoiceSizeText;
  engine::Ref<engine::GameObject> CNVoiceDownloadBtn, JPVoiceDownloadBtn, NoDownloadBtn;

  void SetCloseAction(CallBack<> action) { closeAction = std::move(action); }
  void InitialVoiceBtn();
  void CNVoiceDownload();
  void JPVoiceDownload();
  void NotDonwload();
  void CloseCompleted() override;
  bool Downloading() const { return downloading; }

 protected:
  void OnEnabled() override;
  void OnSetData(std::any value) override;

 private:
  void Download(bool japanese);

  CallBack<> closeAction;
  std::shared_ptr<VoiceAudioDownloadViewModel> model;
  // A pack request is queued: the buttons wait for its answer.
  bool downloading = false;
};

class VoiceAudioDownloadViewController : public UIController<VoiceAudioDownloadView, VoiceAudioDownloadViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
