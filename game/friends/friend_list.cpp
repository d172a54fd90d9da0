/*
 * Fills the friend screen's list area: rows for friends, applications or a search result, plus the
 * sort control and the search field. SetType picks the status and lays out the header, then
 * Refresh copies the matching records out of the service's model and starts LoadRows, which fills
 * pooled rows through FriendItem::SetData. Row buttons go to FriendService or the popup, and
 * changes come back as Messenger notices that lead to RemoveItem or a new Refresh. loadCounter
 * ties a running LoadRows to the newest Refresh. InitView has to run for the sort and search
 * controls to respond.
 */
#include "game/friends/friend_list.h"

#include <charconv>
#include <memory>

#include "account/setting_service.h"
#include "config/tables/profile_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/friends/friend_parts.h"
#include "game/friends/friend_profile.h"
#include "game/friends/friend_service.h"
#include "game/friends/friend_view.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::FriendHead, engine::Component) {
  using H = varel::game::ui::FriendHead;
  t.Field("frame", &H::frame);
  t.Field("icon", &H::icon);
}
ENGINE_REGISTER(varel::game::ui::FriendItem, engine::Component) {
  using I = varel::game::ui::FriendItem;
  t.Field("head", &I::head);
  t.Field("nameText", &I::nameText);
  t.Field("title", &I::title);
  t.Field("level", &I::level);
  t.Field("signature", &I::signature);
  t.Field("lastLogin", &I::lastLogin);
  // delete is a C++ keyword, so the member carries an underscore while the registered name does
  // not.
  t.Field("delete", &I::delete_);
  t.Field("no", &I::no);
  t.Field("yes", &I::yes);
  t.Field("add", &I::add);
  t.Field("goProfile", &I::goProfile);
  t.Field("activeIcon", &I::activeIcon);
  t.Field("package", &I::package);
  t.Method("GoProfile", &I::GoProfile);
  t.Method("Delete", &I::Delete);
  t.Method("ReplyFriend", &I::ReplyFriend);
  t.Method("AddFriend", &I::AddFriend);
  t.Method("CollectPackage", &I::CollectPackage);
}
ENGINE_REGISTER(varel::game::ui::FriendSortDropdown, engine::Dropdown) {}
ENGINE_REGISTER(varel::game::ui::FriendList, engine::Component) {
  using L = varel::game::ui::FriendList;
  t.Field("scroll", &L::scroll);
  t.Field("friendTop", &L::friendTop);
  t.Field("applyTop", &L::applyTop);
  t.Field("splitL_apply", &L::splitL_apply);
  t.Field("splitL_search", &L::splitL_search);
  t.Field("friendTopObj", &L::friendTopObj);
  t.Field("applyTopObj", &L::applyTopObj);
  t.Field("dropdown", &L::dropdown);
  t.Field("dropDownCurrent", &L::dropDownCurrent);
  t.Field("searchInput", &L::searchInput);
  t.Field("applySplitLine", &L::applySplitLine);
  t.Field("listName", &L::listName);
  t.Field("applyLimit", &L::applyLimit);
  t.Field("myUID", &L::myUID);
  t.Field("pageTitle", &L::pageTitle);
  t.Field("pageSubTitle", &L::pageSubTitle);
  t.Field("duve", &L::duve);
  t.Method("GoSearch", &L::GoSearch);
  t.Method("CopyBtn", &L::CopyBtn);
  t.Method("CollectAllPackage", &L::CollectAllPackage);
  // The registered SetType is the version taking an int; the enum version is for C++ callers.
  t.Method("SetType", &L::SetTypeByIndex);
  // Refresh has two overloads, so the cast picks the one without arguments.
  t.Method("Refresh", static_cast<void (L::*)()>(&L::Refresh));
  t.Method("SetScrollPos", &L::SetScrollPos);
}

