// The logic stand-in's answers to claims, each paid into the account once: the daily and weekly tasks, the
// activities' tasks, today's activeness boxes, the achievements (one, all of a kind, and a level's reward
// once its experience is reached), the mails' attachments, the week's public-opinion award, today's sign-in
// and the seven-day track. The lists are the fixtures' (the tasks, achievements and mails a server would
// offer); where each stands is the account's ("dailyTasks", "activityTasks", "achievements", "mails",
// "reputationAwardWeek"), taken from the lists when it has none and laid over them in every later answer, so
// that a claim stays claimed after a restart. The daily and the activities' tasks start afresh on a new day.
// A claim pays the reward its table row names (DailyQuest, TaskClassActivity, DailyActiveValueReward,
// Achievement, through the Reward table) or the mail's attachments and pushes the change before its reply,
// the task's, box's or achievement's new state after it; a claim of something not ready, already taken or
// unknown is refused with l2c_error and changes nothing. A claim-all pays what is ready among what it names;
// a mail that goes once taken goes from the list. The login's calendar request signs today in: the day is
// stamped in the account's "signIn" (the month's stamped days) and its DailySignIn row's reward group paid,
// with the month card's daily drops while the account's card runs ("monthCard", which a purchase of the card
// starts or extends); a later login that day is answered with today stamped and no grant. The seven-day
// track's request at the first login of each new day reaches the track's next day and pays that
// AccumulatingSignReward row's reward group, up to its last row
// ("sevenLogin": the days reached and the day of the last). A share's reward (the Share row's Reward) is
// paid once a day for a share the list offers ("shares": the day and the ids taken that day). What the
// account keeps is read entry by entry, each task, achievement or mail once (and of its table's rows where it
// has one), and a list or record of it that cannot be read is the account's, never a new account's dealt
// again; a day, week or month marker that cannot be read counts as the current one, paid already.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// The entries of the list `key` of `object`, each once by its id at `idKey` (a whole number of the int's range
// that `known` holds, the first entry of an id kept) and read on its own, value by value (state::ReadMessage), so
// that one value past its field loses none of the entry; one of the wrong kind is passed over. A list that is
// none reads as empty: it is the account's, never a new account's again.
template <class Entry>
void ReadEach(const json& object, const char* key, const char* idKey, google::protobuf::RepeatedPtrField<Entry>& into,
              const std::function<bool(int64_t)>& known = nullptr) {
  into.Clear();
  const auto list = object.find(key);
  if (list == object.end()) return;
  const auto held = [&](int64_t id) { return id >= state::kLeast && id <= state::kMost && (!known || known(id)); };
  for (const json* entry : state::Entries(*list, idKey, held)) state::ReadMessage(*entry, *into.Add());
}

// Whether the period marker `key` of `record` (the day, week or month last dealt or paid) names a period
// before `current`: none kept does; one that cannot be read counts as the current one, paid already.
bool PeriodPassed(json& record, const char* key, int64_t current) {
  return state::KeepPeriod(record, key, current) < current;
}

// A reward paid into the account and listed as the reply names it; false when it cannot be paid.
bool Pay(const tables::Element& reward, state::Purse& purse,
         google::protobuf::RepeatedPtrField<PTGameElement>& listed) {
  if (!GameElementType_IsValid(reward.type) || !purse.Give(reward)) return false;
  PTGameElement* e = listed.Add();
  e->set_etype(static_cast<GameElementType>(reward.type));
  e->set_nid(reward.id);
  e->set_ncount(static_cast<int32_t>(std::min<int64_t>(reward.count, INT32_MAX)));
  return true;
}

// The reward of a table row's "Reward" column, paid and listed; false when it names none.
bool PayReward(const json* row, state::Purse& purse,
               google::protobuf::RepeatedPtrField<PTGameElement>& listed) {
  const auto reward = tables::Reward(tables::Number(row, "Reward"));
  return reward && Pay(*reward, purse, listed);
}

// The account's daily state: the fixture's pages joined (every task, today's activeness and boxes taken).
l2c_daily_task_init DailyFromPages(const std::vector<Fixture::Message>& pages) {
  l2c_daily_task_init daily;
  bool first = true;
  for (const auto& reply : pages) {
    l2c_daily_task_init page;
    if (reply.id != LOGIC_MSG_L2C_DAILY_TASK_INIT || !page.ParseFromString(reply.body)) continue;
    for (const auto& task : page.task()) *daily.add_task() = task;
    if (first) {
      daily.set_active_num(page.active_num());
      *daily.mutable_active_value_reward() = page.active_value_reward();
      first = false;
    }
  }
  return daily;
}

