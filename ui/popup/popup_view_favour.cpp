// The character progress tips that read the progress tables: favour level up, story favour rewards, another
// character's skill level and the protagonist's level up. The strip panels page left by themselves and fade
// after the last page; a tap skips ahead.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "account/account_data_service.h"
#include "config/tables/character_tables.h"
#include "config/tables/function_tables.h"
#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/popup_view.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game::ui {

namespace {

// Distance between two pages of a strip panel and of the level-up tip's pages.
constexpr float kStripPage = 742;
constexpr float kDegreePage = 560;
// Seconds a page of a strip stays before it moves on. A strip of 3 rows waits on each page in
// turn, so its fade starts about 6 seconds after paging began.
constexpr float kPageSeconds = 2;
constexpr float kTapSeconds = 0.2f;

// Null for a null transform or one without the component. The paging routines then skip the slide
// but go on counting pages, so a tip without the effect still reaches its fade.
UIPositionEffect* PositionEffectOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<UIPositionEffect>() : nullptr;
}

// A label the panel lacks is skipped, so the fill functions can pass lookup results straight in.
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

engine::Transform* Child(engine::Transform* t, const char* path) { return t ? t->Find(path) : nullptr; }

// Gives null both when the path finds no child and when the child lacks a `T`; callers check the
// one result for either case.
template <class T>
T* ChildComp(engine::Transform* t, const char* path) {
  engine::Transform* c = Child(t, path);
  return c ? c->gameObject()->GetComponent<T>() : nullptr;
}

std::string LevelError(int roleID, int level) {
  return "没有找到角色：" + std::to_string(roleID) + "的等级数据：" + std::to_string(level);
}

// The favour award row of a character at a level; null when the table lacks it.
std::shared_ptr<FavorabilityAwardModel> FavourRow(int roleID, int level) {
  auto table = FavorabilityAwardDB::gi();
  if (!table) return nullptr;
  // The table is narrowed by level first and the character picked from those rows. Should a
  // character have two rows for one level, the first in the table's order wins.
  for (const auto& row : table->GetDatasByProperty("FavorabilityLevel", level))
    if (row && row->RoleId == roleID) return row;
  return nullptr;
}

// The favour levels a tip shows for a character going from `oldLevel` to `newLevel` (one row each for levels
// from + 1 .. to): only those the table has, levels above its top being the top, so that a server's level far
// past it builds no more rows than the table holds. No rows when the character has none in the table.
struct FavourSpan {
  // `from` is excluded and `to` included: 3 and 5 stand for the rows of levels 4 and 5, so Rows()
  // is 2. Equal ends mean no rows.
  int from = 0, to = 0;
  std::optional<int> top;
  int Rows() const { return std::max(0, to - from); }
  // A level as the tip names it.
  int Shown(int level) const { return top ? std::min(level, *top) : level; }
};

// One pass over the table finds the character's lowest and highest level, then both ends of the
// span are clamped to them. With levels 1 to 10 in the table, going from 8 to 15 gives from 8, to
// 10: rows for 9 and 10, and Shown(15) is 10.
FavourSpan FavourLevels(int roleID, int oldLevel, int newLevel) {
  auto table = FavorabilityAwardDB::gi();
  std::optional<int> first, top;
  if (table)
    for (const auto& row : table->GetAllData())
      if (row && row->RoleId == roleID) {
        first = std::min(first.value_or(row->FavorabilityLevel), row->FavorabilityLevel);
        top = std::max(top.value_or(row->FavorabilityLevel), row->FavorabilityLevel);
      }
  // `first` and `top` are set together, so testing `top` also covers reading `first` below.
  if (!top) {
    engine::console::Error(LevelError(roleID, newLevel));
    return {};
  }
  // Rows start at from + 1, so the lowest useful `from` is one under the first level in the table.
  // The lowest int is left as it is, because subtracting from it would overflow.
  const int below = *first > std::numeric_limits<int>::min() ? *first - 1 : *first;
  const int to = std::min(newLevel, *top);
  // The inner max lifts an old level that lies under the table, the outer min keeps `from` from
  // passing `to`. An old level of 12 with a top of 10 gives from 10, to 10, hence no rows.
  return {std::min(std::max(oldLevel, below), to), to, top};
}

