// The behaviours the skill code drives: fixed placement, rotation, the combined skill's timeline with its
// slots, muted tracks and sound entry, and the release of an extra action's battlefield mark.
#include "game/battle/view/effects/effect_behaviours.h"

#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

class EffectBehaviourTest : public testing::BattleFixture {
 protected:
  engine::Transform* Node(const std::string& name, engine::Transform* parent = nullptr) {
    auto* t = engine::GameObject::Create(name, true)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

// The parent's shift of 10 turns x 0 into 10, and fixedLocalZ 5 takes the place of the 7 in
// fixedPos. A missing target is reported under the effect's name.
TEST_F(EffectBehaviourTest, FixedPositionInTheParentsSpaceAtItsDepthAndRotationUpright) {
  engine::Transform* parent = Node("Parent");
  parent->position({10, 0, 0});
  engine::Transform* effect = Node("Effect", parent);
  engine::Transform* aim = Node("Aim", effect);
  auto* fixed = effect->gameObject()->AddComponent<EffectFixedPos>();
  fixed->target = aim;
  fixed->fixedPos = {0, 2, 7};
  fixed->fixedLocalZ = 5;
  fixed->Set();
  EXPECT_EQ(aim->position(), engine::Vector3(10, 2, 5));
  EXPECT_EQ(fixed->setCount, 1);
  fixed->target = nullptr;
  fixed->Set();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EffectFixedPos`s enviroment is Wrong : Effect"));

  auto* rotation = effect->gameObject()->AddComponent<EffectRotation>();
  rotation->target = aim;
  rotation->offset = 10;
  rotation->direction = -1;
  // The tilt of 70 degrees about x has to be gone afterwards, which shows that SetAngle replaces
  // the rotation and does not add to it.
  aim->rotation(engine::Quaternion::AngleAxis(70, {1, 0, 0}));
  // The turn about z is 30 * -1 + 10 = -20 degrees, while angle keeps the 30 as it was passed.
  rotation->SetAngle(30);
  EXPECT_FLOAT_EQ(rotation->angle, 30);
  EXPECT_LT(engine::Quaternion::Angle(aim->rotation(), engine::Quaternion::AngleAxis(-20, {0, 0, 1})), 0.01f);
}

// Keys of SetTimeLine are slots and values are role ids. Slot 2 uses anchor 0 and slot 3 anchor 1,
// whereas frames and balls are picked by role id minus 2.
TEST_F(EffectBehaviourTest, CombinedTimelinePutsMembersAtTheirSlotsAndSilencesTracksNobodyTakes) {
  engine::Transform* root = Node("Order");
  auto* set = root->gameObject()->AddComponent<EffOrderSkillSet>();
  set->framePool = Node("FramePool", root);
  set->ballPool = Node("BallPool", root);
  // The five anchors and the five movable parts are separate: the parts start in their pools and
  // are hung on the anchors when a timeline is set.
  for (int i = 0; i < 5; ++i) {
    set->framePos.emplace_back(Node("FramePos" + std::to_string(i), root));
    set->ballsPos.emplace_back(Node("BallPos" + std::to_string(i), root));
    set->frames.emplace_back(Node("Frame" + std::to_string(i), set->framePool.get()));
    set->balls.emplace_back(Node("Ball" + std::to_string(i), set->ballPool.get()));
  }
  auto* many = engine::GameObject::Create("Many", true);
  set->roleCountActiveGos.emplace_back(many);
  auto* sound = root->gameObject()->AddComponent<EffectSound>();
  sound->autoPlay = false;
  // The differing delays let the test see which entry was chosen.
  sound->Sounds = {EffectSoundSetting{nullptr, 0.5f}, EffectSoundSetting{nullptr, 0.7f}};
  set->effSound = sound;
  auto* player = root->gameObject()->AddComponent<engine::TimelinePlayer>();
  auto* asset = engine::Object::New<engine::TimelineAsset>();
  Node("Bound", root);
  // Tracks 3 and 4 are named after slots and listed as controlled below; 9 is left off that list,
  // so it has to survive whatever the slots are.
  for (const char* name : {"3", "4", "9"}) asset->AddActivationTrack({name, "Bound", {{0, 1}}});
  player->asset(asset);
  set->timeLineDirector = player;
  // The list and the set hold the same names and have to be kept in step.
  set->controlTracks = {"3", "4"};
  set->controlTracksSet = {"3", "4"};

  friends[1]->transform()->position({1, 2, 0});
  // Two members at slots 2 and 3 leave slot 4 empty, so its track goes, and the object for larger
  // groups stays off.
  set->SetTimeLine({{2, friends[1]->Id}, {3, friends[2]->Id}});
  EXPECT_FALSE(many->activeSelf());
  ASSERT_EQ(sound->playingSounds.size(), 1u);
  EXPECT_FLOAT_EQ(sound->playingSounds[0].PlayDelay, 0.5f) << "entry 0 for two members";
  // The role stands at (1, 2), and effect space counts a hundred to one world unit.
  EXPECT_EQ(set->framePos[0]->position(), engine::Vector3(100, 200, 0));
  EXPECT_EQ(set->frames[friends[1]->Id - 2]->parent(), set->framePos[0].get());
  EXPECT_EQ(set->balls[friends[2]->Id - 2]->parent(), set->ballsPos[1].get());
  std::vector<std::string> tracks;
  for (const auto& track : player->asset()->activationTracks()) tracks.push_back(track.name);
  EXPECT_EQ(tracks, (std::vector<std::string>{"3", "9"})) << "slot 4 is silenced";
  EXPECT_EQ(player->state(), engine::TimelineState::Playing);

  // Stopped so that the second call starts a fresh run on the same player.
  player->Stop();
  // Four members turn the larger group's object on and choose sound entry 1. Track 3 is now the
  // silenced one, and track 4 returns although the first call removed it, which fails if the
  // tracks are cut from the previous result. Slot 9 lies past the five anchors (9 - 2 = 7).
  set->SetTimeLine({{2, 2}, {4, 3}, {5, 4}, {9, 5}});
  EXPECT_TRUE(many->activeSelf());
  EXPECT_FLOAT_EQ(sound->playingSounds[0].PlayDelay, 0.7f);
  tracks.clear();
  for (const auto& track : player->asset()->activationTracks()) tracks.push_back(track.name);
  EXPECT_EQ(tracks, (std::vector<std::string>{"4", "9"})) << "made from the authored timeline each time";

  // Switching the root off must bring the frames home, since a later use takes them from the pool
  // again.
  root->gameObject()->SetActive(false);
  for (const auto& frame : set->frames) EXPECT_EQ(frame->parent(), set->framePool.get());
}

// The effect lasts 1.5 and the component's own delay is 5, so the release has to come from the
// effect's end and not from the delay.
TEST_F(EffectBehaviourTest, StopActionEffectReleasesTheActionsMarkAtTheEffectsEnd) {
  auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
  BattleManager::Create(manager);
  auto action = std::make_shared<WaitRole>();
  auto* mark = engine::GameObject::Create("Mark", true)->AddComponent<Effect>();
  action->WaitingEff = mark;
  manager->CurOrder = action;
  auto* go = engine::GameObject::Create("Stop", true);
  // Kept inactive while it is put together, so that time and DelayTime are set before the
  // components start.
  go->SetActive(false);
  auto* effect = go->AddComponent<Effect>();
  effect->time = 1.5f;
  go->AddComponent<EffectStopActionEff>()->DelayTime = 5;
  go->SetActive(true);
  // Fourteen steps reach 1.4, just short of the end; the three below pass it at 1.7.
  for (int i = 0; i < 14; ++i) driver.StepDelta(0.1f);
  EXPECT_TRUE(action->WaitingEff);
  for (int i = 0; i < 3; ++i) driver.StepDelta(0.1f);
  EXPECT_FALSE(action->WaitingEff);
}

}  // namespace
}  // namespace varel::game
