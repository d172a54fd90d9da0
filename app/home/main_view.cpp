/*
 * Runs the home screen: lights badges and entrances from the state of the services, opens other
 * screens from the buttons, and raises bulletins and voice calls. OnEnabled registers listeners
 * and calls MainViewInit, which reads the whole state once; afterwards events refresh single
 * parts. A typical entrance checks Leaving, then the function gate, and one that waits for an
 * answer calls Leave to hold the others back. OnDisabled removes the listeners and releases that
 * hold. OnFrame works in a fixed order: sweep, music, bulletin, voice call.
 */
#include "app/home/main_view.h"

#include <filesystem>

#include "account/sdk_manager.h"
#include "app/home/panels/main_level_exp_init.h"
#include "app/home/panels/main_panel_init.h"
#include "app/home/panels/main_player_stats_init.h"
#include "app/home/widgets/chain_list_control.h"
#include "app/home/widgets/target_move.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/image.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/characters/role_show_at_main.h"
#include "game/collection/collection_service.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/collection/encyclopedia_service.h"
#include "game/engagement/engagement_manager.h"
#include "game/explore/explore_service.h"
#include "game/explore/explore_view_model.h"
#include "game/friends/friend_service.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/wechat_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/mail_service.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/total_credits_view_model.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/zhixian_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game::ui {

namespace {

using FT = FunctionService::FunctionType;

// Ends in a slash, so the name of an entry can be appended directly, as in chain + "mail".
constexpr const char* kChain = "Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/";
constexpr const char* kHomeBgm = "sound_story_bgm01.mp3";
constexpr const char* kWechatSound = "WeChat/sound_effect_OPSAT_Start.ogg";
constexpr int kNoticeTextId = 113;

// A closed or missing function service lets nothing through.
bool Gate(int functionId) {
  auto functions = FunctionService::gi();
  return functions && functions->CheckFunctionWithPopupMessage(functionId);
}
// The quiet counterpart of Gate, for refreshes that run without a tap and should not raise a
// message.
bool IsOpen(int functionId) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionOpen(functionId);
}
bool IsAllOpen(int functionId) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(functionId);
}
// A missing guide manager counts as no guide running, so it holds nothing back.
bool InGuide() {
  auto guide = PlayerGuideManager::gi();
  return guide && guide->isInGuideProgressing();
}

// Null objects are skipped. Init may leave a badge or entrance null when the template lacks it,
// and the refreshes rely on this check.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
// Looks at the parents too: a lit badge under a hidden entrance counts as not active, which
// RefreshChainRedDot depends on.
bool ActiveInHierarchy(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// Accepts a null parent, so a lookup below an entrance that may be absent needs no check of its
// own.
engine::GameObject* Child(engine::GameObject* go, const std::string& path) {
  if (!go) return nullptr;
  engine::Transform* t = go->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

// Asked every frame: from the view manager's records, never a scene search.
bool ViewActive(const std::string& name) {
  engine::GameObject* go = ViewMgr::GetShownView(name);
  return go && go->activeInHierarchy();
}

// The opening a home entrance's late screen answers: the home screen's while it is shown; none when the
// entrance is reached with the home screen closed (a mission's jump closes its own screen and the home screen
// first), and its screen opens on its own.
MainView* AskingHome(MainView* home) { return home && home->isActiveAndEnabled() ? home : nullptr; }

}  // namespace

// ---- creation

void MainView::Init() {
  View::Init();
  // A path that leads nowhere gives a warning and null, and the screen goes on without that one
  // object.
  auto find = [this](const std::string& path) -> engine::GameObject* {
    engine::GameObject* go = Child(gameObject(), path);
    if (!go) engine::console::Warning("MainView: no object at " + path);
    return go;
  };
  const std::string chain = kChain;
  wikiRedDot = find(chain + "baike/RedDot");
  expoloreRedDot = find("Canvas/Panel/UI/BottomRightBtns/discover/RedDot");
  achievementRedDot = find(chain + "achievement/RedDot");
  missionRedDot = find(chain + "mission/RedDot");
  collectionRedDot = find(chain + "tujian/RedDot");
  firstRecharge = find("Canvas/Panel/UI/TopRightBtns/FirstRecharge");
  totalCredit = find("Canvas/Panel/UI/TopRightBtns/layout/AccumulativeRecharge");
  // The messenger badge is taken by position, as the second child of its button, so the order of
  // children in the template matters here.
  if (goWechatBtn && goWechatBtn->transform()->childCount() > 1)
    wechatRedDot = goWechatBtn->transform()->GetChild(1)->gameObject();
  friendRedDot = find(chain + "friend/RedDot");
  mailRedDot = find(chain + "mail/redDot");
  randomStageRedDot = find("Canvas/Panel/UI/BottomRightBtns/Battle/RedDot");
  dataRedDot = find("Canvas/Panel/UI/bottomLeftBtns/date/redDot");
  GachaPoolScroll = find("Canvas/Panel/UI/GachaPoolRoot/Mask/Scroll View");
  ExtraEntrance = find(chain + "Extra");
  mailEntrance = find(chain + "mail");
  achievementEntrance = find(chain + "achievement");
  missionEntrance = find(chain + "mission");
  collectionEntrance = find(chain + "tujian");
  wikiEntrance = find(chain + "baike");
  friendEntrance = find(chain + "friend");
  backpackEntrance = find(chain + "backpack");
  liBaoRedDot = find("Canvas/Panel/UI/TopRightBtns/layout/shop/RedDot");

  // OnFrame does nothing beyond its sweep while this is set.
  loginLock = false;

  // The engine's own log stays off on players' devices unless the marker file was put there.
  engine::console::SetEnabled(false);
  if (std::filesystem::exists(ResourceManager::PERSISTENT_HEADER + "LogOpen.info")) {
    engine::console::SetEnabled(true);
    engine::console::Log("Log is Opening...");
  } else {
    engine::console::Error("Log is Closing...");
  }
}

void MainView::InitListener() {
  // The flag keeps a second call from adding the handler twice, which would signal the guide twice
  // for one timeline.
  if (InitTimeline && !timelineHooked) {
    InitTimeline->stopped.Add(ENGINE_BIND(this, MainView::OnTimelineStopped));
    timelineHooked = true;
  }
}

void MainView::RemoveListener() {
  // Removal passes a newly made bind, so it relies on binds of the same object and method
  // comparing equal.
  if (InitTimeline && timelineHooked) InitTimeline->stopped.Remove(ENGINE_BIND(this, MainView::OnTimelineStopped));
  timelineHooked = false;
}

// Tells the guide that the opening animation is over, so that a step waiting for it can go on.
void MainView::OnTimelineStopped(engine::TimelinePlayer* /*timeline*/) { PlayerGuideManager::AnimationFinishSignal(1); }

void MainView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<MainViewModel>(this, value);
}

