// sign-in: the bulletin opened from the home screen, a notice unfolded and read, then the sign-in calendar:
// today claimed with the stamp on its cell, an earlier signed day flagged and a missed day without flag.
// The login's grant for today was shown as the login's bulletin closed; the calendar shows the claimed day.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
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
const std::string kCalendar = "BulletinSignView:Calender/View/Port/Content/Row0/";

game::BulletinItem* Notice(int id) {
  engine::GameObject* found =
      FindUnder("BulletinSignView:Bulletin/View/Port/Content", [id](engine::GameObject* object) -> engine::GameObject* {
        auto* item = object->GetComponent<game::BulletinItem>();
        return item && item->notice && item->notice->id() == id ? object : nullptr;
      });
  return found ? found->GetComponent<game::BulletinItem>() : nullptr;
}

bool Read(int id) {
  auto data = game::BulletinSignService::gi();
  if (!data) return false;
  auto it = data->NoticesReadState.find(id);
  return it != data->NoticesReadState.end() && it->second;
}

// The calendar's cell of `day` (1 to 5, the first row).
std::string Day(int day) { return kCalendar + "Cell" + std::to_string(day - 1); }

}  // namespace

Walk SignIn() {
  Walk walk{"sign-in", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/Announcement"));
  s.push_back(WaitFor("the notice \"更新公告\" listed unread", [] {
    auto* notice = Notice(kNotice);
    return notice && notice->listTitle && notice->listTitle->text() == "更新公告" && !Read(kNotice);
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
  s.push_back(WaitFor("the calendar with today, the 3rd, stamped", [] {
    return TextAt(Day(3) + "/Date") == "03" && Shown(Day(3) + "/Mark") != nullptr;
  }));
  s.push_back(Check("the 1st flagged as signed, the 2nd missed, today unflagged", []() -> std::optional<std::string> {
    if (!Shown(Day(1) + "/flag_1")) return "the 1st has no signed flag";
    if (Shown(Day(2) + "/flag_1")) return "the missed 2nd has a signed flag";
    if (Shown(Day(3) + "/flag_1")) return "today carries the earlier days' flag";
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
