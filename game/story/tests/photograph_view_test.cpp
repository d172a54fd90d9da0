// Photo mode on its template and the stage's template: opening per character, the zoom's three steps, saving
// under each gallery permission, the avatar only from a close-up and said set only once the server grants it,
// and the background and pose pickers.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>

#include <nlohmann/json.hpp>

#include "account/setting_service.h"
#include "config/tables/character_tables.h"
#include "config/tables/profile_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/characters/magic_positions.h"
#include "game/items/inventory_service.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_equipping.h"
#include "game/story/photograph_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Sets up photo mode from the real prefabs with a test host in place of the device, small
// in-memory tables and two roles on the stage. Tests change the tables or the clothes first and
// then call Open, because the view builds its lists while opening.
class PhotographViewTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  PhotographView* view = nullptr;
  Live2DCapture* stage = nullptr;
  std::shared_ptr<engine::TestHost> host;

  // The resource root and manager have to exist before the stage prefab can be loaded, and the
  // tables before a view is opened.
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    // The test host records calls, keeps saved images and returns queued answers, so the gallery
    // tests need no device.
    host = engine::host::InstallTestHost();
    auto* stagePrefab = engine::resources::Load<engine::GameObject>("Prefabs/Live2DCapture");
    ASSERT_NE(stagePrefab, nullptr);
    stage = engine::Instantiate(stagePrefab)->GetComponent<Live2DCapture>();
    ASSERT_NE(stage, nullptr);
    // Roles 1 and 2 hung on their anchors as the stage's loading leaves them.
    for (int role : {1, 2}) {
      engine::Transform* anchor = stage->transform()->Find("AnchorRole" + std::to_string(role));
      ASSERT_NE(anchor, nullptr);
      auto* record = anchor->gameObject()->AddComponent<Live2DCaptureHolder>();
      record->index = record->roleId = role;
      record->holder = anchor->Find("Holder")->gameObject();
      // An empty object stands for the character's model; these tests only look at the holder's
      // position.
      record->live2D = engine::GameObject::Create("Role" + std::to_string(role));
      record->live2D->transform()->SetParent(record->holder->transform(), false);
      stage->avatarHolderMap[role] = record;
    }
    TextDB::Create();
    // The two texts are the names that the background rows refer to by id.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "Sky"}}, {{"Id", 2}, {"Text", "Sea"}}}}});
    BackgroundImageDB::Create();
    // Background 1 has no cost. For 2 and 3 the last part of Cost is the price, 300 and 200, which
    // the purchase test compares with 250 diamonds.
    BackgroundImageDB::gi()->Init(json{{"BackgroundImage", {{{"Id", 1}, {"UnlockType", 1}, {"Name", 1}, {"Limit", "1_0"}},
                                                            {{"Id", 2}, {"UnlockType", 2}, {"Name", 2}, {"Cost", "4_1_300"}},
                                                            {{"Id", 3}, {"UnlockType", 2}, {"Name", 2}, {"Cost", "4_1_200"}}}}});
    // Poses of role 2: a plain one, two special ones of suit 9001 (A before B), one of another suit.
    PoseDB::Create();
    // Pose 14 belongs to role 3 and must never appear in the lists of role 2.
    PoseDB::gi()->Init(json{{"Pose", {{{"Id", 10}, {"RoleId", 2}},
                                      {{"Id", 11}, {"RoleId", 2}, {"EquipId", "9001|9002"}},
                                      {{"Id", 12}, {"RoleId", 2}, {"EquipId", "9001"}},
                                      {{"Id", 13}, {"RoleId", 2}, {"EquipId", "7000"}},
                                      {{"Id", 14}, {"RoleId", 3}}}}});
    SettingService::Create();
    ClothEquipping::Create();
    // The popup queue and the background id are static and outlive a test, so each test starts by
    // resetting them.
    PopupMessageManager::needShows.clear();
    Live2DCapture::PhotographBGID = 1;
  }
  // Puts back the real clock and removes the test host, since both are global and would reach into
  // the next test.
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    Utils::SetDeviceClockForTesting({});
    engine::host::Install(nullptr);
    UiScreen::TearDown();
  }
  // Opens a fresh copy of the view for `role` and points `view` at it. An ASSERT in here only
  // leaves this helper, not the test that called it.
  void Open(int role) {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/PhotographView");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<PhotographView>();
    ASSERT_NE(view, nullptr);
    view->InitView(role);
  }
  engine::Vector3 Holder(int role) { return stage->GetRoleHolder(role)->transform()->localPosition(); }
  std::string LastInfo() {
    const auto& queued = PopupMessageManager::needShows;
    const std::string* text = queued.empty() ? nullptr : queued.back()->Get<std::string>(0);
    return text ? *text : "<none>";
  }
  // Collects the cells among the direct children, in display order. Replaced cells stay in the
  // hierarchy until the frame ends, so step the driver before counting a refilled list.
  template <class Cell>
  std::vector<Cell*> Cells(engine::Transform* content) {
    std::vector<Cell*> out;
    for (int i = 0; i < content->childCount(); ++i)
      if (auto* cell = content->GetChild(i)->GetComponent<Cell>()) out.push_back(cell);
    return out;
  }
  // Freezes the device clock at a local time. Years count from 1900 and months from 0 in std::tm,
  // so March 2024 is stored as 124 and 2.
  static void LocalClock(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets the C library decide about daylight saving, so the same local time comes back in
    // whatever time zone the test runs.
    local.tm_isdst = -1;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // The clock returns one fixed moment, which lets a test save twice within the same second.
    Utils::SetDeviceClockForTesting([at] { return at; });
  }
};

