/*
 * Decides which buff each coming slot carries and moves the icons that show it. Init collects the
 * position markers and the icon pool, InitATBuffs loads a wave's rows, and each UpadateATBar call
 * then goes one slot on. Decisions are kept in roundBuffs and icons in showintBuffItems, so a slot
 * keeps its buff even when no icon can be placed. The weighted pick and the chance share one
 * random sequence, so adding, dropping or reordering a draw changes every later result.
 */
#include "game/battle/view/at_buff_bar.h"

#include <algorithm>
#include <string>

#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

constexpr const char* kBarLog = "ATBuffBar: ";

void BarFadeGroup(engine::CanvasGroup* group, float to, float duration) {
  if (!group) return;
  engine::DoFade(group, to, duration);
}

}  // namespace

void ATBuffBar::Init() {
  engine::Transform* pos = transform()->Find("Pos");
  if (pos)
    for (int i = 0; i < pos->childCount(); ++i) positions.push_back(pos->GetChild(i));
  ATBuffsParent = transform()->Find("ATBuffs");
  if (engine::Transform* parent = ATBuffsParent.get()) {
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::GameObject* go = parent->GetChild(i)->gameObject();
      // The children of ATBuffs form the pool of free icons and stay hidden until TakeItem hands
      // them out.
      go->SetActive(false);
      auto item = std::make_shared<ATBuffItem>();
      item->Icon = go->GetComponent<engine::Image>();
      if (engine::Transform* text = go->transform()->Find("Text")) item->Num = text->gameObject()->GetComponent<engine::Text>();
      item->Group = go->GetComponent<engine::CanvasGroup>();
      atBuffItems.push_back(item);
    }
  }
  if (positions.empty() || atBuffItems.empty())
    engine::console::Log(std::string(kBarLog) + "no \"Pos\" or icon template: the strip shows no icons");
}

// The highest Round is the length of the cycle. With rows for 1, 3 and 5, slot 8 maps to ((8 - 1)
// % 5) + 1 = 3 and uses that row, while slot 7 maps to 2 and has none. If two rows share a Round,
// the later one in the table wins. Old decisions and icons are cleared by the next UpadateATBar,
// not here.
void ATBuffBar::InitATBuffs(int atBuffsType) {
  type_ = atBuffsType;
  curRound = 0;
  roundATBuffCfg.clear();
  std::vector<std::shared_ptr<BattleBuffModel>> rows;
  if (auto db = BattleBuffDB::gi(); db && atBuffsType > 0)
    for (const auto& row : db->GetAllData())
      if (row && row->Type == atBuffsType) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Round < b->Round; });
  maxRound = rows.empty() ? 1 : rows.back()->Round;
  for (const auto& row : rows) roundATBuffCfg[row->Round] = row;
}

void ATBuffBar::UpadateATBar() {
  ++curRound;
  if (curRound == 1) {
    for (const auto& item : std::vector<std::shared_ptr<ATBuffItem>>(showintBuffItems)) ReturnItem(item);
    showintBuffItems.clear();
    roundBuffs.clear();
    for (int r = 1; r <= kAhead; ++r) PreCreateBuffItem(r);
    return;
  }
  // The strip steps before the new slot is added, or the new icon would be moved along with the
  // old ones. On the second call curRound is 2, and slot 2 + 12 - 1 = 13 is decided.
  StepStrip();
  PreCreateBuffItem(curRound + kAhead - 1);
}

std::shared_ptr<BuffModel> ATBuffBar::GetCurRoundBuff() const {
  auto it = roundBuffs.find(curRound);
  return it == roundBuffs.end() ? nullptr : it->second;
}

