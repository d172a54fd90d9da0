/*
 * Drives the tailor screen's display of an outfit and the pop-up that presents a crafted result.
 * InitItemStats stores the item, then fills held count, attribute lines, skill and picture from
 * it; the attribute lines are TailorItemStatsBar cells made from a prefab. The outfit's picture
 * and the animated character figure take turns: loadItemIcon and ShowRoleSpineAnime each hide the
 * other's object. TailorSuccessPanel is shown and hidden through its canvas group, ignores input
 * until its pop animation ends, and keeps the item id for the jump to ClothingView.
 */
#include "game/wardrobe/tailor_panels.h"

#include <string>

#include "config/item_equip_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/skill_tables.h"
#include "core/ugui_tools.h"
#include "core/utils/time_text.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/skill_buttons.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

constexpr int kUiLayer = 5;
constexpr int kGuideSignal = 4;

// The outfit as a fresh copy: level 1, no stars, one held, skill level 1.
EquipItem FreshCopy(int outfitId) { return EquipItem(outfitId, 1, 0, 1, 0, 1); }

// Labels are optional: one that is not assigned is skipped, so callers need no check of their own.
void TailorText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

}  // namespace

// ---- TailorItemStatsBar

void TailorItemStatsBar::Init(engine::Sprite* sprite, const std::string& name, int originNum) {
  // A value of 0 is shown as a blank, not as "0".
  Init(sprite, name, originNum == 0 ? std::string() : std::to_string(originNum));
}

void TailorItemStatsBar::Init(engine::Sprite* sprite, const std::string& name, const std::string& origin) {
  if (engine::Image* icon = Icon.get()) icon->sprite(sprite);
  TailorText(statsName.get(), name);
  TailorText(OriginNum.get(), origin);
}

// ---- TailorItemStatsControl

void TailorItemStatsControl::InitItemStats(const EquipItem& equipItem) {
  // Stored first, because every loading step below reads _equipItem instead of taking a parameter.
  _equipItem = equipItem;
  InitItemHoldText();
  InitStats();
  loadItemSkillIcon();
  loadItemIcon();
  // Full opacity is restored on each call, in case the group was faded out before.
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  if (engine::ParticleSystem* particle = _TailorParticle.get()) particle->Play();
  if (engine::TimelinePlayer* timeline = StatsPlayable.get()) timeline->Play();
}

void TailorItemStatsControl::InitItemHoldText() { TailorText(ItemHoldText.get(), std::to_string(_equipItem.amount)); }

void TailorItemStatsControl::InitStats() {
  // Attributes are computed for a fresh copy, so the lines show what a newly made outfit has,
  // whatever level or stars the passed item carries. Only its id matters here.
  const EquipItem copy = FreshCopy(_equipItem.id);
  auto equips = ItemEquipDB::gi();
  ItemBaseAttr = equips ? equips->GetItemAttrByEquipItem(copy) : AttrMap{};
  const AttrMap extra = equips ? equips->GetItemExtraAttr(copy) : AttrMap{};
  // Lines are rebuilt from nothing on each call; without this, the previous outfit's lines would
  // stay above the new ones.
  clearCurrent(StatsLayout.get());
  // Base attributes come first, then the extra ones. An id present in both maps gets two lines, as
  // the values are not added up.
  for (const auto& [id, value] : ItemBaseAttr) insStat(id, value);
  for (const auto& [id, value] : extra) insStat(id, value);
}

