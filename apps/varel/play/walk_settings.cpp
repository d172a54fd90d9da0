// settings: the avatar and its frame chosen on the avatar screen, the name changed on the common tab (to the
// other of two valid names, so that later walks and runs keep a usable one), the voice tab's mute switch and
// the quality tab's level moved, each kept as the stand-in or the stored preferences answer: shown again on
// reopening the screen, the switch written to the preferences file.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "account/setting_service.h"
#include "apps/varel/play/walks.h"
#include "core/audio_manager.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/input_field.h"
#include "frame/quality/quality_manager.h"
#include "game/models/voice_setting.h"

namespace varel::client::play {

namespace {

constexpr const char* kNames[2] = {"Varelia", "Varelin"};

// What the walk chose, worked out from what the screens showed before it.
struct Choices {
  std::string name;
  int avatar = 0, frame = 0;
  bool mute = false;
  int quality = 0;
};

// The preferences file's text: the stored switches must be on disk, not only in memory.
std::string PrefsFile() {
  std::ifstream in(engine::Prefs::FilePath());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> SwitchesStored(const Choices& c) {
  const std::string file = PrefsFile();
  auto stored = [&file](const std::string& key, int value) {
    return file.find("\"" + key + "\"") != std::string::npos && engine::Prefs::GetInt(key, -1) == value;
  };
  // The voice tab saves the file as it closes; the quality waits in the preferences for the next save.
  if (!stored(game::AudioManager::MUTE_STATE, c.mute ? 1 : 0)) return "the mute switch is not in the preferences file";
  if (engine::Prefs::GetInt(game::QualityManager::SCREEN_QUALITY, -1) != c.quality)
    return "the quality is not stored in the preferences";
  return std::nullopt;
}

}  // namespace

Walk Settings() {
  auto chosen = std::make_shared<Choices>();
  Walk walk{"settings", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/Setting"));
  s.push_back(WaitFor("the common tab with the player's name", [chosen] {
    const std::string name = TextAt("SettingView:Tabs/Contents/Common/Name");
    if (name.empty()) return false;
    chosen->name = name == kNames[0] ? kNames[1] : kNames[0];
    return true;
  }));
  // The avatar screen: the other owned avatar, then the other owned frame.
  s.push_back(Tap("SettingView:Tabs/Contents/Common/Head"));
  s.push_back(TapAt("the other avatar", [chosen]() -> engine::GameObject* {
    auto settings = game::SettingService::gi();
    if (!settings) return nullptr;
    chosen->avatar = settings->GetCurHeadImageID() == 2 ? 1 : 2;
    return Shown("AvatarSetView:Lists/Avatars/Content/" + std::to_string(chosen->avatar));
  }));
  s.push_back(WaitFor("the avatar the stand-in took", [chosen] {
    auto settings = game::SettingService::gi();
    return settings && settings->GetCurHeadImageID() == chosen->avatar;
  }));
  s.push_back(Tap("AvatarSetView:FrameBtn"));
  s.push_back(TapAt("the other frame", [chosen]() -> engine::GameObject* {
    auto settings = game::SettingService::gi();
    if (!settings) return nullptr;
    chosen->frame = settings->GetCurHeadFrameID() == 2 ? 1 : 2;
    return Shown("AvatarSetView:Lists/Frames/Content/" + std::to_string(chosen->frame));
  }));
  s.push_back(WaitFor("the frame the stand-in took", [chosen] {
    auto settings = game::SettingService::gi();
    return settings && settings->GetCurHeadFrameID() == chosen->frame;
  }));
  s.push_back(Tap("AvatarSetView:CloseBtn"));
  // The rename panel: the new name typed and confirmed; the common tab shows what the stand-in took.
  s.push_back(Tap("SettingView:Tabs/Contents/Common/RenameBtn"));
  s.push_back(Play("typing the new name", [chosen](Hand& hand) {
    if (hand.Completed()) return Outcome::Done();
    engine::GameObject* field = Shown("SettingView:Tabs/Contents/Common/Rename/NameInput");
    if (!field) return Outcome::Pending("the name field is not shown");
    return KeepGoing(hand.Type(field, chosen->name));
  }));
  s.push_back(Tap("SettingView:Tabs/Contents/Common/Rename/Confirm"));
  s.push_back(WaitFor("the new name on the common tab", [chosen] {
    return TextAt("SettingView:Tabs/Contents/Common/Name") == chosen->name &&
           !Shown("SettingView:Tabs/Contents/Common/Rename");
  }));
  // The switches: mute flipped on the voice tab, the quality level moved on the quality tab.
  s.push_back(Tap("SettingView:Tabs/Bar/Voice"));
  s.push_back(Poll("flipping the mute switch", [chosen] {
    engine::GameObject* tab = Shown("SettingView:Tabs/Contents/Voice");
    auto* voice = tab ? tab->GetComponent<game::VoiceSetting>() : nullptr;
    if (!voice || !Shown("SettingView:Tabs/Contents/Voice/MuteBtn")) return Outcome::Pending();
    chosen->mute = !voice->m_muteState;
    return Outcome::Done();
  }));
  s.push_back(Tap("SettingView:Tabs/Contents/Voice/MuteBtn"));
  s.push_back(Tap("SettingView:Tabs/Bar/Quality"));
  s.push_back(TapAt("another quality level", [chosen]() -> engine::GameObject* {
    auto quality = game::QualityManager::gi();
    if (!quality || !Shown("SettingView:Tabs/Contents/Quality")) return nullptr;
    const bool low = quality->GetCurQuality() == game::QualityManager::ModelLevel::LOW;
    chosen->quality = low ? 2 : 1;
    return Shown(low ? "SettingView:Tabs/Contents/Quality/Quality_MIDDLE" : "SettingView:Tabs/Contents/Quality/Quality_LOW");
  }));
  s.push_back(Tap("SettingView:CloseBtn"));
  s.push_back(Check("the switches in the preferences file", [chosen] { return SwitchesStored(*chosen); }));
  // Reopened: the name and the switches as they were left.
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/Setting"));
  s.push_back(WaitFor("the new name after reopening", [chosen] {
    return TextAt("SettingView:Tabs/Contents/Common/Name") == chosen->name;
  }));
  s.push_back(Tap("SettingView:Tabs/Bar/Voice"));
  s.push_back(WaitFor("the mute switch as it was left", [chosen] {
    engine::GameObject* tab = Shown("SettingView:Tabs/Contents/Voice");
    auto* voice = tab ? tab->GetComponent<game::VoiceSetting>() : nullptr;
    return voice && voice->m_muteState == chosen->mute;
  }));
  s.push_back(Tap("SettingView:Tabs/Bar/Quality"));
  s.push_back(WaitFor("the quality level as it was left", [chosen] {
    auto quality = game::QualityManager::gi();
    return quality && Shown("SettingView:Tabs/Contents/Quality") &&
           static_cast<int>(quality->GetCurQuality()) == chosen->quality;
  }));
  s.push_back(Tap("SettingView:CloseBtn"));
  return walk;
}

}  // namespace varel::client::play
