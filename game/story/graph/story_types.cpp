/*
 * Answers questions about story graph records: which text or voice path applies, who speaks, what
 * a node allows and where its branches lead. Text follows GameStory::TextLanguage and voice
 * follows the audio manager's language, and both end in the slots of a per-language record. Node
 * methods that look at neighbours without taking a graph argument ask PlayingStoryGraph, so they
 * find nothing unless the story manager has a current graph. The actor table is shared state,
 * loaded on first use and dropped on an engine reset. Lookups return pointers into the graph or
 * that table, which callers borrow and must not keep past its lifetime.
 */
#include "game/story/graph/story_types.h"

#include <algorithm>
#include <unordered_set>

#include "account/account_data_service.h"
#include "config/role_db.h"
#include "config/tables/engagement_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/render/sprite.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/story_resets.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Without an audio manager the language is NONE: clip paths then use zh, and recording paths read
// as empty.
AudioLanguage VoiceLanguage() {
  auto audio = AudioManager::gi();
  return audio ? audio->CurLanguage : AudioLanguage::NONE;
}

// The slot of zh..kor, or null for any other type.
template <class R>
std::string* SlotOf(R& r, LanguageType type) {
  switch (type) {
    case LanguageType::zh:
      return &r.zh;
    case LanguageType::cht:
      return &r.cht;
    case LanguageType::en:
      return &r.en;
    case LanguageType::jp:
      return &r.jp;
    case LanguageType::kor:
      return &r.kor;
    default:
      return nullptr;
  }
}

// Returns the slot as it stands, even when empty, and `none` for a type without a slot. The
// const_cast never leads to a write, because SlotOf only takes an address and the text is copied
// out here.
template <class R>
std::string RawSlot(const R& r, LanguageType type) {
  const std::string* slot = SlotOf(const_cast<R&>(r), type);
  return slot ? *slot : r.none;
}

// The slot of cht, en, jp, kor (zh for any other type), zh when that slot is empty.
template <class R>
std::string SlotWithFallback(const R& r, LanguageType type) {
  const std::string* slot = type == LanguageType::zh ? nullptr : SlotOf(const_cast<R&>(r), type);
  return slot && !slot->empty() ? *slot : r.zh;
}

// True means the record really changed; an equal value or a type without a slot leaves it alone
// and gives false.
template <class R>
bool SetSlot(R& r, LanguageType type, const std::string& value) {
  std::string* slot = SlotOf(r, type);
  if (!slot || *slot == value) return false;
  *slot = value;
  return true;
}

// "a/b/c" gives "c", a path without a slash comes back whole, and one ending in a slash gives an
// empty string. An extension stays on.
std::string LastSegment(const std::string& path) {
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// matched again and the loop ends. `from` must not be empty, as an empty string matches at every
// position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Holds the single owner slot of the actor table. It returns a reference so that the loader can
// fill it and the reset handler can clear it.
std::shared_ptr<StoryActors>& KeptActors() {
  static std::shared_ptr<StoryActors> kept;
  return kept;
}

}  // namespace

// Null without a manager or a current graph. The pointer is borrowed from the manager, so fetch it
// again for each use instead of storing it.
StoryActions* PlayingStoryGraph() {
  auto manager = GameStoryManager::gi();
  return manager ? manager->CurStoryActions.get() : nullptr;
}

// ---- Per-language records

std::string LocationStrInfo::locationStr() const { return GetLocationStr(GameStory::TextLanguage()); }
// Writes the current language's own slot, while the getter falls back to zh. Storing an empty text
// for en therefore makes the getter return the zh text again.
void LocationStrInfo::locationStr(const std::string& value) {
  SetLocationStr(GameStory::TextLanguage(), value);
}
std::string LocationStrInfo::GetLocationStr(LanguageType t) const { return SlotWithFallback(*this, t); }
bool LocationStrInfo::SetLocationStr(LanguageType t, const std::string& value) {
  return SetSlot(*this, t, value);
}
std::string LocationStrInfo::GetLocationStrWithoutJugeEmpty(LanguageType t) const {
  return RawSlot(*this, t);
}

// The Japanese voice path lives in the cht slot, and every other voice language reads zh. An empty
// cht falls back to zh, so a line without a Japanese clip still has a path.
std::string LocationClipPathInfo::locationClip() const {
  if (VoiceLanguage() == AudioLanguage::JP) return cht.empty() ? zh : cht;
  return zh;
}
void LocationClipPathInfo::locationClip(const std::string& value) {
  (VoiceLanguage() == AudioLanguage::JP ? cht : zh) = value;
}
std::string LocationClipPathInfo::GetLocationClipPath(LanguageType t) const {
  return SlotWithFallback(*this, t);
}
bool LocationClipPathInfo::SetLocationClipPath(LanguageType t, const std::string& value) {
  return SetSlot(*this, t, value);
}
std::string LocationClipPathInfo::GetLocationClipPathWithoutJugeEmpty(LanguageType t) const {
  return RawSlot(*this, t);
}

