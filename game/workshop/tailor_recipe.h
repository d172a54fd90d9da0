#pragma once
// The tailoring screen's recipe panel: what a recipe costs against what is held, the add-ons that raise the
// odds, the odds of the tailor in focus, and the craft request with its four outcomes. It reads the
// inventory and never writes it: the server's pushes bring every change a craft makes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/join.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Material;
class ParticleSystem;
class RectTransform;
class Sprite;
class Text;
class TimelinePlayer;
}  // namespace engine

class UICanveGroupEffect;

namespace varel::game {

class EquipItem;
class PanelController;
class SpawnObtainMaterial;
class TailorScrollRectSnap;
struct EquipSyntheticModel;

// The stats preview and the result panel sit above the workshop (the result panel leads to the wardrobe);
// the recipe panel drives them through these.
class TailorItemStatsControlBase : public engine::Component {
 public:
  virtual void InitItemStats(const EquipItem& equipItem) = 0;
  virtual void ShowRoleSpineAnime(int roleid) = 0;
  virtual void HideSpineAnime() = 0;
};

class TailorSuccessPanelBase : public engine::Component {
 public:
  virtual void LoadItemAndShowPanel(int ItemID, int titleType) = 0;
  virtual void HideTailorSuccessPanel() = 0;
};

// The rates of one recipe for one tailor with the chosen add-ons, in whole percent where shown so.
struct TailorOdds {
  float success = 0;   // hundredths of a percent, add-ons included, uncapped
  int perfect = 0;     // whole percent, capped at 100
  int successWhole = 0;  // whole percent, capped at 100
  // The three outcome chances in hundredths of a percent.
  int64_t normalChance = 0, perfectChance = 0, accidentChance = 0;
};

class TailorRecipeControl : public SingleMonoBehaviour<TailorRecipeControl> {
 public:
  enum SuccessType { NormalSuccess = 0, PerfectSuccess = 1, Accident = 2, Fail = 3 };
  static constexpr int PROFICIENCYRATE = 8000;
  static constexpr float outtime1 = 0.25f, outtime2 = 0.01f;
  // Tutorial ids never offered as add-ons; the tailoring tutorial crafts with one of each.
  static constexpr int kGuideSuccessAddOn = 106998, kGuidePerfectAddOn = 106999;

  // The tutorial's tailoring section (AccountJoins::runningGuide names the one running).
  static constexpr int kTailorGuideSection = 6;

  std::shared_ptr<EquipItem> _equipItem;
  std::shared_ptr<EquipSyntheticModel> _equipSyntheticModel;
  int32_t _goldRequired = 0;
  engine::OrderedMap<int, int> matRequireDic;
  engine::OrderedMap<int, int> returnDic;
  bool enoughMats = true, hasFormula = true, enoughGold = true;
  std::vector<int> SuccessRateAdditionList, PerfectRateAdditionList;
  engine::OrderedMap<int, int> SelectedSuccessAddItemDic, SelectedPerfectAddItemDic;
  int SelectedSuccessAddItem = 0, SelectedPerfectAddItem = 0;
  engine::Ref<engine::GameObject> fromview;

  engine::Ref<TailorItemStatsControlBase> m_tailorItemStatsControl;
  engine::Ref<TailorSuccessPanelBase> SuccessPanel;
  engine::Ref<TailorScrollRectSnap> _tailorScrollRectSnap;
  engine::Ref<engine::GameObject> TailorMatPrefab;
  engine::Ref<engine::RectTransform> MatRect;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::Button> craftBtn;
  engine::Ref<engine::Text> SuccessRateText, PerfectRateText;
  std::vector<engine::Ref<engine::Image>> ProficiencyImage;
  engine::Ref<engine::Sprite> GoodAtSP, NotGoodAtSP;
  engine::Ref<engine::CanvasGroup> FailReturnPanel;
  engine::Ref<SpawnObtainMaterial> _spawnObtainMaterial;
  engine::Ref<engine::CanvasGroup> StatsPanel;
  engine::Ref<engine::TimelinePlayer> TailorRecipePlayable;
  engine::Ref<engine::ParticleSystem> successParticleSystem;
  engine::Ref<engine::RectTransform> animeImage;
  engine::Ref<engine::GameObject> AddOnItem1, AddOnItem2;
  engine::Ref<engine::Image> SuccessAddItemImage, PerfectAddItemImage;
  engine::Ref<engine::GameObject> SuccessAddItemPlusSignImage, PerfectAddItemPlusSignImage;
  engine::Ref<engine::GameObject> SelectAddOnPanel;
  engine::Ref<engine::Transform> AddOnLoadTarget;
  engine::Ref<engine::GameObject> AddOnSelectBtnPrefab;
  engine::Ref<engine::Text> AddOnTitleCHNText, AddOnTitleENGText;
  engine::Ref<engine::Text> AddOnPanelSuccessRate, AddOnPanelPerfectRate;
  engine::Ref<engine::RectTransform> RoleSelectTransform;
  engine::Ref<PanelController> previewPanel;
  engine::Ref<engine::RectTransform> previewPanelWindow;
  engine::Ref<engine::GameObject> previewSuccessObject, previewPerfectObject, previewAccidentObject;
  engine::Ref<engine::CanvasGroup> previewPerfectCanvasGroup;
  engine::Ref<engine::Image> previewSuccessImage, previewPerfectImage, previewAccidentImage;
  engine::Ref<engine::Text> previewSuccessText, previewPerfectText, previewAccidentText;

