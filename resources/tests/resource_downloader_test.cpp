// Resource checks through the download manager against the stand-in host: the queue, the confirmation and
// progress in the downloader view, cancel, the error panel's retry, and the pack preferences.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/text_tables.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resources_joins.h"
#include "resources/tests/content_support.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

// Runs resource checks from the call to the reported result, with a local host serving the files
// and the test pressing the view's buttons. A check puts a request in the downloader's queue, a
// later frame opens the view for the head of the queue, and a button press starts the download;
// the callback then reports true or false. Since the queue moves on frames, the tests step the
// driver between a check and what they expect of it. Results and tips gather in the fixture, so
// later expectations in a test see the entries of earlier rounds.
class ResourceDownloaderTest : public testing::ContentTest {
 protected:
  // The base fixture goes first, because the manager, the host and the built-in folder used here
  // come from it. Init goes last: a check made before it is refused.
  void SetUp() override {
    ContentTest::SetUp();
    TextDB::Create();
    // The view builds its texts from these rows and fills in the placeholders, so the expected
    // messages in the tests depend on them.
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 64}, {"Text", "Download"}},
                                        {{"Id", 2725}, {"Text", "Done"}},
                                        {{"Id", 2732}, {"Text", "Get <packsize>MB over <internet>?"}},
                                        {{"Id", 2733}, {"Text", "<current>/<total>"}},
                                        {{"Id", 2734}, {"Text", "no network"}},
                                        {{"Id", 2735}, {"Text", "mobile data"}},
                                        {{"Id", 2736}, {"Text", "wifi"}},
                                        {{"Id", 2737}, {"Text", "Cancel"}},
                                        {{"Id", 2751}, {"Text", "Downloaded"}}}}});
    joins.Replace(ResourcesJoins::Get().tip, [this](int id) { tips.push_back(id); });
    joins.Replace(ResourcesJoins::Get().showDownloadError, wiredErrorPanel);
    // An empty list means that nothing has been downloaded yet, so a check finds its files
    // missing.
    manager->localResLoadedInfo = std::make_shared<ResList>();
    // The key 4294967297 is 2^32 + 1, the 64-bit battle id that the battle test asks for.
    WriteFile(builtIn + "/ResourceTable/BattleRes.json", R"({"4294967297": ["B/a.json", "B/b.json"]})");
    WriteFile(builtIn + "/ResourceTable/ClothRes.json", R"({"100": ["C/a.json"]})");
    WriteFile(builtIn + "/ResourceTable/StoryRes.json", R"({"s1": ["S/a.json"]})");
    WriteFile(builtIn + "/ResourceTable/AudioRes.json", R"({"jp": ["V/jp1.json", "V/jp2.json"], "zh": ["V/zh1.json"]})");
    // Every file has 300,000 bytes and counts as 0.3MB, the unit behind all sizes expected below.
    // It is filled with the third character of its name, such as 'a' for "B/a.json".
    for (const char* name : {"B/a.json", "B/b.json", "C/a.json", "S/a.json", "V/jp1.json", "V/jp2.json", "V/zh1.json"})
      OnDemand(name, std::string(300000, name[2]));
    // Only a raw pointer is kept, so the instance has to outlive the handle that Create returns
    // here.
    downloader = ResourceDownloaderManager::Create(true).get();
    downloader->Init();
  }
  // Cuts off the five characters of ".json" and puts the version in: "B/a.json" becomes
  // NetAssets/B/a.v_1.json. It fits json names of version 1 alone.
  std::string CacheFile(const std::string& name) const {
    return ResourceManager::PERSISTENT_HEADER + "NetAssets/" + name.substr(0, name.size() - 5) + ".v_1.json";
  }
  // Returns null for a view that exists but is inactive, so a null result means that no view is
  // showing. Message and Label use the result unchecked and need an open view.
  ResourceDownloader* View() const {
    ResourceDownloader* view = downloader->view();
    return view && view->gameObject()->activeSelf() ? view : nullptr;
  }
  std::string Message() const { return View()->text->text(); }
  // The caption is the text on the button's first child, so the order of the children matters.
  std::string Label() const {
    return View()->button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text();
  }
  // Notes the outcome as "who ok" or "who no", so one list shows which request was answered, how,
  // and in what order.
  CallBack<bool> Record(const std::string& who) {
    return CallBack<bool>([this, who](bool ok) { results.push_back(who + (ok ? " ok" : " no")); });
  }

  // The view's error panel as the library wires it, taken before the content fixture empties it.
  const decltype(ResourcesJoins::showDownloadError)::Callable wiredErrorPanel =
      ResourcesJoins::Get().showDownloadError.callable();
  ResourceDownloaderManager* downloader = nullptr;
  std::vector<int> tips;
  std::vector<std::string> results;
};