// Reads a list such as "5_10|7_30" as id and weight. Here the total is 11 + 31 = 42, so 5 scores
// 10 plus a draw and 7 scores 30 plus a draw, each draw below 42. A heavier entry is favoured but
// not certain to win. Malformed entries are logged and skipped; 0 means nothing to pick.
int ATBuffBar::PickBuffId(const std::string& list) {
  struct Entry {
    int id;
    int weight;
  };
  std::vector<Entry> entries;
  for (const std::string& group : engine::Split(list, '|')) {
    auto parts = engine::Split(group, '_');
    auto id = parts.size() >= 2 ? Utils::TryParseInt(parts[0]) : std::nullopt;
    auto weight = parts.size() >= 2 ? Utils::TryParseInt(parts[1]) : std::nullopt;
    if (!id || !weight) {
      engine::console::Error(std::string(kBarLog) + "BuffList entry \"" + group + "\" is no id and weight");
      continue;
    }
    entries.push_back({*id, *weight});
  }
  if (entries.empty()) return 0;
  if (entries.size() == 1) return entries[0].id;
  int64_t total = 0;
  for (const auto& e : entries) total += int64_t{e.weight} + 1;
  // Summed in 64 bits and capped, because the draw takes a 32-bit bound.
  const int32_t bound = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  int best = 0;
  int64_t bestScore = INT64_MIN;
  for (const auto& e : entries) {
    const int64_t score = e.weight + (bound > 1 ? random_.Range(0, bound) : 0);
    // On equal scores the earlier entry stays.
    if (score > bestScore) {
      bestScore = score;
      best = e.id;
    }
  }
  return best;
}

// The pick is drawn before the chance. A slot without a row, or whose list gives no id, makes no
// chance draw.
void ATBuffBar::PreCreateBuffItem(int r) {
  std::shared_ptr<BuffModel> buff;
  auto row = roundATBuffCfg.find(CyclePosition(r));
  if (row != roundATBuffCfg.end() && row->second) {
    const int id = PickBuffId(row->second->BuffList);
    if (id != 0) {
      // The chance is drawn whatever it is, so that a row of chance 0 still moves the sequence on.
      const float p = static_cast<float>(row->second->Prob) / 100.0f;
      const float draw = random_.Range(0.0f, 100.0f);
      if (p > 0 && p >= draw) {
        auto buffs = BuffDB::gi();
        buff = buffs ? buffs->GetDataById(id) : nullptr;
        if (!buff) engine::console::Error(std::string(kBarLog) + "buff " + std::to_string(id) + " has no row");
      }
    }
  }
  roundBuffs[r] = buff;
  if (buff) PlaceIcon(r, *buff);
}

engine::Transform* ATBuffBar::PositionAt(int idx) const {
  if (positions.empty()) return nullptr;
  // An index past either end uses the nearest marker, so a short layout stacks the far icons on
  // the last one.
  return positions[std::clamp(idx, 0, static_cast<int>(positions.size()) - 1)].get();
}

void ATBuffBar::PlaceIcon(int r, const BuffModel& buff) {
  // The current slot sits at index 1, and index 0 is for the one just passed. With curRound 5,
  // slot 16 gets 16 - 5 + 1 = 12.
  engine::Transform* at = PositionAt(r - curRound + 1);
  if (!at) return;
  auto item = TakeItem();
  if (!item || !item->Icon) return;
  item->Idx = r - curRound + 1;
  engine::GameObject* go = item->Icon->gameObject();
  go->name(std::to_string(r));
  item->Icon->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/Battle/ATBuff/" + buff.Icon + ".png"));
  if (engine::Text* num = item->Num.get()) num->text(buff.Tips);
  go->transform()->position(at->position());
  const float scale = r == curRound ? 1.5f : 1.0f;
  go->transform()->localScale({scale, scale, scale});
  // The farthest icon starts transparent; StepStrip fades it in later.
  if (engine::CanvasGroup* g = item->Group.get()) g->alpha(item->Idx < kAhead ? 1.0f : 0.0f);
  showintBuffItems.push_back(item);
}

