// sign-in: the bulletin opened from the home screen, a notice unfolded and read (and kept read), then the
// sign-in calendar of this month: today, as the stand-in's clock has it, stamped and unflagged, the days
// before it faded (signed earlier or missed) and the days after it open. The login signed today in and its
// grant was shown as the login's bulletin closed; a later login the same day finds today signed and gets no
// grant.
#include <fmt/format.h>

#include <chrono>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"
#include "proto/logic.pb.h"
#include "ui/widgets/link_image_text.h"

namespace varel::client::play {

namespace {

constexpr int kNotice = 11;  // the stand-in's first notice
const std::string kCalendar = "BulletinSignView:Calender/View/Port/Content/";

game::BulletinItem* Notice(int id) {
  engine::GameObject* found =
      FindUnder("BulletinSignView:Bulletin/View/Port/Content", [id](engine::GameObject* object) -> engine::GameObject* {
        auto* item = object->GetComponent<game::BulletinItem>();
        return item && item->notice && item->notice->id() == static_cast<uint32_t>(id) ? object : nullptr;
      });
  return found ? found->GetComponent<game::BulletinItem>() : nullptr;
}

bool Read(int id) {
  auto data = game::BulletinSignService::gi();
  if (!data) return false;
  auto it = data->NoticesReadState.find(id);
  return it != data->NoticesReadState.end() && it->second;
}

// The calendar's cell of `day`: five days a row.
std::string Day(int day) { return fmt::format("{}Row{}/Cell{}", kCalendar, (day - 1) / 5, (day - 1) % 5); }

// Today's day of the month on the UTC calendar the server's day follows.
int Today() {
  const std::chrono::year_month_day date{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return static_cast<int>(static_cast<unsigned>(date.day()));
}

// Whether the reward of a calendar cell is faded, as a day signed earlier or missed is.
bool Faded(int day) {
  engine::GameObject* item = Shown(Day(day) + "/UIItem");
  auto* fade = item ? item->GetComponent<engine::CanvasGroup>() : nullptr;
  return fade && fade->alpha() < 0.5f;
}

}  // namespace

Walk SignIn() {
  Walk walk{"sign-in", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/Announcement"));
  // Unread on a new data folder; a returning player read it on an earlier run, and it stays read.
  s.push_back(WaitFor("the notice \"更新公告\" listed", [] {
    auto* notice = Notice(kNotice);
    return notice && notice->listTitle && notice->listTitle->text() == "更新公告";
  }));
  s.push_back(TapAt("the notice", []() -> engine::GameObject* {
    auto* notice = Notice(kNotice);
    return notice && notice->listBtn ? notice->listBtn->gameObject() : nullptr;
  }));
  s.push_back(WaitFor("the notice unfolded on its body and read", [] {
    auto* notice = Notice(kNotice);
    return notice && notice->unfoldGo && notice->unfoldGo->activeInHierarchy() && notice->unfoldContent &&
           notice->unfoldContent->text() == "版本更新内容。" && Read(kNotice);
  }));
  s.push_back(Tap("BulletinSignView:Tabs/Port/Content/" +
                  std::to_string(static_cast<int>(game::BulletinSignViewModel::BulletinTabType::DailySign)) + "/Tgl"));
  s.push_back(WaitFor("the calendar with today stamped", [] {
    const int today = Today();
    return TextAt(Day(today) + "/Date") == fmt::format("{:02}", today) &&
           Shown(Day(today) + "/Mark") != nullptr;
  }));
  s.push_back(Check("today unflagged and bright, the days before it faded, the days after it open",
                    []() -> std::optional<std::string> {
                      const int today = Today();
                      if (Shown(Day(today) + "/flag_1"))
                        return fmt::format("today, day {:02}, carries the earlier days' flag", today);
                      if (Faded(today)) return fmt::format("today's reward, day {:02}'s, is faded", today);
                      for (int day = 1; day < today; ++day)
                        if (!Faded(day)) return fmt::format("day {:02}, before today, is not faded", day);
                      for (int day = today + 1; Shown(Day(day)); ++day)
                        if (Faded(day) || Shown(Day(day) + "/flag_1"))
                          return fmt::format("day {:02}, after today, is not open", day);
                      return std::nullopt;
                    }));
  // Tapping outside the pages closes the screen once the page's animation is over.
  s.push_back(Play("the bulletin closed", [](Hand& hand) {
    if (!Shown("BulletinSignView:")) return Outcome::Done();
    if (engine::GameObject* mask = Shown("BulletinSignView:Mask")) return KeepGoing(hand.Tap(mask));
    return Outcome::Pending("the bulletin's mask is not shown");
  }));
  return walk;
}

}  // namespace varel::client::play
