#pragma once
// The auth and logic stand-ins and the pair of them that the program and the tests run.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/standin/accounts.h"
#include "tools/standin/dispatch.h"
#include "tools/standin/fixtures.h"
#include "tools/standin/frame_server.h"
#include "net/srp6.h"

namespace varel::standin {

// The server side of the auth logon: registration into the account store, the SRP-6 challenge and the check
// of the client's proof, then the logic server's address. Logons with a platform's token are refused: the
// stand-in cannot check such a token. The name-only logon and a binding on a connection not logged on are
// development doors, open only with `development`.
class AuthServer : public FrameServer {
 public:
  AuthServer(AccountStore& accounts, SessionStore& sessions, game::Srp6Group group);
  ~AuthServer() override { Stop(); }  // before the members the connection threads use go

  // The development doors are open (varel-standin --development).
  std::atomic<bool> development{false};

  // What a2c_logon_region names.
  std::string logicHost = "127.0.0.1";
  std::atomic<uint16_t> logicPort{0};
  std::string httpUpload, httpDownload;

 protected:
  void OnMessage(Connection& connection, const Envelope& envelope) override;
  std::string ErrorBody(int requestId) const override;

 private:
  void Challenge(Connection& connection, const Envelope& request, const Account& account,
                 FrameServer::Replies first = {});
  void Accept(Connection& connection, const Envelope& request, const Account& account, game::Bytes key);
  void Refuse(Connection& connection, const Envelope& request, int result);

  AccountStore& accounts_;
  SessionStore& sessions_;
  const game::Srp6Group group_;
};

// The logic server: the key-seed logon proof against the auth session, the start-up sequence up to
// l2c_initialize, and an answer to every request. The account's player state answers first, then the
// fixtures (tests' overrides before the files), then the server's own answers (team and outfit changes
// answered per character, App Store receipts). A request nothing answers is logged as an error and
// refused with l2c_error, unless a test scripted the bodies of its replies; plain sends get nothing. A
// request before the logon, after it ended or of an id that is no request of the protocol is refused with
// l2c_error. A logon of an account ends its earlier connections, each told its logon was refused (the
// client's "logged in elsewhere").
class LogicServer : public FrameServer {
 public:
  LogicServer(AccountStore& accounts, SessionStore& sessions);
  ~LogicServer() override { Stop(); }

  // The development doors are open (varel-standin --development): the recharge's test mode delivers an
  // order without a payment, and a started exploration is finished at once.
  std::atomic<bool> development{false};

  // The account has no character yet: l2c_no_character follows the logon and l2c_ready waits for the
  // character creation request.
  std::atomic<bool> noCharacter{false};
  // Entries per page of the paged inventory answers.
  std::atomic<int> pageSize{50};

  // The reply ids that answer `requestId`, in the order they are sent; empty for a request that has none.
  static std::vector<int> ReplyIds(int requestId);

  FixtureTable fixtures;
  // Where the requests and their answers are recorded (null: nowhere).
  Journal* journal = nullptr;

  // The battle log's verification pages as they came, each with the answer it got.
  enum class Verdict { Accepted, Refused, Unanswered };
  struct VerifyPage {
    int connection = 0;
    int totalPage = 0;
    int curIdx = 0;
    int combatType = 0;
    int stageId = 0;
    int records = 0;
    Verdict verdict = Verdict::Refused;
  };
  std::vector<VerifyPage> VerifyPages() const;
  void ClearVerifyPages();
  // Another player's friend application, as a test's second player would send it.
  void ApplyForFriend(uint32_t from, uint32_t to);
  // The accounts whose applications `to` holds, oldest first.
  std::vector<uint32_t> FriendApplicants(uint32_t to);
  // The App Store receipts as joined from their pages, each with the faults that made it a bad set (none:
  // accepted) and the transaction ids its verdict named.
  struct Receipt {
    uint32_t accountId = 0;
    int pages = 0;
    std::string token;
    std::vector<std::string> transactionIds;
    std::vector<std::string> faults;
  };
  std::vector<Receipt> Receipts() const;
  void ClearReceipts();

