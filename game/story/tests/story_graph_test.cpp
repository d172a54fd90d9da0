// The story graph records: loading the sample chapter, lookups, per-language slots, the node predicates
// and the actor walk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/role_db.h"
#include "config/story_db.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Checks the story graph records against the sample chapter in the source tree's assets, so the
// expected ids, counts and texts are those of that file. SetUp fills the tables the lookups read:
// three story rows, one text row and an account name. Play loads a story through the index and
// sets it as the current graph in GameStoryManager, because node calls such as NextActionActors()
// take no graph argument. The loaded graph is cached and shared, so a test that edits a node in
// place puts it back, while one that needs its own node works on a copy.
class StoryGraphTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The root is the source tree, so the tests read the project's own assets.
    // TheIndexAlsoLoadsOverFrames points it at an empty folder for a while and then sets it back.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    GameStoryManager::Create();
    AccountDataService::Create();
    AccountData account;
    account.name = "Lina";
    // This name is what the heroine's speaker name and the texts with her name in them are
    // expected to show.
    AccountDataService::gi()->InitializeData(account);
    StoryDB::Create();
    // Row 101 is well formed. Its ClothingIndex splits at ';' into entries, at '_' into actor and
    // items, and at '|' into single items, so actor 1 gets 2001 and 2002 from the first entry and
    // 2003 from the third. Row 102 names a file the index does not list. Row 103 mixes malformed
    // entries with good ones and leaves out IsSwitchCloth.
    StoryDB::gi()->Init(nlohmann::json{
        {"Story",
         {{{"Id", 101},
           {"Type", 1},
           {"StoryFile", "1_1"},
           {"ClothingIndex", "1_2001|2002;3_3001;1_2003"},
           {"IsSwitchCloth", 1},
           {"Reward", ""}},
          {{"Id", 102}, {"Type", 1}, {"StoryFile", "no_such_file"}, {"ClothingIndex", ""}},
          {{"Id", 103}, {"Type", 2}, {"StoryFile", "1_1"}, {"ClothingIndex", "x_1;2_7|y|8;9"}}}}});
    TextDB::Create();
    // The narrator's name, which SpeakerNamesAndLineTexts expects for a voice-over.
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 2050}, {"Text", "旁白"}}}}});
  }

  // The sample chapter, loaded as the runner would and made the graph being played.
  std::shared_ptr<StoryActions> Play(int storyID = 101) {
    std::shared_ptr<StoryActions> graph;
    bool called = false;
    // The return value is null even when the load succeeds; the graph arrives through the callback
    // alone. The callback has to run before GetStoryActions returns, since the lambda writes to
    // locals and the result is used right after.
    EXPECT_EQ(GameStory::gameStory()->GetStoryActions(storyID,
                                                      [&](std::shared_ptr<StoryActions> g) {
                                                        called = true;
                                                        graph = g;
                                                      }),
              nullptr);
    EXPECT_TRUE(called);
    // Set on each call, so playing another story replaces the graph in which nodes look up their
    // neighbours. After a failed load the current graph is null, which is why the tests assert the
    // result before going on.
    GameStoryManager::gi()->StoryID = storyID;
    GameStoryManager::gi()->CurStoryActions = graph;
    return graph;
  }
};

TEST_F(StoryGraphTest, LoadsTheSampleChapterWithDefaultsForAbsentFields) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->resName, "1_1");
  // An assert rather than an expect, because the lines below index into the list. Adding or
  // removing a node in the sample chapter means changing this count.
  ASSERT_EQ(graph->actionDatas.size(), 12u);
  const StoryActionData& first = graph->actionDatas[0];
  EXPECT_EQ(first.actionType, StoryActionType::Dialog);
  EXPECT_EQ(first.actorFade, ActorFadeType::FadeIn);
  EXPECT_FLOAT_EQ(first.actorFadeRate, 1.f);
  EXPECT_EQ(first.mouthVoiceType, MouthVoiceType::Normal);
  ASSERT_NE(first.locationShowName, nullptr);  // absent records read as empty ones
  EXPECT_EQ(first.showName(), "");
  const StoryActionData* event = graph->GetStoryActionData(5);
  ASSERT_NE(event, nullptr);
  // Event 0 is read for values such as the 0.8 wait time and event 1 for its resource type, so the
  // size has to hold before either is touched.
  ASSERT_EQ(event->storyActionEvents.size(), 3u);
  EXPECT_EQ(event->storyActionEvents[1].resource, ResourceType::GOODFEELING);
  EXPECT_TRUE(event->storyActionEvents[0].bgEffOpen);
  EXPECT_FLOAT_EQ(event->storyActionEvents[0].imageMessageWaitTime, 0.8f);
  EXPECT_EQ(event->storyActionEvents[0].mainRoleId, 1);
  // The same load again is the cached graph, shared by every reader.
  EXPECT_EQ(Play(), graph);
}

