// The four sign-in pages of the bulletin screen: each scrolls to its day and, for a grant not shown yet,
// stamps today's cell and then shows what was granted. `toggleLock` holds while a page animates.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "config/level_walk.h"
#include "config/tables/activity_tables.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/notices/view_parts.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/versions_control.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {

namespace {

using notices::At;
using notices::ConstantText;
using notices::ConstantValue;
using notices::ObjectAt;
using notices::Show;
using notices::TwoDigits;
using ui::UIGameItem;
constexpr const char* kStampSound = "sound_effect_ItemDown.ogg";
// The recharge id that BuyMonthCard passes on when the player buys.
constexpr int kMonthCardRecharge = 1001;


// A part the page cannot do without: its absence fails the opening, which closes the screen.
template <class T>
T* Need(engine::Transform* root, const std::string& path) {
  T* part = At<T>(root, path);
  if (!part) throw std::runtime_error("BulletinSignView: no " + path);
  return part;
}

// For labels the page can do without: a missing one is skipped, where Need would throw.
void SetPartText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

void ShowRewards(const std::vector<std::shared_ptr<PTGameElement>>& granted) {
  // The elements are copied by value and null entries dropped, so the caller may clear its own
  // list right afterwards, as ShowCalenderInfo does.
  std::vector<PTGameElement> elements;
  for (const auto& element : granted)
    if (element) elements.push_back(*element);
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Resource::GetResource(elements)});
}

std::vector<int> RewardIds(int rewardGroupId) {
  auto groups = RewardGroupDB::gi();
  auto group = groups ? groups->GetDataById(rewardGroupId) : nullptr;
  // A missing row ends the opening of the page instead of showing a day without its rewards.
  if (!group) throw std::runtime_error("no RewardGroup row " + std::to_string(rewardGroupId));
  return Utils::ParseEncodedIntArray(group->RewardId);
}

// The item icons under "Awards": icon k shows reward id k, the others are hidden.
void ShowAwards(const std::vector<UIGameItem*>& icons, const std::vector<int>& ids, bool init) {
  // Ids beyond the number of icons are not shown: 3 icons and 5 ids show the first three.
  for (size_t k = 0; k < icons.size(); ++k) {
    Show(icons[k]->gameObject(), k < ids.size());
    if (k >= ids.size()) continue;
    if (init) icons[k]->Init();
    icons[k]->WithRewardId(ids[k])->WithClothinTipsView()->WithBelongingTag();
  }
}

std::vector<UIGameItem*> Awards(engine::Transform* cell) {
  std::vector<UIGameItem*> icons;
  engine::Transform* awards = cell ? cell->Find("Awards") : nullptr;
  if (!awards) return icons;
  // Looks at direct children only and skips those without a UIGameItem; a cell with no "Awards"
  // part gives an empty list.
  for (engine::Transform* child : awards->children())
    if (auto* icon = child->gameObject()->GetComponent<UIGameItem>()) icons.push_back(icon);
  return icons;
}

// Returns at least one part, so callers may index [0] without a check: an empty text gives one
// empty part, and "3|5|" gives "3", "5" and an empty last one.
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t cut = text.find(separator, at);
    parts.push_back(text.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
    if (cut == std::string::npos) return parts;
    at = cut + 1;
  }
}

// The whole text must be a number: "12" passes, while "12a" and " 12" fail. After a failure `out`
// may still have been written ("12a" leaves 12), so test the result before using it.
bool ReadInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && ptr == end && !text.empty();
}

// The drop row named by the first "|" part of a drop group's `DropId`.
std::shared_ptr<DropModel> FirstDrop(int dropGroupId) {
  auto groups = DropGroupDB::gi();
  auto group = groups ? groups->GetDataById(dropGroupId) : nullptr;
  auto drops = DropDB::gi();
  int dropId = 0;
  if (!group || !drops || !ReadInt(SplitText(group->DropId, '|')[0], dropId)) return nullptr;
  return drops->GetDataById(dropId);
}

}  // namespace