namespace varel::game::ui {

using namespace friend_parts;

namespace {

// Text ids of the sort options, indexed by the number of a FriendService::SortOrder; SetDropDown
// reads exactly indices 0 to 3.
constexpr int kSortTexts[] = {2269, 2270, 2271, 2272};

}  // namespace

// ---- avatar

void FriendHead::SetData(int head, int frameID, uint32_t uid, bool isSelf) {
  if (frame) frame->sprite(SpriteLoader::loadHeadFramePic(frameID));
  if (isSelf) {
    auto settings = SettingService::gi();
    // The own head ignores the head argument and takes the current avatar from the settings, or
    // image 0 when there is no settings service.
    if (icon) icon->sprite(SpriteLoader::loadHeadImagePic(settings ? settings->GetCurHeadImageID() : 0));
    return;
  }
  if (!IsOwnPicture(head)) {
    if (icon) icon->sprite(SpriteLoader::loadHeadImagePic(head));
    return;
  }
  // Another player's own picture comes from the avatar host: 0 once cached here, 9999 when fetched anew.
  auto service = FriendService::gi();
  if (!service) return;
  // A kept picture comes at once, into a head not shown yet too (a popup's, filled before it opens); a
  // fetched one only while the head's opening is the one shown.
  Opening<FriendHead> self = this;
  // Shared with the callback, which can outlive this call. It is still false if GetHeadSprite
  // answers before returning, and true for an answer that comes later.
  auto waiting = std::make_shared<bool>(false);
  service->GetHeadSprite(uid, CallBack<engine::Sprite*>([self, waiting](engine::Sprite* picture) {
                           FriendHead* target = *waiting ? self.get() : self.screen();
                           if (target && target->icon && picture) target->icon->sprite(picture);
                         }),
                         head == kOwnPictureAvatarId);
  *waiting = true;
}

// Swaps only the picture, without a new SetData, so the frame stays as it is; the uid is not used.
void FriendHead::ChangeSelfHead(int id, uint32_t /*uid*/) {
  if (icon) icon->sprite(SpriteLoader::loadHeadImagePic(id));
}

void FriendHead::ChangeSelfFrame(int id) {
  if (frame) frame->sprite(SpriteLoader::loadHeadFramePic(id));
}

// ---- a row

void FriendItem::SetData(const FriendMsgData& data, FriendItemType type, bool isFade) {
  // The row remembers whose it is: its buttons act on this uid and FriendList::GetItemByUID
  // searches by it.
  uid = data.account_id();
  SetText(nameText.get(), data.name());
  SetText(title.get(), FriendService::GetTitleFromFriendData(data));
  SetText(level.get(), "Lv:" + std::to_string(data.level()));
  SetText(signature.get(), data.signature());
  parts::Show(activeIcon.get(), data.today_active());
  // The type settles which buttons a row has: an application gets yes and no, a search result gets
  // add, a friend gets delete.
  parts::Show(no.get(), type == FriendItemType::APPLYITEM);
  parts::Show(yes.get(), type == FriendItemType::APPLYITEM);
  parts::Show(add.get(), type == FriendItemType::SEARCHITEM);
  parts::Show(delete_.get(), type == FriendItemType::FRIENDITEM);
  auto service = FriendService::gi();
  // A friend row shows either the package button or the profile button, never both; the other two
  // row types show neither.
  const bool packageReady =
      type == FriendItemType::FRIENDITEM && service && service->canCollectActivePackage(data.account_id());
  parts::Show(package.get(), packageReady);
  parts::Show(goProfile.get(), type == FriendItemType::FRIENDITEM && !packageReady);
  // Only friend rows pass on the online state. An application or search row is built from the last
  // online time, even if its record says the player is online.
  const bool online = type == FriendItemType::FRIENDITEM && data.is_online();
  SetText(lastLogin.get(), FriendService::BuildTimeText(data.last_online_time(), online));
  if (head) head->SetData(data.profile(), data.profile_circle(), data.account_id(), false);

  auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (group) {
    // Rows are reused, so a fade from an earlier filling may still be running and would go on
    // changing the alpha set below.
    engine::Tweens::Kill(group);
    if (isFade) {
      group->alpha(0);
      engine::DoFade(group, 1.0f, 0.5f);
    } else {
      // Needed even without a fade: HideAll may have left this row at alpha 0.
      group->alpha(1);
    }
  }
  if (lastLogin) {
    // Order and positions of the login text are set at each filling, so moving it in the template
    // has no lasting effect.
    engine::Transform* at = lastLogin->transform();
    at->SetAsLastSibling();
    if (auto* rt = lastLogin->gameObject()->rectTransform()) rt->anchoredPosition({-388, -104.5f});
    if (at->childCount() > 0)
      if (auto* first = at->GetChild(0)->gameObject()->rectTransform()) first->anchoredPosition({-15.2f, -10.5f});
  }
}

// Hands the row's uid to the friend screen, which switches to the profile card; without an open
// view only the sound plays.
void FriendItem::GoProfile() {
  Sound("sound_effect_ClickLong.ogg");
  if (auto* view = FriendView::Open()) view->GoProfile(uid);
}

void FriendItem::Delete() {
  Sound("sound_effect_ClickLong.ogg");
  auto* view = FriendView::Open();
  if (!view || !view->popup) return;
  // Copied because the row is pooled: by the time the player confirms, it may show someone else,
  // and the deletion must still hit the friend asked about.
  const uint32_t target = uid;
  view->popup->ShowDeletConfirm(CallBack<>([target] {
                                  if (auto service = FriendService::gi()) service->DeleteFriend(target);
                                }),
                                {}, target);
}

// Serves both the yes and the no button, told apart by isAccept. The row is not touched here;
// FriendList updates it when the service's notice arrives.
void FriendItem::ReplyFriend(bool isAccept) {
  Sound("sound_effect_ClickLong.ogg");
  if (auto service = FriendService::gi()) service->ReplyFriend(isAccept, uid);
}

void FriendItem::AddFriend() {
  Sound("sound_effect_ClickLong.ogg");
  if (auto service = FriendService::gi()) service->AddFriend(uid);
}

void FriendItem::CollectPackage() {
  // The buttons are swapped before the service answers, so the package cannot be pressed a second
  // time meanwhile. The callback does not swap them back; the next SetData asks the service again.
  parts::Show(package.get(), false);
  parts::Show(goProfile.get(), true);
  if (auto service = FriendService::gi())
    service->CollectSinglePackage(uid, CallBack<FriendService::Rewards>(
                                           [](FriendService::Rewards rewards) { FriendService::ShowRewards(rewards); }));
}

// ---- the sort control

void FriendSortDropdown::Show() {
  // The base opens the list first, because listObject() and its option rows are read right after.
  engine::Dropdown::Show();
  engine::GameObject* list = listObject();
  engine::Transform* content = list ? list->transform()->Find("Viewport/Content") : nullptr;
  if (!content) return;
  engine::Ref<FriendSortDropdown> self(this);
  for (engine::Transform* child : content->children()) {
    auto* toggle = child->gameObject()->GetComponent<engine::Toggle>();
    if (!toggle) continue;
    // The base's listeners are replaced by one that leads to OnSelectItemEx. Switching the toggle
    // off silently beforehand makes a click on the current option a change to on, like a click on
    // the others.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->SetIsOnWithoutNotify(false);
    engine::Ref<engine::Toggle> ref(toggle);
    toggle->onValueChanged.AddListener([self, ref](bool) {
      if (self && ref) self->OnSelectItemEx(ref.get());
    });
  }
}

void FriendSortDropdown::OnSelectItemEx(engine::Toggle* toggle) {
  if (!toggle) return;
  // An option switched off by a click is turned on again, and that change fires the listener anew;
  // returning here keeps the choice from being reported twice.
  if (!toggle->isOn()) {
    toggle->isOn(true);  // comes back here once, on
    return;
  }
  engine::Transform* row = toggle->transform();
  engine::Transform* content = row->parent();
  // The content's first row is the list's hidden item template, not an option.
  const int index = row->GetSiblingIndex() - 1;
  // With the template row at sibling 0, option 2 sits at sibling 3. The template itself gives -1
  // and is refused here, as is a row past the options.
  if (!content || index < 0 || index >= static_cast<int>(options.size())) return;
  engine::Ref<FriendSortDropdown> self(this);
  // The option already current is reported directly, since setting the same value is no change,
  // and OnSortChosen must still hear of it to flip the direction.
  if (index == value()) onValueChanged.Invoke(index);
  else value(index);
  // The listeners just run may have destroyed this dropdown, so the reference is tested before the
  // list is closed.
  if (self) Hide();
}

void FriendSortDropdown::OnPointerClick(engine::PointerEventData& data) {
  // Other mouse buttons do nothing. The Show called here is this class's own, so the list opens
  // with the replaced listeners.
  if (data.button != engine::InputButton::Left) return;
  Show();
}

// ---- the list

engine::GameObject* FriendList::ItemPrefab() {
  // Loaded on first need and kept. A failed load leaves itemPrefab empty, so the next call tries
  // again.
  if (!itemPrefab)
    if (auto resources = ResourceManager::gi()) itemPrefab = resources->LoadResources<engine::GameObject>(kItemPrefab);
  return itemPrefab.get();
}

bool FriendList::ParseUid(const std::string& text, uint32_t& uid) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars stops at the first foreign character and reports overflow: "42" gives 42, "42a"
  // fails because ptr stops before last, and "4294967296" fails as out of range. For "42a" uid has
  // already been written, so callers must go by the result, not by uid.
  auto [ptr, ec] = std::from_chars(first, last, uid);
  return first != last && ec == std::errc() && ptr == last;
}

