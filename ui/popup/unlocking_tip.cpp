/*
 * Shows one unlock confirmation at a time and reports back when it is over. Init hides the entry
 * template, SetData fills the tip from a record, and Confirm or Cancel runs its action and then
 * Reset. Entries are appended to objs, so Reset has to run between two SetData calls.
 */
#include "ui/popup/unlocking_tip.h"

#include <any>

#include "config/text_db.h"
#include "core/extension_transform.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"

namespace varel::game::ui {

namespace {
// One text row holds both lines, split at '#': "A#B" puts A above and B below.
constexpr int kLinesText = 2701;
}

void UnLockingTip::Init() {
  if (Viewitem) Viewitem->SetActive(false);
  objs.clear();
}

// The record must not be null. A missing text row only leaves the labels empty.
void UnLockingTip::SetData(const PanelTipInfoPtr& tipInfo) {
  tipInfo_ = tipInfo;
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(kLinesText) : nullptr;
  const std::vector<std::string> lines = engine::Split(row ? row->Text : std::string(), '#');
  if (Up_Text) Up_Text->text(lines.size() > 0 ? lines[0] : std::string());
  if (Down_Text) Down_Text->text(lines.size() > 1 ? lines[1] : std::string());
  confirmCb = tipInfo->Action(1);
  cancelCb = tipInfo->Action(2);
  const auto* held = tipInfo->Get<std::any>(0);
  // An absent parameter means no entries; one of another type is logged, and the tip still opens
  // without them.
  const auto* costs = held ? std::any_cast<std::vector<PTGameElement>>(held) : nullptr;
  if (held && !costs) engine::console::Error("UnLockingTip: the costs are not a list of game elements");
  if (costs && Viewitem && viewRoot) {
    const auto& iconOf = PopupJoins::Get().unlockIconOf;
    for (size_t i = 0; i < costs->size(); ++i) {
      const PTGameElement& cost = (*costs)[i];
      // The clone of the hidden template stays inactive until its icon and number are set.
      engine::GameObject* entry = engine::Instantiate(Viewitem.get(), viewRoot.get());
      if (auto* icon = ExtensionTransform::FindChildWithName(entry->transform(), "Icon")) {
        if (auto* image = icon->gameObject()->GetComponent<engine::Image>())
          image->sprite(iconOf ? iconOf(static_cast<int>(cost.etype()), cost.nid()) : nullptr);
      }
      if (auto* number = ExtensionTransform::FindChildWithName(entry->transform(), "Number")) {
        // Counts of 3 and 5 read "x 3、" and "x 5"; the last has no separator.
        if (auto* label = number->gameObject()->GetComponent<engine::Text>())
          label->text("x " + std::to_string(cost.ncount()) + (i + 1 < costs->size() ? "、" : ""));
      }
      entry->SetActive(true);
      objs.push_back(entry);
    }
  }
  gameObject()->SetActive(true);
}

void UnLockingTip::Confirm() {
  // A local copy keeps the action alive if it changes confirmCb while running.
  CallBack<> action = confirmCb;
  if (action) action();
  Reset();
}

void UnLockingTip::Cancel() {
  CallBack<> action = cancelCb;
  if (action) action();
  Reset();
}

void UnLockingTip::Reset() {
  confirmCb = {};
  cancelCb = {};
  gameObject()->SetActive(false);
  for (auto& entry : objs)
    if (entry) engine::Object::Destroy(entry.get());
  objs.clear();
  // Detached before reporting, so a new tip set during that call is not wiped, and a second Reset
  // reports nothing.
  PanelTipInfoPtr record = std::move(tipInfo_);
  tipInfo_.reset();
  if (record) PopupMessageManager::OneTipIsFinish(record);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::UnLockingTip, engine::Component) {
  using varel::game::ui::UnLockingTip;
  t.Field("viewRoot", &UnLockingTip::viewRoot);
  t.Field("Viewitem", &UnLockingTip::Viewitem);
  t.Field("Up_Text", &UnLockingTip::Up_Text);
  t.Field("Down_Text", &UnLockingTip::Down_Text);
  t.Method("Confirm", &UnLockingTip::Confirm);
  t.Method("Cancel", &UnLockingTip::Cancel);
}