// ---- showing and hiding

std::vector<MainView::Listener> MainView::ShowingListeners() {
  // OnEnabled and OnDisabled both walk this table, so an event added here is registered and
  // removed without further changes.
  return {
      {Notif::EO_REFRESH_NEW, ENGINE_BIND(this, MainView::RefreshWikiRedDot)},
      {Notif::MAINVIEW_HIDE, ENGINE_BIND(this, MainView::HideView)},
      {Notif::SWITCH_EXPLORE_RED_DOT, ENGINE_BIND(this, MainView::SwitchWikiRedDot)},
      {Notif::ACHIEVEMENT_RED_DOT, ENGINE_BIND(this, MainView::RefreshAchievementRedDot)},
      {Notif::ACHIEVEMENT_STAGE_RED_DOT, ENGINE_BIND(this, MainView::RefreshMissionRedDot)},
      {Notif::MISSION_RED_DOT, ENGINE_BIND(this, MainView::RefreshMissionRedDot)},
      {Notif::COLLECTION_RED_DOT, ENGINE_BIND(this, MainView::RefreshCollectionRedDot)},
      {Notif::DAILY_VITALITY_STATE_UPDATE, ENGINE_BIND(this, MainView::RefreshDailyVitalityEntrance)},
      {Notif::WECHAT_REDDOT, ENGINE_BIND(this, MainView::RefreshWechatRedDot)},
      {Notif::VALUE_PACKAGE_UPDATE, ENGINE_BIND(this, MainView::RefreshValuePackageEntrance)},
      {Notif::GIFTBAGCOLLECTION_UPDATE, ENGINE_BIND(this, MainView::RefreshValuePackageEntrance)},
      {Notif::FIRSTRECHARGEUPDATE, ENGINE_BIND(this, MainView::RefreshFirstRecharge)},
      {Notif::TOTALCREDITSUPDATE, ENGINE_BIND(this, MainView::RefreshTotalCredit)},
      {Notif::RANDOMSTAGE_UPDATE, ENGINE_BIND(this, MainView::RefreshRandomStageRedDot)},
      {Notif::ENGAGEMENT_UPDATE, ENGINE_BIND(this, MainView::RefreshDataRedDot)},
      {Notif::FRIENDREDDOTUPDATE, ENGINE_BIND(this, MainView::RefreshFriendRedDot)},
      {Notif::NEW_BULLETIN_DATA, ENGINE_BIND(this, MainView::waitSignInData)},
      {Notif::POOLUPD, ENGINE_BIND(this, MainView::RefreshGachaBanner)},
      {Notif::MAIL_LIST_UPDATED, ENGINE_BIND(this, MainView::updateMailRedDot)},
      {Notif::MAIL_REDDOT_STATE_CHANGE, ENGINE_BIND(this, MainView::updateMailRedDot)},
      {Notif::SHOPPINGMALL_GIFTBAG_INIT, ENGINE_BIND(this, MainView::RefreshLiBaoTip)},
  };
}

// Kept out of the table above because it is registered later, at the end of OnEnabled.
MainView::Listener MainView::ActivityListener() {
  return {Notif::ACTIVITY_INFO_REFRESH, ENGINE_BIND(this, MainView::RefreshBanner)};
}

// The order counts: the table's listeners stand before MainViewInit reads the state, so a change
// announced meanwhile is not lost. The activity listener comes last, so an activity refresh sent
// out during the setup does not redraw the gacha pool a second time.
void MainView::OnEnabled() {
  View::OnEnabled();
  ListenerOwner owner = ListenerOwner::Of(this);
  for (const Listener& l : ShowingListeners()) Messenger::AddEvent(l.eventType, owner, l.handler);
  MainViewInit();
  Messenger::DispatchEvent(Notif::SHOW_MAIN_VIEW);
  Listener activity = ActivityListener();
  Messenger::AddEvent(activity.eventType, owner, activity.handler);
}

// Shown by the view manager, the home screen is where the player is: a screen still open beneath it a frame
// later (the screen that led home has closed itself by then) was left there by no choice of theirs (a way out
// that led to an older screen, an answer that opened a screen after the player had moved on) and would keep
// its state, and its controls, behind the home screen.
void MainView::CreateCompleted() {
  View::CreateCompleted();
  sweepUnder_ = true;
}

void MainView::OnDisabled() {
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
  for (const Listener& l : ShowingListeners()) Messenger::RemoveEvent(l.eventType, l.handler);
  Listener activity = ActivityListener();
  Messenger::RemoveEvent(activity.eventType, activity.handler);
  // Without this the hold would carry over, and a home screen shown again soon after would ignore
  // its entrances.
  StayHome();
  View::OnDisabled();
}

