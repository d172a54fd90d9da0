/*
 * Builds the records a chat shows and works out their sizes and locks in advance, so the code that
 * uses them need not measure or test anything itself. A row's constructor or ImageRow fills in the
 * content first and then calls CalculateSize, which picks a fixed height, a text measurement or a
 * picture measurement from the row's type and content. Replies go through LockTipOf one condition
 * at a time, and the resulting tip and state are stored with the reply.
 */
#include "game/messenger/msg_detailed_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "config/tables/messenger_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "game/messenger/lookups.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

using namespace messenger;
namespace {

// A missing text row gives an empty string, not a failure. In LockTipOf that still counts as a
// tip, so the reply stays locked and only its explanation is blank.
std::string Filled(int id, const std::vector<std::string>& parms) {
  auto row = RowOf<TextDB>(id);
  return row ? row->ReplaceParms(parms) : std::string();
}

// The tip of a condition that holds the reply back; none when it does not lock. A node or wiki lock
// whose stage or title has no row does not lock.
std::optional<std::string> LockTipOf(const StoryChoiceUnlock& unlock) {
  switch (unlock.storyUnlockType) {
    case StoryUnlockType::NodeID: {
      if (unlock.NodeIsUnLocked()) return std::nullopt;
      auto runner = GameStoryManager::gi();
      // Without a story manager the stage id falls back to 0, and the row lookup then decides
      // whether the condition can lock.
      auto stage = RowOf<StageDataDB>(runner ? runner->GetStageIDFromOnlyID(unlock.needUnlockID) : 0);
      if (!stage) return std::nullopt;
      return Filled(2166, {TextOf(stage->Title)});
    }
    case StoryUnlockType::LikeValue:
      if (unlock.LikeValueIsEnough()) return std::nullopt;
      return Filled(2165, {std::to_string(unlock.needLikeValue)});
    case StoryUnlockType::Wiki: {
      if (unlock.WikiIsUnlocked()) return std::nullopt;
      auto info = RowOf<WikiInfoDB>(unlock.wikiID);
      auto title = info ? RowOf<WikiTitleDB>(info->TitleId) : nullptr;
      if (!title) return std::nullopt;
      return Filled(2167, {TextOf(title->ShortName)});
    }
    // A condition of another type never holds a reply back.
    default:
      return std::nullopt;
  }
}

}  // namespace

MsgDetailedItemModel::MsgDetailedItemModel(std::string date, int msgId)
    : msgId(msgId), type(MsgDetailedType::DATE), msg(std::move(date)) {
  CalculateSize();
}

// The type must be set before the body runs, because CalculateSize switches on it. An empty msg is
// measured as a picture, and as there is none here the row keeps height and width 0.
MsgDetailedItemModel::MsgDetailedItemModel(std::string msg, int role, int msgId, bool needAnimation)
    : msgId(msgId),
      type(role == 1 ? MsgDetailedType::QUEEN : MsgDetailedType::MASTER),
      roleId(role),
      msg(std::move(msg)),
      animationPlayed(!needAnimation) {
  CalculateSize();
}

// Only LINE and DATE get a height here. Another kind has neither text nor picture at this point,
// so its size stays 0.
MsgDetailedItemModel::MsgDetailedItemModel(int t, int msgId) : msgId(msgId), type(static_cast<MsgDetailedType>(t)) {
  CalculateSize();
}

