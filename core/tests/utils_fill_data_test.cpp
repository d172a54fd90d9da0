/*
 * Checks filling one reflected object from another by member name, deep copying, and default
 * values. The structs are registered at file scope, and those registrations give the members their
 * names, order and visibility. Source and Target share most member names but differ in a few, so a
 * single fill shows copied, skipped and untouched members together. Where MakeSource supplies the
 * data, the tests look at pointer identity as well as values, to tell new objects from shared or
 * reused ones.
 */
#include "core/utils/fill_data.h"

#include <gtest/gtest.h>

#include "engine/base/math.h"
#include "engine/reflect/register.h"

namespace varel::game::fill_test {

struct Info : engine::Reflected {
  int rank = 0;
  std::string note;
};
// Held through a pointer to Info, so a copy that looked only at the declared member type would
// lose bonus.
struct SpecialInfo : Info {
  int bonus = 0;
};
struct SourceEntry : engine::Reflected {
  int id = 0;
  int count = 0;
  int sourceOnly = 0;
};
struct TargetEntry : engine::Reflected {
  int id = 0;
  int count = 0;
  // SourceEntry has no member of this name, so -1 survives in elements that a fill creates.
  int mark = -1;
};
struct Source : engine::Reflected {
  int level = 0;
  std::string name;
  std::vector<int> scores;
  std::vector<std::shared_ptr<SourceEntry>> entries;
  std::shared_ptr<Info> info;
  std::shared_ptr<Info> extra;  // left null
  int secret = 0;               // registered as private
  int dataOnly = 0;
};
struct Target : engine::Reflected {
  int level = 0;
  std::string name;
  std::vector<int> scores;
  std::vector<std::shared_ptr<TargetEntry>> entries;
  std::shared_ptr<Info> info;
  // Starts non-null while Source::extra is null, so a fill that copied the null would be noticed.
  std::shared_ptr<Info> extra = std::make_shared<Info>();
  int secret = 1;
  int targetOnly = 7;
};
struct FloatLevel : engine::Reflected {
  std::string name;
  float level = 0;
};
struct FloatScores : engine::Reflected {
  std::vector<float> scores;
};
struct Pod {
  int a = 0;
  std::string b;
  std::vector<int> c;
};
struct Unregistered {
  int a = 0;
};

}  // namespace varel::game::fill_test

using namespace varel::game::fill_test;

ENGINE_REGISTER(varel::game::fill_test::Info, void) {
  t.Field("rank", &Info::rank);
  t.Field("note", &Info::note);
}
// The second argument names the base; rank and note are registered on Info and not repeated here.
ENGINE_REGISTER(varel::game::fill_test::SpecialInfo, varel::game::fill_test::Info) { t.Field("bonus", &SpecialInfo::bonus); }
ENGINE_REGISTER(varel::game::fill_test::SourceEntry, void) {
  t.Field("id", &SourceEntry::id);
  t.Field("count", &SourceEntry::count);
  t.Field("sourceOnly", &SourceEntry::sourceOnly);
}
ENGINE_REGISTER(varel::game::fill_test::TargetEntry, void) {
  t.Field("id", &TargetEntry::id);
  t.Field("count", &TargetEntry::count);
  t.Field("mark", &TargetEntry::mark);
}
ENGINE_REGISTER(varel::game::fill_test::Source, void) {
  t.Field("level", &Source::level);
  t.Field("name", &Source::name);
  t.Field("scores", &Source::scores);
  t.Field("entries", &Source::entries);
  t.Field("info", &Source::info);
  t.Field("extra", &Source::extra);
  // Target registers its own secret without this flag, so it is the source's visibility that keeps
  // FillData from copying the value.
  t.Field("secret", &Source::secret, engine::Visibility::Private);
  t.Field("dataOnly", &Source::dataOnly);
}
ENGINE_REGISTER(varel::game::fill_test::Target, void) {
  t.Field("level", &Target::level);
  t.Field("name", &Target::name);
  t.Field("scores", &Target::scores);
  t.Field("entries", &Target::entries);
  t.Field("info", &Target::info);
  t.Field("extra", &Target::extra);
  t.Field("secret", &Target::secret);
  t.Field("targetOnly", &Target::targetOnly);
}
ENGINE_REGISTER(varel::game::fill_test::FloatLevel, void) {
  // The order matters: name comes before level, so a fill into this class has copied name by the
  // time level fails. Swapping the two would break that check.
  t.Field("name", &FloatLevel::name);
  t.Field("level", &FloatLevel::level);
}
ENGINE_REGISTER(varel::game::fill_test::FloatScores, void) { t.Field("scores", &FloatScores::scores); }
ENGINE_REGISTER(varel::game::fill_test::Pod, void) {
  t.Field("a", &Pod::a);
  t.Field("b", &Pod::b);
  t.Field("c", &Pod::c);
}