// Runs each time the screen is enabled, because events sent while it was hidden did not reach it.
// State is therefore read from the services and not assumed from the last showing.
void MainView::MainViewInit() {
  engine::Input::multiTouchEnabled(false);
  if (roleShowAtMain) roleShowAtMain->InitRoleAtMain(true);
  if (mainPanelInit) mainPanelInit->InilMainPanel();
  if (mainLevelEXPInit) mainLevelEXPInit->InitLevelEXP();
  if (targetMove) targetMove->TargetMoveInit();
  if (mainPlayerStatsInit) mainPlayerStatsInit->InitPlayerInfo();

  RefreshDailyVitalityEntrance();
  RefreshValuePackageEntrance();
  RefreshWechatRedDot();
  // The argument is ignored; it is there because the same method handles an event that carries an
  // entry id.
  RefreshWikiRedDot(0);
  RefreshRandomStageRedDot();
  RefreshDataRedDot();
  auto friends = FriendService::gi();
  RefreshFriendRedDot(friends ? friends->GetFriendRedDot() : FriendService::FriendRedDotType::None);

  auto explore = ExploreService::gi();
  // A badge needs both a reason in the service and an open function, so a feature still closed to
  // the player shows none.
  SetActive(expoloreRedDot, explore && explore->HasRedDot && IsOpen(FT::Explore));
  auto achievements = AchievementService::gi();
  SetActive(achievementRedDot, achievements && achievements->GetRedDot() && IsOpen(FT::Milestones));
  SetMissionRedDot();
  auto collection = CollectionService::gi();
  SetActive(collectionRedDot, collection && collection->NeedShowOverAllRedDot());
  auto mail = MailService::gi();
  SetActive(mailRedDot, mail && mail->hasValidMail);
  RefreshFirstRecharge();

  RefreshTotalCredit();
  RefreshGachaPool();
  waitSignInData(0);

  // Must come before the count below, which looks at which entrances are switched on.
  SetEntrancesByFunctions();
  int activeEntries = 0;
  for (const auto* entry : {&ExtraEntrance, &mailEntrance, &achievementEntrance, &missionEntrance,
                            &collectionEntrance, &wikiEntrance, &friendEntrance, &backpackEntrance})
    if (*entry && (*entry)->activeSelf()) ++activeEntries;
  // The list's travel depends on how many of its eight entrances are visible: with three hidden,
  // the length is worked out for 5.
  if (m_chainListControl) m_chainListControl->moveLength = ChainMoveLength(activeEntries);
  // The refreshes above already ran this, but before the entrances were set. Badges count only
  // under visible entrances, so the result is worked out once more.
  RefreshChainRedDot();

  // The overlay is put back to its starting state before the check that may use it for a newly
  // opened function.
  ResetFunctionOpenOverlay();
  checkNewFunctionOpen();

  // Each showing of the home screen may bring up one voice call, after a fresh delay.
  hasPopedUpVoiceCall = false;
  internalTimer = 0;
}

void MainView::SetEntrancesByFunctions() {
  SetActive(ShopEntrance, IsOpen(FT::Mall));
  RefreshLiBaoTip();
  SetActive(GachaEntrance, IsOpen(FT::GASHAPON));
  auto sdk = SDKManager::gi();
  // The extra entrance is for one SDK type only; without an SDK manager it stays hidden.
  bool oversea = sdk && sdk->SDKParams.SDKType == SDKType::VarelOversea;
  SetActive(ExtraEntrance, oversea && IsAllOpen(FT::Operation));
  SetActive(mailEntrance, IsOpen(FT::Mails));
  SetActive(achievementEntrance, IsOpen(FT::Milestones));
  // Missions and main tasks share one screen, so either function is enough to show the entrance.
  SetActive(missionEntrance, IsOpen(FT::Mission) || IsOpen(FT::MainTask));
  SetActive(collectionEntrance, IsOpen(FT::Collection));
  SetActive(wikiEntrance, IsOpen(FT::Encyclopedia));
  SetActive(friendEntrance, IsOpen(FT::Friends));
  SetActive(backpackEntrance, IsOpen(FT::Backpack));
}

// ---- per frame

void MainView::OnFrame() {
  if (sweepUnder_) {
    // Cleared before the sweep, so it runs once for each completed creation and not in every
    // frame.
    sweepUnder_ = false;
    ViewMgr::CloseViewsUnder(gameObject());
  }
  auto bulletinData = BulletinSignService::gi();
  // Music, bulletins and calls wait until the login lock is off and the sign-in data is there;
  // until then the call timer does not run either.
  if (loginLock || !bulletinData || !bulletinData->HasDataCollected()) return;
  // The flag is set even without an audio manager, so the music is tried once and not in every
  // frame.
  if (!bgmPlayed) {
    if (auto audio = AudioManager::gi()) audio->PlayFolderBgm(kHomeBgm, false);
    bgmPlayed = true;
  }
  // Returns before the timer advances, so time spent in the messenger or the bulletin does not
  // count towards the voice call delay.
  if (ViewActive(ViewMap::WeChatView) || ViewActive(ViewMap::BulletinSignView)) return;
  auto bulletins = BulletinSignManager::gi();
  // A pending bulletin goes before a call, and the early return keeps the two from opening in the
  // same frame.
  if (bulletins && bulletins->IsNeedToShowBulletin()) {
    bulletins->ShowView();
    return;
  }
  internalTimer += engine::Time::deltaTime();
  // The time was added just above, so it keeps growing during the guide. If the delay has passed
  // by the time the guide ends, the call is looked for in the next frame.
  if (hasPopedUpVoiceCall || internalTimer < voiceCallPopupDelay || InGuide()) return;
  auto wechat = WechatService::gi();
  auto call = wechat ? wechat->GetNewestVoiceCall() : nullptr;
  if (!PopupMessageManager::IsHavePopupObj() && call) {
    // Set before the opening is requested, because that may take several frames and would
    // otherwise be asked for again.
    hasPopedUpVoiceCall = true;
    if (auto manager = WeChatManager::gi())
      manager->OpenWithResCheck(WechatItem::Voice, call->id, WeChatManager::EnterMode::Mainview, this);
    return;
  }
  // No call, or a popup in the way: the next try comes after another full delay. With a delay of 2
  // seconds the check repeats about every 2 seconds.
  internalTimer = 0;
}

