// The shop, gacha, recharge, event and social messages against the bytes the servers speak, and the wire
// rules their readers rely on.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "proto/tests/wire_support.h"
#include "proto/message_util.h"

namespace varel::game {
namespace {

using namespace wire_testing;

namespace pb = google::protobuf;

// 2^31 and 3'000'000'000 as unsigned varints.
const std::string kTwoPow31 = Bytes({0x80, 0x80, 0x80, 0x80, 0x08});
// Reading the groups of seven bits from the low end: 0, 60, 65, 22 and 11, so 60 * 2^7 + 65 * 2^14
// + 22 * 2^21 + 11 * 2^28 = 3000000000. The value has bit 31 set; as an unsigned field it takes
// these five bytes, where a sign-extended int32 would take ten.
const std::string kThreeBillion = Bytes({0x80, 0xBC, 0xC1, 0x96, 0x0B});

// Fills the three leading fields of a reward entry. A zero is set but not written, so an entry of
// type GAME_ELE_T_COIN with id 0 and count 5 takes four bytes: 0x08 0x03 0x18 0x05.
void Element(PTGameElement* e, GameElementType type, int id, int count) {
  e->set_etype(type);
  e->set_nid(id);
  e->set_ncount(count);
}

// Each message written gives exactly these bytes, and these bytes (and the other forms listed, such as the
// unpacked form of a packed list) read back as an equal message.
TEST(ShopSocialWire, MessagesMatchTheServersBytesBothWays) {
  // One row per message: a label, a builder, the bytes it must write and further byte forms to
  // read. Fields are written by ascending number whatever the order of the setter calls, so a
  // row's bytes follow the schema and not the lambda.
  const std::vector<WireCase> cases = {
      // Stores and gacha.
      {"store condition", Build<TriggerInfo>([](auto& m) {
         // 1001 is 7 * 128 + 105, so the varint is 0xE9 0x07. Packed, the list has tag 0x12 (field
         // 2, wire type 2) and a length; unpacked, each value has the tag 0x10 and no length.
         m.set_trigger_type(1);
         m.add_trigger_param(1001);
       }),
       Bytes({0x08, 0x01, 0x12, 0x02, 0xE9, 0x07}),
       {Bytes({0x08, 0x01, 0x10, 0xE9, 0x07})}},
      {"sold-out goods entry has no count", Build<StoreGoods>([](auto& m) { m.set_good_id(5); }), Bytes({0x08, 0x05}),
       {}},
      {"goods entry with a condition", Build<StoreGoods>([](auto& m) {
         m.set_good_id(5);
         m.set_count(2);
         m.add_limit_triggers()->set_trigger_type(23);
       }),
       Bytes({0x08, 0x05, 0x10, 0x02, 0x1A, 0x02, 0x08, 0x17}),
       {}},
      {"gacha exchange entry", Build<StoreGacha>([](auto& m) {
         // remain_unlock is negative and so fills ten bytes. The trigger is added but left empty:
         // a list entry is written even then, as the tag 0x2A with length 0.
         m.set_good_id(1);
         m.set_remain_unlock(-1);
         m.set_remain_end(60);
         m.add_limit_triggers();
       }),
       Bytes({0x08, 0x01, 0x18}) + kMinusOne + Bytes({0x20, 0x3C, 0x2A, 0x00}),
       {}},
      {"gift bag in a window", Build<StorePackages>([](auto& m) {
         m.set_package_id(3);
         m.set_remain_cnts(1);
         m.set_refresh_secs(10);
         m.set_if_limited(true);
         m.set_remain_start_secs(20);
         m.set_remain_end_secs(30);
       }),
       Bytes({0x08, 0x03, 0x10, 0x01, 0x18, 0x0A, 0x20, 0x01, 0x28, 0x14, 0x30, 0x1E}),
       {}},
      {"no stores asked for", Build<c2l_store_init>([](auto&) {}), "", {}},
      {"stores asked for", Build<c2l_store_init>([](auto& m) {
         // The length 0x03 counts bytes and not ids: 1 takes one byte and 300 takes two.
         m.add_store_ids(1);
         m.add_store_ids(300);
       }),
       Bytes({0x0A, 0x03, 0x01, 0xAC, 0x02}),
       {Bytes({0x08, 0x01, 0x08, 0xAC, 0x02})}},
      {"store state inside the init reply", Build<l2c_store_init>([](auto& m) {
         // The outer length 0x16 is 22: four bytes for store_id and remaintimes, four each for the
         // goods, the package and the gacha, two for refresh_cnts and four for the trigger. A
         // change in the size of an inner record therefore also changes this byte.
         auto* s = m.add_infos();
         s->set_store_id(2);
         s->set_remaintimes(5);
         s->add_goods()->set_good_id(7);
         s->add_packages()->set_package_id(8);
         s->add_gachas()->set_good_id(9);
         s->set_refresh_cnts(1);
         s->add_limit_triggers()->set_trigger_type(1);
       }),
       Bytes({0x0A, 0x16, 0x08, 0x02, 0x10, 0x05, 0x1A, 0x02, 0x08, 0x07, 0x22, 0x02, 0x08, 0x08, 0x2A, 0x02, 0x08,
              0x09, 0x30, 0x01, 0x3A, 0x02, 0x08, 0x01}),
       {}},
      {"purchase", Build<c2l_store_buy>([](auto& m) {
         m.set_store_id(2);
         m.set_content_id(11);
         m.set_num(1);
       }),
       Bytes({0x08, 0x02, 0x10, 0x0B, 0x18, 0x01}),
       {}},
      {"goods change of an exchange store", Build<l2c_store_goods_upd>([](auto& m) {
         // gachas is a single record here despite its plural name, hence mutable_gachas. It is
         // field 3; field 2 is left unset and leaves no trace in the bytes.
         m.set_store_id(6);
         m.mutable_gachas()->set_good_id(4);
       }),
       Bytes({0x08, 0x06, 0x1A, 0x02, 0x08, 0x04}),
       {}},
      {"gift bag change", Build<l2c_store_package_upd>([](auto& m) { m.mutable_package()->set_remain_cnts(2); }),
       Bytes({0x12, 0x02, 0x10, 0x02}),
       {}},
      {"pool list request", Build<c2l_lottery_pool_init>([](auto&) {}), "", {}},
      {"pool with a closing time", Build<l2c_lottery_pool_init>([](auto& m) {
         // 2^32 needs five varint bytes, 0x80 four times and then 0x10, since 16 * 2^28 is 2^32. A
         // 32-bit field could not hold it, so the row also pins end_time as 64 bits wide. The
         // record is 12 bytes long, its length 0x0C.
         auto* p = m.add_infos();
         p->set_pool_id(1);
         p->set_end_secs(60);
         p->set_end_time(int64_t{1} << 32);
         p->set_total_draw_num(10);
       }),
       Bytes({0x0A, 0x0C, 0x08, 0x01, 0x10, 0x3C, 0x18, 0x80, 0x80, 0x80, 0x80, 0x10, 0x28, 0x0A}),
       {}},
      {"ten draws", Build<c2l_lottery_cost>([](auto& m) {
         m.set_pool_id(1);
         m.set_cost_cnts(10);
       }),
       Bytes({0x08, 0x01, 0x10, 0x0A}),
       {}},
      {"drawn card with its extras", Build<l2c_lottery_cost>([](auto& m) {
         // The entry is 17 bytes, 0x11: two for the index, five for items, eight for the attached
         // element and two for is_new. The outer fields 2 and 3 follow it, with the tags 0x10 and
         // 0x18 that mean id and count inside the attached element.
         auto* g = m.add_results();
         g->set_index(1);
         g->mutable_items()->set_nid(300);
         Element(g->add_attach(), GAME_ELE_T_ITEM, 2, 1);
         g->set_is_new(true);
         m.set_is_enable(true);
         m.set_result(1);
       }),
       Bytes({0x0A, 0x11, 0x08, 0x01, 0x12, 0x03, 0x10, 0xAC, 0x02, 0x1A, 0x06, 0x08, 0x01, 0x10, 0x02, 0x18, 0x01,
              0x20, 0x01, 0x10, 0x01, 0x18, 0x01}),
       {}},
      {"tickets bought", Build<l2c_lottery_add>([](auto& m) {
         // Tag 0x18 appears twice: inside the ticket it is the count, after the ticket's six bytes
         // it is the reply's result.
         Element(m.add_tickets(), GAME_ELE_T_ITEM, 5, 2);
         m.set_result(1);
       }),
       Bytes({0x0A, 0x06, 0x08, 0x01, 0x10, 0x05, 0x18, 0x02, 0x18, 0x01}),
       {}},
      // Real money.
      {"order for row 0 is empty", Build<c2l_generate_recharge_order>([](auto&) {}), "", {}},
      {"order delivered", Build<l2c_recharge_order_upd>([](auto& m) {
         // The text is written as its length and raw characters, with no terminator. The diamond
         // element has id 0, so just its type and its count of 60 (0x3C) are written.
         m.set_app_order_no("a|45");
         Element(m.add_eles(), GAME_ELE_T_DIAMOND, 0, 60);
       }),
       Bytes({0x0A, 0x04, 'a', '|', '4', '5', 0x12, 0x04, 0x08, 0x04, 0x18, 0x3C}),
       {}},
      {"store token report skips fields 3 and 4", Build<c2l_google_purchase_token>([](auto& m) {
         m.set_product_id("p");
         m.set_token("t");
         m.set_app_order_no(7);
       }),
       Bytes({0x0A, 0x01, 'p', 0x12, 0x01, 't', 0x28, 0x07}),
       {}},
      {"store token report with empty texts", Build<c2l_google_purchase_token>([](auto& m) { m.set_app_order_no(7); }),
       Bytes({0x28, 0x07}),
       {}},
      {"purchase may go on", Build<l2c_recharge_commodity_rep>([](auto& m) {
         // RECHARGE_ASK_SUCCESS is 0 on the wire: no tag 0x08 is written, and the body starts with
         // the commodity id in field 2. A reader sees success as the default value of result.
         m.set_result(RECHARGE_ASK_SUCCESS);
         m.set_commodity_id("12");
         m.set_qutity(1);
         m.set_order_index("o");
       }),
       Bytes({0x12, 0x02, '1', '2', 0x18, 0x01, 0x22, 0x01, 'o'}),
       {}},
      {"last receipt page with its transactions", Build<c2l_ios_recharge>([](auto& m) {
         // The transaction takes five bytes: three for its id text and two for num, which is field
         // 3 (0x18) and not field 2.
         m.set_total_package(2);
         m.set_package_index(2);
         m.set_pay_token("x");
         auto* t = m.add_id_closed();
         t->set_transaction_id("t");
         t->set_num(1);
       }),
       Bytes({0x08, 0x02, 0x10, 0x02, 0x1A, 0x01, 'x', 0x22, 0x05, 0x0A, 0x01, 't', 0x18, 0x01}),
       {}},
      {"verdict", Build<l2c_ios_recharge_rep>([](auto& m) {
         m.set_recharge_result(RECHARGE_ERROR);
         m.add_transaction_ids("t");
       }),
       Bytes({0x08, 0x02, 0x12, 0x01, 't'}),
       {}},
      {"outside payment", Build<l2c_recharge_mycard_info>([](auto& m) {
         // A float is wire type 5, so price has the tag 2 * 8 + 5 = 21, 0x15. Its four bytes are
         // the IEEE 754 pattern 0x3F800000 with the low byte first.
         m.set_plat_order_no("n");
         m.set_price(1.0f);
       }),
       Bytes({0x0A, 0x01, 'n', 0x15, 0x00, 0x00, 0x80, 0x3F}),
       {}},
      {"first-recharge claim", Build<c2l_recharge_get_sum_award>([](auto& m) { m.set_active_id(-1); }),
       Bytes({0x08}) + kMinusOne,
       {}},
      {"recharge goods", Build<l2c_recharge_goods_upd>([](auto& m) {
         // The two lists inside the record make its length depend on the form: packed it is 14
         // bytes (0x0E), unpacked 12 (0x0C), as each one-element list saves its length byte.
         auto* s = m.add_sum_info();
         s->set_active_id(2);
         s->set_recharge_point(int64_t{1} << 32);
         s->add_can_award_id(3);
         s->add_own_award_id(4);
         m.add_double_goods(5);
         m.set_is_cost(true);
         m.set_mon_recharge(1.0f);
       }),
       Bytes({0x0A, 0x0E, 0x08, 0x02, 0x10, 0x80, 0x80, 0x80, 0x80, 0x10, 0x1A, 0x01, 0x03, 0x22, 0x01, 0x04, 0x12,
              0x01, 0x05, 0x18, 0x01, 0x25, 0x00, 0x00, 0x80, 0x3F}),
       {Bytes({0x0A, 0x0C, 0x08, 0x02, 0x10, 0x80, 0x80, 0x80, 0x80, 0x10, 0x18, 0x03, 0x20, 0x04, 0x10, 0x05, 0x18,
               0x01, 0x25, 0x00, 0x00, 0x80, 0x3F})}},
      {"recharge goods reply holds one record", Build<l2c_recharge_goods_init>([](auto& m) {
         m.mutable_goods()->set_is_cost(true);
       }),
       Bytes({0x0A, 0x02, 0x18, 0x01}),
       {}},
      {"value package bought", Build<c2l_value_package_buy>([](auto& m) {
         m.set_id(7);
         m.set_package_type(2);
       }),
       Bytes({0x08, 0x07, 0x10, 0x02}),
       {}},
      {"chapter packages", Build<l2c_chapter_package_init>([](auto& m) {
         auto* p = m.add_infos();
         p->set_remain_time(9);
         p->set_package_id(4);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x09, 0x10, 0x04}),
       {}},
      {"offer ends", Build<l2c_time_limit_package_upd>([](auto& m) {
         m.set_type(TIME_LIMIT_UPD_OPTION_END);
         m.set_package_id(4);
       }),
       Bytes({0x08, 0x01, 0x18, 0x04}),
       {}},
      {"fund free reward", Build<c2l_foundation_reward>([](auto& m) {
         // REWARD_TYPE_FREE is 0, so setting it writes nothing and this body is the same as one
         // where get_type was not set.
         m.set_id(3);
         m.set_get_type(c2l_foundation_reward::REWARD_TYPE_FREE);
       }),
       Bytes({0x08, 0x03}),
       {}},
      {"fund both rewards", Build<c2l_foundation_reward>([](auto& m) {
         m.set_id(3);
         m.set_get_type(c2l_foundation_reward::REWARD_TYPE_BOTH);
       }),
       Bytes({0x08, 0x03, 0x10, 0x02}),
       {}},
      {"fund state", Build<l2c_foundation_init>([](auto& m) {
         m.set_buy(true);
         auto* f = m.add_foundation_status();
         f->set_id(1);
         f->set_pay(true);
       }),
       Bytes({0x08, 0x01, 0x12, 0x04, 0x08, 0x01, 0x18, 0x01}),
       {}},
      // Events.
      {"achievement page", Build<l2c_achievement_stage_init>([](auto& m) {
         m.set_total_page(2);
         m.set_page_num(1);
         auto* s = m.add_stage();
         s->set_stage_id(5);
         s->set_status(ACHIEVEMENT_STATUS_END);
         s->set_complete_time(int64_t{1} << 32);
       }),
       Bytes({0x08, 0x02, 0x10, 0x01, 0x1A, 0x0A, 0x08, 0x05, 0x18, 0x02, 0x20, 0x80, 0x80, 0x80, 0x80, 0x10}),
       {}},
      {"achievement level up asks with an empty body", Build<c2l_achievement_level_up>([](auto&) {}), "", {}},
      {"speech result", Build<c2l_speech_result>([](auto& m) {
         // The packed options list has the length 0x0A for a single element, because -1 fills ten
         // bytes. In the unpacked form the tag 0x18 stands directly before them.
         m.set_speech_id(1);
         m.add_cloth_ids(300);
         m.add_options(-1);
       }),
       Bytes({0x08, 0x01, 0x12, 0x02, 0xAC, 0x02, 0x1A, 0x0A}) + kMinusOne,
       {Bytes({0x08, 0x01, 0x10, 0xAC, 0x02, 0x18}) + kMinusOne}},
      {"claim of several tasks", Build<c2l_daily_task_get_all_reward>([](auto& m) {
         // Two further forms must read alike: both ids single, and one single id followed by a
         // packed run holding the other. The parser appends whichever form comes, in order.
         m.add_task_id(1);
         m.add_task_id(2);
       }),
       Bytes({0x0A, 0x02, 0x01, 0x02}),
       {Bytes({0x08, 0x01, 0x08, 0x02}), Bytes({0x08, 0x01, 0x0A, 0x01, 0x02})}},
      {"daily task page", Build<l2c_daily_task_init>([](auto& m) {
         m.set_total_page(1);
         m.add_task()->set_status(TASK_STATUS_UNAWARD);
         m.set_active_num(40);
         m.add_active_value_reward(1);
       }),
       Bytes({0x08, 0x01, 0x1A, 0x02, 0x18, 0x02, 0x20, 0x28, 0x32, 0x01, 0x01}),
       {}},
      {"activity progress", Build<TaskActivityActiveValueInfo>([](auto& m) {
         m.set_active_id(3);
         m.add_active_value_reward(2);
         m.add_active_value_reward(4);
       }),
       Bytes({0x08, 0x03, 0x1A, 0x02, 0x02, 0x04}),
       {Bytes({0x08, 0x03, 0x18, 0x02, 0x18, 0x04}), Bytes({0x08, 0x03, 0x18, 0x02, 0x1A, 0x01, 0x04})}},
      {"mail box request", Build<c2l_mail_init>([](auto&) {}), "", {}},
      {"hold every mail", Build<c2l_mail_read>([](auto& m) { m.set_opt_type(MAIL_OPT_HOLD_ALL); }), Bytes({0x08, 0x03}),
       {}},
      {"read one mail", Build<c2l_mail_read>([](auto& m) {
         // In the request the mail id is the single field 2; the reply below has a list of ids in
         // field 3.
         m.set_opt_type(MAIL_OPT_READ_ONE);
         m.set_id(7);
       }),
       Bytes({0x08, 0x01, 0x10, 0x07}),
       {}},
      {"mails held", Build<l2c_mail_read>([](auto& m) {
         m.set_opt_type(MAIL_OPT_HOLD_ALL);
         m.add_id(3);
         m.add_id(5);
       }),
       Bytes({0x08, 0x03, 0x1A, 0x02, 0x03, 0x05}),
       {Bytes({0x08, 0x03, 0x18, 0x03, 0x18, 0x05})}},
      {"new mail", Build<l2c_mail_send>([](auto& m) {
         // The mail is 16 bytes. due_time is field 6 (0x30), the attachment field 11 (0x5A, 11 * 8
         // + 2) and counter_tick field 13 (0x68): numbers up to 15 still fit in a one-byte tag.
         auto* mail = m.mutable_mail();
         mail->set_id(1);
         mail->set_due_time(int64_t{1} << 32);
         Element(mail->add_attachment(), GAME_ELE_T_COIN, 0, 5);
         mail->set_counter_tick(3);
       }),
       Bytes({0x0A, 0x10, 0x08, 0x01, 0x30, 0x80, 0x80, 0x80, 0x80, 0x10, 0x5A, 0x04, 0x08, 0x03, 0x18, 0x05, 0x68,
              0x03}),
       {}},
      {"notice request", Build<c2l_notice_init>([](auto&) {}), "", {}},
      {"notice changed", Build<l2c_notice_send>([](auto& m) {
         m.mutable_notice()->set_id(5);
         m.set_opt_type(2);
       }),
       Bytes({0x0A, 0x02, 0x08, 0x05, 0x10, 0x02}),
       {}},
      {"notice ids above 2^31 stay positive", Build<NoticeInfo>([](auto& m) {
         // 2147483648 is one more than the largest int32. In a uint32 field it is written as five
         // bytes; in an int32 field it would turn negative on reading.
         m.set_id(2147483648u);
         m.set_start_time(uint64_t{1} << 32);
         m.set_title("t");
       }),
       Bytes({0x08}) + kTwoPow31 + Bytes({0x18, 0x80, 0x80, 0x80, 0x80, 0x10, 0x32, 0x01, 't'}),
       {}},
      {"notice page", Build<l2c_notice_init>([](auto& m) {
         // Calling mutable_notice is enough to make the notice present, and a present sub-message
         // is written even when empty: 0x1A 0x00.
         m.set_total_num(3);
         m.set_index(2);
         m.mutable_notice();
       }),
       Bytes({0x08, 0x03, 0x10, 0x02, 0x1A, 0x00}),
       {}},
      {"activity condition", Build<l2c_activity_upd::TriggerInfo>([](auto& m) {
         // These bytes equal those of the store condition above, yet the type is the TriggerInfo
         // nested in l2c_activity_upd. The wire cannot tell the two apart; the schema test below
         // does.
         m.set_trigger_type(1);
         m.add_trigger_param(1001);
       }),
       Bytes({0x08, 0x01, 0x12, 0x02, 0xE9, 0x07}),
       {Bytes({0x08, 0x01, 0x10, 0xE9, 0x07})}},
      {"activity state", Build<l2c_activity_upd>([](auto& m) {
         m.set_id(4);
         m.set_is_open(true);
         m.set_remains_secs(60);
         m.add_front_triggers()->set_trigger_type(1);
         m.add_limit_triggers()->set_trigger_type(2);
       }),
       Bytes({0x08, 0x04, 0x10, 0x01, 0x18, 0x3C, 0x22, 0x02, 0x08, 0x01, 0x2A, 0x02, 0x08, 0x02}),
       {}},
      {"punch days", Build<l2c_sign_in_init>([](auto& m) {
         for (int d : {1, 2, 5}) m.add_punch_days(d);
       }),
       Bytes({0x0A, 0x03, 0x01, 0x02, 0x05}),
       {Bytes({0x08, 0x01, 0x08, 0x02, 0x08, 0x05})}},
      {"no punch days writes nothing", Build<l2c_sign_in_init>([](auto&) {}), "", {}},
      {"month card has no field 2", Build<l2c_sign_in_upd::MonthCardInfo>([](auto& m) {
         m.set_month_card_id(1);
         m.set_month_card_end_secs(5);
       }),
       Bytes({0x08, 0x01, 0x20, 0x05}),
       {}},
      {"calendar has no field 4", Build<l2c_sign_in_upd>([](auto& m) {
         // The added month entry is empty and still takes two bytes, 0x32 0x00, so its place in
         // the list survives the trip.
         m.set_cur_month(12);
         Element(m.add_eles(), GAME_ELE_T_ITEM, 1, 1);
         m.add_month();
       }),
       Bytes({0x08, 0x0C, 0x2A, 0x06, 0x08, 0x01, 0x10, 0x01, 0x18, 0x01, 0x32, 0x00}),
       {}},
      {"seven-day reward", Build<l2c_sevenlogin_reward>([](auto& m) {
         m.set_dayid(3);
         Element(m.add_rewards(), GAME_ELE_T_ITEM, 20, 2);
       }),
       Bytes({0x08, 0x03, 0x12, 0x06, 0x08, 0x01, 0x10, 0x14, 0x18, 0x02}),
       {}},
      {"last week's reputation", Build<l2c_reputation_init>([](auto& m) {
         auto* n = m.add_last_week_reputation();
         n->set_id(3);
         n->set_level(2);
         m.set_counter_tick(60);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x03, 0x10, 0x02, 0x20, 0x3C}),
       {}},
      {"reputation activity: the list before the flag", Build<l2c_reputation_activity_upd>([](auto& m) {
         auto* a = m.add_activity_info();
         a->set_id(1);
         a->set_remain_cnts(2);
         m.set_is_init(true);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x01, 0x18, 0x02, 0x10, 0x01}),
       {}},
      {"share state", Build<l2c_share_init>([](auto& m) {
         auto* s = m.add_infos();
         s->set_id(2);
         s->set_is_reward(true);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x02, 0x10, 0x01}),
       {}},
      // Social and side modes.
      {"profile with only its id", Build<FriendMsgData>([](auto& m) { m.set_account_id(7); }), Bytes({0x08, 0x07}),
       {}},
      {"profile fields from 17 take two-byte tags", Build<FriendMsgData>([](auto& m) {
         // Field 15 is the last with a one-byte tag: 15 * 8 = 120, 0x78. Field 17 gives 136, which
         // as a varint is 0x88 0x01. Fields 16 and 18 do not occur in the bytes, and the schema
         // test holds them free.
         m.set_thumb_num(1);
         m.set_profile_circle(2);
         m.set_is_online(true);
         m.set_title_prefix(3);
         m.set_title_midfix(4);
         m.set_title_postfix(5);
       }),
       Bytes({0x78, 0x01, 0x88, 0x01, 0x02, 0x98, 0x01, 0x01, 0xA0, 0x01, 0x03, 0xA8, 0x01, 0x04, 0xB0, 0x01, 0x05}),
       {}},
      {"badges packed", Build<FriendMsgData>([](auto& m) {
         // own_badge is field 7 and show_badge field 8: packed tags 0x3A and 0x42, single ones
         // 0x38 and 0x40. A list of one value is packed as well, with length 1.
         m.add_own_badge(1);
         m.add_own_badge(2);
         m.add_show_badge(2);
       }),
       Bytes({0x3A, 0x02, 0x01, 0x02, 0x42, 0x01, 0x02}),
       {Bytes({0x38, 0x01, 0x38, 0x02, 0x40, 0x02})}},
      {"profile times and background", Build<FriendMsgData>([](auto& m) {
         m.set_level(9);
         m.set_last_online_time(int64_t{1} << 32);
         m.set_today_active(true);
         m.set_background("0_1_0");
       }),
       Bytes({0x18, 0x09, 0x58, 0x80, 0x80, 0x80, 0x80, 0x10, 0x60, 0x01, 0x72, 0x05, '0', '_', '1', '_', '0'}),
       {}},
      {"account id above 2^31 is five unsigned bytes", Build<c2l_friend_find>([](auto& m) {
         m.set_account_id(2147483648u);
       }),
       Bytes({0x08}) + kTwoPow31,
       {}},
      {"friend list page", Build<l2c_friend_init>([](auto& m) {
         // Tag 0x22 stands at two depths: inside friend_data it opens the profile, as field 4 of
         // that record, and at the outer level it opens apply_data, field 4 of the page. The
         // length 0x06 of friend_data tells a reader where the inner one ends.
         m.set_total_page(1);
         auto* f = m.add_friend_data();
         f->set_today_thumb(true);
         f->mutable_data()->set_account_id(7);
         m.add_apply_data()->set_add_relation_time(5);
         m.set_recv_gift_num(2);
       }),
       Bytes({0x08, 0x01, 0x1A, 0x06, 0x10, 0x01, 0x22, 0x02, 0x08, 0x07, 0x22, 0x02, 0x08, 0x05, 0x28, 0x02}),
       {}},
      {"friend request accepted is an empty body", Build<l2c_friend_add>([](auto&) {}), "", {}},
      {"application refused", Build<c2l_friend_opt_apply>([](auto& m) {
         m.set_type(ENM_FRIEND_APPLY_OPT_IGNORE);
         m.set_account_id(9);
       }),
       Bytes({0x08, 0x01, 0x10, 0x09}),
       {}},
      {"relation between servers", Build<l2l_friend_relation_upd>([](auto& m) {
         m.set_source_account("a");
         m.set_opt(1);
         m.set_source_id(3000000000u);
       }),
       Bytes({0x0A, 0x01, 'a', 0x18, 0x01, 0x20}) + kThreeBillion,
       {}},
      {"like package", Build<l2c_friend_thumb_package_req>([](auto& m) {
         m.set_type(ENM_REQ_FRIEND_THUMB_NO_CAN_RECV);
         m.set_next_thumb_num(10);
       }),
       Bytes({0x08, 0x47, 0x18, 0x0A}),
       {}},
      {"own profile", Build<l2c_friend_personal_data_init>([](auto& m) {
         // The profile is present but empty. Without the mutable_data call the body would start at
         // 0x10.
         m.mutable_data();
         m.set_recved_thumb_num(1);
         m.set_next_thumb_num(2);
         m.set_recved_active_num(3);
       }),
       Bytes({0x0A, 0x00, 0x10, 0x01, 0x18, 0x02, 0x20, 0x03}),
       {}},
      {"title", Build<c2l_change_title>([](auto& m) {
         m.set_prefix(1);
         m.set_midfix(2);
         m.set_pofix(3);
       }),
       Bytes({0x08, 0x01, 0x10, 0x02, 0x18, 0x03}),
       {}},
      {"title changed is an empty body", Build<l2c_change_title>([](auto&) {}), "", {}},
      {"badges shown", Build<c2l_badge_changed>([](auto& m) { m.add_changed_ids(4); }), Bytes({0x0A, 0x01, 0x04}),
       {Bytes({0x08, 0x04})}},
      {"fishing request is empty", Build<c2l_fish_info>([](auto&) {}), "", {}},
      {"catch skips field 5", Build<l2c_fishing_success>([](auto& m) {
         m.set_fishing_space(1);
         Element(m.add_rewards(), GAME_ELE_T_FISHING_EXP, 0, 3);
         m.set_process(2);
         m.set_remain_secs(int64_t{1} << 32);
       }),
       Bytes({0x08, 0x01, 0x22, 0x04, 0x08, 0x0D, 0x18, 0x03, 0x30, 0x02, 0x38, 0x80, 0x80, 0x80, 0x80, 0x10}),
       {}},
      {"fishing start skips field 5", Build<l2c_start_fishing>([](auto& m) {
         // result is field 2 and would leave no bytes if false, so a false result and one that was
         // not set look the same.
         m.set_result(true);
         m.set_remain_secs(9);
       }),
       Bytes({0x10, 0x01, 0x30, 0x09}),
       {}},
      {"one catch record", Build<l2c_fish_record_upd>([](auto& m) {
         auto* r = m.mutable_records();
         r->set_fish_id(2);
         r->set_max_size(30);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x02, 0x20, 0x1E}),
       {}},
      {"fishing activity", Build<l2c_fishing_activity_enter>([](auto& m) {
         m.set_result(true);
         m.set_cur_round(2);
         auto* r = m.add_round_infos();
         r->set_round_id(1);
         r->set_result(true);
         m.add_tasks()->set_value(5);
       }),
       Bytes({0x08, 0x01, 0x10, 0x02, 0x2A, 0x04, 0x08, 0x01, 0x10, 0x01, 0x32, 0x02, 0x10, 0x05}),
       {}},
      {"messenger request is empty", Build<c2l_wechat_init>([](auto&) {}), "", {}},
      {"chat record", Build<l2c_wechat_msg>([](auto& m) {
         // In this record nodes and choices are fields 5 and 6; in the progress request that
         // follows they are fields 3 and 4. Passing the bytes of one on as the other would not
         // carry them over.
         m.set_id(1);
         m.set_time(5);
         m.set_complete(true);
         m.add_nodes(2);
         m.add_choices(3);
       }),
       Bytes({0x08, 0x01, 0x18, 0x05, 0x20, 0x01, 0x2A, 0x01, 0x02, 0x32, 0x01, 0x03}),
       {Bytes({0x08, 0x01, 0x18, 0x05, 0x20, 0x01, 0x28, 0x02, 0x30, 0x03})}},
      {"chat progress", Build<c2l_wechat_msg_upd>([](auto& m) {
         m.set_id(1);
         m.add_nodes(2);
         m.add_choices(3);
       }),
       Bytes({0x08, 0x01, 0x1A, 0x01, 0x02, 0x22, 0x01, 0x03}),
       {Bytes({0x08, 0x01, 0x18, 0x02, 0x20, 0x03})}},
      {"call progress", Build<c2l_wechat_voice_upd>([](auto& m) {
         // complete takes more than 0 and 1 here: the 2 comes out unchanged as 0x02, which a bool
         // field would write as 0x01.
         m.set_complete(2);
         m.add_nodes(2);
       }),
       Bytes({0x10, 0x02, 0x1A, 0x01, 0x02}),
       {}},
      {"article read", Build<c2l_wechat_official_account_upd>([](auto& m) {
         m.set_id(4);
         m.set_is_read(true);
       }),
       Bytes({0x08, 0x04, 0x20, 0x01}),
       {}},
      {"article with its likes", Build<l2c_wechat_official_account>([](auto& m) {
         m.set_id(4);
         auto* t = m.add_tapinfo();
         t->set_comment(1);
         t->set_tap_num(2);
         t->set_tap_state(true);
       }),
       Bytes({0x08, 0x04, 0x32, 0x06, 0x08, 0x01, 0x10, 0x02, 0x18, 0x01}),
       {}},
      {"nickname taken back", Build<c2l_wechat_nickname_rename>([](auto& m) { m.set_id(3); }), Bytes({0x08, 0x03}), {}},
      {"nicknames", Build<l2c_wechat_nickname_init>([](auto& m) {
         auto* n = m.add_nicknames();
         n->set_id(3);
         n->set_nickname("n");
       }),
       Bytes({0x0A, 0x05, 0x08, 0x03, 0x12, 0x01, 'n'}),
       {}},
      {"date record", Build<l2c_engagement_upd>([](auto& m) {
         // ENGA_FINISHED is 2. nodes and unlock_nodes are separate lists, fields 3 and 5, with the
         // 64-bit unlock_time between them, so the second form gives each its own single tag, 0x18
         // and 0x28.
         m.set_id(1);
         m.set_state(ENGA_FINISHED);
         m.add_nodes(2);
         m.set_unlock_time(int64_t{1} << 32);
         m.add_unlock_nodes(3);
       }),
       Bytes({0x08, 0x01, 0x10, 0x02, 0x1A, 0x01, 0x02, 0x20, 0x80, 0x80, 0x80, 0x80, 0x10, 0x2A, 0x01, 0x03}),
       {Bytes({0x08, 0x01, 0x10, 0x02, 0x18, 0x02, 0x20, 0x80, 0x80, 0x80, 0x80, 0x10, 0x28, 0x03})}},
      {"date page numbers", Build<l2c_engagement_init>([](auto& m) {
         m.set_role(1);
         m.set_total_page(2);
         m.set_page_num(1);
       }),
       Bytes({0x08, 0x01, 0x10, 0x02, 0x18, 0x01}),
       {}},
      {"date end", Build<c2l_ends_engagement>([](auto& m) {
         // choosed_nodes is an unsigned list: packed, its one value gives the length 0x05; single,
         // it stands right behind the tag 0x18. The rest is the same in both forms. In the mutex
         // node, id is field 2 (0x10 0x02).
         m.set_engagement_id(1);
         m.add_choosed_nodes(3000000000u);
         auto* g = m.add_gifts();
         g->set_id(5);
         g->set_count(1);
         m.add_mutex_nodes()->set_id(2);
       }),
       Bytes({0x08, 0x01, 0x1A, 0x05}) + kThreeBillion + Bytes({0x22, 0x04, 0x08, 0x05, 0x10, 0x01, 0x2A, 0x02, 0x10, 0x02}),
       {Bytes({0x08, 0x01, 0x18}) + kThreeBillion +
        Bytes({0x22, 0x04, 0x08, 0x05, 0x10, 0x01, 0x2A, 0x02, 0x10, 0x02})}},
      {"date unlock without its cost", Build<c2l_engagement_unlock>([](auto& m) { m.set_id(4); }), Bytes({0x08, 0x04}),
       {}},
      {"date unlock with a present empty cost", Build<c2l_engagement_unlock>([](auto& m) { m.mutable_ele(); }),
       Bytes({0x12, 0x00}),
       {}},
      {"present", Build<c2l_engagement_present>([](auto& m) {
         m.set_charater_id(2);
         m.set_item_cnts(3);
       }),
       Bytes({0x10, 0x02, 0x20, 0x03}),
       {}},
      {"node unlocked is an empty body", Build<l2c_unlock_engagement_node>([](auto&) {}), "", {}},
      {"destiny status request is empty", Build<c2l_destiny_reward_status>([](auto&) {}), "", {}},
      {"destiny rewards claimed", Build<l2c_destiny_reward_status>([](auto& m) {
         m.add_id(1);
         m.add_id(2);
       }),
       Bytes({0x0A, 0x02, 0x01, 0x02}),
       {Bytes({0x08, 0x01, 0x08, 0x02})}},
      {"exploration slot", Build<ExplorationInfo>([](auto& m) {
         // The child is 12 bytes (0x0C): event_idx and remain_secs take two each, the item and the
         // special four each. The second form differs in the last field alone, where skill_cards
         // is 0x48 0x07 in place of 0x4A 0x01 0x07, so the child's length stays as it is.
         m.set_index(1);
         m.set_finsh_secs(5);
         m.set_refresh_time(int64_t{1} << 32);
         auto* c = m.add_children();
         c->set_event_idx(2);
         c->set_remain_secs(3);
         c->add_items()->set_nid(4);
         c->add_speicals()->set_nextracount(1);
         m.add_skill_cards(7);
       }),
       Bytes({0x08, 0x01, 0x28, 0x05, 0x38, 0x80, 0x80, 0x80, 0x80, 0x10, 0x42, 0x0C, 0x08, 0x02, 0x20, 0x03, 0x32,
              0x02, 0x10, 0x04, 0x3A, 0x02, 0x20, 0x01, 0x4A, 0x01, 0x07}),
       {Bytes({0x08, 0x01, 0x28, 0x05, 0x38, 0x80, 0x80, 0x80, 0x80, 0x10, 0x42, 0x0C, 0x08, 0x02, 0x20, 0x03, 0x32,
               0x02, 0x10, 0x04, 0x3A, 0x02, 0x20, 0x01, 0x48, 0x07})}},
      {"slot 0 offered has no tags 1 and 4", Build<ExplorationInfo>([](auto& m) { m.set_mission_id(9); }),
       Bytes({0x10, 0x09}),
       {}},
      {"exploration start", Build<c2l_exploration_start>([](auto& m) {
         // skill_cards is field 4 of the request but field 9 of the slot above.
         m.set_index(1);
         m.add_skill_cards(2);
       }),
       Bytes({0x08, 0x01, 0x22, 0x01, 0x02}),
       {Bytes({0x08, 0x01, 0x20, 0x02})}},
      {"start with no cards sends no tag 4", Build<c2l_exploration_start>([](auto& m) { m.set_index(1); }),
       Bytes({0x08, 0x01}),
       {}},
      {"exploration locked", Build<l2c_exploration_init>([](auto& m) {
         // result is not set, and its default 0 reads as locked, although missions and cards are
         // sent along.
         m.add_missions()->set_index(1);
         m.add_own_skill_cards(3);
       }),
       Bytes({0x12, 0x02, 0x08, 0x01, 0x1A, 0x01, 0x03}),
       {Bytes({0x12, 0x02, 0x08, 0x01, 0x18, 0x03})}},
      {"skill cards changed", Build<l2c_exploration_cards_upd>([](auto& m) { m.add_own_skill_cards(3); }),
       Bytes({0x0A, 0x01, 0x03}),
       {Bytes({0x08, 0x03})}},
      {"exploration award", Build<l2c_exploration_award>([](auto& m) {
         // The mission is present with its fields at their defaults, which is not the same as an
         // absent one: it costs the bytes 0x0A 0x00.
         m.mutable_mission();
         Element(m.add_items(), GAME_ELE_T_ITEM, 1, 1);
       }),
       Bytes({0x0A, 0x00, 0x12, 0x06, 0x08, 0x01, 0x10, 0x01, 0x18, 0x01}),
       {}},
      {"claw machine", Build<l2c_grab_doll_start>([](auto& m) {
         // The two lists fill different fields of their entries: the success entry has doll_id
         // (field 5), the shown one has type and index (fields 1 and 4).
         m.set_remain_time(30);
         m.add_success_doll_id()->set_doll_id(1);
         auto* d = m.add_show_doll_id();
         d->set_type(GAME_ELE_T_ITEM);
         d->set_index(2);
       }),
       Bytes({0x08, 0x1E, 0x12, 0x02, 0x28, 0x01, 0x1A, 0x04, 0x08, 0x01, 0x20, 0x02}),
       {}},
      {"dolls grabbed", Build<c2l_grab_doll_result>([](auto& m) {
         auto* d = m.add_grabbed_doll_id();
         d->set_id(3);
         d->set_count(1);
         m.set_machine_id(2);
       }),
       Bytes({0x0A, 0x04, 0x10, 0x03, 0x18, 0x01, 0x10, 0x02}),
       {}},
      {"ticket bought asks with an empty body", Build<c2l_buy_grab_doll_ticket>([](auto&) {}), "", {}},
      {"dress-up challenge", Build<c2l_minigame_cloth_star>([](auto& m) {
         m.set_id(3000000000u);
         m.set_level(1);
         m.add_cloth_id(5);
         m.add_cloth_id(6);
       }),
       Bytes({0x08}) + kThreeBillion + Bytes({0x10, 0x01, 0x1A, 0x02, 0x05, 0x06}),
       {Bytes({0x08}) + kThreeBillion + Bytes({0x10, 0x01, 0x18, 0x05, 0x18, 0x06})}},
      {"dress-up stars above 2^31", Build<l2c_send_minigame_cloth_success>([](auto& m) {
         Element(m.add_rewards(), GAME_ELE_T_COIN, 0, 1);
         m.set_star(3000000000u);
       }),
       Bytes({0x0A, 0x04, 0x08, 0x03, 0x18, 0x01, 0x10}) + kThreeBillion,
       {}},
  };
  ExpectWireForms(cases);
}

// The table above works on bytes and whole messages; this test reads the accessors, whose returned
// type must be unsigned for the value to come back as 3000000000.
TEST(ShopSocialWire, UnsignedValuesAboveTwoPow31StayPositive) {
  l2c_send_minigame_cloth_success reply;
  ASSERT_TRUE(reply.ParseFromString(Bytes({0x10}) + kThreeBillion));
  EXPECT_EQ(reply.star(), 3000000000u);
  FriendMsgData profile;
  // Four bytes of seven set bits and a last 0x0F give 28 + 4 = 32 set bits, the largest uint32.
  ASSERT_TRUE(profile.ParseFromString(Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})));
  EXPECT_EQ(profile.account_id(), 4294967295u);
  c2l_ends_engagement end;
  ASSERT_TRUE(end.ParseFromString(Bytes({0x18}) + kThreeBillion));
  ASSERT_EQ(end.choosed_nodes_size(), 1);
  EXPECT_EQ(end.choosed_nodes(0), 3000000000u);
}