TEST_F(ResourceDownloaderTest, AFixedCheckIsConfirmedDownloadedAndReported) {
  // Battle 77 is not in the table: it is logged and skipped, and the request still goes ahead with
  // the files of the other id. The LL matters, since shifting a 32-bit int by 32 is undefined.
  downloader->ResourceCheck_Battle({(1LL << 32) + 1, 77}, Record("battle"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "危！战斗77找不到对应的资源！"));
  ASSERT_EQ(downloader->downloadQueue.size(), 1u);
  EXPECT_EQ(downloader->downloadQueue.front()->contents, (std::vector<std::string>{"B/a.json", "B/b.json"}));
  // The check itself opens no view; that happens on the next frame.
  EXPECT_EQ(View(), nullptr);

  // Set before the frame that opens the view, because the message names the kind of connection:
  // two files of 0.3MB over "mobile data".
  engine::device::SetInternetReachability(engine::NetworkReachability::ViaCarrierDataNetwork);
  driver.Step();
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(Message(), "Get 0.6MB over mobile data?");
  EXPECT_EQ(Label(), "Download");
  // It cannot be declined, and nothing has been fetched before the confirmation.
  View()->TryClose();
  ASSERT_NE(View(), nullptr);
  for (const auto& entry : host->Log()) EXPECT_EQ(entry.path.find("/B/"), std::string::npos) << entry.path;

  View()->ButtonOnClick();
  EXPECT_EQ(downloader->downloadQueue.front()->state, 1);
  EXPECT_EQ(Message(), "0/0.6");
  EXPECT_FALSE(View()->button->activeSelf());  // no cancel for it
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<std::string>{"battle ok"});
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(tips, std::vector<int>{2751});
  EXPECT_TRUE(fs::exists(CacheFile("B/a.json")));
  EXPECT_TRUE(fs::exists(CacheFile("B/b.json")));
  // A finished request stays at the head of the queue until the next frame removes it.
  driver.Step();
  EXPECT_TRUE(downloader->downloadQueue.empty());

  // Now present: the same check finishes at once, with no view and no tip.
  downloader->ResourceCheck_Battle({(1LL << 32) + 1}, Record("again"));
  driver.Step();
  EXPECT_EQ(results.back(), "again ok");
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(tips.size(), 1u);
}

TEST_F(ResourceDownloaderTest, ChecksRunOneAtATimeEachWithItsOwnConfirmation) {
  downloader->ResourceCheck_Cloth({100}, Record("cloth"));
  // The unknown story is logged and left out, so this request holds the one file of "s1".
  downloader->ResourceCheck_Story({"s1", "nope"}, Record("story"));
  EXPECT_TRUE(log.Contains("危！剧情nope找不到对应的资源！"));
  driver.Step();
  ASSERT_NE(View(), nullptr);
  auto first = View()->currentRequest;
  EXPECT_EQ(first->contents, std::vector<std::string>{"C/a.json"});
  driver.Step(3);
  EXPECT_EQ(View()->currentRequest, first);  // the second waits

  // A second confirmation while one is shown is refused.
  auto stray = std::make_shared<DownloadRequest>();
  View()->ShowConfirm(stray);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "下载框已经弹出了，怎么又要弹？"));
  EXPECT_EQ(View()->currentRequest, first);

  View()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(View(), nullptr);
  driver.Step();  // the finished head leaves
  driver.Step();  // the next starts
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(View()->currentRequest->contents, std::vector<std::string>{"S/a.json"});
  View()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results, (std::vector<std::string>{"cloth ok", "story ok"}));
}

