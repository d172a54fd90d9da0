/*
 * Runs the loading overlay as a small state machine. ToScene and ToView store the request and call
 * Cover, which only raises a flag; OnFrame turns the flags into fades, and the end of the covering
 * fade calls Load. The loader's callbacks lead to Completed, which asks OnFrame to uncover and, at
 * the end, restore game time. The scene name and the leaving state live at file level, so the
 * static methods work without an overlay instance.
 */
#include "frame/scene/scene_transition.h"

#include <mutex>
#include <optional>
#include <vector>

#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/frame_resets.h"
#include "frame/view/view_mgr.h"
#include "net/net_joins.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

constexpr const char* kFallbackPicture = "Atlas/UI/场景/通用2.jpg";

// Guards the name alone. The getter returns a copy, so no reader keeps a reference past the lock.
std::mutex sceneNameMutex;
std::string currentSceneName;

// The scene being left, and the event systems held off meanwhile (each given back if it outlives the change).
struct Leave {
  bool on = false;
  std::vector<engine::Ref<engine::EventSystem>> input;
};
Leave leaving;

void BeginLeaving() {
  leaving.on = true;
  // The current one takes the input; the next enabled one would take over from it.
  while (engine::EventSystem* input = engine::EventSystem::current()) {
    // The loop ends because a disabled event system stops being current: with two enabled, two
    // passes record both and the third finds none.
    input->enabled(false);
    leaving.input.emplace_back(input);
  }
}

const auto kResetName = [] {
  SceneTransition::sceneName("");
  leaving = {};
};

// A scene that no scene file describes gets the root every scene file carries: "EventSystem" with its input
// module, unless one is current already (one kept across the load).
void EnsureEventSystem() {
  if (engine::EventSystem::current()) return;
  engine::GameObject* root = engine::GameObject::Create("EventSystem");
  root->AddComponent<engine::EventSystem>();
  root->AddComponent<engine::PointerInputModule>();
}

void SetTimeScale(float value) {
  if (auto timers = TimerManager::gi()) timers->TimeScale(value);
  else engine::Time::timeScale(value);
}

// `unscaled` must be true for a fade that runs while game time is stopped: at time scale 0 a
// scaled tween would not advance and its OnComplete would not come.
engine::TweenRef Fade(engine::CanvasGroup* group, float to, float duration, bool unscaled) {
  auto t = engine::DoFade(group, to, duration);
  t->SetUpdate(unscaled);
  return t;
}

}  // namespace

std::string SceneTransition::sceneName() {
  std::lock_guard lock(sceneNameMutex);
  return currentSceneName;
}
void SceneTransition::sceneName(const std::string& value) {
  std::lock_guard lock(sceneNameMutex);
  currentSceneName = value;
}

bool SceneTransition::Leaving() { return leaving.on; }

void SceneTransition::Arrived() {
  // A second call does nothing, so both the incoming scene's screens and the load's own callback
  // may report the arrival.
  if (!leaving.on) return;
  leaving.on = false;
  for (auto& input : leaving.input)
    if (input) input->enabled(true);
  leaving.input.clear();
}

// Joins the active scene's name and the target: from "Login" to "MainStage" the key is
// "Login_MainStage", and with no active scene "_MainStage".
std::string SceneTransition::KeyFor(const std::string& target) const {
  engine::Scene* active = engine::scenes::GetActiveScene();
  return (active ? active->name() : std::string()) + "_" + target;
}

void SceneTransition::OnFirstFrame() {
  if (canvas) canvas->interactable(true);
  auto* picGroup = transitionImg ? transitionImg->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
  if (picGroup) picGroup->enabled(false);
  // A second object tagged "Finish" makes this overlay destroy itself, before it is kept across
  // loads or takes over the picture's group as maskCanvas.
  if (engine::GameObject::FindGameObjectsWithTag("Finish").size() > 1) {
    engine::Object::Destroy(gameObject());
    return;
  }
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
  if (picGroup) maskCanvas = picGroup;
}

void SceneTransition::SetBar(float fill) {
  if (loadingBar) loadingBar->fillAmount(fill);
}