TEST(ShopSocialWire, ADollSentBackKeepsItsUnknownField) {
  // A doll from the machine's start reply carries a field 9 this schema does not name; sent back as grabbed,
  // it goes out with it, behind the known fields.
  l2c_grab_doll_start start;
  // The doll is four bytes: field 9 (0x48) holding 7, then field 5 (0x28) holding 1. The unknown
  // field comes first in this input and last in the output below.
  ASSERT_TRUE(start.ParseFromString(Bytes({0x12, 0x04, 0x48, 0x07, 0x28, 0x01})));
  ASSERT_EQ(start.success_doll_id_size(), 1);
  c2l_grab_doll_result result;
  *result.add_grabbed_doll_id() = start.success_doll_id(0);
  result.set_machine_id(2);
  // The doll's known field is written first and field 9 after it; both stay inside the doll's four
  // bytes, and machine_id follows as a field of the request.
  EXPECT_EQ(result.SerializeAsString(), Bytes({0x0A, 0x04, 0x28, 0x01, 0x48, 0x07, 0x10, 0x02}));
  Doll plain;
  plain.set_doll_id(1);
  // Both dolls have the doll_id 1. The kept field makes one four bytes long and the other two, so
  // they differ already in size.
  EXPECT_FALSE(SameMessage(result.grabbed_doll_id(0), plain));

  // The same holds for the numbers a reply skips: a field 5 in a fishing reply survives.
  l2c_start_fishing fishing;
  ASSERT_TRUE(fishing.ParseFromString(Bytes({0x28, 0x04, 0x10, 0x01})));
  EXPECT_EQ(fishing.SerializeAsString(), Bytes({0x10, 0x01, 0x28, 0x04}));
}