// Role 2 gets neither the zoom button nor the drag surface and stands at her fixed place. Role 1
// goes through three zoom steps.
TEST_F(PhotographViewTest, OnlyTheHeroineZoomsAndEachTapMovesHerOneStepRound) {
  Open(2);
  EXPECT_FALSE(view->ZoomBtn->gameObject()->activeSelf());
  EXPECT_FALSE(view->DragImage->activeSelf());
  // The table counts from 0, so role 2 has entry 1.
  const engine::Vector4 place = MagicPositions::PositionForMainV4[1];
  EXPECT_EQ(Holder(2), engine::Vector3(place.x, place.y, place.z));

  Open(1);
  EXPECT_TRUE(view->ZoomBtn->gameObject()->activeSelf());
  EXPECT_EQ(view->ZoomState, 1);
  // The template's own pictures: without them each tap would show the button as nothing.
  for (const auto* sprite : {&view->ZoomIn1, &view->ZoomIn2, &view->ZoomOut1, &view->ZoomOut2})
    ASSERT_TRUE(*sprite) << "a zoom picture the template names";
  // What must hold after one tap: the holder's place, the state, the button's picture and the drag
  // factor that belongs to this zoom.
  struct Step {
    engine::Vector4 at;
    int state;
    engine::Sprite* image;
    float factor;
  };
  // The state goes 1, 2, 0, 1, so the third tap closes the round at the state the view opened
  // with.
  const Step steps[] = {{MagicPositions::PositionForMainV4[0], 2, view->ZoomOut1.get(), 0.006f},
                        {MagicPositions::Role1PositionForPhotoFar, 0, view->ZoomIn1.get(), 0.015f},
                        {MagicPositions::Role1PositionForCharacter, 1, view->ZoomIn1.get(), 0.01f}};
  for (const Step& s : steps) {
    view->OnZoomClicked();
    // The holder glides to its new place; a second of frames lets it arrive before it is measured.
    driver.StepSeconds(1);
    EXPECT_EQ(view->ZoomState, s.state);
    const engine::Vector3 at = Holder(1);
    EXPECT_NEAR(at.y, s.at.y, 1e-4);
    EXPECT_NEAR(at.z, s.at.z, 1e-4);
    EXPECT_FLOAT_EQ(view->m_UIDrag->m_factor, s.factor);
    EXPECT_EQ(view->ZoomBtn->GetComponent<engine::Image>()->sprite(), s.image);
  }
}

