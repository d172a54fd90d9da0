/*
 * Keeps the screen names in one macro list that is expanded twice: into the members of ViewMap
 * here and into the array behind Names(), which Facade::InitController walks to pair each screen
 * with its controller. A new screen needs one X(...) line and a higher array size, both here and
 * in the definition of Names(). With 100 as the size, a list of 101 names does not compile, while
 * one of 99 leaves a null pointer at the end, from which InitController would build a string.
 * MyView is written by hand and does not follow the list.
 */
#pragma once
// Screen names as constants: ViewMap holds every screen of the client (features name the screen to return
// to with them); MyView the names that travel as the argument of "SHOW_VIEW", screen variants included.
#include <array>
#include <string>

// X(name), in the client's screen order.
#define VAREL_SCREEN_NAMES(X) \
  X(AchievementView) \
  X(ActionPanel) \
  X(ActivityMapView) \
  X(ActivityRoleMapView) \
  X(AvatarSetView) \
  X(BackpackView) \
  X(BattleBuffPanel) \
  X(BattleCutInShowView) \
  X(BattleFailView) \
  X(BattleRoleLevelUpView) \
  X(BattleTipsView) \
  X(BattleView) \
  X(BattleWinView) \
  X(BulletinSignView) \
  X(CGListView) \
  X(ChangeUIEffectView) \
  X(ChapterGiftBagView) \
  X(CharacterView) \
  X(ClothingChangeTipsView) \
  X(ClothingCraftView) \
  X(ClothingTipsView) \
  X(ClothingView) \
  X(CollectionView) \
  X(CommonTipsView) \
  X(DailyMissionView) \
  X(DailyVitalityView) \
  X(DecomposeView) \
  X(EncyclopediaActivityStoryView) \
  X(EncyclopediaDetailsView) \
  X(EncyclopediaInfoView) \
  X(EncyclopediaView) \
  X(EngagementView) \
  X(EvaluationView) \
  X(ExploreCardChooseView) \
  X(ExploreCardInfoView) \
  X(ExploreCardUnlockView) \
  X(ExploreInfoView) \
  X(ExploreProcessView) \
  X(ExploreTipsView) \
  X(ExploreView) \
  X(FirstRechargeView) \
  X(FishingTipsView) \
  X(FishingView) \
  X(FriendView) \
  X(GachaView) \
  X(GiftBagCollectionView) \
  X(IndividualAwardsView) \
  X(IndividualTowerView) \
  X(IndividualWeekRewardsView) \
  X(IpadAdapter) \
  X(JiaWawaView) \
  X(JibanEntranceView) \
  X(LoginView) \
  X(MailView) \
  X(MainView) \
  X(MainVitalityView) \
  X(MemoryForceView) \
  X(MiniGameClothChangeView) \
  X(MiniGameSpeechView) \
  X(MissionView) \
  X(MultiTowerClothesView) \
  X(MultiTowerRoleStateView) \
  X(NewBird) \
  X(PhotographView) \
  X(PlayerGuideView) \
  X(PopupView) \
  X(PublicOpinionView) \
  X(PurchaseView) \
  X(RandomStage) \
  X(ReplacementView) \
  X(ResourceDownloader) \
  X(RulesView) \
  X(SettingView) \
  X(SharePanel) \
  X(ShoppingMall) \
  X(SimpleShopView) \
  X(SpecialItemPopUpView) \
  X(StageBuffPanel) \
  X(StageMapView) \
  X(StageRoleChooseView) \
  X(StageRoleMapView) \
  X(StarView) \
  X(StoryView) \
  X(SweepView) \
  X(TailorTipsView) \
  X(TailorView) \
  X(TotalCreditsView) \
  X(UIEnemyInfoView) \
  X(UIItemView) \
  X(UIPreBattle) \
  X(UISoundCall) \
  X(UITeamPopup) \
  X(UnlockingView) \
  X(UpgradeTipsView) \
  X(UpgradeView) \
  X(ValuePackageView) \
  X(VoiceAudioDownloadView) \
  X(VoiceReviewPanel) \
  X(WeChatView) \
  X(ZhixianView)

