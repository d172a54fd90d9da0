// The task screen from its template: the character chosen for an offer, the raised marks of cards and
// characters, the sub-events, log and drops of a running task, and the screen following its task's pushes.
#include <gmock/gmock.h>

#include <limits>
#include <set>
#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/explore_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/explore/explore_cards.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_process_view.h"
#include "game/explore/explore_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/login_services_support.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// Shows the task screen against small hand-written tables and reads the result straight from its
// widgets. SetUp fills the tables and creates the character service, the exploration service and
// the manager. A test then builds an ExplorationInfo with Task, Child and Drop and hands it to
// Open, which wraps it in a view model and shows the screen through ViewMgr. The screen and the
// test share that record and the two singletons, so owned characters and busy roles must be set
// before Open. Later changes reach the screen by calls on the view or by Messenger events.
class ExploreProcessViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    // The strings expected below are built from these rows. Text 5 is the log line, with the
    // character's name for p1 and the item for p2. Texts 261 to 263 label the countdowns, and 265
    // heads the card count.
    g::TextDB::gi()->Init(json{{"Text",
                                {{{"Id", 1}, {"Text", "Task"}},
                                 {{"Id", 5}, {"Text", "<p1> found <p2>"}},
                                 {{"Id", 6}, {"Text", "Ann"}},
                                 {{"Id", 7}, {"Text", "Gem"}},
                                 {{"Id", 261}, {"Text", "offer <p1>"}},
                                 {{"Id", 262}, {"Text", "left <p1>"}},
                                 {{"Id", 263}, {"Text", "next <p1>"}},
                                 {{"Id", 264}, {"Text", "Replaced"}},
                                 {{"Id", 265}, {"Text", "Cards"}}}}});
    g::DiscoveryDB::Create();
    // SkillCardNum 2 is the card maximum behind "Cards 2/2" and the hidden third card slot.
    g::DiscoveryDB::gi()->Init(json{{"Discovery", {{{"Id", 100}, {"Title", 1}, {"Desc", 1}, {"SkillCardNum", 2}, {"HoldTime", 60}}}}});
    // Events 201..204 of country 1 show drop 301 (an item of type 3) and 302 (prestige).
    json events = json::array();
    // Child gives sub-event n the mission id 200 + n, so these rows serve sub-events 1 to 4.
    for (int id : {201, 202, 203, 204})
      events.push_back({{"Id", id}, {"CountryId", 1}, {"Title", 1}, {"Desc", 1}, {"Level", 2}, {"DropDisplay", "301|302"}, {"SpecialText", 5}});
    g::DiscoveryEventDB::Create();
    g::DiscoveryEventDB::gi()->Init(json{{"DiscoveryEvent", events}});
    g::DiscoveryRoleDB::Create();
    g::DiscoveryRoleDB::gi()->Init(json{{"DiscoveryRole", {{{"Id", 3}, {"ReputationEffect", "1_10|4_5"}}}}});
    // Card 11 is character 3's and raises item drops (kind 3); card 12 is anyone's and raises prestige (1).
    g::DiscoverySkillDB::Create();
    g::DiscoverySkillDB::gi()->Init(json{{"DiscoverySkill",
                                          {{{"Id", 11}, {"Quality", 1}, {"SkillType", 3}, {"RoleId", 3}, {"SkillParm1", "0_1"}},
                                           {{"Id", 12}, {"Quality", 1}, {"SkillType", 1}, {"RoleId", 0}, {"SkillParm1", "0_1"}}}}});
    g::DropDB::Create();
    g::DropDB::gi()->Init(json{{"Drop", {{{"Id", 301}, {"Type", 1}, {"ItemId", 901}}, {{"Id", 302}, {"Type", 14}}}}});
    g::ItemDB::Create();
    // Name 7 is the text "Gem" in the log lines, and Type 3 is the kind that card 11's SkillType 3
    // raises.
    g::ItemDB::gi()->Init(json{{"Item", {{{"Id", 901}, {"Type", 3}, {"Name", 7}}}}});
    g::RoleDB::Create();
    // ShortName 6 is "Ann". Only character 3 has a row, so the tests that read the log send
    // character 3.
    g::RoleDB::gi()->Init(json{{"Role", {{{"Id", 3}, {"ShortName", 6}}}}});
    g::CharacterService::Create();
    g::ExploreService::Create();
    service = g::ExploreService::gi();
    manager = g::ExploreManager::Create(false).get();
    OpenView();
  }

  // Adds to the characters already there and removes nobody. A test that needs a smaller set has
  // to clear characterDatas first.
  static void Own(std::initializer_list<int> ids) {
    for (int id : ids) {
      auto record = std::make_shared<g::CharacterInfo>();
      record->Id(id);
      record->Ralation(g::CharacterRelation::Bosom);
      g::CharacterService::gi()->characterDatas.Set(id, record);
    }
  }
  // Status 0 is an offer, 1 a running task and 2 a finished one. The refresh time 500 identifies
  // the offer: a push for the same index with 501 counts as a replacement. The 1800 refresh
  // seconds are what an offer's countdown shows as 00:30:00.
  static std::shared_ptr<ExplorationInfo> Task(int status) {
    auto task = std::make_shared<ExplorationInfo>();
    task->set_index(0);
    task->set_mission_id(100);
    task->set_status(status);
    task->set_refresh_time(500);
    task->set_refresh_secs(1800);
    return task;
  }
  // A sub-event: `remain` seconds still to run; finished ones carry an end stamp.
  static void Child(ExplorationInfo& task, int idx, int remain, int64_t end = 0) {
    auto* child = task.add_children();
    child->set_event_idx(idx);
    // Ties the one-based index to the event table: index 3 becomes event 203.
    child->set_mission_id(200 + idx);
    child->set_remain_secs(remain);
    child->set_end_time(end);
  }
  // Adds one drop of item 901 to a sub-event, in its special list or its ordinary one. The extra
  // is a separate field that the log adds to the count. Callers reach the sub-event through
  // mutable_children, which counts from 0, so position 0 is the sub-event with index 1.
  static void Drop(ExplorationInfo_ChildInfo* child, int count, int extra, bool special = false) {
    auto* e = special ? child->add_speicals() : child->add_items();
    e->set_etype(static_cast<GameElementType>(1));
    e->set_nid(901);
    e->set_ncount(count);
    e->set_nextracount(extra);
  }
  // Without a frame the carousel and the list have not settled yet: their places are the screen's own.
  gu::ExploreProcessView* Open(const std::shared_ptr<ExplorationInfo>& task, bool step = true) {
    // The model holds the caller's own record, not a copy, so a test that changes the record
    // afterwards also changes what the screen sees.
    auto model = g::VModel::New<gu::ExploreProcessViewModel>();
    model->TaskInfo = task;
    auto* view = g::ViewMgr::ShowView<gu::ExploreProcessView>(std::any(model));
    if (step) driver.Step();
    return view;
  }
  // Null counts as off. Only the object's own flag is read, so a part under a hidden parent can
  // still be on.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  template <class T>
  static bool On(const engine::Ref<T>& part) { return part && part->gameObject()->activeSelf(); }
  // Collects the active cells in child order, which lets a test take cells[i] as the task's
  // sub-event at position i. Inactive children are passed over.
  static std::vector<gu::ExploreSubTask*> Cells(gu::ExploreProcessView* view) {
    std::vector<gu::ExploreSubTask*> cells;
    for (int i = 0; i < view->subTaskContent->childCount(); ++i)
      if (view->subTaskContent->GetChild(i)->gameObject()->activeSelf())
        cells.push_back(view->subTaskContent->GetChild(i)->gameObject()->GetComponent<gu::ExploreSubTask>());
    return cells;
  }
  // A slot without a game item or without a flag reads as not raised. The slot itself must exist,
  // as drops is indexed unchecked.
  static bool Raised(gu::ExploreSubTask* cell, int slot) {
    auto* item = cell->drops[slot]->GetComponent<gu::UIGameItem>();
    return item && item->goUpFlag && item->goUpFlag->activeSelf();
  }

  std::shared_ptr<g::ExploreService> service;
  // Borrowed from the manager's singleton, which has to outlive every use in the test.
  g::ExploreManager* manager = nullptr;
};

