/*
 * Plays a speech script as a coroutine: a queue of story actions is filled up to the next step
 * that waits on an outcome, played through the screen one action at a time, and refilled along the
 * branch that outcome selects. StartGame resets the shared score state, opens the screen and
 * queues the first run before it starts PlayGame. Scored steps pass through UpdateScore, which
 * moves the gauge and notes what the report will carry. Once the queue runs dry, ProcessResult
 * reports to the server and stores the grade where the story conditions wired by WireStoryFacts
 * can read it.
 */
#include "game/minigames/mini_game_speech_manager.h"

#include <cmath>

#include <google/protobuf/util/json_util.h>

#include "config/constant_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/nation_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/reflect/reflect.h"
#include "engine/render/texture.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "frame/view/view_mgr.h"
#include "game/activities/public_opinion_view.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_speech_view.h"
#include "game/minigames/speech_qte.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/script_walk.h"
#include "game/story/graph/story_step.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_joins.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"

namespace varel::game {

// The answer to a speech report, awaited frame by frame (a named type: a coroutine frame may not hold a
// local one).
struct SpeechReport {
  // Set on success and on refusal alike, so the waiting loop ends either way; a null reply
  // afterwards means the report failed.
  bool done = false;
  std::shared_ptr<l2c_speech_result> reply;
};

namespace {

constexpr const char* kUnsupported = "我们说好了演讲不支持这些类型的！不许反悔";
constexpr const char* kPresetFolder = "StoryData/SpeechGameData/QTEPreset/";

std::shared_ptr<ConstantModel> Constant(const char* key) {
  auto table = ConstantDB::gi();
  return table ? table->GetDataById(key) : nullptr;
}
// A missing row reads as 0, so a share taken from it adds nothing to the score.
float ConstantFloat(const char* key) {
  auto row = Constant(key);
  return row ? row->ValueFloat : 0.f;
}

// The first row in file order whose NodeId is the mark.
std::shared_ptr<SpeechStepModel> StepOf(int nodeMark) {
  auto table = SpeechStepDB::gi();
  if (!table) return nullptr;
  for (const auto& row : table->GetAllData())
    if (row && row->NodeId == nodeMark) return row;
  return nullptr;
}

// The ratio of the combo's row; past the rows, that of the highest combo below it; else 1.
float ComboRatio(int combo) {
  auto table = SpeechComboRatioDB::gi();
  if (!table) return 1.f;
  std::shared_ptr<SpeechComboRatioModel> below;
  for (const auto& row : table->GetAllData()) {
    if (!row) continue;
    if (row->Combo == combo) return row->Ratio;
    // Rows may stand in any order, and gaps are covered too: with rows for 1, 2 and 5, a combo of
    // 4 takes row 2 and a combo of 9 takes row 5.
    if (row->Combo < combo && (!below || row->Combo > below->Combo)) below = row;
  }
  if (below) {
    engine::console::Warning("MiniGameSpeechManager: no ratio for combo " + std::to_string(combo) + ", taking " +
                             std::to_string(below->Combo) + "'s");
    return below->Ratio;
  }
  return 1.f;
}

// The action kind's name as the script writes it.
std::string TypeName(StoryActionType type) {
  // Used for logging only; a kind without a registered name is printed as its number.
  if (const auto* values = engine::registry::EnumValues(typeid(StoryActionType)))
    for (const auto& [name, value] : *values)
      if (value == static_cast<int64_t>(type)) return name;
  return std::to_string(static_cast<int>(type));
}

std::string AsJson(const google::protobuf::Message& message) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(message, &out).ok()) out = message.ShortDebugString();
  return out;
}

// Kept in a float so the product is rounded to single precision before the ceiling.
int CeilProduct(float a, float b) {
  // For example 0.1f * 30 is slightly above 3 in wider precision and would give 4; rounded to a
  // float it is exactly 3.
  const float product = a * b;
  return engine::mathf::CeilToInt(product);
}

}  // namespace