// Unlike the clip path there is no fallback here: Japanese with an empty cht gives an empty path,
// and so does any voice language other than JP and ZH.
std::string LocationRecordingPathInfo::locationStr() const {
  std::string path;
  switch (VoiceLanguage()) {
    case AudioLanguage::JP:
      path = cht;
      break;
    case AudioLanguage::ZH:
      path = zh;
      break;
    default:
      return {};
  }
  // Works on the local copy, so the stored path keeps its folder name: "AudioClip_ZH/a" is
  // returned as "AudioClip/a". It applies to the Japanese path as well.
  ReplaceAll(path, "AudioClip_ZH", "AudioClip");
  return path;
}
// Stores the value unchanged in the slot the getter reads; for other voice languages nothing is
// written.
void LocationRecordingPathInfo::locationStr(const std::string& value) {
  switch (VoiceLanguage()) {
    case AudioLanguage::JP:
      cht = value;
      break;
    case AudioLanguage::ZH:
      zh = value;
      break;
    default:
      break;
  }
}
std::string LocationRecordingPathInfo::GetLocationRecordingPath(LanguageType t) const {
  return SlotWithFallback(*this, t);
}
bool LocationRecordingPathInfo::SetLocationRecordingPath(LanguageType t, const std::string& value) {
  return SetSlot(*this, t, value);
}
std::string LocationRecordingPathInfo::GetLocationRecordingPathWithoutJugeEmpty(LanguageType t) const {
  return RawSlot(*this, t);
}

// Selected by the record's own `type`, not by the current text or voice language. A gain of 0 is
// returned as it is, with no fallback to zh.
float ActorLocationGain::gain() const {
  switch (type) {
    case LanguageType::cht:
      return cht;
    case LanguageType::en:
      return en;
    case LanguageType::jp:
      return jp;
    case LanguageType::kor:
      return kor;
    default:
      return zh;
  }
}

// ---- Actor table

std::shared_ptr<StoryActors> StoryActors::storyActors() {
  // Only a loaded table counts as kept, so after a load that gave null the next call tries again.
  if (!KeptActors()) KeptActors() = LoadStoryData<StoryActors>(resPath);
  return KeptActors();
}

// The result points into the kept table and stays valid only as long as that table does, so it
// must not be held across an engine reset. If an id occurs twice, the first entry wins.
const Actor* StoryActors::GetActor(int roleID) {
  auto table = storyActors();
  if (!table) return nullptr;
  for (const Actor& actor : table->actors)
    if (actor.acttorID == roleID) return &actor;
  // Ids of 0 and below return null quietly, since callers use them for "no actor"; only a positive
  // id that is not found is logged.
  if (roleID > 0) engine::console::Error("找不到ID为：" + std::to_string(roleID) + "的角色");
  return nullptr;
}

bool StoryActors::CanChangeClothing(int roleID) {
  const Actor* actor = GetActor(roleID);
  return actor && actor->actorType != ActorType::None && actor->actorType != ActorType::NPC;
}

// Reads the role configuration, not the actor table, so it can differ from the name
// StoryActionData::ShowName gives for the same id.
std::string StoryActors::GetActorName(int roleID) {
  auto roles = RoleDB::gi();
  auto row = roles ? roles->GetDataById(roleID) : nullptr;
  if (!row) return {};
  return TextById(row->ShortName);
}

// ---- Lines and choices

std::string StoryDialog::dialog() const {
  return locationDialog ? locationDialog->locationStr() : std::string();
}
// Creates the record on the first write. Copies of this line that already share the record see the
// new text too, because only the pointer was copied.
void StoryDialog::dialog(const std::string& value) {
  if (!locationDialog) locationDialog = std::make_shared<LocationStrInfo>();
  locationDialog->locationStr(value);
}
std::string StoryDialog::localclipPath() const {
  return locationClipPathInfo ? locationClipPathInfo->locationClip() : std::string();
}
void StoryDialog::localclipPath(const std::string& value) {
  if (!locationClipPathInfo) locationClipPathInfo = std::make_shared<LocationClipPathInfo>();
  locationClipPathInfo->locationClip(value);
}

