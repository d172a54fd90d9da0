// The workshop's growth requests on the stand-in: each changes the account's outfits, items and gold, pushes
// the changes before its reply, and answers a request it cannot pay with the shortage code, changing nothing.
#include <optional>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;

// By the sample tables: items 10001 and 10002 give 60 and 120 experience, level 1 needs 100 and level 2 150;
// decomposing 30101 costs 500 gold and returns two 10001; 31101's first star asks for level 1 and nothing
// else, 30101's stages go up to 3 for nothing.
constexpr const char* kOutfitPlayer = R"({
  "initialize": {"money": "1000"},
  "items": [{"id": 10001, "count": 5}, {"id": 10002, "count": 1}],
  "equipments": [{"id": 11, "level": 1, "count": 1}, {"id": 30101, "level": 1, "count": 3},
                 {"id": 30102, "level": 2, "count": 1}, {"id": 31101, "level": 1, "count": 1}]})";

// Each test sends a request through Ask and compares Pushes() with the exact strings expected, so
// the order of the pushes is checked as well as their values.
class OutfitLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("ada", kOutfitPlayer));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
    for (int id : {LOGIC_MSG_L2C_UPD_PLAYER, LOGIC_MSG_L2C_UPD_EQUIPMENT, LOGIC_MSG_L2C_UPD_ITEM})
      net->RegisterMsgHandler(static_cast<LogicMsgID>(id),
                              NetworkManager::Handler([this](TcpClientEventArgs a) { pushes.push_back(a); }));
  }
  // The reply (nullopt for l2c_error); `pushes` holds what came before it.
  template <class M>
  std::optional<M> Ask(int request, const google::protobuf::Message& message, int reply) {
    // Cleared before sending, so that Pushes() afterwards shows this request's changes and none
    // from the one before.
    pushes.clear();
    // The base class must be named: this Ask hides the inherited one, and an unqualified call
    // would recurse.
    return StandInTest::Ask<M>(request, message, reply);
  }
  // The pushes as "id:count" for items, "outfit id:level/exp/stars/stage/count", "gold:money".
  std::vector<std::string> Pushes() const {
    std::vector<std::string> out;
    for (const auto& p : pushes) {
      if (p.msgId == LOGIC_MSG_L2C_UPD_ITEM) {
        l2c_upd_item m;
        m.ParseFromString(p.msg);
        out.push_back("item " + std::to_string(m.id()) + ":" + std::to_string(m.count()));
      } else if (p.msgId == LOGIC_MSG_L2C_UPD_EQUIPMENT) {
        l2c_upd_equipment m;
        m.ParseFromString(p.msg);
        out.push_back("outfit " + std::to_string(m.id()) + ":" + std::to_string(m.level()) + "/" +
                      std::to_string(m.exp()) + "/" + std::to_string(m.stars()) + "/" + std::to_string(m.stage()) +
                      "/" + std::to_string(m.count()));
      } else {
        // Handlers are registered for three ids, so what is neither an item nor an outfit is the
        // player push.
        l2c_upd_player m;
        m.ParseFromString(p.msg);
        out.push_back("gold:" + std::to_string(m.money()));
      }
    }
    return out;
  }
  // With no items given the message carries no consumables: star and stage requests are sent that
  // way, while a raise of experience is then refused.
  std::optional<l2c_strengthen_equipment> Strengthen(c2l_strengthen_equipment::Type type, int outfit,
                                                     std::vector<std::pair<int, int>> items = {}) {
    c2l_strengthen_equipment ask;
    ask.set_op_type(type);
    ask.set_equipment_id(outfit);
    for (auto [id, count] : items) {
      auto* c = ask.add_consumables();
      c->set_item_id(id);
      c->set_item_count(count);
    }
    return Ask<l2c_strengthen_equipment>(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, ask, LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT);
  }

  std::vector<TcpClientEventArgs> pushes;
};

using Strings = std::vector<std::string>;

