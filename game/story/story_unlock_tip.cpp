#include "game/story/story_unlock_tip.h"

#include <charconv>

#include "config/tables/engagement_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/items/inventory_service.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(by, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

bool ToInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

std::string Filled(int id, const std::vector<std::string>& parms) {
  auto db = TextDB::gi();
  auto row = db ? db->GetDataById(id) : nullptr;
  return row ? row->ReplaceParms(parms) : std::string();
}

std::shared_ptr<EquipItem> OwnedCloth(int itemID) {
  const auto* owned = InventoryService::EquipItemInventory.Find(itemID);
  return owned ? *owned : nullptr;
}

void Show(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

engine::Transform* Child(engine::Transform* under, const std::string& path) {
  return under ? under->Find(path) : nullptr;
}

}  // namespace

// ---- Conditions

std::optional<StoryUnlockItemTipInfo> StoryUnlockItemTipInfo::Make(const std::string& condition) {
  StoryUnlockItemTipInfo info;
  info.limitPara = Split(condition, '_');
  if (!ToInt(info.limitPara[0], info.type)) {
    engine::console::Error("StoryUnlockTip: a Limit entry that is no condition: " + condition);
    return std::nullopt;
  }
  const bool cloth = info.type == static_cast<int>(UnlockType::GotClothing) ||
                     info.type == static_cast<int>(UnlockType::ClothingStar);
  if (cloth) {
    if (info.limitPara.size() < 2 || !ToInt(info.limitPara[1], info.itemID) ||
        (info.type == static_cast<int>(UnlockType::ClothingStar) &&
         (info.limitPara.size() < 3 || !ToInt(info.limitPara[2], info.clothStarNum)))) {
      engine::console::Error("StoryUnlockTip: a clothing condition without its numbers: " + condition);
      return std::nullopt;
    }
    auto owned = OwnedCloth(info.itemID);
    info.haveThisCloth = owned != nullptr;
    info.isAccess = info.type == static_cast<int>(UnlockType::GotClothing)
                        ? info.haveThisCloth
                        : info.haveThisCloth && owned->star >= info.clothStarNum;
  }
  info.des = UnlockTip(info.limitPara);
  return info;
}

std::string StoryUnlockItemTipInfo::UnlockTip(const std::vector<std::string>& parameters) {
  int type = 0;
  if (parameters.empty() || !ToInt(parameters[0], type)) return "";
  if (type == static_cast<int>(UnlockType::MainStageUnlocked)) {
    int stage = 0;
    auto stages = StageDataDB::gi();
    auto row = parameters.size() > 1 && ToInt(parameters[1], stage) && stages ? stages->GetDataById(stage) : nullptr;
    return Filled(21, {row ? TextById(row->Title) : std::string()});
  }
  if (type == static_cast<int>(UnlockType::ClothingStar)) {
    int item = 0, stars = 0;
    if (parameters.size() < 3 || !ToInt(parameters[1], item) || !ToInt(parameters[2], stars)) return "";
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(item) : nullptr;
    const std::string name = row ? TextById(row->Name) : std::string();
    const std::string kind = Resource::GetClothingKindName(row ? row->Kind : 0);
    return stars < 1 ? Filled(27, {name, kind}) : Filled(23, {name, std::to_string(stars), kind});
  }
  return "";
}

StoryUnlockTipInfo::StoryUnlockTipInfo(int node, const EngagementChoiceModel& model) : nodeID(node) {
  ReadLimit(model.Limit);
  if (!model.ItemCost.empty()) {
    std::vector<std::string> parts = Split(model.ItemCost, '_');
    int item = 0, amount = 0;
    if (parts.size() >= 3 && ToInt(parts[1], item) && ToInt(parts[2], amount))
      unlockItem = Resource(item, amount);
    else
      engine::console::Error("StoryUnlockTip: an ItemCost that is no cost: " + model.ItemCost);
  }
}

StoryUnlockTipInfo::StoryUnlockTipInfo(const EngagementModel& date) { ReadLimit(date.Limit); }

void StoryUnlockTipInfo::ReadLimit(const std::string& limit) {
  if (limit.empty()) return;
  for (const std::string& condition : Split(limit, '|'))
    if (auto info = StoryUnlockItemTipInfo::Make(condition)) unlockInfos.push_back(*info);
}

std::vector<const StoryUnlockItemTipInfo*> StoryUnlockTipInfo::textTips() const {
  std::vector<const StoryUnlockItemTipInfo*> out;
  for (const auto& info : unlockInfos)
    if (info.type == static_cast<int>(UnlockType::MainStageUnlocked)) out.push_back(&info);
  return out;
}