void ATBuffBar::StepStrip() {
  // Walks a copy, since the loop erases from the original list.
  for (const auto& item : std::vector<std::shared_ptr<ATBuffItem>>(showintBuffItems)) {
    --item->Idx;
    // An icon goes from 1 to 0 after its turn, and only on the next step back to the pool.
    if (item->Idx == -1) {
      ReturnItem(item);
      showintBuffItems.erase(std::find(showintBuffItems.begin(), showintBuffItems.end(), item));
      continue;
    }
    // An icon placed at 12 passes 11 untouched and begins to move and fade in at 10.
    if (item->Idx > 10 || !item->Icon) continue;
    engine::Transform* icon = item->Icon->transform();
    BarFadeGroup(item->Group.get(), 1.0f, moveTime);
    if (engine::Transform* at = PositionAt(item->Idx)) engine::DoMove(icon, at->position(), moveTime);
    engine::DoScale(icon, item->Idx == 1 ? 1.5f : 1.0f, moveTime);
  }
}

std::shared_ptr<ATBuffBar::ATBuffItem> ATBuffBar::TakeItem() {
  if (atBuffItems.empty()) return nullptr;
  // One free icon always stays, to copy from.
  if (atBuffItems.size() == 1 && atBuffItems[0]->Icon && ATBuffsParent) {
    engine::GameObject* copy = engine::Instantiate(atBuffItems[0]->Icon->gameObject());
    copy->transform()->SetParent(ATBuffsParent.get(), false);
    copy->SetActive(false);
    auto item = std::make_shared<ATBuffItem>();
    item->Icon = copy->GetComponent<engine::Image>();
    if (engine::Transform* text = copy->transform()->Find("Text")) item->Num = text->gameObject()->GetComponent<engine::Text>();
    item->Group = copy->GetComponent<engine::CanvasGroup>();
    atBuffItems.push_back(item);
  }
  // The last entry is taken, which is the fresh copy if one was just made, so the template
  // remains. Text, scale and alpha may be left from earlier use; PlaceIcon sets them again.
  auto item = atBuffItems.back();
  atBuffItems.pop_back();
  if (item->Icon) item->Icon->gameObject()->SetActive(true);
  return item;
}

void ATBuffBar::ReturnItem(const std::shared_ptr<ATBuffItem>& item) {
  // A second return is ignored; otherwise one icon could be handed out for two slots.
  if (std::find(atBuffItems.begin(), atBuffItems.end(), item) != atBuffItems.end()) return;
  item->Idx = 0;
  if (item->Icon) item->Icon->gameObject()->SetActive(false);
  atBuffItems.push_back(item);
}

void ATBuffBar::DoGetATAnim(const WaitRole& action) {
  if (!GetCurRoundBuff()) return;
  auto it = std::find_if(showintBuffItems.begin(), showintBuffItems.end(), [](const auto& i) { return i->Idx == 1; });
  if (it == showintBuffItems.end() || !(*it)->Icon) return;
  engine::Transform* icon = (*it)->Icon->transform();
  // The acting unit's head on the action bar; without one the icon grows and fades where it is.
  if (engine::Component* head = action.moveTarget.get()) engine::DoMove(icon, head->transform()->position(), 0.5f);
  engine::DoScale(icon, 2.0f, 0.5f);
  engine::CanvasGroup* group = (*it)->Group.get();
  if (!group) return;
  // The icon may be destroyed before the fade ends, so the callback holds a reference it can test.
  engine::Ref<engine::Transform> iconRef(icon);
  engine::DoFade(group, 0.0f, 0.8f)->OnComplete([iconRef] {
    engine::Transform* t = iconRef.get();
    if (!t) return;
    t->localPosition({0, 0, 0});
    t->localScale({1, 1, 1});
  });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ATBuffBar, varel::game::ViewComponent) {
  using C = varel::game::ATBuffBar;
  t.Field("moveTime", &C::moveTime);
}