void SceneTransition::ChoosePicture() {
  // One picture per covering: StartLoading followed by ToScene or ToView keeps the one already
  // chosen. OnFrame clears the flag once the screen is uncovered.
  if (seted) return;
  seted = true;
  CheckBG();
  if (transitionImg) {
    transitionImg->transform()->SetAsFirstSibling();
    // Undoes the zoom that the last uncovering left on the picture; Cover likewise sets back the
    // colour that was darkened to black.
    transitionImg->transform()->localScale({1, 1, 1});
  }
}

void SceneTransition::Cover() {
  ChoosePicture();
  SetTimeScale(0);
  maskOpen = true;
  if (maskCanvas) maskCanvas->blocksRaycasts(true);
  if (transitionImg) transitionImg->color(engine::Color::white());
  if (canvas) canvas->blocksRaycasts(true);
  // Drops an uncovering that is still pending, or OnFrame would restart time and let touches
  // through beneath the new cover.
  maskClose = false;
}

bool SceneTransition::ToScene(const std::string& target, engine::LoadSceneMode mode, std::any passed,
                              SceneCallBack completedCallBack) {
  const std::string k = KeyFor(target);
  // Refused before anything shows: a refused request must not disturb the transition that runs.
  if (!CheckCondition(k)) {
    engine::console::Error(k + " 已经正在转场中..." +
                           (key.empty() || key == k ? "" : " (under way: " + key + ")"));
    return false;
  }
  if (!key.empty() && recordMap.count(key)) {
    engine::console::Warning("SceneTransition: " + k + " supersedes " + key + ", which had handed over");
    curProgress = curCount = 0;
  }
  // Load callbacks captured the earlier number, so from here on those of an older change find
  // themselves outdated.
  ++change_;
  if (MaskGo) MaskGo->SetActive(true);
  // Sent before the name changes, so listeners get the scene being left and the target, for
  // example "Login" and "MainStage".
  Messenger::DispatchEvent<std::string, std::string>(Notif::SWITCH_SCENE, sceneName(), target);
  engine::console::Log("开始转场: " + k);
  BeginLeaving();
  key = k;
  recordMap = {{k, true}};
  loadType = LoadType::SCENE;
  Cover();
  target_ = target;
  sceneName(target);
  loadModel = mode;
  data = std::move(passed);
  if (target != SceneMgr::BATTLE) SetBar(0);
  progressHandler = CallBack<float>([this](float p) { UpdateProgress("加载场景资源", p, 0.9f); });
  sceneCompletedCallBack = std::move(completedCallBack);
  return true;
}

void SceneTransition::ToView(const std::string& view, CallBack<> completedCallBack, CallBack<> animeCallBack) {
  if (MaskGo) MaskGo->SetActive(true);
  Cover();
  loadType = LoadType::VIEW;
  viewName = view;
  // An earlier claim of this overlay is released first, so that it holds at most one at a time.
  if (!claimedView_.empty()) ViewMgr::ReleaseOpening(claimedView_);
  claimedView_.clear();
  if (!ViewMgr::OpeningUnderWay() && ViewMgr::ClaimOpening(view)) claimedView_ = view;
  // With a scene change still under way the bar shows that change's progress, so it is not reset.
  if (key.empty()) SetBar(0);
  progressHandler = CallBack<float>([this](float p) { UpdateProgress("加载视图资源", p, 0.9f); });
  viewCompletedCallBack = std::move(completedCallBack);
  animeCompletedCallBack = std::move(animeCallBack);
}

// Covers without loading anything: maskOpen stays untouched, so OnFrame does not go on to Load.
// The callback runs when the fade ends, or at once if there is no canvas.
void SceneTransition::StartLoading(CallBack<> callBack) {
  if (MaskGo) MaskGo->SetActive(true);
  ChoosePicture();
  if (transitionImg) transitionImg->color(engine::Color::white());
  if (maskCanvas) {
    maskCanvas->alpha(1);
    maskCanvas->blocksRaycasts(true);
  }
  if (!canvas) {
    if (callBack) callBack();
    return;
  }
  canvas->alpha(0);
  canvas->blocksRaycasts(true);
  Fade(canvas.get(), 1, transSpeed, false)->OnComplete(engine::TweenCallback([callBack] {
    if (callBack) callBack();
  }));
}

