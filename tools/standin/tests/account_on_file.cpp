#include "tools/standin/tests/account_on_file.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

#include "net/srp6.h"
#include "proto/logic.pb.h"

namespace varel::standin::loopback {

using namespace std::chrono_literals;
using game::SRP6;
namespace fs = std::filesystem;

namespace {
// Register and Restart put this key into the sessions and Connect proves the logon with it; if the
// two sides differed, the proof would not match.
const game::Bytes kSessionKey = {1, 2, 3, 4, 5, 6, 7, 8};
}  // namespace

game::Srp6Group ClientGroup() {
  return GroupFromSettingsFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/ScriptableObjects/GameSetting.asset");
}

// The group is shared by the whole process, so it has to be set before Register works out a
// verifier, and it is cleared again so that the next test does not inherit it.
ClientGroupTest::ClientGroupTest() { SRP6::SetGroup(ClientGroup()); }
ClientGroupTest::~ClientGroupTest() { SRP6::ClearGroup(); }

// Named by the process and the test, so that executables run side by side and a test's leftovers are its own.
OwnFolder::OwnFolder()
    : path(fs::path(::testing::TempDir()) /
           ("standin-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
            ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
  // A process id can come round again, so a folder of the same name may still be there. A failure
  // here throws, while the destructor below takes an error code and goes on.
  fs::remove_all(path);
  fs::create_directories(path);
}
OwnFolder::~OwnFolder() {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// An unreadable file gives an empty string, the same as an empty one.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The server speaks first: its key seed goes into the proof together with the client's seed, so
// the ask must be read before the proof is made. The seed sent and the seed hashed must be the
// same, here 7. The result is returned unchecked, which lets a test expect a refusal.
int ProveLogon(RawClient& c, uint32_t account, const std::string& name, const game::Bytes& key) {
  const auto ask = c.ExpectMessage<l2c_logon_ask>(LOGIC_MSG_L2C_LOGON_ASK);
  c2l_logon_proof proof;
  proof.set_account_id(account);
  proof.set_username(SRP6::Ascii(name, true));
  proof.set_client_seed(7);
  proof.set_proof(SRP6::LogicProof(name, 7, ask.key_seed(), key));
  c.SendMessage(LOGIC_MSG_C2L_LOGON_PROOF, proof);
  return c.ExpectMessage<l2c_logon_rep>(LOGIC_MSG_L2C_LOGON_REP).result();
}

// Reading on to the ready message leaves it out of the replies to the first request. A failed
// logon is noted as a test failure but does not stop the function.
std::unique_ptr<RawClient> LogicLogon(uint16_t port, uint32_t account, const std::string& name,
                                      const game::Bytes& key) {
  auto c = std::make_unique<RawClient>(port);
  EXPECT_EQ(ProveLogon(*c, account, name, key), COR_OK) << name;
  c->Expect(LOGIC_MSG_L2C_READY);
  return c;
}

// The player's state is set before the client connects, so the logon already finds it; an empty
// `player` leaves the account as registered. A failed ASSERT only leaves this function, with `c`
// still empty.
void AccountOnFile::Open(const std::string& player) {
  Close();
  fs::remove(file);
  s = std::make_unique<StandIn>(file);
  s->SetDevelopment(development);
  s->Start();
  id = Register("kim");
  ASSERT_NE(id, 0u) << "kim registered";
  if (!player.empty()) {
    ASSERT_TRUE(s->accounts.SetPlayer("kim", player));
  }
  c = Connect();
}

void AccountOnFile::Restart() {
  c.reset();
  s->Stop();
  s.reset();
  s = std::make_unique<StandIn>(file);
  s->SetDevelopment(development);
  s->Start();
  for (const Account& account : s->accounts.All())
    if (!account.resident) s->sessions.Put(account.id, {account.name, kSessionKey});
  c = Connect();
}

// Does nothing where nothing is open, so Open can call it first.
void AccountOnFile::Close() {
  c.reset();
  if (s) s->Stop();
  s.reset();
  other.reset();  // after the stand-in, whose end leaves another holder's lock file alone
}

// The session is filed under the id, which is known only once the account is added. Returns 0 when
// the account cannot be found afterwards, which Open takes as failure.
uint32_t AccountOnFile::Register(const std::string& name) {
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  EXPECT_TRUE(s->accounts.Add(name, reg.salt, reg.verifier)) << name;
  const auto account = s->accounts.Find(name);
  if (!account) return 0;
  s->sessions.Put(account->id, {name, kSessionKey});
  return account->id;
}

// The name must be registered already, as the account found is used without a test.
std::unique_ptr<RawClient> AccountOnFile::Connect(const std::string& name) {
  return LogicLogon(s->logic.Port(), s->accounts.Find(name)->id, name, kSessionKey);
}

void AccountOnFile::TakeTheFile() {
  fs::remove(file + ".lock");
  other.emplace(file);
}

// The counter is shared by all clients and fixtures of the process: op1, op2 and so on, whoever
// asks.
std::vector<game::Envelope> AccountOnFile::Ask(int request, const std::string& body, RawClient& on) {
  // Each ask its own op id, as the client's: a second under one op id would be a copy, answered and not acted on.
  static std::atomic<int> asked{0};
  on.Send(request, body, "op" + std::to_string(++asked));
  return on.ReadToEcho();
}

std::vector<game::Envelope> AccountOnFile::Ask(int request, const google::protobuf::Message& message,
                                               RawClient& on) {
  return Ask(request, message.SerializeAsString(), on);
}

std::string AccountOnFile::State() const { return s->accounts.Find("kim")->player; }

c2l_story_start StoryStart(int stage) {
  c2l_story_start m;
  m.set_stage_id(stage);
  return m;
}
// Settlement 1 goes with a combat result, while StoryRead below sends 2 with the nodes and the
// count of actions read.
c2l_story_result StoryWon(int stage, std::vector<int> stars, std::vector<int> team) {
  c2l_story_result m;
  m.set_stage_id(stage);
  m.set_settlement(1);
  m.mutable_combate_result()->set_win(true);
  for (int star : stars) m.mutable_combate_result()->add_stars(star);
  for (int member : team) m.mutable_combate_result()->add_phalanx(member);
  return m;
}
c2l_story_result StoryRead(int stage, std::vector<int> nodes, int count) {
  c2l_story_result m;
  m.set_stage_id(stage);
  m.set_settlement(2);
  m.set_plot_complete(true);
  m.set_finshed_count(count);
  for (int node : nodes) m.add_nodes(node);
  return m;
}
c2l_daily_start DailyStart(int stage) {
  c2l_daily_start m;
  m.set_daily_id(stage);
  return m;
}
// The team is always the single member 1.
c2l_daily_result DailyWon(int stage, std::vector<int> stars) {
  c2l_daily_result m;
  m.set_daily_id(stage);
  for (int star : stars) m.add_stars(star);
  m.add_phalanx(1);
  return m;
}
c2l_single_combat_start SingleStart(int stage) {
  c2l_single_combat_start m;
  m.set_stage_id(stage);
  return m;
}
c2l_single_combat_result SingleWon(int stage) {
  c2l_single_combat_result m;
  m.set_stage_id(stage);
  m.set_result(true);
  return m;
}
c2l_multi_tower_start MultiStart(int stage) {
  c2l_multi_tower_start m;
  m.set_stage_id(stage);
  return m;
}
// Reports one fighter, marked alive whatever `hp` is, even at 0.
c2l_multi_tower_result MultiWon(int stage, int role, float hp) {
  c2l_multi_tower_result m;
  m.set_stage_id(stage);
  m.set_result(true);
  auto* fighter = m.add_role_info();
  fighter->set_role_id(role);
  fighter->set_is_alive(true);
  fighter->set_hp(hp);
  return m;
}
// The pieces go out in the order given, repeats included.
c2l_minigame_cloth_star HandIn(int challenge, std::vector<int> pieces) {
  c2l_minigame_cloth_star m;
  m.set_id(challenge);
  for (int piece : pieces) m.add_cloth_id(piece);
  return m;
}
c2l_equip_outfits Wearing(int character, int dress) {
  c2l_equip_outfits m;
  auto* outfit = m.add_char_outfits();
  outfit->set_character_id(character);
  outfit->set_first_dress(dress);
  return m;
}
c2l_upd_phalanx Joining(int character) {
  c2l_upd_phalanx m;
  auto* op = m.add_op_info();
  op->set_id(character);
  op->set_inphalanx(true);
  return m;
}

}  // namespace varel::standin::loopback