// Character 2 is passed over while another owned character is free. With 1 to 7 owned and 1 busy,
// 2 is free but 3 is chosen. With 2, 3 and 4 all busy the choice falls back to 2, and the start
// turns grey.
TEST_F(ExploreProcessViewTest, AnOfferChoosesTheFirstFreeCharacterWithTwoAsTheFallback) {
  struct Case {
    std::initializer_list<int> owned;
    std::set<int> busy;
    int characterOnTask;
    int chosen;
    int gap;
  } cases[] = {
      {{2, 3}, {}, 0, 3, 0},                   // 2 first and free: the next free one after it
      {{1, 2}, {}, 0, 1, 0},
      {{2, 3, 4}, {2, 3, 4}, 0, 2, 0},         // all busy: character 2
      {{1, 2, 3, 4, 5, 6, 7}, {1}, 0, 3, 3},   // 1 busy, 2 free: 3; seven buttons: a refresh gap of 3
      {{3, 4}, {}, 4, 4, 0},                   // the task's own character wins
  };
  for (const auto& c : cases) {
    // Own only adds, so without this the characters of the previous case would stay in the
    // carousel.
    g::CharacterService::gi()->characterDatas.Clear();
    Own(c.owned);
    service->DoingTaskRoles = c.busy;
    auto task = Task(0);
    task->set_character_id(c.characterOnTask);
    // No frame runs before the checks, so the panel's place and the countdown are read just as the
    // screen first set them.
    auto* view = Open(task, false);
    ASSERT_NE(view, nullptr);
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(view->Model()->CurRoleID, c.chosen);
    EXPECT_EQ(view->roleSnap->bttn.size(), c.owned.size());
    EXPECT_EQ(view->roleSnap->refreshGapCount, c.gap);
    EXPECT_EQ(On(view->btnGray), c.busy.count(c.chosen) != 0) << "a busy character greys the start";
    EXPECT_FALSE(view->bottomRoleBtns[8]->activeSelf()) << "a character that can't battle has no button";
    const float x = view->bottomRoleBtns[c.chosen]->rectTransform()->anchoredPosition().x;
    // The panel moves by the opposite of the chosen button's x, which brings that button to the
    // centre line: a button at 200 needs the panel at -200.
    EXPECT_FLOAT_EQ(view->rolePanel->anchoredPosition().x, -x);
    EXPECT_TRUE(On(view->timeText));
    // 1800 seconds are 30 minutes. The exact text can be compared because no frame has run since
    // opening.
    EXPECT_EQ(view->timeText->text(), "00:30:00");
    view->Close();
  }
}

