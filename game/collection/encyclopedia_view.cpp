// The encyclopedia's category screen and its title cards.
#include <algorithm>
#include <string>

#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/text_utils.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/collection_texts.h"
#include "game/collection/encyclopedia_views.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::EoTitleCard, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::EoRoleItem, varel::game::ui::EoTitleCard) {}
ENGINE_REGISTER(varel::game::ui::EoCountryItem, varel::game::ui::EoTitleCard) {}
ENGINE_REGISTER(varel::game::ui::EoHistoryItem, varel::game::ui::EoTitleCard) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaView, varel::game::View) {
  t.Field("model", &varel::game::ui::EncyclopediaView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::EncyclopediaViewController, varel::game::IUIController) {}

namespace varel::game::ui {

using parts::At;
using parts::ObjectAt;
using parts::Show;

namespace {

constexpr int kLockedTip = 234;
constexpr const char* kLockedName = "??????";
// A locked activity card keeps its picture under this tint, where other locked country-style cards
// hide theirs.
const engine::Color kLockedActivityTint{0.2f, 0.23f, 0.36f, 0.6f};

// A card picture's path: Pic, with ".png" where it names no extension.
std::string PicturePath(const std::string& pic) {
  // A dot counts as an extension only after the last slash. "a/c.jpg" has its dot at 3 and its
  // slash at 1 and stays as it is; "a.b/c" has its dot at 1 and its slash at 3 and becomes
  // "a.b/c.png".
  const size_t slash = pic.find_last_of('/');
  const size_t dot = pic.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? pic : pic + ".png";
}

}  // namespace

// ---- models

bool EoTitleItemModel::Holds(int infoId) const {
  // A title without a list holds nothing, so events about single entries pass its card by.
  return InfoList && std::find(InfoList->begin(), InfoList->end(), infoId) != InfoList->end();
}

// Asks the service at the time of the call, so the result follows newly seen entries although
// InfoList itself is a copy.
bool EoTitleItemModel::HasNotSeen() const {
  auto service = EncyclopediaService::gi();
  if (!InfoList || !service) return false;
  return std::any_of(InfoList->begin(), InfoList->end(), [&](int id) { return !service->InfoIsSeen(id); });
}

// ---- cards

void EoTitleCard::Init() {
  button = gameObject()->GetComponent<engine::Button>();
  // The tap is wired once here and reads the model when it happens, so a card given new data needs
  // no rewiring.
  if (button) button->onClick.AddListener([this] { OnClick(); });
  newMark = ObjectAt(transform(), "New");
  nameText = At<engine::Text>(transform(), "Name");
}

void EoTitleCard::OnEnabled() {
  ViewComponent::OnEnabled();
  // The card listens just while enabled; the bound method is virtual, so a subclass's own
  // RefreshNewTips answers the event.
  ExtendMethod::AddEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EoTitleCard::RefreshNewTips)));
}

void EoTitleCard::OnDisabled() {
  ViewComponent::OnDisabled();
  // Names the same event and method as OnEnabled, so the two stay paired; change them together.
  ExtendMethod::RemoveEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EoTitleCard::RefreshNewTips)));
}

void EoTitleCard::SetData(std::any value) {
  ViewComponent::SetData(value);
  // The pointer form of any_cast gives null on another type instead of throwing. The value must
  // hold exactly a shared_ptr to EoTitleItemModel, not to a const or derived type.
  auto* given = std::any_cast<std::shared_ptr<EoTitleItemModel>>(&value);
  model = given ? *given : nullptr;
  // Draw and the OpenUnlocked overrides use the model unchecked and rely on this test and the one
  // in OnClick. A card without a usable model keeps its former look.
  if (!model || !model->Cfg) return;
  Draw();
  RefreshNewTips(0);
}

