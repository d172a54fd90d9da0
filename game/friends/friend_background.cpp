/*
 * Turns a stored text into the card's background picture, and the player's choices back into such
 * a text. FriendPopupChangeBG lists the pictures, and its confirm hands a type and row id to
 * FriendBGHelper::SetBG, which draws the picture and keeps both values as fields. Between Open and
 * Close, FriendBGSelecter moves the frame, and ConfirmSetting joins the frame's height with those
 * fields into the text sent through FriendService. The panel needs Init, then LoadData, then
 * ResCheck, which ends by selecting the first tab. Its entries, sorted lists and currentID all
 * share one index.
 */
#include "game/friends/friend_background.h"

#include <algorithm>

#include "account/setting_service.h"
#include "config/tables/character_tables.h"
#include "config/tables/profile_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform_decl.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/friends/friend_parts.h"
#include "game/friends/friend_profile.h"
#include "game/friends/friend_service.h"
#include "game/friends/friend_view.h"
#include "game/missions/tab_button.h"
#include "game/story/cg_list_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::FriendBGHelper, engine::Component) {
  using H = varel::game::ui::FriendBGHelper;
  t.Field("needToClose", &H::needToClose);
  t.Field("selecter", &H::selecter);
  t.Field("confirmBtn", &H::confirmBtn);
  t.Field("bgRoot", &H::bgRoot);
  t.Field("targetImg", &H::targetImg);
  t.Method("ConfirmSetting", &H::ConfirmSetting);
}
ENGINE_REGISTER(varel::game::ui::FriendBGSelecter, engine::Component) {
  t.Field("m_isPrecision", &varel::game::ui::FriendBGSelecter::m_isPrecision);
}
ENGINE_REGISTER(varel::game::ui::FriendPopupChangeBG, engine::Component) {
  using P = varel::game::ui::FriendPopupChangeBG;
  t.Field("scroll", &P::scroll);
  t.Field("taps", &P::taps);
  t.Field("SharedBG", &P::SharedBG);
  t.Field("bgText", &P::bgText);
}

namespace varel::game::ui {

using namespace friend_parts;

namespace {

// Starts with one piece, so an empty text still gives one empty piece, and neighbouring separators
// keep their place: "1__5" gives "1", "" and "5".
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '_') pieces.emplace_back();
    else pieces.back() += c;
  }
  return pieces;
}

}  // namespace

// ---- the setting on the card

FriendBGHelper::Setting FriendBGHelper::Parse(const std::string& info) {
  Setting s;
  const auto pieces = Pieces(info);
  // An empty text counts as no pieces, although the split returns one.
  s.pieces = info.empty() ? 0 : static_cast<int>(pieces.size());
  if (s.pieces < 1) return s;
  s.typeText = pieces[0];
  auto type = Utils::TryParseInt(pieces[0]);
  auto id = s.pieces > 1 ? Utils::TryParseInt(pieces[1]) : std::nullopt;
  auto pos = s.pieces > 2 ? Utils::TryParseFloat(pieces[2]) : std::nullopt;
  s.type = type.value_or(0);
  s.id = id.value_or(0);
  s.idValid = id.has_value();
  s.pos = pos.value_or(0);
  // Tests that the three numbers were read, not that they differ from zero: "0_0_0" is usable,
  // while "0_7" has a valid id but is not usable for want of a position. Pieces after the third
  // are ignored.
  s.usable = type && id && pos;
  return s;
}

float FriendBGHelper::Aspect() {
  const int width = engine::device::ScreenWidth();
  // A screen without width gives 0 instead of a division by zero; callers then compute with a
  // canvas of no height.
  return width > 0 ? static_cast<float>(engine::device::ScreenHeight()) / static_cast<float>(width) : 0.0f;
}

// Adds half the canvas height to the saved offset. On a 1080 by 1920 screen that half is 960, so a
// saved -786.8 is drawn at 173.2. ConvertToSaver subtracts the same half, so the two must change
// together.
float FriendBGHelper::ConvertFromSaver(float saved) {
  engine::console::Log("screen szie:" + std::to_string(engine::device::ScreenHeight()) + " / " +
                       std::to_string(engine::device::ScreenWidth()));
  return Aspect() * 1080.0f * 0.5f + saved;
}

