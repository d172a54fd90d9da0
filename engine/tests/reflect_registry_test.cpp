// The registry: lookups, bases, creation, method calls by name with argument conversion, typed access.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/reflect/json_copy.h"
#include "engine/reflect/register.h"

namespace rtest {

enum class Mood { Calm = 0, Angry = 5 };
// Has no ENGINE_REGISTER_ENUM on purpose. The type entry test registers it by hand, and a second
// registration would be an error.
enum class Walked { One = 1 };

// The pure virtual method makes it impossible to create, yet it can still be registered and own a
// field.
class Shape : public engine::Reflected {
 public:
  virtual double Area() const = 0;
  std::string label = "shape";
};

class Square : public Shape {
 public:
  double Area() const override { return side * side; }
  float side = 1;
};

// Registered without its own entry: GetType() can't tell it.
class Unlisted : public Square {};

// A concrete class that still counts as abstract for the registry, because Create() has no value
// to give its constructor.
class NoDefault : public engine::Reflected {
 public:
  explicit NoDefault(int v) : v(v) {}
  int v;
};

namespace a {
// The two Twins differ only in namespace, which makes the simple name "Twin" ambiguous.
struct Twin : engine::Reflected {};
}  // namespace a
namespace b {
struct Twin : engine::Reflected {};
}  // namespace b

// Records what each method received.
class Probe : public engine::Component {
 public:
  // Every method appends its name, the value where it takes one, and a semicolon. Comparing the
  // whole text therefore proves both which method ran and that it ran once, with the value after
  // conversion.
  std::string log;
  void Ping() { log += "ping;"; }
  void Int(int v) { log += "int:" + std::to_string(v) + ";"; }
  void Long(int64_t v) { log += "long:" + std::to_string(v) + ";"; }
  void Float(float v) { log += "float:" + fmt::format("{}", v) + ";"; }
  void Double(double v) { log += "double:" + fmt::format("{}", v) + ";"; }
  void Bool(bool v) { log += std::string("bool:") + (v ? "true" : "false") + ";"; }
  void Text(const std::string& v) { log += "text:" + v + ";"; }
  void View(std::string_view v) { log += "view:" + std::string(v) + ";"; }
  void Feel(Mood m) { log += "mood:" + std::to_string(static_cast<int>(m)) + ";"; }
  void Obj(engine::Object* o) { log += "obj:" + std::string(o ? o->name() : "null") + ";"; }
  void Probed(engine::Ref<Probe> p) { log += "probe:" + std::string(p ? "set" : "null") + ";"; }
  void Sq(Square* s) { log += "square:" + std::string(s ? fmt::format("{}", s->side) : "null") + ";"; }
  // A null pointer would be recorded as -1, which no square in these tests has as its side.
  void SharedSq(std::shared_ptr<Square> s) { log += "shared:" + fmt::format("{}", s ? s->side : -1.0f) + ";"; }
  // A method with a result can be registered too. Invoke's own bool tells whether a method was
  // found, not what it returned.
  int Returns() { log += "returns;"; return 3; }

 private:
  void Hidden() { log += "hidden;"; }
  // Gives the registration access to private members; without it, &P::Hidden could not be named
  // outside the class.
  ENGINE_REFLECT(Probe)
};

// Adds one method to those of Probe, for lookups that must go on into the base class.
class SubProbe : public Probe {
 public:
  void Own() { log += "own;"; }
};

}  // namespace rtest

// A value may be given as the enumerator or as its number.
ENGINE_REGISTER_ENUM(rtest::Mood, {{"Calm", rtest::Mood::Calm}, {"Angry", 5}});