TEST_F(OutfitLoopback, LevelStarAndStageUpsSpendWhatTheyNameAndKeepTheOutfit) {
  // Two 10001 and one 10002 give 2 x 60 + 120 = 240 experience and cost 240 gold, so 1000 falls to
  // 760. Level 1's 100 is passed but 100 + 150 = 250 is not, so the outfit stands at level 2. The
  // 240 is kept as a running total, not as the rest above the level.
  auto up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP, 11, {{10001, 2}, {10002, 1}});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_SUCCEED);
  EXPECT_EQ(up->equipment_id(), 11);
  EXPECT_EQ(Pushes(), (Strings{"item 10001:3", "item 10002:0", "gold:760", "outfit 11:2/240/0/0/1"}))
      << "a gold a point of experience";

  // The only 10002 went into the first raise. A shortage is still a proper reply with a result
  // code, so Ask returns a value here.
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP, 11, {{10002, 1}});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY) << "spent before";
  EXPECT_TRUE(Pushes().empty());
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP, 11);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY) << "nothing given";

  // 31101 is at level 1 as its first star asks, and the star is free, so the outfit push comes
  // alone.
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR, 31101);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_SUCCEED);
  EXPECT_EQ(Pushes(), Strings{"outfit 31101:1/0/1/0/1"});
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE, 30101);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_SUCCEED);
  EXPECT_EQ(Pushes(), Strings{"outfit 30101:1/0/0/1/3"});

  EXPECT_FALSE(Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR, 39999)) << "not held: l2c_error";
}

// 30102's first star asks for level 2, one 10001 and 1000 gold (all the account has); its second for level 4.
TEST_F(OutfitLoopback, AStarUpPaysItsStarRowsCost) {
  // One of the five 10001 and the whole 1000 gold go, leaving 4 and 0; level and experience stay
  // as they were.
  auto up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR, 30102);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_SUCCEED);
  EXPECT_EQ(Pushes(), (Strings{"item 10001:4", "gold:0", "outfit 30102:2/0/1/0/1"}));
  // The outfit is at level 2 and the second star asks for 4. Too low a level is answered with the
  // same code as missing materials.
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR, 30102);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY) << "below the cap";
  EXPECT_TRUE(Pushes().empty());
  // Four 10001 are still held, so here it is the gold that lacks: 60 points would cost 60 and
  // there is none. The item must not be spent either, hence no pushes.
  up = Strengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP, 30102, {{10001, 1}});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->result(), l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY) << "no gold for 60 points";
  EXPECT_TRUE(Pushes().empty());
}

TEST_F(OutfitLoopback, DecompositionKeepsOneCopyPaysTheCostAndGivesTheReturn) {
  auto decompose = [&](int outfit, int count) {
    c2l_sublime_equipment ask;
    auto* e = ask.add_equipments();
    e->set_equipment_id(outfit);
    e->set_equipment_count(count);
    return Ask<l2c_sublime_equipment>(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT, ask, LOGIC_MSG_L2C_SUBLIME_EQUIPMENT);
  };
  // Two of three copies go. The cost is 2 x 500 = 1000 gold, all there is, and the return is 2 x 2
  // = 4 items, so 10001 rises from 5 to 9. The outfit is pushed first, then the return, then the
  // gold.
  auto done = decompose(30101, 2);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->result(), l2c_sublime_equipment::SUBLIME_RESULT_SUCCEED);
  EXPECT_EQ(Pushes(), (Strings{"outfit 30101:1/0/0/0/1", "item 10001:9", "gold:0"}));
  // In turn: the last copy of 30101, the single copy of 11, an outfit not held, and a count of
  // zero. Each gets the shortage result in a normal reply, whereas a star up on an outfit not held
  // gets l2c_error.
  for (auto [outfit, count] : {std::pair{30101, 1}, std::pair{11, 1}, std::pair{39999, 1}, std::pair{30101, 0}}) {
    done = decompose(outfit, count);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->result(), l2c_sublime_equipment::SUBLIME_RESULT_CONSUMABLES_DEFICIENCY) << outfit << " x" << count;
    EXPECT_TRUE(Pushes().empty());
  }
}