// Country and history cards: an event about another title's entry changes nothing.
void EoTitleCard::RefreshNewTips(int seenID) {
  if (!model) return;
  // With InfoList {11, 12}, an event for 12 weighs the mark again and one for 30 is ignored; 0
  // gets through in either case.
  if (seenID != 0 && !model->Holds(seenID)) return;
  Show(newMark.get(), model->InfoList && model->HasNotSeen());
}

void EoTitleCard::OnClick() {
  if (!model || !model->Cfg) return;
  // The lock is settled here for the card types alike, so an OpenUnlocked override needs no lock
  // check of its own.
  if (model->Locked()) {
    PlayBookSound("sound_effect_Cancel.ogg");
    PopupMessageManager::ShowInfo(kLockedTip);
    return;
  }
  PlayBookSound("sound_effect_ClickLong.ogg");
  OpenUnlocked();
}

void EoTitleCard::OpenUnlocked() {
  auto shown = VModel::New<EncyclopediaInfoViewModel>();
  shown->Data = model;
  ViewMgr::ShowView<EncyclopediaInfoView>(std::any(shown));
}

void EoRoleItem::Init() {
  // The base finds the button, the new mark and the name, and wires the tap, so it has to run for
  // the card to react.
  EoTitleCard::Init();
  picture = At<engine::Image>(transform(), "Mask/Icon");
  // The frame is the picture's parent, so hiding it hides the picture along with it.
  if (picture && picture->transform()->parent()) pictureFrame = picture->transform()->parent()->gameObject();
  lockRole = ObjectAt(transform(), "LockedRole");
  lockAnimal = ObjectAt(transform(), "LockedAnimal");
  lockMonster = ObjectAt(transform(), "LockedMonster");
}

void EoRoleItem::Draw() {
  const WikiTitleModel& row = *model->Cfg;
  const bool locked = model->Locked();
  if (nameText) TextExtension::SetTextWithEllipsis(nameText.get(), locked ? kLockedName : BookText(row.ShortName));
  if (picture) {
    // The picture is loaded for a locked title too; what keeps it out of sight is the frame hidden
    // below.
    picture->sprite(ResourceManager::LoadByResources<engine::Sprite>(row.Pic));
    // The size comes from the sprite, so this must follow its assignment.
    picture->SetNativeSize();
  }
  Show(pictureFrame.get(), !locked);
  // One template serves three categories: a locked title of Type 2 shows the animal mark and hides
  // the other two, and an unlocked one hides all three.
  Show(lockRole.get(), locked && row.Type == 1);
  Show(lockAnimal.get(), locked && row.Type == 2);
  Show(lockMonster.get(), locked && row.Type == 3);
}

// A character card weighs its mark again on every event.
void EoRoleItem::RefreshNewTips(int) {
  if (model) Show(newMark.get(), model->HasNotSeen());
}

void EoRoleItem::ResetUI() {
  // Puts the card in a neutral locked state with the three lock marks on together; the next Draw
  // narrows them to one or none.
  Show(pictureFrame.get(), false);
  Show(newMark.get(), false);
  for (auto* mark : {lockRole.get(), lockAnimal.get(), lockMonster.get()}) Show(mark, true);
}

void EoCountryItem::Init() {
  EoTitleCard::Init();
  picture = At<engine::Image>(transform(), "Mask/Img");
  noPicture = ObjectAt(transform(), "NoImg");
  cover = ObjectAt(transform(), "Cover");
  lockMark = ObjectAt(transform(), "Lock");
  lockTips = ObjectAt(transform(), "LockTips");
}