// A character's button in the carousel chooses that character.
TEST_F(ExploreProcessViewTest, ATappedCharacterButtonChoosesItsCharacter) {
  // With all three free the screen opens on character 3, so the taps on 4 and then 2 are both real
  // changes.
  Own({2, 3, 4});
  auto* view = Open(Task(0), false);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->bottomRoleBtns[4]->GetComponent<engine::Button>()->Press());
  EXPECT_EQ(view->Model()->CurRoleID, 4);
  driver.Step(30);  // the carousel takes no tap while it slides
  ASSERT_TRUE(view->bottomRoleBtns[2]->GetComponent<engine::Button>()->Press());
  EXPECT_EQ(view->Model()->CurRoleID, 2);
}

TEST_F(ExploreProcessViewTest, CardsAndCharactersRaiseTheDropsTheyMatch) {
  Own({2, 3});
  auto task = Task(0);
  // One sub-event is enough: its cell shows the item drop in slot 0 and the prestige drop in slot
  // 1.
  Child(*task, 1, 60);
  task->add_skill_cards(11);
  task->add_skill_cards(12);
  auto* view = Open(task);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Model()->CurRoleID, 3);
  // The screen has five card slots whatever the task allows. The maximum of 2 decides how many of
  // them are on.
  ASSERT_EQ(view->cardSlots.size(), 5u);
  EXPECT_TRUE(On(view->cardSlots[1]));
  EXPECT_FALSE(On(view->cardSlots[2])) << "past the task's card maximum";
  EXPECT_TRUE(view->cardSlots[0]->model->isDropUp) << "character 3's card with character 3";
  EXPECT_TRUE(view->cardSlots[1]->model->isDropUp) << "a card of nobody's";
  EXPECT_TRUE(view->cardSlots[0]->model->canChange);
  EXPECT_EQ(view->cardCount->text(), "Cards 2/2");
  EXPECT_EQ(manager->CurTaskCards, (std::vector<int>{11, 12}));
  // The cards' SkillTypes are 3 and 1, and character 3's ReputationEffect "1_10|4_5" names 1 and
  // 4. Together they make 1, 3 and 4, with the shared 1 held once.
  EXPECT_EQ(manager->CurTaskDropKeys, (std::set<int>{1, 3, 4}));
  auto cells = Cells(view);
  ASSERT_EQ(cells.size(), 1u);
  // Card 11 raises slot 0. Slot 1 has two reasons here, card 12 and character 3, which the steps
  // below take apart.
  EXPECT_TRUE(Raised(cells[0], 0) && Raised(cells[0], 1));
  EXPECT_FALSE(On(cells[0]->drops[2])) << "only the shown drops have slots";

  view->OnChangedRole(2);
  EXPECT_FALSE(view->cardSlots[0]->model->isDropUp) << "the card is another character's";
  // Card 12 has to go first: it raises prestige for anyone and would hide the difference between
  // characters 2 and 3. Changing the list alone redraws nothing, so the event follows.
  manager->CurTaskCards = {11};
  g::Messenger::DispatchEvent("REFRESH_EXPLORE_CARDS");
  EXPECT_TRUE(Raised(cells[0], 0)) << "card 11 raises the item drop";
  EXPECT_FALSE(Raised(cells[0], 1)) << "character 2 has no country effect and no card raises prestige";
  view->OnChangedRole(3);
  EXPECT_TRUE(Raised(cells[0], 1)) << "character 3 raises country 1's prestige";
  // The count follows the manager's list, now one card, and not the two cards still in the task's
  // record.
  EXPECT_EQ(view->cardCount->text(), "Cards 1/2");
}