// Both arguments count from 1. With today 3, day 2 gives 0 (past), day 3 gives 1 (today) and day 4
// gives 2 (still ahead).
int BulletinSignView::FindState(int today, int index) {
  if (index > today) return 2;
  return index == today ? 1 : 0;
}

// A calendar cell has one icon, so the first id of the group is enough: "501|502" gives 501. An
// unreadable id is logged and becomes 0, while a missing row throws.
int BulletinSignView::GetReward(int rewardGroupId) {
  auto groups = RewardGroupDB::gi();
  auto group = groups ? groups->GetDataById(rewardGroupId) : nullptr;
  if (!group) throw std::runtime_error("no RewardGroup row " + std::to_string(rewardGroupId));
  int id = 0;
  if (!ReadInt(SplitText(group->RewardId, '|')[0], id)) {
    engine::console::Error("每日签到reward解析错误");
    return 0;
  }
  return id;
}

// Goes down to the hour and no further. The texts stand after the numbers, so the year comes first
// and the last text follows the hour.
std::string BulletinSignView::DateText(int64_t seconds) {
  const DateTime time = Utils::ConvertIntDateTime(static_cast<double>(seconds));
  return std::to_string(time.Year()) + ui::TextById(2242) + TwoDigits(time.Month()) + ui::TextById(2243) +
         TwoDigits(time.Day()) + ui::TextById(2244) + TwoDigits(time.Hour()) + ui::TextById(2371);
}

// Lays the stamp over the icon and reveals the icon when the stamp's effect ends. The callback
// runs on both paths, at once when a part is missing, because callers release `toggleLock` in it.
void BulletinSignView::PlayMarkAnim(UIScaleEffect* mark, engine::GameObject* icon, CallBack<> callback) {
  if (!mark || !icon) {
    Show(icon, true);
    callback();
    return;
  }
  Show(mark->gameObject(), true);
  // The stamp is not a child of the cell, so it takes the icon's position at this moment. Callers
  // with a scroll effect therefore start it from the end of the scroll; a stamp placed earlier
  // would stay behind as the list moved.
  mark->transform()->position(icon->transform()->position());
  // The effect can outlast the screen, so both objects are held by Ref and tested when it ends.
  engine::Ref<UIScaleEffect> stamp = mark;
  engine::Ref<engine::GameObject> target = icon;
  mark->StartEffect(CallBack<>([stamp, target, callback] {
    if (stamp) stamp->gameObject()->SetActive(false);
    if (target) target->SetActive(true);
    callback();
  }));
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kStampSound);
}

// ---- activity sign-in

void BulletinSignView::SetActivitySignItem(engine::GameObject* cell, int index, const ContinuityActivityModel& row,
                                           int state) {
  // A cell carries two looks, BgCur for today and BgNormal for other days. The state picks which
  // set of labels is written, and the tick of the unused set is hidden, since cells are reused
  // between openings.
  engine::Transform* t = cell->transform();
  Show(ObjectAt(t, "BgCur"), state == 1);
  Show(ObjectAt(t, "BgCur/IconGot"), state == 1);
  Show(ObjectAt(t, "BgNormal/IconGot"), state == 0);
  const char* stateText = state == 1 ? "BgCur/DayBg/Got" : "BgNormal/DayBg/State";
  const char* dayText = state == 1 ? "BgCur/DayBg/Day" : "BgNormal/DayBg/Day";
  SetPartText(At<engine::Text>(t, stateText), ui::TextById(state == 2 ? 2130 : 2129));
  std::string label = ui::TextById(2642);
  // The first "<day>" in the text, 5 characters long, is replaced by the day counted from 1, so
  // index 0 reads as 1. A text without the mark is shown as it is.
  if (const size_t at = label.find("<day>"); at != std::string::npos) label.replace(at, 5, std::to_string(index + 1));
  SetPartText(At<engine::Text>(t, dayText), label);
  // Days are split by "|" and the second "_" part of a day is its reward group: in "1_501|1_502",
  // index 1 gives group 502. A day past the end of the list leaves `ids` empty, which hides its
  // icons; a listed day that cannot be read throws.
  const auto days = SplitText(row.ActivityReward, '|');
  std::vector<int> ids;
  if (index < static_cast<int>(days.size())) {
    const auto item = SplitText(days[index], '_');
    int group = 0;
    if (item.size() < 2 || !ReadInt(item[1], group))
      throw std::runtime_error("bad ActivityReward day " + std::to_string(index + 1));
    ids = RewardIds(group);
  }
  ShowAwards(Awards(t), ids, false);
}