void EoCountryItem::Draw() {
  const WikiTitleModel& row = *model->Cfg;
  const bool locked = model->Locked();
  // Activity titles, Type 6, share this card but have no name line, and show lockTips instead of
  // the lock mark when locked.
  const bool activity = model->ContentType == 6;
  Show(nameText.get(), !activity);
  if (!activity && nameText) nameText->text(locked ? kLockedName : BookText(row.ShortName));
  Show(lockMark.get(), !activity && locked);
  Show(lockTips.get(), activity && locked);
  Show(cover.get(), !activity && !locked);
  const bool hasPic = !row.Pic.empty();
  if (picture) {
    // For a title with a picture: a locked country hides it, a locked activity shows it tinted,
    // and an unlocked title of either kind shows it plainly.
    Show(picture.get(), hasPic && (activity || !locked));
    if (hasPic) {
      picture->sprite(ResourceManager::LoadByResources<engine::Sprite>(PicturePath(row.Pic)));
      picture->SetNativeSize();
    }
    // White is set explicitly so that a card drawn earlier as a locked activity loses its tint.
    picture->color(activity && locked ? kLockedActivityTint : engine::Color::white());
  }
  // The placeholder stands for a missing picture of an unlocked title; a locked one does not
  // reveal that it has none.
  Show(noPicture.get(), !hasPic && !locked);
}

void EoCountryItem::RefreshNewTips(int seenID) {
  if (!model) return;
  if (seenID != 0 && !model->Holds(seenID)) return;
  // Activity titles never carry a new mark, which matches the category toggles in
  // EncyclopediaView::RefreshNewTips.
  Show(newMark.get(), model->InfoList && model->HasNotSeen() && model->Cfg && model->Cfg->Type != 6);
}

void EoCountryItem::OpenUnlocked() {
  // Activities open their story screen; other titles fall back to the info view of the base card.
  if (model->ContentType != 6) {
    EoTitleCard::OpenUnlocked();
    return;
  }
  auto shown = VModel::New<EncyclopediaActivityStoryViewModel>();
  shown->Data = model;
  ViewMgr::ShowView<EncyclopediaActivityStoryView>(std::any(shown));
}

void EoHistoryItem::Init() {
  EoTitleCard::Init();
  lockMark = ObjectAt(transform(), "LockImg");
}

void EoHistoryItem::Draw() {
  const bool locked = model->Locked();
  if (nameText) nameText->text(locked ? kLockedName : BookText(model->Cfg->ShortName));
  Show(lockMark.get(), locked);
}

// ---- category screen

void EncyclopediaView::Init() {
  View::Init();
  // Toggles and lists are matched by child order: child i of both belongs to category i, the value
  // of EncyclopediaType. Reordering the children in the prefab changes which list a toggle fills.
  content = parts::ChildAt(transform(), "UI");
  switchBg = parts::ChildAt(transform(), "SwitchBG");
  backBtn = parts::Part<engine::Button>(transform(), "TopUI/BtnBack", "EncyclopediaView");
  readAllBtn = parts::Part<engine::Button>(transform(), "TopUI/BtnReadAll", "EncyclopediaView");
  noTips = ObjectAt(transform(), "UI/View/Port/NoTips");
  categoryBar = At<engine::ScrollRect>(transform(), "BottomUI");
  if (auto* tgls = parts::ChildAt(transform(), "BottomUI/Port/Tgls"))
    for (int i = 0; i < tgls->childCount(); ++i) categoryToggles.emplace_back(parts::On<engine::Toggle>(tgls->GetChild(i)));
  if (auto* port = parts::ChildAt(transform(), "UI/View/Port/Content"))
    for (int i = 0; i < port->childCount(); ++i) lists.emplace_back(port->GetChild(i));
}

