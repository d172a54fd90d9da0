// The encyclopedia's screens from their templates: category order and paging, the info view's tabs and
// elements, the details' seen mark, and an activity title's chapters with their replays and the way back.
#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/collection/collection_joins.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/encyclopedia_views.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// A title row whose name is text 100 + id. Title 3 gets text 103, while title 5 points to 105,
// which has no row, so its name shows empty.
json Title(int id, int type, std::string weekness = "", std::string skills = "", std::string parm1 = "") {
  return {{"Id", id}, {"Type", type}, {"Name", 100 + id}, {"ShortName", 100 + id}, {"EnglishName", 900},
          {"Weekness", weekness}, {"SkillId", skills}, {"Parm1", parm1}};
}
// An entry row under a title. Type picks the info view's tab, Limit holds the unlock conditions
// shown for a locked entry, and StageParm ties an activity's entry to a story stage.
json Info(int id, int title, int type, std::string stage = "") {
  return {{"Id", id}, {"TitleId", title}, {"Type", type}, {"Desc", 500}, {"Limit", "16_7_88"}, {"StageParm", stage}};
}

// Opens the encyclopedia's screens on hand-made tables with the service's data already present, so
// the tests here need a server answer just where they reset that data first.
class EncyclopediaScreensTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 181}, {"Text", "Fire"}}, {{"Id", 187}, {"Text", "Water"}},
                                         {{"Id", 2686}, {"Text", "none"}}, {{"Id", 103}, {"Text", "Ada [/name]"}},
                                         {{"Id", 234}, {"Text", "locked"}}, {{"Id", 500}, {"Text", "about [/name]"}},
                                         {{"Id", 900}, {"Text", "[/name]Second"}}, {{"Id", 61}, {"Text", "Part one"}},
                                         {{"Id", 62}, {"Text", "Part two"}}, {{"Id", 71}, {"Text", "Stage A"}},
                                         {{"Id", 72}, {"Text", "Stage B"}}, {{"Id", 73}, {"Text", "Stage C"}}}}});
    // Countries 40 (locked), 41, 42; characters 3 and 5 around a locked 4; activity title 60 of summary 7.
    g::WikiTitleDB::Create();
    // Rows stand out of id order so that sorting shows. In title 3's "0|9|x;1" the part before the
    // semicolon lists weaknesses and the part after it resistances. Title 60's last argument, 7,
    // is the ActivitySummary row.
    g::WikiTitleDB::gi()->Init(json{{"WikiTitle", {Title(42, 4), Title(40, 4), Title(41, 4), Title(5, 1),
                                                   Title(4, 1), Title(3, 1, "0|9|x;1", "11|12|z"),
                                                   Title(60, 6, "", "", "7")}}});
    g::WikiInfoDB::Create();
    // Titles 40 and 4 have no entry at all, so nothing can unlock them. Title 3 has two type-1
    // entries and one of type 2, which gives it two tabs.
    g::WikiInfoDB::gi()->Init(json{{"WikiInfo", {Info(30, 3, 1), Info(31, 3, 1), Info(32, 3, 2), Info(50, 5, 1),
                                                 Info(410, 41, 1), Info(420, 42, 1), Info(601, 60, 1, "703"),
                                                 Info(602, 60, 1, "701"), Info(603, 60, 1, "702")}}});
    g::SkillDB::Create();
    g::SkillDB::gi()->Init(json{{"Skill", {{{"Id", 11}, {"Icon", "s11"}, {"Name", 61}}, {{"Id", 12}, {"Icon", ""}}}}});
    // Chapter rows 5 and 2 stand for chapters 2 and 1 by position; stage 703 sorts first.
    g::ActivitySummaryDB::Create();
    g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 7}, {"ActivityName", 62}}}}});
    g::ActivityChapterInfoDB::Create();
    // Sorted by ChapterId, row 2 (chapter 2) comes before row 1 (chapter 5). Their positions 1 and
    // 2 are what the stages' Chapter column refers to, so "Part one" owns stages 701 and 703.
    g::ActivityChapterInfoDB::gi()->Init(json{{"ActivityChapterInfo", {{{"Id", 1}, {"ActivityId", 7}, {"ChapterId", 5}, {"Subtitle", 62}},
                                                                       {{"Id", 2}, {"ActivityId", 7}, {"ChapterId", 2}, {"Subtitle", 61}}}}});
    g::ActivityStageDataDB::Create();
    g::ActivityStageDataDB::gi()->Init(json{{"ActivityStageData", {{{"Id", 701}, {"Chapter", 1}, {"Sorting", 2}, {"Title", 71}},
                                                                   {{"Id", 702}, {"Chapter", 2}, {"Sorting", 1}, {"Title", 72}},
                                                                   {{"Id", 703}, {"Chapter", 1}, {"Sorting", 1}, {"Title", 73}}}}});
    net = g::NetworkManager::Create(true);
    g::MainThreadDispatcher::Create(true);
    g::EncyclopediaService::Create();
    service = g::EncyclopediaService::gi();
    // Marks the data as loaded, so OpenView shows the screen without asking the server first.
    service->isInitedData = true;
    // Leaves entries 32 and 602 locked while their titles 3 and 60 are unlocked through other
    // entries. A title counts as unlocked once one of its entries is.
    for (int id : {30, 31, 50, 410, 420, 601, 603}) service->AddToInfoListDict(id);
    // Of the unlocked entries, 30, 601 and 603 stay unseen, so title 3 is the one character that
    // shows a new mark.
    service->SeenInfos = {31, 50, 410, 420};
    wiki = g::EncyclopediaManager::Create(true);
    OpenView();
  }
  // Opens a category through the manager, as the game does, and lets a frame pass so the screen is
  // up before it is fetched.
  gu::EncyclopediaView* Categories(g::EncyclopediaType type) {
    wiki->OpenView(type);
    driver.Step();
    return g::ViewMgr::GetView<gu::EncyclopediaView>();
  }
  // idx is the category's number minus one: countries are type 4 and list 3, activities type 6 and
  // list 5. Hidden cards left in the list are skipped.
  template <class Card>
  std::vector<Card*> Cards(gu::EncyclopediaView* view, int idx) {
    std::vector<Card*> out;
    for (int i = 0; i < view->lists[idx]->childCount(); ++i)
      if (auto* go = view->lists[idx]->GetChild(i)->gameObject(); go->activeSelf()) out.push_back(go->GetComponent<Card>());
    return out;
  }
  // Goes through the card's own click, so it works for titles in the character list, and for a
  // locked one the click opens nothing.
  gu::EncyclopediaInfoView* OpenInfo(gu::EncyclopediaView* view, int title) {
    for (auto* card : Cards<gu::EoRoleItem>(view, 0))
      if (card->model->Cfg->Id == title) card->OnClick();
    driver.Step();
    return g::ViewMgr::GetView<gu::EncyclopediaInfoView>();
  }

  engine::Ref<g::NetworkManager> net;
  std::shared_ptr<g::EncyclopediaService> service;
  engine::Ref<g::EncyclopediaManager> wiki;
  std::vector<int> replayed;
  std::vector<g::Opening<engine::Component>> replayAskers;
  // Records the stage and its asker instead of playing a story. It is declared after the two
  // vectors it writes to, so it is destroyed before them.
  ReplaceJoin<decltype(g::CollectionJoins::replayStory)> replaying{
      g::CollectionJoins::Get().replayStory,
      [this](const g::ActivityStageDataModel& stage, g::Opening<engine::Component> asker) {
        replayed.push_back(stage.Id);
        replayAskers.push_back(asker);
      }};
};