// A drop's count and its extra, and the sub-events' seconds, are a server's numbers: their sums are taken in 64
// bits, the log saying the whole sum and the drops' cells the count held to the int's range.
TEST_F(ExploreProcessViewTest, ASubEventsCountsAndSecondsAtTheIntsEdges) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int count, extra;
    std::string shown;
    int remain;
  };
  // The first case sums 2147483647 and 1 to 2147483648, one past the int's range. The second goes
  // one below it, from -2147483648 to -2147483649. The log must print both without wrapping.
  for (const Case& c : {Case{kMax, 1, "Gemx2147483648(+1)", kMax}, Case{kMin, -1, "Gemx-2147483649", kMin},
                        Case{-1, 0, "Gemx-1", -1}, Case{0, 0, "Gemx0", kMax}}) {
    Own({3});
    auto task = Task(1);
    task->set_character_id(3);
    task->set_finsh_secs(c.remain);
    // Only this sub-event is finished, so it alone writes a log line. The two after it each carry
    // the case's seconds, and at the maximum their sum is 4294967294, too large for an int.
    Child(*task, 1, 0, 1000);
    Child(*task, 2, c.remain);
    Child(*task, 3, c.remain);
    Drop(task->mutable_children(0), c.count, c.extra);
    auto* view = Open(task);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < view->logContent->childCount(); ++i) {
      auto* entry = view->logContent->GetChild(i)->gameObject();
      // The entry template sits among the lines under the same parent and must not be counted as
      // one.
      if (entry != view->logEntry.get() && entry->activeSelf())
        lines.push_back(entry->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text());
    }
    ASSERT_EQ(lines.size(), 1u) << c.count;
    EXPECT_THAT(lines[0], ::testing::HasSubstr(c.shown));
    // The loop opens the screen again for each case, so the last one is closed and given a frame
    // first.
    g::ViewMgr::CloseAll(true);
    driver.Step();
  }
}