// Walks one view through the permission states in turn: granted, denied, never asked and then
// granted, refused twice. The counts build on each other, so the order of the blocks matters.
TEST_F(PhotographViewTest, SavingFollowsTheGalleryPermissionAndNeverOverwritesAPhoto) {
  Open(2);
  view->OnSaveToGalleryBtnClicked();
  EXPECT_EQ(host->CallCount("GalleryPermissionState"), 0u) << "no photo yet: nothing to save";
  // A small texture stands for the photo, so nothing has to be rendered.
  view->tmpPhoto = engine::Object::New<engine::Texture2D>(4, 4);
  LocalClock(2024, 3, 2, 9, 5, 3);

  view->OnSaveToGalleryBtnClicked();
  view->OnSaveToGalleryBtnClicked();  // the same second
  auto saved = host->SavedImages();
  // The file name is made of the local time down to the second. The second photo of that second
  // gets "_1" instead of replacing the first.
  EXPECT_TRUE(saved.count("TQMRZ/2024_03_02_09_05_03.png"));
  EXPECT_TRUE(saved.count("TQMRZ/2024_03_02_09_05_03_1.png"));
  EXPECT_EQ(LastInfo(), "保存成功");

  // With a plain denial the player only sees the tip, and no system request is made.
  host->SetGalleryPermission(false);
  view->OnSaveToGalleryBtnClicked();
  EXPECT_EQ(LastInfo(), "保存失败，需要存储权限");
  EXPECT_EQ(host->CallCount("RequestGalleryPermission"), 0u);

  // Never asked: the request's grant saves nothing, the next tap saves.
  host->SetGalleryPermissionState(engine::GalleryPermission::ShouldAsk);
  // The queued 1 is the player's yes to the coming request, and the 0 further down a no.
  host->QueueAnswer("RequestGalleryPermission", engine::HostResult::FromInt(1));
  PopupMessageManager::needShows.clear();
  view->OnSaveToGalleryBtnClicked();
  // Still the two photos from before; only the tap after the grant brings the third.
  EXPECT_EQ(host->SavedImages().size(), 2u);
  EXPECT_EQ(LastInfo(), "<none>");
  view->OnSaveToGalleryBtnClicked();
  EXPECT_EQ(host->SavedImages().size(), 3u);

  // Refused twice: the second refusal shows the host's warning, later taps only the tip.
  host->SetGalleryPermissionState(engine::GalleryPermission::ShouldAsk);
  for (int i = 0; i < 2; ++i) {
    host->QueueAnswer("RequestGalleryPermission", engine::HostResult::FromInt(0));
    view->OnSaveToGalleryBtnClicked();
    // The stored count is 1 after the first refusal, so the granted request before it left nothing
    // in it. At 2 the host's warning appears, once.
    EXPECT_EQ(engine::Prefs::GetInt(PhotographView::kAskedKey), i + 1);
    EXPECT_EQ(host->CallCount("showWaringDialog"), i == 0 ? 0u : 1u);
  }
  view->OnSaveToGalleryBtnClicked();
  EXPECT_EQ(LastInfo(), "保存失败，需要存储权限");
  // One granted and two refused requests; the last tap made no fourth.
  EXPECT_EQ(host->CallCount("RequestGalleryPermission"), 3u);
}