std::shared_ptr<MsgDetailedItemModel> MsgDetailedItemModel::ImageRow(const StoryActionEvent& e, int msgId,
                                                                     bool needAnimation) {
  engine::Sprite* picture = e.ImageMessage();
  // The width is checked before a row exists because CalculateImage divides by it.
  if (!picture || picture->rect().width <= 0) {
    engine::console::Error("通讯器消息 " + std::to_string(msgId) + ": picture \"" + e.imageMessagePath +
                           "\" missing or empty, no bubble");
    return nullptr;
  }
  // The default constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<MsgDetailedItemModel> row(new MsgDetailedItemModel());
  const Actor* actor = e.imageMessageRole();
  // The role comes from the event's actor when there is one, otherwise from the raw id on the
  // event.
  row->roleId = actor ? actor->acttorID : e.imageMessageRoleID;
  row->type = row->roleId == 1 ? MsgDetailedType::QUEEN : MsgDetailedType::MASTER;
  row->msgId = msgId;
  row->msgImage = picture;
  row->animationPlayed = !needAnimation;
  row->CalculateSize();
  return row;
}

void MsgDetailedItemModel::CalculateSize() {
  switch (type) {
    case MsgDetailedType::DATE: widgetHeight = _sDateHeight; return;
    case MsgDetailedType::LINE: widgetHeight = _sLineHeight; return;
    default:
      if (msg.empty())
        CalculateImage();
      else
        CalculateText();
  }
}

// Estimates the line count from the width the text would take on a single line. A width of 1500
// gives ceil(1500 / 650) = 3 lines, so the height is 160 + 42 * 2 = 244 and the bubble is 650 + 60
// = 710 wide. A width of 300 stays on one line: 160 high and 360 wide.
void MsgDetailedItemModel::CalculateText() {
  engine::TextGenerationSettings settings;
  settings.fontSize = fontsize;
  settings.lineSpacing = 0;
  settings.richText = false;
  settings.pivot = {0, 0};
  engine::TextGenerator measurer;
  const float w = measurer.GetPreferredWidth(msg, settings);
  msgWidth = std::clamp(w, 0.f, textWidthMax) + textWidthBoarder;
  // A text of white space alone measures 0 wide: still one line.
  const float lines = std::max(1.f, std::ceil(w / textWidthMax));
  widgetHeight = _sHeight + _sTextHeight * (lines - 1);
}

void MsgDetailedItemModel::CalculateImage() {
  if (!msgImage) return;
  const engine::Vector2 bounds = msgImage->size();
  // Size times pixels per unit gives the width in pixels, capped at 720, and the height follows
  // the picture's proportions. A picture of 10 by 5 units at 100 pixels per unit is cut from 1000
  // to 720 wide, giving a bubble 720 * 0.5 + 60 = 420 high and 800 wide.
  const float x = std::min(bounds.x * msgImage->pixelsPerUnit(), maxImageWidth);
  widgetHeight = bounds.y / bounds.x * x + imageHeightBoarder;
  msgWidth = x + imageWidthBoarder;
}

// An id without a row still makes a topic, with empty text and type 0.
MsgDetailedTopicModel::Topic::Topic(int id) : msgId(id) {
  if (auto row = RowOf<WeChatMessageDB>(id)) {
    text = TextOf(row->Title);
    type = row->Type;
  }
}

// Appends to choiceList without clearing it, so use a fresh model for each action. Locked replies
// are kept too, with state -1 and their tip.
MsgDetailedChoiceModel& MsgDetailedChoiceModel::SetChoice(const StoryActionData& data) {
  for (const StoryChoice& reply : data.choices) {
    std::string tip;
    const int state = CheckChoiceUnlock(reply.storyChoiceUnlock, tip);
    choiceList.emplace_back(reply.nextActionID, state, reply.choiceText(), reply.fullText(), tip);
  }
  return *this;
}

int MsgDetailedChoiceModel::CheckChoiceUnlock(const std::vector<StoryChoiceUnlock>& list, std::string& unlockTip) {
  for (const StoryChoiceUnlock& unlock : list) {
    if (auto tip = LockTipOf(unlock)) {
      unlockTip = std::move(*tip);
      return -1;
    }
  }
  // Cleared so that a string the caller reuses carries no tip from an earlier check.
  unlockTip.clear();
  return list.empty() ? 0 : 1;
}

}  // namespace varel::game
