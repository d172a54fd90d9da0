/*
 * Applies server messages to one character record, and turns the differences into change flags,
 * popups and events. Both constructors and Update go through the same setters, so building a
 * record can raise events too. The flags are reset before an update and kept after it, so that
 * listeners can ask what the push changed.
 */
#include "game/characters/character_info.h"

#include "core/logger.h"
#include "core/messenger.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

template <class M>
void CharacterInfo::SetAll(const M& m) {
  // Id goes first because the level, favour and relation setters put it in their events. Those
  // events are raised midway, while the fields set further down still hold their former values.
  Id(m.id());
  Level(m.level());
  LevelExp(m.level_exp());
  Favourite(m.favourite());
  FavouriteExp(m.favourite_exp());
  FirstHair(m.first_hair());
  FirstFace(m.first_face());
  FirstDress(m.first_dress());
  FirstChest(m.first_chest());
  FirstCape(m.first_cape());
  FirstExtra(m.first_extra());
  SecondHair(m.second_hair());
  SecondFace(m.second_face());
  SecondDress(m.second_dress());
  SecondChest(m.second_chest());
  SecondCape(m.second_cape());
  SecondExtra(m.second_extra());
  Inphalanx(m.inphalanx());
  Ralation(static_cast<CharacterRelation>(m.relation()));
}

CharacterInfo::CharacterInfo(const l2c_initialize_character_CharacterInfo& info) {
  SetAll(info);
  // A newly built record reports no property as changed, although every setter has just written
  // its flag.
  changedProperties.clear();
}

CharacterInfo::CharacterInfo(const l2c_upd_character& msg) {
  SetAll(msg);
  changedProperties.clear();
  Logger::Log(LogLine("换装数据："));
}

void CharacterInfo::Update(const l2c_upd_character& msg, const std::shared_ptr<CharacterInfo>& self) {
  changedProperties.clear();
  SetAll(msg);
  Logger::Log(LogLine("换装数据第一套AVG："));
  Messenger::DispatchEvent<std::shared_ptr<CharacterInfo>>("CHARACTERINFO_UPDATED", self);
}

bool CharacterInfo::CheckIsUpdated(int prop) const {
  auto it = changedProperties.find(prop);
  return it != changedProperties.end() && it->second;
}

// Level 0 means not set yet: 0 to 12 is stored silently and flagged unchanged, while 12 to 13
// shows the popup and raises the event after storing 13.
void CharacterInfo::Level(int v) {
  if (level != 0 && level != v) {
    changedProperties[PROP_NAME_LEVEL] = true;
    const int old = level;
    PopupMessageManager::ShowRoleDegree(id, old, v);
    level = v;
    Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", id, v);
    return;
  }
  changedProperties[PROP_NAME_LEVEL] = false;
  level = v;
}

void CharacterInfo::Favourite(int v) {
  if (favourite == v) {
    changedProperties[PROP_NAME_FAVOURITE] = false;
    return;
  }
  changedProperties[PROP_NAME_FAVOURITE] = true;
  // Raised while Favourite() still returns the old value; the second event follows the store.
  // Unlike Level, a first value other than 0 raises both.
  Messenger::DispatchEvent<int, int, int>("FAVOR_LEVEL_UPDATE_BEFORE", id, favourite, v);
  favourite = v;
  Messenger::DispatchEvent<int, int>("FAVOR_LEVEL_UPDATE", id, v);
}

void CharacterInfo::Ralation(CharacterRelation v) {
  if (ralation == v) {
    changedProperties[PROP_NAME_RELATION] = false;
    return;
  }
  changedProperties[PROP_NAME_RELATION] = true;
  const CharacterRelation old = ralation;
  ralation = v;
  // Stored before the event, which carries the id alone, so a listener can read both the old and
  // the new relation from the record.
  preRalation = old;
  Messenger::DispatchEvent<int>("RELATIONSHIP_UPDATE", id);
}

std::string CharacterInfo::LogLine(const char* firstSetLabel) const {
  std::string line = "角色数据创建：角色ID:" + std::to_string(id) + " 等级：" + std::to_string(level) + " 经验：" +
                     std::to_string(levelExp) + " 好感度等级：" + std::to_string(favourite) + " 好感度经验：" +
                     std::to_string(favouriteExp) + firstSetLabel;
  for (int i = 0; i < 6; ++i) line += (i ? " " : "") + std::to_string(outfits[i]);
  line += "第二套战斗";
  for (int i = 6; i < 12; ++i) line += (i > 6 ? " " : "") + std::to_string(outfits[i]);
  return line;
}

}  // namespace varel::game