// First takes a photo with a close-up and confirms it as the avatar, then repeats it on a stage
// that cannot take close-ups.
TEST_F(PhotographViewTest, TheAvatarNeedsACloseUpAndIsKeptOnlyOnceUploaded) {
  Open(2);
  view->OnTakePhotoBtnClick();
  // The close-up is looked for one frame after the tap.
  driver.Step();
  ASSERT_NE(view->tmpAvatar, nullptr) << "the face close-up taken with the photo";
  EXPECT_TRUE(view->PhotoCheckUIs->activeSelf());
  engine::GameObject* avatarBtn = view->PhotoCheckUIs->transform()->Find("AvatarBtn")->gameObject();
  EXPECT_TRUE(avatarBtn->activeSelf());
  view->OnSetAsAvatarBtnClicked();
  EXPECT_TRUE(view->AvatarComfirmWindow->gameObject()->activeSelf());
  EXPECT_EQ(view->Avatar->sprite(), view->tmpAvatar.get());
  view->OnAvatarWindowComfirmClicked();  // no upload service here: nothing reaches the host
  EXPECT_FALSE(view->AvatarComfirmWindow->gameObject()->activeSelf());
  EXPECT_FALSE(SettingService::gi()->CustomAvatar) << "the profile keeps its picture until an upload succeeds";

  view->OnRetakeBtnClicked();
  EXPECT_FALSE(view->Options->activeSelf()) << "the options stay hidden after a retake";
  EXPECT_TRUE(view->ShowOptionBtn->activeSelf());
  // Without this camera the stage yields no close-up. The one from the first photo must be gone
  // too, or an old face would be offered with the new photo.
  stage->customAvatarTaker = nullptr;
  view->OnTakePhotoBtnClick();
  EXPECT_EQ(view->tmpAvatar, nullptr);
  EXPECT_FALSE(avatarBtn->activeSelf()) << "no close-up: no avatar offered";
  // The handler is called directly although its button is hidden, to show that it refuses by
  // itself.
  view->OnSetAsAvatarBtnClicked();
  EXPECT_FALSE(view->AvatarComfirmWindow->gameObject()->activeSelf());
}