void EncyclopediaView::InitListener() {
  View::InitListener();
  if (backBtn)
    UIExtension::AddSound(backBtn.get(), "sound_effect_Cancel.ogg")->onClick.AddListener([this] {
      Close();
      ViewMgr::ShowView(ViewMap::MainView);
    });
  if (readAllBtn)
    UIExtension::AddSound(readAllBtn.get(), "sound_effect_Cancel.ogg")->onClick.AddListener([this] { ReadAll(); });
  for (size_t i = 0; i < categoryToggles.size(); ++i) {
    engine::Toggle* toggle = categoryToggles[i].get();
    // A child without a toggle keeps its empty place in the vector, so the indexes of those after
    // it stay right.
    if (!toggle) continue;
    UIExtension::AddSound(toggle, "sound_effect_FlipTab.ogg", true)->onValueChanged.AddListener([this, i](bool on) {
      // The event also fires when a toggle goes off; ignoring that keeps the category being left
      // from being rebuilt.
      if (on) SwitchCategory(static_cast<int>(i));
    });
  }
  // Comes after the listeners are attached, so a change made here reaches SwitchCategory.
  if (!categoryToggles.empty() && categoryToggles[0]) categoryToggles[0]->isOn(true);
}

void EncyclopediaView::RemoveListener() {
  ExtendMethod::RemoveEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EncyclopediaView::RefreshNewTips)));
  View::RemoveListener();
}

void EncyclopediaView::SetData(std::any value) {
  View::SetData(value);
  auto given = DataAs<EncyclopediaViewModel>(value);
  // Without a usable model the screen falls back to a new one, whose default category is People,
  // index 0.
  model = given ? given : VModel::New<EncyclopediaViewModel>();
  const int idx = static_cast<int>(model->ContentType);
  // Nothing is drawn directly here: turning the toggle on runs its listener, which fills the list
  // through SwitchCategory.
  if (idx >= 0 && idx < static_cast<int>(categoryToggles.size()) && categoryToggles[idx])
    categoryToggles[idx]->isOn(true);
  else
    engine::console::Warning("EncyclopediaView: no category " + std::to_string(idx));
  // Activities are the last category, so the bar is scrolled to its far end to bring their toggle
  // into view.
  if (model->ContentType == EncyclopediaType::Activiy && categoryBar) categoryBar->horizontalNormalizedPosition(1);
}

void EncyclopediaView::OnEnabled() {
  View::OnEnabled();
  // Called from here so that the marks on the toggles are weighed at every enabling; events sent
  // while the screen was disabled did not reach it.
  OnStart();
  // The swing on opening runs without the switch background, which SwitchCategory alone turns on.
  Show(switchBg.get(), false);
  TurnContent();
  ExtendMethod::AddEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EncyclopediaView::RefreshNewTips)));
}

void EncyclopediaView::OnDisabled() {
  ExtendMethod::RemoveEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EncyclopediaView::RefreshNewTips)));
  View::OnDisabled();
}

void EncyclopediaView::OnStart() {
  View::OnStart();
  RefreshNewTips(0);
}

// The content swings in from 30 degrees; the switch background covers it while it turns.
void EncyclopediaView::TurnContent() {
  if (!content) return;
  // Ends a swing still running from a quick earlier switch, so that two tweens do not turn the
  // same content at once.
  engine::Tweens::Kill(content.get());
  content->localEulerAngles({0, 0, 30});
  // The tween outlives this call by 0.3 seconds, so its callback holds a checked reference in case
  // the view is gone by then.
  engine::Ref<EncyclopediaView> self(this);
  engine::DoLocalRotate(content.get(), {0, 0, 0}, 0.3f)->OnComplete([self] {
    if (self) Show(self->switchBg.get(), false);
  });
}

void EncyclopediaView::SwitchCategory(int idx) {
  // The new list is built before the swing starts, so the content turns in already filled.
  RefreshContent(idx);
  Show(switchBg.get(), true);
  TurnContent();
}

void EncyclopediaView::ReadAll() {
  // AddSeenInfo sends the unseen ids in one packet and then raises an event for each, which clears
  // the marks on cards and toggles.
  if (auto service = EncyclopediaService::gi()) service->AddSeenInfo(service->GetAllNotSeenInfo());
}