namespace varel::game {
namespace {

std::shared_ptr<SourceEntry> SourceEntryOf(int id, int count) {
  auto e = std::make_shared<SourceEntry>();
  e->id = id;
  e->count = count;
  e->sourceOnly = 99;
  return e;
}

Source MakeSource() {
  Source s;
  s.level = 12;
  s.name = "Aria";
  s.scores = {3, 1, 2};
  s.entries = {SourceEntryOf(1, 10), SourceEntryOf(2, 20)};
  auto special = std::make_shared<SpecialInfo>();
  special->rank = 4;
  special->note = "gold";
  special->bonus = 8;
  s.info = special;
  s.secret = 42;
  s.dataOnly = 5;
  return s;
}

TEST(FillData, CopiesLikeNamedMembers) {
  Source s = MakeSource();
  Target t;
  // Four scores and three entries are more than the source's three and two, so leftovers of the
  // old lists would show.
  t.scores = {9, 9, 9, 9};
  t.entries = {std::make_shared<TargetEntry>(), std::make_shared<TargetEntry>(), std::make_shared<TargetEntry>()};
  // Shares the object with t.extra, so the pointer comparison below tells an untouched member from
  // one replaced by an equal object.
  auto keptExtra = t.extra;
  keptExtra->rank = 77;

  Utils::FillData(&s, &t);
  EXPECT_EQ(t.level, 12);
  EXPECT_EQ(t.name, "Aria");
  EXPECT_EQ(t.scores, (std::vector<int>{3, 1, 2}));  // exactly the source's elements, in order
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0]->id, 1);
  EXPECT_EQ(t.entries[0]->count, 10);
  EXPECT_EQ(t.entries[1]->id, 2);
  EXPECT_EQ(t.entries[1]->mark, -1);  // new elements of the target's class, filled by name
  // An absent source value leaves the member as it is.
  EXPECT_EQ(t.extra, keptExtra);
  EXPECT_EQ(t.extra->rank, 77);
  // A non-public data member is not read; members without a counterpart keep their values.
  EXPECT_EQ(t.secret, 1);
  EXPECT_EQ(t.targetOnly, 7);
}

TEST(FillData, NestedObjectsAreMadeOfTheValuesClassOrFilledInPlace) {
  Source s = MakeSource();
  Target t;
  Utils::FillData(&s, &t);
  ASSERT_NE(t.info, nullptr);
  EXPECT_NE(t.info, s.info);  // a new object...
  auto* special = dynamic_cast<SpecialInfo*>(t.info.get());
  ASSERT_NE(special, nullptr);  // ...of the value's own class
  EXPECT_EQ(special->rank, 4);
  EXPECT_EQ(special->note, "gold");
  EXPECT_EQ(special->bonus, 8);

  auto existing = std::make_shared<Info>();
  existing->note = "old";
  t.info = existing;
  // The cast is valid because MakeSource puts a SpecialInfo behind this Info pointer. Changing
  // rank from 4 to 6 shows that the second fill really writes.
  static_cast<SpecialInfo&>(*s.info).rank = 6;
  // t.info is now a plain Info, so rank and note are written and the source's bonus has nowhere to
  // go; the object is not swapped for a SpecialInfo.
  Utils::FillData(&s, &t);
  EXPECT_EQ(t.info, existing);  // filled in place
  EXPECT_EQ(existing->rank, 6);
  EXPECT_EQ(existing->note, "gold");
}

TEST(FillData, NothingHappensWithoutBothObjects) {
  Source s = MakeSource();
  Target t;
  Utils::FillData(nullptr, &t);
  Utils::FillData(&s, nullptr);
  EXPECT_EQ(t.level, 0);
  EXPECT_EQ(t.targetOnly, 7);
}