// Fills the model step by step and stops at the first missing piece, so after false it may hold an
// id without a row, or a row without a script.
bool MiniGameSpeechViewModel::Init(int id) {
  miniGameID = id;
  auto speeches = SpeechDB::gi();
  speechModel = speeches ? speeches->GetDataById(id) : nullptr;
  if (!speechModel) {
    engine::console::Error("MiniGameSpeechViewModel: no speech " + std::to_string(id));
    return false;
  }
  storyActions = LoadStoryData<StoryActions>(speechModel->StoryFile + ".asset");
  if (!storyActions) {
    engine::console::Error("MiniGameSpeechViewModel: no script " + speechModel->StoryFile + " for speech " +
                           std::to_string(id));
    return false;
  }
  return true;
}

// Installs a filler for the facts. Each fact looks its manager up when it is asked, so the wiring
// can be done before the managers exist; an absent one yields 0, an empty list or no value.
void MiniGameSpeechManager::WireStoryFacts() {
  StoryJoins::Get().miniGameFacts = [](StoryConditionFacts& facts) {
    facts.miniGameRank = [] {
      auto dressUp = MiniGameClothChangeManager::gi();
      return dressUp ? dressUp->ResultRank() : 0.f;
    };
    facts.miniGameBounds = [] {
      auto dressUp = MiniGameClothChangeManager::gi();
      return dressUp ? std::vector<int>(dressUp->RankInterval.begin(), dressUp->RankInterval.end()) : std::vector<int>{};
    };
    facts.speechGrade = [](int speechId) {
      auto self = gi();
      return self ? self->GetResult(speechId).result : 0;
    };
    // No value means the speech has no recorded outcome, which is different from a recorded one
    // with both flags false. speechGrade above makes no such distinction: it gives 0 for both
    // unplayed and failed.
    facts.speechDress = [](int speechId) -> std::optional<StoryConditionFacts::DressResult> {
      auto self = gi();
      if (!self || !self->resultDic || !self->resultDic->count(speechId)) return std::nullopt;
      const SpeechResult result = self->GetResult(speechId);
      return StoryConditionFacts::DressResult{result.isHaveBannedTag, result.isHaveSuggTag};
    };
  };
}

// The listener is registered under this object, which is what lets OnDestroyed remove it with one
// call; the lambda captures this and must not outlive it.
void MiniGameSpeechManager::OnCreated() {
  Messenger::AddEventListener(GameStoryManager::kExit, this,
                              CallBack<std::shared_ptr<StoryActions>>(
                                  [this](std::shared_ptr<StoryActions> story) { BackToMain(story.get()); }));
}

void MiniGameSpeechManager::OnDestroyed() { Messenger::ClearListener(this); }

// SpeechScreen is not a base of BaseView, so this is a sideways cast that needs the dynamic type.
// It gives null once view has been cleared.
SpeechScreen* MiniGameSpeechManager::Screen() const { return dynamic_cast<SpeechScreen*>(view.get()); }