TEST_F(EncyclopediaScreensTest, CategoriesOrderTheirTitlesAndCountOnlyUnlockedOnes) {
  auto* view = Categories(g::EncyclopediaType::Country);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->categoryToggles[3]->isOn());
  EXPECT_FALSE(view->categoryToggles[0]->isOn());
  auto countries = Cards<gu::EoCountryItem>(view, 3);
  ASSERT_EQ(countries.size(), 3u);
  std::vector<int> ids, indexes;
  // Reads ids and indexes in display order; the index is checked apart from the card's place
  // because the two differ once locked titles are mixed in.
  for (auto* card : countries) ids.push_back(card->model->Cfg->Id), indexes.push_back(card->model->Index);
  EXPECT_EQ(ids, (std::vector<int>{41, 42, 40})) << "unlocked first, each group by id";
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(countries[2]->nameText->text(), "??????");
  EXPECT_TRUE(countries[2]->lockMark->activeSelf());
  EXPECT_FALSE(countries[0]->newMark->activeSelf()) << "every entry seen";
  // The category's mark is up although another category is open, so it is worked out for tabs that
  // are not shown too.
  EXPECT_TRUE(view->categoryToggles[0]->transform()->Find("New")->gameObject()->activeSelf()) << "entry 30 unseen";
  EXPECT_FALSE(view->categoryToggles[3]->transform()->Find("New")->gameObject()->activeSelf());

  view->categoryToggles[0]->isOn(true);
  auto people = Cards<gu::EoRoleItem>(view, 0);
  ASSERT_EQ(people.size(), 3u);
  std::vector<int> order, index;
  for (auto* card : people) order.push_back(card->model->Cfg->Id), index.push_back(card->model->Index);
  EXPECT_EQ(order, (std::vector<int>{3, 4, 5})) << "characters mix locked and unlocked by id";
  // The index is the number of unlocked titles before the card: 3 has 0, and the locked 4 and the
  // unlocked 5 both have 1. Paging uses it as a place in the list of unlocked titles checked next.
  EXPECT_EQ(index, (std::vector<int>{0, 1, 1})) << "only unlocked titles count";
  ASSERT_EQ(view->CurTypeTitleModelList.size(), 2u);
  EXPECT_TRUE(people[0]->newMark->activeSelf());
  EXPECT_FALSE(people[2]->newMark->activeSelf());

  people[1]->OnClick();
  driver.Step();
  EXPECT_EQ(g::ViewMgr::GetView<gu::EncyclopediaInfoView>(), nullptr) << "a locked card opens nothing";

  auto* info = OpenInfo(view, 5);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fullName->text(), "") << "no text row";
  // Title 5 is the last of the two unlocked titles, so one step forward wraps to title 3 and
  // passes over the locked 4.
  info->Step(1);
  EXPECT_EQ(info->fullName->text(), "Ada ") << "past the last unlocked title: the first; the name marker takes the player";
  info->Step(-1);
  info->Step(-1);
  EXPECT_EQ(info->fullName->text(), "Ada ") << "before the first: the last, then back";
}