// Separates two kinds of failure. With no story row (999) or no index entry (102) the callback is
// not called at all, so the count stays 0. Once an index entry is found, a graph that fails to
// load still reaches the callback, as null. A caller that waits for the callback therefore hears
// nothing in the first kind and has only the log to go by.
TEST_F(StoryGraphTest, MissingRowsEntriesAndAssetsAreLoggedAndReachTheCallbackAsTheyShould) {
  auto index = GameStory::gameStory();
  ASSERT_NE(index, nullptr);
  int calls = 0;
  auto count = [&](std::shared_ptr<StoryActions>) { ++calls; };
  index->GetStoryActions(999, count);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "StoryModel找不到剧情ID：storyID"));
  index->GetStoryActions(102, count);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameStory找不到剧情文件：no_such_file"));
  EXPECT_EQ(calls, 0);

  // An index entry whose graph is missing, and one whose folder climbs out of the asset tree: both reach
  // the callback with null and are logged.
  index->actionDatas.push_back({"gone", "Resources/StoryData/Main"});
  // The path drops the leading "Resources/" and adds the file name and ".asset", so this entry
  // becomes "../../secret/escape.asset", as the logged message shows.
  index->actionDatas.push_back({"escape", "Resources/../../secret"});
  for (const char* file : {"gone", "escape"}) {
    // Row 102 is pointed at each new entry in turn, so one story id serves both cases.
    StoryDB::gi()->GetDataById(102)->StoryFile = file;
    // Starts out non-null, so the null checked below can only have come from the callback.
    std::shared_ptr<StoryActions> got = std::make_shared<StoryActions>();
    index->GetStoryActions(102, [&](std::shared_ptr<StoryActions> g) {
      ++calls;
      got = g;
    });
    EXPECT_EQ(got, nullptr) << file;
  }
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "路径：StoryData/Main/gone.asset的资源文件加载失败"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "路径：../../secret/escape.asset的资源文件加载失败"));
}