// The index is ignored; both the setup and the bulletin event just start the wait.
void MainView::waitSignInData(int /*idx*/) { StartRoutine(WaitSignIn()); }

engine::Routine MainView::WaitSignIn() {
  for (;;) {
    // The service is fetched anew in each frame, since it may not exist yet when the wait begins.
    auto data = BulletinSignService::gi();
    if (data && data->HasDataCollected()) break;
    co_await engine::NextFrame{};
  }
  auto bulletins = BulletinSignManager::gi();
  // Loads the sign-in screen ahead of time; OnFrame is what shows it.
  if (bulletins && bulletins->IsNeedToShowBulletin()) bulletins->PreloadSignView();
}

// ---- outside operations

void MainView::SetInteractable(bool active) {
  for (const auto& button : btns) {
    if (!button) continue;
    button->interactable(active);
    // An event trigger on the same object receives pointer events by itself, so making the button
    // inert would not silence it.
    if (auto* trigger = button->gameObject()->GetComponent<engine::EventTrigger>()) trigger->enabled(active);
  }
}

void MainView::HideMainUI() {
  if (UICanvasGroup) {
    // The group turns transparent but stays active, so its objects keep running and the badge
    // checks still give true results. Raycasts are let through so that the invisible buttons do
    // not catch touches.
    UICanvasGroup->alpha(0);
    UICanvasGroup->interactable(false);
    UICanvasGroup->blocksRaycasts(false);
  }
  // The way back: once the rest of the interface is out of reach, this button is what the player
  // can still press.
  SetActive(ShowUIBtn, true);
}

void MainView::ShowMainUI() {
  if (UICanvasGroup) {
    UICanvasGroup->alpha(1);
    UICanvasGroup->interactable(true);
    UICanvasGroup->blocksRaycasts(true);
  }
  SetActive(ShowUIBtn, false);
}

// The groups stand in the UI layer ("Canvas/Panel/UI/..."); a template that keeps one directly under the
// panel is served as well.
void MainView::HideView(bool isHide) {
  for (const char* group : {"BottomRightBtns", "TopLeftBtnList", "TopStatsBar", "bottomLeftBtns", "TopRightBtns"}) {
    engine::GameObject* go = Child(gameObject(), std::string("Canvas/Panel/") + group);
    if (!go) go = Child(gameObject(), std::string("Canvas/Panel/UI/") + group);
    // Switches whole groups off, unlike HideMainUI, which only makes them transparent. A group
    // found at neither path is skipped.
    if (go) go->SetActive(!isHide);
  }
}

// ---- badges

void MainView::RefreshWikiRedDot(int /*entryId*/) {
  auto wiki = EncyclopediaService::gi();
  // Lit until every entry has been seen; without the service it stays dark.
  SetActive(wikiRedDot, wiki && !wiki->AllSeen());
  RefreshChainRedDot();
}

// Drives the badge of the discover entrance and not wikiRedDot. That badge lies outside the chain
// list, so the list's own badge needs no refresh.
void MainView::SwitchWikiRedDot(bool open) { SetActive(expoloreRedDot, open && IsOpen(FT::Explore)); }

void MainView::RefreshAchievementRedDot(bool isOpen) {
  SetActive(achievementRedDot, IsOpen(FT::Milestones) && isOpen);
  RefreshChainRedDot();
}

void MainView::SetMissionRedDot() {
  auto missions = MissionService::gi();
  auto achievements = AchievementService::gi();
  // Two independent sources share the badge: daily or weekly mission rewards, and stage rewards of
  // the main tasks. Each counts only while its own function is open.
  bool missionReward = missions && (missions->dayRedDot || missions->weekRedDot) && IsOpen(FT::Mission);
  bool taskReward = IsOpen(FT::MainTask) && achievements && achievements->stageHasReward;
  SetActive(missionRedDot, missionReward || taskReward);
}

// The event's value is ignored because two different events arrive here, and neither alone knows
// the other source. Both are read again from the services.
void MainView::RefreshMissionRedDot(bool /*ignored*/) {
  if (!IsOpen(FT::Mission) && !IsOpen(FT::MainTask)) {
    SetActive(missionRedDot, false);
    return;
  }
  SetMissionRedDot();
  RefreshChainRedDot();
}

void MainView::RefreshCollectionRedDot() {
  auto collection = CollectionService::gi();
  SetActive(collectionRedDot, collection && collection->NeedShowOverAllRedDot());
  RefreshChainRedDot();
}

void MainView::updateMailRedDot() {
  auto mail = MailService::gi();
  SetActive(mailRedDot, mail && mail->hasValidMail);
  RefreshChainRedDot();
}

void MainView::RefreshFriendRedDot(int redDotType) {
  // Takes the type as a number: a value above zero lights the badge, whichever kind it is.
  SetActive(friendRedDot, redDotType > 0);
  RefreshChainRedDot();
}

void MainView::RefreshWechatRedDot() {
  auto wechat = WechatService::gi();
  SetActive(wechatRedDot, wechat && wechat->ShouldShowRedDot());
}

void MainView::RefreshRandomStageRedDot() {
  auto random = RandomStageManager::gi();
  SetActive(randomStageRedDot, random && random->HaveRandomStageInAllChapter());
}

