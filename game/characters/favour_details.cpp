/*
 * Fills the favour reward rows, the skill detail popup, the favour cell and the level-up row from
 * config tables and services. SpawnImpressionReward::Init builds the list of row models and then
 * hands cells their index; a cell reads its model back from the parent object, so the list has to
 * be complete first. RoleSkillDetail takes a role's skill steps from RoleSkillLevelDetailModel and
 * passes them to SkillLevelDetailPrefab rows. Reward cells and step rows are reused between calls.
 * The ENGINE_REGISTER blocks at the end declare the widget references to the engine.
 */
#include "game/characters/favour_details.h"

#include <charconv>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "config/base_db.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "game/models/live2_d_capture.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

// Id 0 stands for no text. A missing table or row also gives an empty string, so callers can show
// the result without checking it.
std::string Text(int id) {
  if (id == 0) return "";
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "";
}

// The whole string has to be a number in int range: "12" gives 12, while "12a", " 12", an empty
// string and an overflowing value give 0.
int IntOr0(const std::string& s) {
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() ? value : 0;
}

// Does nothing for null or for a plain Transform, since the cast yields null for both.
void RebuildLayout(engine::Transform* t) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// The icon at its native size, shrunk to `scale` of its own rectangle when wider than 120. A missing icon
// keeps the image's previous texture.
void FillIcon(engine::RawImage* image, const std::string& icon, engine::RectTransform* sizeOf, float scale) {
  if (!image) return;
  if (engine::Texture2D* texture = SpriteLoader::LoadRewardIcon(icon)) image->texture(texture);
  // The native size has to be set before the width test below, which would otherwise measure the
  // size left by the previous icon.
  image->SetNativeSize();
  engine::RectTransform* rect = image->rectTransform();
  // Only the width decides. With a sizeOf rectangle 200 by 100 and a scale of 0.4, an icon 150
  // wide becomes 80 by 40; one exactly 120 wide keeps its native size.
  if (rect && sizeOf && rect->sizeDelta().x > 120) rect->sizeDelta(sizeOf->sizeDelta() * scale);
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

}  // namespace

// ---- favour rewards

IconDesPairs SpawnImpressionReward::ParseDisplay(const std::string& display, int iconField) {
  // For the piece "a_b_12", iconField 0 gives ("a", 12) and iconField 1 gives ("b", 12). The
  // callers here pass 0 or 1, which the size check below keeps in range. A text id that is not a
  // number becomes 0 and shows as blank.
  IconDesPairs pairs;
  for (const std::string& piece : engine::Split(display, '|')) {
    std::vector<std::string> fields = engine::Split(piece, '_');
    if (fields.size() < 3) continue;
    pairs.emplace_back(fields[iconField], IntOr0(fields[2]));
  }
  return pairs;
}

void SpawnImpressionReward::Init(int roleID) {
  auto table = FavorabilityAwardDB::gi();
  auto characters = CharacterService::gi();
  // Without the service the favour level counts as 1, so rows above level 1 appear locked. At
  // favour 3, rows for levels 1 to 3 are unlocked and level 4 is the first locked one.
  const int favour = characters ? characters->GetFavorabilityLevelByCharacterId(roleID) : 1;
  impressionRewardModels = {};
  if (table)
    for (const auto& row : table->GetAllData())
      if (row && row->RoleId == roleID) InstIR(*row, favour < row->FavorabilityLevel);
  // RefillCells takes its number of cells from totalCount, so this must follow the filling of the
  // list and precede the call.
  totalCount = static_cast<int>(impressionRewardModels.size());
  RefillCells();
}

// Takes the first icon field of Display for locked and unlocked rows alike; InstIRLocked takes the
// second.
void SpawnImpressionReward::InstIR(const FavorabilityAwardModel& model, bool locked) {
  impressionRewardModels.push_back({model.FavorabilityLevel, ParseDisplay(model.Display, 0), locked});
}

