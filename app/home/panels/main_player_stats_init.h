#pragma once
// The home screen's status bar: level and experience, gold, diamonds, the player's name, avatar and
// avatar frame, with the buttons that offer more gold, vitality and diamonds.
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace varel::game {

class MainEXPBar;

class MainPlayerStatsInit : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText, EXPText, goldText, crystalText, NameText;
  engine::Ref<engine::Image> Avatar, HeadFrame;
  engine::Ref<MainEXPBar> mainEXPBar;  // not used here

  // Run at every showing of the home view.
  void InitPlayerInfo();
  void RefreshAvatar(int id);
  // Shows the stored frame: a frame picked but not yet stored doesn't show.
  void RefreshHeadFrame(int id);
  void RefreshName();
  // Gold and diamonds as the inventory holds them; followed while the panel is enabled.
  void RefreshGold();
  void RefreshDiamond();

  // The buttons.
  void GetMoreGold();
  void GetMoreVitality();
  void GetMoreDiamond();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace varel::game