// The screen the encyclopedia's entrance was tapped on.
class AskingScreen : public engine::Component {};

// Asked from a screen, the category screen comes with the data only while that screen's opening is shown: one
// closed before the answer, or closed and shown again, gets no encyclopedia over wherever the player went and
// is left as it was; the data the answer brought is kept all the same.
TEST_F(EncyclopediaScreensTest, TheScreenOpensOnlyForTheOpeningThatAskedForIt) {
  // The last case ends with the asker active again, just like the first. Checking whether the
  // screen is active cannot tell them apart; the opening itself has to be compared.
  enum class Left { No, Closed, ClosedAndShownAgain };
  for (Left left : {Left::No, Left::Closed, Left::ClosedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(left));
    // Drops the loaded data, so OpenView has to wait for the answer and the asker can be left in
    // the meantime.
    service->ResetData();
    auto* asking = engine::GameObject::Create("AskingScreen");
    asking->transform()->SetParent(root->transform(), false);
    int opened = 0;
    wiki->OpenView(g::EncyclopediaType::Country, g::CallBack<>([&] { ++opened; }),
                   asking->AddComponent<AskingScreen>());
    if (left != Left::No) asking->SetActive(false);
    if (left == Left::ClosedAndShownAgain) asking->SetActive(true);
    l2c_encyclopedia_init page;
    page.set_page_num(1);
    // One page in all, so this single message completes the load.
    page.set_total_page(1);
    page.add_values(410);
    net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, page.SerializeAsString());
    driver.Step();
    const bool opens = left == Left::No;
    auto* screen = g::ViewMgr::GetView("EncyclopediaView");
    // The screen is kept after closing, so in later rounds GetView may still return it. Being
    // active in the hierarchy is what shows that it opened.
    EXPECT_EQ(screen && screen->activeInHierarchy(), opens);
    EXPECT_EQ(opened, opens ? 1 : 0);
    EXPECT_FALSE(g::ViewMgr::OpeningUnderWay());
    EXPECT_EQ(asking->activeSelf(), left != Left::Closed) << "the asker as the player left it";
    EXPECT_EQ(log.Contains("EncyclopediaView not opened: the screen that asked for it was left"), !opens);
    EXPECT_TRUE(service->isInitedData) << "the answer's data is the account's, kept either way";
    g::ViewMgr::CloseView("EncyclopediaView");
    engine::Object::DestroyImmediate(asking);
    // Each round looks for its own line in the log, so an earlier round's line must not remain.
    log.Clear();
  }
}

