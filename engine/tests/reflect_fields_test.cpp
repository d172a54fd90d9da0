// Serialized forms of registered fields, and JSON copies between classes that share field names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/reflect/json_copy.h"
#include "engine/reflect/array_field.h"
#include "engine/reflect/register.h"

namespace ftest {

// The values have gaps on purpose: 1 is written back as "Small", while 7 has no name and is
// written back as the number 7.
enum class Kind { None = 0, Small = 1, Large = 10 };

// The defaults show through partial input: reading {"a": 5} leaves b at "x", and both are written
// back.
struct Inner {
  int a = 1;
  std::string b = "x";
};

struct Animal : engine::Reflected {
  std::string name;
};
// Stored in Box::pet through a pointer to Animal, so its written form needs a "$type" to tell it
// from a plain Animal.
struct Dog : Animal {
  int barks = 0;
};

// Has a member for each kind of value the table test reads and writes. Each case starts from a
// fresh Box, so these initial values are what a document that leaves something out ends up with.
class Box : public engine::Reflected {
 public:
  bool flag = false;
  int8_t i8 = 0;
  uint8_t u8 = 0;
  uint32_t u32 = 0;
  int64_t i64 = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Kind kind = Kind::None;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Vector4 v4;
  engine::Quaternion q;
  engine::Color c;
  engine::Rect r;
  engine::AnimationCurve curve;
  engine::Gradient grad;
  std::vector<int> ints;
  std::vector<bool> bools;
  // The braces zero the array, which a bare std::array<int, 3> member would not be. The case that
  // reads [4] relies on it to get [4, 0, 0].
  std::array<int, 3> fixed{};
  std::array<Inner, 2> pair;
  std::map<std::string, float> weights;
  // Written as a list of pairs because its order is part of the value: z before a survives the
  // trip, while `weights` is written as an object.
  engine::OrderedMap<std::string, int> order;
  Inner inner;
  std::vector<Inner> inners;
  std::shared_ptr<Inner> shared;
  std::shared_ptr<Animal> pet;

  // Getter and setter share one name, and the registration passes &B::secret for both;
  // Property<int> gives the type that selects each overload.
  int secret() const { return secret_; }
  void secret(int v) { secret_ = v; }

 private:
  int secret_ = 0;
};

// Shares level, title, ids, inner and owner with Target. `extra` exists only here and `onlyHere`
// only there, so a copy meets a name missing on either side.
struct Source : engine::Reflected {
  int level = 0;
  std::string title;
  std::vector<int> ids;
  Inner inner;
  float extra = 0;
  engine::Ref<engine::GameObject> owner;
};
struct Target : engine::Reflected {
  int level = 0;
  std::string title;
  std::vector<int> ids;
  Inner inner;
  bool onlyHere = true;
  engine::Ref<engine::GameObject> owner;
};
// Has the name `level` in common with Target, but holds a text where Target holds an integer.
struct WrongShape : engine::Reflected {
  std::string level = "high";
};

}  // namespace ftest