// Today's tasks as the account keeps them: each of a DailyQuest row once, today's activeness and the boxes
// taken, each of a DailyActiveValueReward row once.
l2c_daily_task_init KeptDaily(const json& kept) {
  l2c_daily_task_init tasks;
  ReadEach(kept, "task", "taskId", *tasks.mutable_task(), state::InTable("DailyQuest"));
  tasks.set_active_num(state::Field(kept, "activeNum", 0, 0));
  // Boxes taken that cannot be read are every box: none is paid a second time.
  if (state::UnreadList(kept, "activeValueReward")) {
    for (const json* row : tables::Rows("DailyActiveValueReward"))
      tasks.add_active_value_reward(static_cast<int>(tables::Number(row, "Id")));
    return tasks;
  }
  for (int box : state::IntsField(kept, "activeValueReward"))
    if (tables::Row("DailyActiveValueReward", box)) tasks.add_active_value_reward(box);
  return tasks;
}

// The activities' tasks as the account keeps them: each of a TaskClassActivity row once, and each activity's
// activeness, of an ActivitySummary row, once.
l2c_task_activity_init KeptActivities(const json& kept) {
  l2c_task_activity_init tasks;
  ReadEach(kept, "progressInfos", "taskId", *tasks.mutable_progress_infos(), state::InTable("TaskClassActivity"));
  ReadEach(kept, "activeValueInfos", "activeId", *tasks.mutable_active_value_infos(), state::InTable("ActivitySummary"));
  for (auto& active : *tasks.mutable_active_value_infos())
    state::KeepOnce(*active.mutable_active_value_reward(), [](int box) { return box; }, nullptr);
  return tasks;
}

l2c_achievement_stage_init AchievementsFromPages(const std::vector<Fixture::Message>& pages,
                                                 l2c_achievement_upd& level) {
  l2c_achievement_stage_init all;
  for (const auto& reply : pages) {
    l2c_achievement_stage_init page;
    if (reply.id == LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT && page.ParseFromString(reply.body))
      for (const auto& stage : page.stage()) *all.add_stage() = stage;
    if (reply.id == LOGIC_MSG_L2C_ACHIEVEMENT_UPD) level.ParseFromString(reply.body);
  }
  return all;
}

bool IsDailyRequest(int id) {
  return id == LOGIC_MSG_C2L_DAILY_TASK_INIT || id == LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD ||
         id == LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD ||
         id == LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD ||
         id == LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD;
}

bool IsMailRequest(int id) { return id == LOGIC_MSG_C2L_MAIL_INIT || id == LOGIC_MSG_C2L_MAIL_READ; }

int64_t ThisWeek() { return state::Today() / 7; }

// The month card's daily grant: the first drop of each drop group the Constant table's MonthCardDailyReward
// names ("1_1"), at its least count.
std::vector<tables::Element> MonthCardGrant() {
  std::vector<tables::Element> grant;
  const std::string groups = tables::ConstantText("MonthCardDailyReward");
  for (size_t from = 0; from < groups.size();) {
    const size_t bar = std::min(groups.find('_', from), groups.size());
    try {
      const json* group = tables::Row("DropGroup", std::stoll(groups.substr(from, bar - from)));
      const std::string drops = group && group->contains("DropId") && (*group)["DropId"].is_string()
                                    ? (*group)["DropId"].get<std::string>()
                                    : "";
      const json* drop =
          drops.empty() ? nullptr : tables::Row("Drop", std::stoll(drops.substr(0, drops.find('|'))));
      if (drop && tables::Number(drop, "MinNum") > 0)
        grant.push_back({static_cast<int>(tables::Number(drop, "Type")),
                         static_cast<int>(tables::Number(drop, "ItemId")), tables::Number(drop, "MinNum")});
    } catch (const std::exception&) {
    }
    from = bar + 1;
  }
  return grant;
}

// How a claim's answer went: not the claims' to answer (the default answer then), refused, a list shown
// (nothing to keep), or answered with the account's change kept.
enum class Outcome { Pass, Refused, Shown, Answered };

// One claim worked out on the account's state inside the store's update: what it pays goes through the
// purse, its answer into `replies`, and a refusal's reason into `fault`.
template <class Replies>
struct Claim {
  const Envelope& envelope;
  const FixtureTable& fixtures;
  json& player;
  state::Purse& purse;
  Replies& replies;
  std::string fault;

  Outcome Refuse(std::string why) {
    fault = std::move(why);
    return Outcome::Refused;
  }
  // The list a server offers: the fixture's answer to the list's own request.
  std::vector<Fixture::Message> Listing(int request) const {
    Envelope asked;
    asked.id = request;
    auto fixture = fixtures.Find(asked);
    return fixture ? FixtureTable::RepliesFor(*fixture, asked) : std::vector<Fixture::Message>{};
  }
  // The purse's pushes so far, before what follows.
  void Paid() {
    for (auto& [id, body] : purse.TakePushes()) replies.emplace_back(id, std::move(body), true);
  }
};