// The data is asked once while its answer is out: the log-in's ask and the entrance tapped, then its screen left
// and tapped again, send one request. The answer is taken once (no title listed twice) and opens the category
// screen for the opening still shown.
TEST_F(EncyclopediaScreensTest, TheDataIsAskedOnceWhileItsAnswerIsOut) {
  service->ResetData();
  const auto asked = [this] { return varel::testing::HeldCount(LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT); };
  // Requests are compared with this starting count, so ones sent before the test began do not
  // matter.
  const int before = asked();
  // The first ask has no screen behind it; the two taps that follow must join this request rather
  // than send their own.
  service->InitializeData();
  auto* asking = engine::GameObject::Create("AskingScreen");
  asking->transform()->SetParent(root->transform(), false);
  auto* from = asking->AddComponent<AskingScreen>();
  int opened = 0;
  // The callbacks add 1 and 10, so the sum tells which ran: 10 is the second alone, 1 the first
  // alone, 11 both.
  wiki->OpenView(g::EncyclopediaType::Country, g::CallBack<>([&] { ++opened; }), from);
  // Hiding and showing the asker ends the opening that the first tap belonged to, while the
  // component stays the same.
  asking->SetActive(false);
  asking->SetActive(true);
  wiki->OpenView(g::EncyclopediaType::Country, g::CallBack<>([&] { opened += 10; }), from);
  EXPECT_EQ(asked(), before + 1) << "one request while its answer is out";
  l2c_encyclopedia_init page;
  page.set_page_num(1);
  page.set_total_page(1);
  page.add_values(410);
  page.add_values(420);
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, page.SerializeAsString());
  driver.Step();
  EXPECT_EQ(opened, 10) << "only the opening still shown opens the screen";
  auto* screen = g::ViewMgr::GetView("EncyclopediaView");
  EXPECT_TRUE(screen && screen->activeInHierarchy());
  // Three asks were waiting on one answer. Had each of them applied it, entry 410 would be listed
  // more than once under title 41.
  EXPECT_EQ(service->InfoListDict.Find(41)->size(), 1u) << "the answer is taken once";
  EXPECT_EQ(asked(), before + 1);
  g::ViewMgr::CloseView("EncyclopediaView");
  engine::Object::DestroyImmediate(asking);
}

