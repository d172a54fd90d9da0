/*
 * Builds the rows of the requirement screen from the list of missing resources. OpenView clones
 * the hidden template once per entry and takes names and counts from EnterManager. The rows stay
 * in Items until OnDisabled destroys them, so the screen has to be shown before OpenView fills it.
 */
#include "app/entry/unlocking_view.h"

#include <google/protobuf/util/json_util.h>

#include "app/entry/big_item_scripts.h"
#include "app/entry/enter_manager.h"
#include "config/item_db.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "proto/logic.pb.h"

namespace varel::game::ui {

namespace {
// Used for logging alone. Two elements give [a,b] and an empty list gives [].
std::string ElementsJson(const std::vector<PTGameElement>& elements) {
  std::string out = "[";
  for (size_t i = 0; i < elements.size(); ++i) {
    std::string one;
    (void)google::protobuf::util::MessageToJsonString(elements[i], &one);
    if (i) out += ",";
    out += one;
  }
  return out + "]";
}
}  // namespace

void UnlockingView::Init() {
  View::Init();
  if (BigItem) BigItem->SetActive(false);
  if (SmallItem) SmallItem->SetActive(false);
}

void UnlockingView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<UnlockingViewModel>(this, value);
}

void UnlockingView::OnDisabled() {
  View::OnDisabled();
  // Clearing the list alone would leave the cloned objects under RootContent, so they are
  // destroyed first.
  for (auto& row : Items)
    if (row) engine::Object::Destroy(row.get());
  Items.clear();
}

void UnlockingView::OpenView(const std::vector<PTGameElement>& elements) {
  engine::console::Log("---Element-->" + ElementsJson(elements));
  // Without entries or a template the screen stays empty, and only the log line is left.
  if (elements.empty() || !BigItem) return;
  auto enter = EnterManager::gi();
  auto items = ItemDB::gi();
  for (const auto& e : elements) {
    engine::GameObject* row = engine::Instantiate(BigItem.get(), RootContent.get());
    Items.emplace_back(row);
    if (auto* script = row->GetComponent<BigItemScripts>()) {
      // The count is read at this moment and not followed afterwards: 3 owned of 5 needed stays
      // "3/5" until the rows are rebuilt.
      script->SetTextStr(enter->GetNameByTypeAndID(e.etype(), e.nid()),
                         std::to_string(enter->GetCountByTypeAndType(e.etype(), e.nid())) + "/" +
                             std::to_string(e.ncount()));
      auto item = items ? items->GetDataById(e.nid()) : nullptr;
      if (item) script->SetInfo(item->Source);
    }
    // The template is kept inactive, so the row is switched on here, after its texts are set.
    row->SetActive(true);
  }
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::UnlockingViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::UnlockingView, varel::game::View) {
  using varel::game::ui::UnlockingView;
  t.Field("model", &UnlockingView::model, engine::Visibility::Private);
  t.Field("RootContent", &UnlockingView::RootContent);
  t.Field("BigItem", &UnlockingView::BigItem);
  t.Field("SmallItem", &UnlockingView::SmallItem);
  t.Field("Items", &UnlockingView::Items);
  // The cast names the overload without arguments, since a bare member name could stand for
  // several.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::ui::UnlockingViewController, varel::game::IUIController) {}
