/*
 * Checks the event-name constants of Notif, first as text and then in use. A macro expands the
 * whole name list to compare identifiers with their values and to look for shared texts. The
 * second test sends events through Messenger to show that a constant and a literal with the same
 * text are one name.
 */
#include "core/notif.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/messenger.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class NotifTest : public varel::testing::GameTest {};

struct Heard {
  int calls = 0;
  int last = 0;
  void OnTicket(int pool) {
    ++calls;
    last = pool;
  }
  void OnEvent() { ++calls; }
};

TEST_F(NotifTest, MembersHoldTheirOwnNameButSevenHoldAnother) {
  std::vector<std::pair<std::string, std::string>> renamed;
  std::set<std::string> texts;
  size_t count = 0;
// For one member, #member is the identifier as written and Notif::member the text it holds. A text
// that occurs twice enters the set once, which leaves the set smaller than the count.
#define VAREL_NOTIF_CHECK(member, text)                              \
  ++count;                                                           \
  texts.insert(Notif::member);                                       \
  if (std::string(#member) != Notif::member) renamed.emplace_back(#member, Notif::member);
  VAREL_NOTIF_NAMES(VAREL_NOTIF_CHECK)
#undef VAREL_NOTIF_CHECK
  // What callers rely on: no two members share a text (a listener would hear another's event).
  EXPECT_GT(count, 0u);
  EXPECT_EQ(texts.size(), count);
  // The vectors compare in order, so the pairs must follow the order of VAREL_NOTIF_NAMES.
  EXPECT_EQ(renamed, (std::vector<std::pair<std::string, std::string>>{
                         {"BATTLE_DIALOG_DIE", "BATTLE_DIALOG"},
                         {"BUFF_BURN_CHECK_ACTION_DAMAGE", "BUFF_BURN_BEATTACK_DAMAGE"},
                         {"BATTLE_SPEED_CHANGED", "BATTLE_SPEED_CHANGE"},
                         {"OPEN_MULTI_TOWER_BUFF_VIEW", "OPEN_MULTI_TOWER_BUFF_SELECTION"},
                         {"MULTI_TOWER_TGL_NEW_BUFF", "SELECTED_NEW_BUFF"},
                         {"MULTI_TOWER_TGL_OLD_BUFF", "SELECTED_OLD_BUFF"},
                         {"POOLUPD", "TICKETUPD"},
                     }));
  EXPECT_STREQ(Notif::Live2D_SPRITES_UPDATED, "Live2D_SPRITES_UPDATED");
  EXPECT_STREQ(Notif::TEST_SEND_MSG_TCP_CLOSE, "TEST_SEND_MSG_TCP_CLOSE");
}

TEST_F(NotifTest, MemberAndLiteralMeetAndCaseMatters) {
  Heard ticket, auth;
  Messenger::AddEventListener(Notif::POOLUPD, ENGINE_BIND(&ticket, Heard::OnTicket));
  // Listener and sender meet although they write different words, because POOLUPD holds
  // "TICKETUPD".
  Messenger::DispatchEvent<int>("TICKETUPD", 7);
  EXPECT_EQ(ticket.calls, 1);
  EXPECT_EQ(ticket.last, 7);

  Messenger::AddEventListener(Notif::LoginAuth_SUCCESS, ENGINE_BIND(&auth, Heard::OnEvent));
  // Differs from the constant only in letter case. Names match exactly, so the count stays 0.
  Messenger::DispatchEvent("LOGINAUTH_SUCCESS");
  EXPECT_EQ(auth.calls, 0);
  Messenger::DispatchEvent("LoginAuth_SUCCESS");
  EXPECT_EQ(auth.calls, 1);
}

}  // namespace
}  // namespace varel::game