TEST(FillData, AValueOfAnotherTypeFailsAfterTheMembersBeforeIt) {
  FloatLevel data;
  data.name = "Mika";
  data.level = 1.5f;
  Target t;
  // level is Target's first registered member and a float does not fit an int, so the fill throws
  // before writing anything; 1.5 is not cut down to 1.
  EXPECT_THROW(Utils::FillData(&data, &t), engine::ReflectError);
  EXPECT_EQ(t.level, 0);
  // Members are visited in the target's order; those filled before the failure stay filled.
  Target from;
  from.name = "Zed";
  from.level = 3;
  FloatLevel into;
  EXPECT_THROW(Utils::FillData(&from, &into), engine::ReflectError);
  EXPECT_EQ(into.name, "Zed");
  EXPECT_EQ(into.level, 0.0f);

  // List elements must fit the target's element type too.
  FloatScores floats;
  floats.scores = {1.5f};
  Target ints;
  ints.scores = {4};
  // The old list {4} survives, so an element that does not fit must be found before the target's
  // list is cleared or replaced.
  EXPECT_THROW(Utils::FillData(&floats, &ints), engine::ReflectError);
  EXPECT_EQ(ints.scores, (std::vector<int>{4}));
}

TEST(DeepCopy, MembersAreCopiedNotShared) {
  Source s = MakeSource();
  auto copy = Utils::DeepCopy(&s);
  auto* c = dynamic_cast<Source*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "Aria");
  EXPECT_EQ(c->scores, s.scores);
  ASSERT_EQ(c->entries.size(), 2u);
  EXPECT_NE(c->entries[0], s.entries[0]);
  EXPECT_EQ(c->entries[0]->count, 10);
  EXPECT_EQ(c->entries[0]->sourceOnly, 99);
  ASSERT_NE(c->info, nullptr);
  EXPECT_NE(c->info, s.info);
  EXPECT_NE(dynamic_cast<SpecialInfo*>(c->info.get()), nullptr);
  EXPECT_EQ(c->secret, 42);  // every member, public or not
  EXPECT_EQ(c->extra, nullptr);
  c->scores.push_back(4);
  EXPECT_EQ(s.scores.size(), 3u);
  EXPECT_EQ(Utils::DeepCopy(static_cast<const engine::Reflected*>(nullptr)), nullptr);
}

TEST(DeepCopy, SerializedCopyOfARegisteredClass) {
  // Pod is registered but does not derive from Reflected, so it is passed by value instead of
  // through a Reflected pointer.
  Pod p{5, "text", {1, 2}};
  auto copy = Utils::DeepCopy(p);
  EXPECT_EQ(copy->a, 5);
  EXPECT_EQ(copy->b, "text");
  EXPECT_EQ(copy->c, (std::vector<int>{1, 2}));
  EXPECT_THROW(Utils::DeepCopy(Unregistered{}), engine::ReflectError);
}

TEST(DefaultValue, ZeroForValuesEmptyForClasses) {
  EXPECT_EQ(std::any_cast<int>(Utils::GetDefaultValue<int>()), 0);
  EXPECT_EQ(std::any_cast<float>(Utils::GetDefaultValue<float>()), 0.0f);
  EXPECT_EQ(std::any_cast<bool>(Utils::GetDefaultValue<bool>()), false);
  EXPECT_EQ(std::any_cast<std::string>(Utils::GetDefaultValue<std::string>()), "");
  EXPECT_EQ(std::any_cast<engine::Vector3>(Utils::GetDefaultValue<engine::Vector3>()), engine::Vector3::zero());
  // Target, a shared pointer and a list give an empty any, so callers must test has_value before
  // casting; std::any_cast would throw on it. Vector3 and std::string count as values above.
  EXPECT_FALSE(Utils::GetDefaultValue<Target>().has_value());
  EXPECT_FALSE(Utils::GetDefaultValue<std::shared_ptr<Target>>().has_value());
  EXPECT_FALSE(Utils::GetDefaultValue<std::vector<int>>().has_value());
}

}  // namespace
}  // namespace varel::game