void BulletinSignView::OpenActivitySign(int pageIndex) {
  // An index outside the page list throws here, as the missing rows further down do.
  const auto& page = model->pageList.at(pageIndex);
  engine::console::Log("Showing Activity index:" + std::to_string(pageIndex) + " id:" + std::to_string(page.id));
  auto data = BulletinSignService::gi();
  auto tracks = ContinuityActivityDB::gi();
  auto summaries = ActivitySummaryDB::gi();
  auto row = tracks ? tracks->GetDataById(page.id) : nullptr;
  auto summary = summaries ? summaries->GetDataById(page.id) : nullptr;
  if (!data || !row || !summary) throw std::runtime_error("no sign-in rows for activity " + std::to_string(page.id));
  const SignData* found = data->activitySignData.Find(page.id);
  if (!found) throw std::runtime_error("no sign-in track " + std::to_string(page.id));
  const SignData& track = *found;
  // Held to at least 1 so that the clamp below has a valid range and there is a cell for today.
  // With a target of 7, a total of 9 becomes day 7 and a total of 0 becomes day 1.
  const int target = std::max(row->Target, 1);
  const int day = std::clamp(track.TotalDay, 1, target);

  activityRoot = ObjectAt(transform(), "ActivitySign");
  activityScroll = Need<engine::ScrollRect>(transform(), "ActivitySign/View");
  if (!activityFlag) activityFlag = At<UIScaleEffect>(transform(), "ActivitySign/View/Mark");
  if (auto* banner = At<engine::Image>(transform(), "ActivitySign/Top/Banner")) banner->sprite(ui::LoadSprite(summary->Pic));
  SetPartText(At<engine::Text>(transform(), "ActivitySign/Top/Text"),
          DateText(summary->ActivityBeginDate) + "-" + DateText(summary->ActivityEndDate));

  engine::Transform* content = activityScroll->content();
  if (!content) throw std::runtime_error("BulletinSignView: no activity list");
  // The template is kept for later openings. Failing to load it matters only when cells have to be
  // added, so the error is raised there.
  if (!signItemPrefab_) {
    auto resources = ResourceManager::gi();
    signItemPrefab_ = resources ? resources->LoadResources<engine::GameObject>("Prefabs/UI/BulletinSign/SignItem.prefab") : nullptr;
  }
  const int existing = content->childCount();
  // Cells from an earlier opening are reused. With a target of 7, ten existing cells leave the
  // last three hidden, and five existing cells get two more.
  for (int i = 0; i < std::max(existing, target); ++i) {
    engine::GameObject* cell = nullptr;
    if (i < existing) {
      cell = content->GetChild(i)->gameObject();
      // The glow may still be on from an earlier opening with another day or activity, so it is
      // cleared on every reused cell and lit again below for today if needed.
      Show(ObjectAt(cell->transform(), "BgCur/Eff"), false);
      if (i >= target) {
        cell->SetActive(false);
        continue;
      }
      cell->SetActive(true);
    } else {
      if (!signItemPrefab_) throw std::runtime_error("BulletinSignView: no sign-in cell template");
      cell = engine::Instantiate(signItemPrefab_.get());
      cell->transform()->SetParent(content, false);
      cell->SetActive(true);
    }
    SetActivitySignItem(cell, i, *row, FindState(day, i + 1));
  }
  engine::Transform* todayCell = content->GetChild(day - 1);
  engine::GameObject* todayGot = ObjectAt(todayCell, "BgCur/IconGot/Image");
  auto* move = content->gameObject()->GetComponent<UIPositionEffect>();
  // The first four days need no scrolling; after that the list moves 200 per day, so day 7 gives
  // (7 - 4) * 200 = 600.
  if (move) move->endPos = engine::Vector3(0, static_cast<float>(std::max(0, day - 4) * 200), 0);
  // A grant already shown gets the scroll alone, with no stamp or popup, and the lock is released
  // without waiting for the scroll.
  if (track.Showed) {
    if (move) {
      move->Reset();
      move->StartEffect();
    }
    Show(todayGot, true);
    toggleLock = false;
  } else {
    // Hidden until the stamp lands, when PlayMarkAnim turns it on.
    Show(todayGot, false);
    Show(ObjectAt(todayCell, "BgCur/Eff"), true);
    // A copy, because `track` refers into the service's data and the callback runs after
    // MarkActivityRead below.
    const auto rewards = track.Rewards;
    engine::Ref<BulletinSignView> self = this;
    engine::Ref<engine::GameObject> got = todayGot;
    auto stamp = [self, got, rewards] {
      if (!self) return;
      // The popup comes before the test of `self`, so the rewards are still shown if the screen
      // closes while the stamp is running.
      self->PlayMarkAnim(self->activityFlag.get(), got.get(), CallBack<>([self, rewards] {
                           ShowRewards(rewards);
                           if (self) self->toggleLock = false;
                         }));
    };
    // Without a scroll effect the stamp starts directly, so the popup and the release of the lock
    // still happen.
    if (move)
      move->StartEffect(CallBack<>(stamp), 0);
    else
      stamp();
  }
  // Shown from now on, even if the screen closes during the stamp.
  data->MarkActivityRead(page.id);
}

