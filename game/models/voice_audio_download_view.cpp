#include "game/models/voice_audio_download_view.h"

#include <utility>

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

void VoiceAudioDownloadView::OnEnabled() {
  View::OnEnabled();
  InitialVoiceBtn();
}

void VoiceAudioDownloadView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::New<VoiceAudioDownloadViewModel>();
}

void VoiceAudioDownloadView::InitialVoiceBtn() {
  auto downloader = ResourceDownloaderManager::gi();
  if (JPVoiceSizeText) JPVoiceSizeText->text(FormatMegabytes(downloader ? downloader->GetAudioSize(LanguageType::jp) : 0));
  if (CNVoiceSizeText) CNVoiceSizeText->text(FormatMegabytes(downloader ? downloader->GetAudioSize(LanguageType::zh) : 0));
  for (auto* button : {CNVoiceDownloadBtn.get(), JPVoiceDownloadBtn.get(), NoDownloadBtn.get()})
    if (button) button->SetActive(true);
}

void VoiceAudioDownloadView::CNVoiceDownload() { Download(false); }

void VoiceAudioDownloadView::JPVoiceDownload() { Download(true); }

void VoiceAudioDownloadView::Download(bool japanese) {
  if (downloading) return;
  auto downloader = ResourceDownloaderManager::gi();
  if (!downloader) {
    engine::console::Error("VoiceAudioDownloadView: no downloader, the pack cannot be fetched");
    return;
  }
  // Answered once any button is pressed, also when the download is then cancelled.
  engine::Prefs::SetInt(kShownKey, 1);
  engine::Prefs::Save();
  downloading = true;
  // The pack chosen is the player's voice once it is on the phone, whether or not the offer is still up; the
  // offer shut (or shown again) meanwhile is neither refreshed nor closed, only let take taps again.
  Opening<VoiceAudioDownloadView> self = this;
  downloader->ResourceCheck_Audio(japanese ? LanguageType::jp : LanguageType::zh,
                                  CallBack<bool>([self, japanese](bool success) {
                                    if (VoiceAudioDownloadView* offer = self.screen()) offer->downloading = false;
                                    if (success)
                                      if (auto audio = AudioManager::gi())
                                        audio->SetLanguageType(japanese ? AudioLanguage::JP : AudioLanguage::ZH);
                                    if (!self) return;
                                    if (success)
                                      self->Close();
                                    else
                                      self->InitialVoiceBtn();
                                  }));
}

void VoiceAudioDownloadView::NotDonwload() {
  if (downloading) return;
  engine::Prefs::SetInt(kShownKey, 1);
  engine::Prefs::Save();
  Close();
}

void VoiceAudioDownloadView::CloseCompleted() {
  View::CloseCompleted();
  // Taken first: the next step may well open screens that close this one again.
  if (auto action = std::exchange(closeAction, {})) action();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::VoiceAudioDownloadView, varel::game::View) {
  using V = varel::game::VoiceAudioDownloadView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("CNVoiceSizeText", &V::CNVoiceSizeText);
  t.Field("JPVoiceSizeText", &V::JPVoiceSizeText);
  t.Field("CNVoiceDownloadBtn", &V::CNVoiceDownloadBtn);
  t.Field("JPVoiceDownloadBtn", &V::JPVoiceDownloadBtn);
  t.Field("NoDownloadBtn", &V::NoDownloadBtn);
  t.Method("CNVoiceDownload", &V::CNVoiceDownload);
  t.Method("JPVoiceDownload", &V::JPVoiceDownload);
  t.Method("NotDonwload", &V::NotDonwload);
}
ENGINE_REGISTER(varel::game::VoiceAudioDownloadViewController, varel::game::IUIController) {}
