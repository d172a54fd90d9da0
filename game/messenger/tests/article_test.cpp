// Official-account articles: the article file, an account's list, the article page with its reused body
// elements and its comments, and the translation tool against a local stand-in of the web service.
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "account/account_data_service.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/crypto/crypto.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/messenger/chinese_string_utility.h"
#include "game/messenger/information_panels.h"
#include "game/messenger/wechat_oa_model.h"
#include "game/messenger/wechat_service.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

// One official account, 103, with two articles: the first unread and commented, the second read
// and without comments. Table rows and server records are built separately and have to agree on
// the ids.
class ArticleTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    NetworkManager::Create(true);
    AccountDataService::Create();
    // This name replaces the [\name] mark in texts, which is why the tests expect "Lanterns for
    // Mia" from text 80.
    AccountDataService::gi()->getAccountData().name = "Mia";
    WechatService::Create();
    WeChatOfficialAccountsDB::Create();
    // Comments are parted by '|': "1_81_1_82_12" is comment 1 by text 81, "Lin", with 12 likes, as
    // the page test reads back.
    WeChatOfficialAccountsDB::gi()->Init(nlohmann::json{
        {"WeChatOfficialAccounts",
         {{{"Id", 1}, {"ListId", 103}, {"Title", 80}, {"Comment", "1_81_1_82_12|2_83_2_84_3"}, {"StoryFile", "oa_festival"}},
          {{"Id", 2}, {"ListId", 103}, {"Title", 85}, {"Comment", ""}, {"StoryFile", "oa_short"}}}}});
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 80}, {"Text", "Lanterns for [\\name]"}},
                                        {{"Id", 81}, {"Text", "Lin"}},
                                        {{"Id", 82}, {"Text", "So pretty"}},
                                        {{"Id", 83}, {"Text", "Kai"}},
                                        {{"Id", 84}, {"Text", "See you"}},
                                        {{"Id", 85}, {"Text", "Short note"}}}}});
    auto account = std::make_shared<WechatService::OfficialArticleServerData>();
    account->phoneid = 103;
    for (int id : {1, 2}) {
      auto article = std::make_shared<WechatService::OffcialArticleChilren>();
      article->Id = id;
      // Article 1 stays unread, so the list shows its new tag and opening it has something to
      // report.
      article->HasRead = id == 2;
      account->children.push_back(article);
    }
    // Comment 2 alone has a server record, with 40 likes and already tapped. Its 40 must win over
    // the 3 in the table, while comment 1 falls back on the table.
    account->children[0]->Comments = {{2, 40, true}};
    WechatService::gi()->unlockedMessageData->unlockedgzh = {account};
  }

  template <class T>
  T* Load(const char* path) {
    auto* pref = ResourceManager::LoadByResources<engine::GameObject>(path);
    T* made = pref ? engine::Instantiate(pref, canvas->transform())->GetComponent<T>() : nullptr;
    // When the prefab or its component is missing, the log is copied into the test's failures to
    // show the reason. The caller still gets null and has to assert on it before use.
    if (!made)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return made;
  }

  // The page's content below the title bar, by name and text (pictures as "picture").
  static std::vector<std::string> Body(InformationDetailedPanel* page) {
    std::vector<std::string> out;
    engine::RectTransform* content = page->goViewport.get();
    // Child 0 is the title bar, so the body starts at 1.
    for (int i = 1; i < content->childCount(); ++i) {
      engine::GameObject* child = content->GetChild(i)->gameObject();
      // Elements are hidden and reused rather than destroyed, so inactive ones are leftovers of a
      // longer article and do not count.
      if (!child->activeSelf()) continue;
      const std::string name = child->name();
      // rfind from position 0 is a starts-with test. The comment title marks the end of the body;
      // what follows belongs to the comments.
      if (name.rfind("CommentTitle", 0) == 0) break;
      auto* text = child->GetComponent<engine::Text>();
      out.push_back(text ? text->text() : "picture");
    }
    return out;
  }

  engine::GameObject* canvas = nullptr;
};

