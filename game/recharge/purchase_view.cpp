/*
 * Fills the top-up screen and turns a tap on a cell into a purchase. The model is built once from
 * the recharge table and the hub's double list; each PURCHASE_UPDATE event then recomputes the
 * bonuses and redraws the cells. A tap goes through TryBuy, which stores the index, to ShowPopup,
 * and OnPopupClick reads that index back and hands the product id to the hub. Table rows, model
 * entries and cells are matched by position alone, so all three must keep the same order.
 */
#include "game/recharge/purchase_view.h"

#include <algorithm>

#include "config/tables/recharge_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/versions_control.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

ENGINE_REGISTER(varel::game::PurchaseViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::PurchaseView, varel::game::View) {
  using V = varel::game::PurchaseView;
  t.Field("panel", &V::panel);
  t.Field("popup", &V::popup);
  t.Method("TryBuy", &V::TryBuy);
  t.Method("OnPopupClick", &V::OnPopupClick);
  t.Method("Close", &V::Close);
}
ENGINE_REGISTER(varel::game::PurchaseViewController, varel::game::IUIController) {}

namespace varel::game {
namespace {

constexpr const char* kDoubleBg = "Atlas/UI/Purchase/doubleBg.png";
constexpr const char* kExtraBg = "Atlas/UI/Purchase/extraBg.png";

std::vector<std::shared_ptr<RechargeModel>> TopUpRows() {
  auto table = RechargeDB::gi();
  if (!table) return {};
  return table->GetDatasByProperty("RechargeType", 0);
}

std::vector<int> HubDoubles() {
  auto hub = QiafanService::gi();
  return hub ? hub->doubleGoods : std::vector<int>{};
}

using recharge::Part;
using recharge::Show;
using recharge::Write;

}  // namespace

// ---- model

PurchaseViewModel::PurchaseViewModel(const std::vector<int>& doubles) { Fill(doubles, false); }

void PurchaseViewModel::UpdateModel() { Fill(HubDoubles(), true); }

// With keepDiamonds false the list is rebuilt from the table; with true only the two bonus fields
// change, and the list never grows or shrinks. The loop stops at the shorter of rows and cells.
void PurchaseViewModel::Fill(const std::vector<int>& doubles, bool keepDiamonds) {
  const auto rows = TopUpRows();
  if (!keepDiamonds) data.assign(rows.size(), {});
  for (size_t i = 0; i < rows.size() && i < data.size(); ++i) {
    const auto& row = rows[i];
    auto& cell = data[i];
    if (!keepDiamonds) {
      cell.id = row->Id;
      cell.diamond = row->Diamond;
      // The cast drops the fraction, so 4.99 becomes 4; SetData takes the displayed price from
      // VersionsControl instead.
      cell.cost = static_cast<int>(row->Price);
    }
    // The hub's list names the products that are not doubled: with {3}, product 3 gets its table
    // bonus and product 4 gets its own diamonds again. An empty list doubles every cell.
    cell.isDouble = std::find(doubles.begin(), doubles.end(), cell.id) == doubles.end();
    cell.extraDiamond = cell.isDouble ? cell.diamond : row->ExtraDiamond;
  }
}

// ---- view

void PurchaseView::OnCreated() {
  View::OnCreated();
  model = VModel::New<PurchaseViewModel>(HubDoubles());
  if (panel) content = panel->Find("Content");
}

void PurchaseView::OnEnabled() {
  auto hub = QiafanService::gi();
  // Both checks come before the base call and the listener, so a refused opening registers nothing
  // that OnDisabled would have to remove.
  if (!hub || !hub->IsOpen()) {
    PopupMessageManager::ShowInfo(kClosedTip);
    Close();
    return;
  }
  auto functions = FunctionService::gi();
  if (!functions || !functions->CheckFunctionWithPopupMessage(kFunctionId)) {
    Close();
    return;
  }
  View::OnEnabled();
  if (!listening_) {
    listening_ = true;
    ExtendMethod::AddEventListener(this, Notif::PURCHASE_UPDATE, CallBack<>(ENGINE_BIND(this, PurchaseView::UpdateModel)));
  }
  // Grows the panel back from the 0.5 scale that OnDisabled leaves behind.
  if (panel) engine::DoScale(panel.get(), 1.0f, 0.2f);
  UpdateModel();
}

void PurchaseView::OnDisabled() {
  View::OnDisabled();
  if (listening_) {
    listening_ = false;
    ExtendMethod::RemoveEventListener(this, Notif::PURCHASE_UPDATE, CallBack<>(ENGINE_BIND(this, PurchaseView::UpdateModel)));
  }
  if (panel) panel->localScale({0.5f, 0.5f, 0.5f});
}

void PurchaseView::UpdateModel() {
  // The model goes first, because SetData draws only what the model holds.
  if (model) model->UpdateModel();
  SetData();
}

const PurchaseItemRendererModel* PurchaseView::Cell(int index) const {
  if (!model || index < 0 || index >= static_cast<int>(model->data.size())) return nullptr;
  return &model->data[index];
}

void PurchaseView::SetData() {
  if (!content) return;
  auto resources = ResourceManager::gi();
  const int cells = content->childCount();
  for (int i = 0; i < cells; ++i) {
    const PurchaseItemRendererModel* cell = Cell(i);
    if (!cell) break;  // a template with more cells than products: the rest stay as they are
    engine::Transform* item = content->GetChild(i);
    Show(Part(item, "double"), cell->isDouble);
    Write(Part(item, "price"), VersionsControl::GetPriceSymbol() + engine::FormatNumber(VersionsControl::GetPrice(cell->id)));
    engine::GameObject* note = Part(item, "extra/text");
    Write(note, TextById(cell->isDouble ? 2512 : 2511));
    Show(note, false);
    std::string diamonds = std::to_string(cell->diamond);
    // Diamonds 300 give "300+300" when doubled, "300+30" with a table bonus of 30 and plain "300"
    // with a bonus of 0. A negative bonus is written too, but its block is hidden below.
    if (cell->isDouble || cell->extraDiamond != 0) diamonds += "+" + std::to_string(cell->extraDiamond);
    Write(Part(item, "extra/exDiamond"), diamonds);
    // A negative bonus in the table means none: it adds nothing to the total.
    Write(Part(item, "top/diamond"), std::to_string(cell->diamond + std::max(cell->extraDiamond, 0)));
    engine::GameObject* background = Part(item, "extraBg");
    if (auto* image = background ? background->GetComponent<engine::Image>() : nullptr; image && resources)
      image->sprite(resources->LoadResources<engine::Sprite>(cell->isDouble ? kDoubleBg : kExtraBg));
    // A bonus of exactly 0 still counts here, so the block stays visible; only a negative one
    // hides it and moves "top" to the other position.
    const bool bonus = cell->isDouble || cell->extraDiamond >= 0;
    if (engine::GameObject* top = Part(item, "top"))
      if (auto* rect = dynamic_cast<engine::RectTransform*>(top->transform()))
        rect->anchoredPosition({0, bonus ? -80.0f : -105.0f});
    Show(background, bonus);
    Show(Part(item, "extra"), bonus);
  }
  content->gameObject()->SetActive(true);
}

void PurchaseView::TryBuy(int index) {
  if (!Cell(index)) {
    engine::console::Error("PurchaseView: no product for cell " + std::to_string(index));
    return;
  }
  // Stored only after the check, so a refused tap leaves the earlier choice in place.
  currentIndex = index;
  ShowPopup();
}

void PurchaseView::ShowPopup() {
  const PurchaseItemRendererModel* cell = Cell(currentIndex);
  if (!cell || !popup) return;
  engine::Transform* root = popup->transform();
  const int extra = std::max(cell->extraDiamond, 0);
  std::string text = TextById(2514);
  // The search resumes at the replaced spot without skipping ahead; it still ends, since a number
  // never contains a placeholder. With 300 and 30, <p1> becomes 300, <p2> becomes 30 and the total
  // below reads "+330".
  for (auto [key, value] : {std::pair<std::string, int>{"<p1>", cell->diamond}, {"<p2>", extra}})
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
      text.replace(at, key.size(), std::to_string(value));
  Write(Part(root, "Text"), text);
  Write(Part(root, "top/diamond"), "+" + std::to_string(cell->diamond + extra));
  Write(Part(root, "top/Text"), TextById(2513));
  popup->SetActive(true);
  Show(Part(root, "top"), true);
}

void PurchaseView::OnPopupClick(bool isYes) {
  // The index is checked again through Cell. No callbacks are passed, so this view learns of a
  // change only through PURCHASE_UPDATE.
  if (isYes)
    if (const PurchaseItemRendererModel* cell = Cell(currentIndex))
      if (auto hub = QiafanService::gi()) hub->BuyWithMoney(cell->id);
  if (popup) {
    popup->SetActive(false);
    Show(Part(popup->transform(), "top"), false);
  }
}

void PurchaseView::Close() {
  // OnEnabled also ends here when it refuses to open, so the cancel sound plays then too.
  View::Close();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg");
}

}  // namespace varel::game
