/*
 * Runs the settings screen: its tab group, the guest red dot, and the panels for links, gift codes
 * and picture quality. SettingView initialises the tab group, which first gives itself its own
 * button and panel pairs and then re-evaluates its gated buttons at each showing. ChangeTab
 * restyles a button and, for the selected one, sets the title from a table keyed by the button's
 * object name. The quality panel keeps the level in use in curLevel, so that a preview can be
 * undone. Gift codes leave through SettingsJoins, which must be filled before one can be redeemed.
 */
#include "game/settings/settings_view.h"

#include <algorithm>
#include <cctype>

#include "account/open_link.h"
#include "account/sdk_manager.h"
#include "config/constant_db.h"
#include "core/logger.h"
#include "engine/platform/host.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/quality/quality_manager.h"
#include "game/settings/settings_joins.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {
namespace {

constexpr int kPhoneFunctionId = 3601;
constexpr int kBindAccountFunctionId = 3602;

// A missing service reads as closed, so gated buttons stay hidden rather than lead to something
// unavailable.
bool FunctionOpen(int id) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(id);
}

std::string ConstantText(const std::string& id) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(id) : nullptr;
  return row ? row->ValueStr : std::string();
}

// The colour runs from a at 0 to b at 1, while separate alpha keys hold 1 at both ends.
engine::Gradient TwoKeys(const engine::Color& a, const engine::Color& b) {
  return engine::Gradient({{a, 0}, {b, 1}}, {{1, 0}, {1, 1}});
}

}  // namespace

// ---- the screen

void SettingView::Init() {
  View::Init();
  if (tab) tab->Init();
  CheckRedDot();
}

void SettingView::OnEnabled() {
  View::OnEnabled();
  // Each enabling starts again at index 0, whichever tab was open before.
  if (tab) tab->SetTab(0);
}

// Shows the dot when the flag is set, the login is a guest's and no account is bound.
void SettingView::CheckRedDot() {
  auto sdk = SDKManager::gi();
  bool shown = sdk && sdk->TouriseRedDot && sdk->loginType == LoginType::Tourist &&
               sdk->AcountBindType == DefaultAccountBindType::None;
  // Once a condition fails the flag is cleared too, so the dot stays off even if the others hold
  // again later. Without an SDK there is no flag to clear.
  if (!shown && sdk) sdk->TouriseRedDot = false;
  if (RedDot) RedDot->SetActive(shown);
}

// ---- the tab group

const std::vector<SettingTab::TabInfo>& SettingTab::Tabs() {
  // The names are compared with the button objects' names in ChangeTab, so their spelling,
  // "BindAcount" included, must match the layout. After the name come the title's text id and the
  // height of the inner background.
  static const std::vector<TabInfo> tabs = {
      {"Common", 282, 134},      {"Voice", 290, 70},      {"Quality", 296, 70},       {"Phone", 2173, 70},
      {"Others", 2583, 70},      {"BindAcount", 2596, 70}, {"Notification", 2653, 70}, {"Download", 2708, 70}};
  return tabs;
}

namespace {

// The screen object above `t` (the first with a View), and the path from it down to `t`.
engine::Transform* ScreenOf(engine::Transform* t, std::string* path) {
  // Names are gathered from the bottom up and joined in reverse: for a button Btn under Tabs under
  // the screen they are Btn, Tabs, and the path is "Tabs/Btn". The screen's own name is left out,
  // as Find starts below it. Null is returned when no ancestor has a View.
  std::vector<std::string> names;
  for (; t; t = t->parent()) {
    if (t->gameObject()->GetComponent<View>()) break;
    names.push_back(t->gameObject()->name());
  }
  if (path) {
    path->clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) *path += (path->empty() ? "" : "/") + *it;
  }
  return t;
}

// The same place in `screen` as `t` has in its own screen.
engine::Transform* SamePlace(engine::Transform* screen, engine::Transform* t) {
  // An object already inside this screen is returned as it is, so repeating the mapping is
  // harmless. Otherwise its path is looked up here by name, and an empty path means the screen
  // itself.
  if (!screen || !t) return nullptr;
  std::string path;
  if (ScreenOf(t, &path) == screen) return t;
  return path.empty() ? screen : screen->Find(path);
}

}  // namespace