void FriendList::InitView() {
  // Lets callers run this at each opening; a second pass would add the sort and search listeners
  // again.
  if (inited) return;
  inited = true;
  if (auto service = FriendService::gi()) service->IsSortingIncrease(false);
  // 1 is the top of the scroll area and 0 the bottom.
  friendListPos = applyListPos = 1;
  if (dropdown) {
    engine::Ref<FriendList> self(this);
    dropdown->onValueChanged.AddListener([self](int index) {
      if (self) self->OnSortChosen(index);
    });
  }
  SetDropDown(static_cast<int>(FriendService::SortOrder::AddTime));
  SetText(myUID.get(), std::to_string(AuthProcessor::ID));
  searchBtn = parts::Part<engine::Button>(this, "FriendTop/Search");
  if (searchInput && searchBtn) {
    engine::Ref<FriendList> self(this);
    auto follow = [self](const std::string& text) {
      uint32_t uid = 0;
      if (self && self->searchBtn) self->searchBtn->interactable(ParseUid(text, uid));
    };
    searchInput->onValueChanged.AddListener(follow);
    // onValueChanged reports only later edits, so the rule is applied once by hand to the text
    // already in the field.
    follow(searchInput->text());
  }
}

void FriendList::OnSortChosen(int index) {
  auto service = FriendService::gi();
  if (!service) return;
  // ChangeSortOrder settles both order and direction, so the lines below read them back from the
  // service instead of using index.
  service->ChangeSortOrder(static_cast<FriendService::SortOrder>(index));
  service->SortFriendList(service->CurrentSortOrder(), service->IsSortingIncrease());
  SetDropDown(static_cast<int>(service->CurrentSortOrder()));
  // Refresh copies the friends in the model's order, so the sorting has to be done before it.
  Refresh();
  // The old position means nothing in the new order, so the list starts again from its top.
  friendListPos = 1;
  SetScrollPos();
}