TEST_F(ExploreProcessViewTest, ARunningTaskShowsItsLogDropsAndTheNextSubEvent) {
  Own({3});
  auto task = Task(1);
  task->set_character_id(3);
  task->set_finsh_secs(1000);
  // Two sub-events are finished, the third is the current one, and the fourth and fifth are still
  // to come. The fifth's id, 205, has no row in the event table, yet a cell is expected for it.
  Child(*task, 1, 0, 1000);
  Child(*task, 2, 0, 2000);
  Child(*task, 3, 200);
  Child(*task, 4, 300);
  Child(*task, 5, 400);
  Drop(task->mutable_children(0), 2, 1);
  Drop(task->mutable_children(0), 1, 0);       // merged with the first
  Drop(task->mutable_children(1), 1, 0, true);  // a special drop
  auto* view = Open(task);
  ASSERT_NE(view, nullptr);
  auto cells = Cells(view);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_TRUE(On(cells[0]->mask) && On(cells[0]->over)) << "finished: covered";
  EXPECT_FALSE(On(cells[2]->mask)) << "the current one is bright";
  EXPECT_TRUE(On(cells[3]->mask)) << "still to come: covered";
  // The 3 is the sub-event's one-based index, so its cell is cells[2]. The list is placed again
  // here and read before another frame can move it.
  view->RefreshSubTasks(3, {});
  const float y = cells[2]->gameObject()->rectTransform()->anchoredPosition().y;
  EXPECT_FLOAT_EQ(view->subTaskContent->anchoredPosition().y, -y);

  std::vector<std::string> lines;
  for (int i = 0; i < view->logContent->childCount(); ++i) {
    auto* entry = view->logContent->GetChild(i)->gameObject();
    if (entry != view->logEntry.get() && entry->activeSelf())
      lines.push_back(entry->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text());
  }
  ASSERT_EQ(lines.size(), 2u);
  // The two drops of the first sub-event are merged: counts 2 and 1 plus the extra 1 make 4. The
  // bracket repeats the extra already in the sum. The second line has no extra and so no bracket.
  EXPECT_EQ(lines[0], "<color=#fafafa>Ann</color> found <color=#fafafa>Gemx4(+1)</color>");
  EXPECT_EQ(lines[1], "\u3000\u3000\u3000<color=#fafafa>Ann</color> found <color=#fafafa>Gemx1</color>");
  // 1000 - 300 - 400 leaves 300 seconds, or 00:05:00. The frame in Open lets the clock run a
  // little, so only the hour and minute are compared.
  EXPECT_THAT(view->nextText->text(), ::testing::StartsWith("next 00:04:")) << "1000 less the fourth's and fifth's 700";
  int drops = 0;
  for (int i = 0; i < view->dropsContent->childCount(); ++i) drops += view->dropsContent->GetChild(i)->gameObject()->activeSelf();
  // Merging stays within one sub-event. The first one's two entries share a cell, and the second
  // one's special drop of the same item keeps its own.
  EXPECT_EQ(drops, 2) << "equal drops of two sub-events stay two";
  EXPECT_TRUE(On(view->btnCancel));
  EXPECT_FALSE(On(view->btnCollect));
  // 1000 seconds are 00:16:40, compared by prefix for the same reason.
  EXPECT_THAT(view->timeText->text(), ::testing::StartsWith("left 00:16:"));

  // A sub-event's description covers the screen, its back button too: it has a close of its own.
  for (auto* away : {&view->descClose, &view->descPanel}) {
    // Each pass opens the description anew, because the previous pass closed it.
    cells[0]->btn->Press();
    EXPECT_TRUE(On(view->descPanel));
    ASSERT_TRUE(*away);
    (*away)->Press();
    EXPECT_FALSE(On(view->descPanel)) << (*away)->gameObject()->name();
  }
}