// The skills a character gains past `oldLevel` up to `newLevel`, in table order.
std::vector<int> SkillsGained(int roleID, int oldLevel, int newLevel, bool firstOnly) {
  std::vector<int> skills;
  auto table = RoleSkillLevelUpDB::gi();
  if (!table) {
    engine::console::Error("PopupView: the RoleSkillLevelUp table is not loaded");
    return skills;
  }
  for (const auto& row : table->GetDatasByProperty("RoleId", roleID)) {
    if (!row || row->RoleLevel <= oldLevel || row->RoleLevel > newLevel) continue;
    skills.push_back(row->SkillId);
    if (firstOnly) break;
  }
  return skills;
}

std::shared_ptr<SkillModel> SkillRow(int skillID) {
  auto table = SkillDB::gi();
  if (!table) {
    engine::console::Error("PopupView: the Skill table is not loaded");
    return nullptr;
  }
  return table->GetDataById(skillID);  // a missing row is logged by the table
}

// Skill icon, name and the level it reaches; a skill without a row keeps the texts as they were.
void FillSkill(int skillID, engine::Image* icon, engine::Text* name, engine::Text* oldLevel, engine::Text* newLevel) {
  auto skill = SkillRow(skillID);
  // The icon is cleared when the skill has no row, so a reused row does not keep the picture of an
  // earlier skill.
  if (icon) icon->sprite(skill ? SpriteLoader::loadSkillIconSprite(skillID) : nullptr);
  if (!skill) return;
  SetText(name, TextById(skill->Name));
  // A skill row carries the level it stands for, and the level before it is taken as one less: a
  // row with Level 3 reads 2 and 3.
  SetText(oldLevel, std::to_string(skill->Level - 1));
  SetText(newLevel, std::to_string(skill->Level));
}

}  // namespace

// `roleSize` is indexed by the character's ID. An ID outside it is logged and gets factor 1, so
// the portrait keeps the sprite's native size instead of the read running past the end.
float PopupView::RoleSize(int roleID) const {
  if (roleID >= 0 && static_cast<size_t>(roleID) < roleSize.size()) return roleSize[static_cast<size_t>(roleID)];
  engine::console::Error("PopupView: no portrait size for character " + std::to_string(roleID));
  return 1;
}

void PopupView::SetPortrait(engine::Image* image, int roleID, float factor) {
  if (!image) return;
  image->sprite(SpriteLoader::LoadCharacterHalfLengthIcon(roleID));
  // The native size must be restored before the factor is applied. Without it each showing would
  // scale the size the last one left: 0.8 applied twice would give 0.64 of the sprite.
  image->SetNativeSize();
  if (auto* rect = image->rectTransform()) rect->sizeDelta(rect->sizeDelta() * factor);
}

// True while the panel has an effect entry with a record that is neither reported nor fading. The
// paging and tap routines ask this before they start a fade, so a tip that is already leaving or
// has ended gets no second one.
bool PopupView::Tappable(Transform* trans) const {
  auto it = effectDic.find(trans);
  return it != effectDic.end() && it->second.record && !it->second.reported && !it->second.fade;
}