std::string FriendBGHelper::ConvertToSaver(float drawn) {
  return engine::FormatNumber(drawn - Aspect() * 1080.0f * 0.5f);
}

void FriendBGHelper::SetBG(const std::string& info) {
  Setting s = Parse(info);
  // The default replaces the whole setting, so a good type or id is not mixed with a default
  // position.
  if (!s.usable) s = Parse(kDefaultSetting);
  // Kept even when no row or picture is found below, because ConfirmSetting builds its text from
  // type and id.
  type = s.type;
  id = s.id;
  pos = s.pos;
  // A row naming no picture draws none, as a setting naming no row does.
  std::string path;
  if (type != 0) {
    auto cgs = CGListDB::gi();
    if (auto row = cgs ? cgs->GetDataById(id) : nullptr; row && !row->Image.empty())
      path = "Atlas/UI/EngageBg/" + row->Image + ".jpg";
  } else {
    auto images = BackgroundImageDB::gi();
    if (auto row = images ? images->GetDataById(id) : nullptr; row && !row->PicL.empty())
      path = "Atlas/UI/场景/" + row->PicL + ".jpg";
  }
  auto resources = ResourceManager::gi();
  engine::Sprite* picture = resources && !path.empty() ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  if (targetImg) {
    // Assigned even when null, so the picture of an earlier setting does not stay on screen.
    targetImg->sprite(picture);
    if (auto* rt = targetImg->gameObject()->rectTransform()) rt->anchoredPosition({0, ConvertFromSaver(pos)});
  }
  engine::console::Log(engine::FormatNumber(pos));
}

// Enters the placing mode: with the mask off the picture is no longer clipped to the card while
// the frame is moved. Each change here has its reverse in Close.
void FriendBGHelper::Open() {
  for (auto& part : needToClose) parts::Show(part.get(), false);
  if (auto* mask = bgRoot ? bgRoot->GetComponent<engine::SoftMask>() : nullptr) mask->enabled(false);
  parts::Show(selecter ? selecter->gameObject() : nullptr, true);
  parts::Show(confirmBtn.get(), true);
}

void FriendBGHelper::Close() {
  // Shows every listed part, whether or not it was visible before Open.
  for (auto& part : needToClose) parts::Show(part.get(), true);
  if (auto* mask = bgRoot ? bgRoot->GetComponent<engine::SoftMask>() : nullptr) mask->enabled(true);
  parts::Show(selecter ? selecter->gameObject() : nullptr, false);
  parts::Show(confirmBtn.get(), false);
}

void FriendBGHelper::ConfirmSetting() {
  const float frameY = selecter ? selecter->anchoredPosition().y : 0.0f;
  // The frame sits at 0 or below, and the picture is raised by as much as the frame was lowered.
  // On a 1080 by 1920 screen a frame at -300 means a picture drawn at 300, saved as 300 - 960 =
  // -660.
  const std::string text = ConvertToSaver(-frameY);
  engine::console::Log("pos" + text);
  const std::string setting = std::to_string(type) + "_" + std::to_string(id) + "_" + text;
  auto service = FriendService::gi();
  // Without the service nothing is sent and the placing mode stays open.
  if (!service) return;
  Opening<FriendBGHelper> self = this;
  // Whatever the answer, the placing ends with the new picture drawn; a refusal keeps the stored one. A
  // screen closed meanwhile still gets back the controls the placing hid.
  service->ChangePersonalData("", setting, CallBack<bool>([self, setting](bool) {
                                if (!self) {
                                  if (auto* helper = self.screen()) helper->Close();
                                  return;
                                }
                                self->SetBG(setting);
                                self->Close();
                              }));
  Sound("sound_effect_Photograph.ogg");
}

// ---- the frame

void FriendBGSelecter::OnFirstFrame() { m_rt = gameObject()->rectTransform(); }

void FriendBGSelecter::OnBeginDrag(engine::PointerEventData& data) {
  // A drag may need the transform before OnFirstFrame has stored it.
  if (!m_rt) m_rt = gameObject()->rectTransform();
  m_offset = engine::Vector3::zero();
  // In precision mode the distance between frame and pointer is kept, so the frame does not jump
  // when grabbed. With the frame at -400 and the pointer at 900 the offset is -1300, and a pointer
  // moved to 850 puts the frame at -450.
  if (m_isPrecision && m_rt) {
    const engine::Vector2 at = m_rt->anchoredPosition();
    m_offset = engine::Vector3(at.x - data.position.x, at.y - data.position.y, 0);
  }
  Follow(data);
}

