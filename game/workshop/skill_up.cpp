// The skill stage-up panel: its cost half, its skill half with the art switch, and the stage red dots.
#include <algorithm>
#include <optional>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/star_up.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_panels.h"
#include "game/outfits/skill_desc.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kSkillTextNoOutfit = 111, kSkillTextLastStage = 87, kSkillTextGold = 128, kSkillTextMats = 84;
constexpr int kGarmentClassUp = 306;
// The highest stage that can still light a red dot; a copy at stage 5 no longer does.
constexpr int kTopDotStage = 4;
const engine::Color kSkillCaptionOn{173 / 255.0f, 124 / 255.0f, 65 / 255.0f, 1};
const engine::Color kSkillCaptionGrey{0.5f, 0.5f, 0.5f, 1};

// Recolours the caption's outline, not its letters; a caption without an Outline stays as it is.
void SkillCaption(const engine::Ref<engine::Text>& caption, const engine::Color& color) {
  if (!caption) return;
  if (auto* outline = caption->gameObject()->GetComponent<engine::Outline>()) outline->effectColor(color);
}

}  // namespace

void SkillLevelUpMaterialControl::OnEnabled() {
  // The listener is registered under this object, which lets OnDisabled drop it with a single
  // ClearListener call.
  Messenger::AddEventListener(Notif::GOLD_UPDATE, this, CallBack<>([this] { RefreshBtn(); }));
}

void SkillLevelUpMaterialControl::OnDisabled() { Messenger::ClearListener(this); }

// Stores the reason on the disabled button's MatsNotEnough component. Each call replaces the text
// before it, so when several checks in Init fail, the last one decides what the player reads.
void SkillLevelUpMaterialControl::Tip(int text) {
  if (!DisabledSkillUpBtn) return;
  if (auto* why = DisabledSkillUpBtn->GetComponent<MatsNotEnough>()) why->LogText = outfit_text::TextOf(text);
}

// Shows one of the two buttons and hides the other. The caption turns grey whichever way the
// switch goes, so a caller that enables the button has to colour the caption afterwards, as Init
// does.
void SkillLevelUpMaterialControl::SetBtnActive(bool on) {
  if (engine::Button* button = SkillUpBtn.get()) {
    button->interactable(on);
    button->gameObject()->SetActive(on);
  }
  SkillCaption(SkillUpBtnText, kSkillCaptionGrey);
  if (DisabledSkillUpBtn) DisabledSkillUpBtn->SetActive(!on);
}

void SkillLevelUpMaterialControl::SetUnSKillUpAble() {
  if (engine::Button* button = SkillUpBtn.get()) button->interactable(false);
  SetBtnActive(false);
}

void SkillLevelUpMaterialControl::SetPanelToOriginState() {
  if (CoinText) CoinText->text("0");
  if (content) UGUITools::ClearCurrentChildren(content.get());
  SetBtnActive(false);
  Tip(kSkillTextNoOutfit);
}

// Picks the cost entry for the current stage and has it parsed into matRequireDic and
// _goldRequired. With a cost of three entries, stage 2 takes stages[1], the second one; stage 4
// gets an empty cost. No outfit counts as stage 0 and also gets an empty cost.
void SkillLevelUpMaterialControl::getRequiredMats() {
  auto outfits = ItemEquipDB::gi();
  auto row = _equipItem && outfits ? outfits->GetDataById(_equipItem->id) : nullptr;
  const auto stages = row ? engine::Split(row->SkillLevelUpCost, ';') : std::vector<std::string>{};
  const int stage = _equipItem ? _equipItem->skilllevel : 0;
  // Entry k raises stage k; a stage beyond the entries costs nothing.
  const std::string cost = stage >= 1 && stage <= static_cast<int>(stages.size()) ? stages[stage - 1] : std::string();
  ParseWorkshopCost(cost, matRequireDic, _goldRequired);
}