TEST_F(EncyclopediaScreensTest, InfoViewTabsElementsSkillsAndLockedRows) {
  // Unlocks title 3's type-2 entry before the view opens, since that decides whether the tab bar
  // shows and which tab comes first.
  service->AddToInfoListDict(32);
  auto* view = Categories(g::EncyclopediaType::People);
  ASSERT_NE(view, nullptr);
  auto* info = OpenInfo(view, 5);
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->infoTabs[0]->transform()->parent()->gameObject()->activeSelf()) << "only type 1 unlocked: no tab bar";
  EXPECT_TRUE(info->infoTabs[0]->isOn());
  EXPECT_FALSE(info->properties->activeSelf());

  info->Close();
  info = OpenInfo(view, 3);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fullName->text(), "Ada ");
  EXPECT_EQ(info->secondName->text(), "Second");
  EXPECT_TRUE(info->infoTabs[0]->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(info->infoTabs[1]->isOn()) << "a type-2 entry unlocked: tab 2 first";
  EXPECT_TRUE(info->properties->activeSelf());
  EXPECT_EQ(info->weakness->text(), "Fire") << "code 9 and the unreadable piece are left out";
  EXPECT_EQ(info->resistance->text(), "Water");
  int skills = 0;
  // Adds up the active children, true counting as 1, because a hidden icon may remain in the list.
  for (int i = 0; i < info->skillList->childCount(); ++i) skills += info->skillList->GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(skills, 1) << "skill 12 has no icon, z is no number";
  // Tab 1 has entries 30 and 31 and tab 2 has 32 alone. The rows are shared between tabs, so there
  // are two, even while tab 2 shows one entry.
  ASSERT_EQ(info->infoList->childCount(), 2) << "the larger tab's size";

  info->infoTabs[0]->isOn(true);
  auto* row0 = info->infoList->GetChild(0)->gameObject()->GetComponent<gu::EoInfoItem>();
  auto* row1 = info->infoList->GetChild(1)->gameObject()->GetComponent<gu::EoInfoItem>();
  EXPECT_TRUE(row0->newMark->activeSelf()) << "entry 30 unseen";
  EXPECT_EQ(row0->desc->text(), "about ");
  EXPECT_FALSE(row1->newMark->activeSelf()) << "entry 31 seen";
  EXPECT_FALSE(info->skillList->gameObject()->activeSelf());

  // Opening an entry's details is what marks it as seen; the row behind learns of it by event and
  // needs no reopening.
  row0->OnClick();
  driver.Step();
  auto* details = g::ViewMgr::GetView<gu::EncyclopediaDetailsView>();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(service->InfoIsSeen(30));
  EXPECT_FALSE(row0->newMark->activeSelf()) << "the seen event closes the row's mark";
  EXPECT_TRUE(details->txtPanel->activeSelf()) << "no picture: text alone";
}

