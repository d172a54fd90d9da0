// The voice-pack offer and the voice settings page against the stand-in content host: sizes, downloads
// confirmed or cancelled, the language chosen only on success, and the page's volumes, mute and language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/models/voice_audio_download_view.h"
#include "game/models/voice_setting.h"
#include "resources/resource_downloader_manager.h"
#include "resources/tests/content_support.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Sets up a content host with a Japanese pack of two files and a Chinese pack of one, none of them
// loaded yet, together with the shipped prefabs of the offer and the download window. A test opens
// the offer, taps its buttons, then confirms or cancels in the window. Requests run over frames,
// so a test steps until the window or the new language appears before it checks the preferences,
// the audio manager and the number of closings.
class VoicePackTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The views are loaded from the test's own content folder, so the shipped prefabs are copied
    // there; the tests then run on the real button and text wiring.
    for (const char* name : {"VoiceAudioDownloadView", "ResourceDownloader"}) {
      const std::string path = std::string("/Prefabs/UI/MVCUI/") + name + ".prefab";
      WriteFile(builtIn + path, ReadFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources" + path));
    }
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 2686}, {"Text", "None"}},
                                        {{"Id", 2710}, {"Text", "Japanese"}},
                                        {{"Id", 2715}, {"Text", "Chinese"}}}}});
    // Starts with an empty record of loaded files, so every file of both packs counts as missing.
    manager->localResLoadedInfo = std::make_shared<ResList>();
    WriteFile(builtIn + "/ResourceTable/AudioRes.json",
              R"({"jp": ["V/jp1.json", "V/jp2.json"], "zh": ["V/zh1.json"]})");
    // The sizes are chosen for the offer's texts: 300000 + 340000 = 640000 bytes for Japanese,
    // shown as 0.6MB, and 300000 bytes for Chinese, shown as 0.3MB.
    OnDemand("V/jp1.json", std::string(300000, '1'));
    OnDemand("V/jp2.json", std::string(340000, '2'));
    OnDemand("V/zh1.json", std::string(300000, 'z'));
    audio = AudioManager::Create(true).get();
    downloader = ResourceDownloaderManager::Create(true).get();
    downloader->Init();
    varel::testing::MakeViewHolders();
  }
  // The window may still exist after it was closed, so a hidden one counts as none. Tests can then
  // use null to mean that no question is on screen.
  ResourceDownloader* Confirmation() const {
    ResourceDownloader* view = downloader->view();
    return view && view->gameObject()->activeSelf() ? view : nullptr;
  }
  VoiceAudioDownloadView* Offer() {
    auto* offer = ViewMgr::ShowView<VoiceAudioDownloadView>();
    if (!offer)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    // The count isn't reset between openings, so a test that opens the offer twice expects a total
    // of two closings.
    if (offer) offer->SetCloseAction(CallBack<>([this] { ++closed; }));
    driver.Step();
    return offer;
  }
  static void Tap(const engine::Ref<engine::GameObject>& button) { button->GetComponent<engine::Button>()->Press(); }
  static bool Shown(const char* name) {
    engine::GameObject* view = ViewMgr::GetView(std::string(name));
    return view && view->activeInHierarchy();
  }

  AudioManager* audio = nullptr;
  ResourceDownloaderManager* downloader = nullptr;
  int closed = 0;
};

TEST_F(VoicePackTest, TheOfferShowsWhatIsMissingAndChoosesAPackOnlyOnceItIsFetched) {
  VoiceAudioDownloadView* offer = Offer();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->JPVoiceSizeText->text(), "0.6MB");  // 0.64 MB, one decimal at most
  EXPECT_EQ(offer->CNVoiceSizeText->text(), "0.3MB");

  Tap(offer->JPVoiceDownloadBtn);
  // The offer counts as answered from the tap on, before the download is confirmed or has
  // finished.
  EXPECT_EQ(engine::Prefs::GetInt(VoiceAudioDownloadView::kShownKey), 1);
  ASSERT_TRUE(StepUntil([&] { return Confirmation() != nullptr; }));
  // While the pack's request runs the offer's buttons do nothing.
  Tap(offer->NoDownloadBtn);
  Tap(offer->CNVoiceDownloadBtn);
  // Gives a wrongly accepted tap a few frames to close the offer or change the language before the
  // checks.
  driver.Step(3);
  EXPECT_TRUE(Shown("VoiceAudioDownloadView"));
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::NONE);

  Confirmation()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return closed > 0; }));
  // The extra frames would bring out a second close call, so closed must be exactly 1 and not
  // merely above 0.
  driver.Step(3);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::JP);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::LANGUAGE_STATE), 1);
  EXPECT_EQ(engine::Prefs::GetInt(ResourceDownloaderManager::ALL_JP_AUDIO_LOADED), 1);
  EXPECT_FALSE(Shown("VoiceAudioDownloadView"));
}

