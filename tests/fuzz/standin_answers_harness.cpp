// The stand-in's accounts file as a later run of it finds the file: loaded as the stand-in starts (a file it
// refuses says why, and a load leaves the file's bytes as they were), then an account of it logs on to the
// logic server and sends every request of the protocol once, each with its numbers at 1 (ids, counts,
// pages: what names the first row of a table), under the development doors. All in this process: the
// connection has no socket, what the server sends is read off its rewrite seam. Every request is answered
// or refused, and the file the answers left loads again with every account.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/files.h"
#include "proto/logic.pb.h"
#include "tests/fuzz/harness.h"
#include "tools/standin/accounts.h"
#include "tools/standin/fixtures.h"
#include "tools/standin/servers.h"

namespace varel::fuzz {
namespace standin_answers {

namespace pb = google::protobuf;
using standin::Connection;
using standin::Envelope;

constexpr const char* kReader = "standin-answers";

// The logic server with its connection's side of the dispatch in reach: the frame server's reader would
// call OnMessage, and answer a request whose handler throws with l2c_error.
class InProcessLogic : public standin::LogicServer {
 public:
  using LogicServer::LogicServer;
  void Connected(Connection& connection) { OnConnected(connection); }
  void Deliver(Connection& connection, const Envelope& request) {
    try {
      OnMessage(connection, request);
    } catch (const std::exception&) {
      AnswerError(connection, request);
    }
  }
  // The answers decided on (replies, an l2c_error, or nothing for a plain send), counted.
  int answers = 0;
  // The messages sent, pushes too (a receipt's last page is answered by a push alone).
  int sent = 0;

 protected:
  void Answered(Connection& connection, const Envelope& request, Replies& replies) override {
    LogicServer::Answered(connection, request, replies);
    ++answers;
  }
};

// Every integer (and float) 1, every flag set, every text "1", every enum its second value, every list one
// entry, nested messages filled a few levels down.
void Fill(pb::Message& message, int depth) {
  const pb::Descriptor* d = message.GetDescriptor();
  const pb::Reflection* r = message.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const pb::FieldDescriptor* f = d->field(i);
    const bool list = f->is_repeated();
    switch (f->cpp_type()) {
      case pb::FieldDescriptor::CPPTYPE_INT32: list ? r->AddInt32(&message, f, 1) : r->SetInt32(&message, f, 1); break;
      case pb::FieldDescriptor::CPPTYPE_INT64: list ? r->AddInt64(&message, f, 1) : r->SetInt64(&message, f, 1); break;
      case pb::FieldDescriptor::CPPTYPE_UINT32:
        list ? r->AddUInt32(&message, f, 1) : r->SetUInt32(&message, f, 1);
        break;
      case pb::FieldDescriptor::CPPTYPE_UINT64:
        list ? r->AddUInt64(&message, f, 1) : r->SetUInt64(&message, f, 1);
        break;
      case pb::FieldDescriptor::CPPTYPE_FLOAT: list ? r->AddFloat(&message, f, 1) : r->SetFloat(&message, f, 1); break;
      case pb::FieldDescriptor::CPPTYPE_DOUBLE:
        list ? r->AddDouble(&message, f, 1) : r->SetDouble(&message, f, 1);
        break;
      case pb::FieldDescriptor::CPPTYPE_BOOL: list ? r->AddBool(&message, f, true) : r->SetBool(&message, f, true); break;
      case pb::FieldDescriptor::CPPTYPE_STRING:
        list ? r->AddString(&message, f, "1") : r->SetString(&message, f, "1");
        break;
      case pb::FieldDescriptor::CPPTYPE_ENUM: {
        const pb::EnumDescriptor* e = f->enum_type();
        const pb::EnumValueDescriptor* v = e->value(std::min(1, e->value_count() - 1));
        list ? r->AddEnum(&message, f, v) : r->SetEnum(&message, f, v);
        break;
      }
      case pb::FieldDescriptor::CPPTYPE_MESSAGE:
        if (depth < 3) Fill(list ? *r->AddMessage(&message, f) : *r->MutableMessage(&message, f), depth + 1);
        break;
    }
  }
}

struct Request {
  int id;
  std::string body;
};

// Every request of the protocol but the logon's proof, in id order, its message filled (an empty body where
// its message goes by another name than its id's).
const std::vector<Request>& Requests() {
  static const std::vector<Request> requests = [] {
    std::vector<Request> all;
    const pb::EnumDescriptor* ids = LogicMsgID_descriptor();
    for (int i = 0; i < ids->value_count(); ++i) {
      const pb::EnumValueDescriptor* v = ids->value(i);
      if (v->name().rfind("LOGIC_MSG_C2L_", 0) != 0 || v->number() == LOGIC_MSG_C2L_LOGON_PROOF) continue;
      std::string type;
      (void)standin::MessageJson(v->number(), "", &type);
      std::string body;
      if (const pb::Descriptor* d = type.empty() ? nullptr : pb::DescriptorPool::generated_pool()->FindMessageTypeByName(type)) {
        std::unique_ptr<pb::Message> message(pb::MessageFactory::generated_factory()->GetPrototype(d)->New());
        Fill(*message, 0);
        body = message->SerializeAsString();
      }
      all.push_back({v->number(), std::move(body)});
    }
    std::sort(all.begin(), all.end(), [](const Request& a, const Request& b) { return a.id < b.id; });
    all.erase(std::unique(all.begin(), all.end(), [](const Request& a, const Request& b) { return a.id == b.id; }),
              all.end());
    return all;
  }();
  return requests;
}

std::string OnDisk(const std::string& path) {
  std::string why;
  return engine::platform_files::ReadAll(path, &why).value_or("");
}

// The file loaded as a start would load it; its refusal must say why, a load must not write it.
std::unique_ptr<standin::AccountStore> Load(const std::string& path, std::string_view was, const char* when) {
  std::unique_ptr<standin::AccountStore> store;
  try {
    store = std::make_unique<standin::AccountStore>(path);
  } catch (const standin::AccountFileError& e) {
    CheckRefusal(kReader, e.what());
  }
  Check(OnDisk(path) == was, kReader, std::string("loading the accounts file ") + when + " changed its bytes");
  return store;
}

}  // namespace standin_answers