void SettingTab::Init() {
  // The pairs are shared with the template this screen was copied from: each copy takes pairs of its own,
  // pointing at its own buttons and panels.
  if (engine::Transform* screen = ScreenOf(transform(), nullptr)) {
    for (auto& pair : tabContentPairs) {
      // Empty slots are kept, so the positions of the other pairs do not shift.
      if (!pair) continue;
      auto own = std::make_shared<TabContentPair>();
      own->name = pair->name;
      if (engine::Transform* b = SamePlace(screen, pair->tabBtn ? pair->tabBtn->transform() : nullptr))
        own->tabBtn = b->gameObject()->GetComponent<engine::Button>();
      if (engine::Transform* c = SamePlace(screen, pair->content ? pair->content->transform() : nullptr))
        own->content = c->gameObject();
      // Replaces the pointer in this copy's list and leaves the shared pair untouched. Writing
      // into the old pair instead would redirect the template and its other copies too.
      pair = own;
    }
  }
  gradient_Active = TwoKeys(activeColor_A, activeColor_B);
  gradient_Inactive = TwoKeys(inActiveColor_A, inActiveColor_B);
  // The pairs and gradients are settled first, so whatever the base does with them from here on,
  // ChangeTab calls included, finds this copy's own.
  UITab::Init();
  Logger::Log("---SettingTab--Init--");
  // Until this is set, OnEnabled does nothing, because the pairs may still point at the template.
  // Init calls Shown itself to make up for a showing that came too early.
  ready = true;
  Shown();
}

void SettingTab::OnEnabled() {
  if (ready) Shown();
}

void SettingTab::Shown() {
  if (auto others = GetTabByName("Others"); others && others->content) {
    // The gift button follows its function at each showing, so one that opens in the meantime
    // appears the next time.
    if (auto* panel = others->content->GetComponentInChildren<OtherSetting>(true); panel && panel->btnGotGift)
      panel->btnGotGift->gameObject()->SetActive(FunctionOpen(OtherSetting::kGiftFunctionId));
  }
  InitTabState();
}

// Hides or shows the buttons alone; the content panels of these tabs are not touched.
void SettingTab::InitTabState() {
  for (auto [name, function] : {std::pair{"Phone", kPhoneFunctionId}, std::pair{"BindAcount", kBindAccountFunctionId}}) {
    auto pair = GetTabByName(name);
    if (pair && pair->tabBtn) pair->tabBtn->gameObject()->SetActive(FunctionOpen(function));
  }
}

