// mail: the mailbox from the home screen, a text mail read, another mail's attachment taken, then take-all,
// which leaves the mail that goes once dealt with out of the list. A returning player who did so on an
// earlier run finds the box as it was left: the mail gone, the others read and taken, the text mail read
// again.
#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/text.h"
#include "game/notices/mail_view.h"
#include "ui/popup/popup_texts.h"

namespace varel::client::play {

namespace {

// The stand-in's mailbox: a text mail, a mail holding an item, and one holding more that goes once taken.
constexpr int kTextMail = 3, kItemMail = 1, kGoneMail = 2;
constexpr int kReadLabel = 2080, kTakenLabel = 2081;
const std::string kList = "MailView:List/Port/Content";

game::MailItemPrefabControl* Entry(int id) {
  engine::GameObject* row = FindUnder(kList, [id](engine::GameObject* object) -> engine::GameObject* {
    auto* entry = object->GetComponent<game::MailItemPrefabControl>();
    return entry && entry->m_mailid == id ? object : nullptr;
  });
  return row ? row->GetComponent<game::MailItemPrefabControl>() : nullptr;
}

std::string Label(int id) {
  auto* entry = Entry(id);
  return entry && entry->TextUnderIcon ? entry->TextUnderIcon->text() : std::string();
}

bool PopupShown() { return PanelShown("MailView:Detail"); }

Step TapEntry(int id) {
  return TapAt("the entry of mail " + std::to_string(id), [id]() -> engine::GameObject* {
    auto* entry = Entry(id);
    return entry ? entry->gameObject() : nullptr;
  });
}

// The popup open on the mail titled `title`.
Step PopupOf(const std::string& title) {
  return WaitFor("the popup of the mail \"" + title + "\"",
                 [title] { return PopupShown() && TextAt("MailView:Detail/Window/Title") == title; });
}

}  // namespace

Walk Mail() {
  Walk walk{"mail", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/mail"));
  auto dealtWith = std::make_shared<bool>(false);
  s.push_back(Poll("three mails listed, 3/100, or the two left on an earlier run, 2/100", [dealtWith] {
    const std::string count = TextAt("MailView:Count");
    *dealtWith = Entry(kTextMail) && Entry(kItemMail) && !Entry(kGoneMail) && count == "2/100" &&
                 Label(kItemMail) == game::ui::TextById(kTakenLabel) &&
                 Label(kTextMail) == game::ui::TextById(kReadLabel);
    if (*dealtWith || (Entry(kTextMail) && Entry(kItemMail) && Entry(kGoneMail) && count == "3/100"))
      return Outcome::Done();
    return Outcome::Pending("the box lists " + count);
  }));
  s.push_back(TapEntry(kTextMail));
  s.push_back(PopupOf("公告"));
  s.push_back(WaitFor("the text mail's entry in the read look",
                      [] { return Label(kTextMail) == game::ui::TextById(kReadLabel); }));
  s.push_back(Tap("MailView:Detail/Window/Close"));
  s.push_back(WaitFor("the popup closed", [] { return !PopupShown(); }));
  std::vector<Step> takes;
  takes.push_back(TapEntry(kItemMail));
  takes.push_back(PopupOf("欢迎"));
  takes.push_back(Tap("MailView:Detail/Window/Take"));
  Then(takes, RewardsTaken("the mail's five items", "10001:5"));
  takes.push_back(
      Check("the item mail's entry in the taken look, its popup closed", []() -> std::optional<std::string> {
        if (PopupShown()) return "the popup is still open";
        if (Label(kItemMail) != game::ui::TextById(kTakenLabel))
          return "the entry reads \"" + Label(kItemMail) + "\"";
        return std::nullopt;
      }));
  takes.push_back(Tap("MailView:TakeAll"));
  Then(takes, RewardsTaken("the other mail's diamonds and item", "diamond:100 104001:1"));
  ThenIf(
      s, [dealtWith] { return !*dealtWith; }, std::move(takes));
  s.push_back(Check("the mail that goes once taken gone from the list, 2/100", []() -> std::optional<std::string> {
    if (Entry(kGoneMail)) return "mail " + std::to_string(kGoneMail) + " is still listed";
    if (!Entry(kTextMail) || !Entry(kItemMail)) return "a kept mail is not listed";
    if (TextAt("MailView:Count") != "2/100") return "the count reads " + TextAt("MailView:Count");
    return std::nullopt;
  }));
  s.push_back(Tap("MailView:Back"));
  return walk;
}

}  // namespace varel::client::play
