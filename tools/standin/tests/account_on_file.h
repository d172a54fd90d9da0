#pragma once
// What the stand-in's loopback tests share: the client's SRP-6 group, a folder of the test's own, the logic
// logon and a request's whole answer over a raw connection, a stand-in on an accounts file with kim's account
// logged on, whose file another stand-in can take or a second run start on, and the fights' and outfits'
// requests their tables send.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic_fwd.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/servers.h"

namespace google::protobuf {
class Message;
}
// The requests' messages (a file that builds them includes "proto/logic.pb.h"); those proto/logic_fwd.h does not
// declare.
class c2l_story_start;
class c2l_daily_start;
class c2l_daily_result;
class c2l_single_combat_start;
class c2l_single_combat_result;
class c2l_multi_tower_start;
class c2l_multi_tower_result;
class c2l_minigame_cloth_star;
class c2l_equip_outfits;
class c2l_upd_phalanx;

namespace varel::standin::loopback {

// The SRP-6 group of the game settings, as the client and varel-standin read it.
game::Srp6Group ClientGroup();

// The client's group set for the test's life: set on construction, so that a fixture's own stand-in finds it,
// and cleared at the end (the other tests of the executable clear it as they end).
class ClientGroupTest : public ::testing::Test {
 protected:
  ClientGroupTest();
  ~ClientGroupTest() override;
};

// A folder of the test's own under the temporary folder, made empty as it is made and removed with it.
struct OwnFolder {
  OwnFolder();
  ~OwnFolder();
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  const std::filesystem::path path;
};

// What the file holds; empty when it is not there.
std::string Contents(const std::filesystem::path& path);

// Reads the logon's ask on `c` and sends the proof of `account` over the session of `name` and `key`: the
// logon's result (a CharacterOpResult), l2c_ready following it when COR_OK.
int ProveLogon(RawClient& c, uint32_t account, const std::string& name, const game::Bytes& key);
// A logic connection to `port` logged on so, left after l2c_ready.
std::unique_ptr<RawClient> LogicLogon(uint16_t port, uint32_t account, const std::string& name,
                                      const game::Bytes& key);

// A stand-in on an accounts file of the test's own, kim's account registered with a session and logged on
// over `c`, and the means to hand its file to another stand-in.
class AccountOnFile : public ClientGroupTest {
 protected:
  void TearDown() override { Close(); }

  // A new stand-in on a new accounts file with kim logged on, her state `player` (empty: none of her own yet).
  void Open(const std::string& player = "");
  // The stand-in ended and a new one started on the same accounts file, as a second run: each account's
  // session put again and kim logged on anew.
  void Restart();
  // The connection, the stand-in and the other stand-in's store ended.
  void Close();
  // An account of `name` (password "pw") with a session to log on over; its id.
  uint32_t Register(const std::string& name);
  // A logic connection of the account, logged on anew: each one a logon.
  std::unique_ptr<RawClient> Connect(const std::string& name = "kim");
  // Another stand-in takes the file: the lock file removed from the disk and a second store opened on it, which
  // takes the lock.
  void TakeTheFile();

  // Sends a request and reads every frame that answers it: those before the echo of a heartbeat sent after it.
  std::vector<game::Envelope> Ask(int request, const std::string& body, RawClient& on);
  std::vector<game::Envelope> Ask(int request, const google::protobuf::Message& message, RawClient& on);
  std::vector<game::Envelope> Ask(int request, const std::string& body) { return Ask(request, body, *c); }
  std::vector<game::Envelope> Ask(int request, const google::protobuf::Message& message) {
    return Ask(request, message, *c);
  }

  std::string File() const { return Contents(file); }
  // Kim's state as the stand-in holds it.
  std::string State() const;

  const OwnFolder folder;
  const std::string file = (folder.path / "accounts.json").string();
  bool development = false;  // the stand-in's development doors, open from its start
  std::unique_ptr<StandIn> s;
  std::optional<AccountStore> other;  // the other stand-in's, once it took the file
  uint32_t id = 0;                    // kim's
  std::unique_ptr<RawClient> c;
};

// A client's requests.
c2l_story_start StoryStart(int stage);
c2l_story_result StoryWon(int stage, std::vector<int> stars, std::vector<int> team = {1, 0, 0, 0, 0, 0});
// A story read to its end: the nodes reached and `count` actions.
c2l_story_result StoryRead(int stage, std::vector<int> nodes, int count);
// A story fight's start or result naming the random offer of fight 1 made at `created`.
template <class M>
M Offered(M m, int64_t created) {
  m.mutable_random_info()->set_stage_id(1);
  m.mutable_random_info()->set_create_time(created);
  return m;
}
c2l_daily_start DailyStart(int stage);
c2l_daily_result DailyWon(int stage, std::vector<int> stars);
c2l_single_combat_start SingleStart(int stage);
c2l_single_combat_result SingleWon(int stage);
c2l_multi_tower_start MultiStart(int stage);
// Won with `role` alive at `hp`.
c2l_multi_tower_result MultiWon(int stage, int role, float hp = 1);
// The dress-up challenge handed in wearing `pieces`.
c2l_minigame_cloth_star HandIn(int challenge, std::vector<int> pieces);
c2l_equip_outfits Wearing(int character, int dress);
c2l_upd_phalanx Joining(int character);

}  // namespace varel::standin::loopback