// The number of steps the bar is divided into. A key gets standardProgressCount when first seen
// and keeps that value in pMap; without a scene key, as for a screen opened alone, it is 1.
int SceneTransition::GetProgressCount() {
  if (key.empty()) return 1;
  auto [it, added] = pMap.try_emplace(key, standardProgressCount);
  return it->second;
}

// `progressCount` is the progress value that fills a step. With two steps and 0.9, a report of
// 0.45 gives 0.45 / 0.9 / 2 = 0.25; a report of exactly 1 ends the step and fixes 0.5 as the base,
// after which 0.45 gives 0.75.
void SceneTransition::UpdateProgress(const std::string& /*info*/, float progress, float progressCount) {
  const int count = GetProgressCount();
  float fill;
  if (progress != 1.0f) {
    fill = progress / progressCount / static_cast<float>(count) + curProgress;
  } else {
    curCount += 1;
    curProgress = curCount / static_cast<float>(count);
    fill = curProgress;
    engine::console::Log("curProgress: " + engine::FormatNumber(curProgress));
  }
  SetBar(fill);
}

bool SceneTransition::CheckCondition(const std::string& k) {
  // Matches either side of the key, so both "Transition_Login" and "Login_Transition" are refused.
  if (k.find(SceneMgr::TRANSITION) != std::string::npos) return false;
  // Until the next scene hands over, a second change would load over the first and leave one of them, its
  // key and its caller's hold, behind.
  return !Leaving();
}

// Ends the loading but does not uncover by itself: maskCloseBegin leaves that to OnFrame, and time
// stays stopped until the uncovering is over.
void SceneTransition::Completed() {
  if (auto& stopAllLoading = NetJoins::Get().stopAllLoading) stopAllLoading();
  SetTimeScale(0);
  if (auto audio = AudioManager::gi()) audio->SetSoundsPitch(1);
  maskCloseBegin = true;
  if (progressHandler) {
    // Moved out before the call, so progress reported later finds no handler. The call comes
    // before the key is cleared, because the step count is looked up by key.
    CallBack<float> handler = std::move(progressHandler);
    progressHandler = {};
    handler(1.0f);
  }
  if (MaskGo) MaskGo->SetActive(false);
  if (loadType == LoadType::VIEW) {
    curProgress = curCount = 0;
    // The screen is shown next (or not at all): the opening is its caller's now.
    if (!claimedView_.empty()) ViewMgr::ReleaseOpening(claimedView_);
    claimedView_.clear();
  } else if (!key.empty() && recordMap.count(key)) {
    engine::console::Log("移除转场key: " + key);
    recordMap.erase(key);
    key.clear();
    curProgress = curCount = 0;
  }
  // The trail's canvas factor follows the screen's orientation: landscape in battle, portrait elsewhere.
  if (auto& fit = FrameJoins::Get().fitTouchTrail) fit(sceneName() == SceneMgr::BATTLE);
}

void SceneTransition::SetWaitCloseTime() { waitCloseTime = 1; }