  void InitializeController();
  void Init(const std::shared_ptr<EquipItem>& equipItem);
  void RefreshItemSelect();
  void ClearSelection();
  void GetSuccessRate(int TailorID);
  void InitSuccessAvatar();
  // The odds of a recipe for a tailor with chosen add-ons (item id to count).
  static TailorOdds Odds(const EquipSyntheticModel& recipe, int tailor, const engine::OrderedMap<int, int>& success,
                         const engine::OrderedMap<int, int>& perfect);

  void OnCraftBtnClick();
  void OnSuccessAddBtnClicked();
  void OnPerfectAddBtnClicked();
  void ShowPreviewPanel();
  void HidePreviewPanel();
  // The add-on panel's close button.
  void CloseAddOnPanel();
  void SuccessSelected(int itemID, int count);
  void PerfectSelected(int itemID, int count);

  void NormalSuccessResult();
  void PerfectSuccessResult();
  void FailResult();
  void AccidentResult();
  void ErrorResult();

  void ShowPanel(engine::CanvasGroup* canvasGroup);
  void SetUnStarUpAble();
  // The tailor the picker has in focus; 0 without a picker.
  int FocusedTailor() const;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void InitMats();
  void InitAddOn();
  void InitReturnMaterial();
  void LoadPreviewImage(const EquipItem* outfit);
  void OpenAddOnPanel(bool success);
  void ShowSlot(engine::Image* icon, engine::GameObject* plus, int itemId);
  // The outcome's presentation for the outfit it made; the recipe is the one of the tap.
  void ShowMade(int outfitId, SuccessType kind);
  void EndCraft();
  void GuideSignal3(engine::TimelinePlayer*);
  engine::Routine SendAfterWait(int outfitId, int tailor);
  // An outcome callback for the opening that crafted; once that opening has ended it presents nothing and
  // gives the craft back, telling only `toldTip` (0: nothing), the tip the outcome shows whatever is shown.
  CallBack<> Outcome(void (TailorRecipeControl::*outcome)(), int toldTip = 0);
  engine::Routine PopFailReturn();

  // The recipe of the craft under way: the outcomes present it even if the panel was refilled meanwhile.
  std::shared_ptr<EquipSyntheticModel> crafting;
  bool craftPending = false;
  // The craft went out (its answer is awaited), not only tapped.
  bool craftSent = false;
};

// One entry of the add-on panel.
class TailorAddOnItem : public engine::Component {
 public:
  int m_itemID = 0;
  bool isSuccess = true;
  int itemMaxCount = 0;
  int itemUsingCount = 0;
  bool this_selected = false;
  bool can_select = false;
  std::string MessengerString;

  engine::Ref<engine::Image> bg, avatar, avatarbg;
  engine::Ref<engine::Sprite> blueBgSprite, YellowBgSprite;
  engine::Ref<engine::Image> separate;
  engine::Ref<engine::Text> ItemNameText, DescriptionText, PercentageText, amountText, useCountText;
  engine::Ref<engine::GameObject> mark, ArrowPart, SuccessMark, PerfectMark;
  std::vector<engine::Ref<engine::Sprite>> ObtainMatQualitySP;
  engine::Ref<engine::Material> grayMat;
  engine::Ref<::UICanveGroupEffect> Anim;

  void Init(int itemID, int selectedcount, const std::string& eventName, bool isSuccessRate);
  void Init(engine::Sprite* avatarSprite, engine::Sprite* frame, const std::string& name, const std::string& description,
            const std::string& percentage, bool gray, bool marked, int amount);
  void OnThisBtnClicked();
  void plusClick();
  void minusClick();
  void SelectThis();
  void UnSelectThis();
  void setGray();
  void setNormalColor();

 private:
  void Raise(int itemId, int count);
};

}  // namespace varel::game