  // Where a connection's upload stands: the page awaited next, the upload's page count, the last answer.
  struct VerifyState {
    int next = 1;
    int total = 0;
    std::string lastOpId;
    Verdict lastVerdict = Verdict::Refused;
  };

 protected:
  void OnConnected(Connection& connection) override;
  void OnMessage(Connection& connection, const Envelope& envelope) override;
  std::string ErrorBody(int requestId) const override;
  // Keeps what the request changed with its answer and op id, or drops it for a refusal (held in OnMessage).
  void Answered(Connection& connection, const Envelope& request, Replies& replies) override;

 private:
  void Record(const Connection& connection, nlohmann::json entry);
  // Ends the other connections logged on to `accountId`, as a server does when the account logs on again.
  void EndEarlierLogons(const Connection& connection, uint32_t accountId);
  void SendReady(Connection& connection);
  // A logged-on request that is no copy of one acted on, through the stages below.
  void Handle(Connection& connection, const Envelope& envelope);
  // An account's op id being handled: a copy of it waits until the first is answered and recorded.
  class InFlight {
   public:
    InFlight(LogicServer& server, uint32_t accountId, const std::string& opId);
    ~InFlight();
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

   private:
    LogicServer& server_;
    std::pair<uint32_t, std::string> key_;
  };
  std::mutex flightMutex_;
  std::condition_variable flightDone_;
  std::set<std::pair<uint32_t, std::string>> inFlight_;
  // The dispatch (OnMessage): a request goes through the stages in this order, and in each to the one
  // handler its id has there, if any; a handler answers and returns true, or returns false to leave the
  // request to what comes after it (a fixture that should answer, a request that does not parse).
  enum class Stage {
    Player,   // the player's state on file, first
    Account,  // worked out from the account, unless a test's own entry overrides it
    Rules,    // the server's rules before the fixtures, a test's own entry too (reports, log and receipt pages)
    Own,      // the server's own answers, after the fixtures
  };
  using Handler = bool (LogicServer::*)(Connection& connection, const Envelope& envelope, uint32_t accountId);
  using Dispatch = DispatchTable<Stage, Handler>;
  using Routes = std::vector<Dispatch::Route>;
  // Every answers file's routes, gathered (servers.cpp); each function is its file's.
  static Routes AllRoutes();
  static Routes PlayerRoutes();      // servers.cpp
  static Routes StateRoutes();       // state_answers.cpp
  static Routes FishingRoutes();     // fishing_answers.cpp
  static Routes StageRoutes();       // battle_result_answers.cpp
  static Routes TowerRoutes();       // tower_answers.cpp
  static Routes ShopRoutes();        // shop_answers.cpp
  static Routes MinigameRoutes();    // minigame_answers.cpp
  static Routes ClaimRoutes();       // claim_answers.cpp
  static Routes CharacterRoutes();   // character_answers.cpp
  static Routes CollectionRoutes();  // collection_answers.cpp
  static Routes EngagementRoutes();  // engagement_answers.cpp
  static Routes StoreRoutes();       // store_answers.cpp
  static Routes RechargeRoutes();    // recharge_answers.cpp
  static Routes FriendRoutes();      // friend_answers.cpp
  static Routes MessengerRoutes();   // messenger_answers.cpp
  static Routes OwnRoutes();         // logic_answers.cpp
  static Routes GuideRoutes();       // guide_answers.cpp
  static Routes ExplorationRoutes(); // explore_answers.cpp
  static Routes OutfitRoutes();      // outfit_answers.cpp
  static Routes OptionsRoutes();     // options_answers.cpp
  // The handler of the request in `stage` run; false when it has none there or left the request.
  bool Dispatched(Stage stage, Connection& connection, const Envelope& envelope, uint32_t accountId);
  const Dispatch dispatch_;