// Each flag is cleared as its phase starts, so a phase runs once per request. The phases stand in
// order, and without a canvas one can lead into the next within the same frame.
void SceneTransition::OnFrame() {
  if (maskOpen) {
    maskOpen = false;
    SetWaitCloseTime();
    if (maskCanvas) Fade(maskCanvas.get(), 1, transSpeed, true);
    if (canvas) {
      // The tween may outlive the overlay, so its callback holds a Ref and checks it instead of
      // capturing `this`.
      engine::Ref<SceneTransition> self(this);
      Fade(canvas.get(), 1, transSpeed, true)->OnComplete(engine::TweenCallback([self] {
        if (self) self->Load();
      }));
    } else {
      Load();
    }
  }
  if (maskCloseBegin) {
    // Counts frames, not seconds, so it advances while time is stopped. From -1 with a wait of 1
    // it goes 0, 1, 2, and the fade starts on the third frame.
    curTime += 1;
    if (curTime > waitCloseTime) {
      curTime = -1;
      maskCloseBegin = false;
      engine::Ref<SceneTransition> self(this);
      auto ended = [self] {
        if (!self) return;
        if (self->animeCompletedCallBack) self->animeCompletedCallBack();
        self->maskClose = true;
      };
      if (canvas) Fade(canvas.get(), 0, transSpeed, true)->OnComplete(engine::TweenCallback(ended));
      else ended();
      if (transitionImg) {
        engine::Image* img = transitionImg.get();
        auto* rect = img->rectTransform();
        // A picture sized by CheckTransImgSize is 864 wide and grows to 1.4; without a sprite the
        // rect takes the screen's size, so a 720 wide screen gives 3.
        const float zoom = rect && rect->sizeDelta().x > 800 ? 1.4f : 3.0f;
        engine::Transform* tr = img->transform();
        engine::Tweens::To<float>(img, [tr] { return tr->localScale().x; },
                                  [tr](float s) { tr->localScale({s, s, s}); }, zoom, transSpeed)
            ->SetUpdate(true);
        engine::Tweens::To<engine::Color>(img, [img] { return img->color(); },
                                          [img](engine::Color c) { img->color(c); }, engine::Color::black(), transSpeed)
            ->SetUpdate(true);
      }
    }
  }
  if (maskClose) {
    seted = false;
    const std::string name = sceneName();
    // Outside battle time runs at 1 again. In battle it becomes 1.3 only if BattleView exists;
    // otherwise the scale stays as it is.
    if (name != SceneMgr::BATTLE) SetTimeScale(1);
    else if (ViewMgr::GetView("BattleView")) SetTimeScale(1.3f);
    if (maskCanvas) {
      maskCanvas->alpha(0);
      maskCanvas->blocksRaycasts(false);
    }
    if (canvas) canvas->blocksRaycasts(false);
    maskClose = false;
    SetBar(0);
  }
}

void SceneTransition::Load() {
  if (loadType == LoadType::SCENE) {
    LoadNextScene();
    return;
  }
  engine::Ref<SceneTransition> self(this);
  auto finished = [self] {
    if (!self) return;
    self->Completed();
    // Taken out and cleared before it runs, so a callback that calls ToView again can store a new
    // one without losing it here.
    CallBack<> cb = std::move(self->viewCompletedCallBack);
    self->viewCompletedCallBack = {};
    if (cb) cb();
  };
  auto rm = ResourceManager::gi();
  // A screen that already exists, or a missing resource manager, skips the load and finishes at
  // once.
  if (!ViewMgr::GetView(viewName) && rm) {
    // A screen without a template must not leave the screen covered and time stopped.
    CallBack<> failed([self] {
      if (!self) return;
      // On failure the callback is dropped without being run.
      self->viewCompletedCallBack = {};
      self->Completed();
    });
    rm->LoadViewAsync(viewName, CallBack<float>([self](float p) {
                        if (self && self->progressHandler) self->progressHandler(p);
                      }),
                      CallBack<>(finished), failed);
  } else {
    finished();
  }
}

// Input comes back first, then the caller's callback is dropped unrun, and Completed removes the
// key and starts the uncovering.
void SceneTransition::SceneLoadFailed(const std::string& scene) {
  // Nothing to enter: give the key back and uncover the screen onto what is there.
  engine::console::Error("转场失败: " + scene);
  Arrived();
  sceneCompletedCallBack = {};
  Completed();
}