TEST_F(VoicePackTest, ACancelledDownloadLeavesTheOfferOpenAndGoingOnWithoutVoicesClosesIt) {
  VoiceAudioDownloadView* offer = Offer();
  ASSERT_NE(offer, nullptr);
  Tap(offer->CNVoiceDownloadBtn);
  ASSERT_TRUE(StepUntil([&] { return Confirmation() != nullptr; }));
  // Cancels the download: the offer stays up with its button and size unchanged, and the language
  // isn't touched.
  Confirmation()->TryClose();
  driver.Step(2);
  EXPECT_TRUE(Shown("VoiceAudioDownloadView"));
  EXPECT_TRUE(offer->CNVoiceDownloadBtn->activeSelf());
  EXPECT_EQ(offer->CNVoiceSizeText->text(), "0.3MB");
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::NONE);
  EXPECT_EQ(closed, 0);
  // Answered all the same: the offer is not shown again at the next login.
  EXPECT_EQ(engine::Prefs::GetInt(VoiceAudioDownloadView::kShownKey), 1);

  Tap(offer->NoDownloadBtn);
  driver.Step(3);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown("VoiceAudioDownloadView"));
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::NONE);
  // The key is missing altogether, not stored as 0, because the Chinese pack was never fetched.
  EXPECT_FALSE(engine::Prefs::HasKey(ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED));
}

// The offer is kept between openings: a pack fetched after it was closed and shown again becomes the voice, but
// the opening shown now stays up and takes its taps again.
TEST_F(VoicePackTest, APackFetchedAfterTheOfferWasShownAgainLeavesThatOfferUpAndFree) {
  VoiceAudioDownloadView* offer = Offer();
  ASSERT_NE(offer, nullptr);
  Tap(offer->JPVoiceDownloadBtn);
  ASSERT_TRUE(StepUntil([&] { return Confirmation() != nullptr; }));
  // Closes the offer while its request still waits for an answer. The close action runs, but the
  // download window stays and can be confirmed later.
  ViewMgr::CloseView<VoiceAudioDownloadView>();
  driver.Step();
  ASSERT_EQ(closed, 1);
  // Checks that the very same object comes back. The late answer therefore reaches a view that is
  // showing again, and the offer has to tell its openings apart.
  ASSERT_EQ(Offer(), offer) << "the same, kept screen";

  Confirmation()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return audio->CurLanguage == AudioLanguage::JP; }));
  driver.Step(3);
  EXPECT_TRUE(Shown("VoiceAudioDownloadView")) << "the offer shown again is not closed by the earlier request";
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(offer->Downloading()) << "given back: the offer's buttons take taps";
  // The second closing has to come from this tap, which also shows that the buttons aren't still
  // held by the earlier request.
  Tap(offer->NoDownloadBtn);
  driver.Step(3);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(Shown("VoiceAudioDownloadView"));
}

// Adds a voice settings page made by hand to the packs and download window of the base fixture.
// The page is built inactive and its sliders, drop-down and mute knob are assigned before Open
// enables it, since it fills itself from the audio manager when shown. Tests change the widgets'
// values as a player would and read the audio manager and the preferences.
class VoiceSettingTest : public VoicePackTest {
 protected:
  void SetUp() override {
    VoicePackTest::SetUp();
    page = engine::GameObject::Create("Voice", true);
    page->SetActive(false);
    setting = page->AddComponent<VoiceSetting>();
    auto child = [&](const char* name) {
      engine::GameObject* go = engine::GameObject::Create(name, true);
      go->transform()->SetParent(page->transform(), false);
      return go;
    };
    for (auto* slot : {&setting->BgSoundSlider, &setting->EffectSoundSlider, &setting->VoiceSoundSlider}) {
      auto* slider = child("Slider")->AddComponent<engine::Slider>();
      // The page works in whole percent, so the sliders need a range that lets values such as 53
      // through without being cut.
      slider->maxValue(100);
      *slot = engine::Ref<engine::Slider>(slider);
    }
    setting->VoiceDropdown = engine::Ref<engine::Dropdown>(child("Language")->AddComponent<engine::Dropdown>());
    setting->MuteFloatBlock =
        engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(child("Knob")->transform()));
  }
  void Open() {
    page->SetActive(true);
    driver.Step();
  }
  float KnobX() const { return setting->MuteFloatBlock->anchoredPosition().x; }

  engine::GameObject* page = nullptr;
  VoiceSetting* setting = nullptr;
};