TEST_F(StoryGraphTest, LookupsAndNodePredicates) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetStartStoryActionData()->actionID, 1);
  // The mark and the action id are separate numbers: mark 1102 sits on node 7. GetStoryActionData
  // takes the action id, GetStoryActionDataWithOnlyId the mark.
  EXPECT_EQ(graph->GetStoryActionDataWithOnlyId(1102)->actionID, 7);
  EXPECT_EQ(graph->GetStoryActionDataWithOnlyId(0), nullptr);  // nodes without a mark carry 0
  EXPECT_EQ(graph->GetStoryActionData(77), nullptr);

  const StoryActionData& choice = *graph->GetStoryActionData(6);
  EXPECT_FALSE(choice.CanSkip());
  EXPECT_TRUE(graph->GetStoryActionData(5)->CanSkip());
  EXPECT_TRUE(graph->GetStoryActionData(5)->IsNeedSetNodeMark(*graph));  // an AddInfo event
  EXPECT_TRUE(graph->GetStoryActionData(7)->IsNeedSetNodeMark(*graph));  // a branch start after a choice
  EXPECT_FALSE(graph->GetStoryActionData(2)->IsNeedSetNodeMark(*graph));

  // Built in code, so the one event is the only thing that can make the predicates answer as they
  // do.
  StoryActionData failed;
  failed.storyActionEvents.push_back({});
  failed.storyActionEvents[0].actionEventType = StoryActionEventType::StoryFailed;
  EXPECT_FALSE(failed.CanSkip());
  EXPECT_TRUE(failed.IsStoryFailed());
  // A background change on a node that leads nowhere blocks IsCanSkip(). Giving the same node a
  // successor is enough to turn the answer round.
  StoryActionData endWithBackground;
  endWithBackground.storyActionEvents.push_back({});
  endWithBackground.storyActionEvents[0].actionEventType = StoryActionEventType::ChangeBackground;
  EXPECT_FALSE(endWithBackground.IsCanSkip());
  endWithBackground.nextIDs = {1};
  EXPECT_TRUE(endWithBackground.IsCanSkip());

  // Branches: past the list or to an unknown node give null, logged.
  EXPECT_EQ(graph->NextOf(choice, 1)->actionID, 8);
  // NextOf takes a position in nextIDs, not a node id. The choice has two successors, so position
  // 1 gives node 8, 2 is the first one past the end, and -1 lies before the start.
  EXPECT_EQ(graph->NextOf(choice, 2), nullptr);
  EXPECT_EQ(graph->NextOf(choice, -1), nullptr);
  // A copy, so the broken successor list does not end up in the shared graph.
  StoryActionData dangling = choice;
  dangling.nextIDs = {42};
  EXPECT_EQ(graph->NextOf(dangling, 0), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown node 42"));
}

TEST_F(StoryGraphTest, SpeakerNamesAndLineTexts) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  // A reference into the graph. The heroine has no show name of her own here, so ShowName() gives
  // the account's name.
  StoryActionData& heroine = *graph->GetStoryActionData(1);
  EXPECT_EQ(heroine.ShowName(), "Lina");
  EXPECT_EQ(heroine.CurDialogText(), "早上好，Lina。今天也要加油。");
  EXPECT_EQ(graph->GetStoryActionData(2)->ShowName(), "艾伦");
  StoryActionData aside = *graph->GetStoryActionData(3);
  // The copied node still points at the same show name record as the graph's node 3, so this write
  // is seen there too.
  aside.locationShowName->zh = "不会显示";
  EXPECT_EQ(aside.ShowName(), "旁白");  // a voice-over is always the narrator
  StoryActionData named = heroine;
  // A fresh record is needed before writing: the copy shares its record with the heroine's node,
  // which would otherwise be renamed as well.
  named.locationShowName = std::make_shared<LocationStrInfo>();
  named.locationShowName->zh = "神秘人";
  EXPECT_EQ(named.ShowName(), "神秘人");
  named.locationShowName = nullptr;  // a record built in code may lack it
  EXPECT_EQ(named.showName(), "");

  StoryActionData& choice = *graph->GetStoryActionData(6);
  EXPECT_EQ(choice.CurDialogText(), "");
  // The selection is held as the id of the chosen next node, not as a position. With 8 the line is
  // the text of the second choice; with 0 nothing is chosen and the line is empty.
  choice.curNextSelectID = 8;
  EXPECT_EQ(choice.CurDialogText(), "留在家里");
  // Put back because the node belongs to the shared graph.
  choice.curNextSelectID = 0;
  EXPECT_EQ(choice.choices[0].FullText(), "我们一起去看看吧，Lina");
  EXPECT_EQ(graph->GetStoryActionData(2)->CurHistoryDialogText(), "王都");
}