ENGINE_REGISTER(rtest::Shape, void) { t.Field("label", &rtest::Shape::label); }
ENGINE_REGISTER(rtest::Square, rtest::Shape) { t.Field("side", &rtest::Square::side); }
ENGINE_REGISTER(rtest::NoDefault, void) { t.Field("v", &rtest::NoDefault::v); }
// Registering a second class with the same simple name is allowed, as long as the full names
// differ.
ENGINE_REGISTER(rtest::a::Twin, void) {}
ENGINE_REGISTER(rtest::b::Twin, void) {}
ENGINE_REGISTER(rtest::Probe, engine::Component) {
  using P = rtest::Probe;
  t.Method("Ping", &P::Ping);
  t.Method("Int", &P::Int);
  t.Method("Long", &P::Long);
  t.Method("Float", &P::Float);
  t.Method("Double", &P::Double);
  t.Method("Bool", &P::Bool);
  t.Method("Text", &P::Text);
  t.Method("View", &P::View);
  t.Method("Feel", &P::Feel);
  t.Method("Obj", &P::Obj);
  t.Method("Probed", &P::Probed);
  t.Method("Sq", &P::Sq);
  t.Method("SharedSq", &P::SharedSq);
  t.Method("Returns", &P::Returns);
  // Private visibility is only a recorded property: Invoke still calls the method, as the last row
  // of the table shows.
  t.Method("Hidden", &P::Hidden, engine::Visibility::Private);
}
ENGINE_REGISTER(rtest::SubProbe, rtest::Probe) { t.Method("Own", &rtest::SubProbe::Own); }

namespace {

using engine::ReflectError;
using engine::registry::Find;
using ::testing::HasSubstr;

class ReflectRegistry : public ::testing::Test {
 protected:
  // Clears the objects a test created. The registered types have to survive it, since each test
  // looks them up again.
  void TearDown() override { engine::ResetEngine(); }
};

TEST_F(ReflectRegistry, FindsTypesByNameAndCppType) {
  // There is one TypeInfo for each class, so the lookups by simple name, full name and C++ type
  // are compared by address.
  const engine::TypeInfo* sq = Find("Square");
  ASSERT_NE(sq, nullptr);
  EXPECT_EQ(sq, Find("rtest::Square"));
  EXPECT_EQ(sq, Find(std::type_index(typeid(rtest::Square))));
  EXPECT_EQ(sq, &engine::registry::Of<rtest::Square>());
  EXPECT_EQ(sq->name(), "Square");
  EXPECT_EQ(sq->fullName(), "rtest::Square");
  EXPECT_EQ(sq->base(), Find("Shape"));
  EXPECT_TRUE(sq->IsA(*Find("Shape")));
  EXPECT_FALSE(Find("Shape")->IsA(*sq));

  // A shared simple name answers null; the full names still work.
  EXPECT_EQ(Find("Twin"), nullptr);
  EXPECT_EQ(engine::registry::FindAll("Twin").size(), 2u);
  EXPECT_NE(Find("rtest::a::Twin"), nullptr);
  EXPECT_NE(Find("rtest::a::Twin"), Find("rtest::b::Twin"));
  EXPECT_EQ(Find("Nope"), nullptr);
  // Of() throws for a class without a registration, where Find() answers null. Being derived from
  // the registered Square doesn't help.
  EXPECT_THROW(engine::registry::Of<rtest::Unlisted>(), ReflectError);

  // The object model's own classes.
  EXPECT_TRUE(Find("RectTransform")->IsA(*Find("Transform")));
  EXPECT_TRUE(Find("Transform")->IsA(*Find("Component")));
  EXPECT_EQ(Find("Component")->base(), Find("engine::Object"));
  EXPECT_EQ(Find("Object")->base(), nullptr);

  // Every class linked in names a registered base (resolved lazily, so a typo shows only on use).
  for (const engine::TypeInfo* t : engine::registry::All()) EXPECT_NO_THROW(t->base()) << t->fullName();
}

TEST_F(ReflectRegistry, CreatesOnlyConcreteDefaultConstructibleClasses) {
  auto made = Find("Square")->Create();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), Find("Square"));
  // Create() hands back a pointer to the common base, hence the cast. The side of 1 shows that the
  // default constructor ran.
  EXPECT_EQ(dynamic_cast<rtest::Square*>(made.get())->side, 1.0f);

  // Shape has a pure virtual method and NoDefault lacks a default constructor; the engine's own
  // three base classes refuse creation as well.
  for (const char* name : {"Shape", "NoDefault", "Component", "Transform", "Object"}) {
    EXPECT_TRUE(Find(name)->IsAbstract()) << name;
    EXPECT_THROW(Find(name)->Create(), ReflectError) << name;
  }
  // A component comes out unattached.
  auto probe = Find("Probe")->Create();
  EXPECT_EQ(dynamic_cast<engine::Component*>(probe.get())->gameObject(), nullptr);

  rtest::Unlisted unlisted;
  // Null, not Square's TypeInfo: the answer goes by the exact class and doesn't settle for the
  // nearest registered base.
  EXPECT_EQ(unlisted.GetType(), nullptr);
}

