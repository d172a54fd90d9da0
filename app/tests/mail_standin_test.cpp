// The mail screen through the real login on the stand-in: the mailbox arrives in pages as a login step and
// the screen lists it, untaken mail first and newest first, with the favourites in their own tab.
#include "account/account_data_service.h"
#include "app/start/login_steps.h"
#include "core/messenger.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/notices/mail_service.h"
#include "game/notices/mail_view.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class MailStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    InstallLoginSteps(NetHooks::Get());
    AccountDataService::Create();
    InventoryService::Create();
    CharacterService::Create();
    MailService::Create();
    Messenger::AddEventListener("INHOUSE_LOGIN_INIT_DATA_COMPLETED", CallBack<int>([this](int) { ++completed; }));
    ASSERT_TRUE(AddAccount("mo", R"({"initialize": {"name": "Mo"}})"));
  }
  int completed = 0;
};

TEST_F(MailStandInTest, TheLoginsMailboxIsListedNewestFirstWithItsFavourites) {
  ASSERT_TRUE(LogIn("mo", [&] { return completed == 1; }));
  auto mails = MailService::gi();
  ASSERT_EQ(mails->My_MailDic.size(), 3u);
  testing::MakeScreenRoot();
  auto* view = ViewMgr::ShowView<MailView>();
  ASSERT_NE(view, nullptr);
  std::vector<int> ids;
  for (engine::Transform* child : view->MailObjLoadTarget->children())
    if (auto* entry = child->gameObject()->GetComponent<MailItemPrefabControl>()) ids.push_back(entry->m_mailid);
  // All three still wait: 1 and 3 unread, 2 read with its attachments not taken.
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 1}));
  view->loadCollectList();
  ids.clear();
  for (engine::Transform* child : view->MailObjLoadTarget->children())
    if (auto* entry = child->gameObject()->GetComponent<MailItemPrefabControl>()) ids.push_back(entry->m_mailid);
  EXPECT_EQ(ids, (std::vector<int>{3}));
}

}  // namespace
}  // namespace varel::game
