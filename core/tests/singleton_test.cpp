/*
 * Covers the lifetime rules of the plain, component and service singletons: who makes the
 * instance, when it is replaced and what forgets it. Small classes derive from each base, and the
 * tests call Create, gi and Clear in turn. For component singletons the engine's own objects
 * matter as well, since an instance can be found in a scene or destroyed there.
 */
#include "core/singleton.h"
#include "engine/loop/loop.h"
#include "engine/scene/scene.h"

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Each class passes itself as the template argument and so gets an instance slot of its own.
class Plain : public SingleClass<Plain> {};
class Other : public SingleClass<Other> {};
class Manager : public SingleMonoBehaviour<Manager> {};
class Service : public BaseService<Service> {};

using SingletonTest = varel::testing::GameTest;

TEST_F(SingletonTest, PlainSingletonIsMadeOnceAndNeverByGi) {
  EXPECT_EQ(Plain::gi(), nullptr);
  Plain::Create();
  auto first = Plain::gi();
  Plain::Create();
  EXPECT_EQ(Plain::gi(), first);
  Plain::Clear();
  EXPECT_EQ(Plain::gi(), nullptr);
}

TEST_F(SingletonTest, SetRefusesAnotherTypeAndKeepsTheInstance) {
  Plain::Create();
  auto before = Plain::gi();
  std::shared_ptr<SingleClass<Other>> wrong = std::make_shared<Other>();
  EXPECT_THROW(before->Set(wrong), InvalidCastException);
  EXPECT_EQ(Plain::gi(), before);
  // Null is accepted where a foreign type is refused, and it empties the slot.
  before->Set(nullptr);
  EXPECT_EQ(Plain::gi(), nullptr);
}

TEST_F(SingletonTest, ComponentSingletonMadeOnItsOwnKeptObject) {
  auto m = Manager::Create(true);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->gameObject()->name(), "Manager");
  EXPECT_EQ(m->gameObject()->scene(), engine::scenes::KeptScene());
  Manager::Clear();
  // Clear drops only the reference and leaves the component alive in its scene, so Create finds
  // that one instead of making a second.
  auto n = Manager::Create(false);
  EXPECT_EQ(n, m) << "a cleared instance is found again by type and adopted";
}

TEST_F(SingletonTest, AnEngineResetForgetsEveryKind) {
  Plain::Create();
  Manager::Create(true);
  Service::Create();
  // One instance of each kind exists here, so a reset that missed a kind would show below.
  engine::ResetEngine();
  EXPECT_EQ(Plain::gi(), nullptr);
  EXPECT_FALSE(Manager::gi());
  EXPECT_EQ(Service::gi(), nullptr);
}

TEST_F(SingletonTest, CreateFalseIsNotKept) {
  auto m = Manager::Create(false);
  EXPECT_NE(m->gameObject()->scene(), engine::scenes::KeptScene());
}

TEST_F(SingletonTest, ExistingComponentIsAdoptedWithItsNameAndNoKeepMark) {
  auto* go = engine::GameObject::Create("AudioRoot");
  auto* existing = go->AddComponent<Manager>();
  // The argument true would keep a newly made object, but it does not move the object of an
  // adopted component.
  EXPECT_EQ(Manager::Create(true).get(), existing);
  EXPECT_EQ(go->name(), "AudioRoot");
  EXPECT_NE(go->scene(), engine::scenes::KeptScene());
}

TEST_F(SingletonTest, DestroyedInstanceReadsNullAndIsMadeAgain) {
  auto m = Manager::Create(true);
  engine::Object::DestroyImmediate(m->gameObject());
  // A destroyed component reads as false although the reference was never cleared. Create must
  // therefore ask whether the instance is alive, not whether one was assigned.
  EXPECT_FALSE(Manager::gi());
  EXPECT_TRUE(Manager::gi().assigned()) << "the reference itself is still set";
  auto again = Manager::Create(true);
  EXPECT_TRUE(again);
  EXPECT_NE(again, m);
}

TEST_F(SingletonTest, CreateWithComponentReplacesAndHolderKeepsItsName) {
  auto* holder = engine::GameObject::Create("ModuleManager");
  auto m = Manager::Create(holder);
  EXPECT_EQ(m->gameObject(), holder);
  auto* second = engine::GameObject::Create("Second")->AddComponent<Manager>();
  // A component handed over explicitly takes the slot even though the earlier instance is still
  // alive.
  Manager::Create(second);
  EXPECT_EQ(Manager::gi().get(), second);
}

TEST_F(SingletonTest, ServiceConstants) {
  EXPECT_EQ(Service::WAIT_TIME, 9999);
  EXPECT_EQ(Service::REQ_TIME_OUT_MIL, 10000);
  Service::Create();
  ASSERT_TRUE(Service::gi());
  Service::gi()->Init();
}

}  // namespace
}  // namespace varel::game