void SkillLevelUpMaterialControl::AddCell(int id, int owned, int required) {
  engine::GameObject* prefab = StarUpMatPrefab.get();
  engine::Transform* parent = content ? content.get() : transform();
  if (!prefab) return;
  engine::GameObject* cell = engine::Instantiate(prefab, parent);
  cell->SetActive(true);
  if (auto* material = cell->GetComponent<StarUpMaterial>()) material->Init(id, owned, required, nullptr);
  // Rebuilt after each cell so that the surrounding layout takes in the new cell at once.
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

// Starts with the button on and lets each check only turn it off: last stage, then gold, then
// every material. No failed check ends the method, so the cost and all cells are shown even when
// the stage can't be raised.
void SkillLevelUpMaterialControl::Init(const std::shared_ptr<EquipItem>& item) {
  if (!item) {
    _equipItem = nullptr;
    SetPanelToOriginState();
    return;
  }
  SetBtnActive(true);
  SkillCaption(SkillUpBtnText, kSkillCaptionOn);
  auto outfits = ItemEquipDB::gi();
  auto row = outfits ? outfits->GetDataById(item->id) : nullptr;
  if (!row || item->skilllevel >= row->MaxSkillLevel) {
    SetBtnActive(false);
    Tip(kSkillTextLastStage);
  }
  // Has to be set before getRequiredMats, which reads the outfit's id and stage from it.
  _equipItem = item;
  getRequiredMats();
  if (CoinText) CoinText->text(std::to_string(_goldRequired));
  // Follows gold and materials only. At the last stage the button is off, yet this can still be
  // true.
  enoughMats = true;
  if (OutfitsJoins::Get().Gold() < _goldRequired) {
    SetUnSKillUpAble();
    Tip(kSkillTextGold);
    enoughMats = false;
  }
  if (content) UGUITools::ClearCurrentChildren(content.get());
  for (const auto& [id, required] : matRequireDic) {
    const OwnedMaterial have = CheckMaterial(id, required);
    if (have.shortOf) {
      SetUnSKillUpAble();
      Tip(kSkillTextMats);
      enoughMats = false;
    }
    // The outfit being raised is not spent: its spare copies are shown.
    AddCell(id, have.outfit ? std::max(have.owned - 1, 0) : have.owned, required);
  }
}

void SkillLevelUpRedDotControl::ReCalculateRedDot() {
  auto functions = FunctionService::gi();
  if (!functions || !functions->IsFunctionOpen(kGarmentClassUp)) {
    NeedShowItemBtnRedDot = false;
    return;
  }
  // Says that the function is open, not that some part has a dot; the dots are worked out below.
  NeedShowItemBtnRedDot = true;
  auto controller = UpgradeController::gi();
  int role = controller ? controller->SelectedRoleID : 0;
  // Without a controller, or with a role outside the inventory table, the dots are those of role
  // 0.
  if (role < 0 || role >= static_cast<int>(itemEquipInv.size())) role = 0;
  InitRoleInventory();
  bool any = false;
  for (int part = 1; part <= 6; ++part) {
    bool dot = false;
    // One record is enough to light the part: it needs a stage of at most 4 and two copies, one to
    // raise and one to spare. Two copies at stage 4 light it; a single copy at stage 1 does not.
    // Gold plays no part here.
    for (const auto& record : itemEquipInv[role][part])
      if (record && record->skilllevel <= kTopDotStage && record->amount >= 2) dot = true;
    // Gathered before the check for a dot object, so a part without one still counts towards the
    // tag's dot.
    any = any || dot;
    if (part < static_cast<int>(EquipPositionRedDots.size()) && EquipPositionRedDots[part])
      EquipPositionRedDots[part]->SetActive(dot);
  }
  if (skillLevelUpTagRedDot) skillLevelUpTagRedDot->SetActive(any);
}

// ---- the skill half

namespace {

constexpr int kArtStage = 5;
constexpr const char* kChangeOpen = "<color=#d3cec5>(";
constexpr const char* kChangeClose = ")</color>";

void ShowObj(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->text(value);
}
// Drops one leading percent sign, which marks a value as text: "%12%" becomes "12%", while "12%"
// stays whole.
std::string WithoutPercent(const std::string& v) { return !v.empty() && v[0] == '%' ? v.substr(1) : v; }

// The raw description text of a skill; none when the skill or its text is missing.
std::optional<std::string> RawDesc(int skillId) {
  auto skills = SkillDB::gi();
  auto skill = skills ? skills->GetDataById(skillId) : nullptr;
  auto texts = TextDB::gi();
  auto text = skill && texts ? texts->GetDataById(skill->Desc) : nullptr;
  if (!text) return std::nullopt;
  return text->Text;
}

}  // namespace

// Gives 0 without an outfit or its table row, which makes Init take its last-stage branch.
int SkillLevelUpStatsControl::MaxStage() const {
  auto outfits = ItemEquipDB::gi();
  auto row = m_equipItem && outfits ? outfits->GetDataById(m_equipItem->id) : nullptr;
  return row ? row->MaxSkillLevel : 0;
}

void SkillLevelUpStatsControl::SetPanelToOriginState() {
  SetLabel(SkillOrgLevelText, "-");
  SetLabel(SkillTarLevelText, "-");
  if (engine::Text* desc = SkillDesText.get()) {
    desc->text("");
    desc->gameObject()->SetActive(false);
  }
  ShowObj(SkilllevelObject, false);
}

void SkillLevelUpStatsControl::Init(const std::shared_ptr<EquipItem>& record) {
  // Stored first because InitSwitchImageBtn and MaxStage both read the outfit from here.
  m_equipItem = record;
  if (!record) {
    SetPanelToOriginState();
    return;
  }
  // Done before the skill lookup, so an outfit without a skill still gets its art.
  InitSwitchImageBtn();
  auto outfits = ItemEquipDB::gi();
  const int skill = outfits ? outfits->GetSkillID(*record) : 0;
  engine::GameObject* desc = SkillDesText ? SkillDesText->gameObject() : nullptr;
  if (skill == 0) {
    ShowObj(SkilllevelObject, false);
    if (desc) desc->SetActive(false);
    for (auto* icon : {SkillIcon.get(), SkillUpSuccessIcon.get()})
      if (icon) icon->sprite(nullptr);
    return;
  }
  ShowObj(SkilllevelObject, true);
  if (desc) desc->SetActive(true);
  for (auto* icon : {SkillIcon.get(), SkillUpSuccessIcon.get()})
    if (icon) icon->sprite(SpriteLoader::loadSkillIconSprite(skill));
  const int stage = record->skilllevel;
  SetLabel(SkillOrgLevelText, std::to_string(stage));
  std::string text;
  if (stage < MaxStage()) {
    SetLabel(SkillTarLevelText, std::to_string(stage + 1));
    // The success panel's labels are filled in ahead, while the record still has its old stage.
    // The last-stage branch leaves them alone, so they keep the pair written before the final
    // raise.
    SetLabel(SkillUpSuccessSkillOrgLevelText, std::to_string(stage));
    SetLabel(SkillUpSuccessSkillTarLevelText, std::to_string(stage + 1));
    ShowObj(arrowImage, true);
    // A temporary outfit with the same id, one stage higher, is enough to ask the table for the
    // next stage's skill; the player's record is not touched. The table pointer can't be null
    // here, since a nonzero skill came from it.
    const EquipItem next(record->id, 1, 1, 1, 1, stage + 1);
    text = getCanSkillUpDes(skill, outfits->GetSkillID(next));
  } else {
    SetLabel(SkillTarLevelText, "");
    ShowObj(arrowImage, false);
    text = getMaxRankSkillDes(skill);
  }
  if (engine::Text* t = SkillDesText.get()) {
    t->text(text);
    // The new text can differ in height, so the layout is rebuilt right away.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(t->rectTransform());
  }
}

std::string SkillLevelUpStatsControl::getMaxRankSkillDes(int skillId) { return SkillDesc::showMaxRankSkillDes(skillId); }

// Merges two stages' descriptions into one line with the changes in brackets. A text is a
// template, a semicolon, then values split by '|'; in the template '#' separates the pieces and
// "$0" stands for the first value. With "Deals #$0# damage;10" now and "Deals #$0# damage;12"
// next, the result reads "Deals 10(+2) damage", the bracket in its own colour. The template comes
// from the next stage.
std::string SkillLevelUpStatsControl::getCanSkillUpDes(int skillNow, int skillNext) {
  const auto now = RawDesc(skillNow), next = RawDesc(skillNext);
  if (!now || !next) {
    engine::console::Error("SkillLevelUpStatsControl: no description for skill " +
                           std::to_string(!now ? skillNow : skillNext));
    return "";
  }
  const auto nextParts = engine::Split(*next, ';');
  // A text without a semicolon has no values to compare and is shown as it stands.
  if (nextParts.size() == 1) return *next;
  const auto nowParts = engine::Split(*now, ';');
  // Both texts need exactly one template and one value half; any other shape gives an empty
  // description.
  if (nextParts.size() != 2 || nowParts.size() != 2) return "";
  const auto nowValues = engine::Split(nowParts[1], '|'), nextValues = engine::Split(nextParts[1], '|');
  std::string out;
  for (const std::string& piece : engine::Split(nextParts[0], '#')) {
    if (piece.empty() || piece[0] != '$') {
      out += piece;
      continue;
    }
    const auto n = Utils::TryParseInt(piece.substr(1));
    // The index has to exist in both lists, because the two stages may hold different numbers of
    // values. A bad placeholder empties the whole description, so no half-filled sentence is
    // shown.
    if (!n || *n < 0 || *n >= static_cast<int>(nowValues.size()) || *n >= static_cast<int>(nextValues.size())) {
      engine::console::Error("SkillLevelUpStatsControl: placeholder " + piece + " of skill " + std::to_string(skillNext) +
                             " is past its values");
      return "";
    }
    const std::string& c = nowValues[*n];
    const std::string& v = nextValues[*n];
    const auto cNumber = Utils::TryParseFloat(c), vNumber = Utils::TryParseFloat(v);
    if ((!v.empty() && v[0] == '%') || !cNumber || !vNumber) {
      // Text values, and numbers that don't read, compare as text.
      out += WithoutPercent(c);
      // Text values show the new value itself and not a difference: "%5%" growing to "%6%" reads
      // 5%(6%). Equal values are printed once, without a bracket.
      if (WithoutPercent(c) != WithoutPercent(v)) out += kChangeOpen + WithoutPercent(v) + kChangeClose;
      continue;
    }
    out += c;
    // Only the plus is written by hand; a drop passes its negative difference to the formatter.
    // Equal numbers get no bracket.
    const float d = *vNumber - *cNumber;
    if (d < 0) out += kChangeOpen + engine::FormatNumber(d) + kChangeClose;
    if (d > 0) out += std::string(kChangeOpen) + "+" + engine::FormatNumber(d) + kChangeClose;
  }
  return out;
}

// Builds a temporary outfit at the requested stage, so the art follows the argument and not the
// stage the player has reached.
void SkillLevelUpStatsControl::ShowArt(int stage) {
  engine::Image* image = centerImage.get();
  if (!image || !m_equipItem) return;
  const EquipItem shown(m_equipItem->id, 1, 1, 1, 1, stage);
  image->sprite(SpriteLoader::loadBigIconSprite(shown));
  // Has to follow the sprite change, since the native size is taken from the sprite now set.
  image->SetNativeSize();
}

void SkillLevelUpStatsControl::InitSwitchImageBtn() {
  // An outfit already at its last stage opens on the last-stage art, any other on the early one.
  currentImageMaxRankState = m_equipItem && m_equipItem->skilllevel == MaxStage();
  if (currentImageMaxRankState)
    ToMaxRankState();
  else
    ToNotMaxRankState();
}

void SkillLevelUpStatsControl::ToNotMaxRankState() {
  ShowObj(beforeSkillUp, true);
  ShowObj(afterSkillUp, false);
  // Stage 1 art is used here whatever the outfit's current stage, so an outfit at stage 3 also
  // shows it.
  ShowArt(1);
}

// The last-stage art is that of stage 5 whatever the outfit's last stage.
void SkillLevelUpStatsControl::ToMaxRankState() {
  ShowObj(beforeSkillUp, false);
  ShowObj(afterSkillUp, true);
  ShowArt(kArtStage);
}

void SkillLevelUpStatsControl::OnSwitchImageBtnClicked() {
  if (currentImageMaxRankState)
    ToNotMaxRankState();
  else
    ToMaxRankState();
  // The two methods above only change what is shown; the flag is flipped here, after it has picked
  // the side to show.
  currentImageMaxRankState = !currentImageMaxRankState;
}

// Returns to the art of the outfit's real stage, unlike the switch, which knows only two fixed
// stages. The before and after marks are set even when there is no image to fill.
void SkillLevelUpStatsControl::ChangeBackToDefaultImage() {
  if (!m_equipItem) return;
  engine::Image* image = centerImage.get();
  if (image) {
    image->sprite(SpriteLoader::loadBigIconSprite(*m_equipItem));
    image->SetNativeSize();
  }
  const int last = MaxStage();
  ShowObj(beforeSkillUp, m_equipItem->skilllevel < last);
  ShowObj(afterSkillUp, m_equipItem->skilllevel == last);
}

// ---- the skill-level preview

void UpgradeSkillStats::Init(const std::shared_ptr<EquipItem>& record) {
  auto outfits = ItemEquipDB::gi();
  // A skill id of 0 hides the whole preview and also makes UpdateSkillTargetLevel return at once.
  skillId = record && outfits ? outfits->GetSkillID(*record) : 0;
  if (skillId == 0) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  if (engine::Image* icon = SkillIcon.get()) icon->sprite(SpriteLoader::loadSkillIconSprite(skillId));
  // Integer division gives one skill level per ten outfit levels, starting at 1: level 9 gives 1,
  // level 10 gives 2 and level 37 gives 4.
  current = record->level / 10 + 1;
  SetLabel(CurrentText, std::to_string(current));
  // The target stays blank and the sign hidden until a chosen level reaches another skill level.
  SetLabel(TargetText, "");
  ShowObj(sign, false);
}

void UpgradeSkillStats::UpdateSkillTargetLevel(int targetLevel) {
  if (skillId == 0) return;
  const int target = targetLevel / 10 + 1;
  // From level 18 (skill level 2), a target of 19 changes nothing, while a target of 25 shows 3
  // and the sign.
  if (target == current) return;
  SetLabel(TargetText, std::to_string(target));
  ShowObj(sign, true);
}

}  // namespace varel::game