namespace varel::game {

// Each member holds its own name as text, so a misspelt screen is a compile error here, where a
// misspelt string literal would only fail to be found at run time.
class ViewMap {
 public:
// `#name` turns the identifier into its text: X(MainView) becomes a std::string member MainView
// with the value "MainView". `inline` lets the definition stand in a header that several source
// files include, with one object for the whole program.
#define VAREL_VIEW_MAP_MEMBER(name) static inline const std::string name = #name;
  VAREL_SCREEN_NAMES(VAREL_VIEW_MAP_MEMBER)
#undef VAREL_VIEW_MAP_MEMBER

  // The 100 names in order.
  static const std::array<const char*, 100>& Names();

  // Everything in the class is static, so no object of it can be made.
  ViewMap() = delete;
};

// These are plain const char* constants: == between two of them compares addresses, not text, so
// one side of a comparison has to be a std::string or std::string_view.
class MyView {
 public:
  static constexpr const char* AchievementView = "AchievementView";
  // Not in VAREL_SCREEN_NAMES, so ViewMap has no such member and InitController pairs no
  // controller with the name; the same holds for LevelMapView and UIDailyRaidView below.
  static constexpr const char* BattleResultView = "BattleResultView";
  static constexpr const char* BattleFailView = "BattleFailView";
  static constexpr const char* BattleView = "BattleView";
  static constexpr const char* ButtetinSignView = "ButtetinSignView";
  static constexpr const char* ChangeUIEffectView = "ChangeUIEffectView";
  static constexpr const char* CharacterView = "CharacterView";
  // The whole string is the value. Nothing here splits it at the underscore, so it does not
  // compare equal to CharacterView; MainView_JiBan is built the same way.
  static constexpr const char* CharacterView_MaleRole = "CharacterView_MaleRole";
  static constexpr const char* ClothingView = "ClothingView";
  static constexpr const char* CollectionView = "CollectionView";
  static constexpr const char* DecomposeView = "DecomposeView";
  static constexpr const char* EncyclopediaDetailsView = "EncyclopediaDetailsView";
  static constexpr const char* EncyclopediaInfoView = "EncyclopediaInfoView";
  static constexpr const char* EncyclopediaView = "EncyclopediaView";
  static constexpr const char* EngagementView = "EngagementView";
  static constexpr const char* FishingView = "FishingView";
  static constexpr const char* FriendView = "FriendView";
  static constexpr const char* IndividualAwardsView = "IndividualAwardsView";
  static constexpr const char* IndividualTowerView = "IndividualTowerView";
  static constexpr const char* LevelMapView = "LevelMapView";
  static constexpr const char* LoginView = "LoginView";
  static constexpr const char* MailView = "MailView";
  static constexpr const char* MainView = "MainView";
  static constexpr const char* MainView_JiBan = "MainView_JiBan";
  static constexpr const char* MiniGameClothChangeView = "MiniGameClothChangeView";
  static constexpr const char* MissionView = "MissionView";
  static constexpr const char* PlayerGuideView = "PlayerGuideView";
  static constexpr const char* PopupView = "PopupView";
  static constexpr const char* PublicOpinionView = "PublicOpinionView";
  static constexpr const char* ShoppingMall = "ShoppingMall";
  static constexpr const char* SpecialItemPopUpView = "SpecialItemPopUpView";
  static constexpr const char* StageMapView = "StageMapView";
  static constexpr const char* StoryView = "StoryView";
  static constexpr const char* SweepView = "SweepView";
  static constexpr const char* TailorView = "TailorView";
  static constexpr const char* UIDailyRaidView = "UIDailyRaidView";
  static constexpr const char* UIEnemyInfo = "UIEnemyInfo";
  static constexpr const char* UIItemView = "UIItemView";
  static constexpr const char* UIPreBattle = "UIPreBattle";
  static constexpr const char* UISoundCall = "UISoundCall";
  static constexpr const char* UITeamPopup = "UITeamPopup";
  static constexpr const char* UpgradeView = "UpgradeView";
  static constexpr const char* WeChatView = "WeChatView";
  // Stands apart from the order of the others, which has no effect: unlike the list for ViewMap,
  // these constants are never walked in sequence here.
  static constexpr const char* JiaWawaView = "JiaWawaView";
};

}  // namespace varel::game