std::string StoryChoice::choiceText() const {
  return locationChoiceText ? locationChoiceText->locationStr() : "";
}
std::string StoryChoice::fullText() const { return locationFullText ? locationFullText->locationStr() : ""; }
std::string StoryChoice::choiceDes() const {
  return locationChoiceDes ? locationChoiceDes->locationStr() : "";
}

// Every listed id must be finished. An empty list is unlocked even without a function, while a
// list with ids and no function stays locked. ConfigureUnlock is a separate flag and is not
// consulted.
bool StoryChoice::NodeIsUnlocked(const std::function<bool(int)>& isFinished) const {
  for (int id : needUnlockID)
    if (!isFinished || !isFinished(id)) return false;
  return true;
}

StoryChoice StoryChoice::Clone() const { return *this; }

// ---- Events

std::string StoryActionEvent::bgName() const { return LastSegment(bgPath); }
std::string StoryActionEvent::iconName() const { return LastSegment(iconPath); }

const Actor* StoryActionEvent::ClothingActor() const {
  return clothingActorID < 1 ? nullptr : StoryActors::GetActor(clothingActorID);
}

engine::Sprite* StoryActionEvent::ImageMessage() const {
  auto resources = ResourceManager::gi();
  if (!resources || imageMessagePath.empty()) return nullptr;
  // The stored path has no extension, so .jpg is tried first and .png only if that gave null. An
  // exception ends the search at once with a log entry.
  for (const char* ext : {".jpg", ".png"}) {
    try {
      if (auto* sprite = resources->LoadResources<engine::Sprite>(imageMessagePath + ext)) return sprite;
    } catch (const std::exception& e) {
      engine::console::Error(std::string("ImageMessage: ") + e.what());
      return nullptr;
    }
  }
  return nullptr;
}

StoryActionEvent StoryActionEvent::Clone() const { return *this; }

// ---- Nodes

const Actor* StoryActionData::TalkActor() const {
  return actorID < 1 ? nullptr : StoryActors::GetActor(actorID);
}

bool StoryActionData::IsMainActor() const {
  const Actor* actor = TalkActor();
  return actor && actor->actorType == ActorType::MainActor;
}

std::string StoryActionData::showName() const {
  return locationShowName ? locationShowName->locationStr() : "";
}
std::string StoryActionData::choiceTip() const {
  return locationChoiceTip ? locationChoiceTip->locationStr() : "";
}
std::string StoryActionData::localDialogRecordingPath() const {
  return locationRecordingPath ? locationRecordingPath->locationStr() : std::string();
}
void StoryActionData::localDialogRecordingPath(const std::string& value) {
  if (!locationRecordingPath) locationRecordingPath = std::make_shared<LocationRecordingPathInfo>();
  locationRecordingPath->locationStr(value);
}

// The first source that applies wins: the fixed text for a voice aside, then the node's own name,
// then the account name for the main actor, then the actor's name. A name set on the node thus
// hides even the player's name.
std::string StoryActionData::ShowName() const {
  if (actionType == StoryActionType::VoiceAside) {
    return TextById(2050);
  }
  if (std::string shown = showName(); !shown.empty()) return shown;
  const Actor* actor = TalkActor();
  if (!actor) return {};
  if (actor->actorType == ActorType::MainActor) {
    auto account = AccountDataService::gi();
    return account ? account->getAccountData().name : std::string();
  }
  return actor->locationActorName ? actor->locationActorName->locationStr() : std::string();
}

std::string StoryActionData::CurDialogText() const {
  switch (actionType) {
    case StoryActionType::Dialog:
    case StoryActionType::VoiceAside:
      return dialogs.empty() ? std::string() : dialogs.front().Dialog();
    case StoryActionType::ClickChoice:
      // The picked choice is recognised by the node it leads to: with choices to 12 and 15 and
      // curNextSelectID 15, the second one's text is returned. If two choices lead to the same
      // node, the first one's text is used.
      for (const StoryChoice& choice : choices)
        if (choice.nextActionID == curNextSelectID) return choice.choiceText();
      return {};
    default:
      return {};
  }
}

// Differs from CurDialogText only for spoken nodes that have a line, where DialogNoneRegex
// replaces Dialog; choices and the rest take the same path.
std::string StoryActionData::CurHistoryDialogText() const {
  if ((actionType == StoryActionType::Dialog || actionType == StoryActionType::VoiceAside) &&
      !dialogs.empty())
    return dialogs.front().DialogNoneRegex();
  return CurDialogText();
}