// The outfit, the parsed cost and enoughMats are not registered; Init works them out for each
// outfit.
ENGINE_REGISTER(varel::game::SkillLevelUpMaterialControl, engine::Component) {
  using T = varel::game::SkillLevelUpMaterialControl;
  t.Field("StarUpMatPrefab", &T::StarUpMatPrefab);
  t.Field("content", &T::content);
  t.Field("CoinText", &T::CoinText);
  t.Field("rect", &T::rect);
  t.Field("SkillUpBtn", &T::SkillUpBtn);
  t.Field("DisabledSkillUpBtn", &T::DisabledSkillUpBtn);
  t.Field("SkillUpBtnText", &T::SkillUpBtnText);
  t.Method("RefreshBtn", &T::RefreshBtn);
}
ENGINE_REGISTER(varel::game::SkillLevelUpRedDotControl, engine::Component) {
  using T = varel::game::SkillLevelUpRedDotControl;
  t.Field("EquipPositionRedDots", &T::EquipPositionRedDots);
  t.Field("skillLevelUpTagRedDot", &T::skillLevelUpTagRedDot);
  t.Method("ReCalculateRedDot", &T::ReCalculateRedDot);
}

// The outfit and the art flag are left out, as Init sets them from the record it is given.
ENGINE_REGISTER(varel::game::SkillLevelUpStatsControl, engine::Component) {
  using T = varel::game::SkillLevelUpStatsControl;
  t.Field("SkilllevelObject", &T::SkilllevelObject);
  t.Field("SkillIcon", &T::SkillIcon);
  t.Field("SkillUpSuccessIcon", &T::SkillUpSuccessIcon);
  t.Field("SkillOrgLevelText", &T::SkillOrgLevelText);
  t.Field("SkillTarLevelText", &T::SkillTarLevelText);
  t.Field("SkillUpSuccessSkillOrgLevelText", &T::SkillUpSuccessSkillOrgLevelText);
  t.Field("SkillUpSuccessSkillTarLevelText", &T::SkillUpSuccessSkillTarLevelText);
  t.Field("arrowImage", &T::arrowImage);
  t.Field("SkillDesText", &T::SkillDesText);
  t.Field("centerImage", &T::centerImage);
  t.Field("beforeSkillUp", &T::beforeSkillUp);
  t.Field("afterSkillUp", &T::afterSkillUp);
  t.Method("OnSwitchImageBtnClicked", &T::OnSwitchImageBtnClicked);
  t.Method("ChangeBackToDefaultImage", &T::ChangeBackToDefaultImage);
}
// The skill id and the current skill level are not registered, because Init derives both from the
// record.
ENGINE_REGISTER(varel::game::UpgradeSkillStats, engine::Component) {
  using T = varel::game::UpgradeSkillStats;
  t.Field("SkillIcon", &T::SkillIcon);
  t.Field("CurrentText", &T::CurrentText);
  t.Field("TargetText", &T::TargetText);
  t.Field("sign", &T::sign);
}