void FriendBGSelecter::OnDrag(engine::PointerEventData& data) { Follow(data); }
void FriendBGSelecter::OnEndDrag(engine::PointerEventData& data) { Follow(data); }

void FriendBGSelecter::Follow(const engine::PointerEventData& data) {
  if (!m_rt) return;
  // The lowest place leaves 520 units of the canvas height: 1920 high gives -1920 + 520 = -1400.
  const float lowest = FriendBGHelper::Aspect() * -1080.0f + 520.0f;
  // On a screen with height below about 0.48 of its width, lowest turns positive. The inner min
  // then pins the frame at 0, since std::clamp is undefined when its lower bound exceeds the
  // upper.
  const float y = std::clamp(m_offset.y + data.position.y, std::min(lowest, 0.0f), 0.0f);
  m_rt->anchoredPosition({0, y});
}

// ---- the picture panel

void FriendPopupChangeBG::Init() {
  if (!itemPref)
    if (auto resources = ResourceManager::gi()) itemPref = resources->LoadResources<engine::GameObject>(kItemPrefab);
  cgList.clear();
  bgList.clear();
  // Despite its name this is an index into the list of the current tab, not a row id; -1 means
  // nothing is chosen.
  currentID = -1;
  view = FriendView::Open();
}

void FriendPopupChangeBG::LoadData() {
  cgList.clear();
  bgList.clear();
  auto cgService = CGListService::gi();
  const std::vector<int> unlocked = cgService ? cgService->UnlockCgIDs : std::vector<int>{};
  // A CG without a picture would be an entry showing nothing and a background drawing nothing.
  if (auto cgs = CGListDB::gi())
    for (const auto& row : cgs->GetAllData())
      if (row && !row->Image.empty())
        cgList.emplace_back(row, std::find(unlocked.begin(), unlocked.end(), row->Id) != unlocked.end());
  auto settings = SettingService::gi();
  auto owned = settings ? settings->GetOwnedBGList() : nullptr;
  if (auto images = BackgroundImageDB::gi())
    for (const auto& row : images->GetAllData())
      if (row) bgList.emplace_back(row, owned && std::find(owned->begin(), owned->end(), row->Id) != owned->end());
  // Unlocked before locked; the order inside each group stays as the table has it.
  const auto unlockedFirst = [](const auto& a, const auto& b) { return a.second && !b.second; };
  // Sorting has to come before the entries are filled, as an entry's index is its place in these
  // lists. Rows A locked, B unlocked, C locked, D unlocked become B, D, A, C.
  std::stable_sort(cgList.begin(), cgList.end(), unlockedFirst);
  std::stable_sort(bgList.begin(), bgList.end(), unlockedFirst);
  engine::Ref<FriendPopupChangeBG> self(this);
  // Tab 0 is the background images and tab 1 the CGs, the same numbers as the setting's type.
  for (int i = 0; i < 2 && i < static_cast<int>(taps.size()); ++i) {
    if (!taps[i]) continue;
    if (auto* button = taps[i]->GetComponent<engine::Button>()) {
      // Cleared first, so loading again does not make one tap select the tab twice.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([self, i] {
        if (self) self->SelectBGType(i);
      });
    }
    if (taps[i]->text) taps[i]->text->text(TextById(i == 0 ? 2281 : 2282));
  }
}

// Asks only for the unlocked CGs, then shows the panel on tab 0. It reads cgList and view, so Init
// and LoadData must have run.
void FriendPopupChangeBG::ResCheck(CallBack<> finishCallback) {
  std::vector<int> ids;
  for (const auto& [row, unlocked] : cgList)
    if (unlocked) ids.push_back(row->Id);
  engine::Ref<FriendPopupChangeBG> self(this);
  // The panel is hidden until the check ends: it is the screen's opening that must still be shown.
  Opening<FriendView> shown = view.get();
  auto finish = [self, shown, finishCallback] {
    if (!shown || !self) {
      // When the screen or panel is gone, only the popup's blocker is lowered; finishCallback is
      // not called, so callers cannot count on it.
      if (auto* screen = shown.screen(); screen && screen->popup) screen->popup->LowerIdleBlocker();
      return;
    }
    // The panel is activated before its entries are filled and before the caller is told.
    self->gameObject()->SetActive(true);
    self->SelectBGType(0);
    if (finishCallback) finishCallback();
  };
  auto downloader = ResourceDownloaderManager::gi();
  if (!downloader) return finish();
  // A failed download does not hold the panel back.
  downloader->ResourceCheck_CG(ids, CallBack<bool>([finish](bool) { finish(); }));
}

