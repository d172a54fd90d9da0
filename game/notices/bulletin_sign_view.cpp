/*
 * Shows the notices and sign-in pages as one tabbed screen. BulletinSignViewModel::Init turns the
 * service's state into a page list, and BulletinSignView builds one tab per page, so a tab and its
 * page share an index. Switching a tab on runs ToggleOnClick, which loads the panel if needed,
 * fills it and clears the page's must-show flag. A tap on the mask goes through TryClse, which
 * opens the pages still flagged before it lets the screen close. BulletinItem is one notice in the
 * list and animates its own folding. Errors thrown while a page opens end in ToggleOnClick, which
 * marks the content as shown and closes the screen.
 */
#include "game/notices/bulletin_sign_view.h"

#include <cmath>
#include <stdexcept>

#include "config/tables/sign_in_tables.h"
#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/view_parts.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/widgets/link_image_text.h"
#include "ui/widgets/scroll_view_util.h"

namespace varel::game {

namespace {

using notices::At;
using notices::ObjectAt;
using notices::Show;
using TabType = BulletinSignViewModel::BulletinTabType;

constexpr const char* kPanelRoot = "Prefabs/UI/BulletinSign/";
constexpr const char* kNoBreakSpace = "\xC2\xA0";
const engine::Vector2 kTabOn{284, 282};
const engine::Color kTabOff{0.6627451f, 0.6627451f, 0.6627451f, 1};

// Without a function service each function counts as closed, so its page is left out.
bool FunctionOpen(int function) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(function);
}

// Logs and returns null when the template can't be loaded; each caller decides whether that is
// fatal. LoadPrefab and RefreshBulletin throw.
engine::GameObject* PanelTemplate(const std::string& path) {
  auto resources = ResourceManager::gi();
  auto* prefab = resources ? resources->LoadResources<engine::GameObject>(path + ".prefab") : nullptr;
  if (!prefab) engine::console::Error("BulletinSignView: no template " + path);
  return prefab;
}

void PlayBulletinSound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

// Spaces outside the anchor tags become no-break spaces; an anchor whose address is not http(s) keeps its
// link text and loses its tags, so a tap on it opens nothing.
std::string NoBreak(const std::string& text) {
  // Working byte by byte is sound for UTF-8, since no byte of a multi-byte character equals a
  // plain space. Each space replaced makes the text one byte longer.
  std::string out;
  for (char c : text) {
    if (c == ' ')
      out += kNoBreakSpace;
    else
      out += c;
  }
  return out;
}

// A match at position 0 is a prefix test. It is case-sensitive, so an address with an upper-case
// scheme is refused.
bool WebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// ---- pages

void BulletinSignViewModel::Init() {
  // The list is a snapshot of the service, and its order is the order of the tabs. Each page
  // carries a type, an id (the activity's own id, or 0, -1, -2 and -3 for the single pages) and
  // whether it must be seen before the screen closes.
  pageList.clear();
  auto data = BulletinSignService::gi();
  if (!data) return;
  using FT = FunctionService::FunctionType;
  if (FunctionOpen(FT::Bulletin)) pageList.emplace_back(BulletinTabType::Bulletin, 0, true);
  if (FunctionOpen(FT::ActivitySign))
    for (const auto& [id, track] : data->activitySignData) pageList.emplace_back(BulletinTabType::ActivitySign, id, !track.Showed);
  auto days = AccumulatingSignRewardDB::gi();
  const int rows = days ? static_cast<int>(days->GetAllData().size()) : 0;
  // The page goes away once the track's day is past the table: with 7 rows, day 7 still gets a
  // page and day 8 does not. If the table is missing, rows is 0 and only day 0 passes.
  if (FunctionOpen(FT::FirstSign) && rows >= data->SignData.TotalDay)
    pageList.emplace_back(BulletinTabType::InitSign, -1, !data->SignData.Showed);
  if (FunctionOpen(FT::DailySign)) pageList.emplace_back(BulletinTabType::DailySign, -2, !data->signInRewards.empty());
  if (FunctionOpen(FT::MonthCard)) pageList.emplace_back(BulletinTabType::MonthCard, -3, false);
}

// Takes the event's number as a page type and flags the first page of that type. A number that
// matches no page changes nothing.
void BulletinSignViewModel::Refresh(int type) {
  for (Page& page : pageList) {
    if (static_cast<int>(page.pageType) != type) continue;
    page.isMustShow = true;
    return;
  }
}

void BulletinSignViewModel::InitListener() {
  Messenger::AddEventListener(Notif::NEW_BULLETIN_DATA, this, CallBack<int>(ENGINE_BIND(this, BulletinSignViewModel::Refresh)));
  VModel::InitListener();
}

void BulletinSignViewModel::RemoveListener() {
  Messenger::ClearListener(this);
  VModel::RemoveListener();
}

// ---- the frame

std::string BulletinSignView::PanelName(TabType type) {
  // The name serves as the template's path, as the name of the loaded copy and as the key to find
  // it again, so all three change together. RefreshBulletin also has the Bulletin name written
  // into its path. An empty name means there is no panel to load, show or hide.
  switch (type) {
    case TabType::Bulletin: return "Bulletin";
    case TabType::ActivitySign: return "ActivitySign";
    case TabType::InitSign: return "Sign";
    case TabType::DailySign: return "Calender";
    case TabType::MonthCard: return "MonthCard";
    default: return "";
  }
}

void BulletinSignView::Init() {
  View::Init();
  maskBG = ObjectAt(transform(), "Mask");
}

void BulletinSignView::InitListener() {
  View::InitListener();
  // The listener holds a Ref and tests it, so a tap that arrives after the view has gone does
  // nothing.
  engine::Ref<BulletinSignView> self = this;
  if (maskBG)
    ExtendMethod::AddTriggerEventListener(maskBG.get(), engine::EventTriggerType::PointerClick,
                                          EventListener::TriggerAction([self](engine::BaseEventData&) {
                                            if (self) self->TryClse();
                                          }));
  Messenger::AddEventListener(Notif::MONTHCARDUPD, this, CallBack<>(ENGINE_BIND(this, BulletinSignView::SetMonthCardDate)));
  Messenger::AddEventListener(Notif::NEW_BULLETIN_DATA, this, CallBack<int>(ENGINE_BIND(this, BulletinSignView::OnNewBulletin)));
}

void BulletinSignView::RemoveListener() {
  Messenger::ClearListener(this);
  View::RemoveListener();
}

void BulletinSignView::OnEnabled() {
  View::OnEnabled();
  // The first tab is switched on by code, not by a tap; this flag keeps that one silent. The lock
  // is cleared too, as a page that failed while opening may have left it set.
  isFirstToggle = true;
  toggleLock = false;
}

void BulletinSignView::OnDisabled() {
  PlayBulletinSound("sound_effect_Cancel.ogg");
  ClearTabs();
  View::OnDisabled();
}

void BulletinSignView::OnSetData(std::any data) {
  View::OnSetData(data);
  if (auto pages = DataAs<BulletinSignViewModel>(data)) model = pages;
  if (!model || model->pageList.empty()) return;
  BuildToggles();
  // Set after BuildToggles has attached the listeners, because it is the change of value that
  // reaches ToggleOnClick and opens the first page.
  if (!toggles.empty() && toggles[0]) toggles[0]->isOn(true);
}

void BulletinSignView::BuildToggles() {
  if (!toggleScroll || !toggleScroll->content()) {
    engine::console::Error("BulletinSignView: no tab strip");
    return;
  }
  engine::Transform* content = toggleScroll->content();
  // The strip must be empty at this point: leftover tabs would shift the indexes, and tab i would
  // no longer open page i. ClearTabs empties it each time the screen goes.
  if (content->childCount() > 0) {
    engine::console::Error("toggle 初始化出现错误");
    gameObject()->SetActive(false);
    return;
  }
  for (const auto& page : model->pageList) {
    const std::string number = std::to_string(static_cast<int>(page.pageType));
    engine::GameObject* prefab = PanelTemplate(std::string(kPanelRoot) + "toggles/" + number);
    engine::GameObject* tab = prefab ? engine::Instantiate(prefab) : engine::GameObject::Create(number, true);
    tab->transform()->SetParent(content, false);
    tab->name(number);
  }
  toggles.clear();
  // Collected from the strip in child order, which is the order the pages were added in.
  for (engine::Transform* child : content->children())
    if (auto* toggle = At<engine::Toggle>(child, "Tgl")) toggles.emplace_back(toggle);
  auto* group = toggleScroll->gameObject()->GetComponent<engine::ToggleGroup>();
  engine::Ref<BulletinSignView> self = this;
  for (size_t i = 0; i < toggles.size(); ++i) {
    // The index is captured by value, so each listener keeps the number of its own tab.
    const int index = static_cast<int>(i);
    toggles[i]->onValueChanged.AddListener(CallBack<bool>([self, index](bool isOn) {
      if (self) self->ToggleOnClick(index, isOn);
    }));
    if (group) toggles[i]->group(group);
  }
}

void BulletinSignView::SetToggle(int index, bool isOn) {
  // ToggleOnClick calls this outside its try block, so a bad index has to be turned away here and
  // not thrown on.
  if (index < 0 || index >= static_cast<int>(toggles.size()) || !toggles[index]) return;
  engine::GameObject* tab = toggles[index]->gameObject();
  const engine::Color tint = isOn ? engine::Color(1, 1, 1, 1) : kTabOff;
  // A tab that is off shrinks to 0.8 of the full size: 284 by 282 becomes 227.2 by 225.6.
  tab->rectTransform()->sizeDelta(isOn ? kTabOn : kTabOn * 0.8f);
  if (auto* image = tab->GetComponent<engine::Image>()) image->color(tint);
  if (auto* text = At<engine::Text>(tab->transform(), "Text")) {
    text->color(tint);
    text->fontSize(isOn ? 42 : 36);
  }
}

// Runs for a tab going on and for one going off. Off only changes the tab's look and hides its
// panel; on also loads and fills the page.
void BulletinSignView::ToggleOnClick(int index, bool isOn) {
  SetToggle(index, isOn);
  engine::console::Log("toggle call:" + std::to_string(index));
  try {
    if (!model || index < 0 || index >= static_cast<int>(model->pageList.size()))
      throw std::out_of_range("no page " + std::to_string(index));
    auto& page = model->pageList[index];
    if (isOn) {
      // Loaded before the lock is set and before the page is filled, since the opening methods
      // look for objects inside the panel.
      LoadPrefab(page.pageType);
      // While the lock is set, TryClse ignores taps on the mask. RefreshBulletin releases it at
      // once; a page type without an opening method releases it in the default case.
      toggleLock = true;
      switch (page.pageType) {
        case TabType::Bulletin: RefreshBulletin(0); break;
        case TabType::ActivitySign: OpenActivitySign(index); break;
        case TabType::InitSign: OpenInitSignPanel(); break;
        case TabType::DailySign: OpenCalender(); break;
        case TabType::MonthCard: OpenBuyMonthCard(); break;
        default: toggleLock = false; break;
      }
    }
    const std::string panel = PanelName(page.pageType);
    if (!panel.empty()) Show(ObjectAt(transform(), panel), isOn);
    if (isOn && !isFirstToggle) PlayBulletinSound("sound_effect_Cancel.ogg");
    if (isOn) isFirstToggle = false;
    // Cleared only once the page has opened without an error, so TryClse does not send the player
    // back to it.
    if (isOn) model->pageList[index].isMustShow = false;
  } catch (const std::exception& e) {
    // Closing is the whole answer: thrown on from a tap, the error would end the client.
    engine::console::Error("公告出现错误，强制关闭");
    engine::console::Error(e.what());
    // The new notices and the failing page's own grant count as shown: left pending, they would have the
    // home screen reopen the failing screen each frame.
    if (auto data = BulletinSignService::gi()) {
      data->NewBulletin = false;
      if (model && index >= 0 && index < static_cast<int>(model->pageList.size())) {
        const auto& page = model->pageList[index];
        if (page.pageType == TabType::ActivitySign) data->MarkActivityRead(page.id);
        if (page.pageType == TabType::InitSign) data->SaveSignDataShowed();
        if (page.pageType == TabType::DailySign) data->ClearCalenderReward();
      }
    }
    // Shut does not look at toggleLock, so the screen closes even if the page failed with the lock
    // set.
    Shut();
  }
}

// Each panel is created once and then found by name; ClearTabs only hides it, so the next opening
// uses the same copy. A missing template throws, which ToggleOnClick answers by closing the
// screen.
void BulletinSignView::LoadPrefab(TabType type) {
  const std::string panel = PanelName(type);
  if (panel.empty() || ObjectAt(transform(), panel)) return;
  engine::GameObject* prefab = PanelTemplate(kPanelRoot + panel);
  if (!prefab) throw std::runtime_error("no panel " + panel);
  engine::GameObject* copy = engine::Instantiate(prefab);
  copy->transform()->SetParent(transform(), false);
  copy->name(panel);
}

void BulletinSignView::Shut() {
  ClearTabs();
  Close();
}

// Every way the screen goes (its own close, a jump to another screen, a scene change) takes its tabs down,
// which the next opening's BuildToggles needs.
void BulletinSignView::ClearTabs() {
  // Switched off without notice: a normal change would call ToggleOnClick for each tab while the
  // screen is being taken down, and after a failed page it would re-enter the method that is
  // closing it.
  for (auto& toggle : toggles)
    if (toggle) toggle->SetIsOnWithoutNotify(false);
  toggles.clear();
  // The screen is kept: its pages go down with their silenced tabs, or the next opening shows the last page
  // over its first.
  if (model)
    for (const auto& page : model->pageList)
      if (const std::string panel = PanelName(page.pageType); !panel.empty()) Show(ObjectAt(transform(), panel), false);
  // This can run twice for one closing, from Shut and from OnDisabled. The second pass finds no
  // toggles and an empty strip.
  if (toggleScroll && toggleScroll->content()) {
    engine::Transform* content = toggleScroll->content();
    // Detached first: destruction is deferred, and the next opening counts the strip's children.
    while (content->childCount() > 0) {
      engine::GameObject* tab = content->GetChild(0)->gameObject();
      tab->transform()->SetParent(nullptr, false);
      engine::Object::Destroy(tab);
    }
  }
}

// Opens the first page that must still be seen and stays open; only when none is left does it
// close. With pages 0 and 2 seen and page 1 flagged, a tap opens page 1, which clears its flag,
// and the next tap closes the screen.
void BulletinSignView::TryClse() {
  if (toggleLock) return;
  if (model) {
    for (size_t i = 0; i < model->pageList.size(); ++i) {
      if (!model->pageList[i].isMustShow || i >= toggles.size() || !toggles[i]) continue;
      toggles[i]->isOn(true);
      return;
    }
  }
  Shut();
  engine::console::Log("Closing!!!");
}

// New data closes the screen whatever its type, because the tabs and pages were built from the
// earlier state. Shut is used, not TryClse, so neither the lock nor a flagged page holds it up.
void BulletinSignView::OnNewBulletin(int /*type*/) { NewDataClose(); }

void BulletinSignView::NewDataClose() { Shut(); }

// ---- the notice page

void BulletinSignView::RefreshBulletin(int idx) {
  // Only index 0 is handled. The lock is released before anything that can throw.
  if (idx != 0) return;
  toggleLock = false;
  auto data = BulletinSignService::gi();
  if (!data || data->Notices.empty()) {
    // With no notices the entries from an earlier opening are hidden, so old text does not remain
    // on the page.
    for (auto& item : noticeItems)
      if (item) item->gameObject()->SetActive(false);
    return;
  }
  auto* container = dynamic_cast<engine::RectTransform*>(transform()->Find("Bulletin/View/Port/Content"));
  engine::GameObject* prefab = PanelTemplate(std::string(kPanelRoot) + "BulletinItem");
  // Thrown to ToggleOnClick, which closes the screen.
  if (!container || !prefab) throw std::runtime_error("no notice list");
  auto items = ScrollViewUtil::CreatePrefab<BulletinItem>(nullptr, container, prefab, static_cast<int>(data->Notices.size()));
  noticeItems.assign(items.begin(), items.end());
  // The pair has to be built with exactly these types, because SetData takes it out of a std::any,
  // which matches on the exact type.
  for (size_t i = 0; i < items.size(); ++i)
    items[i]->SetData(std::make_pair(engine::Ref<engine::RectTransform>(container), data->Notices[i]));
  // Showing the list is enough to clear the general sign of news; the read state of each notice
  // changes only when it is unfolded.
  data->NewBulletin = false;
}

// ---- a notice entry

std::string BulletinItem::BodyText(const std::string& content) {
  // Walks the text link by link. Text before a link and its label go through NoBreak, while the
  // opening tag is copied as it stands, because its own space must remain a plain one. If a link
  // is not closed, the loop stops and the remainder is treated as plain text.
  std::string out;
  size_t at = 0;
  while (at < content.size()) {
    const size_t open = content.find("<a href=", at);
    if (open == std::string::npos) break;
    const size_t tagEnd = content.find('>', open);
    const size_t close = tagEnd == std::string::npos ? std::string::npos : content.find("</a>", tagEnd);
    if (close == std::string::npos) break;
    out += NoBreak(content.substr(at, open - at));
    // The opening marker is 8 characters long, so the address begins at open + 8 and runs to the
    // tag's end. A pair of matching quotes is cut off before the address is tested.
    std::string url = content.substr(open + 8, tagEnd - open - 8);
    if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') && url.back() == url.front())
      url = url.substr(1, url.size() - 2);
    const std::string label = NoBreak(content.substr(tagEnd + 1, close - tagEnd - 1));
    if (WebAddress(url))
      out += content.substr(open, tagEnd + 1 - open) + label + "</a>";
    else
      out += label;
    // Moves past the 4 characters of the closing tag, so each round consumes text and the loop
    // ends.
    at = close + 4;
  }
  out += NoBreak(content.substr(at));
  return out;
}

void BulletinItem::Init() {
  ViewComponent::Init();
  engine::Transform* root = transform();
  frame1 = ObjectAt(root, "Frame1");
  frame2 = ObjectAt(root, "Frame2");
  listBtn = At<engine::Button>(root, "Button");
  listImgGo = ObjectAt(root, "Button/Img");
  listImg = At<engine::Image>(root, "Button/Img");
  goSummary = ObjectAt(root, "Button/Summary");
  summary = At<engine::Text>(root, "Button/Summary/Text");
  listTitleGo = ObjectAt(root, "Button/Title");
  listTitle = At<engine::Text>(root, "Button/Title/Text");
  unfoldGo = ObjectAt(root, "Unfold");
  unfoldLayout = At<engine::VerticalLayoutGroup>(root, "Unfold");
  unfoldTitleGo = ObjectAt(root, "Button/UnfoldTitle");
  unfoldTitle = At<engine::Text>(root, "Button/UnfoldTitle/Text");
  unfoldContent = At<LinkImageText>(root, "Unfold/Content");
  if (listBtn) {
    engine::Ref<BulletinItem> self = this;
    listBtn->onClick.AddListener(CallBack<>([self] {
      PlayBulletinSound("sound_effect_ClickShort.ogg");
      if (self) self->Unfold();
    }));
  }
}

void BulletinItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  using Entry = std::pair<engine::Ref<engine::RectTransform>, std::shared_ptr<NoticeInfo>>;
  // The pointer form of any_cast returns null on another type instead of throwing; the entry then
  // keeps what it showed before. Sharing ownership of the notice keeps it alive here even after
  // the service has dropped it.
  const auto* entry = std::any_cast<Entry>(&value);
  if (!entry || !entry->second) return;
  container = entry->first;
  notice = entry->second;
  // Comes before the new content, because it stops running tweens, folds the entry and hides the
  // picture that is shown again below.
  ResetUI();
  engine::Sprite* picture = nullptr;
  auto resources = ResourceManager::gi();
  if (!notice->picture().empty() && resources)
    picture = resources->LoadResources<engine::Sprite>(titleImgPath + notice->picture() + ".png");
  // Stands in both for a notice that names no picture and for a picture that fails to load.
  if (!picture && resources) picture = resources->LoadResources<engine::Sprite>(std::string(titleImgPath) + "Default.png");
  if (listBtn && listImg) listBtn->targetGraphic(listImg.get());
  Show(goSummary.get(), !notice->summary().empty());
  if (summary) summary->text(notice->summary());
  Show(listImgGo.get(), true);
  if (listImg) listImg->sprite(picture);
  Show(unfoldTitleGo.get(), true);
  if (listTitle) listTitle->text(notice->title());
  if (unfoldTitle) unfoldTitle->text(notice->title());
  if (unfoldContent) unfoldContent->text(BodyText(notice->content()));
}