// Covers loading, a round trip through JSON, dropping empty elements and a file that does not
// exist.
TEST_F(ArticleTest, TheFileReadsBackAsItWasWrittenAndTidyingDropsEmptyElements) {
  WeChatOAModel model;
  ASSERT_TRUE(model.DeserializeLoad("oa_festival"));
  ASSERT_TRUE(model.head);
  EXPECT_EQ(model.head->author, "City News");
  ASSERT_EQ(model.bodyList.size(), 3u);
  EXPECT_EQ(model.bodyList[0].fontSize, 32);
  EXPECT_EQ(model.bodyList[2].fontSize, 30) << "absent reads as 30";
  EXPECT_EQ(model.bodyList[1].fieldType, WeChatOAModel::FieldType::Image);

  // Comparing the JSON of the copy with that of the source checks all written fields at once,
  // without listing them.
  auto again = WeChatOAModel::FromJson(model.ToJson());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ToJson(), model.ToJson());
  EXPECT_NE(model.ToJson().find(R"("spritePath":null)"), std::string::npos) << "unset texts are null";
  EXPECT_LT(model.ToJson().find("fieldType"), model.ToJson().find("fontSize"));

  // Two kinds of empty are added: a text never set and a picture whose path is an empty string.
  // HandleEmpty must drop both, taking five elements back to the three that were loaded.
  model.bodyList.emplace_back(WeChatOAModel::FieldType::Text);
  model.bodyList.emplace_back(WeChatOAModel::FieldType::Image);
  model.bodyList.back().spritePath = "";
  model.HandleEmpty();
  EXPECT_EQ(model.bodyList.size(), 3u);
  EXPECT_FALSE(model.DeserializeLoad("missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no article at WechatData/OAData/missing"));
}

TEST_F(ArticleTest, TheListShowsTheAccountsArticlesAndAPressOpensOne) {
  int opened = 0;
  // Kept in a variable because the same callback has to be passed to the removal. It captures
  // `opened` by reference, so it must be removed before the test returns.
  CallBack<int> heard([&](int id) { opened = id; });
  Messenger::AddEventListener(Notif::SHOW_ARTICLE_DETAILED, heard);
  auto* list = Load<InformationPanel>("Prefabs/UI/WeChat/panels/InformationPanel");
  ASSERT_NE(list, nullptr);
  list->SetData(103);
  engine::RectTransform* items = list->informationList->content();
  ASSERT_EQ(items->childCount(), 2);
  auto* first = items->GetChild(0)->gameObject()->GetComponent<ui::InformationItemRender>();
  auto* second = items->GetChild(1)->gameObject()->GetComponent<ui::InformationItemRender>();
  EXPECT_EQ(first->title->text(), "Lanterns for Mia");
  EXPECT_TRUE(first->newTag->activeSelf());
  EXPECT_FALSE(second->newTag->activeSelf());
  EXPECT_EQ(first->gameObject()->name(), "InformationItem_0");
  EXPECT_FLOAT_EQ(first->gameObject()->rectTransform()->sizeDelta().x, 950);

  // Calls the handler directly instead of sending a pointer event. One press has to announce the
  // article's id, clear its new tag and hide the list.
  first->ClickHandler();
  Messenger::RemoveEventListener(Notif::SHOW_ARTICLE_DETAILED, heard);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(first->newTag->activeSelf());
  EXPECT_FALSE(list->gameObject()->activeSelf()) << "the list hands over to the article page";
}