// ---- 7-day reward

void BulletinSignView::OpenInitSignPanel() {
  auto data = BulletinSignService::gi();
  auto table = AccumulatingSignRewardDB::gi();
  if (!data || !table) throw std::runtime_error("no 7-day rows");
  signContentAnim = Need<UIPositionEffect>(transform(), "Sign/View/Port/Content");
  markAnim = At<UIScaleEffect>(transform(), "Sign/View/Mark");
  // The list is rebuilt from the children at each opening; without the clear it would grow and its
  // indexes would no longer match the days.
  signItems.clear();
  for (engine::Transform* child : signContentAnim->transform()->children()) {
    SignItem item;
    item.state = At<engine::Text>(child, "BgNormal/DayBg/State");
    item.iconGot = ObjectAt(child, "BgNormal/IconGot");
    item.bgCur = ObjectAt(child, "BgCur");
    item.curGotImage = ObjectAt(child, "BgCur/IconGot/Image");
    for (UIGameItem* icon : Awards(child)) item.awards.emplace_back(icon);
    signItems.push_back(std::move(item));
  }
  const auto& rows = table->GetAllData();
  const int count = static_cast<int>(rows.size());
  // Read before the save call below, so the rest of the method works from the state the page was
  // opened with.
  const bool wasShown = data->SignData.Showed;
  data->SaveSignDataShowed();
  const int day = data->SignData.TotalDay;
  // Five cells fit; fewer rows than that never scroll (clamp needs its low end below the high one). A kept
  // record's day may be any int, its bottom included.
  const int scroll = std::clamp(level_walk::Plus(day, -5), 0, std::max(count - 5, 0));
  // Each step is one cell of 180. With 7 rows, day 7 gives 2 steps and 360, day 6 gives 180, and
  // days up to 5 stay at 0.
  signContentAnim->endPos = engine::Vector3(0, static_cast<float>(scroll * 180), 0);

  // Stops at the shorter of the two lists, so spare cells or spare rows are left untouched.
  for (size_t i = 0; i < signItems.size() && i < rows.size(); ++i) {
    SignItem& item = signItems[i];
    const int n = static_cast<int>(i) + 1;
    SetPartText(item.state.get(), ui::TextById(n > day ? 2130 : 2129));
    Show(item.iconGot.get(), n <= day);
    // Today is highlighted only on the opening that stamps it; later it looks like the other days
    // already signed.
    Show(item.bgCur.get(), !wasShown && n == day);
    std::vector<UIGameItem*> icons;
    for (auto& icon : item.awards)
      if (icon) icons.push_back(icon.get());
    ShowAwards(icons, RewardIds(rows[i]->Reward), true);
  }

  engine::Ref<BulletinSignView> self = this;
  if (wasShown) {
    Show(markAnim ? markAnim->gameObject() : nullptr, false);
    signContentAnim->StartEffect(CallBack<>([self] {
                                   if (self) self->toggleLock = false;
                                 }),
                                 0);
  } else if (count < day || day < 1 || day > static_cast<int>(signItems.size())) {
    // The day has no row or no cell, such as day 8 with 7 rows, so there is nothing to stamp. The
    // lock is released here because no animation will do it, and the branch below may index
    // signItems[day - 1].
    toggleLock = false;
  } else {
    engine::Ref<engine::GameObject> got = signItems[day - 1].curGotImage;
    Show(got.get(), false);
    const auto rewards = data->SignData.Rewards;
    // Scroll, stamp, popup and release of the lock run one after the other, each started from the
    // end of the one before.
    signContentAnim->StartEffect(CallBack<>([self, got, rewards] {
                                   if (!self) return;
                                   self->PlayMarkAnim(self->markAnim.get(), got.get(), CallBack<>([self, rewards] {
                                                        ShowRewards(rewards);
                                                        if (self) self->toggleLock = false;
                                                      }));
                                 }),
                                 0);
  }
}