TEST_F(ReflectRegistry, FieldsComeRootFirstAndAreFoundThroughBases) {
  const auto* sq = Find("Square");
  std::vector<std::string> names;
  // The base class's fields come first: Shape's label, then Square's own side.
  sq->ForEachField([&](const engine::FieldInfo& f) { names.push_back(f.name + ":" + f.typeName); });
  EXPECT_THAT(names, ::testing::ElementsAre("label:string", "side:float"));
  const engine::FieldInfo* label = sq->FindField("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->owner, Find("Shape"));
  EXPECT_EQ(sq->FindField("nope"), nullptr);

  rtest::Square s;
  // The field belongs to Shape, so its accessor expects a Shape pointer. The owner's Cast makes
  // that of the Square; passing the address of a derived object unconverted is not right in
  // general.
  label->set(label->owner->Cast(&s), std::any(std::string("box")));
  EXPECT_EQ(s.label, "box");
  EXPECT_EQ(std::any_cast<std::string>(label->get(label->owner->Cast(&s))), "box");
  // Typed access doesn't convert: an int for a string field is an error.
  EXPECT_THROW(label->set(label->owner->Cast(&s), std::any(3)), ReflectError);
}

// An empty `arg` means that no argument is passed, which is itself an error for a method that
// needs one.
struct InvokeCase {
  const char* method;
  std::any arg;
  const char* expect;  // the probe's log, or "!" + part of the error
};

TEST_F(ReflectRegistry, InvokeConvertsArguments) {
  auto* go = engine::GameObject::Create("Holder");
  auto* probe = go->AddComponent<rtest::Probe>();
  // Sits on the same GameObject as `probe`. Passed as a plain Component pointer it still converts
  // to Ref<Probe>, because the object's actual class decides.
  auto* other = go->AddComponent<rtest::SubProbe>();
  auto square = std::make_shared<rtest::Square>();
  square->side = 2.5f;
  // Numbers convert among each other, cutting toward zero: 2.9 becomes 2 and -2.9 becomes -2. For
  // a bool, 0.5 is true, so it is not cut to 0 first. The 5000000000 row uses Long because an
  // int32 ends at 2147483647. Text never becomes a number, nor a number text. A shared_ptr can be
  // passed where a raw pointer is wanted, but not the reverse, as a raw pointer doesn't tell who
  // owns the object.
  const InvokeCase cases[] = {
      {"Ping", {}, "ping;"},
      {"Ping", std::any(1), "!Probe.Ping: takes no argument"},
      {"Int", std::any(7), "int:7;"},
      {"Int", std::any(int64_t{-9}), "int:-9;"},
      {"Int", std::any(2.9f), "int:2;"},
      {"Int", std::any(-2.9), "int:-2;"},
      {"Int", std::any(true), "int:1;"},
      {"Int", std::any(uint8_t{200}), "int:200;"},
      {"Long", std::any(5'000'000'000.0), "long:5000000000;"},
      {"Int", std::any(std::string("7")), "!Probe.Int: an argument of type string does not convert to int32"},
      {"Int", {}, "!Probe.Int: needs an argument"},
      {"Float", std::any(3), "float:3;"},
      {"Double", std::any(0.25f), "double:0.25;"},
      {"Bool", std::any(0), "bool:false;"},
      {"Bool", std::any(0.5), "bool:true;"},
      {"Text", std::any("literal"), "text:literal;"},
      {"Text", std::any(std::string("str")), "text:str;"},
      {"Text", std::any(std::string_view("sv")), "text:sv;"},
      {"View", std::any(std::string("v")), "view:v;"},
      {"Text", std::any(1), "!does not convert to string"},
      {"Feel", std::any(5), "mood:5;"},
      {"Obj", std::any(static_cast<engine::Object*>(go)), "obj:Holder;"},
      {"Obj", std::any(go), "obj:Holder;"},
      {"Obj", std::any(engine::Ref<rtest::Probe>(probe)), "obj:Holder;"},
      {"Obj", std::any(nullptr), "obj:null;"},
      {"Probed", std::any(static_cast<engine::Component*>(other)), "probe:set;"},
      {"Probed", std::any(engine::Ref<engine::GameObject>(go)), "!does not convert to Probe"},
      {"Sq", std::any(square), "square:2.5;"},
      {"Sq", std::any(square.get()), "square:2.5;"},
      {"SharedSq", std::any(square), "shared:2.5;"},
      {"SharedSq", std::any(square.get()), "!shared_ptr<Square>"},
      {"Obj", std::any(square), "!does not convert to Object"},
      {"Returns", {}, "returns;"},
      {"Hidden", {}, "hidden;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " -> " + c.expect);
    // The same probe serves every row, so its log must start empty each time.
    probe->log.clear();
    std::string expect = c.expect;
    if (expect[0] == '!') {
      try {
        engine::registry::Invoke(*probe, c.method, c.arg);
        ADD_FAILURE() << "no error";
      } catch (const ReflectError& e) {
        EXPECT_THAT(e.what(), HasSubstr(expect.substr(1)));
      }
    } else {
      EXPECT_TRUE(engine::registry::Invoke(*probe, c.method, c.arg));
      EXPECT_EQ(probe->log, expect);
    }
  }
  // Through the bases; unknown names and unregistered classes answer false.
  EXPECT_TRUE(engine::registry::Invoke(*other, "Own"));
  EXPECT_TRUE(engine::registry::Invoke(*other, "Ping"));
  EXPECT_EQ(other->log, "own;ping;");
  // The search goes from a class to its bases, never down to derived classes.
  EXPECT_FALSE(engine::registry::Invoke(*probe, "Own"));
  rtest::Unlisted unlisted;
  EXPECT_FALSE(engine::registry::Invoke(unlisted, "Area"));

  const engine::MethodInfo* m = Find("SubProbe")->FindMethod("Text");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->arg, engine::ArgKind::String);
  // The owner is the class that registered the method, even when the search began at SubProbe.
  EXPECT_EQ(m->owner, Find("Probe"));
  EXPECT_EQ(Find("Probe")->FindMethod("Hidden")->visibility, engine::Visibility::Private);
}

// The walk of a module's registrations: each entry once, however many walkers meet it (an executable over
// static libraries has one section for all of them), and a failed registration is the start-up's error.
TEST(TypeEntries, AWalkRegistersEachEntryOnceAndThrowsOnAFailure) {
  // Static, so that the entries' functions can count their runs without capturing anything.
  static int calls = 0;
  static const engine::TypeEntry entries[] = {
      {"rtest::Walked",
       [] {
         ++calls;
         engine::registry::RegisterEnum(typeid(rtest::Walked), "rtest::Walked", {{"One", 1}});
       }},
      // Registered by this file's own entry already.
      {"rtest::Mood",
       [] {
         ++calls;
         // The empty name list doesn't matter: the enum itself is already known, and that is the
         // error.
         engine::registry::RegisterEnum(typeid(rtest::Mood), "rtest::Mood", {});
       }},
  };
  EXPECT_EQ(engine::registry::AddTypeEntries(nullptr, nullptr), 0);  // a module without registrations
  const size_t enums = engine::registry::EnumCount();
  // The range excludes its end, so entries + 1 covers the first entry only. The result is the
  // number of entries run by this walk.
  EXPECT_EQ(engine::registry::AddTypeEntries(entries, entries + 1), 1);
  ASSERT_NE(engine::registry::EnumName(typeid(rtest::Walked)), nullptr);
  EXPECT_EQ(*engine::registry::EnumName(typeid(rtest::Walked)), "Walked");
  // The second walk finds the entry done. Were its function run again, registering Walked twice
  // would throw.
  EXPECT_EQ(engine::registry::AddTypeEntries(entries, entries + 1), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(engine::registry::EnumCount(), enums + 1);
  try {
    // The first entry is skipped and the second one runs and fails, which brings `calls` from 1 to
    // 2.
    engine::registry::AddTypeEntries(entries, entries + 2);
    ADD_FAILURE() << "no error";
  } catch (const ReflectError& e) {
    // The walk puts its own words before the registry's error, so the message says both when and
    // what failed.
    EXPECT_THAT(e.what(), HasSubstr("type registration failed: enum rtest::Mood is registered twice"));
  }
  EXPECT_EQ(calls, 2);
}

}  // namespace