TEST(ShopSocialWire, AnErrorBodyReadAsAReplyLooksLikeOne) {
  // What a reader that skips the error flag would take from a refusal: never a sound reply.
  l2c_error error;
  // id is field 1 as a varint and is not zero. The parses below all succeed, since protobuf does
  // not mark a body with its type; what each reader sees depends on what it has at field 1.
  error.set_id(LOGIC_MSG_C2L_FOUNDATION_INIT);
  const std::string body = error.SerializeAsString();

  l2c_foundation_init fund;
  ASSERT_TRUE(fund.ParseFromString(body));
  // buy is a bool in field 1, and a bool reads as true from a varint that is not zero.
  EXPECT_TRUE(fund.buy()) << "the refused id reads as a bought fund";
  l2c_send_minigame_cloth_success dressUp;
  ASSERT_TRUE(dressUp.ParseFromString(body));
  // rewards is field 1 too, but as a length-delimited record, so the varint does not fit and goes
  // to the unknown fields. Nothing known is filled.
  EXPECT_EQ(dressUp.rewards_size(), 0);
  EXPECT_EQ(dressUp.star(), 0u);
  EXPECT_EQ(dressUp.SerializeAsString(), body) << "kept as an unknown field";
  l2c_friend_add add;
  ASSERT_TRUE(add.ParseFromString(body));
  EXPECT_NE(add.type(), ENM_ADD_FRIEND_SUCCESS) << "the id lands in the result type";
  l2c_lottery_cost draw;
  ASSERT_TRUE(draw.ParseFromString(body));
  // results is a record list in field 1, so the id is set aside here as well and result keeps its
  // default 0.
  EXPECT_EQ(draw.results_size(), 0);
  EXPECT_NE(draw.result(), 1);

  // Empty replies: some mean success, the bool results mean failure.
  EXPECT_EQ(l2c_friend_add().type(), ENM_ADD_FRIEND_SUCCESS);
  // An empty body and a body whose result is 0 are the same bytes, so what an empty reply means
  // depends on whether the message counts 0 as success. Callers must compare with the value of
  // that very message.
  EXPECT_EQ(l2c_change_title().ret(), TITLE_CHANGE_SUCCESS);
  EXPECT_EQ(l2c_unlock_engagement_node().retcode(), 0);
  EXPECT_FALSE(l2c_store_buy().result());
  EXPECT_FALSE(l2c_foundation_buy_result().result());
  EXPECT_NE(l2c_exploration_start().result(), 1);
  EXPECT_NE(l2c_wechat_nickname_rename().result(), 1);
  EXPECT_EQ(l2c_exploration_init().result(), 0) << "0 reads as locked";
}