// Only the number after each underscore counts: "a_100|b_60" gives (100, 60). "100|60" has no
// underscores and is rejected.
std::optional<std::pair<int, int>> MiniGameSpeechManager::ParseScore(const std::string& text) {
  auto pairs = engine::Split(text, '|');
  if (pairs.size() != 2) return std::nullopt;
  int numbers[2];
  for (size_t i = 0; i < 2; ++i) {
    auto parts = engine::Split(pairs[i], '_');
    auto number = parts.size() == 2 ? Utils::TryParseInt(parts[1]) : std::nullopt;
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return std::pair{numbers[0], numbers[1]};
}

// Reaching successScore exactly is still a failure. With 60 and 100 as the bounds, 60 gives 0, 61
// gives 1 and 100 gives 2.
int MiniGameSpeechManager::Grade(int score, int successScore, int maxScore) {
  if (score <= successScore) return 0;
  return score >= maxScore ? 2 : 1;
}

// A match is a pair that adds up to 4 within 1 to 3; any other recorded number, such as a node
// mark of 57, matches nothing.
bool MiniGameSpeechManager::QTEResultMatches(int expected, int recorded) {
  return (expected == 1 && recorded == 3) || (expected == 2 && recorded == 2) || (expected == 3 && recorded == 1);
}

void MiniGameSpeechManager::StartGameWithResCheck(int GameID, CallBack<> callBack,
                                                  Opening<engine::Component> asker) {
  auto speeches = SpeechDB::gi();
  auto speech = speeches ? speeches->GetDataById(GameID) : nullptr;
  auto stories = StoryDB::gi();
  // LoadFile is the key of a story row, and that row's StoryFile is what gets downloaded; the
  // script StartGame plays comes from the speech row's own StoryFile.
  auto story = speech && stories ? stories->GetDataById(speech->LoadFile) : nullptr;
  if (!speech || !story) {
    engine::console::Error("MiniGameSpeechManager: speech " + std::to_string(GameID) + " has no " +
                           (speech ? "story row " + std::to_string(speech->LoadFile) : std::string("row")));
    if (callBack) callBack();
    return;
  }
  // Captures no manager pointer, because the download may finish much later. The check's bool is
  // ignored, and so is StartGame's, which is why the callback runs even when the speech could not
  // start.
  auto start = [GameID, callBack, asker](bool) {
    if (!asker.OpensFor("MiniGameSpeechManager: speech " + std::to_string(GameID))) return;
    if (auto self = gi()) self->StartGame(GameID);
    if (callBack) callBack();
  };
  if (auto downloader = ResourceDownloaderManager::gi())
    downloader->ResourceCheck_Story({story->StoryFile}, CallBack<bool>(start));
  else
    start(true);
}

// This form has no story row to consult, so it derives the download name from the speech's script
// path.
void MiniGameSpeechManager::StartGameWithResCheck(int GameID) {
  auto speeches = SpeechDB::gi();
  auto speech = speeches ? speeches->GetDataById(GameID) : nullptr;
  if (!speech) {
    engine::console::Error("MiniGameSpeechManager: no speech " + std::to_string(GameID));
    return;
  }
  std::string name = speech->StoryFile;
  const std::string folder = "StoryData/SpeechGameData/";
  // Strips the folder wherever it occurs: "StoryData/SpeechGameData/abc" becomes "abc". The search
  // restarts from the front because erasing shifts the text.
  for (size_t at = name.find(folder); at != std::string::npos; at = name.find(folder)) name.erase(at, folder.size());
  auto start = [GameID](bool) {
    if (auto self = gi()) self->StartGame(GameID);
  };
  if (auto downloader = ResourceDownloaderManager::gi())
    downloader->ResourceCheck_Story({name}, CallBack<bool>(start));
  else
    start(true);
}

// Every check that can fail comes before the scores, the records and the queue are reset. By then
// the earlier play has already been stopped and its view dropped, so a false return leaves no
// speech running.
bool MiniGameSpeechManager::StartGame(int GameID) {
  // A new start ends whatever an earlier speech was still doing.
  ++playSerial;
  if (playRoutine) StopRoutine(playRoutine);
  view = nullptr;
  auto next = std::make_shared<MiniGameSpeechViewModel>();
  if (!next->Init(GameID)) return false;
  auto score = ParseScore(next->speechModel->Score);
  if (!score) {
    engine::console::Error("MiniGameSpeechManager: speech " + std::to_string(GameID) + " has a bad Score \"" +
                           next->speechModel->Score + "\"");
    return false;
  }
  if (!next->storyActions->GetStartStoryActionData()) {
    engine::console::Error("MiniGameSpeechManager: the script of speech " + std::to_string(GameID) + " has no start");
    return false;
  }
  BaseView* opened = nullptr;
  if (openScreen) {
    opened = openScreen();
  } else {
    opened = ViewMgr::ShowView<ui::MiniGameSpeechView>();
  }
  // Playing tests only that view is set, and the routines then use Screen() without a null check,
  // so a view of another kind must be turned away here.
  if (!dynamic_cast<SpeechScreen*>(opened)) {
    engine::console::Error("MiniGameSpeechManager: no speech screen to open for speech " + std::to_string(GameID));
    return false;
  }
  // Taken at the start, so the report lists the outfit worn when the speech began even if the worn
  // list changes later.
  clothArray.assign(MiniGameOutfit::worn.begin(), MiniGameOutfit::worn.end());
  resultRecord.Clear();
  // The queue holds plain pointers into the script owned by the current model, so it is emptied
  // before the model is replaced.
  actionqueue.clear();
  metSinceWait.clear();
  resultSent = false;
  view = opened;
  model = next;
  Screen()->SetData(model);
  comboCount = maxCombo = currentScore = 0;
  maxScore = score->first;
  successScore = score->second;
  auto baseRow = Constant("SpeechBaseValue");
  const int base = baseRow ? baseRow->Value : 0;
  auto dressUp = MiniGameClothChangeManager::gi();
  const unsigned rank = dressUp ? dressUp->ServerRank() : 0u;
  // The dress-up rank raises the points each step is worth. With rank 200, slope 0.25, intercept
  // 0.25 and base 1000, the factor is 2 * 0.25 + 0.25 = 0.75, initBuff is 750 and standardScore is
  // 1750.
  const float scaled = static_cast<float>(rank) / 100.0f;
  const float sloped = scaled * ConstantFloat("SpeechBaseValueSlope");
  const float factor = sloped + ConstantFloat("SpeechBaseValueIntercept");
  initBuff = CeilProduct(factor, static_cast<float>(base));
  standardScore = base + initBuff;
  engine::console::Log(std::to_string(standardScore) + "/" + std::to_string(base) + "/" + engine::FormatNumber(factor));
  // Needs standardScore, since the opening gauge is a share of it: an InitRatio of 0.5 on 1750
  // opens at 875.
  InitScore();
  // Must come before the routine starts: PlayGame looks at the front of the queue first and treats
  // an empty queue as the end of the script.
  LoadActions(-1);
  playRoutine = StartRoutine(PlayGame(playSerial));
  if (auto audio = AudioManager::gi()) lastBGMName = audio->GetCurrentBGM();
  return true;
}

void MiniGameSpeechManager::InitScore() {
  currentScore = CeilProduct(model ? model->speechModel->InitRatio : 0.f, static_cast<float>(standardScore));
  if (auto* screen = Screen()) screen->InitScore(successScore, maxScore, currentScore);
}

// Appends to whatever is still queued. An unknown id is logged and adds nothing, so the play goes
// on with the remaining actions and then to the result.
void MiniGameSpeechManager::LoadActions(int fromID) {
  if (!model) return;
  StoryActions& graph = *model->storyActions;
  StoryActionData* first = fromID == -1 ? graph.GetStartStoryActionData() : graph.GetStoryActionData(fromID);
  if (!first) {
    engine::console::Error("找不到这个id：" + std::to_string(fromID));
    return;
  }
  ScriptWalkHooks hooks;
  // Loads between two waits count as one walk: a condition leading back into what was already queued
  // would otherwise replay it without end.
  hooks.met = &metSinceWait;
  hooks.metAgain = [](const StoryActionData& action) {
    engine::console::Error("MiniGameSpeechManager: the script loops back to " + std::to_string(action.actionID) +
                           " without a step to wait for; loading stops");
  };
  hooks.unknown = [](int id) { engine::console::Error("找不到这个id：" + std::to_string(id)); };
  WalkFirstBranches(
      graph, first, WaitsOnOutcome, [this](StoryActionData& action) { actionqueue.push_back(&action); }, hooks);
}

// Which branch follows these steps depends on results that do not exist yet when the run is
// queued. An event step without a timed sequence has nothing to wait for and lets the run
// continue.
bool MiniGameSpeechManager::WaitsOnOutcome(const StoryActionData& action) {
  return action.actionType == StoryActionType::ClickChoice || action.actionType == StoryActionType::Condition ||
         (action.actionType == StoryActionType::Event && action.HasEvent(StoryActionEventType::SpeechQTE));
}

void MiniGameSpeechManager::ProcessEvent(const StoryActionEvent& event) {
  switch (event.actionEventType) {
    case StoryActionEventType::ChangeBGM:
      if (auto audio = AudioManager::gi()) audio->PlayBgm(event.bgmPath + ".mp3", true, true);
      break;
    case StoryActionEventType::ChangeBackground: {
      auto resources = ResourceManager::gi();
      auto* picture = resources ? resources->LoadResources<engine::Texture2D>(event.bgPath + ".jpg") : nullptr;
      if (auto* screen = Screen()) screen->ChangeBackGround(picture);
      break;
    }
    default:
      engine::console::Error(kUnsupported);
  }
}

void MiniGameSpeechManager::ProcessCondition(const StoryActionData& action) {
  StoryConditionFacts facts;
  // A step with no recorded result never satisfies the test, whatever outcome is expected.
  facts.speechQTE = [this](int nodeId, int expected) {
    const int* recorded = resultRecord.Find(nodeId);
    return recorded && QTEResultMatches(expected, *recorded);
  };
  // Only the speech's own test picks a branch; the first that holds wins, else the first branch.
  size_t index = 0;
  for (size_t i = 0; i < action.conditions.size(); ++i) {
    const StoryConditionInfo& c = action.conditions[i];
    // Conditions and branches pair up by position: if the tests at 1 and 2 both hold, nextIDs[1]
    // is taken.
    if (c.type == ConditionType::SpeechQTE && StoryStep::JugeConditon(c, static_cast<int>(i), {}, facts)) {
      index = i;
      break;
    }
  }
  // Also catches an action with no branches at all, where index 0 is already out of range. Nothing
  // is loaded, so the script ends after what is still queued.
  if (index >= action.nextIDs.size()) {
    engine::console::Error("MiniGameSpeechManager: condition " + std::to_string(action.actionID) + " has no branch " +
                           std::to_string(index));
    return;
  }
  // metSinceWait is deliberately left as it is here: a condition resolves without the player, so a
  // loop made only of such steps is still caught by the metAgain hook.
  LoadBranch(action.nextIDs[index]);
}

engine::Routine MiniGameSpeechManager::PlayGame(int play) {
  // A leading event step runs ahead of the intro, so its music and background are requested before
  // the intro is shown.
  if (!actionqueue.empty() && actionqueue.front()->actionType == StoryActionType::Event) {
    const StoryActionData* opening = actionqueue.front();
    actionqueue.pop_front();
    for (const StoryActionEvent& event : opening->storyActionEvents) ProcessEvent(event);
  }
  if (auto* screen = Screen()) co_await screen->DoIntro(1);
  // Repeated after each awaited step: while the routine was suspended the screen may have gone or
  // another speech may have begun, and model and Screen() must not be touched before this is
  // known.
  if (!Playing(play)) co_return;
  // Set only after the intro, so the intro does not use up the countdown. The captured serial
  // keeps the timer of an ended play from failing a newer one.
  Screen()->SetTimer(model->speechModel->Countdown, [this, play] {
    if (Playing(play)) HandleTimeUp();
  });
  Screen()->ShowBuff(1, initBuff);
  // Choices, timed sequences and conditions refill the queue from inside the loop; it ends when
  // the last branch taken leads to nothing more.
  while (!actionqueue.empty()) {
    const StoryActionData* action = actionqueue.front();
    actionqueue.pop_front();
    engine::console::Log("processing action:" + std::to_string(action->actionID) + "-" +
                         TypeName(action->actionType));
    switch (action->actionType) {
      case StoryActionType::Dialog:
      case StoryActionType::VoiceAside:
        co_await Screen()->DoDialog(*action);
        break;
      case StoryActionType::ClickChoice:
        co_await ProcessChoice(action, play);
        break;
      case StoryActionType::Event:
        for (const StoryActionEvent& event : action->storyActionEvents) {
          if (event.actionEventType == StoryActionEventType::SpeechQTE)
            co_await ProcessQTE(action, play);
          else
            ProcessEvent(event);
          // Tested per event, not just per action, because the list being walked belongs to the
          // model, which a new start replaces.
          if (!Playing(play)) co_return;
        }
        break;
      case StoryActionType::Condition:
        ProcessCondition(*action);
        break;
      default:
        engine::console::Error(kUnsupported);
    }
    if (!Playing(play)) co_return;
  }
  // ProcessResult also returns normally when there is no network or the report was refused. The
  // screen then closes without a new outcome being recorded.
  co_await ProcessResult(play);
  if (!Playing(play)) co_return;
  EndGame();
}

engine::Routine MiniGameSpeechManager::ProcessChoice(const StoryActionData* action, int play) {
  // The default is the first option whose step row has Result 3, the failing result in
  // UpdateScore; if there is none, it is the first option.
  int defaultIndex = 0;
  const StoryActions& graph = *model->storyActions;
  for (size_t i = 0; i < action->nextIDs.size(); ++i) {
    const StoryActionData* next = graph.GetStoryActionData(action->nextIDs[i]);
    auto row = next ? StepOf(next->nodeMark) : nullptr;
    if (row && row->Result == 3) {
      defaultIndex = static_cast<int>(i);
      break;
    }
  }
  const int chosen = co_await Screen()->DoChoice(*action, defaultIndex);
  if (!Playing(play)) co_return;
  // The player has given an outcome, so the script may now lead back to actions already played
  // without being taken for an endless loop.
  metSinceWait.clear();
  // The chosen value is the id of the action the option leads to, so the score is booked on that
  // action and not on the choice. For a Type 1 row the -1 is replaced by the row's own Result.
  UpdateScore(chosen, -1);
  LoadBranch(chosen);
}

// Plays and scores one timed sequence. Without a usable preset it is neither shown nor scored, but
// the script still moves on, so a bad asset does not end the speech.
engine::Routine MiniGameSpeechManager::ProcessQTE(const StoryActionData* action, int play) {
  std::optional<QTEPreset> preset;
  if (action->storyParameters.empty()) {
    engine::console::Error("MiniGameSpeechManager: sequence " + std::to_string(action->actionID) + " names no preset");
  } else {
    const std::string path = kPresetFolder + action->storyParameters[0].name + ".json";
    auto resources = ResourceManager::gi();
    auto* file = resources ? resources->LoadResources<engine::TextAsset>(path) : nullptr;
    if (file) preset = QTEPreset::FromJson(file->text());
    if (!preset || preset->nodes->empty()) {
      engine::console::Error("MiniGameSpeechManager: preset " + path + (file ? " has no nodes" : " is missing") +
                             "; the sequence is passed over unscored");
      preset.reset();
    }
  }
  if (preset) {
    const int result = co_await Screen()->DoQTE(*preset);
    if (!Playing(play)) co_return;
    metSinceWait.clear();
    UpdateScore(action->actionID, result);
  }
  // The result does not choose the way on: a sequence always follows its first branch, and a later
  // condition step can read the recorded result.
  if (!action->nextIDs.empty()) LoadBranch(action->nextIDs[0]);
}

void MiniGameSpeechManager::LoadBranch(int id) {
  // -1 names the start only when a game begins: a branch to it loads nothing.
  if (id == -1) {
    engine::console::Error("找不到这个id：-1");
    return;
  }
  LoadActions(id);
}

void MiniGameSpeechManager::UpdateScore(int node, int qteResult) {
  if (!model) return;
  const StoryActionData* action = model->storyActions->GetStoryActionData(node);
  // Actions without a positive mark, or whose mark has no step row, are unscored: gauge, combo and
  // report stay untouched.
  if (!action || action->nodeMark < 1) return;
  auto row = StepOf(action->nodeMark);
  if (!row) return;
  int result = qteResult;
  if (row->Type == 1) {
    result = row->Result;
    // The report sends the values and not the keys, so a fixed-result step sends its node mark
    // while a timed sequence sends its result. Recording the same step again replaces its value.
    resultRecord[action->nodeMark] = action->nodeMark;
    if (auto* screen = Screen()) screen->ShowInteraction(result);
  } else {
    resultRecord[node] = qteResult;
  }
  float share = 1.f, ratio = 1.f;
  switch (result) {
    case 3:
      share = ConstantFloat("SpeechFailedRatio");
      comboCount = 0;
      break;
    case 2:
      share = ConstantFloat("SpeechNormalRatio");
      comboCount = 0;
      break;
    case 1:
      share = ConstantFloat("SpeechSuccessRatio");
      ++comboCount;
      maxCombo = std::max(maxCombo, comboCount);
      // Read after the increment, so the first success in a row uses the ratio for combo 1.
      ratio = ComboRatio(comboCount);
      break;
    default:
      comboCount = 0;
  }
  // With standardScore 1000, a success share of 0.5 and a combo ratio of 1.5, the step adds 1000 *
  // 0.5 * 1.5 = 750.
  const float portion = share * static_cast<float>(standardScore);
  const float scaled = ratio * portion;
  // A negative share can take points away, but the gauge stops at 0: 100 with -250 becomes 0.
  currentScore = std::max(0, currentScore + engine::mathf::RoundToInt(scaled));
  auto* screen = Screen();
  if (!screen) return;
  // The highlight is 0 without a combo, 1 for a combo of 1 or 2, and 2 from 3 upwards; a failed
  // step is shown without animation.
  screen->UpdateScore(currentScore, comboCount == 0 ? 0 : comboCount < 3 ? 1 : 2, result != 3);
  if (comboCount != 0)
    screen->ShowBuff(2, comboCount);
  else
    screen->ShowBuff(0, 0);
}

engine::Routine MiniGameSpeechManager::ProcessResult(int play) {
  c2l_speech_result req;
  req.set_speech_id(model->miniGameID);
  // The map keeps first-recorded order, so the options are listed in the order the steps were
  // first played.
  for (const auto& [key, value] : resultRecord) req.add_options(value);
  for (const auto& cloth : clothArray)
    if (cloth) req.add_cloth_ids(cloth->id);
  engine::console::Log(AsJson(req));
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("MiniGameSpeechManager: no network to report speech " + std::to_string(model->miniGameID));
    co_return;
  }
  // Shared with the reply handler, which may run after this routine has been stopped; it then
  // writes to a record that is still alive. The handler touches nothing of the manager.
  auto answer = std::make_shared<SpeechReport>();
  // Set before the send, so a countdown that runs out while the answer is awaited no longer turns
  // the speech into a failure.
  resultSent = true;
  network->SendPktWithCallback(LOGIC_MSG_C2L_SPEECH_RESULT, req, LOGIC_MSG_L2C_SPEECH_RESULT,
                               NetworkManager::Handler([answer](TcpClientEventArgs e) {
                                 auto reply = std::make_shared<l2c_speech_result>();
                                 if (!e.hasErrors && reply->ParseFromString(e.msg)) answer->reply = reply;
                                 else engine::console::Error("MiniGameSpeechManager: the speech report was refused");
                                 answer->done = true;
                               }));
  while (!answer->done) co_await engine::NextFrame{};
  if (!answer->reply || !Playing(play)) co_return;
  const l2c_speech_result& reply = *answer->reply;
  engine::console::Log(AsJson(reply));
  // The server supplies the score, but the grade is worked out here from the bounds parsed at the
  // start.
  const int level = Grade(reply.score(), successScore, maxScore);
  // Stored before the result panel is awaited, so story conditions can already read it while the
  // panel is up.
  RecordResult(model->miniGameID, {level, maxCombo, reply.have_worst_tag(), reply.all_best_tag()});
  std::vector<PTGameElement> rewards(reply.awards().begin(), reply.awards().end());
  co_await Screen()->DoResult(level, std::move(rewards));
}