void MainView::RefreshDataRedDot() {
  auto engagement = EngagementManager::gi();
  SetActive(dataRedDot, engagement && engagement->haveNewEngagement());
}

void MainView::RefreshLiBaoTip() {
  auto mall = ShoppingMallManager::gi();
  SetActive(liBaoRedDot, mall && mall->HaveLibaoNeedTip());
}

void MainView::RefreshChainRedDot() {
  bool any = false;
  // The chain badge sums up the entries that may be scrolled out of sight. A method that changes
  // one of these six has to refresh it afterwards.
  for (const auto* badge : {&mailRedDot, &achievementRedDot, &missionRedDot, &collectionRedDot, &wikiRedDot, &friendRedDot})
    any = any || ActiveInHierarchy(*badge);
  SetActive(ChainRedDot, any);
}

// ---- entrances shown by service state

void MainView::RefreshDailyVitalityEntrance() {
  auto vitality = DailyVitalityService::gi();
  // Outside the periods in which vitality is handed out the whole entrance goes, so its two inner
  // states need no update.
  if (!vitality || vitality->GetCurTimePeriod() == OntimeVitUpdateType::OntimeVitTypeEnd) {
    SetActive(DailyVitalityEntrance, false);
    return;
  }
  SetActive(DailyVitalityEntrance, true);
  bool have = vitality->GetCurCanReceiveVitality() >= 1;
  // Exactly one of the two pictures is on: with 1 or more to collect the first, with 0 the second.
  SetActive(DailyVitalityHave, have);
  SetActive(DailyVitalityNotHave, !have);
}

void MainView::RefreshValuePackageEntrance() {
  auto bags = GiftBagCollectionManager::gi();
  // All must hold: a list that exists, at least one bag in it, and time left. A remaining time of
  // 0 hides the entrance even if bags are still listed.
  bool visible = bags && bags->infos && !bags->infos->empty() && bags->shortTime > 0;
  SetActive(ValuePackageEntrance, visible);
  if (!bags) return;
  SetActive(Child(ValuePackageEntrance.get(), "RedDot"), bags->HaveNewGiftBag());
  bags->OpenView();
  // The countdown starts only on a visible entrance. The search includes inactive children, so a
  // clock hidden in the template is found as well.
  if (visible && ValuePackageEntrance)
    if (auto* countdown = ValuePackageEntrance->GetComponentInChildren<CountTimeUI>(true))
      countdown->StartCountTime(bags->shortTime, {});
}

void MainView::RefreshFirstRecharge() {
  auto recharge = QiafanService::gi();
  SetActive(firstRecharge, recharge && recharge->IsFirstRechargeOpen());
}

void MainView::RefreshTotalCredit() {
  auto recharge = QiafanService::gi();
  // An activity id below 1 means that no credit activity is running.
  SetActive(totalCredit, recharge && recharge->curActivityId >= 1 && IsAllOpen(FT::TotalRecharge));
  SetActive(Child(totalCredit.get(), "RedDot"), TotalCreditsViewModel::NeedRedDot());
}

// The pool id is not used: the whole pool area is built again, whichever pool changed.
void MainView::RefreshGachaBanner(int /*poolId*/) { RefreshGachaPool(); }

void MainView::RefreshBanner(std::shared_ptr<ActivityInfo> /*info*/) { RefreshGachaPool(); }

// ---- entrances

// The home screen leads to one screen at a time. An entrance whose screen waits for an answer marks the home
// screen as leaving: until it closes, every entrance does nothing, so a quick second tap opens no second
// screen over the first when both answers come. A wait that ends in no screen frees them after kLeaveHold.
bool MainView::Leaving() const {
  if (ViewMgr::OpeningUnderWay()) return true;  // another screen is on its way (ViewMgr::ClaimOpening)
  // A negative time means no hold. Unscaled time is used so that a changed time scale neither
  // stretches nor freezes it: a hold taken at 100 ends at 100 plus kLeaveHold.
  return leavingSince_ >= 0 && engine::Time::unscaledTime() - leavingSince_ < kLeaveHold;
}

void MainView::Leave() { leavingSince_ = engine::Time::unscaledTime(); }

// Used when a wait ended without a screen and when the home screen is disabled; the entrances
// react again at once.
void MainView::StayHome() { leavingSince_ = -1; }

void MainView::EnterLevelMap() {
  // Checked before the gate, so a second tap during the wait does not raise the gate's message
  // either.
  if (Leaving()) return;
  if (!Gate(FT::StoryRaids)) return;
  // Taken only after the gate has let the tap through. Before it, a refused tap would block the
  // other entrances for the length of the hold.
  Leave();
  if (auto maps = StageMapManager::gi()) maps->EnterMainStage(true, AskingHome(this));
  CheckClick();
}

// Only the first tap position is ever recorded: nothing else advances the counter.
void MainView::CheckClick() {
  auto store = NativeDataManager::gi();
  if (!store || store->GetInt("ClickCheck", 0) != 0) return;
  engine::Vector3 pointer = engine::Input::mousePosition();
  store->SetInt("ClickCheckX0", static_cast<int>(pointer.x));
  store->SetInt("ClickCheckY0", static_cast<int>(pointer.y));
}

void MainView::EnterCharacter() {
  if (Leaving()) return;
  if (!Gate(FT::Characters)) return;
  // Reset before the screen is shown, so that a role id left by an earlier use does not reach it.
  TmpStaticDataSave::CharacterRoleID(0);
  ViewMgr::ShowView(ViewMap::CharacterView);
  Close();
}

void MainView::EnterClothing() {
  if (Leaving()) return;
  // This entrance has no function gate; it opens whenever the home screen is not leaving.
  ViewMgr::ShowView(ViewMap::ClothingView);
  Close();
}