void FriendList::SetDropDown(int order) {
  auto service = FriendService::gi();
  if (!dropdown || !service) return;
  std::vector<engine::Dropdown::OptionData> options;
  for (int i = 0; i < 4; ++i) {
    const bool current = i == static_cast<int>(service->CurrentSortOrder());
    // For the current sort the option shows the reverse of the direction in force, which is what
    // choosing it again brings; the others show their default. Sorting downwards, the closed
    // control reads ↓ and the same entry in the open list reads ↑.
    const bool arrow = current ? !service->IsSortingIncrease()
                               : FriendService::GetDefaultOrder(static_cast<FriendService::SortOrder>(i));
    options.push_back({TextById(kSortTexts[i]) + GetArrowStr(arrow), {}});
  }
  dropdown->ClearOptions();
  dropdown->AddOptions(options);
  // The options are rebuilt in any case; an order outside 0 to 3 only leaves the caption of the
  // closed control as it was.
  if (order < 0 || order > 3) return;
  SetText(dropDownCurrent.get(), TextById(kSortTexts[order]) + GetArrowStr(service->IsSortingIncrease()));
}

// The number is cast unchecked and has to be 0, 1 or 2.
void FriendList::SetTypeByIndex(int status) { SetType(static_cast<FriendListStatus>(status)); }