TEST_F(StoryGraphTest, TextAndVoiceSlots) {
  LocationStrInfo text;
  text.zh = "中文";
  text.cht = "繁體";
  auto index = GameStory::gameStory();
  ASSERT_NE(index, nullptr);
  index->locationType = LanguageType::en;
  EXPECT_EQ(text.locationStr(), "中文");  // an empty slot falls back to zh
  index->locationType = LanguageType::cht;
  EXPECT_EQ(text.locationStr(), "繁體");
  // With no language set, zh is used; a language that is set, such as jp, is returned as it is.
  index->locationType = LanguageType::none;
  EXPECT_EQ(index->CurLanguageType(), LanguageType::zh);
  index->locationType = LanguageType::jp;
  EXPECT_EQ(index->CurLanguageType(), LanguageType::jp);
  SDKManager::Create(false);
  // The SDK type outranks locationType: jp is still set from above, yet Oversea gives cht and
  // Native gives zh. It goes back to None at the end of these checks.
  SDKManager::gi()->SDKParams.SDKType = SDKType::Oversea;
  EXPECT_EQ(index->CurLanguageType(), LanguageType::cht);
  SDKManager::gi()->SDKParams.SDKType = SDKType::Native;
  EXPECT_EQ(index->CurLanguageType(), LanguageType::zh);
  SDKManager::gi()->SDKParams.SDKType = SDKType::None;

  // The result tells whether a slot was changed. Writing the text already there gives false, and
  // so does the language none, which has no slot; filling the empty kor slot gives true.
  EXPECT_FALSE(text.SetLocationStr(LanguageType::zh, "中文"));
  EXPECT_FALSE(text.SetLocationStr(LanguageType::none, "x"));
  EXPECT_TRUE(text.SetLocationStr(LanguageType::kor, "한국어"));
  // Reads the slot as it is, so the unfilled en slot comes back empty, where locationStr() would
  // have fallen back to zh.
  EXPECT_EQ(text.GetLocationStrWithoutJugeEmpty(LanguageType::en), "");

  // Recordings follow the audio language, not the text language. JP reads the cht slot, and for ZH
  // the path's "AudioClip_ZH" comes back as "AudioClip". With NONE there is no recording, while
  // the clip still gives its zh value.
  LocationRecordingPathInfo voice;
  voice.zh = "AudioClip_ZH/Story/line01";
  voice.cht = "AudioClip/Story/line01_jp";
  LocationClipPathInfo clip;
  clip.zh = "Talk";
  AudioManager::Create(false);
  struct Case {
    AudioLanguage language;
    const char* recording;
    const char* clip;
  };
  for (const Case& c :
       {Case{AudioLanguage::NONE, "", "Talk"}, Case{AudioLanguage::ZH, "AudioClip/Story/line01", "Talk"},
        Case{AudioLanguage::JP, "AudioClip/Story/line01_jp", "Talk"}}) {
    AudioManager::gi()->CurLanguage = c.language;
    EXPECT_EQ(voice.locationStr(), c.recording) << static_cast<int>(c.language);
    EXPECT_EQ(clip.locationClip(), c.clip) << static_cast<int>(c.language);  // JP falls back to zh
  }
  AudioManager::gi()->CurLanguage = AudioLanguage::NONE;
  // The overload with an argument writes the slot of the current audio language. With NONE there
  // is no slot to write, so zh keeps its path.
  voice.locationStr("ignored");
  EXPECT_EQ(voice.zh, "AudioClip_ZH/Story/line01");
}

