// The logic stand-in's answers to the profile changes of the settings screens: the name, the avatar, its
// frame and the home screen's background. Each works on the account's "options" record (a new account's
// is the fixtures' login answer, taken over at its first change) and its "initialize" block, pushes the
// changed options (56801) and, for the name and the pictures, the player (59801) before its reply, once
// the account store has kept the change (one it lost is answered with l2c_error alone). An avatar is the
// player's own picture (0 or 9999, kept as 9999) or a row of the avatar table the account owns. Any other
// picture, or a name the game's rules refuse, is answered with is_result false and changes nothing.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// The longest name in UTF-8 bytes: three bytes for each of the sample table's six characters.
constexpr size_t kMaxNameBytes = 18;

// Letters of the Latin alphabet and the common Han characters only, as the rename panel asks.
bool SoundName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isalpha(c)) {
      ++i;
      continue;
    }
    if (c < 0xE4 || c > 0xE9 || i + 2 >= name.size()) return false;
    const unsigned code = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6 |
                          (static_cast<unsigned char>(name[i + 2]) & 0x3Fu);
    if (code < 0x4E00 || code > 0x9FA5) return false;
    i += 3;
  }
  return true;
}

bool Owns(const google::protobuf::RepeatedField<int32_t>& owned, int id) {
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// The player's own picture: the client's avatar list offers it first, always open, and sends 9999 for it; a
// record of 0 names it too. Kept as 9999 so that a record never reads as "no avatar chosen".
constexpr int kOwnPicture = 9999;

// The avatar `id` stands for as the account keeps it; nullopt for one it may not wear.
std::optional<int> WornAvatar(const l2c_options_upd& options, int id) {
  if (id == 0 || id == kOwnPicture) return kOwnPicture;
  if (tables::Row("HeadImagePic", id) && Owns(options.own_head_image(), id)) return id;
  return std::nullopt;
}

}  // namespace

bool LogicServer::AnswerOptions(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_options_modify request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const std::string name = NameOf(accountId);
  bool done = false, known = false;
  FrameServer::Replies replies;
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    known = true;
    l2c_options_upd options;
    // Kept as the record holds it; what it names is checked against the tables as it is worn (OptionsOf,
    // as the login's options show it).
    if (player.contains("options")) {
      if (!state::ReadMessage(player["options"], options)) options.Clear();
    } else {
      Envelope login;
      login.id = LOGIC_MSG_C2L_OPTIONS_INIT;
      if (auto fixture = fixtures.Find(login))
        for (const auto& reply : fixture->replies) {
          l2c_options_init init;
          if (reply.id == LOGIC_MSG_L2C_OPTIONS_INIT && init.ParseFromString(reply.body)) options = init.infos();
        }
    }
    json& start = player["initialize"];
    if (!start.is_object()) start = json::object();
    bool playerChanged = false;
    const std::string& value = request.value();
    int id = 0;
    const bool numeric = !value.empty() && value.size() < 10 && std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (numeric) id = std::stoi(value);
    switch (request.type()) {
      case OPTIONS_NAME:
        done = SoundName(value);
        if (done) {
          start["name"] = value;
          options.set_is_first_rename(false);
          playerChanged = true;
        }
        break;
      case OPTIONS_HEAD_IMAGE: {
        const std::optional<int> avatar = numeric ? WornAvatar(options, id) : std::nullopt;
        done = avatar.has_value();
        if (done) {
          options.set_cur_head_image(*avatar);
          start["icon"] = *avatar;
          playerChanged = true;
        }
        break;
      }
      case OPTIONS_HEAD_FRAME:
        done = numeric && Owns(options.own_head_frame(), id) && tables::Row("HeadFramePic", id);
        if (done) {
          options.set_cur_head_frame(id);
          start["iconRim"] = id;
          playerChanged = true;
        }
        break;
      case OPTIONS_BACKGROUND:
        done = numeric && Owns(options.own_background(), id) && tables::Row("BackgroundImage", id);
        if (done) options.set_cur_background(id);
        break;
      default:
        break;
    }
    if (done) {
      std::string text;
      if (google::protobuf::util::MessageToJsonString(options, &text).ok()) player["options"] = json::parse(text);
      replies.emplace_back(LOGIC_MSG_L2C_OPTIONS_UPD, options.SerializeAsString(), true);
      if (playerChanged)
        replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, state::PlayerPush(state::PlayerState(player), name), true);
    }
    return done;
  });
  if (!known) return false;
  if (!done)
    Warned(connection, "options change " + std::to_string(request.type()) + " to \"" + LogText(request.value()) +
                           "\" refused");
  l2c_options_modify reply;
  reply.set_is_result(done);
  replies.emplace_back(LOGIC_MSG_L2C_OPTIONS_MODIFY, reply.SerializeAsString());
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::OptionsRoutes() {
  Routes routes;
  routes.push_back({LOGIC_MSG_C2L_OPTIONS_MODIFY, Stage::Own, &LogicServer::AnswerOptions});
  return routes;
}

}  // namespace varel::standin