TEST_F(ResourceDownloaderTest, AVoicePackCanBeDeclinedOrStoppedAndIsRememberedWhenComplete) {
  // Declined at the confirmation.
  downloader->ResourceCheck_Audio(LanguageType::jp, Record("declined"));
  driver.Step();
  ASSERT_NE(View(), nullptr);
  // Closing is accepted for a voice pack, unlike for a battle check: the callback gets false and
  // tip 2737 is shown.
  View()->TryClose();
  EXPECT_EQ(results, std::vector<std::string>{"declined no"});
  EXPECT_EQ(tips, std::vector<int>{2737});
  EXPECT_EQ(View(), nullptr);
  EXPECT_FALSE(engine::Prefs::HasKey(ResourceDownloaderManager::ALL_JP_AUDIO_LOADED));

  // Stopped during the download: the button is the cancel one.
  host->SetFault("/NetAssets/Packages/Android/NetAssets/V/jp1.v_1.json", tools::ContentHost::Fault::Stall);
  // Lets the declined request leave the queue, so that the next check opens its view on the
  // following frame.
  driver.Step();
  downloader->ResourceCheck_Audio(LanguageType::jp, Record("stopped"));
  driver.Step();
  ASSERT_NE(View(), nullptr);
  View()->ButtonOnClick();
  ASSERT_TRUE(View()->button->activeSelf());
  EXPECT_EQ(Label(), "Cancel");
  View()->ButtonOnClick();
  EXPECT_EQ(results.back(), "stopped no");
  // Stopping also withdraws the pending load from the resource manager, so the later attempt does
  // not join the stalled one.
  EXPECT_TRUE(manager->prepLoad.empty());
  host->SetFault("/NetAssets/Packages/Android/NetAssets/V/jp1.v_1.json", tools::ContentHost::Fault::None);

  // Completed: the language's pack is remembered.
  driver.Step(2);
  downloader->ResourceCheck_Audio(LanguageType::jp, Record("done"));
  driver.Step();
  View()->ButtonOnClick();
  // Calling back() is valid here because the declined and stopped rounds have already left
  // entries.
  ASSERT_TRUE(StepUntil([&] { return results.back() == "done ok"; }));
  EXPECT_EQ(engine::Prefs::GetInt(ResourceDownloaderManager::ALL_JP_AUDIO_LOADED), 1);
  EXPECT_FALSE(engine::Prefs::HasKey(ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED));
  EXPECT_TRUE(downloader->HasAudioRes("jp", "V/jp2.json"));
  // The language argument counts: the file is on disk, but it belongs to the jp pack.
  EXPECT_FALSE(downloader->HasAudioRes("zh", "V/jp2.json"));
  // The size is what remains to be fetched: nothing for jp, and one file of 0.3MB for zh.
  EXPECT_FLOAT_EQ(downloader->GetAudioSize(LanguageType::jp), 0.0f);
  EXPECT_FLOAT_EQ(downloader->GetAudioSize(LanguageType::zh), 0.3f);
}

TEST_F(ResourceDownloaderTest, AFailedFileIsRetriedFromTheViewsErrorPanel) {
  host->SetFault("/NetAssets/Packages/Android/NetAssets/C/a.v_1.json", tools::ContentHost::Fault::WrongBytes);
  downloader->ResourceCheck_Cloth({100}, Record("cloth"));
  driver.Step();
  View()->ButtonOnClick();
  ASSERT_TRUE(StepUntil([&] { return View()->ErrorPopup->activeSelf(); }));
  EXPECT_TRUE(confirms.empty());  // the view's panel, not the general confirmation
  // A failed file does not end the request; its callback waits for the outcome of the retry.
  EXPECT_TRUE(results.empty());
  // The fault has to be lifted before the confirmation, or the retry would receive the wrong bytes
  // again.
  host->SetFault("/NetAssets/Packages/Android/NetAssets/C/a.v_1.json", tools::ContentHost::Fault::None);
  View()->ErrorConfirm();
  EXPECT_FALSE(View()->ErrorPopup->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<std::string>{"cloth ok"});
}

TEST_F(ResourceDownloaderTest, ForceCancelAndInitDropRequestsWithoutTheirCallbacks) {
  downloader->ResourceCheck_Cloth({100}, Record("a"));
  downloader->ResourceCheckPaths({"S/a.json"}, Record("b"));
  driver.Step();
  ASSERT_NE(View(), nullptr);
  // Drops both the request on screen and the one waiting behind it, and closes the view.
  downloader->ForceCancelAll();
  EXPECT_EQ(View(), nullptr);
  EXPECT_TRUE(downloader->downloadQueue.empty());
  downloader->ResourceCheckPaths({"S/a.json"}, Record("c"));
  // A second Init empties the queue as well, before any frame has started the request.
  downloader->Init();
  EXPECT_TRUE(downloader->downloadQueue.empty());
  // The extra frames give a late callback or tip the chance to show up before the lists are
  // checked for being empty.
  driver.Step(3);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(tips.empty());
}