TEST_F(StoryGraphTest, ActorTableAndSmallHelpers) {
  EXPECT_EQ(StoryActors::GetActor(0), nullptr);
  // Has to come before the lookup of 99, which logs this very text. Id 0 gives null without a log
  // entry, while an id the table lacks is logged.
  EXPECT_FALSE(log.Contains("找不到ID为"));
  EXPECT_EQ(StoryActors::GetActor(99), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到ID为：99的角色"));
  ASSERT_NE(StoryActors::GetActor(2), nullptr);
  EXPECT_FLOAT_EQ(StoryActors::GetActor(2)->gain(), 1.2f);
  EXPECT_FLOAT_EQ(StoryActors::GetActor(2)->smoothing, 0.25f);
  EXPECT_FLOAT_EQ(StoryActors::GetActor(3)->smoothing, 0.3f);
  EXPECT_TRUE(StoryActors::CanChangeClothing(2));
  EXPECT_FALSE(StoryActors::CanChangeClothing(3));  // an NPC

  StoryActionEvent e;
  for (auto [path, name] :
       {std::pair{"Bg/Story/room", "room"}, std::pair{"room", "room"}, std::pair{"", ""}}) {
    // The name is what follows the last slash, so "Bg/Story/room" gives "room". A path without a
    // slash is returned whole and an empty one stays empty.
    e.bgPath = path;
    EXPECT_EQ(e.bgName(), name);
  }
  EXPECT_EQ((GameStoryActions{"1_3", "Resources/StoryData/Main"}.resourcesPath()),
            "StoryData/Main/1_3.asset");
}

TEST_F(StoryGraphTest, TheActorWalkLooksThroughChoicesAndConditionsOnceEach) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  // From the voice-over: a condition, then an event and a choice whose branches speak, or the clerk.
  EXPECT_EQ(graph->GetStoryActionData(3)->NextActionActors(), (std::vector<int>{2, 1, 3}));

  // A loop made only of choice, event and condition nodes ends.
  StoryActions loop;
  // Only node 3 has an actor; nodes 1 and 2 are choices with actor 0, which must not turn up in
  // the result.
  for (int id : {1, 2, 3}) {
    StoryActionData node;
    node.actionID = id;
    node.actionType = id == 3 ? StoryActionType::Dialog : StoryActionType::ClickChoice;
    node.actorID = id == 3 ? 2 : 0;
    loop.actionDatas.push_back(node);
  }
  loop.actionDatas[0].nextIDs = {2};
  // From node 1 the walk reaches 2, which leads back to 1 and twice to 3. Without a record of
  // visited nodes it would go round between 1 and 2 for good; with one, the result is actor 2,
  // listed once.
  loop.actionDatas[1].nextIDs = {1, 3, 3};
  std::vector<int> actors;
  StoryActionData::GetAllActor(loop, loop.actionDatas[0], actors);
  EXPECT_EQ(actors, std::vector<int>{2});

  // A long run of event nodes before the speaker.
  StoryActions chain;
  // Nodes 1 to 1999 are events without an actor and node 2000 is the only speaker, so the walk has
  // to cross the whole chain to find actor 3. A walk that took one nested call per node would go
  // 2000 calls deep.
  for (int id = 1; id <= 2000; ++id) {
    StoryActionData node;
    node.actionID = id;
    node.actionType = id == 2000 ? StoryActionType::Dialog : StoryActionType::Event;
    node.actorID = id == 2000 ? 3 : 0;
    if (id < 2000) node.nextIDs = {id + 1};
    chain.actionDatas.push_back(std::move(node));
  }
  // The list still holds actor 2 from the loop above.
  actors.clear();
  StoryActionData::GetAllActor(chain, chain.actionDatas[0], actors);
  EXPECT_EQ(actors, std::vector<int>{3});
}

TEST_F(StoryGraphTest, SameSpeakerAsTheNodeBefore) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  StoryActionData& second = *graph->GetStoryActionData(2);
  // Holds the id of the node the story came from. The comparison looks that node up in the current
  // graph and compares its actor with this node's.
  second.curAdvanceSelectID = 1;
  EXPECT_FALSE(second.CurDialogIsSameToAdvance());  // actor 2 after actor 1
  StoryActionData again = second;
  again.actorID = 1;
  EXPECT_TRUE(again.CurDialogIsSameToAdvance());
  // No node has id 77, so there is no speaker to compare with and the answer is false.
  again.curAdvanceSelectID = 77;
  EXPECT_FALSE(again.CurDialogIsSameToAdvance());
  EXPECT_EQ(graph->GetStoryActionData(1)->AdvanceStoryActionData(), nullptr);
  // Undoes the change made through the reference, since the graph is shared.
  second.curAdvanceSelectID = 0;
}