// ---- calendar

void BulletinSignView::OpenCalender() {
  auto data = BulletinSignService::gi();
  if (!data) throw std::runtime_error("no sign-in service");
  calenderRoot = Need<UIPositionEffect>(transform(), "Calender/View/Port/Content");
  if (!monthFlag) monthFlag = At<UIScaleEffect>(transform(), "Calender/Month/flag");
  // Looked up once and then kept: placeStamp moves the mark under a day cell, after which this
  // path would no longer find it.
  if (!dayFlag) dayFlag = At<UIScaleEffect>(transform(), "Calender/View/Mark");

  const bool card = data->HasMonthCard;
  Show(ObjectAt(transform(), "Calender/Month"), card);
  if (card) {
    // Up to two drop groups separated by "_", one for each slot. A slot whose group is absent or
    // unreadable, or has no drop row, is hidden instead of failing the page.
    const auto groups = SplitText(ConstantText("MonthCardDailyReward"), '_');
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* slot = ObjectAt(transform(), "Calender/Month/UIItem_" + std::to_string(i));
      int group = 0;
      auto drop = i < static_cast<int>(groups.size()) && ReadInt(groups[i], group) ? FirstDrop(group) : nullptr;
      Show(slot, drop != nullptr);
      auto* icon = slot ? slot->GetComponent<UIGameItem>() : nullptr;
      if (drop && icon) icon->WithResourceType(static_cast<ResourceType>(drop->Type), drop->ItemId)->WithAmount(drop->MaxNum);
    }
  }
  // The month-card strip takes room above the calendar, so the list is 790 high with a card and
  // 1000 without.
  if (auto* view = ObjectAt(transform(), "Calender/View"))
    view->rectTransform()->sizeDelta(engine::Vector2(1002, card ? 790.0f : 1000.0f));

  engine::Transform* grid = calenderRoot->transform();
  const int days = static_cast<int>(data->calenderList.size());
  int lastSignedRow = 0;
  engine::Transform* todayCell = nullptr;
  // Seven rows of five hold up to 35 days. With 31 days the last row shows one cell; with 28 the
  // sixth row shows three and the seventh is hidden.
  for (int r = 0; r < 7 && r < grid->childCount(); ++r) {
    engine::Transform* row = grid->GetChild(r);
    row->gameObject()->SetActive(5 * r < days);
    for (int c = 0; c < 5 && c < row->childCount(); ++c) {
      const int d = 5 * r + c;
      engine::Transform* cell = row->GetChild(c);
      cell->gameObject()->SetActive(d < days);
      if (d >= days) continue;
      const auto [group, state] = data->calenderList[d];
      if (auto* icon = At<UIGameItem>(cell, "UIItem")) icon->WithRewardId(GetReward(group))->WithoutName();
      SetPartText(At<engine::Text>(cell, "Date"), TwoDigits(d + 1));
      Show(ObjectAt(cell, "flag_1"), state == BulletinSignService::kSignedEarlier);
      const bool faded = state == BulletinSignService::kSignedEarlier || state == BulletinSignService::kMissed;
      if (engine::GameObject* item = ObjectAt(cell, "UIItem")) {
        auto* fade = item->GetComponent<engine::CanvasGroup>();
        // The group is added on first use and found again later. Alpha is written for both cases,
        // because a reused cell may still be faded from an earlier opening.
        if (!fade) fade = item->AddComponent<engine::CanvasGroup>();
        fade->alpha(faded ? 0.2f : 1.0f);
      }
      if (state == BulletinSignService::kSignedEarlier || state == BulletinSignService::kSignedToday) lastSignedRow = r;
      // Stays null when no day has this state; placeStamp then leaves the mark where it is.
      if (state == BulletinSignService::kSignedToday) todayCell = cell;
    }
  }
  // Four rows need no scrolling below the first, and one row fewer with a card, whose list is
  // shorter. If the last signed row is 5, a card gives 5 + 1 - 4 = 2 steps and 400; without one it
  // is 1 step and 200.
  const int scroll = std::max(0, lastSignedRow + (card ? 1 : 0) - 4);
  calenderRoot->endPos = engine::Vector3(0, static_cast<float>(scroll * 200), 0);

  const bool pending = !data->signInRewards.empty();
  if (monthFlag) {
    // Set before StartEffect or Reset so that the effect works from it: four times the size when a
    // grant is waiting, normal size when the flag just rests.
    monthFlag->startScale = engine::Vector3(pending ? 4.0f : 1.0f, pending ? 4.0f : 1.0f, pending ? 4.0f : 1.0f);
    if (pending)
      monthFlag->StartEffect();
    else
      monthFlag->Reset();
  }
  auto placeStamp = [this, todayCell] {
    if (!dayFlag || !todayCell) return;
    dayFlag->transform()->SetParent(todayCell, false);
    dayFlag->gameObject()->rectTransform()->anchoredPosition(engine::Vector2(0, 0));
  };
  // Nothing new was granted: the mark sits on today's cell at normal size, the list scrolls, and
  // the lock is released at once.
  if (!pending) {
    placeStamp();
    if (dayFlag) dayFlag->transform()->localScale(engine::Vector3(1, 1, 1));
    calenderRoot->StartEffect();
    toggleLock = false;
    return;
  }
  calenderRoot->StartEffect();
  // Without the mark the routine starts directly, since it is what shows the rewards and releases
  // the lock.
  if (!dayFlag) {
    StartRoutine(ShowCalenderInfo());
    return;
  }
  // The large start scale and the parent are set before Reset and StartEffect, so the stamp begins
  // big and already on today's cell.
  dayFlag->startScale = engine::Vector3(4, 4, 4);
  placeStamp();
  dayFlag->Reset();
  engine::Ref<BulletinSignView> self = this;
  dayFlag->StartEffect(CallBack<>([self] {
    if (self) self->StartRoutine(self->ShowCalenderInfo());
  }));
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kStampSound);
}