// Links each choice to its configuration in two steps: nextActionID finds the target node, and
// that node's nodeMark finds the row whose Nodes equals it. This needs the node's own graph to be
// the one playing.
void StoryActionData::UpdateChoiceUnlock(const std::vector<int>& unlockList,
                                         const std::vector<std::shared_ptr<EngagementChoiceModel>>& models) {
  StoryActions* graph = PlayingStoryGraph();
  for (StoryChoice& choice : choices) {
    const StoryActionData* target = graph ? graph->GetStoryActionData(choice.nextActionID) : nullptr;
    if (!target) {
      // Without its target the choice has no mark to configure by; it stays as it was.
      engine::console::Error("UpdateChoiceUnlock: choice of node " + std::to_string(actionID) + " leads to no node " +
                             std::to_string(choice.nextActionID));
      continue;
    }
    const int mark = target->nodeMark;
    std::shared_ptr<EngagementChoiceModel> row;
    for (const auto& model : models)
      if (model && model->Nodes == mark) {
        row = model;
        break;
      }
    // A choice with no row, or whose row sets neither a limit nor a cost, is open whatever
    // unlockList says.
    if (!row || (row->Limit.empty() && row->ItemCost.empty())) {
      choice.ConfigureUnlock = true;
      continue;
    }
    // With mark 7, an unlockList of {3, 7} opens the choice and {3} leaves it closed; the row is
    // attached in both cases.
    choice.ConfigureUnlock = std::find(unlockList.begin(), unlockList.end(), mark) != unlockList.end();
    choice.engagementChoiceModel = row;
  }
}

void StoryActionData::UpdateChoiceUnlockNoEngagement() {
  for (StoryChoice& choice : choices) choice.ConfigureUnlock = true;
}

// Returns the predecessor the story came through, which relies on curAdvanceSelectID being set by
// then. A node without predecessors gives null whatever that id holds.
const StoryActionData* StoryActionData::AdvanceStoryActionData() const {
  if (advanceIDs.empty()) return nullptr;
  StoryActions* graph = PlayingStoryGraph();
  return graph ? graph->GetStoryActionData(curAdvanceSelectID) : nullptr;
}

// The list is a member that this const method refills, so the returned reference changes with the
// next call on the same node. Copy it to keep it. It is cleared first, so without a playing graph
// it is empty.
const std::vector<int>& StoryActionData::NextActionActors() const {
  actorLists.clear();
  if (StoryActions* graph = PlayingStoryGraph()) GetAllActor(*graph, *this, actorLists);
  return actorLists;
}

// Finds who may speak next: event, condition and choice nodes are walked through along all their
// branches, and each path ends at the first node of another type. A choice leading to dialogs by
// actors 5 and 8 yields {5, 8}. Nodes are visited once, but two dialog nodes of one actor add the
// id twice.
void StoryActionData::GetAllActor(const StoryActions& graph, const StoryActionData& data,
                                  std::vector<int>& out) {
  // Depth first with a stack of (node, next branch), so a long run of event nodes needs no deep recursion.
  std::unordered_set<const StoryActionData*> seen{&data};
  std::vector<std::pair<const StoryActionData*, size_t>> stack{{&data, 0}};
  while (!stack.empty()) {
    // These are references into the stack, and emplace_back below can move its storage. The branch
    // counter is therefore advanced before the push, and neither name is used after it.
    auto& [from, branch] = stack.back();
    if (branch >= from->nextIDs.size()) {
      stack.pop_back();
      continue;
    }
    const StoryActionData* next = graph.GetStoryActionData(from->nextIDs[branch++]);
    // Skips ids that match no node and nodes already reached, which also ends the walk on graphs
    // that loop back.
    if (!next || !seen.insert(next).second) continue;
    switch (next->actionType) {
      case StoryActionType::Event:
      case StoryActionType::Condition:
      case StoryActionType::ClickChoice:
        stack.emplace_back(next, 0);
        break;
      case StoryActionType::Dialog:
        if (const Actor* actor = next->TalkActor()) out.push_back(actor->acttorID);
        break;
      default:
        break;
    }
  }
}

// Two cases count as the same: a dialog whose actor id equals the previous node's, and a voice
// aside after a voice aside. Two nodes that both lack an actor do not match.
bool StoryActionData::CurDialogIsSameToAdvance() const {
  if (advanceIDs.empty()) return false;
  StoryActions* graph = PlayingStoryGraph();
  const StoryActionData* before = graph ? graph->GetStoryActionData(curAdvanceSelectID) : nullptr;
  if (!before) return false;
  if (actionType == StoryActionType::Dialog) {
    const Actor* mine = TalkActor();
    const Actor* theirs = before->TalkActor();
    if (mine && theirs && mine->acttorID == theirs->acttorID) return true;
  }
  return actionType == StoryActionType::VoiceAside && before->actionType == StoryActionType::VoiceAside;
}