// The shipped template: its controls are bound to the view's actions.
TEST_F(ResourceDownloaderTest, TheViewTemplatesControlsDriveTheRequest) {
  const std::string path = "Prefabs/UI/MVCUI/ResourceDownloader.prefab";
  // Copies the shipped prefab to where the manager looks for built-in resources; the absence of
  // the log message below shows that it was found.
  WriteFile(builtIn + "/" + path, testing::ReadFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/" + path));
  // Goes through the button component rather than the view's methods, so it fails if a child is
  // renamed or its binding is lost. ASSERT_NE leaves only the lambda, not the test.
  auto press = [this](const char* child) {
    engine::Transform* at = View()->transform()->Find(child);
    ASSERT_NE(at, nullptr) << child;
    EXPECT_TRUE(at->gameObject()->GetComponent<engine::Button>()->Press()) << child;
  };
  downloader->ResourceCheck_Audio(LanguageType::zh, Record("zh"));
  driver.Step();
  ASSERT_NE(View(), nullptr);
  EXPECT_FALSE(log.Contains("No downloader view template"));
  EXPECT_EQ(Message(), "Get 0.3MB over wifi?");
  press("Panel/Close");
  EXPECT_EQ(results, std::vector<std::string>{"zh no"});

  host->SetFault("/NetAssets/Packages/Android/NetAssets/V/zh1.v_1.json", tools::ContentHost::Fault::WrongBytes);
  downloader->ResourceCheck_Audio(LanguageType::zh, Record("zh"));
  // Two frames: one removes the declined request, the next opens the view for the new one.
  driver.Step(2);
  press("Panel/Button");
  ASSERT_TRUE(StepUntil([&] { return View()->ErrorPopup->activeSelf(); }));
  host->SetFault("/NetAssets/Packages/Android/NetAssets/V/zh1.v_1.json", tools::ContentHost::Fault::None);
  press("ErrorPopup/Confirm");
  ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results.back(), "zh ok");
  EXPECT_EQ(engine::Prefs::GetInt(ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED), 1);
}

using DownloaderBeforeInitTest = testing::ContentTest;

// Without Init the callback gets false inside the call itself, with no frame in between, and
// nothing is queued.
TEST_F(DownloaderBeforeInitTest, ACheckIsRefusedAtOnce) {
  auto downloader = ResourceDownloaderManager::Create(true);
  std::vector<bool> results;
  downloader->ResourceCheckPaths({"S/a.json"}, CallBack<bool>([&](bool ok) { results.push_back(ok); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(downloader->downloadQueue.empty());
}

TEST_F(ResourceDownloaderTest, TheSettingsPanelDimsCompletedPacks) {
  auto* panel = engine::GameObject::Create("DownloadSetting", true);
  // The panel stays inactive while the component's references are filled in; switching it on below
  // is what sets the labels, and they need those references.
  panel->SetActive(false);
  auto* setting = panel->AddComponent<DownloadSetting>();
  // Puts the group and the size text on one object and hands both back through the reference
  // parameters.
  auto button = [panel](const char* name, engine::Ref<engine::CanvasGroup>& group, engine::Ref<engine::Text>& size) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(panel->transform(), false);
    group = go->AddComponent<engine::CanvasGroup>();
    size = go->AddComponent<engine::Text>();
  };
  button("Left", setting->leftResourcesBtn, setting->leftSizeText);
  button("CN", setting->CNVoiceBtn, setting->CNVoiceSizeText);
  button("JP", setting->JPVoiceBtn, setting->JPVoiceSizeText);
  // Hidden beforehand so that the test can see the panel show it again.
  setting->CNVoiceBtn->gameObject()->SetActive(false);
  // Everything on the host is left: the full list.
  for (const auto& [name, info] : manager->localResUpdateInfo.entries()) manager->localResInfo.Set(name, info);
  panel->SetActive(true);
  EXPECT_TRUE(setting->CNVoiceBtn->gameObject()->activeSelf());
  // All seven files are left: 7 x 0.3 = 2.1MB, of which two belong to jp and one to zh.
  EXPECT_EQ(setting->leftSizeText->text(), "2.1MB");
  EXPECT_EQ(setting->JPVoiceSizeText->text(), "0.6MB");
  EXPECT_EQ(setting->CNVoiceSizeText->text(), "0.3MB");

  setting->OnJPVoiceClick();
  driver.Step();
  View()->ButtonOnClick();
  // The label changes without a call to refresh the panel, once the download has completed.
  ASSERT_TRUE(StepUntil([&] { return setting->JPVoiceSizeText->text() == "Done"; }));
  EXPECT_FLOAT_EQ(setting->JPVoiceBtn->alpha(), 0.3f);
  EXPECT_FALSE(setting->JPVoiceBtn->interactable());
  EXPECT_TRUE(setting->CNVoiceBtn->interactable());
  // The jp pack has gone from what is left: 2.1 - 0.6 = 1.5MB.
  EXPECT_EQ(setting->leftSizeText->text(), "1.5MB");

  // The preference alone decides here: all three labels read "Done" although 1.5MB has not been
  // fetched. InitialAllBtn is called because setting the preference does not redraw an open panel.
  engine::Prefs::SetInt(ResourceDownloaderManager::ALL_RES_LOADED, 1);
  setting->InitialAllBtn();
  for (auto* text : {setting->leftSizeText.get(), setting->CNVoiceSizeText.get(), setting->JPVoiceSizeText.get()})
    EXPECT_EQ(text->text(), "Done");
}

}  // namespace
}  // namespace varel::game
