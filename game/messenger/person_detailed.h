#pragma once
// A contact's card in the phone: the character behind it (portrait, standard name, the player's nickname
// with rename and reset, favourability for the player's characters), its description and how many of its
// chats are unlocked; its history button leads to the history panel.
#include <string>

#include "game/messenger/wechat_base_panel.h"

namespace engine {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace varel::game::ui {

class PersonDetailedModel {
 public:
  int phoneId = 0;
  int roleId = 0;
  std::string standardName;
  bool isNpc = false;
  std::string content;
  int unLockHistory = 0;
  int historyCount = 0;

  explicit PersonDetailedModel(int phoneId);
  std::string userName() const;
  int favorLv() const;
  int favorVal() const;
};

}  // namespace varel::game::ui

namespace varel::game {

class PersonDetailed : public WechatBasePanel {
  ENGINE_REFLECT(PersonDetailed)

 public:
  std::shared_ptr<ui::PersonDetailedModel> model;
  engine::Ref<engine::Image> headImg, headImg_npc;
  engine::Ref<engine::Text> standardName, userName, favorLv, favorInfo, standardName_npc, personDetailed, historyVal;
  engine::Ref<engine::Button> resetBtn, btnHistory, editorReturnBtn;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::GameObject> favorBar, favorBg, mainPanel, npcPanel, editorPopup;
  engine::Ref<engine::InputField> editNameField;

  PersonDetailed* SetData(int phoneId);
  void EditName();
  void ChangeName();
  void ResetName();

 protected:
  void OnCreated() override;

 private:
  void NameLines(bool nicknamed);
};

}  // namespace varel::game