TEST_F(StoryGraphTest, OutfitListsFromTheStoryRow) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  // Turns a null list into an empty one, so the check for actor 2, who has no entry in row 101,
  // accepts either.
  auto ids = [](const std::shared_ptr<std::vector<EquipItem>>& items) {
    std::vector<int> out;
    if (items)
      for (const EquipItem& item : *items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(graph->GetActtorClothing(1, 101)), (std::vector<int>{2001, 2002, 2003}));
  // Neither 99 nor 1 appears in the story row, which lists item ids alone; both are filled in when
  // the items are built.
  EXPECT_EQ(graph->manAcitorClothing->front().level, 99);
  EXPECT_EQ(graph->manAcitorClothing->front().skilllevel, 1);
  EXPECT_EQ(ids(graph->GetActtorClothing(3, 101)), std::vector<int>{3001});
  EXPECT_EQ(ids(graph->GetActtorClothing(2, 101)), std::vector<int>{});
  // Compares pointers: with story id 0 the list already held is handed back instead of a new one.
  EXPECT_EQ(graph->GetActtorClothing(1, 0), graph->mainActorClothing);  // no table read
  EXPECT_EQ(ids(graph->MainActorClothing()), (std::vector<int>{2001, 2002, 2003}));
  // Row 101 sets IsSwitchCloth to 1. There is no row 0, and row 103 leaves the field out, so both
  // read as not allowed.
  EXPECT_TRUE(graph->CanChangeFreeClothing(101));
  EXPECT_FALSE(graph->CanChangeFreeClothing(0));
  EXPECT_FALSE(graph->CanChangeFreeClothing(103));

  // Entries that don't read as numbers are skipped, logged; the rest still count.
  EXPECT_EQ(ids(graph->GetActtorClothing(2, 103)), (std::vector<int>{7, 8}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ClothingIndex: skipped the malformed entry \"x_1\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skipped the malformed item \"y\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skipped the malformed entry \"9\""));
}

TEST_F(StoryGraphTest, TheIndexAlsoLoadsOverFrames) {
  auto load = [&] {
    // A list rather than a single pointer, so a second callback would show up in the size and a
    // null index still counts as an answer.
    std::vector<std::shared_ptr<GameStory>> got;
    GameStory::GetGameStoryAsyn([&](std::shared_ptr<GameStory> index) { got.push_back(index); });
    // Steps frames until the callback has come, five at most, so a load that never answers fails
    // the size check instead of hanging the test.
    for (int i = 0; i < 5 && got.empty(); ++i) driver.Step();
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? nullptr : got[0];
  };
  const std::string root = engine::resources::Root();
  engine::resources::SetRoot(DataPath());  // nothing there
  EXPECT_EQ(load(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameStory=null"));

  engine::resources::SetRoot(root);
  // Drops the error logged by the failed load; otherwise the last check would find it and blame
  // the second load.
  log.Clear();
  auto index = load();
  ASSERT_NE(index, nullptr);
  EXPECT_NE(index->GetGameStoryActions("1_1"), nullptr);
  EXPECT_EQ(index->GetGameStoryActions("9_9"), nullptr);
  EXPECT_FALSE(log.Contains("GameStory=null"));
}

TEST_F(StoryGraphTest, CopiesShareTextsButNotLists) {
  auto graph = Play();
  ASSERT_NE(graph, nullptr);
  const StoryActionData& source = *graph->GetStoryActionData(6);
  // The clone has its own nextIDs and choices, so adding 99 and removing a choice leave the source
  // at two of each.
  StoryActionData copy = source.Clone();
  copy.nextIDs.push_back(99);
  copy.choices.pop_back();
  EXPECT_EQ(source.nextIDs.size(), 2u);
  EXPECT_EQ(source.choices.size(), 2u);
  // Compares the pointers, not the texts: a write through the clone's record would change the
  // source as well.
  EXPECT_EQ(copy.locationChoiceTip, source.locationChoiceTip);  // the per-language records are shared
  EXPECT_EQ(copy.choices[0].locationChoiceText, source.choices[0].locationChoiceText);
}

TEST_F(StoryGraphTest, ActorNamesComeFromTheRoleTable) {
  RoleDB::Create();
  RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 2}, {"ShortName", 7002}}}}});
  // SetUp has already created a text table with its own row, so that one is cleared away before
  // the table for this test is made.
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 7002}, {"Text", "艾伦"}}}}});
  // The name takes two steps: role 2 gives text id 7002, which gives the text. Actor 5 has no role
  // row, so the name is empty.
  EXPECT_EQ(StoryActors::GetActorName(2), "艾伦");
  EXPECT_EQ(StoryActors::GetActorName(5), "");
}

}  // namespace
}  // namespace varel::game
