/*
 * Runs the dialogs of the gacha screen and the callbacks behind them. Show dims the shared glow
 * materials, fills or opens the popup for the requested kind and stores the two callbacks. Confirm
 * or Cancel later hides the dialog, runs the matching callback and deletes the line elements that
 * SetText had copied in. The information popup switches between a preview panel, handed the
 * current pool through GachaPreview, and a rules panel filled from the current page's display
 * data. Pool and page data are read from the GachaView found by Screen each time they are needed,
 * so none of it is kept here.
 */
#include "game/gacha/gacha_pop_ups.h"

#include "config/texts.h"
#include "engine/render/material.h"

#include "config/tables/gacha_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/string_extensions.h"
#include "engine/reflect/register.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/gacha/gacha_preview.h"
#include "game/missions/tab_button.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_page.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view.h"
#include "game/outfits/clothing_tips_view.h"

namespace varel::game {
namespace {

// Replaces every occurrence of a placeholder. The search resumes behind the inserted text, so a
// value that itself contains the placeholder is not expanded again. The placeholder must not be
// empty, because an empty one matches everywhere and the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}



}  // namespace

void GachaPopUps::OnCreated() { Setup(); }

// Runs once, from OnCreated or from the first Show, whichever comes first. The flag also keeps a
// later OnCreated from undoing the dimming of a popup that is already open, since the last step
// here sets full brightness.
void GachaPopUps::Setup() {
  if (setUp_) return;
  setUp_ = true;
  type1_strConfirm = TextById(2015);
  type1_strCancel = TextById(2014);
  type1_str1 = TextById(2012);
  type1_str2 = TextById(2013);
  type3_str1 = TextById(2016);
  type3_str2 = TextById(2017);
  // The four element templates are looked up by child name under the pool. SetText skips
  // characters whose template was not found.
  if (itemPool) {
    ticket = itemPool->Find("ticket");
    diamond = itemPool->Find("diamond");
    text = itemPool->Find("Text");
    number = itemPool->Find("Number");
  }
  Tint(false);
}

// Both branches scale fixed base colours instead of the material's present colour, so repeated
// calls do not darken it further. Dimmed, the 0.16 blue of matSR becomes 0.04; alpha stays at 1.
void GachaPopUps::Tint(bool dimmed) {
  const float share = dimmed ? 0.25f : 1.f;
  if (matSR) matSR->SetColor(kTint, {0.035555556f * share, 0.035555556f * share, 0.16f * share, 1});
  if (matSSR) matSSR->SetColor(kTint, {0.10666667f * share, 0.07111111f * share, 0, 1});
}

GachaView* GachaPopUps::Screen() const {
  // The holder sits in the screen's template; a holder elsewhere reads the open screen.
  if (auto* owner = GetComponentInParent<GachaView>(true)) return owner;
  return ViewMgr::GetView<GachaView>();
}

// Dialog and Info go by child position: the first child is the dialog and the second the
// information popup, so reordering the children swaps or loses them.
engine::GameObject* GachaPopUps::Dialog() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}
engine::GameObject* GachaPopUps::Info() const {
  return transform()->childCount() > 1 ? transform()->GetChild(1)->gameObject() : nullptr;
}

// Setup has to come before Tint(true), because on the first call it ends by restoring full
// brightness. Kinds 0 and 1 build the dialog lines and continue to the scale animation at the end;
// the other kinds store their callbacks and return early.
void GachaPopUps::Show(int type, CallBack<> confirmCallback, CallBack<> cancel, int gachaCount, int equipId) {
  Setup();
  Tint(true);
  GachaView* screen = Screen();
  engine::GameObject* dialog = Dialog();
  if (type == 0) {
    if (dialog) dialog->SetActive(true);
    SetType_1(type1_str1, type1_str2, gachaCount);
    if (type1_text3) {
      type1_text3->gameObject()->SetActive(true);
      if (auto* line = type1_text3->GetComponent<engine::Text>()) line->text(TextById(2731));
      // The third line's icon shows the coupon of the current page's pool, and is emptied when
      // there is no page or the coupon has no resource.
      const auto* info = screen ? screen->CurrentPageInfo() : nullptr;
      if (type1_text3->childCount() > 0)
        if (auto* icon = type1_text3->GetChild(0)->GetComponent<engine::Image>())
          icon->sprite(info && info->coupon.res ? info->coupon.res->IconSprite() : nullptr);
    }
  } else if (type == 1) {
    if (dialog) dialog->SetActive(true);
    const GaChaPool* pool = screen ? screen->model()->GetPool(screen->currentPool()) : nullptr;
    const int held = pool ? pool->amount : 0;
    const int64_t cost = pool ? pool->cost : 0;
    // With 3 tickets held, 10 draws wanted and a cost of 160, 7 are missing and the price is 1120.
    // Without a pool both the held count and the cost are 0, which makes the price 0.
    const int missing = gachaCount - held;
    const int64_t price = cost * missing;
    // The first text takes the held count for {current}, while the second takes the wanted count
    // for the same placeholder. The numbers go in before SetText splits the lines, so their digits
    // get the number style.
    std::string line1 = Replace(Replace(type3_str1, "{current}", std::to_string(held)), "{total}", std::to_string(gachaCount));
    std::string line2 = Replace(type3_str2, "{diamond}", std::to_string(price));
    line2 = Replace(Replace(line2, "{ticket}", std::to_string(missing)), "{current}", std::to_string(gachaCount));
    // The confirm button shows the price here, where kind 0 shows the draw count.
    SetType_1(line1, line2, static_cast<int>(price));
    if (type1_text3) type1_text3->gameObject()->SetActive(false);
  } else {
    if (type == 2) {
      if (engine::GameObject* info = Info()) info->SetActive(true);
      OpenPreview();
      if (type1_text3) type1_text3->gameObject()->SetActive(false);
    } else if (type == 3 && equipId != -1) {
      if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(equipId);
    }
    // Kinds 2 and 3 leave the dialog object alone, so they must not reach the scaling below. An
    // unknown kind, or kind 3 with an equipId of -1, opens nothing but still replaces both
    // callbacks.
    action = std::move(confirmCallback);
    cancelCallback = std::move(cancel);
    return;
  }
  action = std::move(confirmCallback);
  cancelCallback = std::move(cancel);
  if (dialog) {
    // The dialog is already active at this point; it starts at zero size and grows to full size in
    // 0.2 seconds.
    dialog->transform()->localScale({0, 0, 0});
    engine::DoScale(dialog->transform(), 1.f, 0.2f);
  }
}