void SceneTransition::LoadNextScene() {
  auto rm = ResourceManager::gi();
  if (rm) rm->ClearScene();
  // Copied because a callback run below may start another change and overwrite target_, while the
  // check at the end still concerns this one.
  const std::string target = target_;
  engine::Ref<SceneTransition> self(this);
  if (target != SceneMgr::BATTLE) {
    if (!rm) {
      SceneLoadFailed(target);
      return;
    }
    // A change that superseded this one owns the overlay, the input and the callback now.
    const int change = change_;
    auto current = [self, change] { return self && self->change_ == change; };
    rm->LoadSceneAsync(
        target, loadModel, data,
        CallBack<float>([self, current](float p) {
          if (current() && self->progressHandler) self->progressHandler(p);
        }),
        SceneCallBack([self, current, target](engine::Scene* scene, std::any record) {
          if (!current()) {
            engine::console::Warning("SceneTransition: " + target + " loaded after a later change began");
            if (self) sceneName(self->target_);  // the load named its own scene as it ended
            return;
          }
          // Arrived comes before the callback, so the callback can open screens and even start
          // another change, which would be refused while the scene is still being left.
          Arrived();
          self->Completed();
          SceneCallBack cb = std::move(self->sceneCompletedCallBack);
          self->sceneCompletedCallBack = {};
          if (cb) cb(scene, std::move(record));
        }),
        CallBack<std::string>([self, current](std::string scene) {
          if (current()) self->SceneLoadFailed(scene);
        }));
  } else {
    // Unlike the other path, this one does not call Completed: the overlay stays up and the key
    // stays recorded until whoever builds the battle calls it.
    engine::console::Log("跳过场景加载: " + target);
    // The battle is built into the scene just cleared, which took its event system with it.
    Arrived();
    EnsureEventSystem();
    SceneCallBack cb = std::move(sceneCompletedCallBack);
    sceneCompletedCallBack = {};
    if (cb) cb(engine::scenes::GetActiveScene(), std::any());
  }
  // Requested while the main stage itself may still be loading. The empty progress callback keeps
  // this preload from moving the bar.
  if (target == SceneMgr::MAIN_STAGE) {
    if (rm) rm->LoadViewAsync("MainView", {}, CallBack<>([] { engine::console::Log("MainView preloaded"); }));
    if (auto& preload = FrameJoins::Get().preloadBattleScene) preload();
  }
}

void SceneTransition::CheckBG() {
  // The window runs from the last reading of the table, not from the last covering. With 60
  // seconds and a reading at 10, a covering at 50 draws from the rows left over, and one at 80
  // reads the table again.
  const bool fresh = engine::Time::realtimeSinceStartup() - timeSaver <= reFreshTime;
  if (transitionImg && transitionImg->sprite() && fresh && !datas.empty()) {
    LoadBG();
    return;
  }
  LoadData();
  timeSaver = engine::Time::realtimeSinceStartup();
  LoadBG();
}

// True means the row is left out. "1_20" needs a highest normal stage of at least 20 and "4_10" a
// player level of at least 10; other first parts set no limit. A missing or malformed number, as
// in "1" or "4_5x", hides the row.
bool SceneTransition::CheckUnload(const std::string& limit) {
  const auto sep = limit.find('_');
  const std::string first = limit.substr(0, sep);
  if (limit.empty()) return false;  // no limit: always shown
  if (first != "1" && first != "4") return false;
  if (sep == std::string::npos) return true;
  // Takes the part up to the next underscore: "1_20_3" gives "20". Without another underscore the
  // length is huge and substr cuts it at the end of the string.
  const std::string second = limit.substr(sep + 1, limit.find('_', sep + 1) - sep - 1);
  int n = 0;
  try {
    size_t used = 0;
    n = std::stoi(second, &used);
    if (used != second.size()) return true;
  } catch (const std::exception&) {
    return true;
  }
  if (first == "1") {
    auto& maxNormalStage = NetJoins::Get().maxNormalStage;
    // When the stage or the level cannot be asked for, the row counts as locked.
    return !maxNormalStage || maxNormalStage() < n;
  }
  std::optional<int> level = FrameJoins::Get().PlayerLevel();
  return !level || *level < n;
}

void SceneTransition::LoadData() {
  datas.clear();
  auto table = LoadingPresentationDB::gi();
  if (!table) return;
  for (auto& row : table->GetAllData())
    if (!CheckUnload(row->Limit)) datas.push_back(row);
}