// By the sample tables: recipe 11 (formula 110011) costs five 102001 and 2000 gold, gives back two 102001
// and 500 gold on a failure, and makes 12 on a perfect outcome and 13 on an accident; recipe 14 needs
// formula 110014.
TEST_F(OutfitLoopback, TailoringPaysTheRecipeAndFollowsTheScriptedOutcomes) {
  // Replaces the account given at log-in, so no outfits are held and each one made is pushed as
  // new with count 1. The numbers in tailorOutcomes are used up in order: 1 perfect, 3 failed, 4
  // no formula, 2 accident.
  ASSERT_TRUE(standIn->accounts.SetPlayer("ada", R"({
    "initialize": {"money": "10000"},
    "items": [{"id": 10001, "count": 5}, {"id": 102001, "count": 20}, {"id": 110011, "count": 1}],
    "tailorOutcomes": [1, 3, 4, 2]})"));
  auto tailor = [&](int recipe, int addOns) {
    c2l_synthesize_equipment ask;
    ask.set_equipment_id(recipe);
    ask.set_tailor_idx(1);
    if (addOns > 0) {
      auto* c = ask.add_consumables();
      c->set_item_id(10001);
      c->set_item_count(addOns);
    }
    return Ask<l2c_synthesize_equipment>(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT, ask, LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT);
  };
  using R = l2c_synthesize_equipment;
  // The steps share one account, so each amount builds on the rows before. For 102001: 20 - 5 =
  // 15, the failure 15 - 5 + 2 = 12, nothing spent on the scripted refusal, then 7 and 2. Gold
  // runs 8000, 8000 - 2000 + 500 = 6500, 4500, 2500. The fifth step finds the script used up and
  // gets the plain success; the sixth has two 102001 where five are needed.
  const struct {
    int recipe, addOns;
    R::Result result;
    Strings pushes;
  } steps[] = {
      {11, 1, R::SYNTHESIZE_RESULT_BIG_SUCCEED, {"item 10001:4", "item 102001:15", "gold:8000", "outfit 12:1/0/0/1/1"}},
      {11, 0, R::SYNTHESIZE_RESULT_NORMAL_FAILED, {"item 102001:12", "gold:6500"}},  // the return given
      {11, 0, R::SYNTHESIZE_RESULT_NO_FORMULA, {}},                                   // scripted
      {11, 0, R::SYNTHESIZE_RESULT_SURPRISE, {"item 102001:7", "gold:4500", "outfit 13:1/0/0/1/1"}},
      {11, 0, R::SYNTHESIZE_RESULT_NORMAL_SUCCEED, {"item 102001:2", "gold:2500", "outfit 11:1/0/0/1/1"}},  // out
      {11, 0, R::SYNTHESIZE_RESULT_CONSUMABLES_DEFICIENCY, {}},
      {11, 9, R::SYNTHESIZE_RESULT_CONSUMABLES_DEFICIENCY, {}},
      {14, 0, R::SYNTHESIZE_RESULT_NO_FORMULA, {}},  // its formula not held
      {30301, 0, R::SYNTHESIZE_RESULT_NO_FORMULA, {}},  // no recipe
  };
  for (const auto& step : steps) {
    auto made = tailor(step.recipe, step.addOns);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->result(), step.result);
    EXPECT_EQ(Pushes(), step.pushes) << step.result;
  }
}

TEST_F(OutfitLoopback, ReplacementMovesOneCopyAtATime) {
  // Each swap takes one copy of 30101 and adds one of 31201, with no item or gold pushed. Unlike
  // decomposition, it lets the last copy go too, which leaves the outfit at count 0.
  c2l_equip_replacement swap;
  swap.set_equip_first_id(30101);
  swap.set_equip_second_id(31201);
  for (const Strings& pushed : {Strings{"outfit 30101:1/0/0/0/2", "outfit 31201:1/0/0/1/1"},
                                Strings{"outfit 30101:1/0/0/0/1", "outfit 31201:1/0/0/1/2"},
                                Strings{"outfit 30101:1/0/0/0/0", "outfit 31201:1/0/0/1/3"}}) {
    auto swapped = Ask<l2c_equip_replacement>(LOGIC_MSG_C2L_EQUIP_REPLACEMENT, swap, LOGIC_MSG_L2C_EQUIP_REPLACEMENT);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->retcode(), 0);
    EXPECT_EQ(Pushes(), pushed);
  }
  auto swapped = Ask<l2c_equip_replacement>(LOGIC_MSG_C2L_EQUIP_REPLACEMENT, swap, LOGIC_MSG_L2C_EQUIP_REPLACEMENT);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->retcode(), 2) << "no copy left";
  EXPECT_TRUE(Pushes().empty());
}

}  // namespace
}  // namespace varel::standin
