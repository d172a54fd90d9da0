/*
 * Pins the wire format of a frame: a 4-byte header followed by a protobuf envelope of at most 4096
 * bytes. The header is the body length XORed with a signed 8-bit counter, low byte first, so both
 * ends must step their counters alike to read each other's lengths. Expected bytes are written out
 * by hand, because a round trip alone would accept a matching mistake on both sides.
 */
#include "net/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proto/msgwrap.pb.h"

namespace varel::game {
namespace {

// Reading through unsigned char keeps a byte such as 0xff at 255. A signed char would turn it into
// -1 and miss the expected value.
std::vector<int> Bytes(std::string_view s) {
  std::vector<int> out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}

TEST(FrameTest, HeadersMixTheLengthWithTheSignExtendedCounter) {
  struct Case {
    int length;
    int8_t counter;
    std::vector<int> bytes;
  };
  // Traced for length 300, which is 0x12c: counter 5 gives 0x129, sent as 29 01 00 00. Counter
  // -128 widens to 0xffffff80 and gives 0xfffffeac, so a negative counter also flips the upper
  // bytes.
  const Case cases[] = {
      {300, 1, {0x2d, 0x01, 0x00, 0x00}},    {300, 5, {0x29, 0x01, 0x00, 0x00}},
      {300, 127, {0x53, 0x01, 0x00, 0x00}},  {300, -128, {0xac, 0xfe, 0xff, 0xff}},
      {300, -1, {0xd3, 0xfe, 0xff, 0xff}},   {0, 1, {0x01, 0x00, 0x00, 0x00}},
      {0, -1, {0xff, 0xff, 0xff, 0xff}},     {300, 0, {0x2c, 0x01, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    GameMessage frame(std::string(c.length, 'x'));
    frame.encode_header(c.counter);
    EXPECT_EQ(Bytes(frame.Wire().substr(0, 4)), c.bytes) << c.length << " / " << int(c.counter);
    auto header = EncodeHeader(c.length, c.counter);
    EXPECT_EQ(Bytes(std::string_view(reinterpret_cast<const char*>(header.data()), 4)), c.bytes);

    GameMessage read;
    std::copy(frame.Data(), frame.Data() + 4, read.Data());
    EXPECT_TRUE(read.decode_header(c.counter));
    EXPECT_EQ(read.BodyLength(), c.length);
    EXPECT_EQ(DecodeHeader(frame.Data(), c.counter), c.length);
  }
}

TEST(FrameTest, CounterWrapsWithAPeriodOf256) {
  int8_t counter = 0;
  std::vector<int> used;
  // The counter steps before it is used, so entry i holds i + 1 cut to 8 signed bits: entry 127 is
  // 128, which reads as -128.
  for (int i = 0; i < 257; ++i) used.push_back(StepCounter(counter));
  EXPECT_EQ(used[0], 1);
  EXPECT_EQ(used[126], 127);
  EXPECT_EQ(used[127], -128) << "the 128th frame";
  EXPECT_EQ(used[254], -1);
  EXPECT_EQ(used[255], 0) << "the 256th frame: header equals L";
  EXPECT_EQ(used[256], 1);

  int8_t c = 0;
  std::string first = EncodeFrame(c, "");
  EXPECT_EQ(Bytes(first), (std::vector<int>{1, 0, 0, 0})) << "a heartbeat first after a reset";
}

TEST(FrameTest, DecodedLengthsOutsideTheBodyRangeAreRefused) {
  for (int32_t length : {0, 4096, 4097, -1, -4096, 1 << 20}) {
    GameMessage m;
    uint32_t h = static_cast<uint32_t>(length ^ 7);
    for (int i = 0; i < 4; ++i) m.Data()[i] = static_cast<uint8_t>(h >> (8 * i));
    EXPECT_EQ(m.decode_header(7), length >= 0 && length <= 4096) << length;
    // The decoded length is stored even when it is refused, so callers must go by the return
    // value.
    EXPECT_EQ(m.BodyLength(), length);
  }
}

TEST(FrameTest, TheLargestRequestFillsTheBodyExactly) {
  const std::string opId = "0123abcd-0123-4567-89ab-0123456789ab";
  // The id takes 4 bytes, the op id 2 + 36, the zero index none, and the message's tag and length
  // 3. With 4051 bytes of message that makes 4096.
  Envelope env{57303, opId, 0, std::string(4051, 'm')};
  std::string body = EncodeEnvelope(env);
  EXPECT_EQ(body.size(), 4096u);
  EXPECT_NO_THROW(GameMessage{body});
  env.msg.push_back('m');
  body = EncodeEnvelope(env);
  EXPECT_THROW(GameMessage{body}, FrameTooLarge);
  int8_t c = 0;
  EXPECT_THROW(EncodeFrame(c, body), FrameTooLarge);
  EXPECT_EQ(c, 0) << "a refused frame takes no counter value";
}

TEST(FrameTest, EnvelopeIsPlainProto3InFieldOrder) {
  const std::string opId = "0123abcd-0123-4567-89ab-0123456789ab";
  std::string body = EncodeEnvelope({57303, opId, 0, "\x08\x01"});
  std::vector<int> head(Bytes(body.substr(0, 6)));
  // 08 tags field 1 as a varint, d7 bf 03 is 57303 in groups of 7 bits, 12 tags field 2, and 24 is
  // its length, 36.
  EXPECT_EQ(head, (std::vector<int>{0x08, 0xd7, 0xbf, 0x03, 0x12, 0x24}));
  EXPECT_EQ(body.substr(6, 36), opId);
  EXPECT_EQ(Bytes(body.substr(42)), (std::vector<int>{0x22, 0x02, 0x08, 0x01}));
  EXPECT_EQ(EncodeEnvelope({57303, opId, 0, ""}).size(), 42u) << "an empty inner message leaves msg out";

  Envelope back;
  ASSERT_TRUE(DecodeEnvelope(EncodeEnvelope({61002, "x", 3, "abc"}), back));
  EXPECT_EQ(back.id, 61002);
  EXPECT_EQ(back.opId, "x");
  EXPECT_EQ(back.opIdIdx, 3);
  EXPECT_EQ(back.msg, "abc");
  // Each byte has its continuation bit set, so the first tag never ends.
  EXPECT_FALSE(DecodeEnvelope("\xff\xff\xff", back));

  // The descriptor as the servers know it: the one message at place 0, field names unchanged.
  const auto* d = MsgWrap::descriptor();
  EXPECT_EQ(d->file()->message_type(0), d);
  EXPECT_EQ(d->file()->package(), "");
  EXPECT_EQ(d->file()->dependency_count(), 0);
  EXPECT_EQ(d->field(1)->name(), "op_id");
}

}  // namespace
}  // namespace varel::game