// Follows one page through three articles in turn, 1, 2 and 1 again, to show that its elements are
// reused in both directions.
TEST_F(ArticleTest, ThePageShowsTheBodyInOrderReusesItsElementsAndCountsLikes) {
  auto* page = Load<InformationDetailedPanel>("Prefabs/UI/WeChat/panels/InformationDetailedPanel");
  ASSERT_NE(page, nullptr);
  page->SetData(1);
  engine::Transform* bar = page->goViewport->Find("TitleBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetSiblingIndex(), 0);
  // Not the list's "Lanterns for Mia": the page's heading is a different text from table text 80,
  // though the player's name is filled in here too.
  EXPECT_EQ(bar->Find("Title")->gameObject()->GetComponent<engine::Text>()->text(), "LanternMianight");
  EXPECT_EQ(Body(page), (std::vector<std::string>{"Thelanternsgoupatdusk.", "picture", "Bringafriend,Mia."}));
  ASSERT_EQ(page->comment.size(), 2u);
  auto* lin = page->comment[0].get();
  auto* kai = page->comment[1].get();
  EXPECT_EQ(lin->title->text(), "Lin");
  EXPECT_EQ(lin->goodSum->text(), "12") << "no server record: the table's count";
  EXPECT_TRUE(lin->btnThumbUp->interactable());
  EXPECT_EQ(kai->goodSum->text(), "40");
  EXPECT_FALSE(kai->btnThumbUp->interactable()) << "tapped already";
  // Opening the page is enough to mark the article read, and it sends one update.
  EXPECT_TRUE(WechatService::gi()->GetArticleByArticleId(1)->HasRead);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), 1);

  // The count goes from 12 to 13 straight from the tap, with no server answer in between, and the
  // button locks against a second one. The tap sends an update of its own, so the held count rises
  // from 1 to 2.
  lin->ThumbUp();
  EXPECT_EQ(lin->goodSum->text(), "13");
  EXPECT_FALSE(lin->btnThumbUp->interactable());
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), 2);

  // A shorter article without comments: the extra elements and cells hide, the comment title stays.
  const int children = page->goViewport->childCount();
  page->SetData(2);
  EXPECT_EQ(Body(page), (std::vector<std::string>{"Themarketopenslatetoday."}));
  EXPECT_EQ(page->goViewport->childCount(), children) << "nothing made anew";
  EXPECT_FALSE(lin->gameObject()->activeSelf());
  EXPECT_TRUE(page->goViewport->Find("CommentTitle")->gameObject()->activeSelf());
  // Going back to the longer article must wake the hidden elements: three body parts again, with
  // the child count still what it was after the first opening.
  page->SetData(1);
  EXPECT_EQ(Body(page).size(), 3u);
  EXPECT_EQ(page->goViewport->childCount(), children);
}

// The web service's stand-in: checks the signature and answers by the text sent.
class TranslationStub {
 public:
  // The handler runs on the server's thread. It records salt and sign before it makes the answer,
  // and the test reads them after its own calls have returned.
  TranslationStub() {
    server.Get("/api/trans/vip/translate", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string q = req.get_param_value("q");
      salts.push_back(req.get_param_value("salt"));
      signs.push_back(req.get_param_value("sign"));
      // The sign is the MD5 of account id, text, salt and key in that order. The server has
      // already URL-decoded q, so a client that signed the encoded text would be refused. Both
      // literals must match the settings made in the translation test.
      const std::string expected = engine::crypto::Md5Hex("20250101000000001" + q + salts.back() + "key_of_twenty_chars_");
      nlohmann::json answer;
      // A text starting with "refuse" gets the same answer as a wrong sign, so the refusal can be
      // tested with a correct one.
      if (req.get_param_value("sign") != expected || q.rfind("refuse", 0) == 0) {
        answer = {{"error_code", "54001"}, {"error_msg", "Invalid Sign"}};
      } else if (q.find("stall") != std::string::npos) {
        // The sleep has to outlast the client's wait for an answer. The match is anywhere in the
        // text, since one request can carry several parts.
        std::this_thread::sleep_for(std::chrono::milliseconds(6500));
        answer = {{"trans_result", nlohmann::json::array()}};
      } else {
        std::string dst = q;
        // Two replacements stand in for translation; other text comes back unchanged. The search
        // resumes behind the inserted text, so a replacement is not scanned again.
        for (auto [from, to] : {std::pair<std::string, std::string>{"界面", "介面"}, {"们", "們"}})
          for (size_t at = dst.find(from); at != std::string::npos; at = dst.find(from, at + to.size()))
            dst.replace(at, from.size(), to);
        answer = {{"from", "zh"}, {"to", "cht"}, {"trans_result", {{{"src", q}, {"dst", dst}}}}};
      }
      res.set_content(answer.dump(), "application/json");
    });
    // Binding before the thread starts makes the port known at once. The wait that follows keeps a
    // test from sending a request before the server is running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TranslationStub() {
    // Stopping comes first: the thread is inside the listen call and returns from it once the
    // server stops, so joining earlier would wait forever.
    server.stop();
    thread.join();
  }
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::vector<std::string> salts, signs;
};