// The uploaded close-up is the profile's picture at once (the host has it), but "修改成功" waits for the
// server to grant wearing the own picture; a refusal is said by the settings service instead, and with the
// own picture worn already there is nothing to ask.
TEST_F(PhotographViewTest, AnUploadedAvatarIsSaidSetOnlyOnceTheServerGrantsIt) {
  MainThreadDispatcher::Create(true);
  // This network manager lists the packets sent and lets the test play the server's part with
  // Receive and ReceiveError.
  engine::Ref<NetworkManager> net = NetworkManager::Create(true);
  auto settings = SettingService::gi();
  Open(2);
  view->OnTakePhotoBtnClick();
  driver.Step();
  ASSERT_NE(view->tmpAvatar, nullptr);
  engine::Ref<engine::Sprite> closeUp = view->tmpAvatar;
  // All queued texts, so that a second or an unexpected tip is noticed and not just the last one.
  auto infos = [] {
    std::vector<std::string> out;
    for (const auto& queued : PopupMessageManager::needShows)
      if (const std::string* text = queued->Get<std::string>(0)) out.push_back(*text);
    return out;
  };
  // Picks out the requests that change the head image; other packets and other options are passed
  // over.
  auto sentAvatars = [&] {
    std::vector<std::string> out;
    for (const auto& p : net->sentPackets) {
      c2l_options_modify m;
      if (p.proto == LOGIC_MSG_C2L_OPTIONS_MODIFY && m.ParseFromString(p.bytes) && m.type() == OPTIONS_HEAD_IMAGE)
        out.push_back(m.value());
    }
    return out;
  };
  // The tips are expected as "One Tip:" with their id, since the fixture's text table holds rows 1
  // and 2 alone.
  const std::string set = "One Tip:" + std::to_string(PhotographView::kAvatarSetText);
  const std::string refused = "One Tip:" + std::to_string(SettingService::kAvatarRefusedText);

  // One answer of the server with the avatar id worn afterwards and the single tip it leads to.
  struct Case {
    const char* name;
    int answer;  // 1 granted, 0 refused, -1 an error
    int worn;
    std::string said;
  };
  // What the displays of the worn avatar are told (the home screen's, the settings page's).
  std::vector<int> shown;
  // Kept in a variable because the same callback is needed to remove the listener at the end.
  CallBack<int> display([&](int id) { shown.push_back(id); });
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, display);
  const Case cases[] = {{"granted", 1, kOwnPictureAvatarId, set}, {"refused", 0, 11, refused}, {"error", -1, 11, refused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    // Each case starts with avatar 11 worn and no own picture, so the refusals can show that 11
    // stays.
    settings->curHeadImageID = 11;
    settings->CustomAvatar = nullptr;
    net->sentPackets.clear();
    PopupMessageManager::needShows.clear();
    PhotographView::WearUploadedAvatar(closeUp);
    EXPECT_EQ(settings->CustomAvatar.get(), closeUp.get());
    EXPECT_EQ(sentAvatars(), std::vector<std::string>{"9999"});
    EXPECT_EQ(infos(), std::vector<std::string>{}) << "nothing is said before the server answers";
    // An error is reported under the request's own message id, while a real answer arrives under
    // the reply's id with its result flag.
    if (c.answer < 0) {
      net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_MODIFY);
    } else {
      l2c_options_modify reply;
      reply.set_is_result(c.answer == 1);
      net->Receive(LOGIC_MSG_L2C_OPTIONS_MODIFY, reply.SerializeAsString());
    }
    // The answer takes effect with the next frame, so nothing is checked before this step.
    driver.Step();
    EXPECT_EQ(settings->GetCurHeadImageID(), c.worn);
    EXPECT_EQ(infos(), std::vector<std::string>{c.said});
    EXPECT_EQ(settings->CustomAvatar.get(), closeUp.get()) << "a refusal leaves the uploaded picture the host's";
    EXPECT_EQ(shown, c.answer == 1 ? std::vector<int>{kOwnPictureAvatarId} : std::vector<int>{11})
        << "a grant shows the new picture everywhere, a refusal the avatar worn";
  }

  // Both 0 and the own picture's id count as wearing the own picture already. No request goes out,
  // the success tip comes at once, and the displays are still told to draw the new picture.
  for (int worn : {0, kOwnPictureAvatarId}) {
    SCOPED_TRACE(worn);
    settings->curHeadImageID = worn;
    net->sentPackets.clear();
    PopupMessageManager::needShows.clear();
    shown.clear();
    PhotographView::WearUploadedAvatar(closeUp);
    EXPECT_EQ(sentAvatars(), std::vector<std::string>{});
    EXPECT_EQ(infos(), std::vector<std::string>{set});
    EXPECT_EQ(shown, std::vector<int>{kOwnPictureAvatarId}) << "the own picture worn already is drawn anew";
  }
  // The callback writes to the local `shown`, so it must be gone before the test returns.
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT, display);
}