// Handles both states of a button: the label's gradient and the light follow the state, while the
// title and inner background are changed by the selected button alone.
void SettingTab::ChangeTab(engine::Button* button, bool selected) {
  UITab::ChangeTab(button, selected);
  if (!button) return;
  engine::Transform* label = button->transform()->Find("Text");
  auto* gradient = label ? label->gameObject()->GetComponent<ui::Gradient>() : nullptr;
  if (gradient) gradient->EffectGradient(selected ? gradient_Active : gradient_Inactive);
  if (selected) {
    const std::string& name = button->gameObject()->name();
    // A button whose name is not in the table leaves the previous title and background in place.
    for (const TabInfo& info : Tabs()) {
      if (name != info.name) continue;
      if (title) title->text(ui::TextById(info.titleTextId));
      if (titleSub) titleSub->text("");
      if (InnerBgImage) InnerBgImage->transform()->localPosition({0, info.innerBgY, 0});
      break;
    }
  }
  // Set in either state, so an unselected tab is not faded through its group.
  if (auto* group = button->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  if (engine::Transform* light = button->transform()->Find("BG_light")) light->gameObject()->SetActive(selected);
  // Switching the effect off and on makes it start afresh with the gradient set above.
  if (gradient) {
    gradient->enabled(false);
    gradient->enabled(true);
  }
}

// ---- "Others"

void OtherSetting::OnCreated() {
  // Each listener holds a handle and tests it before use, in case a tap arrives after the
  // component is gone.
  engine::Ref<OtherSetting> self(this);
  if (btnGotGift)
    btnGotGift->onClick.AddListener(CallBack<>([self] {
      if (self && self->gotGiftPanel) self->gotGiftPanel->SetActive(true);
    }));
  if (btnUserTerms)
    btnUserTerms->onClick.AddListener(CallBack<>([self] {
      if (self) self->OpenWebUserTerms();
    }));
  if (btnPrivacyAgreement)
    btnPrivacyAgreement->onClick.AddListener(CallBack<>([self] {
      if (self) self->OpenWebPrivacyAgreement();
    }));
}

void OtherSetting::OpenWebUserTerms() { OpenLink(ConstantText("URLUserTerms")); }
void OtherSetting::OpenWebPrivacyAgreement() { OpenLink(ConstantText("URLPrivacyAgreement")); }

void GotGitSetting::OnCreated() {
  engine::Ref<GotGitSetting> self(this);
  if (confirmBtn)
    confirmBtn->onClick.AddListener(CallBack<>([self] {
      if (self) self->CheckCode();
    }));
}

// Only an empty code is stopped here; the text is neither trimmed nor checked for form, so a code
// of spaces is passed on.
void GotGitSetting::CheckCode() {
  std::string code = codeInput ? codeInput->text() : std::string();
  if (code.empty()) {
    PopupMessageManager::ShowInfo(2446);
    return;
  }
  auto& redeem = SettingsJoins::Get().redeemGiftCode;
  if (!redeem) {
    Logger::LogError("GotGitSetting: no web API to redeem the gift code");
    return;
  }
  redeem(code);
}

// ---- quality

namespace {

// These words complete the entry names "Quality_LOW", "Quality_MIDDLE" and "Quality_HIGHT".
// Changing a spelling without renaming the layout's object would leave that level unmarked.
const char* LevelName(int level) {
  switch (level) {
    case 1: return "LOW";
    case 2: return "MIDDLE";
    case 3: return "HIGHT";
    default: return "NONE";
  }
}

// 0 means the level has no text of its own; the caller then shows the introductory text alone.
int DefaultLevelTextId(int level) {
  switch (level) {
    case 1: return 2115;
    case 2: return 2116;
    case 3: return 2117;
    default: return 0;
  }
}

std::string EntryName(const QualityImgModel& entry) { return entry.btn ? entry.btn->name() : std::string(); }

}  // namespace

void QualitySetting::OnEnabled() {
  auto quality = QualityManager::gi();
  if (!quality) return;
  // Level 2 gives "Quality_MIDDLE", and the entry whose button bears that name is marked. Here the
  // name decides, not the position in the list.
  curLevel = static_cast<int>(quality->GetCurQuality());
  const std::string wanted = std::string("Quality_") + LevelName(curLevel);
  for (const auto& entry : qualityImgs) SetState(entry, EntryName(entry) == wanted);
  if (defaultQualityInfo) {
    int textId = DefaultLevelTextId(static_cast<int>(quality->GetDefaultQuality()));
    defaultQualityInfo->text(ui::TextById(2118) + (textId ? ui::TextById(textId) : std::string()));
  }
}

// The selected entry has its background dimmed to 0.3 alpha and shows icon and text1; the others
// have a full background and text2.
void QualitySetting::SetState(const QualityImgModel& entry, bool selected) {
  // The level in use takes no tap: choosing it again would change nothing.
  if (entry.bg) {
    entry.bg->interactable(!selected);
    if (auto* image = entry.bg->gameObject()->GetComponent<engine::Image>())
      image->color({1, 1, 1, selected ? 0.3f : 1.0f});
  }
  if (entry.icon) entry.icon->SetActive(selected);
  if (entry.text1) entry.text1->gameObject()->SetActive(selected);
  if (entry.text2) entry.text2->gameObject()->SetActive(!selected);
}

// Takes an index from 0, while levels count from 1: index 2 previews level 3. curLevel is
// deliberately not updated, so with curLevel 1 closing the sample goes back to level 1.
void QualitySetting::LookSample(int index) {
  if (index < 0 || index >= static_cast<int>(qualityImgs.size())) return;
  if (auto quality = QualityManager::gi()) quality->SetQuality(static_cast<QualityManager::ModelLevel>(index + 1));
  if (qualityImgs[index].sample) qualityImgs[index].sample->SetActive(true);
}

// The sample's own close button: the preview ends, its picture goes with it.
void QualitySetting::OnSampleClose() {
  if (auto quality = QualityManager::gi()) quality->SetQuality(static_cast<QualityManager::ModelLevel>(curLevel));
  // Hides every sample, so it need not know which one was opened.
  for (const auto& entry : qualityImgs)
    if (entry.sample) entry.sample->SetActive(false);
}

// Takes a level from 1, unlike LookSample: with three entries 1 to 3 are accepted, and level 3
// marks entry 2.
void QualitySetting::SetQuality(int level) {
  if (level < 1 || level > static_cast<int>(qualityImgs.size())) return;
  auto quality = QualityManager::gi();
  if (!quality) return;
  quality->SetQuality(static_cast<QualityManager::ModelLevel>(level));
  const std::string wanted = EntryName(qualityImgs[level - 1]);
  for (const auto& entry : qualityImgs) SetState(entry, EntryName(entry) == wanted);
  // Read back from the manager rather than copied from the argument, so a later preview returns to
  // the level the manager reports.
  curLevel = static_cast<int>(quality->GetCurQuality());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SettingViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::SettingView, varel::game::View) {
  using V = varel::game::SettingView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("tab", &V::tab);
  t.Field("bg", &V::bg);
  t.Field("RedDot", &V::RedDot);
  // The cast picks the overload of Close that takes no arguments.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::SettingViewController, varel::game::IUIController) {}
// The two gradients are not listed because Init derives them from the four colours.
ENGINE_REGISTER(varel::game::SettingTab, varel::game::ui::UITab) {
  using T = varel::game::SettingTab;
  t.Field("title", &T::title);
  t.Field("titleSub", &T::titleSub);
  t.Field("InnerBgImage", &T::InnerBgImage);
  t.Field("activeColor_A", &T::activeColor_A);
  t.Field("activeColor_B", &T::activeColor_B);
  t.Field("inActiveColor_A", &T::inActiveColor_A);
  t.Field("inActiveColor_B", &T::inActiveColor_B);
}
ENGINE_REGISTER(varel::game::OtherSetting, engine::Component) {
  using T = varel::game::OtherSetting;
  t.Field("btnGotGift", &T::btnGotGift);
  t.Field("gotGiftPanel", &T::gotGiftPanel);
  t.Field("btnUserTerms", &T::btnUserTerms);
  t.Field("btnPrivacyAgreement", &T::btnPrivacyAgreement);
}
ENGINE_REGISTER(varel::game::GotGitSetting, engine::Component) {
  using T = varel::game::GotGitSetting;
  t.Field("codeInput", &T::codeInput);
  t.Field("confirmBtn", &T::confirmBtn);
  // OnCreated already attaches CheckCode to confirmBtn, so binding it to that button by name as
  // well would run it twice per tap.
  t.Method("CheckCode", &T::CheckCode);
}
ENGINE_REGISTER(varel::game::QualityImgModel, void) {
  using T = varel::game::QualityImgModel;
  t.Field("btn", &T::btn);
  t.Field("bg", &T::bg);
  t.Field("text1", &T::text1);
  t.Field("text2", &T::text2);
  t.Field("icon", &T::icon);
  t.Field("sample", &T::sample);
}
ENGINE_REGISTER(varel::game::QualitySetting, engine::Component) {
  using T = varel::game::QualitySetting;
  t.Field("qualityImgs", &T::qualityImgs);
  t.Field("defaultQualityInfo", &T::defaultQualityInfo);
  // Arguments set in the layout must respect the two countings: LookSample from 0, SetQuality from
  // 1.
  t.Method("LookSample", &T::LookSample);
  t.Method("OnSampleClose", &T::OnSampleClose);
  t.Method("SetQuality", &T::SetQuality);
}