int FuzzStandinAnswers(const uint8_t* data, size_t size) {
  using namespace standin_answers;
  Setup();
  static const std::string dir = ScratchDir() + "/standin";
  static const std::string path = dir + "/accounts.json";
  std::filesystem::remove_all(dir);
  const std::string input(reinterpret_cast<const char*>(data), size);
  WriteScratch("standin/accounts.json", input);

  std::vector<std::string> names;
  {
    std::unique_ptr<standin::AccountStore> store = Load(path, input, "at the start");
    if (!store) return 0;
    const std::vector<standin::Account> all = store->All();
    for (const standin::Account& a : all) names.push_back(a.name);
    auto player = std::find_if(all.begin(), all.end(), [](const standin::Account& a) { return !a.resident; });
    std::string name = player == all.end() ? "fuzz" : player->name;
    if (player == all.end()) {
      try {
        // Taken only by one of the stand-in's own players, who never logs on.
        if (!store->Add(name, game::SRP6::Parse("03"), game::SRP6::Parse("05"))) return 0;
      } catch (const standin::AccountWriteError& e) {
        CheckRefusal(kReader, e.what());
        return 0;
      }
      names.push_back(name);
    }
    const uint32_t id = store->Find(name)->id;
    const game::Bytes key(40, 0x5a);
    standin::SessionStore sessions;
    sessions.Put(id, {name, key});

    InProcessLogic logic(*store, sessions);
    logic.development = true;
    logic.fixtures.LoadDirectory(standin::DefaultFixturesDirectory());
    Check(OnDisk(path) == input, kReader, "the logic server's start changed the accounts file");
    uint32_t keySeed = 0;
    int logonResult = -1;
    logic.rewriteSent = [&](int sent, const std::string& body) {
      ++logic.sent;
      if (sent == LOGIC_MSG_L2C_LOGON_ASK) {
        l2c_logon_ask ask;
        if (ask.ParseFromString(body)) keySeed = ask.key_seed();
      } else if (sent == LOGIC_MSG_L2C_LOGON_REP) {
        l2c_logon_rep rep;
        if (rep.ParseFromString(body)) logonResult = rep.result();
      }
      return body;
    };
    Connection connection(logic, engine::sys::TcpSocket(), 1);
    logic.Connected(connection);
    c2l_logon_proof proof;
    proof.set_account_id(id);
    proof.set_username(game::SRP6::Ascii(name, true));
    proof.set_client_seed(7);
    proof.set_proof(game::SRP6::LogicProof(name, 7, keySeed, key));
    logic.Deliver(connection, {LOGIC_MSG_C2L_LOGON_PROOF, "logon", 0, proof.SerializeAsString()});
    Check(logonResult == COR_OK, kReader, "the account's logon was refused");

    for (const Request& request : Requests()) {
      const int answers = logic.answers, sent = logic.sent;
      logic.Deliver(connection, {request.id, "op", 0, request.body});
      // A plain send may go unanswered: the client awaits nothing.
      Check(logic.answers > answers || logic.sent > sent || standin::LogicServer::ReplyIds(request.id).empty(),
            kReader, "request " + std::to_string(request.id) + " was neither answered nor refused");
    }
    connection.Close();
  }
  // What the answers kept is what the next start reads: every account again (the stand-in's own players added).
  const std::string kept = OnDisk(path);
  std::unique_ptr<standin::AccountStore> again = Load(path, kept, "the answers wrote");
  Check(again != nullptr, kReader, "the accounts file the answers wrote is refused by the next start");
  const std::vector<standin::Account> all = again->All();
  for (const std::string& name : names) {
    const bool there =
        std::any_of(all.begin(), all.end(), [&](const standin::Account& a) { return a.name == name; });
    Check(there, kReader, "an account was lost from the file the answers wrote");
  }
  return 0;
}

}  // namespace varel::fuzz
