/*
 * Exercises the code that works on registered types: attributes put on classes, cloning by field
 * name, walks along field paths, and an event component that calls a method by its name. The small
 * types below are registered at namespace scope with chosen base classes and visibilities, and the
 * tests look them up through that registration. Their differences carry the cases: a private
 * field, a derived class without its own attribute, and a class with no attribute in its line.
 */
#include "core/utils/reflection.h"

#include <gmock/gmock.h>

#include "engine/reflect/register.h"
#include "tests/support/game_fixture.h"

namespace varel::game::reflect_test {

struct Member : engine::Reflected {
  int level = 0;
  std::string name;
};
// Team and Roster are unrelated types with equal field names, so a clone from one to the other can
// match fields by name alone. Their `secret` defaults differ, which lets a test tell a skipped
// field from a copied one.
struct Team : engine::Reflected {
  std::string title;
  std::vector<std::shared_ptr<Member>> members;
  std::shared_ptr<Member> leader;
  int secret = 0;  // registered as private
};
struct Roster : engine::Reflected {
  std::string title;
  std::vector<std::shared_ptr<Member>> members;
  std::shared_ptr<Member> leader;
  int secret = 5;
};
struct StoryAsset : engine::Reflected {};
struct ChapterAsset : StoryAsset {};
struct PlainAsset : engine::Reflected {};
enum class Mood { Calm, Angry };

// `calls` shows how often an event reached the object, since Count is the one place that changes
// it.
class Counter : public engine::Component {
 public:
  int calls = 0;
  void Count() { ++calls; }
};

}  // namespace varel::game::reflect_test

using namespace varel::game::reflect_test;