// Owned and locked backgrounds, an offer the player cannot afford, a purchase and then the choice.
// After that come the order of the poses and the choice of one.
TEST_F(PhotographViewTest, BackgroundsShowTheirLockAndPosesPutTheWornSuitsFirst) {
  SettingService::gi()->own_bg_list = std::make_shared<std::vector<int>>(std::vector<int>{1});
  // Less than the 300 that background 2 costs, so the offer has to report too few diamonds.
  InventoryService::Diamond(250);
  auto suit = std::make_shared<EquipItem>(9001, 1, 1, 1, 0, 1);
  // Role 2 wears suit 9001 in her story clothes; this decides which special poses the list offers.
  ClothEquipping::gi()->AVGRoleEquipping[2][3] = suit;
  Open(2);

  auto backgrounds = Cells<PhotoBgSelectPrefab>(view->BgScrollViewContent.get());
  ASSERT_EQ(backgrounds.size(), 3u);
  EXPECT_TRUE(backgrounds[0]->unlocked);
  EXPECT_TRUE(backgrounds[0]->Mark->activeSelf()) << "the stage's background is marked";
  EXPECT_FALSE(backgrounds[1]->unlocked);
  EXPECT_TRUE(backgrounds[1]->LockImage->activeSelf());

  PanelTipInfoPtr offer;
  // Catches the offer on its way to the popups, so its arguments can be checked without the panel.
  Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) { offer = info; }));
  backgrounds[1]->OnBgSelectClick();  // 300 diamonds with 250
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->type, PanelType::BuyComfirm);
  EXPECT_EQ(*offer->Get<int>(0), 300);
  EXPECT_FALSE(*offer->Get<bool>(3));
  EXPECT_FALSE(backgrounds[1]->Mark->activeSelf()) << "a locked cell is never marked";
  // Called directly in place of a server's answer. It unlocks the cell but leaves the chosen
  // background as it was.
  backgrounds[1]->OnBuySuccess();
  EXPECT_TRUE(backgrounds[1]->unlocked);
  EXPECT_EQ(Live2DCapture::PhotographBGID, 1) << "bought, not chosen";
  // The same tap that made an offer before now chooses: the stage's background, the view's
  // selection and the mark all move to 2.
  backgrounds[1]->OnBgSelectClick();
  EXPECT_EQ(Live2DCapture::PhotographBGID, 2);
  EXPECT_EQ(view->selected_bgID, 2);
  EXPECT_FALSE(backgrounds[0]->Mark->activeSelf());

  std::vector<int> poses;
  for (auto* cell : Cells<PhotoPoseSelectPrefab>(view->PoseScrollViewContent.get())) poses.push_back(cell->poseID);
  // Poses 12 and 11 name the worn suit 9001 and come before the plain pose 10. Pose 13 needs suit
  // 7000, which is not worn, and 14 is another role's.
  EXPECT_EQ(poses, (std::vector<int>{12, 11, 10}));
  int chosen = 0;
  Messenger::AddEventListener(Notif::PHOTOGRAPG_POSE_SELECT, this, CallBack<int>([&](int id) { chosen = id; }));
  Cells<PhotoPoseSelectPrefab>(view->PoseScrollViewContent.get())[2]->OnPoseSelectClick();
  EXPECT_EQ(chosen, 10);
  EXPECT_EQ(view->selected_poseID, 10);
  // The listeners write to locals of this test and have to go before it ends.
  Messenger::ClearListener(this);

  // Without a story suit only the plain poses stay.
  ClothEquipping::gi()->AVGRoleEquipping[2][3] = nullptr;
  view->InitPoseSelect();
  driver.Step();  // the old cells go at the frame's end
  EXPECT_EQ(Cells<PhotoPoseSelectPrefab>(view->PoseScrollViewContent.get()).size(), 1u);
}