TEST_F(EncyclopediaScreensTest, LockedEntryRowShowsItsConditions) {
  // Rebuilds title 3's unlocked entries without 31. Entry 30 keeps the title itself unlocked, so
  // its card still opens.
  service->InfoListDict.Erase(3);
  for (int id : {30, 32}) service->AddToInfoListDict(id);
  auto* view = Categories(g::EncyclopediaType::People);
  ASSERT_NE(view, nullptr);
  auto* info = OpenInfo(view, 3);
  ASSERT_NE(info, nullptr);
  // Entry 32 is unlocked, so the view starts on tab 2, and the locked entry 31 is on tab 1.
  info->infoTabs[0]->isOn(true);
  auto* locked = info->infoList->GetChild(1)->gameObject()->GetComponent<gu::EoInfoItem>();
  ASSERT_EQ(locked->model->Cfg->Id, 31);
  EXPECT_TRUE(locked->lockMark->activeSelf());
  EXPECT_FALSE(locked->desc->gameObject()->activeSelf());
  locked->OnClick();
  EXPECT_TRUE(info->tipsPanel->activeSelf());
  // The expected text comes from the manager for the same Limit string, so this checks that the
  // row passes its own conditions on, not the wording.
  EXPECT_EQ(info->tipsText->text(), g::EncyclopediaManager::GetLimitTips("16_7_88"));
  // The tips cover the back button: a tap anywhere on them, their window too, puts them away.
  for (auto* graphic : info->tipsPanel->transform()->Find("Bg")->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
    EXPECT_FALSE(graphic->raycastTarget()) << graphic->gameObject()->name() << " keeps the tap from the mask";
  ASSERT_TRUE(info->tipsPanel->transform()->Find("BgMask")->gameObject()->GetComponent<engine::Button>()->Press());
  EXPECT_FALSE(info->tipsPanel->activeSelf());
  locked->OnClick();
  EXPECT_TRUE(info->tipsPanel->activeSelf()) << "and come again";
}

TEST_F(EncyclopediaScreensTest, ActivityChaptersByPositionReplayAndComeBack) {
  auto* view = Categories(g::EncyclopediaType::Activiy);
  ASSERT_NE(view, nullptr);
  auto activities = Cards<gu::EoCountryItem>(view, 5);
  ASSERT_EQ(activities.size(), 1u);
  EXPECT_FALSE(activities[0]->nameText->gameObject()->activeSelf());
  // Entries 601 and 603 are unseen at this point, so the mark is off for activities as such and
  // not because nothing is new.
  EXPECT_FALSE(activities[0]->newMark->activeSelf()) << "activity cards never show a new mark";
  activities[0]->OnClick();
  driver.Step();
  auto* stories = g::ViewMgr::GetView<gu::EncyclopediaActivityStoryView>();
  ASSERT_NE(stories, nullptr);
  EXPECT_EQ(stories->title->text(), "Part two");
  // The manager remembers which activity was opened; the way back at the end of the test depends
  // on it.
  ASSERT_NE(wiki->lastActStoryModel, nullptr);
  EXPECT_EQ(wiki->lastActStoryModel->Cfg->Id, 60);

  auto shownChildren = [](engine::Transform* parent) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->activeSelf()) out.push_back(parent->GetChild(i)->gameObject());
    return out;
  };
  auto toggles = shownChildren(stories->chapterToggles.get());
  ASSERT_EQ(toggles.size(), 2u);
  EXPECT_EQ(toggles[0]->transform()->Find("Active")->gameObject()->GetComponent<engine::Text>()->text(), "Part one")
      << "chapter row 2 first";
  // The last chapter's toggle has its line switched off, as no further chapter follows it.
  EXPECT_FALSE(toggles[1]->transform()->Find("Line")->gameObject()->activeSelf());
  auto rows = shownChildren(stories->storyRows.get());
  ASSERT_EQ(rows.size(), 2u) << "chapter 1: stages 703 and 701";
  auto* first = rows[0]->transform()->Find("Name")->gameObject();
  // Stage 703 has Sorting 1 and 701 has Sorting 2, so 703 comes first although its id is higher.
  EXPECT_EQ(first->GetComponent<engine::Text>()->text(), "Stage C");
  EXPECT_TRUE(first->activeSelf());
  // Row 1 is stage 701, which belongs to the locked entry 602, so its tap further down must replay
  // nothing.
  EXPECT_TRUE(rows[1]->transform()->Find("Locked")->gameObject()->activeSelf()) << "entry 602 locked";

  rows[1]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(replayed.empty());
  rows[0]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(replayed, std::vector<int>{703});
  // The row tapped is the replay's asker: the story's files coming after the wiki was left play nothing.
  ASSERT_EQ(replayAskers.size(), 1u);
  EXPECT_EQ(replayAskers[0].screen(), rows[0]->GetComponent<engine::Button>());
  EXPECT_TRUE(replayAskers[0].ShownOrNone());
  // Replaying a stage marks its entry as seen, here 601, which names stage 703.
  EXPECT_TRUE(service->InfoIsSeen(601));

  // Chapter 2 has the single stage 702. The rows are read anew, since the earlier vector describes
  // chapter 1.
  toggles[1]->GetComponent<engine::Toggle>()->isOn(true);
  rows = shownChildren(stories->storyRows.get());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->transform()->Find("Name")->gameObject()->GetComponent<engine::Text>()->text(), "Stage B");

  // The story's end: the category screen on activities, then this view again.
  stories->Close();
  // Both screens are closed before the return, so what is found afterwards was opened by the
  // manager and is not left over.
  view->Close();
  driver.Step();
  // The story view is opened from the callback, once the category screen is up, and takes its
  // activity from the remembered model because no card is tapped.
  wiki->OpenView(g::EncyclopediaType::Activiy, g::CallBack<>([this] { wiki->OpenLastWikiActivityStoryView(); }));
  driver.Step();
  auto* back = g::ViewMgr::GetView<gu::EncyclopediaActivityStoryView>();
  ASSERT_NE(back, nullptr);
  // A kept but closed view would also be returned by GetView, so its being active is checked
  // separately.
  EXPECT_TRUE(back->gameObject()->activeInHierarchy());
  EXPECT_EQ(back->title->text(), "Part two");
  ASSERT_NE(g::ViewMgr::GetView<gu::EncyclopediaView>(), nullptr);
  EXPECT_TRUE(g::ViewMgr::GetView<gu::EncyclopediaView>()->categoryToggles[5]->isOn());
}

}  // namespace
}  // namespace varel::testing
