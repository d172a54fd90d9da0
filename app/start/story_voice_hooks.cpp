// The login screen's voice-pack offer: the window opens over it and hands the announcement step back
// once it has closed.
#include <utility>

#include "account/login_hooks.h"
#include "engine/base/log.h"
#include "frame/view/view_mgr.h"
#include "game/models/voice_audio_download_view.h"

namespace varel::game {
namespace {

const bool g_voiceOfferInstalled = [] {
  LoginHooks::Get().voiceOffer = [](CallBack<> closed) {
    auto* offer = ViewMgr::ShowView<VoiceAudioDownloadView>();
    if (!offer) {
      engine::console::Error("VoiceAudioDownloadView: the offer window could not be opened");
      if (closed) closed();
      return;
    }
    offer->SetCloseAction(std::move(closed));
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