// Keeps one outcome per speech, the latest. The map is created on first use, so readers must
// expect a null resultDic.
void MiniGameSpeechManager::RecordResult(int id, SpeechResult result) {
  if (!resultDic) resultDic = std::make_shared<std::map<int, SpeechResult>>();
  (*resultDic)[id] = result;
}

MiniGameSpeechManager::SpeechResult MiniGameSpeechManager::GetResult(int id) const {
  if (!resultDic) return {};
  auto it = resultDic->find(id);
  return it == resultDic->end() ? SpeechResult{} : it->second;
}

void MiniGameSpeechManager::HandleTimeUp() {
  // Once the report is out the server's grade stands.
  if (!model || resultSent) return;
  // The serial rises before anything else, so a routine that still resumes sees that its play is
  // over. EndGame is called below because that routine no longer reaches its own call.
  ++playSerial;
  if (playRoutine) StopRoutine(playRoutine);
  actionqueue.clear();
  RecordResult(model->miniGameID, {});
  EndGame();
}

// Stops the play and records the failure, but unlike HandleTimeUp it does not call EndGame.
void MiniGameSpeechManager::Quit() {
  ++playSerial;
  if (playRoutine) StopRoutine(playRoutine);
  actionqueue.clear();
  if (model) RecordResult(model->miniGameID, {});
}

