/*
 * Shows the countries' prestige on one panel and the skill cards on another, with two toggles
 * choosing between them. Init finds the template parts and creates the cards; OnSetData then
 * refills the prestige cells, the count and the card order from the services. cardsDict, keyed by
 * skill id, links the two steps: cards are created once and afterwards reordered and marked.
 * ShowChosenPanel settles which panel is visible, and the entry effects run once per opening,
 * until OnDisabled clears the played flags. ExplorePrestige draws one country and can also be put
 * on another screen's item through ShowNation.
 */
#include "game/explore/explore_info_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include "config/tables/explore_tables.h"
#include "config/tables/nation_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "game/activities/public_opinion_manager.h"
#include "game/explore/explore_cards.h"
#include "game/explore/explore_service.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_extension.h"
#include "proto/logic.pb.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

ENGINE_REGISTER(varel::game::ui::ExplorePrestige, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::ExploreInfoViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ExploreInfoView, varel::game::View) {
  t.Field("model", &varel::game::ui::ExploreInfoView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreInfoViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {


// Answers -1, 0 or 1 however far apart the values are. CardBefore's weights need that bound: a
// plain difference could outweigh a more important criterion.
int Order(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

// ---- prestige

void ExplorePrestige::Init() {
  flag = gameObject()->GetComponent<engine::Image>();
  countryName = parts::Part<engine::Text>(this, "Name");
  level = parts::Part<engine::Text>(this, "Level");
  bar = parts::Part<engine::Image>(this, "Bar");
  if (auto* go = parts::PartObject(this, "Bar/Thumb")) thumb = go->transform();
  value = parts::Part<engine::Text>(this, "Value");
  // The full width is read once here, and SetData multiplies it by the ratio to place the thumb.
  if (bar) barWidth = engine::RectTransformUtil::GetRect(bar->gameObject()->rectTransform()).width;
}

void ExplorePrestige::SetData(std::any data) {
  ViewComponent::SetData(data);
  // The pointer form of any_cast gives null for another type instead of throwing. Without a model
  // or a country row the cell keeps what it showed before.
  auto* given = std::any_cast<std::shared_ptr<ExplorePrestigeModel>>(&data);
  if (!given || !*given || !(*given)->Cfg) return;
  const auto& model = **given;
  const int exp = model.Data.exp;
  int need = 0;
  std::shared_ptr<CountryExpModel> stage;
  if (auto table = CountryExpDB::gi()) {
    for (const auto& row : table->GetAllData())
      if (row && row->Level == model.Data.level) {
        need = row->Exp;
        break;
      }
  }
  if (flag)
    flag->sprite(ResourceManager::LoadByResources<engine::Sprite>("Atlas/UI/Explore/Atlas1/CountryFlag" +
                                                                 std::to_string(model.Cfg->Id) + ".png"));
  if (countryName) countryName->text(ReturnTextById(model.Cfg->Name));
  std::string levelText;
  auto opinions = PublicOpinionManager::gi();
  // The level name follows the curLevel of the public-opinion record, while the model's own level
  // picks the needed experience above. Without a record the text is set empty, so a reused cell
  // does not keep an old name.
  if (auto record = opinions ? opinions->GetPublicOpinionInfo(static_cast<PublicOpinionType>(model.Cfg->Id)) : nullptr) {
    if (auto table = CountryExpDB::gi())
      for (const auto& row : table->GetAllData())
        if (row && row->CountryId == model.Cfg->Id && row->Level == record->curLevel) {
          // Level finds the row, but CurrentLevel is the number printed: a Desc text "Friendly"
          // with CurrentLevel 2 reads "FriendlyLv2".
          levelText = ReturnTextById(row->Desc) + "Lv" + std::to_string(row->CurrentLevel);
          break;
        }
  }
  if (level) level->text(levelText);
  // Past the last level there is no need: the bar stands full rather than dividing by zero.
  const float ratio = need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 1.0f;
  if (bar) bar->fillAmount(ratio);
  // The thumb follows the fill: 30 of 120 gives a ratio of 0.25, and a bar 200 wide puts the thumb
  // at x 50.
  if (thumb) thumb->localPosition({barWidth * ratio, 0, 0});
  if (value) value->text(std::to_string(exp) + "/" + std::to_string(need));
}

void ExplorePrestige::ShowNation(engine::GameObject* item, PublicOpinionInfo& nation) {
  if (!item) return;
  auto* cell = item->GetComponent<ExplorePrestige>();
  if (!cell) cell = item->AddComponent<ExplorePrestige>();
  auto model = std::make_shared<ExplorePrestigeModel>();
  model->Cfg = nation.coutryModel();
  if (!model->Cfg) {
    engine::console::Error("Country: no row " + std::to_string(nation.id));
    return;
  }
  // Without a reputation record Data keeps its default values, and the cell is still filled.
  if (auto record = nation.nationReputation()) model->Data = {record->id(), record->exp(), record->level()};
  cell->SetData(model);
}

// ---- overview

bool ExploreInfoView::CardBefore(bool ownedA, int qualityA, int roleA, bool ownedB, int qualityB, int roleB) {
  // The weights 4, 2 and 1 rank the criteria, since quality and character together reach at most
  // 3. Owned, quality 1, character 9 against not owned, quality 5, character 2 gives -4 + 2 + 1 =
  // -1, so the owned card comes first. Full equality gives 0 and so false, as a sort's strict
  // ordering requires.
  return (static_cast<int>(ownedB) - static_cast<int>(ownedA)) * 4 - Order(qualityA, qualityB) * 2 + Order(roleA, roleB) < 0;
}

void ExploreInfoView::Init() {
  View::Init();
  if (auto* back = parts::Part<engine::Button>(this, "BtnBack"))
    UIExtension::AddSound(back, "sound_effect_Cancel.ogg")->onClick.AddListener([this] { Close(); });
  countryTgl = parts::Part<engine::Toggle>(this, "Top/TypeTgls/1");
  cardsTgl = parts::Part<engine::Toggle>(this, "Top/TypeTgls/2");
  // The listener ignores the value passed in and reads isOn afresh, because settling the panels
  // involves both toggles.
  if (countryTgl)
    UIExtension::AddSound(countryTgl.get(), "sound_effect_Cancel.ogg", true)->onValueChanged.AddListener([this](bool) {
      ShowChosenPanel();
      TryPlayCountryAnim();
    });
  if (cardsTgl)
    UIExtension::AddSound(cardsTgl.get(), "sound_effect_Cancel.ogg", true)->onValueChanged.AddListener([this](bool) {
      ShowChosenPanel();
      TryPlayCardsAnim();
    });
  countryAnim = parts::Part<UIPositionEffect>(this, "Countries");
  cardsAnim = parts::Part<UIPositionEffect>(this, "Cards");
  // Has to follow the lookups above: it works on both toggles and both effects.
  ShowChosenPanel();
  countText = parts::Part<engine::Text>(this, "Cards/Count");
  // The cells already lie in the template, so their number limits how many countries can be shown.
  // A child without the component gives an empty entry, which OnSetData passes over.
  if (auto* list = parts::PartObject(this, "Countries/View/Port/Content"))
    for (int i = 0; i < list->transform()->childCount(); ++i)
      prestiges.emplace_back(list->transform()->GetChild(i)->gameObject()->GetComponent<ExplorePrestige>());
  if (auto* list = parts::PartObject(this, "Cards/View/Port/Content")) cardList = list->transform();
  CreateAllCards();
}

// Meant to run once, from Init: a second call would add new objects to the list while cardsDict
// pointed only to the newer ones.
void ExploreInfoView::CreateAllCards() {
  auto skills = DiscoverySkillDB::gi();
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(ExploreCard::kTemplate);
  if (!skills || !prefab || !cardList) return;
  for (const auto& row : skills->GetAllData()) {
    if (!row) continue;
    auto* go = engine::Instantiate(prefab, cardList.get());
    auto* card = go ? go->GetComponent<ExploreCard>() : nullptr;
    if (!card) continue;
    auto shown = std::make_shared<ExploreCardModel>();
    shown->UIType = ExploereCardUIType::List;
    shown->Cfg = row;
    // The card needs its model before OnSetData runs, because the sort there reads Quality and
    // RoleId through it.
    card->SetData(shown);
    card->SetGot(false);
    cardsDict[row->Id] = card;
  }
}

// The two panels lie in one place: only the one its toggle picks is shown, and scrolls.
void ExploreInfoView::ShowChosenPanel() {
  const std::pair<engine::Toggle*, UIPositionEffect*> panels[] = {{countryTgl.get(), countryAnim.get()},
                                                                  {cardsTgl.get(), cardsAnim.get()}};
  for (auto [toggle, panel] : panels) {
    if (!panel) continue;
    // A panel whose toggle is missing counts as chosen and stays visible.
    const bool chosen = !toggle || toggle->isOn();
    panel->gameObject()->SetActive(chosen);
    if (auto* scroll = parts::At<engine::ScrollRect>(panel->transform(), "View")) scroll->enabled(chosen);
  }
}

void ExploreInfoView::TryPlayCountryAnim() {
  // Plays only while its own panel is chosen, and once per opening, so switching back and forth
  // does not restart the effect.
  if (!countryTgl || !countryTgl->isOn() || countryPlayed) return;
  countryPlayed = true;
  if (countryAnim) countryAnim->StartEffect();
}

void ExploreInfoView::TryPlayCardsAnim() {
  if (!cardsTgl || !cardsTgl->isOn() || cardsPlayed) return;
  cardsPlayed = true;
  if (cardsAnim) cardsAnim->StartEffect();
}

// Prepares the next opening: effects go back to their start, the flags let them play again, and
// both lists stop scrolling until ShowChosenPanel enables the chosen one.
void ExploreInfoView::OnDisabled() {
  View::OnDisabled();
  for (auto* anim : {countryAnim.get(), cardsAnim.get()})
    if (anim) anim->Reset();
  countryPlayed = cardsPlayed = false;
  for (const char* path : {"Countries/View", "Cards/View"})
    if (auto* scroll = parts::Part<engine::ScrollRect>(this, path)) scroll->enabled(false);
}

void ExploreInfoView::OnSetData(std::any value) {
  model = VModel::CopyData<ExploreInfoViewModel>(this, value);
  // Needed again although Init called it, since OnDisabled has switched both scroll rects off. The
  // two calls after it start the effect of whichever panel is chosen.
  ShowChosenPanel();
  TryPlayCountryAnim();
  TryPlayCardsAnim();
  std::vector<std::shared_ptr<CountryModel>> countries;
  if (auto table = CountryDB::gi())
    for (const auto& row : table->GetAllData())
      if (row) countries.push_back(row);
  std::stable_sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  auto nations = NationService::gi();
  for (size_t i = 0; i < prestiges.size(); ++i) {
    ExplorePrestige* cell = prestiges[i].get();
    if (!cell) continue;
    // Cell i belongs to the i-th country by id, and a locked country keeps its place: with
    // countries 1, 2 and 3 and 2 locked, the first and third cells show.
    const bool shown = i < countries.size() && nations && nations->UnlockedCountry(countries[i]->Id);
    cell->gameObject()->SetActive(shown);
    if (!shown) continue;
    auto prestige = std::make_shared<ExplorePrestigeModel>();
    prestige->Cfg = countries[i];
    // Reached only for countries that UnlockedCountry accepts; at() throws for an id that Countrys
    // does not hold.
    prestige->Data = nations->Countrys.at(countries[i]->Id);
    cell->SetData(prestige);
  }
  auto service = ExploreService::gi();
  const std::vector<int> owned = service ? service->UnlockCards : std::vector<int>{};
  auto isOwned = [&](int id) { return std::find(owned.begin(), owned.end(), id) != owned.end(); };
  // The total is the number of cards created, not of table rows: 3 owned ids and 40 cards append
  // "3/40" to the text.
  if (countText)
    countText->text(ReturnTextById(kCountText) + std::to_string(owned.size()) + "/" + std::to_string(cardsDict.size()));
  // From the table's order, which ties keep.
  std::vector<std::pair<int, engine::Ref<ExploreCard>>> sorted;
  if (auto skills = DiscoverySkillDB::gi())
    for (const auto& row : skills->GetAllData())
      if (auto it = row ? cardsDict.find(row->Id) : cardsDict.end(); it != cardsDict.end()) sorted.emplace_back(*it);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
    const auto& ra = a.second ? a.second->model->Cfg : nullptr;
    const auto& rb = b.second ? b.second->model->Cfg : nullptr;
    return CardBefore(isOwned(a.first), ra ? ra->Quality : 0, ra ? ra->RoleId : 0, isOwned(b.first),
                      rb ? rb->Quality : 0, rb ? rb->RoleId : 0);
  });
  // Going upwards matters: each card is put at its final place behind those already placed, so
  // later moves do not disturb them.
  for (size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i].second) sorted[i].second->transform()->SetSiblingIndex(static_cast<int>(i));
  for (int id : owned)
    if (auto it = cardsDict.find(id); it != cardsDict.end() && it->second) it->second->SetGot(true);
}

}  // namespace varel::game::ui
