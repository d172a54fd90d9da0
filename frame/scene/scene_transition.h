#pragma once
// Every scene change, and every screen opened with a loading pause, goes through this overlay: it covers
// the screen with a loading picture, stops game time while covered, refuses a scene change asked while
// another runs, clears the old scene, loads the new scene or screen asynchronously, then uncovers the screen
// and restores game time.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/loading_presentation_db.h"
#include "core/callback.h"
#include "core/singleton.h"
#include "engine/scene/scene.h"
#include "resources/to_scene_data.h"

namespace engine {
class CanvasGroup;
class Camera;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class SceneMgr : public SingleClass<SceneMgr> {
 public:
  static constexpr const char* GAME_START = "GameStart";
  static constexpr const char* SPLASH = "Splash";
  static constexpr const char* LOGIN = "Login";
  static constexpr const char* MAIN_STAGE = "MainStage";
  static constexpr const char* STORY = "Story";
  static constexpr const char* BATTLE = "Battle";  // a target only: the battle is built in the current scene
  static constexpr const char* TRANSITION = "Transition";
};

enum class LoadType : int32_t { SCENE = 0, VIEW = 1 };

class SceneTransition : public SingleMonoBehaviour<SceneTransition> {
 public:
  using SceneCallBack = CallBack<engine::Scene*, std::any>;

  // Screen elements, from the overlay's template.
  engine::Ref<engine::GameObject> MaskGo;
  engine::Ref<engine::Image> transitionImg;
  std::pair<int, engine::Ref<engine::Sprite>> bg{0, nullptr};
  engine::Ref<engine::CanvasGroup> canvas;
  engine::Ref<engine::CanvasGroup> maskCanvas;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> loadTitleTxt;
  engine::Ref<engine::Text> loadInfoTxt;
  engine::Ref<engine::Camera> sceneTransCamera;
  float transSpeed = 0.1f;
  float reFreshTime = 60;
  int standardProgressCount = 1;

  // The key of the scene change under way until it completes (at most one), and `key` the same key.
  std::map<std::string, bool> recordMap;
  std::string key;
  std::map<std::string, int> pMap;

  engine::LoadSceneMode loadModel = engine::LoadSceneMode::Single;
  std::any data;
  SceneCallBack sceneCompletedCallBack;
  std::string viewName;
  CallBack<> viewCompletedCallBack;
  CallBack<> animeCompletedCallBack;
  LoadType loadType = LoadType::SCENE;
  CallBack<float> progressHandler;
  float curProgress = 0;
  float curCount = 0;

  bool maskOpen = false;
  bool maskCloseBegin = false;
  bool maskClose = false;
  bool seted = false;
  float curTime = -1;
  float waitCloseTime = 3;

  std::vector<std::shared_ptr<LoadingPresentationModel>> datas;
  double timeSaver = 0;
  std::string lastBg;

  // The scene being entered or, once loaded, the current one. Readable from any thread.
  static std::string sceneName();
  static void sceneName(const std::string& value);
  // A scene is being left: from ToScene until the next scene hands over its screens (HolderSetter) or the
  // change ends. Meanwhile its event system is held off, so none of its controls answers, ViewMgr opens no
  // screen into it (ViewMgr::ShowView) and no other scene change starts (ToScene).
  static bool Leaving();
  // The next scene's screens are at hand (or the change has ended): input is back, screens open again.
  static void Arrived();

  // Starts a scene change; false when it is refused as a whole (logged, nothing shown, nothing recorded, the
  // callback never runs), so that the caller gives back what it held. One change at a time: a change asked
  // while another is under way (Leaving) is refused. One asked after the last has handed over but before it
  // completed (a battle building itself into the cleared scene) supersedes it: the old key is dropped, and
  // what the old change still had coming hands nothing over.
  [[nodiscard]] bool ToScene(const std::string& sceneName, engine::LoadSceneMode loadModel, std::any data,
                             SceneCallBack completedCallBack);
  // Covers, loads the screen's template, uncovers and calls `completedCallBack` (which shows the screen).
  // While the template loads, the screen's opening is claimed (ViewMgr::ClaimOpening) unless another's is
  // under way, so that no other entrance opens a screen the overlay would then bring up beneath it.
  void ToView(const std::string& viewName, CallBack<> completedCallBack, CallBack<> animeCompletedCallBack);
  void StartLoading(CallBack<> callBack);
  void UpdateProgress(const std::string& info, float progress, float progressCount);
  void Completed();

  int GetProgressCount();
  // Whether a change under `key` may start now.
  bool CheckCondition(const std::string& key);
  bool CheckUnload(const std::string& limit);
  void LoadData();
  void CheckBG();
  void LoadBG();
  void CheckTransImgSize();
  void SetWaitCloseTime();
  void Load();
  void LoadNextScene();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  std::string KeyFor(const std::string& target) const;
  void ChoosePicture();
  // Stops time and starts the covering fade with a picture chosen; shared by scene and view transitions.
  void Cover();
  void SetBar(float fill);
  void SceneLoadFailed(const std::string& scene);
  // The screen whose opening this overlay claimed while its template loads; none when empty.
  std::string claimedView_;
  // Counts the scene changes started, so that a load that ends after a later change began is told apart.
  int change_ = 0;
  // The scene the change under way enters: the name a superseded load reports as it ends is not it.
  std::string target_;
};

// Scene controls' direct load: at once, single mode, without the overlay.
class NormalLoadScene : public engine::Component {
 public:
  void normalLoadScene(const std::string& sceneName);
};

}  // namespace varel::game