TEST_F(VoiceSettingTest, ThePageShowsTheAudioManagersStateAndStoresOnlyWhatThePlayerChanges) {
  audio->SetbGSoundVolume(53);  // 0.53 as a float: cut after × 100 it would read 52
  audio->SeteffectSoundVolume(100);
  audio->SetvoiceSoundVolume(7);
  audio->SetLanguageType(AudioLanguage::ZH);
  // Clears whatever the calls above may have stored, so a key found after Open can only have been
  // written by the page itself.
  engine::Prefs::DeleteAll();
  Open();
  EXPECT_EQ(setting->m_bgSoundVolume, 53);
  EXPECT_EQ(setting->BgSoundSlider->value(), 53.0f);
  EXPECT_EQ(setting->VoiceSoundSlider->value(), 7.0f);
  ASSERT_EQ(setting->VoiceDropdown->options.size(), 3u);
  EXPECT_EQ(setting->VoiceDropdown->options[1].text, "Japanese");
  // The drop-down's index is also the language's number: 0 for no voices, 1 for Japanese and 2 for
  // Chinese.
  EXPECT_EQ(setting->VoiceDropdown->value(), 2);
  EXPECT_FALSE(engine::Prefs::HasKey(AudioManager::BG_Sound_Volume)) << "filling the page stores nothing";
  EXPECT_FALSE(engine::Prefs::HasKey(AudioManager::LANGUAGE_STATE));
  // The knob rests at 91.5 with sound on and at -94 when muted; the clicks below go there and
  // back.
  EXPECT_FLOAT_EQ(KnobX(), 91.5f);

  // Setting the value works like a drag by the player: the number is stored at once and the
  // manager's volume becomes 42 / 100.
  setting->EffectSoundSlider->value(42);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::Effect_Sound_Volume), 42);
  EXPECT_FLOAT_EQ(audio->EffectSoundVolume(), 0.42f);

  setting->OnMuteBtnClick();
  EXPECT_FLOAT_EQ(KnobX(), -94.0f);
  EXPECT_TRUE(audio->Mute());
  setting->OnMuteBtnClick();
  EXPECT_FLOAT_EQ(KnobX(), 91.5f);
  EXPECT_FALSE(audio->Mute());

  // Hiding the page also writes volumes the player never moved. The stored 53 shows that 0.53 was
  // rounded on the way back and not cut to 52.
  page->SetActive(false);  // hidden: the volumes written out, rounded
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::BG_Sound_Volume), 53);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::Voice_Sound_Volume), 7);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::MUTE_STATE), 0);
}

TEST_F(VoiceSettingTest, ALanguageIsChosenAtOnceWhenItsPackIsHereAndOnlyAfterItsDownloadOtherwise) {
  Open();
  // A pack not yet here is fetched first; cancelled, the drop-down shows the current language again.
  setting->VoiceDropdown->value(1);
  ASSERT_TRUE(StepUntil([&] { return Confirmation() != nullptr; }));
  Confirmation()->TryClose();
  driver.Step(2);
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::NONE);
  EXPECT_EQ(setting->VoiceDropdown->value(), 0) << "back on the current language";

  // Choosing 1 again is a real change only because the cancelled request put the drop-down back on
  // 0.
  setting->VoiceDropdown->value(1);
  ASSERT_TRUE(StepUntil([&] { return Confirmation() != nullptr; }));
  Confirmation()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return audio->CurLanguage == AudioLanguage::JP; }));

  // No voices never downloads.
  setting->VoiceDropdown->value(0);
  EXPECT_EQ(audio->CurLanguage, AudioLanguage::NONE);
  // Leaves time for a window to open, so its absence afterwards means that nothing was requested.
  driver.Step(2);
  EXPECT_EQ(Confirmation(), nullptr);

  // A pack whose files are all here succeeds without a window and is remembered.
  const std::string loadedFile = ResourceManager::PERSISTENT_HEADER + ResourceManager::LOCAL_RES_LOADED_INFO;
  const std::string before = ReadFile(loadedFile);
  // Starts from the record on disk so that the entries of the Japanese pack fetched above are
  // kept; when nothing was read, a new list is used.
  ResList loaded = before.empty() ? ResList{} : ResList::Parse(before);
  // Copies the host's own entry for the file, so the record agrees with the content list. The
  // entry must exist because it is dereferenced directly; OnDemand in SetUp provides it.
  loaded.Set("V/zh1.json", *manager->localResUpdateInfo.Find("V/zh1.json"));
  WriteFile(loadedFile, loaded.Dump());
  setting->VoiceDropdown->value(2);
  ASSERT_TRUE(StepUntil([&] { return audio->CurLanguage == AudioLanguage::ZH; }));
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt(ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED), 1);
}

TEST_F(VoiceSettingTest, AfterADownloadOfEverythingBothPacksSwitchAtOnce) {
  // Set before the page opens. None of the pack files has been fetched in this test, so the quick
  // switch below rests on this key alone.
  engine::Prefs::SetInt(ResourceDownloaderManager::ALL_RES_LOADED, 1);
  Open();
  for (int value : {1, 2}) {
    setting->VoiceDropdown->value(value);
    // Checked without stepping a frame: the language must change within the drop-down's own
    // callback.
    EXPECT_EQ(static_cast<int>(audio->CurLanguage), value);
  }
  // A window opened by mistake might only appear some frames later, so the check waits two frames.
  driver.Step(2);
  EXPECT_EQ(Confirmation(), nullptr);
}

}  // namespace
}  // namespace varel::game