// Today's tasks and activeness boxes: their list and claims.
template <class Replies>
Outcome DailyTasks(Claim<Replies>& c) {
  const Envelope& envelope = c.envelope;
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  l2c_daily_task_init tasks;
  const auto pages = c.Listing(LOGIC_MSG_C2L_DAILY_TASK_INIT);
  if (player.contains("dailyTasks") && !PeriodPassed(player, "dailyTasksDay", state::Today())) {
    tasks = KeptDaily(player["dailyTasks"]);
  } else {
    if (pages.empty()) return Outcome::Pass;  // no tasks offered: the default answer
    tasks = DailyFromPages(pages);
    player["dailyTasksDay"] = state::Today();
  }
  auto task = [&](int id) -> l2c_daily_task_upd* {
    for (auto& t : *tasks.mutable_task())
      if (t.task_id() == id) return &t;
    return nullptr;
  };
  auto boxTaken = [&](int id) {
    return std::find(tasks.active_value_reward().begin(), tasks.active_value_reward().end(), id) !=
           tasks.active_value_reward().end();
  };
  // A task ready to claim, paid: its reward and its activeness.
  auto claimTask = [&](l2c_daily_task_upd& t, google::protobuf::RepeatedPtrField<PTGameElement>& listed) {
    const json* row = tables::Row("DailyQuest", t.task_id());
    PayReward(row, purse, listed);
    t.set_status(TASK_STATUS_END);
    tasks.set_active_num(state::Plus(tasks.active_num(), tables::Number(row, "ActiveValue")));
  };
  auto activeness = [&] {
    l2c_daily_task_upd_active_value now;
    now.set_today_active_num(tasks.active_num());
    *now.mutable_active_value_reward() = tasks.active_value_reward();
    return now.SerializeAsString();
  };
  // Today's boxes: the daily rows of the activeness table.
  auto reachedBox = [&](const json* row) {
    return row && tables::Number(row, "Type") == 1 &&
           tables::Number(row, "ActiveValue") <= tasks.active_num() &&
           !boxTaken(static_cast<int>(tables::Number(row, "Id")));
  };
  switch (envelope.id) {
    case LOGIC_MSG_C2L_DAILY_TASK_INIT: {
      // The offered pages, each task as the account has it, today's activeness on every page.
      for (const auto& reply : pages) {
        l2c_daily_task_init page;
        if (reply.id != LOGIC_MSG_L2C_DAILY_TASK_INIT || !page.ParseFromString(reply.body)) {
          replies.emplace_back(reply.id, reply.body, reply.push);
          continue;
        }
        for (auto& t : *page.mutable_task())
          if (const l2c_daily_task_upd* kept = task(t.task_id())) t = *kept;
        page.set_active_num(tasks.active_num());
        *page.mutable_active_value_reward() = tasks.active_value_reward();
        replies.emplace_back(reply.id, page.SerializeAsString(), reply.push);
      }
      break;
    }
    case LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD: {
      c2l_daily_task_get_reward request;
      if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
      l2c_daily_task_upd* t = task(request.task_id());
      if (!t || t->status() != TASK_STATUS_UNAWARD)
        return c.Refuse("the claim of task " + std::to_string(request.task_id()) +
                        (t ? " in state " + std::to_string(t->status()) : std::string(", not offered")));
      l2c_daily_task_get_reward reply;
      reply.set_task_id(t->task_id());
      claimTask(*t, *reply.mutable_rewards());
      c.Paid();
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD, reply.SerializeAsString());
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD, t->SerializeAsString(), true);
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, activeness(), true);
      break;
    }
    case LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD: {
      c2l_daily_task_get_all_reward request;
      if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
      l2c_daily_task_get_all_reward reply;
      Replies after;
      for (int id : request.task_id()) {
        l2c_daily_task_upd* t = task(id);
        if (!t || t->status() != TASK_STATUS_UNAWARD) continue;
        l2c_daily_task_get_reward* entry = reply.add_reward();
        entry->set_task_id(id);
        claimTask(*t, *entry->mutable_rewards());
        after.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD, t->SerializeAsString(), true);
      }
      if (!after.empty()) after.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, activeness(), true);
      c.Paid();
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, reply.SerializeAsString());
      for (auto& r : after) replies.push_back(std::move(r));
      break;
    }
    case LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD: {
      c2l_daily_task_get_active_value_reward request;
      if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
      const json* row = tables::Row("DailyActiveValueReward", request.reward_id());
      if (!reachedBox(row))
        return c.Refuse("the claim of activeness box " + std::to_string(request.reward_id()) +
                        " at activeness " + std::to_string(tasks.active_num()) +
                        (boxTaken(request.reward_id()) ? ", taken before" : ""));
      l2c_daily_task_get_active_value_reward reply;
      PayReward(row, purse, *reply.mutable_rewards());
      tasks.add_active_value_reward(request.reward_id());
      c.Paid();
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, reply.SerializeAsString());
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, activeness(), true);
      break;
    }
    default: {  // every box reached and not yet taken
      l2c_daily_task_get_all_active_value_reward reply;
      bool any = false;
      for (const json* row : tables::Rows("DailyActiveValueReward")) {
        if (!reachedBox(row)) continue;
        PayReward(row, purse, *reply.mutable_rewards());
        tasks.add_active_value_reward(static_cast<int>(tables::Number(row, "Id")));
        any = true;
      }
      c.Paid();
      replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, reply.SerializeAsString());
      if (any) replies.emplace_back(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, activeness(), true);
      break;
    }
  }
  player["dailyTasks"] = state::WriteMessage(tasks);
  return Outcome::Answered;
}