std::vector<const StoryUnlockItemTipInfo*> StoryUnlockTipInfo::itemTips() const {
  std::vector<const StoryUnlockItemTipInfo*> out;
  for (const auto& info : unlockInfos)
    if (info.type == static_cast<int>(UnlockType::GotClothing) || info.type == static_cast<int>(UnlockType::ClothingStar))
      out.push_back(&info);
  return out;
}

int StoryUnlockTipInfo::unlockItemAmount() const {
  return unlockItem ? InventoryService::GetItemNum(unlockItem->id) : 0;
}

bool StoryUnlockTipInfo::advanceConditionUnlock() const {
  for (const auto& info : unlockInfos)
    if (info.type != static_cast<int>(UnlockType::GotClothing) &&
        info.type != static_cast<int>(UnlockType::ClothingStar) && !info.isAccess)
      return false;
  return true;
}

bool StoryUnlockTipInfo::unlockItemIsEnough() const {
  return unlockItem && unlockItemAmount() >= unlockItem->Amount;
}

// ---- Panel

void StoryUnlockTip::OnCreated() { FindTree(); }

void StoryUnlockTip::FindTree() {
  if (found_) return;
  found_ = true;
  engine::Transform* root = transform();
  const std::string list = "Holder/Scroll View";
  const std::string items = list + "/Viewport/ItemLockTip/Scroll View";
  if (auto* t = Child(root, list + "/Viewport/Content")) textRoot = t->GetComponent<engine::VerticalLayoutGroup>();
  if (auto* t = Child(root, list)) textScroll = t->GetComponent<engine::ScrollRect>();
  if (auto* t = Child(root, items + "/Viewport/Content")) itemRoot = t->GetComponent<engine::GridLayoutGroup>();
  if (auto* t = Child(root, items)) itemScroll = t->GetComponent<engine::ScrollRect>();
  resTipRoot = itemLockTip = Child(root, list + "/Viewport/ItemLockTip");
  tip = Child(root, "Holder/Tip");
  if (auto* t = Child(root, "Holder/Tip/Fee")) fee = t->GetComponent<engine::Text>();
  button = Child(root, "Holder/Button");
  buttonGray = Child(root, "Holder/ButtonGray");
  itemPrefab = Child(root, items + "/Item");
  txtPrefab = Child(root, "Holder/TxtTip");
  if (auto* t = Child(root, list + "/Viewport/ItemLockTip/DesTip")) desTip = t->GetComponent<engine::Text>();
  if (!textRoot || !itemRoot || !itemLockTip || !tip || !button || !buttonGray || !itemPrefab || !txtPrefab)
    engine::console::Error("StoryUnlockTip: the template lacks a part");
}

void StoryUnlockTip::OpenView(int nodeID, const EngagementChoiceModel& model) {
  gameObject()->SetActive(true);
  data(std::make_shared<StoryUnlockTipInfo>(nodeID, model));
}

void StoryUnlockTip::OpenView(const EngagementModel& date) {
  gameObject()->SetActive(true);
  data(std::make_shared<StoryUnlockTipInfo>(date));
}

void StoryUnlockTip::data(std::shared_ptr<StoryUnlockTipInfo> value) {
  dataTemp = std::move(value);
  Refresh();
}

