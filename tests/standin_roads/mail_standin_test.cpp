// The mail screen through the real login on the stand-in: the mailbox arrives in pages as a login step and
// the screen lists it, untaken mail first and newest first, with the favourites in their own tab.
#include "frame/view/view_mgr.h"
#include "game/notices/mail_service.h"
#include "game/notices/mail_view.h"
#include "game/notices/tests/screen_support.h"
#include "tests/standin_roads/bulletin_standin_support.h"

namespace varel::game {
namespace {

class MailStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    MailService::Create();
  }
};

TEST_F(MailStandInTest, TheLoginsMailboxIsListedNewestFirstWithItsFavourites) {
  ASSERT_TRUE(LogInNew("mo"));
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