// Puts a row directly under this object without adding a model or changing totalCount. RefillCells
// works by child index, so a later refill treats this row as one of its own cells.
void SpawnImpressionReward::InstIRLocked(const FavorabilityAwardModel& model) {
  if (!IRPrefab) return;
  engine::GameObject* row = engine::Instantiate(IRPrefab.get(), transform());
  row->SetActive(true);
  if (auto* reward = row->GetComponent<ImpressionReward>())
    reward->Init(model.FavorabilityLevel, ParseDisplay(model.Display, 1), true);
}

void SpawnImpressionReward::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void SpawnImpressionReward::RefillCells() {
  engine::Transform* content = transform();
  while (content->childCount() < totalCount && IRPrefab) engine::Instantiate(IRPrefab.get(), content);
  // Walks the children rather than the models, so cells left over from a longer list are reached
  // and hidden too. With 5 children and a totalCount of 3, cells 3 and 4 go inactive and wait for
  // a later refill.
  for (int i = 0; i < content->childCount(); ++i) {
    engine::GameObject* cell = content->GetChild(i)->gameObject();
    const bool used = i < totalCount;
    cell->SetActive(used);
    if (!used) continue;
    if (auto* reward = cell->GetComponent<ImpressionReward>()) reward->InitAtLoop(i);
  }
}

// The cell has to sit directly under the object that holds SpawnImpressionReward, because only the
// immediate parent is searched. A wrong parent or an index outside the list is logged, and the
// cell keeps its earlier content.
void ImpressionReward::InitAtLoop(int index) {
  engine::Transform* parent = transform()->parent();
  auto* list = parent ? parent->gameObject()->GetComponent<SpawnImpressionReward>() : nullptr;
  if (!list || index < 0 || index >= static_cast<int>(list->impressionRewardModels.size())) {
    engine::console::Error("ImpressionReward: no reward row " + std::to_string(index));
    return;
  }
  const ImpressionRewardModel& model = list->impressionRewardModels[index];
  Init(model.level, model.IconDesList, model.locked);
}

void ImpressionReward::Init(int Level, const IconDesPairs& IconDesList, bool locked) {
  // Rows whose level has been reached are dimmed to 0.4, while locked ones stay opaque. A row
  // without a CanvasGroup skips this.
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(locked ? 1.0f : 0.4f);
  SetText(LevelText.get(), "Lv" + std::to_string(Level));
  engine::Transform* target = pieceLoadTarget.get();
  if (!target) return;
  // Expects the icon as the first child of the piece and the text somewhere below it. The piece's
  // own rectangle is the reference size for a wide icon.
  auto fill = [](engine::Transform* piece, const std::pair<std::string, int>& pair) {
    engine::RawImage* icon =
        piece->childCount() > 0 ? piece->GetChild(0)->gameObject()->GetComponent<engine::RawImage>() : nullptr;
    FillIcon(icon, pair.first, dynamic_cast<engine::RectTransform*>(piece), 0.4f);
    SetText(piece->gameObject()->GetComponentInChildren<engine::Text>(true), Text(pair.second));
  };
  const int count = static_cast<int>(IconDesList.size());
  // Counted before new pieces are added, so the second loop starts right after the reused ones.
  // With 2 existing pieces and 3 pairs, pieces 0 and 1 are refilled and piece 2 is created; with 1
  // pair, piece 1 is hidden.
  const int existing = target->childCount();
  for (int i = 0; i < existing; ++i) {
    engine::Transform* piece = target->GetChild(i);
    piece->gameObject()->SetActive(i < count);
    if (i < count) fill(piece, IconDesList[i]);
  }
  for (int i = existing; i < count && piecePrefab; ++i) {
    engine::GameObject* piece = engine::Instantiate(piecePrefab.get(), target);
    piece->SetActive(true);
    fill(piece->transform(), IconDesList[i]);
  }
  // Comes last because the texts, icon sizes and number of active pieces set above all affect the
  // layout.
  RebuildLayout(transform());
}