engine::GameObject* FriendPopupChangeBG::Entry(int index) const {
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  return content && index >= 0 && index < content->childCount() ? content->GetChild(index)->gameObject() : nullptr;
}

bool FriendPopupChangeBG::Unlocked(int index) const {
  // An index outside the list counts as locked, so a tap on such an entry is refused.
  if (currentType == 1) return index >= 0 && index < static_cast<int>(cgList.size()) && cgList[index].second;
  return index >= 0 && index < static_cast<int>(bgList.size()) && bgList[index].second;
}

void FriendPopupChangeBG::SelectBGType(int type) {
  parts::Show(SharedBG.get(), true);
  engine::Transform* frame = SharedBG ? SharedBG->transform() : nullptr;
  if (auto* button = parts::At<engine::Button>(frame, "Button")) {
    parts::Show(button, true);
    button->onClick.RemoveAllListeners();
    engine::Ref<FriendPopupChangeBG> self(this);
    button->onClick.AddListener([self] {
      if (self) self->ConfirmSelect();
    });
  }
  if (auto* caption = parts::At<engine::Text>(frame, "Button/Text")) caption->text(TextById(2280));
  if (bgText) bgText->text(TextById(2279));
  // Set before the entries are filled, because SetChildContent picks its picture source by
  // currentType.
  currentType = type;
  // Changing tab drops a choice not yet confirmed; the loop below selects again only the stored
  // background, if it belongs to this tab.
  currentID = -1;
  const int n = static_cast<int>(type == 1 ? cgList.size() : bgList.size());
  auto service = FriendService::gi();
  std::string current = service && service->model->selfData->data ? service->model->selfData->data->background() : "";
  if (current.empty()) current = FriendBGHelper::kDefaultSetting;
  const auto setting = FriendBGHelper::Parse(current);
  const int b = setting.type, c = setting.id;
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  while (content && itemPref && content->childCount() < n) engine::Instantiate(itemPref.get(), content, false);
  // Entries are shared by both tabs and only added when too few. With 12 entries from one tab and
  // 5 rows in the other, the first 5 are refilled and the remaining 7 hidden further down.
  for (int i = 0; i < n; ++i) {
    if (type == 1) {
      const auto& [row, unlocked] = cgList[i];
      if (b == 1 && c == row->Id) {
        SetChildContent(i, row->Type, kSelected, row->Id);
        currentID = i;
      } else {
        SetChildContent(i, row->Type, unlocked ? kAvailable : kLocked, row->Id);
      }
    } else {
      const auto& [row, owned] = bgList[i];
      if (b == 0 && c == row->Id) {
        SetChildContent(i, 0, kSelected, row->Id);
        currentID = i;
      } else {
        SetChildContent(i, 0, owned ? kAvailable : kLocked, row->Id);
      }
    }
    parts::Show(Entry(i), true);
  }
  for (int i = n; content && i < content->childCount(); ++i) parts::Show(Entry(i), false);
  for (int i = 0; i < static_cast<int>(taps.size()); ++i)
    if (taps[i]) taps[i]->SetActive(i == type);
  ConfirmFollowsChoice();
}

void FriendPopupChangeBG::ConfirmFollowsChoice() {
  // Confirming with nothing chosen does nothing, so the button takes no tap then.
  if (auto* button = parts::At<engine::Button>(SharedBG ? SharedBG->transform() : nullptr, "Button"))
    button->interactable(currentID >= 0);
}

