#pragma once
// What the resource code asks of the layers above it (the popup queue, the language texts, the SDK
// parameters, the login screen, the view manager and the scenes, the inventory, the settings' avatar), which
// fill these joins. Empty ones log and do nothing.
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace varel::game {

struct ResourcesJoins {
  // The language-settings text of a key with its values.
  engine::RequiredJoin<std::string(const std::string& key, const std::vector<std::string>& values)> text{
      "ResourcesJoins::text"};
  // A two-button confirmation, the only one of its kind: confirm runs `ok`, cancel `cancel`.
  engine::RequiredJoin<void(const std::string& tips, CallBack<> ok, CallBack<> cancel)> confirm{
      "ResourcesJoins::confirm"};
  // A one-button notice, the only one of its kind.
  engine::RequiredJoin<void(const std::string& tips, CallBack<> ok)> notice{"ResourcesJoins::notice"};
  // The SDK bridge's parameters, which the downloads, the function gates and the logins all read: zero and
  // empty without the bridge.
  struct Sdk {
    // The SDK type's numbers (the bridge's SDKType).
    static constexpr int kNative = 1;
    static constexpr int kOversea = 3;
    static constexpr int kVarelOversea = 4;

    int sdkType = 0;
    std::string appKey;  // sent with the SDK token login
    int appId = 0;
    int cchId = 0;  // the distribution channel
    int mdId = 0;   // the media id
    int pf = 0;     // the native SDK's platform number
    std::string deviceId;
    std::string adId;
    std::string imei;

    bool Native() const { return sdkType == kNative; }
    bool Oversea() const { return sdkType == kOversea || sdkType == kVarelOversea; }
  };
  engine::RequiredJoin<Sdk()> sdk{"ResourcesJoins::sdk"};
  engine::RequiredJoin<void(const std::string& mdId)> setMdId{"ResourcesJoins::setMdId"};
  // The login screen's bar: hidden and set to 0 when the update list has arrived.
  engine::RequiredJoin<void()> resetLoginBar{"ResourcesJoins::resetLoginBar"};
  // The login background's version line.
  engine::RequiredJoin<void(const std::string& line)> versionLine{"ResourcesJoins::versionLine"};
  // The downloader view's error panel, when that view is open; false when it is not. The downloader fills
  // it while it exists; without one there is no panel to show.
  engine::OptionalJoin<bool(CallBack<> retry)> showDownloadError{"ResourcesJoins::showDownloadError"};
  // Opens a link in the system (only http(s) and market links reach it).
  engine::RequiredJoin<void(const std::string& url)> openUrl{"ResourcesJoins::openUrl"};
  // Leaves the app.
  engine::RequiredJoin<void()> quit{"ResourcesJoins::quit"};
  // An information tip with a text of the text table, for every layer (a tip by text: NetJoins::showTip).
  engine::RequiredJoin<void(int textId)> tip{"ResourcesJoins::tip"};

  // Where a loaded screen template goes (the view manager).
  engine::RequiredJoin<void(engine::GameObject* prefab)> viewTemplateSink{"ResourcesJoins::viewTemplateSink"};
  // The scene transition's current scene name, told each scene the manager loads; the view manager's clear,
  // run by ClearScene.
  engine::RequiredJoin<void(const std::string& sceneName)> sceneNameSink{"ResourcesJoins::sceneNameSink"};
  engine::RequiredJoin<void()> clearViewsSink{"ResourcesJoins::clearViewsSink"};

  // The item ids of the player's owned outfits (the inventory's), whose clothing the downloader fetches.
  engine::RequiredJoin<std::vector<int>()> ownedOutfitIds{"ResourcesJoins::ownedOutfitIds"};
  // The player's own picture, which the settings keep; null while empty.
  engine::RequiredJoin<engine::Sprite*()> playerAvatar{"ResourcesJoins::playerAvatar"};

  // Made on first use, so nothing of it exists while the program loads.
  static ResourcesJoins& Get();
};

// The SDK bridge's parameters (ResourcesJoins::sdk), zero and empty while no bridge answers.
ResourcesJoins::Sdk SdkParameters();

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireResourcesJoins();

}  // namespace varel::game