// Changes the status, header and layout only; the rows stay those of the former status until the
// caller runs Refresh.
void FriendList::SetType(FriendListStatus status) {
  if (scroll) {
    // The position of the list being left is saved before currentStatus changes, so SetScrollPos
    // can bring it back later. A search has no saved position.
    if (currentStatus == FriendListStatus::FRIENDLIST) friendListPos = scroll->verticalNormalizedPosition();
    else if (currentStatus == FriendListStatus::APPLYLIST) applyListPos = scroll->verticalNormalizedPosition();
  }
  currentStatus = status;
  parts::Show(friendTopObj.get(), status == FriendListStatus::FRIENDLIST);
  parts::Show(applyTopObj.get(), status != FriendListStatus::FRIENDLIST);
  auto* area = scroll ? scroll->gameObject()->rectTransform() : nullptr;
  switch (status) {
    case FriendListStatus::FRIENDLIST:
      if (area) area->offsetMax({0, friendTop});
      SetText(pageTitle.get(), TextById(2254));
      if (duve) duve->SetReturnTextID(2341);
      // Returning to the friends drops the typed id, while going to the applications keeps it.
      if (searchInput) searchInput->text("");
      break;
    case FriendListStatus::APPLYLIST:
      if (area) area->offsetMax({0, applyTop});
      SetText(listName.get(), TextById(2273));
      SetText(pageTitle.get(), TextById(2255));
      parts::Show(applyLimit.get(), true);
      if (applySplitLine) applySplitLine->sizeDelta({splitL_apply, 2});
      if (duve) duve->SetReturnTextID(2342);
      break;
    // Shares title and header height with the applications. The empty notice gets no text here,
    // because Refresh does not show it for a search.
    case FriendListStatus::SEARCH:
      if (area) area->offsetMax({0, applyTop});
      SetText(listName.get(), TextById(2278));
      SetText(pageTitle.get(), TextById(2255));
      parts::Show(applyLimit.get(), false);
      if (applySplitLine) applySplitLine->sizeDelta({splitL_search, 2});
      break;
  }
}

void FriendList::Refresh(bool needAwait) {
  auto model = Model();
  if (!model) return;
  SetText(pageSubTitle.get(), TextById(2330) + std::to_string(model->friendList.size()) + "/50");
  // Holds shared pointers, not references into the model: LoadRows may run over many frames and
  // its records must outlive a removal from the model.
  std::vector<std::shared_ptr<FriendMsgData>> source;
  bool waiting = false;
  switch (currentStatus) {
    case FriendListStatus::FRIENDLIST:
      for (const auto& entry : model->friendList) source.push_back(entry->data);
      // Only the friend list can be built one row a frame; for the other two needAwait has no
      // effect.
      waiting = needAwait;
      break;
    case FriendListStatus::APPLYLIST:
      for (const auto& entry : model->friendApplyList) source.push_back(entry->data);
      SetText(applyLimit.get(), TextById(2274) + std::to_string(model->friendApplyList.size()) + "/10");
      break;
    case FriendListStatus::SEARCH:
      if (model->searchData) source.push_back(model->searchData);
      break;
  }
  // An empty search is no empty list: GoSearch refreshes before the answer is there.
  const bool empty = source.empty() && currentStatus != FriendListStatus::SEARCH;
  parts::Show(duve.get(), empty);
  if (empty && duve) engine::StartDetached(duve->Play());
  // Old contents vanish at once instead of being replaced row by row before the player's eyes;
  // SetData then fades each filled row in.
  if (waiting) HideAll();
  // Makes a LoadRows still under way stop at its next row. It must come before Load, which hands
  // the new number to the new routine.
  ++loadCounter;
  Load(std::move(source), waiting);
}