bool StoryActionData::HasEvent(StoryActionEventType type) const {
  for (const StoryActionEvent& e : storyActionEvents)
    if (e.actionEventType == type) return true;
  return false;
}

bool StoryActionData::ContainBgm() const {
  return actionType == StoryActionType::Event && HasEvent(StoryActionEventType::ChangeBGM);
}
bool StoryActionData::IsStoryFailed() const { return HasEvent(StoryActionEventType::StoryFailed); }

// The two events block skipping on a node of any type, and a choice node blocks it because the
// player has to pick a branch.
bool StoryActionData::CanSkip() const {
  if (HasEvent(StoryActionEventType::JumpToOtherSystemFromThis) ||
      HasEvent(StoryActionEventType::StoryFailed))
    return false;
  return actionType != StoryActionType::ClickChoice;
}

// A different test from CanSkip: it is false only for an end node that changes the background, and
// ignores choices and failure events.
bool StoryActionData::IsCanSkip() const {
  return !IsEndNode() || !HasEvent(StoryActionEventType::ChangeBackground);
}

// A node right after a choice needs a mark because UpdateChoiceUnlock matches rows by the target's
// nodeMark. The graph is an argument, so this works without a playing story.
bool StoryActionData::IsNeedSetNodeMark(const StoryActions& storyActions) const {
  if (actionType == StoryActionType::Event &&
      (HasEvent(StoryActionEventType::AddInfo) || HasEvent(StoryActionEventType::GetResource) ||
       HasEvent(StoryActionEventType::SetOtherChoice)))
    return true;
  for (int id : advanceIDs) {
    const StoryActionData* before = storyActions.GetStoryActionData(id);
    if (before && before->actionType == StoryActionType::ClickChoice) return true;
  }
  return false;
}

// A load that throws is logged and becomes null, so callers have one failure result to handle.
engine::Object* StoryActionData::SpineAnmation() const {
  auto resources = ResourceManager::gi();
  if (skeletonGraphicPath.empty() || !resources) return nullptr;
  try {
    return resources->LoadResources<engine::Object>(skeletonGraphicPath + ".asset");
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SpineAnmation: ") + e.what());
    return nullptr;
  }
}

StoryActionData StoryActionData::Clone() const {
  // The record lists are copied element by element; the per-language records stay shared.
  return *this;
}

// ---- Graph lookups

StoryActionData* StoryActions::GetStoryActionData(int id) {
  // Scans in list order, so the first node wins if ids repeat. The pointer leads into actionDatas
  // and must not be kept across changes to that list.
  for (StoryActionData& node : actionDatas)
    if (node.actionID == id) return &node;
  return nullptr;
}
const StoryActionData* StoryActions::GetStoryActionData(int id) const {
  return const_cast<StoryActions*>(this)->GetStoryActionData(id);
}

StoryActionData* StoryActions::GetStoryActionDataWithOnlyId(int onlyID) {
  // Refusing ids below 1 keeps a request for 0 from matching the first node whose mark is 0.
  if (onlyID < 1) return nullptr;
  for (StoryActionData& node : actionDatas)
    if (node.nodeMark == onlyID) return &node;
  return nullptr;
}

StoryActionData* StoryActions::GetStartStoryActionData() {
  for (StoryActionData& node : actionDatas)
    if (node.IsStartNode()) return &node;
  return nullptr;
}

// Turns a branch index, such as StoryStep::BranchOf returns, into a node. With nextIDs {10, 20},
// index 1 gives the node whose actionID is 20, while index 2 is logged and gives null. An id that
// no node carries is logged separately and also gives null, so callers must check the result.
StoryActionData* StoryActions::NextOf(const StoryActionData& node, int index) {
  if (index < 0 || static_cast<size_t>(index) >= node.nextIDs.size()) {
    engine::console::Error(resName + ": node " + std::to_string(node.actionID) + " has no branch " +
                           std::to_string(index));
    return nullptr;
  }
  StoryActionData* next = GetStoryActionData(node.nextIDs[static_cast<size_t>(index)]);
  if (!next)
    engine::console::Error(resName + ": node " + std::to_string(node.actionID) +
                           " leads to the unknown node " +
                           std::to_string(node.nextIDs[static_cast<size_t>(index)]));
  return next;
}

}  // namespace varel::game

namespace varel::game::resets {
// The actors are read again after an engine reset.
void StoryActorTable() { engine::loop::AddResetHandler([] { KeptActors().reset(); }); }
}  // namespace varel::game::resets