// Today's sign-in with the login's calendar request.
template <class Replies>
Outcome SignIn(Claim<Replies>& c) {
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{state::Today()}}};
  const int month = static_cast<int>(static_cast<unsigned>(date.month()));
  const int day = static_cast<int>(static_cast<unsigned>(date.day()));
  const int64_t thisMonth = int64_t{static_cast<int>(date.year())} * 100 + month;
  json& record = player["signIn"];
  // Stamps are the month's: a new month starts with none. A record or stamps that cannot be read hold
  // today's, so that nothing is paid a second time.
  if (record.is_null() || (record.is_object() && PeriodPassed(record, "month", thisMonth)))
    record = {{"month", thisMonth}, {"days", json::array()}};
  else if (!record.is_object() || !record["days"].is_array())
    record = json{{"month", thisMonth}, {"days", json::array({day})}};
  l2c_sign_in_init reply;
  for (int stamped : state::Ints(record["days"], 1, 31)) reply.add_punch_days(stamped);
  const bool fresh =
      std::find(reply.punch_days().begin(), reply.punch_days().end(), day) == reply.punch_days().end();
  reply.set_is_punch(fresh);
  l2c_sign_in_upd& today = *reply.mutable_info();
  state::SignInToday(player, today);
  if (fresh) {
    const json* row = nullptr;
    for (const json* r : tables::Rows("DailySignIn"))
      if (tables::Number(r, "Month") == month && tables::Number(r, "Day") == day) row = r;
    for (const auto& reward : tables::RewardGroup(tables::Number(row, "Reward")))
      Pay(reward, purse, *today.mutable_eles());
    if (today.month_cards_size() > 0)
      for (const auto& drop : MonthCardGrant()) Pay(drop, purse, *today.mutable_month());
    reply.add_punch_days(day);
    record["days"].push_back(day);
  }
  c.Paid();
  replies.emplace_back(LOGIC_MSG_L2C_SIGN_IN_INIT, reply.SerializeAsString());
  return Outcome::Answered;
}

// The activities' tasks as the account has them today: a finished task (its count at its target) is
// claimed once, paying its TaskClassActivity row's reward and adding its activeness to its activity's.
template <class Replies>
Outcome ActivityTasks(Claim<Replies>& c) {
  const Envelope& envelope = c.envelope;
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  // The activities' tasks as the account has them today: a finished task (its count at its target) is
  // claimed once, paying its TaskClassActivity row's reward and adding its activeness to its activity's.
  l2c_task_activity_init tasks;
  const auto pages = c.Listing(LOGIC_MSG_C2L_TASK_ACTIVITY_INIT);
  if (player.contains("activityTasks") && !PeriodPassed(player, "activityTasksDay", state::Today())) {
    tasks = KeptActivities(player["activityTasks"]);
  } else {
    if (pages.empty()) return Outcome::Pass;
    tasks.Clear();
    for (const auto& reply : pages) {
      l2c_task_activity_init page;
      if (reply.id == LOGIC_MSG_L2C_TASK_ACTIVITY_INIT && page.ParseFromString(reply.body))
        tasks.MergeFrom(page);
    }
    player["activityTasksDay"] = state::Today();
  }
  auto claim = [&](int id, l2c_task_activity_get_reward_progress& claimed) -> TaskActivityProgressInfo* {
    for (auto& t : *tasks.mutable_progress_infos()) {
      if (t.task_id() != id) continue;
      if (t.status() == TASK_ACTIVITY_STATUS_END || t.complete_count() < t.target()) return nullptr;
      const json* row = tables::Row("TaskClassActivity", id);
      claimed.set_task_id(id);
      PayReward(row, purse, *claimed.mutable_rewards());
      t.set_status(TASK_ACTIVITY_STATUS_END);
      for (auto& active : *tasks.mutable_active_value_infos())
        if (active.active_id() == tables::Number(row, "ActivityId"))
          active.set_today_active_num(
              state::Plus(active.today_active_num(), tables::Number(row, "ActiveValue")));
      return &t;
    }
    return nullptr;
  };
  auto pushed = [&](const TaskActivityProgressInfo& t) {
    l2c_task_activity_upd_progress push;
    *push.mutable_progress_info() = t;
    return push.SerializeAsString();
  };
  if (envelope.id == LOGIC_MSG_C2L_TASK_ACTIVITY_INIT) {
    replies.emplace_back(LOGIC_MSG_L2C_TASK_ACTIVITY_INIT, tasks.SerializeAsString());
  } else if (envelope.id == LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS) {
    c2l_task_activity_get_reward_progress request;
    if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
    l2c_task_activity_get_reward_progress reply;
    const TaskActivityProgressInfo* t = claim(request.task_id(), reply);
    if (!t)
      return c.Refuse("the claim of activity task " + std::to_string(request.task_id()) +
                      ", not finished or taken");
    c.Paid();
    replies.emplace_back(LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS, reply.SerializeAsString());
    replies.emplace_back(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_PROGRESS, pushed(*t), true);
  } else {
    c2l_task_activity_get_all_reward_progress request;
    if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
    l2c_task_activity_get_all_reward_progress reply;
    Replies after;
    for (int id : request.task_id()) {
      l2c_task_activity_get_reward_progress one;
      if (const TaskActivityProgressInfo* t = claim(id, one)) {
        *reply.add_reward() = one;
        after.emplace_back(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_PROGRESS, pushed(*t), true);
      }
    }
    c.Paid();
    replies.emplace_back(LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS, reply.SerializeAsString());
    for (auto& r : after) replies.push_back(std::move(r));
  }
  player["activityTasks"] = state::WriteMessage(tasks);
  return Outcome::Answered;
}