ENGINE_REGISTER_ENUM(ftest::Kind, {{"None", 0}, {"Small", 1}, {"Large", 10}});
// Fields that are not listed here are unknown to the reader: {"c": 1} for an Inner is an error.
// `void` stands where a derived class names its base.
ENGINE_REGISTER(ftest::Inner, void) {
  t.Field("a", &ftest::Inner::a);
  t.Field("b", &ftest::Inner::b);
}
ENGINE_REGISTER(ftest::Animal, void) { t.Field("name", &ftest::Animal::name); }
// Lists only its own field. `name` comes from the base named here, and is written before `barks`.
ENGINE_REGISTER(ftest::Dog, ftest::Animal) { t.Field("barks", &ftest::Dog::barks); }
ENGINE_REGISTER(ftest::Box, void) {
  using B = ftest::Box;
  t.Field("flag", &B::flag).Field("i8", &B::i8).Field("u8", &B::u8).Field("u32", &B::u32).Field("i64", &B::i64);
  t.Field("f", &B::f).Field("d", &B::d).Field("s", &B::s).Field("kind", &B::kind);
  t.Field("v2", &B::v2).Field("v3", &B::v3).Field("v4", &B::v4).Field("q", &B::q).Field("c", &B::c);
  t.Field("r", &B::r).Field("curve", &B::curve).Field("grad", &B::grad);
  t.Field("ints", &B::ints).Field("bools", &B::bools).Field("weights", &B::weights).Field("order", &B::order);
  t.Field("fixed", &B::fixed).Field("pair", &B::pair);
  t.Field("inner", &B::inner).Field("inners", &B::inners).Field("shared", &B::shared).Field("pet", &B::pet);
  // Private visibility is recorded with the field but does not keep it out of the serialized form:
  // the case for "secret" reads 5 and writes 5.
  t.Property<int>("secret", &B::secret, &B::secret, engine::Visibility::Private);
}
ENGINE_REGISTER(ftest::Source, void) {
  using S = ftest::Source;
  t.Field("level", &S::level).Field("title", &S::title).Field("ids", &S::ids).Field("inner", &S::inner);
  t.Field("extra", &S::extra).Field("owner", &S::owner);
}
ENGINE_REGISTER(ftest::Target, void) {
  using T = ftest::Target;
  t.Field("level", &T::level).Field("title", &T::title).Field("ids", &T::ids).Field("inner", &T::inner);
  t.Field("onlyHere", &T::onlyHere).Field("owner", &T::owner);
}
ENGINE_REGISTER(ftest::WrongShape, void) { t.Field("level", &ftest::WrongShape::level); }

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// A row of the table: the field to set, the JSON text to read into it, and the expected result.
struct FieldCase {
  const char* field;
  const char* in;
  const char* out;  // the field as written back, or "!" + part of the error
};