void BulletinItem::OnDisabled() {
  ResetUI();
  ViewComponent::OnDisabled();
}

void BulletinItem::ResetUI() {
  unfold = false;
  Show(frame1.get(), true);
  Show(frame2.get(), false);
  Show(listImgGo.get(), false);
  Show(listTitleGo.get(), false);
  Show(unfoldGo.get(), false);
  // Stopped here so they do not go on changing the padding or the list's position after the entry
  // has been reset.
  for (auto& tween : tweens)
    if (tween) tween->Kill();
  tweens.clear();
}

// The bottom padding sets how much room the text takes: minus its height folds it to nothing, 0
// gives it full height. A text 300 high starts at -300 and passes -150 halfway.
void BulletinItem::ContentAnim(float inset) {
  if (!unfoldLayout) return;
  engine::RectOffset padding = unfoldLayout->padding();
  // floor rounds towards minus infinity, so -0.5 becomes -1; the cast alone would give 0.
  padding.bottom = static_cast<int>(std::floor(inset));
  unfoldLayout->padding(padding);
  // The list is laid out at once, so the entries below follow in the same frame.
  if (auto* parent = dynamic_cast<engine::RectTransform*>(transform()->parent()))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void BulletinItem::Unfold() {
  if (!notice || !unfoldGo) return;
  unfold = !unfold;
  engine::Ref<BulletinItem> self = this;
  if (unfold) {
    if (auto data = BulletinSignService::gi()) data->SetNoticeRead(*notice);
    Show(frame1.get(), false);
    Show(frame2.get(), true);
    Show(unfoldGo.get(), true);
    // The text has only just been activated, so its layout must be brought up to date before its
    // height is measured.
    engine::Canvas::ForceUpdateCanvases();
    const float height = engine::RectTransformUtil::GetRect(unfoldGo->rectTransform()).height;
    // Dividing by a fixed rate keeps the speed the same: a text twice as high takes twice as long.
    const float duration = height / timeRate;
    // Brings the entry to the top of the list, 15 below its edge.
    if (container)
      tweens.push_back(engine::DoAnchorPos(container.get(),
                                           engine::Vector2(0, 15 - gameObject()->rectTransform()->anchoredPosition().y),
                                           duration));
    // Applied before the first tween step, so the text does not flash at full height.
    ContentAnim(-height);
    // The button stays off until the tween completes; a tap in between would start the opposite
    // tween on the same padding.
    if (listBtn) listBtn->interactable(false);
    // The tween's getter and setter share this value. It is held by a shared pointer because both
    // run after Unfold has returned.
    auto inset = std::make_shared<float>(-height);
    auto tween = engine::Tweens::To<float>([inset] { return *inset; },
                                           [self, inset](float value) {
                                             *inset = value;
                                             if (self) self->ContentAnim(value);
                                           },
                                           0.0f, duration);
    tween->SetEase(engine::Ease::Linear).OnComplete([self] {
      if (self && self->listBtn) self->listBtn->interactable(true);
    });
    tweens.push_back(tween);
    return;
  }
  const float height = engine::RectTransformUtil::GetRect(unfoldGo->rectTransform()).height;
  if (listBtn) listBtn->interactable(false);
  // Folding runs the other way, from 0 to minus the height. The text and the unfolded frame stay
  // visible until the end, so the entry is seen to shrink.
  auto inset = std::make_shared<float>(0.0f);
  auto tween = engine::Tweens::To<float>([inset] { return *inset; },
                                         [self, inset](float value) {
                                           *inset = value;
                                           if (self) self->ContentAnim(value);
                                         },
                                         -height, height / timeRate);
  tween->SetEase(engine::Ease::Linear).OnComplete([self] {
    if (!self) return;
    if (self->listBtn) self->listBtn->interactable(true);
    Show(self->frame1.get(), true);
    Show(self->frame2.get(), false);
    Show(self->unfoldGo.get(), false);
    // Takes the padding back to 0 after the text is hidden. The next unfolding measures the height
    // before it sets a padding of its own, so a negative one left here would spoil that
    // measurement.
    self->ContentAnim(0);
  });
  tweens.push_back(tween);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BulletinSignViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::BulletinItem, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::BulletinSignView, varel::game::View) {
  using V = varel::game::BulletinSignView;
  // The methods above only read toggleScroll; BuildToggles logs an error and builds no tabs when
  // it is null.
  t.Field("toggleScroll", &V::toggleScroll);
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::BulletinSignViewController, varel::game::IUIController) {}