// Each shipped mission shows its half-length picture on its task screen, and each shipped sub-event its
// picture and its country's icon.
TEST_F(ExploreProcessViewTest, EveryShippedMissionAndSubEventShowsItsPictures) {
  Own({3});
  const json missions = SampleConfigTable("Discovery"), events = SampleConfigTable("DiscoveryEvent");
  // The small tables of SetUp are dropped first, so the checks run on the sample configuration's
  // rows.
  g::DiscoveryDB::gi()->Reset();
  g::DiscoveryEventDB::gi()->Reset();
  g::DiscoveryDB::Create();
  g::DiscoveryDB::gi()->Init(missions);
  g::DiscoveryEventDB::Create();
  g::DiscoveryEventDB::gi()->Init(events);
  // A missing image or sprite gives an empty name, so the comparison fails with a readable message
  // instead of a crash.
  auto named = [](engine::Image* image) { return image && image->sprite() ? image->sprite()->name() : std::string(); };
  // Keeps what follows the last slash: "a/b/c" gives "c". Without a slash, rfind returns npos,
  // adding 1 wraps to 0, and the whole string is kept.
  auto last = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  for (const auto& row : missions.at("Discovery")) {
    SCOPED_TRACE(row.at("Id").get<int>());
    auto task = Task(1);
    task->set_mission_id(row.at("Id").get<int>());
    task->set_character_id(3);
    task->set_finsh_secs(1000);
    // Every mission's task gets every sub-event in table order, so cells[i] can be compared with
    // row i.
    for (const auto& event : events.at("DiscoveryEvent")) {
      auto* child = task->add_children();
      // The child is already added when the size is read, so the indices start at 1.
      child->set_event_idx(task->children_size());
      child->set_mission_id(event.at("Id").get<int>());
      child->set_remain_secs(100);
    }
    auto* view = Open(task);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(named(view->head.get()), last(row.at("HalfIcon").get<std::string>()));
    auto cells = Cells(view);
    ASSERT_EQ(cells.size(), events.at("DiscoveryEvent").size());
    for (size_t i = 0; i < cells.size(); ++i) {
      const json& event = events.at("DiscoveryEvent")[i];
      EXPECT_EQ(named(cells[i]->picture.get()), last(event.at("Icon").get<std::string>()));
      EXPECT_EQ(named(cells[i]->countryIcon.get()), "CountryIcon" + std::to_string(event.at("CountryId").get<int>()));
    }
    view->Close();
    driver.Step();
  }
}

TEST_F(ExploreProcessViewTest, PushesRebuildARunningTaskAndCloseAReplacedOffer) {
  Own({3});
  auto running = Task(1);
  running->set_character_id(3);
  running->set_finsh_secs(100);
  Child(*running, 1, 100);
  auto* view = Open(running);
  ASSERT_NE(view, nullptr);
  // Pushes are made from copies. The screen holds the running record itself, and editing that
  // would change its model without any push.
  auto other = std::make_shared<ExplorationInfo>(*running);
  // Index 1 belongs to another task. Status 2 makes a wrongly accepted push visible, since it
  // would swap cancel for collect.
  other->set_index(1);
  other->set_status(2);
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", other);
  EXPECT_TRUE(On(view->btnCancel)) << "another task's push is ignored";
  auto finished = std::make_shared<ExplorationInfo>(*running);
  finished->set_status(2);
  finished->mutable_children(0)->set_remain_secs(0);
  finished->mutable_children(0)->set_end_time(10);
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", finished);
  EXPECT_TRUE(On(view->btnCollect));
  EXPECT_FALSE(On(view->btnCancel));
  EXPECT_FALSE(On(view->timeText));
  view->Close();

  auto offer = Task(0);
  view = Open(offer);
  ASSERT_NE(view, nullptr);
  // The screen may be destroyed by the push. The Ref can be tested afterwards, which the raw
  // pointer can't.
  engine::Ref<gu::ExploreProcessView> shown(view);
  auto replaced = std::make_shared<ExplorationInfo>(*offer);
  // The index is still 0 and the status still an offer; only the refresh time moves from 500 to
  // 501, and that is enough to close the screen.
  replaced->set_refresh_time(501);
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", replaced);
  driver.Step();
  EXPECT_TRUE(!shown || !shown->gameObject()->activeSelf()) << "closed";
  EXPECT_FALSE(manager->CurTaskDropKeys.has_value()) << "hiding the screen drops the keys";
}