void MainView::EnterZhiyigongfang() {
  if (Leaving()) return;
  if (!Gate(FT::GarmentFactory)) return;
  ViewMgr::ShowView(ViewMap::ClothingCraftView);
  Close();
}

void MainView::EnterWeChat() {
  if (Leaving()) return;
  if (!Gate(FT::Wechat)) return;
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kWechatSound);
  // Held as a Ref and copied into the closing handler, which can then test whether the object
  // still exists when the messenger is closed much later.
  engine::Ref<engine::GameObject> touchLayer;
  if (targetMove && targetMove->transform()->parent()) {
    touchLayer = targetMove->transform()->parent()->gameObject();
    // The layer is switched off so that touches meant for the messenger do not reach the home
    // character.
    touchLayer->SetActive(false);
  }
  engine::GameObject* wechat = ViewMgr::ShowView(ViewMap::WeChatView);
  auto* view = wechat ? wechat->GetComponent<BaseView>() : nullptr;
  if (view) {
    wechat->SendMessage("OpenMsgList");
    // Runs once the messenger is closed: the home screen is shown again and the character can be
    // touched. Without a view there is nothing to attach this to, hence the other branch.
    view->allCloseHandler.Add(engine::Delegate<engine::GameObject*>([touchLayer](engine::GameObject*) {
      ViewMgr::ShowView<MainView>();
      if (touchLayer) touchLayer->SetActive(true);
    }));
  } else if (touchLayer) {
    // No messenger to close again: the character must stay touchable.
    touchLayer->SetActive(true);
  }
  // Sent one frame late, which gives the messenger shown above a frame to come up before the guide
  // moves on.
  if (auto guide = PlayerGuideManager::gi()) guide->AnimationFinishSignalAfterOneFrame(1);
}

void MainView::EnterShoppingMall() {
  if (Leaving()) return;
  if (!Gate(FT::Mall)) return;
  // The home screen closes before the shop is asked for, so this entrance needs no hold.
  ViewMgr::CloseView<MainView>();
  if (auto mall = ShoppingMallManager::gi()) mall->EnterActivityShop(0, ViewMap::MainView);
}

void MainView::EnterBranch() {
  if (Leaving()) return;
  if (!Gate(FT::DailyRaids)) return;
  Leave();
  if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(true, AskingHome(this));
}

void MainView::OnGatchaBtnClick() {
  if (!Gate(FT::GASHAPON)) return;
  int page = 0;
  // The guide takes page 1 whatever pools are active, so its steps meet the same page for each
  // player. Otherwise the first active pool is used.
  if (InGuide()) {
    page = 1;
  } else if (auto gacha = GachaService::gi(); gacha && !gacha->viewModel->activePools.empty()) {
    page = gacha->viewModel->activePools.front();
  }
  // Without an active pool the gacha screen opens on its own first page.
  OpenGacha(page);
}

void MainView::OnGachaPoolClick(int poolId) {
  if (Gate(FT::GASHAPON)) OpenGacha(poolId);
}

void MainView::OpenGacha(int poolId) {
  if (Leaving()) return;
  Leave();
  // The pools' pictures may have to be downloaded first: the gacha screen opens only from the home screen's
  // opening that asked, which goes as it opens.
  Opening<MainView> self = AskingHome(this);
  GachaView::ResCheck(CallBack<>([self, poolId] {
    if (!self.OpensFor(ViewMap::GachaView)) return;
    // There may be no home screen behind the request, as AskingHome gives none when it is closed;
    // then there is nothing to close.
    if (MainView* home = self.get()) home->Close();
    engine::GameObject* gacha = ViewMgr::ShowView(ViewMap::GachaView);
    // 0 stands for no particular pool, and the message is left out.
    if (gacha && poolId != 0) gacha->SendMessage("SetEnterPage", poolId);
  }));
}

// The home screen goes once the screen it asked for is shown, and only from the opening that asked: a home
// screen closed meanwhile, or shown again for something else, stays as the player left it.
CallBack<> MainView::CloseOnceOpened() {
  Opening<MainView> self = this;
  return CallBack<>([self] {
    if (self) self->Close();
  });
}

void MainView::EnterIndividualTower() {
  if (Leaving()) return;
  if (!Gate(FT::MonoRaids)) return;
  Leave();
  // The home screen is closed by the callback and not here, so it stays if the tower screen never
  // opens.
  if (auto tower = IndividualTowerManager::gi()) tower->OpenIndividualView(0, CloseOnceOpened(), this);
}

void MainView::OnEncyclopediaBtnClick() {
  if (Leaving()) return;
  if (!Gate(FT::Encyclopedia)) return;
  Leave();
  if (auto wiki = EncyclopediaManager::gi())
    wiki->OpenView(EncyclopediaType::People, CloseOnceOpened(), this);
}

void MainView::OnFriendBtnClick() {
  if (!Gate(FT::Friends)) return;
  // The gate is checked here because EnterFriend checks just the hold; another caller has to gate
  // for itself.
  EnterFriend();
}

void MainView::EnterFriend() {
  if (Leaving()) return;
  Close();
  ViewMgr::ShowView(ViewMap::FriendView);
}

void MainView::EnterMail() {
  if (Leaving()) return;
  if (!Gate(FT::Mails)) return;
  // Opens over the home screen, which is not closed here.
  ViewMgr::ShowView(ViewMap::MailView);
}

void MainView::EnterAchievement() {
  if (Leaving()) return;
  if (!Gate(FT::Milestones)) return;
  ViewMgr::CloseView<MainView>();
  // Done before the screen is shown, so that a due refresh is noticed before the player sees the
  // list.
  if (auto achievements = AchievementService::gi()) achievements->CheckRefreshTimer();
  ViewMgr::ShowView(ViewMap::AchievementView);
}