TEST(ShopSocialWire, TextsMustBeUtf8) {
  // A text field with bytes that are not UTF-8 makes the whole body unreadable.
  MailInfo mail;
  // 0xC3 opens a two-byte sequence, whose second byte must lie between 0x80 and 0xBF. 0x28 does
  // not, so the parse fails as a whole, though the id before it was readable; 0xA9 does, and the
  // title is read.
  EXPECT_FALSE(mail.ParseFromString(Bytes({0x08, 0x01, 0x1A, 0x02, 0xC3, 0x28})));
  ASSERT_TRUE(mail.ParseFromString(Bytes({0x08, 0x01, 0x1A, 0x02, 0xC3, 0xA9})));
  EXPECT_EQ(mail.title(), "\xC3\xA9");
  EXPECT_EQ(mail.id(), 1);
}

TEST(ShopSocialWire, MergingAppendsPagesAndCreatesAbsentRecords) {
  l2c_mail_init first;
  first.add_mails()->set_id(1);
  l2c_mail_init second;
  ASSERT_TRUE(second.ParseFromString(Bytes({0x08, 0x02, 0x10, 0x02, 0x1A, 0x02, 0x08, 0x02})));
  // MergeFrom appends lists, so the mail already there keeps its place and the new one stands at
  // index 1. Single numbers are overwritten when the source has a value other than 0, which is how
  // total_page becomes 2.
  first.MergeFrom(second);
  ASSERT_EQ(first.mails_size(), 2);
  EXPECT_EQ(first.mails(1).id(), 2);
  EXPECT_EQ(first.total_page(), 2);

  c2l_engagement_unlock into;
  c2l_engagement_unlock from;
  // mutable_ele makes the record present in the source. Merging then creates it in the target,
  // which had none, and copies the nid.
  from.mutable_ele()->set_nid(3);
  EXPECT_FALSE(into.has_ele());
  into.MergeFrom(from);
  ASSERT_TRUE(into.has_ele());
  EXPECT_EQ(into.ele().nid(), 3);
}

