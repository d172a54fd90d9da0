#pragma once
// The draw presentation: the last draw played as a queue of steps (intro with the dial, one card each, a
// showcase per new dress piece, the summary), advanced once per frame. The popup kinds the draw held stay
// held until the summary has ended, or until the presentation is left or destroyed earlier.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/gradient.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/gacha/gacha_effect_controller.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

struct ItemEquipModel;
class GachaCard;
class GachaProgress;
class Materials;
class Resource;

class IGachaState {
 public:
  virtual ~IGachaState() = default;
  virtual bool CanSkip() const = 0;
  virtual void Enter(GachaProgress& root) = 0;
  virtual bool Update() = 0;
  virtual void End() = 0;
};

using GachaDisplayEntry = std::pair<std::shared_ptr<const ItemEquipModel>, bool>;

class GachaStep_1 : public IGachaState {
 public:
  ~GachaStep_1() override { *alive_ = false; }
  bool done = false;
  bool CanSkip() const override { return false; }
  void Enter(GachaProgress& root) override;
  bool Update() override { return done; }
  void End() override;
  void LoadResources(CallBack<> finishCallback);

 private:
  GachaProgress* root_ = nullptr;
  engine::TweenRef t;  // the intro line's pulse
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the download may end after the step
};

class GachaStep_2 : public IGachaState {
 public:
  static constexpr float kCutWidth = -754;  // the piece picture's cut follows its texture's width
  GachaStep_2(std::shared_ptr<const ItemEquipModel> equip, bool isNew, bool canSkip, int64_t serial)
      : canSkip(canSkip), isNew(isNew), equip(std::move(equip)), serial(serial) {}
  ~GachaStep_2() override { *alive_ = false; }
  bool canSkip;
  bool isNew;
  std::shared_ptr<const ItemEquipModel> equip;
  int64_t serial;
  bool done = false;
  bool fadeLock = false;
  bool CanSkip() const override { return canSkip; }
  void Enter(GachaProgress& root) override;
  bool Update() override { return !fadeLock && done; }
  void End() override;
  // The card event that fills the card with the piece, and the one that shows its CG picture `index`.
  void SetCard();
  void SetCG(int index);
  std::string nameText;

 private:
  GachaProgress* root_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The summary's and the showcase's name line: an outline and a vertical gradient by quality.
void SetNameGradient(engine::Text* text, int quality);

class GachaStep_3 : public IGachaState {
 public:
  // `suitText`: a text id, or -1 for none.
  GachaStep_3(int itemID, int role, int suitText);
  float duration = 2;
  bool goNext = false;
  int itemID;
  int role;
  int quality = 0;
  int suitText;
  std::string itemName;
  std::string animationName;
  bool CanSkip() const override { return false; }
  void Enter(GachaProgress& root) override;
  bool Update() override;
  void End() override;

 private:
  // The character in its default outfit with the drawn piece, placed for the showcase's picture.
  void ShowModel(const GachaProgress& root) const;
};

class GachaStep_4 : public IGachaState {
 public:
  GachaStep_4(std::vector<GachaDisplayEntry>& displayList, bool needFadein)
      : needFadein(needFadein), displayList(displayList) {}
  float duration = 1;
  bool needFadein;
  std::vector<GachaDisplayEntry>& displayList;
  bool CanSkip() const override { return false; }
  void Enter(GachaProgress& root) override;
  bool Update() override;
  void End() override;

 private:
  GachaProgress* root_ = nullptr;
};

class GachaProgress {
 public:
  // What the presentation asks of the gacha screen, which installs these when it creates the panel.
  struct Screen {
    std::function<void(CallBack<>)> fadeOut;  // fades out behind the cover, then calls back
    std::function<void()> fadeIn;
    std::function<void()> mainPage;     // the page strip shown, its current page current again
    std::function<void()> closeScreen;  // the gacha screen closed
    std::function<void()> openWardrobe;
    std::function<void()> openWorkshop;
    std::function<void(int)> gacha;  // the same draw again: 1 or 10 cards
    std::function<void()> buyTicket;
    std::function<void()> buyDiamond;
    std::function<void(int)> showPieceDetail;  // outfit piece id
  };
  // What a test or the panel reads of the presentation's visible state.
  struct Shown {
    bool panel = false;
    bool intro = false;
    bool suitInfo = false;
    bool gachaResult = false;
    bool skipAll = false;
    // The skip control takes a tap only where it acts: on a card before skip mode, on a showcase past its
    // first seconds; elsewhere a tap on it would do nothing.
    bool skip = false;
    bool oneGacha = false;
    bool tenGacha = false;
    int introText = 0;  // text id of the intro line
    int againText = 0;  // text id on the summary's again button
    int suitName = -1;  // text id of the showcase's suit line, -1 hidden
    int diamonds = 0;
    int64_t tickets = 0;  // of the pool on screen
    std::shared_ptr<Resource> couponIcon;
    std::string couponCount;
  };