// The seven-day track's next day, at the first login of a day.
template <class Replies>
Outcome SevenDays(Claim<Replies>& c) {
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  json& track = player["sevenLogin"];
  const auto rows = tables::Rows("AccumulatingSignReward");
  // A track that cannot be read is at its end: a new account's would pay its days again.
  if (track.is_null())
    track = json{{"days", 0}, {"day", 0}};
  else if (!track.is_object())
    track = json{{"days", rows.size()}, {"day", state::Today()}};
  int reached = state::Field(track, "days", 0, 0, static_cast<int>(rows.size()));
  l2c_sevenlogin_reward reply;
  if (PeriodPassed(track, "day", state::Today()) && reached < static_cast<int>(rows.size())) {
    ++reached;
    for (const auto& reward :
         tables::RewardGroup(tables::Number(rows[static_cast<size_t>(reached - 1)], "Reward")))
      Pay(reward, purse, *reply.mutable_rewards());
    // A temporary of its own: clang 14 left the value before unfreed when a braced list was assigned here.
    track = json{{"days", reached}, {"day", state::Today()}};
  }
  reply.set_dayid(reached);
  c.Paid();
  replies.emplace_back(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, reply.SerializeAsString());
  return Outcome::Answered;
}

// The shares the list offers, each open until its reward is taken today.
template <class Replies>
Outcome Share(Claim<Replies>& c) {
  const Envelope& envelope = c.envelope;
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  l2c_share_init offered;
  for (const auto& reply : c.Listing(LOGIC_MSG_C2L_SHARE_INIT))
    if (reply.id == LOGIC_MSG_L2C_SHARE_INIT) offered.ParseFromString(reply.body);
  json& shares = player["shares"];
  if (shares.is_null() || (shares.is_object() && PeriodPassed(shares, "day", state::Today())))
    shares = {{"day", state::Today()}, {"taken", json::array()}};
  // What was taken today that cannot be read counts as every share offered: none is paid a second time.
  if (!shares.is_object() || !shares["taken"].is_array()) {
    json every = json::array();
    for (const auto& info : offered.infos()) every.push_back(info.id());
    shares = json{{"day", state::Today()}, {"taken", std::move(every)}};
  }
  const auto taken = [&](int id) {
    const std::vector<int> ids = state::Ints(shares["taken"]);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (auto& info : *offered.mutable_infos())
    if (taken(info.id())) info.set_is_reward(false);
  if (envelope.id == LOGIC_MSG_C2L_SHARE_INIT) {
    replies.emplace_back(LOGIC_MSG_L2C_SHARE_INIT, offered.SerializeAsString());
    return Outcome::Shown;
  }
  c2l_share_reward request;
  if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
  const auto open = std::find_if(offered.infos().begin(), offered.infos().end(), [&](const auto& info) {
    return info.id() == request.id() && info.is_reward();
  });
  const json* row = tables::Row("Share", request.id());
  if (!row || open == offered.infos().end())
    return c.Refuse("share " + std::to_string(request.id()) + " has no reward open");
  l2c_share_reward reply;
  if (!PayReward(row, purse, *reply.mutable_awards()))
    return c.Refuse("share " + std::to_string(request.id()) + " pays nothing");
  reply.set_result(true);
  shares["taken"].push_back(request.id());
  c.Paid();
  replies.emplace_back(LOGIC_MSG_L2C_SHARE_REWARD, reply.SerializeAsString());
  l2c_share_upd spent;
  spent.set_id(request.id());
  spent.set_is_reward(false);
  replies.emplace_back(LOGIC_MSG_L2C_SHARE_UPD, spent.SerializeAsString(), true);
  return Outcome::Answered;
}

// Last week's settlement as the fixtures give it; its award is paid into the account once a week, and
// the login after that names none.
template <class Replies>
Outcome Reputation(Claim<Replies>& c) {
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  // Last week's settlement as the fixtures give it; its award is paid into the account once a week, and
  // the login after that names none.
  for (const auto& reply : c.Listing(LOGIC_MSG_C2L_REPUTATION_INIT)) {
    l2c_reputation_init settled;
    if (reply.id != LOGIC_MSG_L2C_REPUTATION_INIT || !settled.ParseFromString(reply.body)) {
      replies.emplace_back(reply.id, reply.body, reply.push);
      continue;
    }
    if (settled.is_award_this_week() && PeriodPassed(player, "reputationAwardWeek", ThisWeek())) {
      for (const auto& e : settled.awards()) purse.Give({e.etype(), e.nid(), e.ncount()});
      player["reputationAwardWeek"] = ThisWeek();
    } else {
      settled.set_is_award_this_week(false);
      settled.clear_awards();
    }
    c.Paid();
    replies.emplace_back(reply.id, settled.SerializeAsString(), reply.push);
  }
  if (replies.empty()) return Outcome::Pass;
  return Outcome::Answered;
}

// The mailbox: every mail of the fixtures' pages, as the account holds it.
template <class Replies>
Outcome Mails(Claim<Replies>& c) {
  const Envelope& envelope = c.envelope;
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  l2c_mail_init box;
  const auto pages = c.Listing(LOGIC_MSG_C2L_MAIL_INIT);
  if (player.contains("mails")) {
    ReadEach(player, "mails", "id", *box.mutable_mails());
    // Each attachment once, by its kind and id: a file's repeat pays no second time, and what cannot be paid
    // is neither listed nor kept.
    for (auto& m : *box.mutable_mails())
      state::KeepPayable(*m.mutable_attachment());
  } else {
    if (pages.empty()) return Outcome::Pass;
    for (const auto& reply : pages) {
      l2c_mail_init page;
      if (reply.id == LOGIC_MSG_L2C_MAIL_INIT && page.ParseFromString(reply.body))
        for (const auto& m : page.mails()) *box.add_mails() = m;
    }
  }
  auto held = [&](int id) -> MailInfo* {
    for (auto& m : *box.mutable_mails())
      if (m.id() == id) return &m;
    return nullptr;
  };
  if (envelope.id == LOGIC_MSG_C2L_MAIL_INIT) {
    // The offered pages, each mail as the account has it; a mail the account no longer holds is left out.
    for (const auto& reply : pages) {
      l2c_mail_init page;
      if (reply.id != LOGIC_MSG_L2C_MAIL_INIT || !page.ParseFromString(reply.body)) {
        replies.emplace_back(reply.id, reply.body, reply.push);
        continue;
      }
      l2c_mail_init kept = page;
      kept.clear_mails();
      for (const auto& m : page.mails())
        if (const MailInfo* mine = held(m.id())) *kept.add_mails() = *mine;
      replies.emplace_back(reply.id, kept.SerializeAsString(), reply.push);
    }
  } else {
    c2l_mail_read request;
    if (!request.ParseFromString(envelope.msg)) return Outcome::Pass;
    l2c_mail_read reply;
    reply.set_opt_type(request.opt_type());
    // A mail's attachments paid, once; one that goes once taken (and is not kept as a favourite) leaves.
    std::vector<int> gone;
    auto take = [&](MailInfo& m) {
      for (const auto& e : m.attachment()) purse.Give({e.etype(), e.nid(), e.ncount()});
      m.set_is_hold(true);
      m.set_is_read(true);
      if (m.read_delete() && !m.is_collect()) gone.push_back(m.id());
      reply.add_id(m.id());
    };
    MailInfo* named = held(request.id());
    switch (request.opt_type()) {
      case MAIL_OPT_HOLD_ALL:
        for (auto& m : *box.mutable_mails())
          if (!m.is_hold() && m.attachment_size() > 0) take(m);
        break;
      case MAIL_OPT_READ_ONE:
      case MAIL_OPT_COLLECT:
      case MAIL_OPT_UNCOLLECT:
      case MAIL_OPT_HOLD_ONE: {
        if (!named)
          return c.Refuse("mail operation " + std::to_string(request.opt_type()) + " on mail " +
                          std::to_string(request.id()) + ", not held");
        if (request.opt_type() == MAIL_OPT_HOLD_ONE) {
          if (named->is_hold() || named->attachment_size() == 0)
            return c.Refuse("taking mail " + std::to_string(request.id()) + "'s attachments" +
                            (named->is_hold() ? ", taken before" : ", it has none"));
          take(*named);
        } else {
          if (request.opt_type() == MAIL_OPT_READ_ONE)
            named->set_is_read(true);
          else
            named->set_is_collect(request.opt_type() == MAIL_OPT_COLLECT);
          reply.add_id(named->id());
        }
        break;
      }
      default:
        return c.Refuse("mail operation " + std::to_string(request.opt_type()));
    }
    for (int id : gone) {
      auto& mails = *box.mutable_mails();
      for (int i = 0; i < mails.size(); ++i)
        if (mails[i].id() == id) {
          mails.DeleteSubrange(i, 1);
          break;
        }
    }
    c.Paid();
    replies.emplace_back(LOGIC_MSG_L2C_MAIL_READ, reply.SerializeAsString());
  }
  player["mails"] = state::WriteMessage(box).value("mails", json::array());
  return Outcome::Answered;
}

// The achievements and their level.
template <class Replies>
Outcome Achievements(Claim<Replies>& c) {
  const Envelope& envelope = c.envelope;
  json& player = c.player;
  state::Purse& purse = c.purse;
  Replies& replies = c.replies;
  l2c_achievement_stage_init stages;
  l2c_achievement_upd level;
  const auto pages = c.Listing(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  if (player.contains("achievements")) {
    ReadEach(player["achievements"], "stage", "stageId", *stages.mutable_stage(), state::InTable("Achievement"));
  } else {
    if (pages.empty()) return Outcome::Pass;
    stages = AchievementsFromPages(pages, level);
  }
  // The level on file is the account's, whatever its achievements: a new account's would pay its levels
  // again.
  if (const auto kept = player.find("achievementLevel"); kept != player.end()) {
    level.set_now_level(state::Field(*kept, "nowLevel", 0, 0));
    level.set_exp(state::Field(*kept, "exp", 0, 0));
  }
  auto stage = [&](int id) -> l2c_achievement_stage_upd* {
    for (auto& s : *stages.mutable_stage())
      if (s.stage_id() == id) return &s;
    return nullptr;
  };
  if (envelope.id == LOGIC_MSG_C2L_ACHIEVEMENT_INIT) {
    for (const auto& reply : pages) {
      l2c_achievement_stage_init page;
      if (reply.id == LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT && page.ParseFromString(reply.body)) {
        for (auto& s : *page.mutable_stage())
          if (const l2c_achievement_stage_upd* kept = stage(s.stage_id())) s = *kept;
        replies.emplace_back(reply.id, page.SerializeAsString(), reply.push);
      } else if (reply.id == LOGIC_MSG_L2C_ACHIEVEMENT_UPD) {
        replies.emplace_back(reply.id, level.SerializeAsString(), reply.push);
      } else {
        replies.emplace_back(reply.id, reply.body, reply.push);
      }
    }
  } else if (envelope.id == LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP) {
    // Experience counts from level 1: a level is reached once the rows below it are filled, and goes up once
    // its own row's requirement is too; the row's reward group is paid.
    int64_t below = 0;
    const json* row = nullptr;
    for (const json* r : tables::Rows("AchievementLevel")) {
      if (tables::Number(r, "Level") == level.now_level())
        row = r;
      else if (tables::Number(r, "Level") < level.now_level())
        below += tables::Number(r, "ExpReq");
    }
    const int64_t need = tables::Number(row, "ExpReq");
    if (!row || need < 1 || level.exp() - below < need)
      return c.Refuse("the achievement level-up at level " + std::to_string(level.now_level()) + " with " +
                      std::to_string(level.exp()) + " experience");
    l2c_achievement_level_up reply;
    for (const auto& reward : tables::RewardGroup(tables::Number(row, "Reward")))
      Pay(reward, purse, *reply.mutable_rewards());
    level.set_now_level(state::Plus(level.now_level(), 1));
    reply.set_new_level(level.now_level());
    c.Paid();
    replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP, reply.SerializeAsString());
    replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, level.SerializeAsString(), true);
  } else {
    // One achievement claimed, or every one of a kind (its Achievement rows' Type) that is ready.
    const bool all = envelope.id == LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD;
    c2l_achievement_get_reward one;
    c2l_achievement_get_all_reward kind;
    if (!(all ? kind.ParseFromString(envelope.msg) : one.ParseFromString(envelope.msg))) return Outcome::Pass;
    auto ready = [](const l2c_achievement_stage_upd& s) {
      return s.status() == ACHIEVEMENT_STATUS_OPEN && s.complete_count() >= s.progress_target();
    };
    std::vector<l2c_achievement_stage_upd*> claimed;
    if (all) {
      for (auto& s : *stages.mutable_stage())
        if (ready(s) && tables::Number(tables::Row("Achievement", s.stage_id()), "Type") == kind.type())
          claimed.push_back(&s);
    } else {
      l2c_achievement_stage_upd* s = stage(one.stage_id());
      if (!s || !ready(*s))
        return c.Refuse("the claim of achievement " + std::to_string(one.stage_id()) +
                        (s ? " in state " + std::to_string(s->status()) + " at " +
                                 std::to_string(s->complete_count()) + " of " +
                                 std::to_string(s->progress_target())
                           : std::string(", not offered")));
      claimed.push_back(s);
    }
    l2c_achievement_get_reward reply;
    l2c_achievement_get_all_reward allReply;
    allReply.set_type(kind.type());
    int64_t exp = 0;
    for (l2c_achievement_stage_upd* s : claimed) {
      const json* row = tables::Row("Achievement", s->stage_id());
      PayReward(row, purse, all ? *allReply.mutable_rewards() : *reply.mutable_rewards());
      s->set_status(ACHIEVEMENT_STATUS_END);
      s->set_complete_time(state::Now());
      exp += tables::Number(row, "Exp");
    }
    level.set_exp(state::Plus(level.exp(), exp));
    c.Paid();
    if (all) {
      replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD, allReply.SerializeAsString());
    } else {
      reply.set_stage_id(one.stage_id());
      replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, reply.SerializeAsString());
    }
    for (const l2c_achievement_stage_upd* s : claimed)
      replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, s->SerializeAsString(), true);
    if (exp > 0) replies.emplace_back(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, level.SerializeAsString(), true);
  }
  player["achievements"] = state::WriteMessage(stages);
  player["achievementLevel"] = state::WriteMessage(level);
  return Outcome::Answered;
}
}  // namespace