void StoryUnlockTip::Refresh() {
  FindTree();
  const StoryUnlockTipInfo* info = dataTemp.get();
  if (!info) return;
  const auto texts = info->textTips();
  if (textRoot && txtPrefab) {
    // The item block sits in the list while shown; it is no text row.
    if (itemLockTip && itemLockTip->parent() == textRoot->transform()) itemLockTip->SetParent(textScroll ? textScroll->transform() : transform(), false);
    auto rows = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(
        textScroll.get(), textRoot.get(), txtPrefab->gameObject(), static_cast<int>(texts.size()));
    for (size_t k = 0; k < rows.size(); ++k) {
      engine::Transform* row = rows[k];
      const bool met = texts[k]->isAccess;
      if (auto* t = Child(row, "txtDetail")) t->GetComponent<engine::Text>()->text(texts[k]->des);
      Show(Child(row, "BlackBg"), met);
      Show(Child(row, "GrayBg"), !met);
      if (auto* t = Child(row, "Lock/Text")) t->GetComponent<engine::Text>()->text(std::to_string(k + 1));
      if (auto* t = Child(row, "Toggle")) {
        t->gameObject()->SetActive(met);
        if (auto* toggle = t->GetComponent<engine::Toggle>()) toggle->isOn(met);
      }
    }
  }
  const auto clothes = info->itemTips();
  if (itemLockTip) {
    if (textRoot) itemLockTip->SetParent(textRoot->transform(), false);
    itemLockTip->SetAsLastSibling();
    if (auto* t = Child(itemLockTip.get(), "Lock/Text"))
      if (auto* label = t->GetComponent<engine::Text>()) label->text(std::to_string(texts.size() + 1));
    Show(itemLockTip.get(), info->HaveUnlockItem() || !clothes.empty());
  }
  const int n = (info->HaveUnlockItem() ? 1 : 0) + static_cast<int>(clothes.size());
  if (itemRoot && itemPrefab) {
    auto entries = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(itemScroll.get(), itemRoot.get(),
                                                                                    itemPrefab->gameObject(), n);
    size_t e = 0;
    // Star children are the entry's children named "Star…", counted in child order.
    auto stars = [](engine::Transform* entry, int shown) {
      int star = 0;
      for (int j = 0; entry && j < entry->childCount(); ++j) {
        engine::Transform* c = entry->GetChild(j);
        if (c->gameObject()->name().rfind("Star", 0) != 0) continue;
        c->gameObject()->SetActive(star < shown);
        ++star;
      }
    };
    if (info->HaveUnlockItem() && e < entries.size()) {
      engine::Transform* entry = entries[e++];
      const bool enough = info->unlockItemIsEnough();
      stars(entry, 0);
      Show(Child(entry, "Toggle"), enough);
      Show(Child(entry, "Mask"), !enough);
      Show(Child(entry, "Tip"), false);
      if (auto* item = entry->GetComponent<ui::UIGameItem>())
        item->WithItemID(info->unlockItem->id, ResourceType::TOOL)->WithName()->WithAmount(info->unlockItem->Amount)->WithOutRoundMask();
    }
    for (const StoryUnlockItemTipInfo* cloth : clothes) {
      if (e >= entries.size()) break;
      engine::Transform* entry = entries[e++];
      stars(entry, cloth->haveThisCloth ? cloth->clothStarNum : 0);
      if (auto* t = Child(entry, "Toggle")) {
        t->gameObject()->SetActive(cloth->isAccess);
        if (auto* toggle = t->GetComponent<engine::Toggle>()) toggle->isOn(cloth->isAccess);
      }
      Show(Child(entry, "Mask"), !cloth->isAccess);
      Show(Child(entry, "Tip"), !cloth->haveThisCloth);
      if (auto* item = entry->GetComponent<ui::UIGameItem>())
        item->WithItemID(cloth->itemID, ResourceType::TOOL)->WithName()->WithoutAmount()->WithClothinTipsView()->WithOutRoundMask();
    }
  }
  if (fee) {
    fee->text(std::to_string(info->unlockItemAmount()));
    engine::Color red;
    engine::ParseHtmlColor("#d37272", red);
    fee->color(info->unlockItemIsEnough() ? engine::Color::white() : red);
  }
  if (info->HaveUnlockItem()) {
    Show(tip.get(), true);
    const bool can = info->advanceConditionUnlock() && info->unlockItemIsEnough();
    Show(button.get(), can);
    Show(buttonGray.get(), !can);
  } else {
    Show(tip.get(), false);
    Show(button.get(), false);
    Show(buttonGray.get(), false);
  }
  if (desTip) desTip->text(TextById(2039));
}

void StoryUnlockTip::ClickUnlock() {
  const StoryUnlockTipInfo* info = dataTemp.get();
  if (!info) return;
  if (!info->unlockItemIsEnough()) {
    PopupMessageManager::ShowInfo(84);
    return;
  }
  if (info->type != StoryDataUnlockType::Ouyu) return;
  const int nodeID = info->nodeID;
  // The tip may be shut and opened again for another choice before the answer: only the one that asked closes.
  Opening<StoryUnlockTip> self = this;
  PopupMessageManager::ShowSmallTip(2746, CallBack<>(), CallBack<>([self, nodeID] {
                                      auto dates = EngagementService::gi();
                                      auto manager = EngagementManager::gi();
                                      if (!dates) return;
                                      dates->AskUnlockStoryChoice(manager ? manager->SelectEngagementID : 0, nodeID,
                                                                  CallBack<>([self] {
                                                                    if (self) self->ClickClose();
                                                                  }));
                                    }));
}

void StoryUnlockTip::ClickGrayBtn() {
  const StoryUnlockTipInfo* info = dataTemp.get();
  PopupMessageManager::ShowInfo(info && info->advanceConditionUnlock() ? 84 : 2745);
}

void StoryUnlockTip::ClickClose() { gameObject()->SetActive(false); }

void StoryUnlockTip::OnDisabled() {
  // Back under the scroll view, outside the list, so the next refresh does not take it for a text row.
  if (itemLockTip && textScroll) itemLockTip->SetParent(textScroll->transform(), false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryUnlockTip, engine::Component) {
  using U = varel::game::StoryUnlockTip;
  t.Method("ClickUnlock", &U::ClickUnlock);
  t.Method("ClickGrayBtn", &U::ClickGrayBtn);
  t.Method("ClickClose", &U::ClickClose);
}