  // The answer built from the account's player state, or false for a request it does not cover.
  bool AnswerFromPlayer(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The server's own answers worked out from the request (logic_answers.cpp): a team change and the outfits
  // worn per character, the content's version, the function locks, no resource offered for diamonds.
  bool AnswerTeam(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerOutfitsWorn(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerVersion(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerFunctionLocks(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerNoResourceOffer(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The answers that change the account's player state and push the change (choice packages, memory-power
  // slots, suit claims), for an account whose state holds the part; false otherwise.
  bool AnswerFromState(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The timed vitality's state and its collection, from the account and the day's periods (state_answers.cpp).
  bool AnswerTimedVitality(Connection& connection, const Envelope& envelope, uint32_t accountId);
  void AnswerFixture(Connection& connection, const Envelope& envelope, const Fixture& fixture);
  // The paid diamonds of a delivered order (an l2c_recharge_order_upd a fixture sends) added to the account;
  // the player push that announces them, empty when the order brings none, nothing when the store did not
  // keep them (the order is then answered with l2c_error, not announced).
  std::optional<std::string> DeliverOrder(uint32_t accountId, const std::string& orderBody);
  // The towers' ladders and run kept in the account, their starts, results, rewards, wishes and clothing skills
  // (tower_answers.cpp); false for another request or one that does not parse.
  // `why` logged as a warning and the request refused with l2c_error; true, as a handler that answered. A
  // refusal of the same kind (`why` but its numbers and quoted texts, tools/standin/log_text.h) is logged once
  // a connection; what `why` quotes of the client goes in through LogText.
  bool Refused(Connection& connection, const Envelope& envelope, const std::string& why);
  // The one way an account change is reported: `replies` (built from the change) go out when the store kept
  // it or nothing needed keeping; a change the store lost is answered with l2c_error alone. True, as a handler
  // that answered.
  bool AnswerKept(Connection& connection, const Envelope& envelope, Kept kept, Replies replies) {
    if (kept == Kept::Lost) AnswerError(connection, envelope);
    else Answer(connection, envelope, std::move(replies));
    return true;
  }
  // `why` logged once a connection alike, for a refusal the protocol answers otherwise (a failure in its reply,
  // or nothing for a plain send).
  void Warned(Connection& connection, const std::string& why);
  bool AnswerTowerInit(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerTowerFight(Connection& connection, const Envelope& envelope, bool start, const std::string& fault,
                        const std::string& tower, Reply started, Reply result, Replies replies);
  bool AnswerSingleTowerFight(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerSingleTowerReward(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerMultiTowerFight(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerMultiTowerWish(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerMultiTowerClothes(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The main story's and the activity's stages from the account's records and the stage tables
  // (battle_result_answers.cpp): their records, starts, results and sweeps; false for another request or one
  // that does not parse.
  bool AnswerStageRecords(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerChapterRecords(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerChapters(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerStarTreasure(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerStoryStart(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerActivityStages(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerAttemptsBought(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A battle log is weighed only for a fight open to the account; false to let AnswerVerify weigh it.
  bool AnswerLogAllowed(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerStoryResult(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerSweep(Connection& connection, const Envelope& envelope, uint32_t accountId);
  const nlohmann::json* ListedStages(uint32_t accountId, nlohmann::json& shown);
  // The random offers: their list, the acceptance, and an offered fight's start and result.
  bool AnswerRandomOffers(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The server's number of the connection's accepted logon, counted from 1 (0 before it).
  uint64_t LogonOf(Connection& connection);
  bool AnswerRandomFight(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The account's offers, dealt from the fixtures' list when it holds none; `dealAgain` deals an offer it no
  // longer holds anew.
  nlohmann::json& OffersOf(nlohmann::json& player, bool dealAgain);
  // The daily stages likewise: their list, starts, results and sweeps.
  bool AnswerDaily(Connection& connection, const Envelope& envelope, uint32_t accountId);
  nlohmann::json& DailyOf(nlohmann::json& player);
  nlohmann::json SeedStages(bool activity);
  // The highest stage `player` has passed (0 for a new account: it is sent to the first story).
  int HighestPassed(const nlohmann::json& player) const;
  std::string NameOf(uint32_t accountId) const;
  std::string PlayerPushOf(nlohmann::json& player, const std::string& name) const;
  // The exploration tasks kept in each account as the server would (explore_answers.cpp); false for another
  // request.
  bool AnswerExploration(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // Each account's fishing state, level, tools and records, kept in the account as the server would
  // (fishing_answers.cpp); false for another request or a lost fish's report, which gets nothing.
  bool AnswerFishing(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A tutorial step reported (guide_answers.cpp): kept in the account's "guide"; false when it does not parse.
  bool AnswerGuideSection(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The entries of a kept "guide" of sections the tables hold, the first of each.
  static nlohmann::json GuideOfTables(const nlohmann::json& guide);
  // The dates, favour from gifts and fates kept in the account (engagement_answers.cpp); false for another
  // request or one that does not parse.
  bool AnswerEngagement(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The workshop's growth requests worked out from the account's outfits, items and gold
  // (outfit_answers.cpp); false for another request, one that does not parse, or an account without outfits.
  bool AnswerOutfit(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The settings screens' profile changes worked out from the account's options (options_answers.cpp);
  // false for another request or one that does not parse.
  bool AnswerOptions(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The purchases and draws paid out of the account, what they buy paid into it (shop_answers.cpp), and the
  // claims paid into it once (claim_answers.cpp); false for another request or an account without a player's
  // state.
  bool AnswerPurchase(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerClaim(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A handed-in dress-up challenge scored from the pieces named, its reward paid (minigame_answers.cpp).
  bool AnswerDressUp(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A finished speech scored from the steps reported, its drops paid on a pass, its result kept.
  bool AnswerSpeech(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The mall's store list, purchases and bought refreshes worked out from the account (store_answers.cpp).
  bool AnswerStore(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The recharge's goods state, orders, first-recharge award and packages kept in the account
  // (recharge_answers.cpp).
  bool AnswerRecharge(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A character's or a memory card's level-up worked out from the account's roster, cards and items
  // (character_answers.cpp).
  bool AnswerCharacter(Connection& connection, const Envelope& envelope, uint32_t accountId);
  bool AnswerCard(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The encyclopedia's entries unlocked and read, kept per account (collection_answers.cpp).
  bool AnswerCollection(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // A battle log's page weighed; the connection's upload and the page's fixture as its state.
  bool AnswerLogPage(Connection& connection, const Envelope& envelope, uint32_t accountId);
  void AnswerVerify(Connection& connection, const Envelope& envelope, VerifyState& state, const Fixture* fixture);
  VerifyState& VerifyOf(Connection& connection);
  // The messenger's reports and renames kept per account and laid over its login answer
  // (messenger_answers.cpp); false for another request or one left to its fixture.
  bool AnswerMessenger(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The friend lists, applications, likes and own profile kept per account (friend_answers.cpp); false for
  // another request or one that does not parse.
  struct FriendBooks;
  FriendBooks& Friends();
  bool AnswerFriends(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // Makes the stand-in's own player `id` an account from the fixtures, when she has none yet.
  void EnsureResident(uint32_t id);
  std::once_flag friendBooksOnce_;
  std::shared_ptr<FriendBooks> friendBooks_;
  bool AnswerReceipt(Connection& connection, const Envelope& envelope, uint32_t accountId);
  // The orders that a sound App Store receipt's last page (its body) names, each delivered once
  // (recharge_answers.cpp): the verdict push's body, the delivery's pushes added to `pushes`; what it does
  // not pay is logged on `connection` as a refusal.
  std::string SettleReceipt(Connection& connection, uint32_t accountId, const std::string& lastPage,
                            Replies& pushes);
  void KeepCharacters(uint32_t accountId, const Replies& records);
  // A fixture's roster, items and outfits become the account's own when it has none, so that what the account
  // later spends or gains is kept with them; its character pushes are kept.
  void KeepFixtureState(uint32_t accountId, const Envelope& envelope, const Fixture& fixture);
  void KeepFixtureHoldings(uint32_t accountId, const Envelope& envelope, const Fixture& fixture);
  // A fixture's login snapshot (its currencies) becomes the account's own when it has none; the account's block
  // (its own, should it hold one by then), or null when there is no fixture.
  nlohmann::json KeepFixtureStart(uint32_t accountId, const Envelope& envelope);
  AccountStore& accounts_;
  SessionStore& sessions_;
  mutable std::mutex verifyMutex_;
  // What of an account's fishing belongs to this run alone: the start and the random fishing under way. The
  // level, experience, tools and records are the account's player state ("fishing", fishing_answers.cpp).
  struct FishingAccount {
    int lastFish = 0;  // the fish of the start under way
    int castAt = 0;  // the space of the start under way, 0 for none: one catch spends it
    int randomCatches = 0;
    // The random fishing stage under way (its offer's id and creation time; 0: none): its one result ends it.
    int randomStage = 0;
    int64_t randomCreated = 0;
  };
  std::atomic<uint64_t> logons_{0};
  // The logon at which each account's done random offers were last dealt again: a done offer is dealt again
  // only at a later logon, so a win pays once per offer and logon. In memory: a stand-in started again deals
  // at every account's first list.
  std::mutex offersMutex_;
  std::map<uint32_t, uint64_t> offersDealtAt_;
  std::mutex fishingMutex_;
  std::map<uint32_t, FishingAccount> fishing_;
  std::vector<VerifyPage> verifyPages_;
  // A receipt whose pages are coming in, per account (its pages may come over a new connection after a
  // reconnect), and the receipts done.
  struct ReceiptPages {
    int total = 0;
    std::map<int, std::string> tokens;  // by page index
    std::map<int, std::string> bodies;  // each page as sent, to tell a resend from a second page
    // The set last answered, while no other has begun: its pages sent again change nothing, and its last
    // page again gets the same verdict (a resend, or the recovery's send of the same receipt).
    std::map<int, std::string> judged;
    int judgedTotal = 0;
    std::string judgedVerdict;
    std::vector<std::string> faults;
  };
  std::mutex messengerMutex_;
  std::map<uint32_t, std::vector<std::pair<int, std::string>>> messengerReports_;  // (request id, body) in order
  mutable std::mutex receiptMutex_;
  std::map<uint32_t, ReceiptPages> receiptPages_;
  std::vector<Receipt> receipts_;
};

// The client's group from its game settings asset, read as a plain file (the stand-in runs no engine).
// Throws std::runtime_error when the file holds none.
game::Srp6Group GroupFromSettingsFile(const std::string& path);

// Both stand-ins with their shared stores. The auth server names this logic server.
class StandIn {
 public:
  // accountsFile: "" keeps the accounts in memory. The group must be the client's: by default the game
  // settings' (read here, on the calling thread). The logic server's fixtures come from
  // `fixturesDirectory` ("" for none); a bad one throws FixtureError. The requests, answers and account
  // changes are journaled in `journalFile` ("" for none).
  explicit StandIn(const std::string& accountsFile = "", game::Srp6Group group = game::SRP6::Group(),
                   const std::string& fixturesDirectory = DefaultFixturesDirectory(),
                   const std::string& journalFile = "");
  ~StandIn();
  void Start(uint16_t authPort = 0, uint16_t logicPort = 0);
  void Stop();
  // Opens (or shuts) the development doors of both servers: the name-only logon, binding without a logon, the
  // recharge's test mode and exploration's clock running ahead.
  void SetDevelopment(bool open) {
    auth.development = open;
    logic.development = open;
  }

  Journal journal;
  AccountStore accounts;
  SessionStore sessions;
  AuthServer auth;
  LogicServer logic;
};

}  // namespace varel::standin