// A diamondCount of -1 means a plain confirm button: icon hidden, label centred. With another
// value the icon shows, the label moves right to make room and the number overwrites the confirm
// text set just above. The two lines are appended, so the previous ones must have been cleared by
// ResetType_1.
void GachaPopUps::SetType_1(const std::string& text1, const std::string& text2, int diamondCount) {
  if (text_confirm) text_confirm->text(type1_strConfirm);
  if (text_cancel) text_cancel->text(type1_strCancel);
  if (text_confirm) {
    engine::Transform* icon = text_confirm->transform()->parent() ? text_confirm->transform()->parent()->Find("Image") : nullptr;
    if (icon) icon->gameObject()->SetActive(diamondCount != -1);
    auto* rect = text_confirm->gameObject()->rectTransform();
    if (diamondCount == -1) {
      text_confirm->alignment(engine::TextAnchor::MiddleCenter);
      if (rect) rect->anchoredPosition({0, 2.3f});
    } else {
      text_confirm->alignment(engine::TextAnchor::MiddleLeft);
      if (rect) rect->anchoredPosition({55, 2.3f});
      text_confirm->text(std::to_string(diamondCount));
    }
  }
  SetText(text1, type1_text1.get());
  SetText(text2, type1_text2.get());
}

// Builds a line by copying one template per character under root, in text order. "10#" gives two
// number elements and a ticket icon, without a text element.
void GachaPopUps::SetText(const std::string& str, engine::Transform* root) {
  if (!root) return;
  const std::u16string units = engine::ToUtf16(str);
  for (size_t i = 0; i < units.size(); ++i) {
    // One element per code point: a surrogate pair stays one character.
    size_t len = (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size()) ? 2 : 1;
    const std::u16string ch = units.substr(i, len);
    // Together with the loop's own step this moves past both halves of a surrogate pair.
    i += len - 1;
    engine::Transform* from = nullptr;
    bool withText = false;
    if (ch == u"#") from = ticket.get();
    else if (ch == u"$") from = diamond.get();
    else if (ch.size() == 1 && ch[0] >= u'0' && ch[0] <= u'9') from = number.get(), withText = true;
    else from = text.get(), withText = true;
    if (!from) continue;
    engine::GameObject* copy = engine::Instantiate(from->gameObject(), root);
    copy->SetActive(true);
    if (withText)
      if (auto* label = copy->GetComponent<engine::Text>()) label->text(engine::FromUtf16(ch));
  }
}