void SceneTransition::LoadBG() {
  // With no rows the overlay keeps the picture and texts it already has.
  if (datas.empty()) return;
  const int index = engine::SharedRandom().Range(0, static_cast<int32_t>(datas.size()));
  auto row = datas[static_cast<size_t>(index)];
  auto rm = ResourceManager::gi();
  if (!lastBg.empty() && rm) rm->UnloadResource(lastBg, NetResourceType::RESOURCES);
  // Rows of type 1 use another layout: both top masks are hidden, btmR is shown and the picture is
  // shifted by 200.
  const bool lower = row->Type == 1;
  engine::Transform* root = transform();
  for (const char* path : {"uiRoot/Img/TopMask_L", "uiRoot/Img/TopMask_R"})
    if (auto* t = root->Find(path)) t->gameObject()->SetActive(!lower);
  if (auto* t = root->Find("uiRoot/btmR")) t->gameObject()->SetActive(lower);
  engine::Sprite* sprite = nullptr;
  if (rm) {
    sprite = rm->LoadResources<engine::Sprite>(row->Pic);
    if (!sprite) sprite = rm->LoadResources<engine::Sprite>(kFallbackPicture);
  }
  bg = {row->Id, sprite};
  lastBg = row->Pic;
  if (transitionImg) {
    if (auto* rect = transitionImg->rectTransform()) rect->anchoredPosition({0, lower ? 200.0f : 0.0f});
    transitionImg->sprite(sprite);
  }
  // Must follow the assignment of `bg`, whose sprite it measures.
  CheckTransImgSize();
  if (auto texts = TextDB::gi()) {
    auto title = texts->GetDataById(row->Title);
    auto desc = texts->GetDataById(row->Desc);
    if (loadTitleTxt) loadTitleTxt->text(title ? title->Text : "");
    if (loadInfoTxt) loadInfoTxt->text(desc ? desc->Text : "");
  }
  // A shown row leaves the list, so it does not come up again until the table is reread.
  datas.erase(datas.begin() + index);
}

void SceneTransition::CheckTransImgSize() {
  if (!transitionImg) return;
  auto* rect = transitionImg->rectTransform();
  if (!rect) return;
  engine::Sprite* sprite = bg.second.get();
  if (sprite && sprite->rect().width > 0) {
    // Fixed width, height by the sprite's proportions: 1080 x 1920 becomes 864 x 1536. The width
    // test above keeps the division away from zero.
    rect->sizeDelta({864.0f, 864.0f * sprite->rect().height / sprite->rect().width});
  } else {
    rect->sizeDelta({static_cast<float>(engine::device::ScreenWidth()),
                     static_cast<float>(engine::device::ScreenHeight())});
  }
}

void NormalLoadScene::normalLoadScene(const std::string& name) {
  engine::scenes::LoadScene(name, engine::LoadSceneMode::Single);
  SceneTransition::sceneName(name);
}

}  // namespace varel::game

// Reflection finds these fields by the given strings, so a renamed string no longer matches data
// that uses the old one. Running state such as the mask flags and recordMap is not registered.
ENGINE_REGISTER(varel::game::SceneTransition, engine::Component) {
  using varel::game::SceneTransition;
  t.Field("MaskGo", &SceneTransition::MaskGo);
  t.Field("transitionImg", &SceneTransition::transitionImg);
  t.Field("canvas", &SceneTransition::canvas);
  t.Field("maskCanvas", &SceneTransition::maskCanvas);
  t.Field("loadingBar", &SceneTransition::loadingBar);
  t.Field("loadTitleTxt", &SceneTransition::loadTitleTxt);
  t.Field("loadInfoTxt", &SceneTransition::loadInfoTxt);
  t.Field("sceneTransCamera", &SceneTransition::sceneTransCamera);
  t.Field("transSpeed", &SceneTransition::transSpeed);
  t.Field("reFreshTime", &SceneTransition::reFreshTime);
}

ENGINE_REGISTER(varel::game::NormalLoadScene, engine::Component) {
  using varel::game::NormalLoadScene;
  t.Method("normalLoadScene", &NormalLoadScene::normalLoadScene);
}

namespace varel::game::resets {
// The reset empties the scene name and forgets a change under way, dropping the held event systems
// without enabling them.
void SceneName() { engine::loop::AddResetHandler(kResetName); }
}  // namespace varel::game::resets