// A start's or a collection's answer that comes after Back, once the screen was opened again for another
// task, closes nothing of that opening; what was collected still pops up.
TEST_F(ExploreProcessViewTest, AnAnswerAfterBackLeavesTheNextOpeningOpen) {
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  Own({3});
  l2c_exploration_start started;
  // Result 1 means the start was accepted, the answer that would normally close the screen.
  started.set_result(1);
  l2c_exploration_award collected;
  auto* item = collected.add_items();
  item->set_etype(static_cast<GameElementType>(1));
  item->set_nid(901);
  item->set_ncount(2);
  struct Case {
    const char* name;
    int status;
    // A pointer to the tap's method lets one loop body drive both the start and the collection.
    void (gu::ExploreProcessView::*tap)();
    int reply;
    std::string body;
    bool rewards;
  };
  const Case cases[] = {
      {"start", 0, &gu::ExploreProcessView::OnClickStart, LOGIC_MSG_L2C_EXPLORATION_START, started.SerializeAsString(), false},
      {"collect", 2, &gu::ExploreProcessView::OnClickCollect, LOGIC_MSG_L2C_EXPLORATION_AWARD,
       collected.SerializeAsString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists are emptied, or a reward left by an earlier case would be counted again.
    g::PopupMessageManager::needShows.clear();
    raised.clear();
    auto task = Task(c.status);
    task->set_character_id(3);
    auto* view = Open(task);
    ASSERT_NE(view, nullptr);
    (view->*c.tap)();
    // The key carries the task's index. The request must be waiting before Back is pressed, or
    // there would be no late answer to test.
    ASSERT_TRUE(service->requests.Awaited("task:0")) << "asked";
    ASSERT_TRUE(view->btnBack);
    view->btnBack->Press();
    ASSERT_FALSE(view->gameObject()->activeInHierarchy());
    auto other = Task(0);
    other->set_index(1);
    // Getting the same object back matters: the late answer then meets the very screen that asked,
    // now showing task 1.
    ASSERT_EQ(Open(other), view) << "the kept screen, opened again";
    net->Receive(c.reply, c.body);
    // The frame lets the received answer be handled before the checks.
    driver.Step();
    // Shows that the answer was really handled. Without this, an answer that never arrived would
    // also leave the screen open.
    ASSERT_FALSE(service->requests.Awaited("task:0")) << "answered";
    EXPECT_TRUE(view->gameObject()->activeInHierarchy()) << "the answer closed the next opening";
    // A set of pointers counts a panel once even if it is in both the queue and the raised list.
    std::set<g::PanelTipInfo*> rewards;  // queued, or shown at once
    for (const auto* list : {&g::PopupMessageManager::needShows, &raised})
      for (const auto& info : *list)
        if (info->type == g::PanelType::RewardPanel) rewards.insert(info.get());
    EXPECT_EQ(rewards.size(), c.rewards ? 1u : 0u) << "what was collected is shown";
    view->Close();
    driver.Step();
  }
}

}  // namespace
}  // namespace varel::testing