// Unlike ImpressionReward::Init, this clears the old pieces and builds new ones, and it expects
// the RawImage on the piece itself instead of on its first child.
void ImpressionRewardLocked::Init(int Level, const IconDesPairs& IconDesList) {
  SetText(LevelText.get(), Text(14) + std::to_string(Level));
  engine::Transform* target = pieceLoadTarget.get();
  if (!target) return;
  UGUITools::ClearCurrentChildren(target);
  for (const auto& [icon, textId] : IconDesList) {
    if (!pieceLockedPrefab) break;
    engine::GameObject* piece = engine::Instantiate(pieceLockedPrefab.get(), target);
    piece->SetActive(true);
    auto* image = piece->GetComponent<engine::RawImage>();
    // The icon is its own reference here, so a native 200 by 100 becomes 140 by 70.
    FillIcon(image, icon, image ? image->rectTransform() : nullptr, 0.7f);
    SetText(piece->GetComponentInChildren<engine::Text>(true), Text(textId));
  }
  RebuildLayout(transform());
}

// ---- skill details

void SkillLevelDetailPrefab::InitLevelDetail(const RoleLevelSkill& step, int difference) {
  // Converts 0 to 255 channels to the 0 to 1 range of engine::Color, with full opacity.
  auto rgb = [](int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
  const engine::Color dark = rgb(38, 45, 73), light = rgb(140, 159, 236);
  if (engine::Text* text = LevelText.get()) {
    text->text(Text(2206) + std::to_string(step.RoleLevel));
    // The difference is the step's skill id minus the role's current one, so only zero or non-zero
    // matters, not the sign. Text and background swap dark and light together to stay readable.
    text->color(difference != 0 ? rgb(213, 222, 255) : dark);
  }
  if (engine::Text* text = DesText.get()) {
    text->text(Text(step.DescTextID));
    text->color(difference != 0 ? light : dark);
  }
  if (engine::Image* image = BgImage.get()) image->color(difference != 0 ? dark : light);
}

std::string RoleSkillDetail::showMaxRankSkillDes(int skillID) {
  auto skills = SkillDB::gi();
  // Skill 0 and ids without a row end here with an empty description, so GetSkillDesc is asked
  // only about skills that exist.
  if (!skills || !skills->GetDataById(skillID)) return "";
  try {
    return skills->GetSkillDesc(skillID);
  } catch (const ConfigError& e) {
    // A "$" without a value of its own: the description tables should hold none.
    engine::console::Error(std::string("RoleSkillDetail: ") + e.what());
    return "";
  }
}

void RoleSkillDetail::ShowRoleSkillDetailPanel(int roleID, int skillType) {
  // Skill type 2 is the active skill and 1 the normal attack. Any other type leaves the id at 0
  // and the rows empty, and the panel then opens blank with "Lv0".
  int skill = 0;
  std::vector<RoleLevelSkill> rows;
  // Returns a copy, and an empty list for a role without an entry, so the code below needs no null
  // check.
  auto copyOf = [roleID](const engine::OrderedMap<int, std::vector<RoleLevelSkill>>& dic) {
    const auto* found = dic.Find(roleID);
    return found ? *found : std::vector<RoleLevelSkill>{};
  };
  if (skillType == 2) {
    skill = RoleSkillLevelDetailModel::GetRoleActiveSkillID(roleID);
    rows = copyOf(RoleSkillLevelDetailModel::ActiveSkillDic);
  } else if (skillType == 1) {
    skill = RoleSkillLevelDetailModel::GetRoleNomalAttackID(roleID);
    rows = copyOf(RoleSkillLevelDetailModel::NomalAttackSkillDic);
  }
  auto skills = SkillDB::gi();
  auto model = skills && skill != 0 ? skills->GetDataById(skill) : nullptr;
  // A missing skill clears the sprite, name and description, so nothing from the previously shown
  // skill remains in the popup.
  if (engine::Image* icon = SkillIcon.get()) icon->sprite(model ? SpriteLoader::loadSkillIconSprite(skill) : nullptr);
  SetText(SkillNameText.get(), model ? Text(model->Name) : "");
  SetText(SkillLevelText.get(), "Lv" + std::to_string(model ? model->Level : 0));
  if (engine::Text* des = SkillDesText.get()) {
    des->text(showMaxRankSkillDes(skill));
    RebuildLayout(des->transform());
  }
  if (engine::Transform* content = levelDetailContent.get()) {
    const int count = static_cast<int>(rows.size());
    while (content->childCount() < count && levelDetailPrefab) engine::Instantiate(levelDetailPrefab.get(), content);
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* row = content->GetChild(i)->gameObject();
      // Rows from an earlier role with more steps are hidden here and filled again when needed.
      row->SetActive(i < count);
      if (i >= count) continue;
      if (auto* detail = row->GetComponent<SkillLevelDetailPrefab>())
        detail->InitLevelDetail(rows[i], rows[i].SkillID - skill);
    }
  }
  // The panel is shown only after its content is filled. The background effect needs both of its
  // references and is skipped without them.
  if (auto* panel = gameObject()->GetComponent<PanelController>()) panel->ShowPanel();
  if (blackbgcanvasGroup && bg) UGUITools::BgFadeWindowPopUpEffect(blackbgcanvasGroup.get(), bg.get());
}