engine::Routine PopupView::UpdateLayout(engine::Ref<Transform> element) {
  // Waiting for the end of the frame lets the texts and sizes set in this frame take effect before
  // the rebuild. The element is held by Ref and tested after the wait, since it may be destroyed
  // in between.
  co_await engine::WaitEndOfFrame{};
  if (auto* rect = element ? dynamic_cast<engine::RectTransform*>(element.get()) : nullptr)
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// ---- strip panels

namespace {
// `base` is put in front of the paths under the holder, so it is either empty or ends in a slash.
// A part that is not found leaves its field unset; StripComplete then fails and the Show functions
// end the tip at once.
void FindStrip(PopupView::StripPanel& panel, engine::Transform* root, engine::Transform* holder, const std::string& base) {
  panel.root = root;
  panel.holder = holder;
  if (!holder) return;
  auto* scroll = holder->Find(base + "Scroll View");
  auto* content = holder->Find(base + "Scroll View/Viewport/Content");
  if (scroll) panel.scroll = scroll->gameObject()->GetComponent<engine::ScrollRect>();
  if (content) panel.content = content->gameObject()->GetComponent<engine::GridLayoutGroup>();
  // The row template goes by either name, depending on the panel. If a scroll view held both,
  // "Skill" would win, being looked up last.
  for (const char* row : {"Attr", "Skill"})
    if (auto* t = holder->Find(base + "Scroll View/" + row)) panel.row = t->gameObject();
  if (!scroll || !content || !panel.content || !panel.row)
    engine::console::Error("PopupView: " + holder->gameObject()->name() + " lacks its page strip");
}

// Has to pass before ShowStrip or a tap routine runs, because both dereference `panel.content`
// without a test of their own.
bool StripComplete(const PopupView::StripPanel& panel) {
  return panel.root && panel.holder && panel.content && panel.row;
}
}  // namespace

void PopupView::InitGoodFeelingTip() {
  FindStrip(goodFeeling, Find("GameTipTwo"), Find("GameTipTwo/Holder"), "LikeValueUp/");
  goodFeelingPortrait = FindComp<engine::Image>("GameTipTwo/Holder/LikeValueUp/Head/Head");
  goodFeelingOldLevel = FindComp<engine::Text>("GameTipTwo/Holder/LikeValueUp/Level/SuccessOriginLevel");
  goodFeelingNewLevel = FindComp<engine::Text>("GameTipTwo/Holder/LikeValueUp/Level/TargetLevel");
}

void PopupView::InitGoodFeelReward() {
  // The base is empty here because this panel's scroll view sits directly under its holder.
  FindStrip(goodFeelReward, Find("GoodFeelReward"), Find("GoodFeelReward/Holder"), "");
}

void PopupView::InitSkillLevel() {
  FindStrip(skillLevel, Find("SkillLevel"), Find("SkillLevel/Holder"), "LikeValueUp/");
  skillLevelOldLevel = FindComp<engine::Text>("SkillLevel/Holder/LikeValueUp/Level/SuccessOriginLevel");
  skillLevelNewLevel = FindComp<engine::Text>("SkillLevel/Holder/LikeValueUp/Level/TargetLevel");
}

void PopupView::FillFavourRows(StripPanel& panel, int roleID, int oldLevel, int newLevel) {
  // The difference is taken in 64 bits, so two levels far apart cannot overflow an int. A new
  // level below the old one counts as zero rows.
  const int count = engine::saturate::ToInt(std::max<int64_t>(0, int64_t{newLevel} - oldLevel));
  auto rows = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(panel.scroll.get(), panel.content.get(),
                                                                               panel.row.get(), count);
  // Row 0 shows the level after `oldLevel`. From 3 to 5 the two rows show levels 4 and 5.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) SetOneSkillDes(oldLevel + i + 1, roleID, rows[i]);
}

void PopupView::ShowStrip(StripPanel& panel, int count) {
  SetEffect(panel.root.get(), panel.holder.get(), false, false);
  // A paging routine left from an earlier tip would go on changing the positions and the counter
  // the new one uses. Those are members of the view and not of the panel, so the three strips
  // share them and must not page at the same time.
  engine::StopRoutine(panel.paging);
  panel.paging = engine::StartRoutine(
      this, GoodFeelRewardToLeft(count - 1, panel.content->transform(), panel.root, panel.holder));
}

void PopupView::ShowGoodFeelingTip(const PanelTipInfoPtr& tipInfo) {
  if (!StripComplete(goodFeeling)) {
    // A panel that cannot be shown still has to report its tip as finished, or the tip would never
    // end its turn.
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // The tip's parameters are the character, the old level and the new level, in this order; the
  // other level tips here read them the same way.
  const int role = tipInfo->Int(0), oldLevel = tipInfo->Int(1), newLevel = tipInfo->Int(2);
  const FavourSpan span = FavourLevels(role, oldLevel, newLevel);
  // TapStrip ignores taps while this handle runs, so the one of the last tip is dropped before the
  // new tip opens.
  goodFeeling.tap.reset();
  FillFavourRows(goodFeeling, role, span.from, span.to);
  // The labels are capped at the table's top like the rows, so the number shown agrees with the
  // last row listed.
  SetText(goodFeelingOldLevel.get(), std::to_string(span.Shown(oldLevel)));
  SetText(goodFeelingNewLevel.get(), std::to_string(span.Shown(newLevel)));
  SetPortrait(goodFeelingPortrait.get(), role, RoleSize(role));
  ShowStrip(goodFeeling, span.Rows());
}

void PopupView::ShowGoodFeelReward(const PanelTipInfoPtr& tipInfo) {
  if (!StripComplete(goodFeelReward)) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  const int role = tipInfo->Int(0), oldLevel = tipInfo->Int(1), newLevel = tipInfo->Int(2);
  const FavourSpan span = FavourLevels(role, oldLevel, newLevel);
  goodFeelReward.tap.reset();
  FillFavourRows(goodFeelReward, role, span.from, span.to);
  ShowStrip(goodFeelReward, span.Rows());
}

void PopupView::ShowSkillLevel(const PanelTipInfoPtr& tipInfo) {
  if (!StripComplete(skillLevel)) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // Unlike the favour tips, the levels are shown as they came. They only bound the search for
  // skills, so a high new level adds no rows beyond the table's own.
  const int role = tipInfo->Int(0), oldLevel = tipInfo->Int(1), newLevel = tipInfo->Int(2);
  SetText(skillLevelOldLevel.get(), std::to_string(oldLevel));
  SetText(skillLevelNewLevel.get(), std::to_string(newLevel));
  skillLevel.tap.reset();
  const std::vector<int> skills = SkillsGained(role, oldLevel, newLevel, false);
  auto rows = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
      skillLevel.scroll.get(), skillLevel.content.get(), skillLevel.row.get(), static_cast<int>(skills.size()));
  // Both sizes bound the loop, as the rows come from the scroll view helper and the skills from
  // the table.
  for (size_t i = 0; i < rows.size() && i < skills.size(); ++i)
    FillSkill(skills[i], ChildComp<engine::Image>(rows[i], "Icon/Head"), ChildComp<engine::Text>(rows[i], "Name"),
              ChildComp<engine::Text>(rows[i], "Level/SuccessOriginLevel"),
              ChildComp<engine::Text>(rows[i], "Level/TargetLevel"));
  ShowStrip(skillLevel, static_cast<int>(skills.size()));
}

void PopupView::TapStrip(StripPanel& panel) {
  // The automatic paging stops first, because from here on the tap routine moves the strip and
  // starts the fade.
  engine::StopRoutine(panel.paging);
  if (panel.tap.running()) return;
  // A tap once the fade runs, or after the tip ended, would end a later tip's turn.
  if (!StripComplete(panel) || !Tappable(panel.root.get())) return;
  // On a page that slid in, `curToLeft` still counts the slide that brought it, as paging lowers
  // it after the page's wait. On page 2 of 3 it is 2, so one slide is left to make.
  panel.tap = engine::StartRoutine(
      this, ClickGoodFeelRewardToLeft(curToLeft - 1, panel.content->transform(), panel.root, panel.holder));
}

void PopupView::ClickCloseGoodFeelingReward() { TapStrip(goodFeeling); }
void PopupView::ClickCloseGoodFeelReward() { TapStrip(goodFeelReward); }
void PopupView::ClickCloseSkillLevel() { TapStrip(skillLevel); }

// `index` is the number of slides left. With 2 the strip rests at 0, slides to -742, then to
// -1484, and fades after that page's wait. The transforms are held by Ref, since the panel may be
// destroyed during a wait.
engine::Routine PopupView::GoodFeelRewardToLeft(int index, engine::Ref<Transform> root, engine::Ref<Transform> tran,
                                                engine::Ref<Transform> hold) {
  toLeftStartPostion = {0, 0, 0};
  toLeftendPostion = {-kStripPage, 0, 0};
  // The strip still stands on the last page of the tip before, so it is put back to the first
  // page.
  if (root) root->localPosition(toLeftStartPostion);
  curToLeft = index;
  co_await engine::WaitSeconds(kPageSeconds);
  for (;;) {
    if (index < 1) {
      if (tran && Tappable(tran.get())) SetAlphaEffect(tran.get(), hold.get(), false);
      co_return;
    }
    if (auto* effect = PositionEffectOf(root.get())) effect->StartEffect(toLeftStartPostion, toLeftendPostion, {}, 0);
    co_await engine::WaitSeconds(kPageSeconds);
    // The pair moves on after the wait and not with the slide, so during a page's wait it still
    // describes the slide that led there: 0 to -742 becomes -742 to -1484.
    toLeftStartPostion = toLeftendPostion;
    toLeftendPostion.x -= kStripPage;
    --index;
    curToLeft = index;
  }
}

// Runs through the remaining pages at the short tap pace and then fades. An index below 1 on
// entry, as on the last page, starts the fade without another slide.
engine::Routine PopupView::ClickGoodFeelRewardToLeft(int index, engine::Ref<Transform> root, engine::Ref<Transform> tran,
                                                     engine::Ref<Transform> hold) {
  for (;;) {
    // After a slide the pair still names the one just made, so it is shifted before the next: 0 to
    // -742 turns into -742 to -1484, starting where the strip stands.
    toLeftStartPostion = toLeftendPostion;
    toLeftendPostion.x -= kStripPage;
    if (index < 1) {
      if (tran && Tappable(tran.get())) SetAlphaEffect(tran.get(), hold.get(), false);
      co_return;
    }
    if (auto* effect = PositionEffectOf(root.get())) effect->StartEffect(toLeftStartPostion, toLeftendPostion, {}, 0);
    co_await engine::WaitSeconds(kTapSeconds);
    --index;
  }
}

void PopupView::SetOneSkillDes(int level, int roleID, engine::Transform* row) {
  if (!row) return;
  auto award = FavourRow(roleID, level);
  if (!award) {
    engine::console::Error(LevelError(roleID, level));
    return;
  }
  // One reward slot of a row. The group is kept beside the cell so that an unused group can be
  // hidden as a whole later on.
  struct Cell {
    engine::Transform* cell;
    engine::Transform* group;
    engine::RawImage* icon;
    engine::Text* text;
  };
  std::vector<Cell> cells;
  // The row's children are groups and their children the cells. They are flattened in child order,
  // so the index of an entry is also the index of its cell.
  for (int g = 0; g < row->childCount(); ++g) {
    engine::Transform* group = row->GetChild(g);
    for (int c = 0; c < group->childCount(); ++c) {
      engine::Transform* cell = group->GetChild(c);
      cells.push_back({cell, group, ChildComp<engine::RawImage>(cell, "Head"), ChildComp<engine::Text>(cell, "Des")});
    }
  }
  // `Display` lists entries parted by '|', each with fields parted by '_'. The first field names
  // the icon and the third is a text ID; an entry with fewer than three fields is skipped.
  const std::vector<std::string> entries = engine::Split(award->Display, '|');
  if (entries.size() > cells.size())
    engine::console::Warning("PopupView: favour level " + std::to_string(level) + " of character " +
                             std::to_string(roleID) + " lists more rewards than its row shows");
  for (size_t i = 0; i < entries.size() && i < cells.size(); ++i) {
    const std::vector<std::string> parts = engine::Split(entries[i], '_');
    if (parts.size() < 3) continue;
    const std::string text = TextById(Utils::TryParseInt(parts[2]).value_or(0));
    if (cells[i].icon) cells[i].icon->texture(SpriteLoader::LoadRewardIcon(parts[0]));
    if (engine::Text* des = cells[i].text) {
      // A text of up to 10 UTF-16 units grows sideways on one line. A longer one gets a fixed
      // width and grows downwards, so the fitter's two directions are swapped; both are set each
      // time because a reused row may have held the other kind.
      const bool wraps = engine::Utf16Length(text) > 10;
      if (auto* fitter = des->gameObject()->GetComponent<engine::ContentSizeFitter>()) {
        using Fit = engine::ContentSizeFitter::FitMode;
        fitter->horizontalFit(wraps ? Fit::Unconstrained : Fit::PreferredSize);
        fitter->verticalFit(wraps ? Fit::PreferredSize : Fit::Unconstrained);
      }
      if (wraps)
        if (auto* rect = des->rectTransform()) rect->sizeDelta({320, rect->sizeDelta().y});
      des->text(text);
    }
  }
  for (size_t j = 0; j < cells.size(); ++j) {
    cells[j].cell->gameObject()->SetActive(j < entries.size());
    if (engine::RawImage* icon = cells[j].icon) {
      // Back to the native size first, so that a reused icon is not shrunk again. An icon 200 wide
      // becomes 140, one of 120 stays as it is.
      icon->SetNativeSize();
      if (auto* rect = icon->rectTransform(); rect && rect->sizeDelta().x > 120)
        rect->sizeDelta(rect->sizeDelta() * 0.7f);
    }
    engine::StartRoutine(this, UpdateLayout(cells[j].cell));
    // Relies on the first two cells filling the first group, which is never switched here. With 3
    // entries the next group shows and its unused cells are hidden one by one; with 2 it
    // disappears.
    if (j >= 2) cells[j].group->gameObject()->SetActive(entries.size() > 2);
  }
}

// Sums the rewards of the levels from `minlevel` to `maxlevel`, both included. A level without a
// row ends the sum early and what was gathered so far is returned. The result is also kept in the
// member, which is cleared on entry.
std::map<std::string, int> PopupView::ConbineSkillDes(int minlevel, int maxlevel, int roleID) {
  conbineSkillDes.clear();
  for (int level = minlevel; level <= maxlevel; ++level) {
    auto award = FavourRow(roleID, level);
    if (!award) {
      engine::console::Error(LevelError(roleID, level));
      return conbineSkillDes;
    }
    for (const std::string& entry : engine::Split(award->Display, '|')) {
      const std::vector<std::string> parts = engine::Split(entry, '_');
      if (parts.size() < 3) continue;
      const std::vector<std::string> text = engine::Split(TextById(Utils::TryParseInt(parts[2]).value_or(0)), '+');
      // A text without its "+value" adds nothing rather than a made-up amount.
      if (text.size() < 2) continue;
      // The key joins the text before the '+' with the icon name, so equal rewards of several
      // levels add up: "HP+5" and "HP+10" with icon "a" give "HP_a" 15. An amount that is no
      // number adds 0 but still creates the key.
      conbineSkillDes[text[0] + "_" + parts[0]] += Utils::TryParseInt(text[1]).value_or(0);
    }
  }
  return conbineSkillDes;
}

// ---- protagonist level up

void PopupView::InitRoleDegree() {
  roleDegreeTrans = Find("RoleDegree");
  roleDegreeHolder = Find("RoleDegree/Holder");
  roleDegreePortrait = FindComp<engine::Image>("RoleDegree/Holder/LikeValueUp/Head/Head");
  roleDegreeStrip = Find("RoleDegree/Holder/LikeValueUp/Des/DesRoot");
  const std::string pages = "RoleDegree/Holder/LikeValueUp/Des/DesRoot/";
  oldPowerText = FindComp<engine::Text>(pages + "TiliDes/Value/tiliold");
  newPowerText = FindComp<engine::Text>(pages + "TiliDes/Value/tilinew");
  skillDesIcon = FindComp<engine::Image>(pages + "SkillDes/Icon/Head");
  skillDesName = FindComp<engine::Text>(pages + "SkillDes/Name");
  skillDesOldLevel = FindComp<engine::Text>(pages + "SkillDes/Level/SuccessOriginLevel");
  skillDesNewLevel = FindComp<engine::Text>(pages + "SkillDes/Level/TargetLevel");
  roleDegreeOldLevel = FindComp<engine::Text>("RoleDegree/Holder/LikeValueUp/Level/SuccessOriginLevel");
  roleDegreeNewLevel = FindComp<engine::Text>("RoleDegree/Holder/LikeValueUp/Level/TargetLevel");
}

// The left label takes its number from `powerBefore()`, the right one from the account as it
// stands now, each followed by the cap for its level, as in "80/ 120". Without account data the
// current value and both caps read 0.
bool PopupView::TiliDes(int oldLevel, int newLevel) {
  auto account = AccountDataService::gi();
  const int vitality = account ? account->getAccountData().vitality : 0;
  // The caps come from the account data so that the month card's extra counts, as everywhere else.
  auto cap = [&](int level) { return std::to_string(account ? account->GetMaxVitalityWithLevel(level) : 0); };
  SetText(oldPowerText.get(), engine::FormatNumber(PopupMessageManager::powerBefore()) + "/ " + cap(oldLevel));
  SetText(newPowerText.get(), std::to_string(vitality) + "/ " + cap(newLevel));
  return true;
}

// Returns how many slides the tip needs, 0 or 1. The strip has a single skill page, so just the
// first skill gained is taken. The skills are those of character 1; the tip's own character ID is
// used for the portrait.
int PopupView::SkillDes(int oldLevel, int newLevel) {
  const std::vector<int> skills = SkillsGained(1, oldLevel, newLevel, true);
  if (skills.empty()) return 0;
  FillSkill(skills.front(), skillDesIcon.get(), skillDesName.get(), skillDesOldLevel.get(), skillDesNewLevel.get());
  return 1;
}

void PopupView::ShowRoleDegree(const PanelTipInfoPtr& tipInfo) {
  if (!roleDegreeTrans || !roleDegreeHolder) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  const int role = tipInfo->Int(0), oldLevel = tipInfo->Int(1), newLevel = tipInfo->Int(2);
  SetText(roleDegreeOldLevel.get(), std::to_string(oldLevel));
  SetText(roleDegreeNewLevel.get(), std::to_string(newLevel));
  roleDegreeTap.reset();
  TiliDes(oldLevel, newLevel);
  const int pages = SkillDes(oldLevel, newLevel);
  SetPortrait(roleDegreePortrait.get(), role, 0.8f);
  SetEffect(roleDegreeTrans.get(), roleDegreeHolder.get(), false, false);
  engine::StopRoutine(roleDegreePaging);
  // The delay of 3 gives the vitality page 2 seconds and the skill page 3.
  roleDegreePaging = engine::StartRoutine(this, ToLeft(pages, 3));
}

// With one page to slide to, the fade starts after 2 + 3 = 5 seconds, with none after 2. The two
// positions do not move on between slides, so this works for at most one slide, which is what
// SkillDes returns.
engine::Routine PopupView::ToLeft(int index, float delayTime) {
  startPosition = {0, 0, 0};
  endPosition = {-kDegreePage, 0, 0};
  // The strip may still stand on the skill page of the last level up: each tip opens on the vitality page.
  if (roleDegreeStrip) roleDegreeStrip->localPosition(startPosition);
  // The loop counts in the member and not in the parameter, so that a tap can read how many slides
  // are left.
  curIndex = index;
  co_await engine::WaitSeconds(delayTime - 1);
  for (;;) {
    if (curIndex < 1) {
      if (Tappable(roleDegreeTrans.get())) SetAlphaEffect(roleDegreeTrans.get(), roleDegreeHolder.get(), false);
      co_return;
    }
    if (auto* effect = PositionEffectOf(roleDegreeStrip.get())) {
      effect->rate = 4;
      effect->StartEffect(startPosition, endPosition, {}, 0);
    }
    co_await engine::WaitSeconds(delayTime);
    --curIndex;
  }
}

engine::Routine PopupView::ToLeftClick(int index, float delayTime) {
  for (;;) {
    if (index < 1) {
      if (Tappable(roleDegreeTrans.get())) SetAlphaEffect(roleDegreeTrans.get(), roleDegreeHolder.get(), false);
      co_return;
    }
    if (auto* effect = PositionEffectOf(roleDegreeStrip.get())) {
      effect->rate = 4;
      effect->StartEffect(startPosition, endPosition, {}, 0);
    }
    co_await engine::WaitSeconds(delayTime);
    --index;
  }
}

void PopupView::ClickCloseRoleDegree() {
  // Stopped before the checks, so that the timed paging cannot start the fade beside the tap
  // routine.
  engine::StopRoutine(roleDegreePaging);
  if (roleDegreeTap.running() || !Tappable(roleDegreeTrans.get())) return;
  // `curIndex` is 1 or 0 here, so the routine starts with 0 or -1 and goes straight to the fade: a
  // tap closes the tip from either page.
  roleDegreeTap = engine::StartRoutine(this, ToLeftClick(curIndex - 1, kTapSeconds));
}

}  // namespace varel::game::ui