  static constexpr float kDrawTimeScale = 1.3f;

  Screen screen;
  Shown shown;
  // The presentation's panel, from its template; without one the presentation runs on `shown` alone.
  engine::Ref<engine::GameObject> panel;
  static constexpr const char* kPanelTemplate = "Prefabs/UI/Gacha/GachaProgress";
  // The panel's objects follow `shown`.
  void SyncPanel();
  // A summary card slot filled with a piece; its quality glows come on as the ten-card row arrives.
  static void SetCard(engine::Transform* cardRoot, const ItemEquipModel& piece, bool isNew);
  void SetCardEff(engine::RectTransform* rect);
  std::vector<std::unique_ptr<IGachaState>> queue;
  std::vector<GachaDisplayEntry> displayList;
  // The card effect scene, made from `effectPrefab` on the first presentation (a bare scene without one)
  // and kept until the presentation goes.
  engine::Ref<GachaEffectController> effectController;
  // The scene's object, which goes with the presentation: held apart from the controller, so that it goes
  // even when the controller went first, and reads null once it is gone.
  engine::Ref<engine::GameObject> effectScene;
  engine::Ref<engine::GameObject> effectPrefab;
  engine::Ref<engine::Camera> worldCamera;  // the canvas's camera, for the dial's screen points

  ~GachaProgress();

  // Builds and starts the presentation from the service's last draw. A draw that gives nothing to show
  // starts nothing, gives the held popups back and answers false.
  bool ShowProgress();
  // The per-frame advance: a finished head ends and leaves, the next one enters in the same frame.
  void Tick();

  void Skip();
  void SkipAll();
  // Ends the presentation where it stands: the effect scene stopped, the hold given back, the panel hidden.
  // The summary's close and every other way out come through here, and so does the screen being closed.
  void Leave();
  void Close();
  void GachaAgain();
  void BuyTicket();
  void BuyDiamond();
  void GoChangeCloth();
  void GoUpgrade();
  void ShowItemDetail(int index);
  void LoadAniEffect();
  // The summary's counters; while the panel is shown they follow the item and diamond events. Without a
  // record everything is read again; with one, only the counter of that item.
  void UpdateMaterials(std::shared_ptr<Materials> oldM, std::shared_ptr<Materials> newM);
  void UpdateDiamond();

  // The draw request closes the popup kinds a presentation keeps back; the summary's end (or leaving
  // early) opens them again, once per hold.
  static void HoldPopups();
  // Opens the kinds again for a draw that never reached a presentation (refused or failed).
  static void ReleaseHeldKinds();
  // Two colour keys, `first` at 0 and `second` at 1, from HTML colour texts; an unreadable text is logged
  // and its key left clear.
  static engine::Gradient BuildGradient(const std::string& first, const std::string& second);
  // Ends a presentation's hold: the popup kinds open, the time scale is 1, and the guide trigger goes out
  // when the summary began. Does nothing when there is no hold.
  void ReleaseHold();
  bool holding() const { return holding_; }
  void SummaryBegan() { summaryBegan_ = true; }
  // A draw of more than one card counts as a ten-draw, also when a card could not be shown.
  bool DrewTen() const { return drawCount_ > 1; }

 private:
  // Whether a tap on the skip control would act now.
  bool SkipActs() const;
  void Listen(bool on);
  bool listening_ = false;
  bool holding_ = false;
  bool summaryBegan_ = false;
  int drawCount_ = 0;
  int64_t nextSerial_ = 0;
};

}  // namespace varel::game