// Last step of a calendar opening with a waiting grant: plays the burst under the mark, if there
// is one, and after 0.8 seconds releases the lock and shows the rewards.
engine::Routine BulletinSignView::ShowCalenderInfo() {
  if (dayFlag && dayFlag->transform()->childCount() > 0)
    if (auto* burst = dayFlag->transform()->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>()) burst->Play();
  co_await engine::WaitSeconds(0.8f);
  toggleLock = false;
  // Fetched after the wait and not before, so the routine does not hold the service across it.
  auto data = BulletinSignService::gi();
  if (!data) co_return;
  ShowRewards(data->signInRewards);
  // Comes after the popup, because ShowRewards reads the same list.
  data->ClearCalenderReward();
}

// ---- month card

void BulletinSignView::OpenBuyMonthCard() {
  engine::GameObject* root = ObjectAt(transform(), "MonthCard/Content");
  if (!root) throw std::runtime_error("BulletinSignView: no MonthCard/Content");
  monthCardRoot = root;
  engine::Transform* t = root->transform();
  auto recharges = RechargeDB::gi();
  // This row supplies the diamonds and the price shown, while the purchase uses
  // kMonthCardRecharge; a change to one has to be matched in the other.
  auto offer = recharges ? recharges->GetDataByProperty("RechargeType", 2) : nullptr;
  if (!offer) throw std::runtime_error("no month-card Recharge row");
  SetPartText(At<engine::Text>(t, "firstBuyDiamond"), std::to_string(offer->Diamond));
  SetPartText(At<engine::Text>(t, "Price"), engine::FormatNumber(VersionsControl::GetPrice(offer->Id)));
  SetPartText(At<engine::Text>(t, "Price/symbol"), VersionsControl::GetPriceSymbol());
  auto data = BulletinSignService::gi();
  SetPartText(At<engine::Text>(t, "statics/Text_Buy"), ui::TextById(data && data->HasMonthCard ? 2369 : 2370));
  int group = 0;
  auto groups = DropGroupDB::gi();
  auto drops = DropDB::gi();
  // Follows the first "_" part of the constant to its drop group and on to the drop row. A gap at
  // one step leaves `drop` null, and the throw below covers them all.
  auto dropGroup = groups && ReadInt(SplitText(ConstantText("MonthCardDailyReward"), '_')[0], group) ? groups->GetDataById(group) : nullptr;
  int dropId = 0;
  auto drop = dropGroup && drops && ReadInt(dropGroup->DropId, dropId) ? drops->GetDataById(dropId) : nullptr;
  if (!drop) throw std::runtime_error("no month-card daily drop");
  SetPartText(At<engine::Text>(t, "monthlyDiamond"), std::to_string(drop->MinNum));
  // Must be set before the call below, which returns early while it is false.
  monthCardOpened_ = true;
  SetMonthCardDate();
  if (auto* buy = At<engine::Button>(t, "ButtonBuy")) {
    // The page can be opened many times on the same button; without this, one click would start a
    // purchase for every opening so far.
    buy->onClick.RemoveAllListeners();
    engine::Ref<BulletinSignView> self = this;
    buy->onClick.AddListener(CallBack<>([self] {
      if (self) self->BuyMonthCard();
    }));
  }
  // The order matters: constant i goes to label Text3_(i + 1), so the first one fills Text3_1.
  const char* extras[] = {"MonthCardExtraVitality", "MonthCardExtraHardStageNum", "MonthCardExtraDailyStageNum"};
  for (int i = 0; i < 3; ++i)
    SetPartText(At<engine::Text>(t, "statics/panel_2/Text3_" + std::to_string(i + 1)), "+" + std::to_string(ConstantValue(extras[i])));
  // This page has no animation to wait for, so the lock ends with the filling.
  toggleLock = false;
}

// Does nothing until the month-card page has been opened, so it can be called at other times to
// refresh the date.
void BulletinSignView::SetMonthCardDate() {
  if (!monthCardOpened_ || !monthCardRoot) return;
  auto data = BulletinSignService::gi();
  // -1 stands for no end date and is also used when the service is missing; both the date and its
  // caption are then hidden.
  const int64_t end = data ? data->monthcardEndDate : -1;
  engine::Transform* t = monthCardRoot->transform();
  engine::GameObject* line = ObjectAt(t, "endLine");
  if (end != -1) SetPartText(line ? line->GetComponent<engine::Text>() : nullptr, DateText(end));
  Show(line, end != -1);
  Show(ObjectAt(t, "statics/endLineText"), end != -1);
}

void BulletinSignView::BuyMonthCard() {
  if (auto recharge = QiafanService::gi()) recharge->BuyWithMoney(kMonthCardRecharge);
}

}  // namespace varel::game