void TailorItemStatsControl::insStat(int id, float OriginNum) {
  engine::GameObject* prefab = _tailorStatsPrefab.get();
  engine::Transform* layout = StatsLayout.get();
  // Prefab and layout are both needed to make a line; without either the attribute is left out.
  if (!prefab || !layout) return;
  engine::GameObject* line = engine::Instantiate(prefab, layout);
  line->SetActive(true);
  if (auto* bar = line->GetComponent<TailorItemStatsBar>()) {
    engine::Sprite* icon = SpriteLoader::GetAttrIcon(id);
    // Percent attributes go in as formatted text. Others are cut to a whole number towards zero:
    // 12.9 shows 12, while 0.4 becomes 0 and so a blank through the numeric Init.
    if (outfit_text::AttrIsPercent(id))
      bar->Init(icon, outfit_text::AttrName(id), outfit_text::Stat(OriginNum, true));
    else
      bar->Init(icon, outfit_text::AttrName(id), engine::mathf::TruncToInt(OriginNum));
  }
  // Laid out at once after each line, so the area accounts for the new line without waiting for
  // the regular layout pass.
  if (engine::RectTransform* area = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(area);
}

void TailorItemStatsControl::loadItemSkillIcon() {
  auto equips = ItemEquipDB::gi();
  // The skill is also asked for on the fresh copy, so it is the one a new outfit starts with. Id 0
  // means none.
  const int skillId = equips ? equips->GetSkillID(FreshCopy(_equipItem.id)) : 0;
  engine::Texture2D* icon = skillId != 0 ? SpriteLoader::loadSkillIcon(skillId) : nullptr;
  // No skill and no icon are treated alike: the button is hidden and the skill texts are not
  // touched.
  if (!icon) {
    parts::Show(skillBtn.get(), false);
    return;
  }
  // Needed after an earlier outfit without a skill, which left the button hidden.
  parts::Show(skillBtn.get(), true);
  if (engine::RawImage* image = skillIcon.get()) image->texture(icon);
  auto skills = SkillDB::gi();
  skillmodel = skills ? skills->GetDataById(skillId) : nullptr;
  // The icon can exist without a skill row; the name is then blank and the level reads "Lv.0".
  TailorText(skillName.get(), skillmodel ? Utils::TruncateItemNameString(outfit_text::TextOf(skillmodel->Name), 6) : "");
  TailorText(skillLevel.get(), "Lv." + std::to_string(skillmodel ? skillmodel->Level : 0));
  if (ClothStatsSkill* detail = _clothStatsSkill.get()) detail->InitClothSkill(skillId);
}

void TailorItemStatsControl::loadItemIcon() {
  engine::Texture2D* picture = SpriteLoader::loadBigIconTexture(_equipItem.id);
  // Without a big picture, both the image and the figure stay as they were.
  if (!picture) return;
  parts::Show(itemImage.get(), true);
  parts::Show(SpineAndBgs.get(), false);
  if (engine::RawImage* image = itemImage.get()) {
    image->texture(picture);
    // Sized from the new texture, so pictures of different dimensions are not stretched into the
    // last one's frame.
    image->SetNativeSize();
  }
}

void TailorItemStatsControl::clearCurrent(engine::Transform* TargetTransform) {
  if (TargetTransform) UGUITools::ClearCurrentChildren(TargetTransform);
}

// Swaps the picture for a character figure built from loaded skeleton data. The swap and the
// clearing come before the load, so when the data or the target is missing, the picture is already
// hidden and only a warning follows.
void TailorItemStatsControl::ShowRoleSpineAnime(int roleid) {
  parts::Show(itemImage.get(), false);
  parts::Show(SpineAndBgs.get(), true);
  engine::Transform* target = roleLoadTarget.get();
  clearCurrent(target);
  const std::string id = std::to_string(roleid);
  // The id appears in both folder and file name: role 3 gives
  // "SpineAnimation/Role3/role3_SkeletonData".
  const std::string path = "SpineAnimation/Role" + id + "/role" + id + "_SkeletonData";
  engine::GameObject* data = engine::resources::Load<engine::GameObject>(path);
  auto* skeleton = data ? data->GetComponent<engine::SkeletonAnimation>() : nullptr;
  if (!skeleton || !target) {
    engine::console::Warning("TailorItemStatsControl: no skeleton data " + path);
    return;
  }
  // Created inactive and switched on only after parent, layer and animations are set, so the
  // component does not start without its data.
  engine::GameObject* figureGo = engine::GameObject::Create("role" + id, false);
  figureGo->transform()->SetParent(target, false);
  figureGo->layer(kUiLayer);
  auto* figure = figureGo->AddComponent<engine::SkeletonAnimation>();
  figure->animations = skeleton->animations;
  figure->loop = true;
  figureGo->SetActive(true);
  m_roleSkeletonGraphic = figure;
  const std::string work = "work" + std::to_string(engine::SharedRandom().Range(1, 4));
  // A failure to start the animation is logged and goes no further: the figure stays in place and
  // the caller carries on.
  try {
    figure->SetAnimation(0, work, true);
  } catch (const engine::SkeletonAnimationError& e) {
    engine::console::Error(std::string("TailorItemStatsControl: ") + e.what());
  }
}

// Hides the figure without destroying it; the next ShowRoleSpineAnime clears it. The outfit
// picture is not brought back here.
void TailorItemStatsControl::HideSpineAnime() { parts::Show(SpineAndBgs.get(), false); }

// ---- TailorSuccessPanel

engine::CanvasGroup* TailorSuccessPanel::Group() const { return gameObject()->GetComponent<engine::CanvasGroup>(); }

// Fills the panel from the item row, then plays the pop: backdrop fade and card growth start
// together, and input opens at the end. titleType picks the pair of titles.
void TailorSuccessPanel::LoadItemAndShowPanel(int ItemID, int titleType) {
  // Kept for the button that leads to the clothing view, which looks up the outfit's character by
  // it.
  my_itemID = ItemID;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(ItemID) : nullptr;
  if (!row) {
    // Shown, the panel would present an earlier craft as this one's result.
    engine::console::Error("Item表中未找到id： " + std::to_string(ItemID));
    HideTailorSuccessPanel();
    return;
  }
  if (engine::CanvasGroup* group = Group()) {
    group->alpha(1);
    group->interactable(true);
    group->blocksRaycasts(true);
  }
  TailorText(ItemNameText.get(), outfit_text::TextOf(row->Name));
  TailorText(ItemDescText.get(), outfit_text::TextOf(row->Desc));
  if (engine::RawImage* icon = ItemIcon.get()) {
    engine::Texture2D* picture = SpriteLoader::loadBigIconTexture(ItemID);
    // Items without a big picture fall back to their ordinary icon.
    icon->texture(picture ? picture : SpriteLoader::loadItemIcon(ItemID));
    icon->SetNativeSize();
  }
  if (engine::Image* tag = RalityTagImage.get()) {
    tag->gameObject()->SetActive(true);
    const engine::Ref<engine::Sprite>* sprites[4] = {&NTagSp, &RTagSp, &SRTagSp, &SSRTagSp};
    // Quality 1 to 4 maps to index 0 to 3, so quality 3 takes SRTagSp. A value outside that range
    // keeps the tag's current sprite.
    if (row->Quality >= 1 && row->Quality <= 4) tag->sprite(sprites[row->Quality - 1]->get());
    tag->SetNativeSize();
  }
  // Normal, perfect and accident outcomes; any other kind keeps the titles.
  static constexpr int kTitles[3][2] = {{106, 306}, {107, 307}, {109, 309}};
  // Each type has a title and an English title: type 1 takes text ids 107 and 307.
  if (titleType >= 0 && titleType <= 2) {
    TailorText(TitleText.get(), outfit_text::TextOf(kTitles[titleType][0]));
    TailorText(EngTitleText.get(), outfit_text::TextOf(kTitles[titleType][1]));
  }
  if (engine::CanvasGroup* backdrop = blackBG.get()) {
    backdrop->alpha(0);
    engine::DoFade(backdrop, 1.0f, outtime1);
  }
  parts::Show(flash.get(), false);
  // Buttons stay off while the card pops. blocksRaycasts remains on from above, so clicks in that
  // time do not reach what lies behind the panel.
  if (engine::CanvasGroup* group = Group()) group->interactable(false);
  engine::RectTransform* card = window.get();
  if (!card) return;
  // The tween starts from the current scale, so the card has to be put at zero for it to grow each
  // time.
  card->localScale({0, 0, 0});
  // The panel can be destroyed while the sequence runs; the callback tests this reference before
  // touching its members.
  engine::Ref<TailorSuccessPanel> self(this);
  engine::SequenceRef pop = engine::Tweens::NewSequence();
  // The steps run one after another: up to 1.1 in outtime1, back to 1.0 in outtime2, then the
  // callback shows the flash and opens input.
  pop->Append(engine::DoScale(card, 1.1f, outtime1)).Append(engine::DoScale(card, 1.0f, outtime2)).AppendCallback([self] {
    if (!self) return;
    parts::Show(self->flash.get(), true);
    if (engine::CanvasGroup* group = self->Group()) group->interactable(true);
    // Sent only once the pop is over and the buttons respond, so a guide step waiting for it finds
    // the panel usable.
    PlayerGuideManager::AnimationFinishSignal(kGuideSignal);
  });
  pop->SetTarget(this);
}

// The object stays active and is only made invisible. All three settings go together: with alpha
// alone, the unseen panel would still catch clicks.
void TailorSuccessPanel::HideTailorSuccessPanel() {
  if (engine::CanvasGroup* group = Group()) {
    group->alpha(0);
    group->interactable(false);
    group->blocksRaycasts(false);
  }
}

// Leaves the tailor screen for the clothing view of the crafted outfit's character; an item
// without an outfit row passes character 0.
void TailorSuccessPanel::OnTailorSuccessGotoClothChangeViewBtnClicked() {
  auto equips = ItemEquipDB::gi();
  auto row = equips ? equips->GetDataById(my_itemID) : nullptr;
  const int role = row ? row->RoleId : 0;
  // These static values are written before ClothingView opens, so they are in place for whatever
  // it reads while opening.
  TmpStaticDataSave::ClothingChangeRoleID(role);
  TmpStaticDataSave::CharacterRoleID(role);
  TmpStaticDataSave::isBattleClothingView = false;
  TmpStaticDataSave::ClothCraftFlag(0);
  ViewMgr::CloseView("TailorView");
  // TailorView is already closed at this point, so a failed opening is logged and not undone.
  if (!ViewMgr::ShowView(std::string("ClothingView"))) engine::console::Error("TailorSuccessPanel: could not open ClothingView");
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TailorItemStatsBar, engine::Component) {
  using T = varel::game::TailorItemStatsBar;
  t.Field("Icon", &T::Icon);
  t.Field("statsName", &T::statsName);
  t.Field("OriginNum", &T::OriginNum);
}
ENGINE_REGISTER(varel::game::TailorItemStatsControl, varel::game::TailorItemStatsControlBase) {
  using T = varel::game::TailorItemStatsControl;
  t.Field("ItemHoldText", &T::ItemHoldText);
  t.Field("_tailorStatsPrefab", &T::_tailorStatsPrefab);
  t.Field("StatsLayout", &T::StatsLayout);
  t.Field("rect", &T::rect);
  t.Field("skillBtn", &T::skillBtn);
  t.Field("skillIcon", &T::skillIcon);
  t.Field("skillName", &T::skillName);
  t.Field("skillLevel", &T::skillLevel);
  t.Field("_clothStatsSkill", &T::_clothStatsSkill);
  t.Field("itemImage", &T::itemImage);
  t.Field("_TailorParticle", &T::_TailorParticle);
  t.Field("StatsPlayable", &T::StatsPlayable);
  t.Field("SpineAndBgs", &T::SpineAndBgs);
  t.Field("roleLoadTarget", &T::roleLoadTarget);
  t.Field("SpineGraphicDefaultMat", &T::SpineGraphicDefaultMat);
  // Registered by name along with HideSpineAnime, so the figure can be switched without going
  // through InitItemStats.
  t.Method("ShowRoleSpineAnime", &T::ShowRoleSpineAnime);
  t.Method("HideSpineAnime", &T::HideSpineAnime);
}
ENGINE_REGISTER(varel::game::TailorSuccessPanel, varel::game::TailorSuccessPanelBase) {
  using T = varel::game::TailorSuccessPanel;
  t.Field("panelController", &T::panelController);
  t.Field("ItemNameText", &T::ItemNameText);
  t.Field("ItemDescText", &T::ItemDescText);
  t.Field("blackBG", &T::blackBG);
  t.Field("ItemIcon", &T::ItemIcon);
  t.Field("RalityTagImage", &T::RalityTagImage);
  t.Field("NTagSp", &T::NTagSp);
  t.Field("RTagSp", &T::RTagSp);
  t.Field("SRTagSp", &T::SRTagSp);
  t.Field("SSRTagSp", &T::SSRTagSp);
  t.Field("TitleText", &T::TitleText);
  t.Field("EngTitleText", &T::EngTitleText);
  t.Field("window", &T::window);
  t.Field("flash", &T::flash);
  t.Method("HideTailorSuccessPanel", &T::HideTailorSuccessPanel);
  // Nothing in this class calls the jump itself; it is offered by name, as is the hide method
  // above, which a missing item row also triggers.
  t.Method("OnTailorSuccessGotoClothChangeViewBtnClicked", &T::OnTailorSuccessGotoClothChangeViewBtnClicked);
}