// ---- favour detail cell and level-up row

void FavorDetailedItemRender::SetData(std::any value) {
  ItemRenderer::SetData(value);
  // The pointer form of any_cast returns null on another type instead of throwing; the cell then
  // draws the model it already had.
  if (const auto* given = std::any_cast<FavorDetailedItemModel>(&value)) model = *given;
  auto stage = Live2DCapture::gi();
  if (engine::Image* image = headImg.get()) image->sprite(stage ? stage->GetAvatarById(model.roleId) : nullptr);
  SetText(userName.get(), model.userName);
  auto levels = FavorabilityExpDB::gi();
  // Looks the row up by its Level column, not by its id.
  auto row = levels ? levels->GetDataByProperty("Level", model.favorLv) : nullptr;
  const int need = row ? row->Exp : 0;
  const int current = levels ? levels->GetCurLvExp(model.favorVal, row) : 0;
  // A level without its row, or one that needs nothing, shows an empty bar.
  if (engine::Slider* bar = slider.get())
    bar->value(need > 0 ? static_cast<float>(current) / static_cast<float>(need) : 0.0f);
  // Shows the same two numbers the bar is built from: 30 of 120 reads "30 / 120" and fills the bar
  // to 0.25.
  SetText(favorInfo.get(), std::to_string(current) + " / " + std::to_string(need));
  SetText(favorLv.get(), std::to_string(model.favorLv));
}

void RoleLevelUpItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  // The pair holds the role id first and the level second. A value of another type leaves the
  // previous pair in place.
  if (const auto* given = std::any_cast<std::pair<int, int>>(&value)) model = *given;
  gameObject()->SetActive(true);
  auto stage = Live2DCapture::gi();
  if (engine::Image* image = head.get()) image->sprite(stage ? stage->GetAvatarById(model.first) : nullptr);
  SetText(level.get(), std::to_string(model.second));
  engine::RectTransform* arrow = upIcon.get();
  if (!arrow) return;
  // Stops the bounce of an earlier SetData first; otherwise two tweens would write the same
  // arrow's y at once.
  if (bounce) bounce->Kill();
  // Only y is animated. The setter reads x afresh on each step, so a horizontal move by other code
  // is kept.
  bounce = engine::Tweens::To<float>(
      arrow, [arrow] { return arrow->anchoredPosition().y; },
      [arrow](float y) { arrow->anchoredPosition({arrow->anchoredPosition().x, y}); }, -40.0f, 0.7f);
  bounce->SetLoops(3, engine::LoopType::Restart);
}

}  // namespace varel::game