void MainView::OnAchievementBtnClick() {
  if (!Gate(FT::Milestones)) return;
  // Shows a notice only; the achievement screen is opened by EnterAchievement.
  PopupMessageManager::ShowInfo(kNoticeTextId);
}

void MainView::OnDiscoverBtnClick() {
  if (Leaving()) return;
  if (!Gate(FT::Explore)) return;
  auto explore = ExploreService::gi();
  if (!explore) return;
  Leave();
  // The tasks and their card icons answer the opening that asked: once the player has left it, the service
  // keeps the tasks and nothing opens (the hold went with the opening, OnDisabled).
  Opening<MainView> self = AskingHome(this);
  explore->InitTasks(
      ExploreService::TasksCallBack([self](std::vector<ExploreService::Task> tasks) {
        auto service = ExploreService::gi();
        // The player may have left during the wait for the tasks, so the opening is tested here
        // and again after the resource check, which is a second wait.
        if (!service || !self.OpensFor(ViewMap::ExploreView)) return;
        service->CheckRes(CallBack<bool>([self, tasks](bool ok) {
          if (!self.OpensFor(ViewMap::ExploreView)) return;
          if (!ok) {
            engine::console::Error("ExploreService.gi.CheckRes Error!");
            // Releases the hold at once; otherwise the entrances would stay dead until kLeaveHold
            // had run out.
            if (MainView* home = self.get()) home->StayHome();
            return;
          }
          auto model = VModel::New<ExploreViewModel>();
          // The tasks are copied into the model by value, so later changes to the service's own
          // objects do not alter the open screen.
          for (const auto& task : tasks) model->Tasks.push_back(*task);
          ViewMgr::ShowView(ViewMap::ExploreView, std::any(model));
          if (auto capture = Live2DCapture::gi())
            capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
          // Closed last, after the new screen is up. The reference may be null when no home screen
          // asked.
          if (MainView* home = self.get()) home->Close();
        }));
      }),
      false);
}

void MainView::EnterMission() {
  if (Leaving()) return;
  if (!IsAllOpen(FT::Mission) && !IsAllOpen(FT::MainTask)) {
    // Called for its message alone: the result is dropped because entry has already been refused.
    Gate(FT::Mission);
    return;
  }
  ViewMgr::CloseView<MainView>();
  ViewMgr::ShowView(ViewMap::MissionView);
}

void MainView::OnBackpackBtnClick() {
  if (Leaving()) return;
  if (!Gate(FT::Backpack)) return;
  ViewMgr::ShowView(ViewMap::BackpackView);
  Close();
}

void MainView::EnterDate() {
  if (Leaving()) return;
  if (!Gate(FT::Friendship)) return;
  ViewMgr::ShowView(ViewMap::JibanEntranceView);
  ViewMgr::CloseView<MainView>();
  // Sent after the new screen is shown and the home screen closed, so listeners find the change
  // complete.
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string(MyView::MainView_JiBan));
}

void MainView::EnterTotalCredit() {
  if (Leaving()) return;
  ViewMgr::ShowView(ViewMap::TotalCreditsView);
  Close();
}

void MainView::EnterFirstRecharge() {
  if (Leaving()) return;
  ViewMgr::ShowView(ViewMap::FirstRechargeView);
}

void MainView::EnterValuePackage() {
  if (Leaving()) return;
  // The list is requested from the view just shown, and only if it could be shown.
  if (engine::GameObject* bags = ViewMgr::ShowView(ViewMap::GiftBagCollectionView)) bags->SendMessage("EnterGiftBagList");
}

void MainView::EnterDailyVitalityView() {
  if (Leaving()) return;
  Close();
  ViewMgr::ShowView(ViewMap::DailyVitalityView);
}

void MainView::EnterSetting() {
  if (Leaving()) return;
  ViewMgr::ShowView(ViewMap::SettingView);
}

// Shows the same notice as OnAchievementBtnClick; EnterSetting is what opens the settings.
void MainView::OnSettingBtnClick() { PopupMessageManager::ShowInfo(kNoticeTextId); }

void MainView::OnAnnoucementBtnClick() {
  if (Leaving()) return;
  if (auto bulletins = BulletinSignManager::gi()) bulletins->ShowView();
}

void MainView::OnCollectionBtnClick() {
  if (Leaving()) return;
  if (!Gate(FT::Collection)) return;
  auto downloader = ResourceDownloaderManager::gi();
  // Tested before Leave, so a missing downloader does not put the entrances on hold for nothing.
  if (!downloader) {
    engine::console::Warning("MainView: no resource downloader to make the collection's resources available");
    return;
  }
  Leave();
  // The download and the overlay's load answer the opening that asked: a home screen left meanwhile opens
  // nothing (the overlay's claim is its own, let go as it completes).
  Opening<MainView> self = this;
  downloader->DownloadAllResource(CallBack<bool>([self](bool ok) {
    if (!self.OpensFor(ViewMap::CollectionView)) return;
    if (!ok) {
      // A failed download leads to no screen, so the entrances are freed right away.
      self->StayHome();
      return;
    }
    // The home view goes only once the collection is there: a screen that fails to open leaves it.
    CallBack<> open([self] {
      // The reference is tested again because the overlay takes time to cover the screen, and the
      // home screen may be gone by then.
      if (self && ViewMgr::ShowView(ViewMap::CollectionView)) self->Close();
    });
    if (auto overlay = SceneTransition::gi()) {
      overlay->ToView(ViewMap::CollectionView, open, {});
    } else {
      engine::console::Warning("MainView: no scene transition to cover the opening of CollectionView");
      // Without an overlay the same steps run at once, so the collection still opens, just with no
      // transition.
      open();
    }
  }));
}

// Hands over to the SDK's page and opens no view, so neither the hold nor a gate is involved.
void MainView::OnExtraBtnClick() {
  if (auto sdk = SDKManager::gi()) sdk->CustomerService("3", "1", "");
  else engine::console::Warning("MainView: no SDK bridge for the customer-service page");
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::MainViewModel, varel::game::VModel) {}