TEST_F(ArticleTest, TranslationPutsEachPartBackAndLeavesTheArticleAloneOnAnyFailure) {
  TranslationStub stub;
  auto& settings = ChineseStringUtility::settings();
  // settings() hands out a reference, so this assignment points the requests that follow at the
  // stub's port.
  settings = {"http://127.0.0.1:" + std::to_string(stub.port), "20250101000000001", "key_of_twenty_chars_"};

  WeChatOAModel article;
  // Texts lie on both sides of a picture, so a part put back into the wrong place would show. The
  // picture's path must come through untouched.
  article.head = WeChatOAModel::Head{"我们的界面", "作者", "标签"};
  article.bodyList.emplace_back(WeChatOAModel::FieldType::Text);
  article.bodyList.back().text = "他们";
  article.bodyList.emplace_back(WeChatOAModel::FieldType::Image);
  article.bodyList.back().spritePath = "pic";
  article.bodyList.emplace_back(WeChatOAModel::FieldType::Text);
  article.bodyList.back().text = "好";
  article.Translate();
  EXPECT_EQ(article.head->title, "我們的界面") << "the service's 介面 is corrected back";
  EXPECT_EQ(article.bodyList[0].text, "他們");
  EXPECT_EQ(article.bodyList[1].spritePath, "pic");
  EXPECT_EQ(article.bodyList[2].text, "好");
  EXPECT_TRUE(log.Contains("翻译完成"));
  // The key must stay out of the log even when the translation succeeds.
  EXPECT_FALSE(log.Contains("key_of_twenty_chars_"));

  // A "$" of its own splits into one part too many; a refused sign; a service that does not answer in time.
  for (const char* text : {"a$b", "refuse", "stall"}) {
    // Cleared for each text, so an error logged by the previous one cannot satisfy the check.
    log.Clear();
    article.head = WeChatOAModel::Head{text, std::nullopt, std::nullopt};
    article.bodyList.clear();
    // The whole article is compared as JSON, so a half-applied translation fails the test as well.
    const std::string sent = article.ToJson();
    article.Translate();
    EXPECT_EQ(article.ToJson(), sent) << text;
    // Either message will do, because the three texts fail at different points: one after a good
    // answer, one on a refusal, one with no answer in time.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "翻译失败") ||
                log.Contains(engine::LogLevel::Error, "translation request failed"))
        << text;
  }

  // The sign follows the salt.
  stub.signs.clear();
  // Same text and languages with salts "1" and "2", so a difference between the signs can come
  // from the salt alone.
  ASSERT_TRUE(ChineseStringUtility::Location("zh", "cht", "同", "1"));
  ASSERT_TRUE(ChineseStringUtility::Location("zh", "cht", "同", "2"));
  ASSERT_EQ(stub.signs.size(), 2u);
  EXPECT_NE(stub.signs[0], stub.signs[1]);
}

TEST_F(ArticleTest, TheChineseHelpers) {
  // The well-known MD5 test value for "abc", in lower-case hex.
  EXPECT_EQ(ChineseStringUtility::EncryptString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Form encoding: a space becomes '+', '&' becomes %26, and the Chinese character is written as
  // its three UTF-8 bytes.
  EXPECT_EQ(ChineseStringUtility::UrlEncode("a b&中"), "a+b%26%E4%B8%AD");
  struct Case {
    const char* text;
    bool chinese;
  };
  // One Chinese character among Latin letters is enough for true; an empty text gives false.
  for (const Case& c : {Case{"", false}, Case{"Latin only", false}, Case{"one 字 here", true}, Case{"中文", true}})
    EXPECT_EQ(ChineseStringUtility::WordsIScn(c.text), c.chinese) << c.text;
  // Callers of ToTraditional get an exception, not a converted text.
  EXPECT_THROW(ChineseStringUtility::ToTraditional("中"), std::logic_error);
}

}  // namespace
}  // namespace varel::game