// Each row reads a document holding one field into a fresh Box. A good value must then come back
// in its normal written form, which may differ from the input; a bad one must raise an error that
// names the place.
TEST(ReflectFields, ReadAndWriteEachKind) {
  // Some rows show a normal form. 2.0 is whole and fits an int8, so it becomes 2, but 2.5 is
  // refused instead of cut. The float 0.1 must be written as 0.1, not as its widened value
  // 0.10000000149. A quaternion is written as degrees even when four components were read. A
  // colour such as [0.1, 0.2, 0.3], where 0.1 × 255 = 25.5 fits no byte, comes back as four
  // numbers with alpha 1. An OrderedMap read from an object takes the keys in sorted order.
  const FieldCase cases[] = {
      {"flag", "true", "true"},
      {"flag", "1", "!.flag: expected true or false, got 1"},
      {"i8", "-128", "-128"},
      {"i8", "128", "!.i8: 128 is out of range [-128, 127]"},
      {"i8", "2.0", "2"},
      {"i8", "2.5", "!expected an integer, got 2.5"},
      {"u8", "-1", "!out of range [0, 255]"},
      {"u32", "4294967295", "4294967295"},
      {"i64", "-9223372036854775808", "-9223372036854775808"},
      // Written loosely: 2^63 is one past the top, where a cast would be undefined.
      {"i64", "-9223372036854775808.0", "-9223372036854775808"},
      {"i64", "9223372036854775808.0", "!out of range"},
      {"u32", "4294967296.0", "!out of range [0, 4294967295]"},
      {"f", "0.1", "0.1"},
      {"f", "\"Infinity\"", "\"Infinity\""},
      {"f", "\"lots\"", "!expected a number"},
      {"d", "0.1", "0.1"},
      {"s", "\"hi\"", "\"hi\""},
      {"s", "3", "!.s: expected a text"},
      {"kind", "\"Large\"", "\"Large\""},
      {"kind", "1", "\"Small\""},
      {"kind", "7", "7"},
      {"kind", "\"Huge\"", "!unknown Kind value 'Huge' (one of: None, Small, Large)"},
      {"v2", "[1, 2]", "[1, 2]"},
      {"v2", "[1]", "!expected [x, y]"},
      {"v3", "[1, 2, \"a\"]", "!.v3[2]: expected a number"},
      {"v4", "[1, 2, 3, 4]", "[1, 2, 3, 4]"},
      {"q", "[0, 90, 0]", "[0, 90, 0]"},
      {"q", "[0, 0, 0, 1]", "[0, 0, 0]"},
      {"q", "[0.5, 0.5, 0.5, 0.5]", "[0, 90, 90]"},
      {"q", "[0.1, 0.2]", "![x, y, z] degrees or [x, y, z, w]"},
      {"c", "\"#FF000080\"", "\"#FF000080\""},
      {"c", "\"red\"", "\"#FF0000FF\""},
      {"c", "[0.1, 0.2, 0.3]", "[0.1, 0.2, 0.3, 1]"},
      {"c", "\"nope\"", "!expected a colour"},
      {"r", "[1, 2, 3, 4]", "[1, 2, 3, 4]"},
      {"curve", R"({"keys": [[0, 0], [1, 1, 2, "Infinity"]], "post": "Loop"})",
       R"({"keys": [[0, 0], [1, 1, 2, "Infinity"]], "post": "Loop"})"},
      {"curve", R"({"keys": [[0, 0]], "pre": "Sideways"})", "!.curve.pre: expected \"Clamp\", \"Loop\" or \"PingPong\""},
      {"curve", R"({"keys": [[0]]})", "!.curve.keys[0]: expected [time, value]"},
      {"curve", R"({"kays": []})", "!.curve.kays: unknown key"},
      {"grad", R"({"colors": [[0, "#FF0000FF"], [1, "#0000FFFF"]], "alphas": [[0, 1], [1, 0.5]], "mode": "Fixed"})",
       R"({"colors": [[0, "#FF0000FF"], [1, "#0000FFFF"]], "alphas": [[0, 1], [1, 0.5]], "mode": "Fixed"})"},
      {"grad", R"({"mode": "Smooth"})", "!.grad.mode: expected \"Blend\" or \"Fixed\""},
      {"ints", "[1, 2, 3]", "[1, 2, 3]"},
      {"ints", "[1, \"x\"]", "!.ints[1]: expected an integer"},
      {"ints", "{}", "!expected an array"},
      {"bools", "[true, false]", "[true, false]"},
      {"fixed", "[4, 5, 6]", "[4, 5, 6]"},
      {"fixed", "[4]", "[4, 0, 0]"},
      {"fixed", "[1, 2, 3, 4]", "!.fixed: 4 items for 3 slots"},
      {"fixed", "[1, \"x\"]", "!.fixed[1]: expected an integer"},
      {"pair", R"([{"a": 7}])", R"([{"a": 7, "b": "x"}, {"a": 1, "b": "x"}])"},
      {"weights", R"({"a": 0.5, "b": 2})", R"({"a": 0.5, "b": 2})"},
      {"weights", R"({"a": "x"})", "!.weights[\"a\"]: expected a number"},
      {"order", R"([["z", 1], ["a", 2]])", R"([["z", 1], ["a", 2]])"},
      {"order", R"({"b": 1, "a": 2})", R"([["a", 2], ["b", 1]])"},
      {"order", R"([["z", "x"]])", "!.order[\"z\"]: expected an integer"},
      {"inner", R"({"a": 5})", R"({"a": 5, "b": "x"})"},
      {"inner", R"({"c": 1})", "!.inner.c: unknown field"},
      {"inners", R"([{"b": "y"}])", R"([{"a": 1, "b": "y"}])"},
      {"shared", "null", "null"},
      {"shared", R"({"a": 2})", R"({"a": 2, "b": "x"})"},
      {"pet", R"({"$type": "Dog", "name": "rex", "barks": 3})", R"({"$type": "ftest::Dog", "name": "rex", "barks": 3})"},
      {"pet", R"({"name": "cat"})", R"({"name": "cat"})"},
      {"pet", R"({"$type": "Inner"})", "!.pet.$type: 'Inner' is not a registered Animal"},
      {"secret", "5", "5"},
      {"nothing", "5", "!.nothing: unknown field"},
  };
  const engine::TypeInfo& type = engine::registry::Of<ftest::Box>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.in);
    ftest::Box box;
    engine::ReadContext rctx;
    // The double braces make an object with one member; the other fields of the Box are not
    // mentioned and keep their defaults.
    json doc = {{c.field, json::parse(c.in)}};
    std::string expect = c.out;
    // No JSON text begins with '!', so the mark cannot be confused with an expected value.
    if (expect[0] == '!') {
      try {
        engine::ReadFields(type, &box, doc, rctx);
        // Without this a row whose error never comes would pass silently. Exceptions of other
        // types are not caught and fail the test.
        ADD_FAILURE() << "no error";
      } catch (const engine::ReflectError& e) {
        EXPECT_THAT(e.what(), HasSubstr(expect.substr(1)));
      }
      continue;
    }
    engine::ReadFields(type, &box, doc, rctx);
    engine::WriteContext wctx;
    json out;
    // Writes the whole Box, though only the field under test is compared.
    engine::WriteFields(type, &box, out, wctx);
    // Compares parsed values, so spacing and the order of object keys don't matter, and 1 equals
    // 1.0.
    EXPECT_EQ(out[c.field], json::parse(expect)) << out[c.field].dump();
  }
}