void EncyclopediaView::RefreshContent(int idx) {
  if (idx < 0 || idx >= static_cast<int>(lists.size()) || !lists[idx]) {
    engine::console::Warning("EncyclopediaView: no list for category " + std::to_string(idx));
    return;
  }
  std::vector<std::shared_ptr<WikiTitleModel>> rows;
  // Categories count from 0 and the table's Type from 1, so index 4, history, reads the rows of
  // Type 5.
  if (auto table = WikiTitleDB::gi())
    for (const auto& row : table->GetDatasByProperty("Type", idx + 1))
      if (row) rows.push_back(row);
  auto service = EncyclopediaService::gi();
  auto unlocked = [&](int titleId) { return service && service->InfoListDict.Contains(titleId); };
  // Countries and histories list unlocked titles first. With ids 1, 2 and 3 of which 1 is locked,
  // they show 2, 3, 1, while the other categories show 1, 2, 3.
  const bool unlockedFirst = idx == 3 || idx == 4;
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    if (unlockedFirst && unlocked(a->Id) != unlocked(b->Id)) return unlocked(a->Id);
    return a->Id < b->Id;
  });
  // Indexes 0 to 2 share the role card, 4 has the history card, and 3 and 5, countries and
  // activities, use the country card.
  const char* itemPath = idx <= 2 ? kRoleItem : idx == 4 ? kHistoryItem : kCountryItem;
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(itemPath);
  // Cleared before the template check, so a failed load leaves no titles of the former category
  // behind.
  CurTypeTitleModelList.clear();
  if (!prefab) {
    engine::console::Error(std::string("EncyclopediaView: no card template ") + itemPath);
  } else {
    auto cards = ScrollViewUtil::CreatePrefab<EoTitleCard>(nullptr, lists[idx].get(), prefab, static_cast<int>(rows.size()));
    // Bounded by both sizes, in case fewer cards come back than there are rows.
    for (size_t i = 0; i < rows.size() && i < cards.size(); ++i) {
      auto shown = std::make_shared<EoTitleItemModel>();
      shown->ContentType = idx + 1;
      // Taken before the model is added, so an unlocked title gets its own position. For unlocked,
      // locked, unlocked the indexes are 0, 1, 1, and the third title indeed lands at 1.
      shown->Index = static_cast<int>(CurTypeTitleModelList.size());
      shown->Cfg = rows[i];
      if (service)
        if (const auto* entries = service->InfoListDict.Find(rows[i]->Id)) shown->InfoList = *entries;
      // Locked() reads InfoList, so the list has to be filled in before this test.
      if (!shown->Locked()) CurTypeTitleModelList.push_back(shown);
      // The card and CurTypeTitleModelList share the same model object.
      if (cards[i]) cards[i]->SetData(shown);
    }
  }
  // Depends on the table's rows, not on unlocks: a category of locked titles still shows its cards
  // and no hint.
  Show(noTips.get(), rows.empty());
}

void EncyclopediaView::RefreshNewTips(int) {
  // The marks are hidden first and then shown where needed, since one unseen entry is enough to
  // light a category and no single event tells that none is left.
  for (auto& toggle : categoryToggles)
    if (toggle) Show(ObjectAt(toggle->transform(), "New"), false);
  auto service = EncyclopediaService::gi();
  auto titles = WikiTitleDB::gi();
  if (!service || !titles) return;
  // Reads the service's live lists, so a freshly pushed entry marks its category even though the
  // cards hold older copies.
  for (const auto& [titleId, entries] : service->InfoListDict) {
    auto row = titles->GetDataById(titleId);
    if (!row || row->Type == 6) continue;
    const bool notSeen = std::any_of(entries.begin(), entries.end(), [&](int id) { return !service->InfoIsSeen(id); });
    // Type 4 lights toggle 3; a Type outside the toggles' range lights nothing.
    const int category = row->Type - 1;
    if (notSeen && category >= 0 && category < static_cast<int>(categoryToggles.size()) && categoryToggles[category])
      Show(ObjectAt(categoryToggles[category]->transform(), "New"), true);
  }
}

}  // namespace varel::game::ui