// Here type only decides the mark and its text, and 0 hides the mark; the picture follows
// currentType. The dark tint is also set here alone, so ChangeChildState by itself does not alter
// it.
void FriendPopupChangeBG::SetChildContent(int index, int type, int state, int rowId) {
  ChangeChildState(index, state);
  engine::GameObject* entry = Entry(index);
  if (!entry) return;
  auto* image = entry->GetComponent<engine::Image>();
  if (image) {
    if (currentType == 1) {
      auto cgs = CGListDB::gi();
      auto row = cgs ? cgs->GetDataById(rowId) : nullptr;
      image->sprite(row && !row->SmallPicPath.empty() ? SpriteLoader::loadSmallCGContentSprite(*row) : nullptr);
    } else {
      image->sprite(SpriteLoader::loadSettingSmallBG(rowId));
    }
    image->color(state == kLocked ? engine::Color(0.3f, 0.3f, 0.3f, 1) : engine::Color::white());
  }
  parts::Show(parts::ObjectAt(entry->transform(), "mark"), type != 0);
  if (auto* mark = parts::At<engine::Text>(entry->transform(), "mark/markText"))
    mark->text(TextById(type == 1 ? 2283 : 2284));
}

void FriendPopupChangeBG::ChangeChildState(int index, int state) {
  if (index < 0) return;
  engine::GameObject* entry = Entry(index);
  if (!entry) return;
  parts::Show(parts::ObjectAt(entry->transform(), "Check"), state == kSelected);
  parts::Show(parts::ObjectAt(entry->transform(), "lock"), state == kLocked);
  if (auto* button = entry->GetComponent<engine::Button>()) {
    // The listener is replaced at each state change, so one tap runs once. It holds the index
    // rather than the row, and the row is looked up in the current tab's list when tapped.
    button->onClick.RemoveAllListeners();
    engine::Ref<FriendPopupChangeBG> self(this);
    button->onClick.AddListener([self, index] {
      if (self) self->ChildOnClick(index);
    });
  }
}

void FriendPopupChangeBG::ChildOnClick(int index) {
  if (!Unlocked(index)) {
    Sound("sound_effect_Cancel.ogg");
    PopupMessageManager::ShowInfo(currentType == 1 ? 2404 : 2406);
    return;
  }
  Sound("sound_effect_ClickShort.ogg");
  // A tap on the chosen entry clears the choice. With 3 chosen, tapping 5 frees 3 and selects 5;
  // tapping 5 again returns currentID to -1.
  if (index == currentID) {
    ChangeChildState(index, kAvailable);
    currentID = -1;
  } else {
    if (currentID >= 0) ChangeChildState(currentID, kAvailable);
    ChangeChildState(index, kSelected);
    currentID = index;
  }
  ConfirmFollowsChoice();
}

void FriendPopupChangeBG::ConfirmSelect() {
  if (currentID == -1) return;
  // Turns the index into a row id without a range check, relying on currentID having been set
  // against the present lists. After LoadData, SelectBGType must run before a confirm.
  const int chosen = currentType == 1 ? cgList[currentID].first->Id : bgList[currentID].first->Id;
  FriendView* screen = view ? view.get() : FriendView::Open();
  if (!screen) return;
  if (screen->bgHelper) {
    // Cancels the half height that ConvertFromSaver adds: on a 1080 by 1920 screen -960 + 960
    // draws the new picture at 0. Nothing is sent here; the choice is stored only by
    // ConfirmSetting.
    const float drawnAtTop = FriendBGHelper::Aspect() * 1080.0f * -0.5f;
    screen->bgHelper->SetBG(std::to_string(currentType) + "_" + std::to_string(chosen) + "_" +
                            engine::FormatNumber(drawnAtTop));
  }
  if (screen->popup) screen->popup->btnOnClick(true);
}

void FriendPopupChangeBG::OnDisabled() {
  if (SharedBG && SharedBG->activeSelf()) SharedBG->SetActive(false);
  // The frame is the badge panel's too: its confirm is left as that panel expects it.
  if (auto* button = parts::At<engine::Button>(SharedBG ? SharedBG->transform() : nullptr, "Button")) {
    button->onClick.RemoveAllListeners();
    button->interactable(true);
  }
  for (auto& tap : taps)
    if (auto* button = tap ? tap->GetComponent<engine::Button>() : nullptr) button->onClick.RemoveAllListeners();
}

}  // namespace varel::game::ui
