// The overlay from its template: steps played and recorded, resumes from key steps, waits for signals on
// unscaled time, give-ups with their codes, and the relays on forced targets.
#include <functional>
#include <utility>

#include "core/extend.h"
#include "engine/assets/resources.h"
#include "engine/input/input_driver.h"
#include "engine/loop/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/facade.h"
#include "frame/view/view_map.h"
#include "game/guide/guide_joins.h"
#include "game/guide/guide_relays.h"
#include "game/guide/tests/guide_fixture.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// The text is the step's own id, which lets Shown tell the steps apart. Fields in more replace the
// defaults of the same name: {"Text", ""} makes a step without text.
json Step(int id, const std::string& path = "UIRoot/Target", json more = json::object()) {
  json row = {{"Id", id}, {"UiElement", path}, {"Text", std::to_string(id)}, {"EffectSize", "100_100"}};
  row.update(more);
  return row;
}

// Plays sections on the real overlay template under a UI root made by hand. The view pointer
// belongs to the view manager and is fetched again by Start, so it is good only for the section
// started last.
class OverlayTest : public GuideTest {
 protected:
  void SetUp() override {
    GuideTest::SetUp();
    // The overlay is loaded from the assets in the source tree, so a change to the template can
    // break these tests.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ExtendManager::Create();
    Facade::Create();
    Facade::gi()->InitController();
    root = varel::testing::MakeUiRoot();
    root->rectTransform()->sizeDelta({1080, 1920});
    // The holders are assigned before the root is set active below, so that they are already there
    // when the setter hands them on.
    auto* setter = root->AddComponent<HolderSetter>();
    setter->uiRoot = root->transform();
    setter->vMidHolder = varel::testing::AddLayer(root, "Mid");
    setter->vTopHolder = varel::testing::AddLayer(root, "Top");
    target = engine::GameObject::Create("Target", true);
    target->transform()->SetParent(root->transform(), false);
    target->rectTransform()->sizeDelta({100, 100});
    root->SetActive(true);
    Messenger::AddEventListener(Notif::PLAYER_GUIDE_FORCE_CLICKED, CallBack<>([this] { ++forced; }));
  }
  // Local progress must be stored before OnGuideInit, which is where the guide takes it up. The
  // view event then triggers the section and one frame brings up the overlay. The step count is
  // given apart from the rows, so a test can promise more steps than there are rows.
  void Start(int section, int stepCount, json steps, std::optional<int> local = std::nullopt) {
    Groups(json::array({Group(section, stepCount, 4, 0, "ViewA")}), steps);
    if (local) StoreLocal(json{{std::to_string(section), *local}});
    guide->OnGuideInit({});
    Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewA"));
    driver.Step();
    // Fetched only after the frame has run, as the overlay is not up before it.
    view = ViewMgr::GetView<PlayerGuideView>(std::string(ViewMap::PlayerGuideView));
  }
  // The text box shows the step's id.
  std::string Shown() const {
    // Empty for a missing view, a missing text or a hidden text box alike. A test that expects ""
    // checks the mask or the hole as well when it needs to know which.
    return view && view->GuideText && view->TextContainer->gameObject()->activeSelf() ? view->GuideText->text()
                                                                                        : "";
  }
  // Calls the handler directly, with no raycast, so it also works where a real finger would be
  // stopped. The view must exist.
  void TapBackground() { view->OnHintTutorialBlackBGClick(); }

  engine::GameObject* root = nullptr;
  engine::GameObject* target = nullptr;
  PlayerGuideView* view = nullptr;
  int forced = 0;
};