TEST(ReflectFields, PropertiesAndTypedAccessGoThroughTheAccessors) {
  const engine::TypeInfo& type = engine::registry::Of<ftest::Box>();
  const engine::FieldInfo* secret = type.FindField("secret");
  ASSERT_NE(secret, nullptr);
  EXPECT_EQ(secret->visibility, engine::Visibility::Private);
  EXPECT_EQ(secret->typeName, "int32");
  ftest::Box box;
  // The std::any must hold exactly the field's type. 9 is an int and is accepted; 9.0 below is a
  // double and throws, since nothing is converted here.
  secret->set(&box, std::any(9));
  EXPECT_EQ(box.secret(), 9);
  EXPECT_EQ(std::any_cast<int>(secret->get(&box)), 9);
  EXPECT_THROW(secret->set(&box, std::any(9.0)), engine::ReflectError);
  // Type names are composed from simple names, without the namespace.
  EXPECT_EQ(type.FindField("pet")->typeName, "shared_ptr<Animal>");
  EXPECT_EQ(type.FindField("weights")->typeName, "map<string,float>");
}

TEST(ReflectFields, JsonCopyMatchesFieldsByName) {
  auto* owner = engine::GameObject::Create("Owner");
  ftest::Source src;
  src.level = 7;
  src.title = "seven";
  src.ids = {1, 2};
  src.inner.b = "deep";
  src.extra = 1.5f;
  src.owner = owner;

  // 1.5 is exact in binary, so the float compares equal to the double literal.
  json j = engine::ToJson(src);
  EXPECT_EQ(j["level"], 7);
  EXPECT_EQ(j["extra"], 1.5);

  // `extra` has no counterpart in Target and is dropped without an error, although a plain
  // ReadFields refuses an unknown name.
  auto copy = engine::CopyData<ftest::Target>(src);
  EXPECT_EQ(copy->level, 7);
  EXPECT_EQ(copy->title, "seven");
  EXPECT_EQ(copy->ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(copy->inner.b, "deep");
  EXPECT_TRUE(copy->onlyHere);  // absent from the source: keeps its default
  // The reference is carried over as the same object; the GameObject itself is not duplicated.
  EXPECT_EQ(copy->owner.get(), owner);

  // Same name, another shape: an error that names the field.
  try {
    engine::CopyData<ftest::Target>(ftest::WrongShape{});
    ADD_FAILURE() << "no error";
  } catch (const engine::ReflectError& e) {
    EXPECT_THAT(e.what(), HasSubstr(".level: expected an integer"));
  }
  // A destroyed reference copies as null.
  engine::Object::DestroyImmediate(owner);
  // `src` still holds its reference to the destroyed object, and the copy must neither fail nor
  // bring the old pointer along.
  EXPECT_EQ(engine::CopyData<ftest::Target>(src)->owner.get(), nullptr);

  // Derives from Reflected but has no registration, so there is no field list to write from, and
  // that is an error instead of an empty object.
  struct Unregistered : engine::Reflected {};
  EXPECT_THROW(engine::ToJson(Unregistered{}), engine::ReflectError);
  // There is no fixture here, so the test clears the engine's state itself.
  engine::ResetEngine();
}

}  // namespace