void MiniGameSpeechManager::EndGame() {
  // Close has to come first, since Screen() finds the screen through view. Clearing view then
  // makes Playing false, which silences a timer still pending.
  if (auto* screen = Screen()) screen->Close();
  view = nullptr;
  if (!lastBGMName.empty())
    if (auto audio = AudioManager::gi()) audio->PlayFolderBgm(lastBGMName + ".mp3", true);
}

// Reacts only when the runner's current story is of type 5, so the exit of any other story passes
// without effect. The story argument itself is not used.
void MiniGameSpeechManager::BackToMain(StoryActions*) {
  auto runner = GameStoryManager::gi();
  if (!runner || !runner->CurStoryModel || runner->CurStoryModel->Type != 5) return;
  // Settled now and captured by value, because model is dropped at the end of this method and may
  // be gone when the scene has loaded.
  const bool mainStage = model ? model->speechModel->Type == 1 : runner->isMainStageSpeech;
  auto loaded = [mainStage](engine::Scene*, std::any) {
    if (mainStage) {
      if (auto maps = StageMapManager::gi()) maps->EnterLastStageMap(false);
    } else {
      ViewMgr::ShowView<PublicOpinionView>();
    }
    if (auto audio = AudioManager::gi()) {
      audio->StopAll();
      audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
    }
    if (auto story = GameStoryManager::gi()) story->isVoice = false;
  };
  if (auto scenes = SceneTransition::gi())
    if (!scenes->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                         SceneTransition::SceneCallBack(loaded)))
      engine::console::Warning("MiniGameSpeech: the way out was refused: another scene change is under way");
  // Dropped even if the scene change was refused; another exit event would then go by the runner's
  // isMainStageSpeech.
  model = nullptr;
}

}  // namespace varel::game