// Counts down because DestroyImmediate shrinks the child list at once; counting up would skip
// every second element.
void GachaPopUps::ResetType_1() {
  for (engine::Transform* root : {type1_text1.get(), type1_text2.get()}) {
    if (!root) continue;
    for (int i = root->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(root->GetChild(i)->gameObject());
  }
}

// The action is taken out and cleared before it runs, so it cannot run twice and one stored during
// the callback is not overwritten. The glows stay dimmed on this path.
void GachaPopUps::Confirm() {
  if (engine::GameObject* dialog = Dialog()) dialog->SetActive(false);
  CallBack<> run = std::move(action);
  action = {};
  if (run) run();
  ResetType_1();
}

// Also drops the pending confirm action, so a later Confirm cannot run what was cancelled.
void GachaPopUps::Cancel() {
  Tint(false);
  if (engine::GameObject* dialog = Dialog()) dialog->SetActive(false);
  CallBack<> run = std::move(cancelCallback);
  cancelCallback = {};
  action = {};
  if (run) run();
  ResetType_1();
}

// Goes through Cancel so that the glows are restored and the stored cancel callback runs, as for
// the dialog.
void GachaPopUps::CloseInfo() {
  if (engine::GameObject* info = Info()) info->SetActive(false);
  Cancel();
}

// Selects the preview tab and panel first, so they are right even when the component or the screen
// is missing and the method returns early.
void GachaPopUps::OpenPreview() {
  if (infoTap_L) infoTap_L->SetActive(true);
  if (infoTap_R) infoTap_R->SetActive(false);
  if (previewPanel) previewPanel->SetActive(true);
  if (infoPanel) infoPanel->SetActive(false);
  auto* preview = previewPanel ? previewPanel->GetComponent<ui::GachaPreview>() : nullptr;
  GachaView* screen = Screen();
  if (!preview || !screen) return;
  // The preview needs this link to open a piece's detail through Show; without it a click on a
  // piece does nothing.
  preview->popup = this;
  // No pool open (every one has ended): the heads still answer, but there is nothing to preview, as the rules
  // page then shows none.
  if (!screen->model()->GetPool(screen->currentPool())) return preview->Init();
  preview->SetData(screen->currentPool());
}

// Fills the rules panel. The tabs and titles are set before the page data is checked, so without a
// page they still change while the table, text and banner keep their earlier content.
void GachaPopUps::OpenInfo() {
  if (infoTap_L) infoTap_L->SetActive(false);
  if (infoTap_R) infoTap_R->SetActive(true);
  if (previewPanel) previewPanel->SetActive(false);
  if (infoPanel) infoPanel->SetActive(true);
  if (type2_CnTitle) type2_CnTitle->text(TextById(2018));
  if (type2_EnTitle) type2_EnTitle->text(TextById(345));
  GachaView* screen = Screen();
  const auto* info = screen ? screen->CurrentPageInfo() : nullptr;
  if (!info) return;
  if (grid) {
    engine::Transform* table = grid->transform();
    std::vector<std::string> rows;
    // ruleGrid is a flat list of cells divided by '|', with empty parts dropped: "A|2%||B" gives
    // three cells, A, 2% and B.
    for (auto& row : engine::Split(info->ruleGrid, '|'))
      if (!row.empty()) rows.push_back(row);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Child 0 of the table is left untouched, so cell i sits at child i + 1. When the children
      // run out, child 1 is copied as the template; a table without a child 1 ends the loop.
      const int at = static_cast<int>(i) + 1;
      engine::Transform* cell = nullptr;
      if (at < table->childCount()) cell = table->GetChild(at);
      else if (table->childCount() > 1) cell = engine::Instantiate(table->GetChild(1)->gameObject(), table)->transform();
      if (!cell) break;
      cell->gameObject()->SetActive(true);
      if (auto* label = cell->GetComponent<engine::Text>()) {
        label->text(rows[i]);
        engine::Color colour;
        // Cells that hold a percentage get the lighter colour, other cells the greyer one.
        engine::ParseHtmlColor(rows[i].find('%') != std::string::npos ? "#c4c8f4" : "#7a849e", colour);
        label->color(colour);
      }
    }
    // An earlier pool's longer table leaves no rows behind.
    for (int at = static_cast<int>(rows.size()) + 1; at < table->childCount(); ++at)
      table->GetChild(at)->gameObject()->SetActive(false);
  }
  if (type2_text1) type2_text1->text(StringExtensions::ReturnText(info->ruleDec));
  if (type2_image) {
    auto table = GachaPoolInfoDB::gi();
    auto row = table ? table->GetDataById(info->id) : nullptr;
    // A pool without a banner path keeps the picture already shown.
    if (row && !row->BannerPath.empty()) type2_image->sprite(engine::resources::Load<engine::Sprite>(row->BannerPath));
  }
}

}  // namespace varel::game

// The ticket, diamond, text and number templates are not registered, because Setup finds them
// under itemPool.
ENGINE_REGISTER(varel::game::GachaPopUps, engine::Component) {
  using P = varel::game::GachaPopUps;
  t.Field("text_confirm", &P::text_confirm);
  t.Field("text_cancel", &P::text_cancel);
  t.Field("type1_text1", &P::type1_text1);
  t.Field("type1_text2", &P::type1_text2);
  t.Field("type1_text3", &P::type1_text3);
  t.Field("itemPool", &P::itemPool);
  t.Field("type2_CnTitle", &P::type2_CnTitle);
  t.Field("type2_EnTitle", &P::type2_EnTitle);
  t.Field("type2_text1", &P::type2_text1);
  t.Field("type2_image", &P::type2_image);
  t.Field("grid", &P::grid);
  t.Field("infoPanel", &P::infoPanel);
  t.Field("previewPanel", &P::previewPanel);
  t.Field("infoTap_L", &P::infoTap_L);
  t.Field("infoTap_R", &P::infoTap_R);
  t.Field("matSSR", &P::matSSR);
  t.Field("matSR", &P::matSR);
  t.Method("Confirm", &P::Confirm);
  t.Method("Cancel", &P::Cancel);
  t.Method("OpenPreview", &P::OpenPreview);
  t.Method("OpenInfo", &P::OpenInfo);
  t.Method("CloseInfo", &P::CloseInfo);
}