TEST_F(OverlayTest, HintStepsGoOnWithABackgroundTapAndEachIsRecordedOnce) {
  // The middle step has no text, to show that the box is hidden for that step alone while the tap
  // still leads on.
  Start(40, 3, json::array({Step(40001), Step(40002, "UIRoot/Target", {{"Text", ""}}), Step(40003)}));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GuideText, nullptr);
  EXPECT_TRUE(view->Mask->gameObject()->activeSelf());
  EXPECT_EQ(Shown(), "40001");
  TapBackground();
  // An empty text: no text box, the hole still shows.
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(view->HoleOffset->gameObject()->activeSelf());
  TapBackground();
  TapBackground();
  // Three taps, three records: a step is sent when it is done, not when it is shown, and the last
  // one also finishes the section.
  EXPECT_EQ(SentSteps(), (std::vector<std::pair<int, int>>{{40, 40001}, {40, 40002}, {40, 40003}}));
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_TRUE(guide->IsFinished(40));
}

TEST_F(OverlayTest, AnInterruptedSectionResumesAtItsKeyStep) {
  struct Case {
    const char* name;
    int local;
    std::vector<std::string> shown;  // in order, until the section ends
    std::vector<std::pair<int, int>> recorded;
  };
  // Two key steps, 40004 and 40008. The second names steps to show again on a resume, and 40009 is
  // left out when the section is resumed past 40008.
  const json steps = json::array(
      {Step(40001), Step(40002), Step(40003), Step(40004, "UIRoot/Target", {{"IsKeyStep", 1}}), Step(40005),
       Step(40006), Step(40007),
       Step(40008, "UIRoot/Target", {{"IsKeyStep", 1}, {"RecoverStep", "40002|40005"}}),
       Step(40009, "UIRoot/Target", {{"SkipOnRecover", 1}}), Step(40010), Step(40011)});
  // First case: 40010 was stored, and the last key step up to there is 40008. Its RecoverStep
  // plays 40002 and 40005, 40009 is skipped, and play goes on with 40010 and 40011. Only 40011 is
  // above the stored value, so only that is recorded. In the second case 40003 lies before any key
  // step: everything is shown from 40001, but recording starts with 40004.
  const std::vector<Case> cases = {
      {"from key step 40008", 40010, {"40002", "40005", "40010", "40011"}, {{40, 40011}}},
      {"no key step yet", 40003, {"40001", "40002", "40003", "40004", "40005", "40006", "40007", "40008", "40009", "40010",
                                 "40011"},
       {{40, 40004}, {40, 40005}, {40, 40006}, {40, 40007}, {40, 40008}, {40, 40009}, {40, 40010}, {40, 40011}}},
      {"index 0 plays from the start", 40000, {"40001"}, {}},
      // Another section's value walks nothing outside section 40's own ids.
      {"a stray value", 7009, {"40001"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sent steps pile up over the cases, so the comparison below starts from this count.
    const size_t before = SentSteps().size();
    // Progress stored by the case before would otherwise decide where this one resumes.
    NativeDataManager::gi()->RemoveAll();
    Start(40, 11, steps, c.local);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> shown;
    // Stops early if the section ends too soon, and the shorter list then fails the comparison. A
    // case with one entry checks only the first step shown, so it is not tapped and EndGuide
    // closes it below.
    for (size_t i = 0; i < c.shown.size() && guide->isInGuideProgressing(); ++i) {
      shown.push_back(Shown());
      if (c.shown.size() > 1) TapBackground();
    }
    EXPECT_EQ(shown, c.shown);
    if (c.shown.size() > 1) {
      EXPECT_FALSE(guide->isInGuideProgressing());
      const auto sent = SentSteps();
      const std::vector<std::pair<int, int>> added(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
      EXPECT_EQ(added, c.recorded);
    }
    guide->EndGuide();
  }
}

TEST_F(OverlayTest, ResumingPastTheLastRowOrPlayingAStepWithoutARowEndsTheSection) {
  // 40003 is the key step and nothing follows it: the last existing step is recorded and the section ends.
  Start(40, 5, json::array({Step(40001), Step(40002), Step(40003, "UIRoot/Target", {{"IsKeyStep", 1}})}), 40003);
  // The group promises five steps but the rows stop at 40003, so the resume finds nothing to show
  // and the section counts as finished.
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_TRUE(guide->IsFinished(40));
  // A gap in the rows: the section stops as soon as it reaches it.
  Start(7, 5, json::array({Step(7001), Step(7003)}));
  EXPECT_EQ(Shown(), "7001");
  TapBackground();
  EXPECT_FALSE(guide->isInGuideProgressing());
  // The tap records 7001, then 7002 has no row. The section does not jump ahead to 7003.
  EXPECT_EQ(SentSteps().back(), (std::pair<int, int>{7, 7001}));
}

TEST_F(OverlayTest, AWaitingStepShowsOnItsOwnSignalAndGivesUpAfterTwentyUnscaledSeconds) {
  // The two steps wait for different signals: the first gets its own in time, the second never
  // does.
  Start(40, 2, json::array({Step(40001, "UIRoot/Target", {{"NeedToWait", 3}}), Step(40002, "UIRoot/Target",
                                                                                  {{"NeedToWait", 2}})}));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Shown(), "");
  // While a step waits, the dark background stays away too, not only the text.
  EXPECT_FALSE(view->BlackBGImage->gameObject()->activeSelf());
  PlayerGuideManager::AnimationFinishSignal(1);  // not its number
  EXPECT_EQ(Shown(), "");
  for (int i = 0; i < 120; ++i) driver.Step();  // 12 s: warned once, still waiting
  PlayerGuideManager::AnimationFinishSignal(3);
  EXPECT_EQ(Shown(), "40001");
  TapBackground();
  // The battle pause freezes scaled time; the deadline still runs out.
  engine::Time::timeScale(0);
  // A driver step is a tenth of a second, so 205 steps are 20.5 s, just past the limit of 20. With
  // the time scale at 0, a deadline on scaled time would never come.
  for (int i = 0; i < 205; ++i) driver.Step();
  engine::Time::timeScale(1);
  EXPECT_FALSE(guide->isInGuideProgressing());
  // The give-up record is the step id times 1000 plus a code: 40002 and 666 make 40002666.
  EXPECT_EQ(SentSteps().back(), (std::pair<int, int>{40, 40002666}));
}

TEST_F(OverlayTest, UnshowableTargetsGiveTheSectionUpWithTheirCode) {
  struct Case {
    const char* name;
    json step;
    int record;
  };
  // This target exists but is inactive, so the path does lead to an object and the code differs
  // from that of a missing one.
  auto* hidden = engine::GameObject::Create("Hidden", true);
  hidden->transform()->SetParent(root->transform(), false);
  hidden->SetActive(false);
  // The code is in the last three digits: 777 for no target, 555 for an inactive one, 888 for a
  // hole off the screen. The root is 1080 wide, so its left edge is 540 from the centre; a hole
  // 100 wide, moved 650 to the left of a centred target, spans -700 to -600 and is wholly outside.
  const std::vector<Case> cases = {
      {"no target", Step(40001, "UIRoot/Nothing", {{"IsForce", 1}}), 40001777},
      {"inactive forced target", Step(40001, "UIRoot/Hidden", {{"IsForce", 1}}), 40001555},
      {"hole left of the screen", Step(40001, "UIRoot/Target", {{"IsForce", 1}, {"EffectPos", "-650_0"}}), 40001888},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativeDataManager::gi()->RemoveAll();
    Start(40, 2, json::array({c.step, Step(40002)}));
    // Giving up ends the whole section; the second step, which could be shown, is not tried.
    EXPECT_FALSE(guide->isInGuideProgressing());
    EXPECT_EQ(SentSteps().back(), (std::pair<int, int>{40, c.record}));
    // Nothing is left on the target.
    EXPECT_EQ(target->GetComponent<BtnRecover>(), nullptr);
    // A canvas left behind would keep the target drawn above its neighbours after the overlay has
    // gone.
    EXPECT_EQ(target->GetComponent<engine::Canvas>(), nullptr);
  }
}

TEST_F(OverlayTest, AForcedButtonIsRaisedAndItsClickGoesOnAndRestoresIt) {
  auto* button = target->AddComponent<engine::Button>();
  int ownClicks = 0;
  button->onClick.AddListener(CallBack<>([&] { ++ownClicks; }));
  Start(40, 2, json::array({Step(40001, "UIRoot/Target", {{"IsForce", 1}}), Step(40002)}));
  auto* canvas = target->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // One above the overlay's 40: the target has to lie over the mask to be seen and to take the
  // tap.
  EXPECT_EQ(canvas->sortingOrder(), 41);
  EXPECT_EQ(view->TutorilCanvas->sortingOrder(), 40);
  TapBackground();  // a forced step's background does nothing
  EXPECT_EQ(Shown(), "40001");
  // One click reaches both the button's own listener and the relay, so the tutorial does not
  // swallow the work of the button it points at.
  button->onClick.Invoke();
  EXPECT_EQ(ownClicks, 1);
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(Shown(), "40002");
  EXPECT_EQ(target->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(target->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(target->GetComponent<BtnRecover>(), nullptr);
  // The relay has gone with its step: the button still does its own work, and the forced count
  // stays at 1.
  button->onClick.Invoke();
  EXPECT_EQ(ownClicks, 2);
  EXPECT_EQ(forced, 1);
}

TEST_F(OverlayTest, ARelayTakesAwayOnlyWhatTheOverlayAdded) {
  // The target's own canvas stays, with its sorting; a reward panel path raises it to 71.
  auto* top = engine::GameObject::Create("Top", true);
  top->transform()->SetParent(root->transform()->Find("Mid"), false);
  auto* popup = engine::GameObject::Create("PopupView", true);
  popup->transform()->SetParent(top->transform(), false);
  auto* panel = engine::GameObject::Create("Panel", true);
  panel->transform()->SetParent(popup->transform(), false);
  auto* reward = engine::GameObject::Create("RwardPanel", true);
  reward->transform()->SetParent(panel->transform(), false);
  auto* ok = engine::GameObject::Create("Ok", true);
  ok->transform()->SetParent(reward->transform(), false);
  // The canvas is there before the step starts, so the relay has to change it and later put its
  // values back, where for a target without one it adds and removes its own.
  auto* own = ok->AddComponent<engine::Canvas>();
  own->sortingOrder(5);
  Start(40, 2, json::array({Step(40001, "UIRoot/Mid/Top/PopupView/Panel/RwardPanel/Ok", {{"IsForce", 1}}), Step(40002)}));
  // The whole overlay moves up for this path, 70 for the mask and 71 for the text and the target,
  // keeping the target one above the mask as with 40 and 41.
  EXPECT_EQ(view->TutorilCanvas->sortingOrder(), 70);
  EXPECT_EQ(view->TextCanvas->sortingOrder(), 71);
  EXPECT_EQ(own->sortingOrder(), 71);
  EXPECT_TRUE(own->overrideSorting());
  // No button: the relay listens to the pointer click.
  engine::PointerEventData data;
  auto* trigger = ok->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  trigger->OnPointerClick(data);
  EXPECT_EQ(forced, 1);
  // The same canvas object as before, with order 5 and no override. The raycaster was the relay's
  // addition, so that one is gone.
  EXPECT_EQ(ok->GetComponent<engine::Canvas>(), own);
  EXPECT_EQ(own->sortingOrder(), 5);
  EXPECT_FALSE(own->overrideSorting());
  EXPECT_EQ(ok->GetComponent<engine::GraphicRaycaster>(), nullptr);
  // A second click after the step is over must not count.
  trigger->OnPointerClick(data);
  EXPECT_EQ(forced, 1);
}

// The next step's relay lands on the same target while the tap that cleared the step before is still being
// handed out: whatever reaches it of that tap does not clear the next step too; the next frame's tap does.
TEST_F(OverlayTest, TwoForcedStepsOnOneTargetTakeTwoTaps) {
  struct Case {
    const char* name;
    const char* path;
    // Run inside the loop and before Start, so that a target exists by the time its path is looked
    // up.
    std::function<engine::GameObject*()> make;  // the target, made under the UI root
    std::function<void(engine::GameObject*)> tap;
  };
  // Without a parent the object goes directly under the UI root.
  auto under = [this](engine::Transform* parent, const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent ? parent : root->transform(), false);
    go->rectTransform()->sizeDelta({100, 100});
    return go;
  };
  // Goes through the event system's dispatch, so the click reaches the handlers on the object
  // itself, the button's and the relay's, as a real one would.
  auto click = [](engine::GameObject* go) {
    engine::PointerEventData data;
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, data);
  };
  auto press = [](engine::GameObject* go) {
    engine::PointerEventData data;
    engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(go, data);
  };
  // Each case is a target that the overlay treats in its own way, told by its path or its
  // components: some relays listen to the click, some to the press, and the toggle to its value.
  const std::vector<Case> cases = {
      {"a button", "UIRoot/Btn",
       [&] {
         auto* go = under(nullptr, "Btn");
         go->AddComponent<engine::Button>();
         return go;
       },
       click},
      {"a plain target", "UIRoot/Plain", [&] { return under(nullptr, "Plain"); }, click},
      {"a press target", "UIRoot/ReelInBtn",
       [&] {
         auto* go = under(nullptr, "ReelInBtn");
         go->AddComponent<engine::Button>();
         return go;
       },
       press},
      {"a messenger entry", "UIRoot/Viewport/4", [&] { return under(under(nullptr, "Viewport")->transform(), "4"); },
       click},
      {"a story-window toggle", "EventSystem/Holder/105001",
       [&] {
         auto* es = engine::GameObject::Create("EventSystem", true);
         auto* choice = under(under(es->transform(), "Holder")->transform(), "105001");
         choice->AddComponent<engine::Toggle>();
         under(choice->transform(), "Label")->AddComponent<engine::Button>();
         return choice;
       },
       [](engine::GameObject* go) {
         auto* toggle = go->GetComponent<engine::Toggle>();
         // Flipping the present value makes each call a real change, so the same tap can be
         // repeated.
         toggle->isOn(!toggle->isOn());
       }},
      {"a battle-scene object", "EffectHolder/Orb",
       [&] {
         auto* scene = engine::GameObject::Create("BattleScene", true);
         return under(under(scene->transform(), "EffectHolder")->transform(), "Orb");
       },
       press},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativeDataManager::gi()->RemoveAll();
    // The count is kept by the fixture, and the expectations below are per case.
    forced = 0;
    engine::GameObject* go = c.make();
    // Both steps are forced and point at the same object, so the second relay is put up while the
    // first one's tap is still running.
    Start(40, 2, json::array({Step(40001, c.path, {{"IsForce", 1}}), Step(40002, c.path, {{"IsForce", 1}})}));
    ASSERT_EQ(Shown(), "40001");
    c.tap(go);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(Shown(), "40002");
    // The same tap still being handed out reaches the new relay: it is not the next step's tap.
    c.tap(go);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(Shown(), "40002");
    EXPECT_TRUE(guide->isInGuideProgressing());
    // The new relay takes taps only from the next frame on; without this step the tap below would
    // be ignored like the one before it.
    driver.Step();
    c.tap(go);
    EXPECT_EQ(forced, 2);
    EXPECT_FALSE(guide->isInGuideProgressing());
    EXPECT_EQ(SentSteps().back(), (std::pair<int, int>{40, 40002}));
    // Does its work only when an expectation above failed and the section still runs; the next
    // case must not start on top of it.
    guide->EndGuide();
    // Taken out of its parent, so that this case's path no longer leads to it.
    go->transform()->SetParent(nullptr, false);
  }
}

// The same through the engine's own input: a finger's press and release over the raised target.
TEST_F(OverlayTest, ARealTapOnTheTargetOfTwoStepsClearsOneStep) {
  auto* es = engine::GameObject::Create("EventSystem", true);
  es->AddComponent<engine::EventSystem>();
  es->AddComponent<engine::PointerInputModule>();
  // The root needs a canvas and a raycaster and the target an image, or a pointer would find
  // nothing to hit. The cases above call the handlers directly and do without.
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  target->AddComponent<engine::Image>();
  int ownClicks = 0;
  target->AddComponent<engine::Button>()->onClick.AddListener(CallBack<>([&] { ++ownClicks; }));
  Start(40, 2, json::array({Step(40001, "UIRoot/Target", {{"IsForce", 1}}), Step(40002, "UIRoot/Target", {{"IsForce", 1}})}));
  ASSERT_EQ(Shown(), "40001");
  // Brings the layout up to date before the first tap, which is aimed by the target's place on the
  // screen.
  engine::Canvas::ForceUpdateCanvases();
  engine::InputDriver input(driver);
  input.Tap(target);
  EXPECT_EQ(ownClicks, 1);
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(Shown(), "40002");
  // No frame is stepped by hand here: the press and release of a tap run through the driver, so
  // the second tap already falls in a later frame than the second relay.
  input.Tap(target);
  EXPECT_EQ(ownClicks, 2);
  EXPECT_EQ(forced, 2);
  EXPECT_FALSE(guide->isInGuideProgressing());
}

TEST_F(OverlayTest, PointerDownAndToggleRelaysAndTheFirstPressOnly) {
  // "ReelInBtn": the press goes on; later presses only do the button's own work.
  auto* reel = engine::GameObject::Create("ReelInBtn", true);
  reel->transform()->SetParent(root->transform(), false);
  reel->AddComponent<engine::Button>();
  Start(40, 2, json::array({Step(40001, "UIRoot/ReelInBtn", {{"IsForce", 1}}), Step(40002)}));
  engine::PointerEventData data;
  auto* trigger = reel->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  // The first press clears step 7 of no other section but 40's first; the second finds the hint
  // step 40002, which a press on the target does not clear.
  trigger->OnPointerDown(data);
  trigger->OnPointerDown(data);
  EXPECT_EQ(forced, 1);
  guide->EndGuide();

  // A messenger entry and a battle object: only the first click of the frame counts.
  auto* wechat = engine::GameObject::Create("4", true);
  auto* port = engine::GameObject::Create("Viewport", true);
  port->transform()->SetParent(root->transform(), false);
  wechat->transform()->SetParent(port->transform(), false);
  // The store is not cleared within this test, so each part plays a section of its own, 40, 7 and
  // 8, and no progress carries over. The forced count does run on, from 1 to 3.
  Start(7, 2, json::array({Step(7001, "UIRoot/Viewport/4", {{"IsForce", 1}}), Step(7002)}));
  auto* item = wechat->GetComponent<WechatItemRecover>();
  ASSERT_NE(item, nullptr);
  item->OnPointerClick(data);
  item->OnPointerClick(data);
  EXPECT_EQ(forced, 2);
  guide->EndGuide();

  // A story-window toggle fires on any value change; its block-text copy goes with the relay.
  auto* es = engine::GameObject::Create("EventSystem", true);
  auto* holder = engine::GameObject::Create("Holder", true);
  holder->transform()->SetParent(es->transform(), false);
  auto* choice = engine::GameObject::Create("105001", true);
  choice->transform()->SetParent(holder->transform(), false);
  auto* toggle = choice->AddComponent<engine::Toggle>();
  auto* label = engine::GameObject::Create("Label", true);
  label->transform()->SetParent(choice->transform(), false);
  label->AddComponent<engine::Button>();
  Start(8, 2, json::array({Step(8001, "EventSystem/Holder/105001", {{"IsForce", 1}}), Step(8002)}));
  // The copy is put beside the choice, under its parent, so the search starts at the holder.
  EXPECT_NE(holder->transform()->Find("PGBlockText(Clone)"), nullptr);
  // With its raycaster off the overlay takes no pointer hits, so the toggle beneath can be
  // reached.
  EXPECT_FALSE(view->m_graphicRaycaster->enabled());
  toggle->isOn(!toggle->isOn());
  EXPECT_EQ(forced, 3);
  EXPECT_EQ(holder->transform()->Find("PGBlockText(Clone)"), nullptr);
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// Stage 5's battle stops for section 26; two forced taps clear it, each step is sent as it is done, and
// the battle gets its speed and its waiting unit back.
TEST_F(OverlayTest, ABattleSectionIsClickedThroughAndTheBattleGoesOn) {
  varel::testing::JoinReplacements replaced;
  // A main story battle on stage 5 that is not over, which is what section 26 is armed for.
  std::optional<RunningBattle> battle = RunningBattle{true, 5, false};
  float speed = 1.3f, saved = 0;
  replaced.Replace(GuideJoins::Get().runningBattle, [&] { return battle; });
  // Holding puts the speed aside and sets 0; letting go brings back the 1.3 that was put aside,
  // not a fixed normal speed.
  replaced.Replace(GuideJoins::Get().holdBattle, [&](bool hold) {
    if (hold)
      saved = std::exchange(speed, 0.f);
    else
      speed = saved;
  });
  std::vector<std::shared_ptr<WaitRole>> returned;
  Messenger::AddEventListener(Notif::MOVE_COMPLETED, CallBack<std::shared_ptr<WaitRole>>(
                                                         [&](std::shared_ptr<WaitRole> w) { returned.push_back(w); }));
  auto* first = engine::GameObject::Create("Skill", true);
  first->transform()->SetParent(root->transform(), false);
  auto* skill = first->AddComponent<engine::Button>();
  auto* second = target->AddComponent<engine::Button>();
  Groups(json::array({Group(26, 2, 5, 5, "GUIDE_BATTLE_START")}),
         json::array({Step(26001, "UIRoot/Skill", {{"IsForce", 1}}), Step(26002, "UIRoot/Target", {{"IsForce", 1}})}));
  guide->OnGuideInit({});
  // The battle asks this before it sends its event; false means that it has to stop and wait for
  // the section.
  ASSERT_FALSE(guide->isBattleStartGuideFinished);

  // The pointer shares ownership of the token and carries its address under another type. It may
  // be compared and passed on but never dereferenced, as there is no real unit behind it.
  auto token = std::make_shared<int>(0);
  std::shared_ptr<WaitRole> unit(token, reinterpret_cast<WaitRole*>(token.get()));
  Messenger::DispatchEvent(Notif::GUIDE_BATTLE_START, unit);
  // The pause comes with the event itself, a frame before the overlay is up, so the battle does
  // not run on in between.
  EXPECT_EQ(speed, 0);
  driver.Step();
  view = ViewMgr::GetView<PlayerGuideView>(std::string(ViewMap::PlayerGuideView));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Shown(), "26001");
  skill->onClick.Invoke();
  EXPECT_EQ(SentSteps(), (std::vector<std::pair<int, int>>{{26, 26001}}));
  // The unit waits for the end of the section, not of a step.
  EXPECT_TRUE(returned.empty());
  // A frame between the two taps, as a relay does not take a tap in the frame in which it was put
  // up.
  driver.Step();
  second->onClick.Invoke();
  EXPECT_EQ(SentSteps(), (std::vector<std::pair<int, int>>{{26, 26001}, {26, 26002}}));
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_EQ(speed, 1.3f);
  // The very same pointer comes back, and once only.
  EXPECT_EQ(returned, std::vector<std::shared_ptr<WaitRole>>{unit});
  // The next battle on stage 5 is not stopped again.
  EXPECT_TRUE(guide->isBattleStartGuideFinished);
}

}  // namespace
}  // namespace varel::game