// A purchase answered after photo mode was left is told all the same, but unlocks nothing of it: neither the
// cell of the opening left (hidden) nor the cells of the opening shown since.
TEST_F(PhotographViewTest, ABackgroundBoughtAfterPhotoModeWasLeftIsToldAndChangesNoCell) {
  MainThreadDispatcher::Create(true);
  engine::Ref<NetworkManager> net = NetworkManager::Create(true);
  SettingService::gi()->own_bg_list = std::make_shared<std::vector<int>>(std::vector<int>{1});
  // Both ways of leaving in one test: photo mode just closed, and closed and opened again before
  // the answer.
  for (bool openedAgain : {false, true}) {
    SCOPED_TRACE(openedAgain ? "opened again" : "left");
    PopupMessageManager::needShows.clear();
    Open(2);
    // Held as a Ref because opening again rebuilds the list and can destroy this cell before the
    // answer comes.
    engine::Ref<PhotoBgSelectPrefab> asked = Cells<PhotoBgSelectPrefab>(view->BgScrollViewContent.get())[1];
    // Sends the purchase without going through the offer panel.
    asked->ComfirmBuy({});
    view->gameObject()->SetActive(false);
    if (openedAgain) {
      view->gameObject()->SetActive(true);
      view->InitView(2);
    }
    driver.Step();
    l2c_options_buy reply;
    reply.set_is_result(true);
    net->Receive(LOGIC_MSG_L2C_OPTIONS_BUY, reply.SerializeAsString());
    driver.Step();
    EXPECT_EQ(LastInfo(), "购买成功");
    if (asked) EXPECT_FALSE(asked->unlocked) << "the cell of the opening left";
    // Background 1 is owned from the start, so only the others can show a wrong unlock.
    for (auto* cell : Cells<PhotoBgSelectPrefab>(view->BgScrollViewContent.get()))
      if (cell->m_bgid != 1) EXPECT_FALSE(cell->unlocked) << "background " << cell->m_bgid;
    // The next pass opens its own view, and this one must not remain beside it.
    engine::Object::Destroy(view->gameObject());
    driver.Step();
  }
}

// The surface follows the pointer, and the heroine's holder follows the surface, scaled, from its base position;
// a precise drag keeps the point where the surface was grabbed under the pointer instead of jumping to it.
TEST_F(PhotographViewTest, DraggingMovesTheSurfaceAndTheHeroineWithIt) {
  auto* drag = Rect("Drag", canvas)->AddComponent<UIDrag>();
  // The base position is (1, 2, 3) and the factor 0.5. The fourth number must not show up in the
  // holder's place.
  drag->SetRolePosition({1, 2, 3, 9}, 0.5f);
  auto near = [](engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
  };
  // Checks the surface and the holder together: a surface at (60, 40, 0) puts the holder at (1 +
  // 30, 2 + 20, 3) = (31, 22, 3).
  auto follows = [&](engine::Vector3 surface) {
    const engine::Vector3 base{1, 2, 3};
    EXPECT_TRUE(near(drag->transform()->position(), surface));
    EXPECT_TRUE(near(Holder(1), base + surface * 0.5f));
  };
  const engine::Vector3 start = drag->transform()->position(), other = Holder(2);
  engine::PointerEventData data;
  // Without precision the surface jumps to the pointer as soon as the drag begins; only its z is
  // kept.
  data.position = {start.x + 60, start.y + 40};
  drag->OnBeginDrag(data);
  follows({start.x + 60, start.y + 40, start.z});
  data.position = {start.x + 160, start.y - 20};
  drag->OnDrag(data);
  follows({start.x + 160, start.y - 20, start.z});
  data.position = {start.x + 10, start.y + 10};
  drag->OnEndDrag(data);
  follows({start.x + 10, start.y + 10, start.z});
  EXPECT_TRUE(near(Holder(2), other)) << "only the heroine moves";

  drag->m_isPrecision = true;
  const engine::Vector3 at = drag->transform()->position();
  // Grabbed 30 to the right of and 50 below the surface's position, which must not move it yet.
  // The pointer then travels 100 both ways and the surface with it; returning to the grab point
  // brings it back.
  data.position = {at.x + 30, at.y - 50};
  drag->OnBeginDrag(data);
  follows(at);
  data.position = {at.x + 130, at.y + 50};
  drag->OnDrag(data);
  follows({at.x + 100, at.y + 100, at.z});
  data.position = {at.x + 30, at.y - 50};
  drag->OnEndDrag(data);
  follows(at);

  // Each drag takes its own grab point.
  drag->m_isPrecision = false;
  // The surface has to land on the pointer itself. An offset left over from the precise drag would
  // show here.
  data.position = {at.x - 5, at.y - 5};
  drag->OnBeginDrag(data);
  follows({at.x - 5, at.y - 5, at.z});
}