// Each claim reads and changes the account in one update of the store, so that two connections of one account
// claiming the same thing at once are paid once: the second finds it taken.
bool LogicServer::AnswerClaim(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const bool daily = IsDailyRequest(envelope.id), mail = IsMailRequest(envelope.id);
  const bool reputation = envelope.id == LOGIC_MSG_C2L_REPUTATION_INIT,
             signIn = envelope.id == LOGIC_MSG_C2L_SIGN_IN_INIT;
  const bool sevenDays = envelope.id == LOGIC_MSG_C2L_SEVENLOGIN_INIT;
  const bool share = envelope.id == LOGIC_MSG_C2L_SHARE_INIT || envelope.id == LOGIC_MSG_C2L_SHARE_REWARD;
  const bool activity = envelope.id == LOGIC_MSG_C2L_TASK_ACTIVITY_INIT ||
                        envelope.id == LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS ||
                        envelope.id == LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS;
  const std::string name = NameOf(accountId);
  Outcome outcome = Outcome::Pass;
  Replies replies;
  std::string fault;
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    // The sign-ins come with the login, before an account new to the stand-in holds anything of its own.
    if (player.empty() && !signIn && !sevenDays && !share) return false;
    state::Purse purse(player, name);
    Claim<Replies> claim{envelope, fixtures, player, purse, replies, {}};
    outcome = daily        ? DailyTasks(claim)
              : signIn     ? SignIn(claim)
              : activity   ? ActivityTasks(claim)
              : sevenDays  ? SevenDays(claim)
              : share      ? Share(claim)
              : reputation ? Reputation(claim)
              : mail       ? Mails(claim)
                           : Achievements(claim);
    fault = std::move(claim.fault);
    return outcome == Outcome::Answered;
  });
  switch (outcome) {
    case Outcome::Pass:
      return false;
    case Outcome::Refused:
      return Refused(connection, envelope, fault + ", refused");
    default:
      return AnswerKept(connection, envelope, kept, std::move(replies));
  }
}

LogicServer::Routes LogicServer::ClaimRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_DAILY_TASK_INIT, LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD,
                 LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD,
                 LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, LOGIC_MSG_C2L_MAIL_INIT,
                 LOGIC_MSG_C2L_MAIL_READ, LOGIC_MSG_C2L_REPUTATION_INIT, LOGIC_MSG_C2L_SIGN_IN_INIT,
                 LOGIC_MSG_C2L_SEVENLOGIN_INIT, LOGIC_MSG_C2L_SHARE_INIT, LOGIC_MSG_C2L_SHARE_REWARD,
                 LOGIC_MSG_C2L_TASK_ACTIVITY_INIT, LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS,
                 LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS, LOGIC_MSG_C2L_ACHIEVEMENT_INIT,
                 LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD,
                 LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerClaim});
  return routes;
}

}  // namespace varel::standin