ENGINE_REGISTER(varel::game::ui::MainViewController, varel::game::IUIController) {}

ENGINE_REGISTER(varel::game::ui::MainView, varel::game::View) {
  using varel::game::ui::MainView;
  t.Field("model", &MainView::model, engine::Visibility::Private);
  t.Field("roleShowAtMain", &MainView::roleShowAtMain);
  t.Field("mainPanelInit", &MainView::mainPanelInit);
  t.Field("mainLevelEXPInit", &MainView::mainLevelEXPInit);
  t.Field("mainPlayerStatsInit", &MainView::mainPlayerStatsInit);
  t.Field("targetMove", &MainView::targetMove);
  t.Field("m_chainListControl", &MainView::m_chainListControl);
  t.Field("ChainRedDot", &MainView::ChainRedDot);
  t.Field("DailyVitalityEntrance", &MainView::DailyVitalityEntrance);
  t.Field("DailyVitalityHave", &MainView::DailyVitalityHave);
  t.Field("DailyVitalityNotHave", &MainView::DailyVitalityNotHave);
  t.Field("ValuePackageEntrance", &MainView::ValuePackageEntrance);
  t.Field("ShopEntrance", &MainView::ShopEntrance);
  t.Field("GachaEntrance", &MainView::GachaEntrance);
  t.Field("goWechatBtn", &MainView::goWechatBtn);
  t.Field("goZhiXian", &MainView::goZhiXian);
  t.Field("goJiBan", &MainView::goJiBan);
  t.Field("UICanvasGroup", &MainView::UICanvasGroup);
  t.Field("ShowUIBtn", &MainView::ShowUIBtn);
  t.Field("InitTimeline", &MainView::InitTimeline);
  t.Field("btns", &MainView::btns);
  t.Field("FunctionOpenImage", &MainView::FunctionOpenImage);
  t.Field("FunctionOpenBlackBG", &MainView::FunctionOpenBlackBG);
  t.Field("FunctionOpenParticle", &MainView::FunctionOpenParticle);
  t.Field("mailSP", &MainView::mailSP);
  t.Field("achievementSP", &MainView::achievementSP);
  t.Field("missionSP", &MainView::missionSP);
  t.Field("collectionSP", &MainView::collectionSP);
  t.Field("wikiSP", &MainView::wikiSP);
  t.Field("friendSP", &MainView::friendSP);
  t.Field("shopSP", &MainView::shopSP);
  t.Field("gachaSP", &MainView::gachaSP);
  t.Field("timer1", &MainView::timer1);
  t.Field("timer2", &MainView::timer2);
  t.Field("timer3", &MainView::timer3);
  t.Field("voiceCallPopupDelay", &MainView::voiceCallPopupDelay);
  t.Method("SetInteractable", &MainView::SetInteractable);
  t.Method("HideMainUI", &MainView::HideMainUI);
  t.Method("ShowMainUI", &MainView::ShowMainUI);
  // EnterManager reaches this method by its registered name through SendMessage, so renaming the
  // string would break the home jump without a compile error.
  t.Method("EnterLevelMap", &MainView::EnterLevelMap);
  t.Method("EnterCharacter", &MainView::EnterCharacter);
  t.Method("EnterClothing", &MainView::EnterClothing);
  t.Method("EnterZhiyigongfang", &MainView::EnterZhiyigongfang);
  t.Method("EnterWeChat", &MainView::EnterWeChat);
  t.Method("EnterShoppingMall", &MainView::EnterShoppingMall);
  t.Method("EnterBranch", &MainView::EnterBranch);
  t.Method("OnGatchaBtnClick", &MainView::OnGatchaBtnClick);
  t.Method("OnGachaPoolClick", &MainView::OnGachaPoolClick);
  t.Method("EnterIndividualTower", &MainView::EnterIndividualTower);
  t.Method("OnEncyclopediaBtnClick", &MainView::OnEncyclopediaBtnClick);
  t.Method("OnFriendBtnClick", &MainView::OnFriendBtnClick);
  t.Method("EnterMail", &MainView::EnterMail);
  t.Method("EnterAchievement", &MainView::EnterAchievement);
  t.Method("OnAchievementBtnClick", &MainView::OnAchievementBtnClick);
  t.Method("OnDiscoverBtnClick", &MainView::OnDiscoverBtnClick);
  t.Method("EnterMission", &MainView::EnterMission);
  t.Method("OnBackpackBtnClick", &MainView::OnBackpackBtnClick);
  t.Method("EnterDate", &MainView::EnterDate);
  t.Method("EnterTotalCredit", &MainView::EnterTotalCredit);
  t.Method("EnterFirstRecharge", &MainView::EnterFirstRecharge);
  t.Method("EnterValuePackage", &MainView::EnterValuePackage);
  t.Method("EnterDailyVitalityView", &MainView::EnterDailyVitalityView);
  t.Method("EnterSetting", &MainView::EnterSetting);
  t.Method("OnSettingBtnClick", &MainView::OnSettingBtnClick);
  t.Method("OnAnnoucementBtnClick", &MainView::OnAnnoucementBtnClick);
  t.Method("OnCollectionBtnClick", &MainView::OnCollectionBtnClick);
  t.Method("OnExtraBtnClick", &MainView::OnExtraBtnClick);
  t.Method("SetToMainPage", &MainView::SetToMainPage);
  t.Method("EnterStory", &MainView::EnterStory);
}

// The home character's placement is a component of the home template.
ENGINE_REGISTER(varel::game::RoleShowAtMain, engine::Component) {
  t.Field("roleAtMain", &varel::game::RoleShowAtMain::roleAtMain);
}