// Field numbers, types and nested places the features and the servers rely on.
TEST(ShopSocialSchema, NestedTypesAndOddFieldsStandAtTheirPlaces) {
  struct Nested {
    const pb::Descriptor* outer;
    int index;
    const char* name;
  };
  for (const Nested& n : {Nested{l2c_lottery_cost::descriptor(), 0, "GachaInfo"},
                          Nested{c2l_ios_recharge::descriptor(), 0, "transaction_info"},
                          Nested{l2c_recharge_goods_upd::descriptor(), 0, "SumRechargeInfo"},
                          Nested{l2c_foundation_init::descriptor(), 0, "FoundationStatus"},
                          Nested{l2c_activity_upd::descriptor(), 0, "TriggerInfo"},
                          Nested{l2c_sign_in_upd::descriptor(), 0, "MonthCardInfo"},
                          Nested{l2c_reputation_init::descriptor(), 0, "NationReputation"},
                          Nested{l2c_wechat_official_account::descriptor(), 0, "TapInfo"},
                          Nested{l2c_wechat_nickname_init::descriptor(), 0, "WechatNickNameInfo"},
                          Nested{c2l_ends_engagement::descriptor(), 0, "gift"},
                          Nested{l2c_fishing_activity_enter::descriptor(), 0, "RoundInfo"},
                          Nested{ExplorationInfo::descriptor(), 0, "ExplorationElement"},
                          Nested{ExplorationInfo::descriptor(), 1, "ChildInfo"}}) {
    // Guards the index used on the next line; a parent may have more nested types than are listed
    // here.
    ASSERT_GT(n.outer->nested_type_count(), n.index) << n.outer->name();
    EXPECT_EQ(n.outer->nested_type(n.index)->name(), n.name) << n.outer->name();
  }
  EXPECT_EQ(ExplorationInfo::descriptor()->nested_type_count(), 2);
  const pb::EnumDescriptor* rewardType = c2l_foundation_reward::RewardType_descriptor();
  // containing_type shows that the enum belongs to the message and not to the file, so the file's
  // own enum list does not grow by it.
  EXPECT_EQ(rewardType->containing_type(), c2l_foundation_reward::descriptor());
  EXPECT_EQ(c2l_foundation_reward::REWARD_TYPE_FREE, 0);
  EXPECT_EQ(c2l_foundation_reward::REWARD_TYPE_PAY, 1);

  // Look-alikes stay apart.
  EXPECT_NE(l2c_activity_upd::TriggerInfo::descriptor(), TriggerInfo::descriptor());
  EXPECT_NE(l2c_reputation_init::NationReputation::descriptor(), l2c_initialize::NationReputation::descriptor());
  // Field types are compared by descriptor address: there is one descriptor per message type, so
  // equal pointers mean the same type and not just the same name.
  struct Ref {
    const pb::Descriptor* message;
    const char* field;
    const pb::Descriptor* type;
  };
  for (const Ref& r : {Ref{l2c_activity_upd::descriptor(), "front_triggers", l2c_activity_upd::TriggerInfo::descriptor()},
                       Ref{l2c_activity_upd::descriptor(), "limit_triggers", l2c_activity_upd::TriggerInfo::descriptor()},
                       Ref{StoreGoods::descriptor(), "limit_triggers", TriggerInfo::descriptor()},
                       Ref{l2c_store_upd::descriptor(), "limit_triggers", TriggerInfo::descriptor()},
                       Ref{l2c_reputation_init::descriptor(), "last_week_reputation",
                           l2c_reputation_init::NationReputation::descriptor()},
                       Ref{l2c_reputation_activity_init::descriptor(), "activity_info", SpeechActivity::descriptor()}}) {
    EXPECT_EQ(r.message->FindFieldByName(r.field)->message_type(), r.type) << r.message->name() << "." << r.field;
  }

  // A row holds what the wire form depends on: the number, the type and whether the field is a
  // list.
  struct Field {
    const pb::Descriptor* message;
    const char* name;
    int number;
    pb::FieldDescriptor::Type type;
    bool repeated;
  };
  using F = pb::FieldDescriptor;
  // The names are looked up as the schema spells them, so qutity, reweards, charater_id, speicals,
  // finsh_secs and pofix stay as they are. A name does not travel on the wire, but the generated
  // accessors are called after it, and a renamed field makes the lookup return null.
  const std::vector<Field> fields = {
      {c2l_google_purchase_token::descriptor(), "app_order_no", 5, F::TYPE_INT32, false},
      {l2c_lottery_cost::GachaInfo::descriptor(), "items", 2, F::TYPE_MESSAGE, false},
      {l2c_fish_record_upd::descriptor(), "records", 1, F::TYPE_MESSAGE, false},
      {l2c_mail_read::descriptor(), "id", 3, F::TYPE_INT32, true},
      {l2c_start_fishing::descriptor(), "remain_secs", 6, F::TYPE_INT64, false},
      {l2c_fishing_success::descriptor(), "process", 6, F::TYPE_INT32, false},
      {l2c_fishing_success::descriptor(), "remain_secs", 7, F::TYPE_INT64, false},
      {FriendMsgData::descriptor(), "account_id", 1, F::TYPE_UINT32, false},
      {FriendMsgData::descriptor(), "profile_circle", 17, F::TYPE_INT32, false},
      {NoticeInfo::descriptor(), "id", 1, F::TYPE_UINT32, false},
      {NoticeInfo::descriptor(), "start_time", 3, F::TYPE_UINT64, false},
      {l2c_sign_in_upd::MonthCardInfo::descriptor(), "month_card_end_time", 3, F::TYPE_INT64, false},
      {l2c_sign_in_upd::descriptor(), "eles", 5, F::TYPE_MESSAGE, true},
      {ExplorationInfo::ChildInfo::descriptor(), "remain_secs", 4, F::TYPE_INT32, false},
      {c2l_ends_engagement::descriptor(), "choosed_nodes", 3, F::TYPE_UINT32, true},
      {l2c_send_minigame_cloth_success::descriptor(), "star", 2, F::TYPE_UINT32, false},
      {c2l_minigame_cloth_star::descriptor(), "id", 1, F::TYPE_UINT32, false},
      {l2c_recharge_goods_upd::descriptor(), "mon_recharge", 4, F::TYPE_FLOAT, false},
      {l2c_recharge_goods_upd::SumRechargeInfo::descriptor(), "recharge_point", 2, F::TYPE_INT64, false},
      {l2c_recharge_mycard_info::descriptor(), "price", 2, F::TYPE_FLOAT, false},
      {l2c_lottery_pool_upd::descriptor(), "end_time", 3, F::TYPE_INT64, false},
      {l2c_recharge_goods_init::descriptor(), "goods", 1, F::TYPE_MESSAGE, false},
      {TriggerInfo::descriptor(), "trigger_type", 1, F::TYPE_INT32, false},
      {c2l_recharge_commodity_ask::descriptor(), "qutity", 2, F::TYPE_INT32, false},
      {l2c_value_package_buy::descriptor(), "reweards", 2, F::TYPE_MESSAGE, true},
      {c2l_engagement_present::descriptor(), "charater_id", 2, F::TYPE_INT32, false},
      {ExplorationInfo::ChildInfo::descriptor(), "speicals", 7, F::TYPE_MESSAGE, true},
      {ExplorationInfo::descriptor(), "finsh_secs", 5, F::TYPE_INT32, false},
      {l2c_title_init::descriptor(), "pofix", 4, F::TYPE_INT32, false},
      {l2c_store_upd::descriptor(), "remaintimes", 2, F::TYPE_INT32, false},
      {l2c_friend_personal_data_init::descriptor(), "recved_thumb_num", 2, F::TYPE_INT32, false},
  };
  for (const Field& f : fields) {
    const pb::FieldDescriptor* d = f.message->FindFieldByName(f.name);
    // Stops the test at a name the schema lacks, before the lines below dereference the null
    // descriptor.
    ASSERT_NE(d, nullptr) << f.message->name() << "." << f.name;
    EXPECT_EQ(d->number(), f.number) << f.message->name() << "." << f.name;
    // The type matters beyond the number: int32 and uint32 share the wire type 0, so a swap would
    // still parse but give 3000000000 back as a negative value.
    EXPECT_EQ(d->type(), f.type) << f.message->name() << "." << f.name;
    EXPECT_EQ(d->is_repeated(), f.repeated) << f.message->name() << "." << f.name;
  }
  // The numbers these records leave out stay free.
  for (int n : {4, 13, 16, 18}) EXPECT_EQ(FriendMsgData::descriptor()->FindFieldByNumber(n), nullptr) << n;
  // A value that arrives under a free number is kept as an unknown field; once the number is given
  // to a field, the same bytes would be read into it.
  EXPECT_EQ(NoticeInfo::descriptor()->FindFieldByNumber(2), nullptr);
  EXPECT_EQ(l2c_sign_in_upd::MonthCardInfo::descriptor()->FindFieldByNumber(2), nullptr);
  EXPECT_EQ(l2c_sign_in_upd::descriptor()->FindFieldByNumber(4), nullptr);
  EXPECT_EQ(ExplorationInfo::ChildInfo::descriptor()->FindFieldByNumber(3), nullptr);
  EXPECT_EQ(l2c_start_fishing::descriptor()->FindFieldByNumber(5), nullptr);
  EXPECT_EQ(l2c_fishing_success::descriptor()->FindFieldByNumber(5), nullptr);
  // Three fields in all: product_id, token and app_order_no, so numbers 3 and 4 are taken by
  // nothing.
  EXPECT_EQ(c2l_google_purchase_token::descriptor()->field_count(), 3);
}

}  // namespace
}  // namespace varel::game