// Bad rows are reported and left out; the rest of the list and the view carry on.
TEST_F(PhotographViewTest, BadPoseAndBackgroundRowsAreLoggedAndSkipped) {
  PoseDB::gi()->Reset();
  PoseDB::Create();
  // In pose 15 the second outfit id is not a number.
  PoseDB::gi()->Init(json{{"Pose", {{{"Id", 10}, {"RoleId", 2}}, {{"Id", 15}, {"RoleId", 2}, {"EquipId", "9001|x"}}}}});
  BackgroundImageDB::gi()->Reset();
  BackgroundImageDB::Create();
  // Background 4 has to be bought but carries no cost.
  BackgroundImageDB::gi()->Init(
      json{{"BackgroundImage", {{{"Id", 1}, {"UnlockType", 1}, {"Name", 1}}, {{"Id", 4}, {"UnlockType", 2}, {"Name", 2}}}}});
  ClothEquipping::gi()->AVGRoleEquipping[2][3] = std::make_shared<EquipItem>(9001, 1, 1, 1, 0, 1);
  // Only background 1 is owned, so a tap on 4 takes the path that would make an offer.
  SettingService::gi()->own_bg_list = std::make_shared<std::vector<int>>(std::vector<int>{1});
  Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([](PanelTipInfoPtr) {
                                ADD_FAILURE() << "an offer without a price";
                              }));

  // The error that one action must log, with words for the failure message.
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* logged;
  };
  // The actions read `view` only when they run, so they can be listed here before Open sets it.
  const Case cases[] = {
      {"a pose id without a row", [&] { view->OnPoseSelect(99); }, "no pose 99"},
      {"an unreadable outfit list", [&] { view->InitPoseSelect(); }, "pose 15 names no outfit"},
      {"a bought background without a cost",
       [&] { Cells<PhotoBgSelectPrefab>(view->BgScrollViewContent.get())[1]->OnBgSelectClick(); },
       "background 4 has no readable cost"},
  };
  Open(2);
  for (const Case& c : cases) {
    // Cleared before each action, so an error logged while the view was opening cannot satisfy the
    // check.
    log.Clear();
    c.act();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.what;
  }
  driver.Step();  // the replaced cells go at the frame's end
  std::vector<int> poses;
  for (auto* cell : Cells<PhotoPoseSelectPrefab>(view->PoseScrollViewContent.get())) poses.push_back(cell->poseID);
  EXPECT_EQ(poses, (std::vector<int>{10}));
  auto backgrounds = Cells<PhotoBgSelectPrefab>(view->BgScrollViewContent.get());
  // A background without a cost keeps its cell and stays locked, while a pose with an unreadable
  // outfit list gets no cell at all.
  ASSERT_EQ(backgrounds.size(), 2u);
  EXPECT_FALSE(backgrounds[1]->unlocked);
  Messenger::ClearListener(this);
}

// The chosen tab shows its list and takes no tap; the other one switches.
TEST_F(PhotographViewTest, TheChosenTabTakesNoTapAndTheOtherSwitchesTheList) {
  Open(2);
  // The view only exposes the labels, so the tab's button is found through the label's parents.
  auto tab = [this](engine::Text* label) { return label->GetComponentInParent<engine::Button>(); };
  ASSERT_NE(tab(view->PoseTagText.get()), nullptr);
  EXPECT_FALSE(tab(view->PoseTagText.get())->IsInteractable()) << "the view opens on the poses";
  EXPECT_TRUE(tab(view->BgTagText.get())->IsInteractable());
  view->OnBgTagBtnClicked();
  EXPECT_TRUE(view->BgScrollView->activeSelf());
  EXPECT_FALSE(view->PoseScrollView->activeSelf());
  EXPECT_FALSE(tab(view->BgTagText.get())->IsInteractable());
  EXPECT_TRUE(tab(view->PoseTagText.get())->IsInteractable());
}

}  // namespace
}  // namespace varel::game