ENGINE_REGISTER(varel::game::reflect_test::Member, void) {
  t.Field("level", &Member::level);
  t.Field("name", &Member::name);
}
ENGINE_REGISTER(varel::game::reflect_test::Team, void) {
  t.Field("title", &Team::title);
  t.Field("members", &Team::members);
  t.Field("leader", &Team::leader);
  t.Field("secret", &Team::secret, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::reflect_test::Roster, void) {
  t.Field("title", &Roster::title);
  t.Field("members", &Roster::members);
  t.Field("leader", &Roster::leader);
  t.Field("secret", &Roster::secret, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::reflect_test::StoryAsset, void) {}
// StoryAsset is named as the base, and ChapterAsset gets no attribute of its own, so an attribute
// found on it must be inherited.
ENGINE_REGISTER(varel::game::reflect_test::ChapterAsset, varel::game::reflect_test::StoryAsset) {}
ENGINE_REGISTER(varel::game::reflect_test::PlainAsset, void) {}
ENGINE_REGISTER_ENUM(varel::game::reflect_test::Mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
ENGINE_REGISTER(varel::game::reflect_test::Counter, engine::Component) { t.Method("Count", &Counter::Count); }

VAREL_CLASS_ATTRIBUTE(varel::game::reflect_test::StoryAsset, varel::game::CreateScriptableObjectAttribute, "Story/Actions");

namespace varel::game {
namespace {

using ::testing::ElementsAre;

using InitEventTest = varel::testing::GameTest;

TEST_F(InitEventTest, RaisesItsEventAtEveryEnable) {
  auto* go = engine::GameObject::Create("Holder");
  auto* counter = go->AddComponent<Counter>();
  // The object is switched off before InitEvent is added, so the component is not enabled before
  // its event is set. The first raise then comes from SetActive(true) below.
  go->SetActive(false);
  auto* init = go->AddComponent<InitEvent>();
  engine::PersistentEvent event;
  // The method is given by its registered name, and ArgKind::None fits Count, which takes no
  // argument.
  event.calls.push_back({engine::Ref<engine::Object>(counter), "Count", {}, engine::ArgKind::None});
  init->InitializeEvents(event);
  EXPECT_EQ(counter->calls, 0);

  go->SetActive(true);
  EXPECT_EQ(counter->calls, 1);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(counter->calls, 2);
  // Switching the component off and on while its object stays active is an enable too, so the
  // count goes from 2 to 3.
  init->enabled(false);
  init->enabled(true);
  EXPECT_EQ(counter->calls, 3);
}

TEST(ClassAttributes, FoundOnTheClassAndItsDerivedClasses) {
  auto classes = GetClassWithTheAttribute::GetAllClass<CreateScriptableObjectAttribute>();
  std::vector<std::string> names;
  for (const auto* type : classes) names.push_back(type->name());
  // PlainAsset is registered but has no attribute in its line, so it must be absent. ElementsAre
  // also pins the order, base before derived.
  EXPECT_THAT(names, ElementsAre("StoryAsset", "ChapterAsset"));
  auto attributes = ClassAttributes::Of(engine::registry::Of<ChapterAsset>());
  ASSERT_EQ(attributes.size(), 1u);
  // The cast is to a reference, so an attribute of another type throws std::bad_cast instead of
  // yielding null.
  EXPECT_EQ(dynamic_cast<const CreateScriptableObjectAttribute&>(*attributes[0]).createPath(), "Story/Actions");
  // Passing false limits the search to the class itself, and ChapterAsset carries nothing
  // directly.
  EXPECT_TRUE(ClassAttributes::Of(engine::registry::Of<ChapterAsset>(), false).empty());
}

using CloneTest = varel::testing::GameTest;

TEST_F(CloneTest, FieldsAreCopiedByNameSharingNestedObjects) {
  Team team;
  team.title = "Blue";
  team.members = {std::make_shared<Member>(), std::make_shared<Member>()};
  // The leader is also the first member, so the shared object is reachable through two fields.
  team.leader = team.members[0];
  team.secret = 9;

  auto roster = ClassClone::CloneClass<Roster>(team);
  EXPECT_EQ(roster->title, "Blue");
  ASSERT_EQ(roster->members.size(), 2u);
  // Comparing shared_ptr compares addresses, so an equal but separate Member would fail here.
  EXPECT_EQ(roster->members[0], team.members[0]);  // the very objects
  EXPECT_EQ(roster->leader, team.leader);
  // The target's field of that name is not public: reported and skipped.
  EXPECT_EQ(roster->secret, 5);
  EXPECT_TRUE(log.Contains("secret 没找到"));

  // A field the target lacks altogether.
  Member member;
  member.level = 3;
  // Team has neither of Member's fields; each one is logged and the call still returns normally.
  ClassClone::CloneClass<Team>(member);
  EXPECT_TRUE(log.Contains("level 没找到"));
  EXPECT_TRUE(log.Contains("name 没找到"));
}

using ClassReflectTest = varel::testing::GameTest;

TEST_F(ClassReflectTest, FieldPathsEndInTheirClassesPublicFields) {
  auto team = ReflectType::Of(engine::registry::Of<Team>());
  // `secret` is missing from the names because it is registered as private.
  EXPECT_THAT(ClassReflect::GetAllPropertyName(team, {}), ElementsAre("title", "members", "leader"));
  // Through a list field the walk goes on in the element class.
  EXPECT_THAT(ClassReflect::GetAllPropertyName(team, {"members"}), ElementsAre("level", "name"));
  EXPECT_THAT(ClassReflect::GetAllPropertyName(team, {"leader"}), ElementsAre("level", "name"));

  std::vector<std::string> names;
  // For a list field the result is the element class, Member, while `names` receives the fields of
  // the class searched, Team.
  EXPECT_EQ(ClassReflect::GetType(team, "members", &names).info, &engine::registry::Of<Member>());
  EXPECT_THAT(names, ElementsAre("title", "members", "leader"));
  // An empty field name gives the null type, and the name list may be left out with nullptr.
  EXPECT_TRUE(ClassReflect::GetType(team, "", nullptr).IsNull());
  EXPECT_EQ(ClassReflect::GetType(team, "title", nullptr).name, "string");
  EXPECT_TRUE(ClassReflect::GetType(team, "secret", nullptr).IsNull());  // not public

  // An unknown name ends the walk; the shared list keeps the names of every class visited.
  auto& after = ClassReflect::GetAllPropertyName(team, {"members", "nope"});
  // Traced: "level", "name" are left from the {"leader"} call, then come Team's three names, then
  // Member's two, and "nope" stops the walk there.
  EXPECT_THAT(after, ElementsAre("level", "name", "title", "members", "leader", "level", "name"));
  EXPECT_TRUE(log.Contains("未知的数据类型：nope"));
  // The result refers to the shared static list, so a later call changes what an earlier caller
  // still holds; copy it to keep it.
  EXPECT_EQ(&after, &ClassReflect::allPropertyName);
}

TEST(ClassReflect, WhichTypesAreWalkedInto) {
  // Plain values, enums and engine value types end a walk, as they have no fields to offer.
  for (const char* name : {"int32", "float", "bool", "string", "Mood", "Vector3"})
    EXPECT_FALSE(ClassReflect::IsNeedReflect(ReflectType::FromName(name))) << name;
  // Transform ends a walk as well, although it is registered like the test classes.
  EXPECT_FALSE(ClassReflect::IsNeedReflect(ReflectType::Of(engine::registry::Of<engine::Transform>())));
  // The list itself counts as something to walk into, even though its int32 elements do not.
  EXPECT_TRUE(ClassReflect::IsNeedReflect(ReflectType::FromName("vector<int32>")));
  EXPECT_TRUE(ClassReflect::IsNeedReflect(ReflectType::Of(engine::registry::Of<Team>())));
  EXPECT_TRUE(ClassReflect::IsNeedReflect(ReflectType::FromName("shared_ptr<Member>")));
}

}  // namespace
}  // namespace varel::game