// In these blocks the quoted name is a plain string that the compiler does not compare with the
// member pointer beside it, so renaming a member leaves the string unchanged.
ENGINE_REGISTER(varel::game::SpawnImpressionReward, engine::Component) {
  using varel::game::SpawnImpressionReward;
  t.Field("IRPrefab", &SpawnImpressionReward::IRPrefab);
  t.Field("IRPrefabLocked", &SpawnImpressionReward::IRPrefabLocked);
}
ENGINE_REGISTER(varel::game::ImpressionReward, engine::Component) {
  using varel::game::ImpressionReward;
  t.Field("LevelText", &ImpressionReward::LevelText);
  t.Field("pieceLoadTarget", &ImpressionReward::pieceLoadTarget);
  t.Field("piecePrefab", &ImpressionReward::piecePrefab);
  // InitAtLoop is registered as a method besides being called directly by RefillCells, so a search
  // for C++ callers does not show the whole use of its name.
  t.Method("InitAtLoop", &ImpressionReward::InitAtLoop);
}
ENGINE_REGISTER(varel::game::ImpressionRewardLocked, engine::Component) {
  using varel::game::ImpressionRewardLocked;
  t.Field("LevelText", &ImpressionRewardLocked::LevelText);
  t.Field("pieceLoadTarget", &ImpressionRewardLocked::pieceLoadTarget);
  t.Field("pieceLockedPrefab", &ImpressionRewardLocked::pieceLockedPrefab);
}
ENGINE_REGISTER(varel::game::SkillLevelDetailPrefab, engine::Component) {
  using varel::game::SkillLevelDetailPrefab;
  t.Field("LevelText", &SkillLevelDetailPrefab::LevelText);
  t.Field("DesText", &SkillLevelDetailPrefab::DesText);
  t.Field("BgImage", &SkillLevelDetailPrefab::BgImage);
}
ENGINE_REGISTER(varel::game::RoleSkillDetail, engine::Component) {
  using varel::game::RoleSkillDetail;
  t.Field("SkillIcon", &RoleSkillDetail::SkillIcon);
  t.Field("SkillNameText", &RoleSkillDetail::SkillNameText);
  t.Field("SkillLevelText", &RoleSkillDetail::SkillLevelText);
  t.Field("SkillDesText", &RoleSkillDetail::SkillDesText);
  t.Field("blackbgcanvasGroup", &RoleSkillDetail::blackbgcanvasGroup);
  t.Field("bg", &RoleSkillDetail::bg);
  t.Field("levelDetailContent", &RoleSkillDetail::levelDetailContent);
  t.Field("levelDetailPrefab", &RoleSkillDetail::levelDetailPrefab);
  // Opens the popup for role 2 with its normal attack.
  t.Method("testtesttest", &RoleSkillDetail::testtesttest);
}
// Names ItemRenderer as the base, matching the C++ class; RoleLevelUpItem below likewise names
// ViewComponent.
ENGINE_REGISTER(varel::game::FavorDetailedItemRender, varel::game::ui::ItemRenderer) {
  using varel::game::FavorDetailedItemRender;
  t.Field("headImg", &FavorDetailedItemRender::headImg);
  t.Field("slider", &FavorDetailedItemRender::slider);
  t.Field("userName", &FavorDetailedItemRender::userName);
  t.Field("favorInfo", &FavorDetailedItemRender::favorInfo);
  t.Field("favorLv", &FavorDetailedItemRender::favorLv);
}
ENGINE_REGISTER(varel::game::RoleLevelUpItem, varel::game::ViewComponent) {
  using varel::game::RoleLevelUpItem;
  t.Field("upIcon", &RoleLevelUpItem::upIcon);
  t.Field("head", &RoleLevelUpItem::head);
  t.Field("level", &RoleLevelUpItem::level);
}
