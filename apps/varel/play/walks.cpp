#include "apps/varel/play/walks.h"

namespace varel::client::play {

// Each walk is declared here and defined in its own walk_<name>.cpp; only walks that pass are listed, one a
// line, in the order they are played (later walks play on the account the earlier ones left).
Walk CaveStage();
Walk DailyStage();
Walk StoryStage();
Walk IndividualTower();
Walk Exploration();
Walk Tutorial();
Walk Gacha();
Walk Mall();
Walk GiftBag();
Walk RandomStage();
Walk ActivityCave();
Walk Mail();
Walk Fishing();
Walk Friends();
Walk CgGallery();
Walk Recharge();
Walk ActivityStory();
Walk Character();
Walk MemoryCard();
Walk Missions();
Walk Achievements();
Walk SignIn();
Walk Wardrobe();
Walk Workshop();
Walk Tailoring();
Walk Settings();
Walk Photo();
Walk ClawMachine();
Walk DressUp();
Walk SpeechGame();
Walk Share();
Walk MultiTower();
Walk Collection();
Walk Messenger();
Walk Date();
Walk PublicOpinion();
Walk TimedVitality();

std::vector<Walk> Walks() {
  return {
      CaveStage(),
      StoryStage(),
      DailyStage(),
      IndividualTower(),
      Exploration(),
      Tutorial(),
      Gacha(),
      Mall(),
      GiftBag(),
      RandomStage(),
      ActivityCave(),
      Mail(),
      Fishing(),
      Friends(),
      CgGallery(),
      Recharge(),
      ActivityStory(),
      Character(),
      MemoryCard(),
      Missions(),
      Achievements(),
      SignIn(),
      Wardrobe(),
      Workshop(),
      Tailoring(),
      Settings(),
      Photo(),
      ClawMachine(),
      DressUp(),
      SpeechGame(),
      Share(),
      MultiTower(),
      Collection(),
      Messenger(),
      Date(),
      PublicOpinion(),
      TimedVitality(),
  };
}

}  // namespace varel::client::play