void FriendList::HideAll() {
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  for (engine::Transform* row : content->children())
    if (auto* group = row->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(0);
}

void FriendList::Load(std::vector<std::shared_ptr<FriendMsgData>> targetList, bool needAwait) {
  StartRoutine(LoadRows(std::move(targetList), needAwait, loadCounter));
}

engine::Routine FriendList::LoadRows(std::vector<std::shared_ptr<FriendMsgData>> list, bool waiting, int counter) {
  // Goes through all fifty slots, whatever the list's length: with 3 friends, rows 0 to 2 are
  // filled and 3 to 49 switched off. Entries past the fiftieth get no row.
  for (int i = 0; i < kSlots; ++i) {
    // The wait comes before the checks below, so each row sees what changed during that frame;
    // without waiting the loop runs through in one go.
    if (waiting) co_await engine::WaitFrames{1};
    if (loadCounter != counter) co_return;  // a newer build has begun
    engine::Transform* content = scroll ? scroll->content() : nullptr;
    if (!content) co_return;
    engine::GameObject* row = nullptr;
    // Existing rows are reused in sibling order, and new ones are made only while the pool is
    // short.
    if (i < content->childCount()) row = content->GetChild(i)->gameObject();
    else if (engine::GameObject* prefab = ItemPrefab()) row = engine::Instantiate(prefab, content, false);
    if (!row) co_return;
    if (i < static_cast<int>(list.size())) {
      if (!row->activeSelf()) row->SetActive(true);
      // The status doubles as the row type by its number, so FriendListStatus and FriendItemType
      // must keep the same values, 0 to 2.
      if (auto* item = row->GetComponent<FriendItem>())
        item->SetData(*list[i], static_cast<FriendItem::FriendItemType>(currentStatus), waiting);
    } else {
      row->SetActive(false);
    }
  }
}

void FriendList::SetScrollPos() {
  // The position is picked now, before ScrollTo waits, so a later change to the saved positions
  // does not affect this scroll.
  const float pos = currentStatus == FriendListStatus::FRIENDLIST  ? friendListPos
                    : currentStatus == FriendListStatus::APPLYLIST ? applyListPos
                                                                   : 1.0f;
  StartRoutine(ScrollTo(pos));
}

engine::Routine FriendList::ScrollTo(float pos) {
  // Scrolls a frame later, after the row changes made in this one.
  co_await engine::WaitFrames{1};
  if (scroll) scroll->verticalNormalizedPosition(pos);
}

void FriendList::RemoveItem(uint32_t uid) {
  FriendItem* item = GetItemByUID(uid);
  if (!item) return;
  item->gameObject()->SetActive(false);
  // Moved behind the others so that the rows still shown stay together at the front.
  item->transform()->SetAsLastSibling();
}

FriendItem* FriendList::GetItemByUID(uint32_t uid) {
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  if (!content) return nullptr;
  for (engine::Transform* row : content->children()) {
    // A row that is switched off keeps the uid of its last filling and must not be found by it.
    if (!row->gameObject()->activeSelf()) continue;
    if (auto* item = row->gameObject()->GetComponent<FriendItem>(); item && item->uid == uid) return item;
  }
  return nullptr;
}

void FriendList::GoSearch() {
  uint32_t uid = 0;
  if (!searchInput || !ParseUid(searchInput->text(), uid)) return;
  auto service = FriendService::gi();
  if (!service) return;
  // Dropping the former result first gives an empty page while the request runs; the FINDFRIEND
  // notice then refreshes it with the answer.
  service->model->searchData.reset();
  SetType(FriendListStatus::SEARCH);
  Refresh();
  SetScrollPos();
  service->FindFriend(uid);
}

void FriendList::CopyBtn() {
  if (auto service = FriendService::gi()) service->CopyUID(std::to_string(AuthProcessor::ID));
}

void FriendList::CollectAllPackage() {
  Sound("sound_effect_Cancel.ogg");
  auto service = FriendService::gi();
  if (!service) return;
  // With nothing to collect, the player gets a message and no request is sent.
  if (!service->canCollectAllActivePackage()) {
    PopupMessageManager::ShowInfo(2678);
    return;
  }
  Opening<FriendList> self = this;
  service->CollectAllPackage(CallBack<FriendService::Rewards>([self](FriendService::Rewards rewards) {
    // The rewards are shown even if this page has gone meanwhile; only the refresh needs it.
    FriendService::ShowRewards(rewards);
    if (self) self->Refresh();
  }));
}

// The two removal notices carry a uid and take out a single row, while the other three carry
// nothing and rebuild the list.
void FriendList::OnEnabled() {
  Messenger::AddEventListener(Notif::FRIENDREMOVE, this, CallBack<uint32_t>(ENGINE_BIND(this, FriendList::OnRemoved)));
  Messenger::AddEventListener(Notif::APPLYREMOVE, this, CallBack<uint32_t>(ENGINE_BIND(this, FriendList::OnRemoved)));
  Messenger::AddEventListener(Notif::FINDFRIEND, this, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
  Messenger::AddEventListener(Notif::FRIENDUPDATE, this, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
  Messenger::AddEventListener(Notif::APPLYUPDATE, this, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
}

// Has to mirror OnEnabled: same notices, same object, same methods, or a disabled list would still
// be called.
void FriendList::OnDisabled() {
  Messenger::RemoveEventListener(Notif::FRIENDREMOVE, CallBack<uint32_t>(ENGINE_BIND(this, FriendList::OnRemoved)));
  Messenger::RemoveEventListener(Notif::APPLYREMOVE, CallBack<uint32_t>(ENGINE_BIND(this, FriendList::OnRemoved)));
  Messenger::RemoveEventListener(Notif::FINDFRIEND, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
  Messenger::RemoveEventListener(Notif::FRIENDUPDATE, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
  Messenger::RemoveEventListener(Notif::APPLYUPDATE, CallBack<>(ENGINE_BIND(this, FriendList::OnChanged)));
}

}  // namespace varel::game::ui
