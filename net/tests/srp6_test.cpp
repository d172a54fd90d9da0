/*
 * Holds the number and text forms, the password exchange and the logic proof to fixed figures, so
 * that one stray zero digit or a swapped byte order shows as a mismatch. The exchange tests play
 * both sides: Register's verifier feeds MakeChallenge, Respond answers the challenge, and
 * ServerSessionKey has to arrive at the client's key. Fixed takes the place of the random source,
 * which makes the figures repeatable. SetGroup changes state that outlives a test, so the tests
 * that call it also call ClearGroup.
 */
#include "net/srp6.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "resources/game_setting.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Deterministic bytes standing in for the secure source: byte i is i*37 + seed.
Srp6Random Fixed(uint8_t seed) {
  return [seed](size_t n) {
    Bytes b(n);
    // The cast wraps at 256: with seed 1 the bytes run 1, 38, 75, and byte 7 is 260, stored as 4.
    // Read little-endian, they give the salt below whose hex ends in 4b2601.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + seed);
    return b;
  };
}

// The group the reference figures below were made with.
Srp6Group TestGroup() { return SRP6::MakeGroup("0FFF86573BB7A41D55C4E7BD3EFEAB7A3A713B76028DA1A991EF846C907B82ADB", 2); }

TEST(Srp6Forms, HexPutsAZeroBeforeAHighFirstDigit) {
  // The zero goes in front only when the first digit is 8 or more, and it is not padding to an
  // even length: 15 gives "0f" with none added, 128 gives "080", and 256 stays at three digits.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},     {7, "7"},     {8, "08"},     {15, "0f"},    {127, "7f"},
      {128, "080"}, {255, "0ff"}, {256, "100"},  {2048, "0800"}, {1280, "500"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(SRP6::Hex(BigInt(value)), text) << value;
}

TEST(Srp6Forms, RegistrationCutKeepsTheTextAtMost64Characters) {
  const BigInt top = BigInt::FromHex("8" + std::string(63, '1'));        // 64 digits, first 8
  const BigInt digits63 = BigInt::FromHex("9" + std::string(62, '1'));   // 63 digits, first 9
  const BigInt low = BigInt::FromHex("1" + std::string(60, '0'));        // 61 digits
  EXPECT_EQ(SRP6::Hex(top).size(), 65u);
  // Hex gives 65 characters here, so the leading zero is dropped. The 63-digit number reaches just
  // 64 with its zero and keeps it.
  EXPECT_EQ(SRP6::RegistrationHex(top), "8" + std::string(63, '1'));
  EXPECT_EQ(SRP6::RegistrationHex(digits63), "09" + std::string(62, '1'));
  EXPECT_EQ(SRP6::RegistrationHex(low), "1" + std::string(60, '0'));
}

TEST(Srp6Forms, ParseReadsEitherCaseAsNonNegativeAndRefusesTheRest) {
  // The text needs no leading zero to be read as positive, although Hex would write this value as
  // "0ff".
  EXPECT_EQ(SRP6::Parse("ff"), BigInt(255));
  EXPECT_EQ(SRP6::Parse("FF"), BigInt(255));
  EXPECT_EQ(SRP6::Parse("0ff"), BigInt(255));
  EXPECT_EQ(SRP6::Parse(""), BigInt(0));
  // A sign, a prefix, a trailing space and a letter outside a-f are each refused, not skipped.
  for (const char* bad : {"-1", "0x10", "12 ", "g"}) EXPECT_THROW(SRP6::Parse(bad), Srp6Error) << bad;
}

TEST(Srp6Forms, BytesAreMinimalLittleEndianAndAsciiMarksTheRest) {
  EXPECT_EQ(SRP6::ToBytes(BigInt(0x1234)), (Bytes{0x34, 0x12}));
  // Zero turns into no bytes at all, so it would add nothing to a hash built from these bytes.
  EXPECT_TRUE(SRP6::ToBytes(BigInt(0)).empty());
  EXPECT_EQ(SRP6::ToBytes(BigInt(0x80)), (Bytes{0x80})) << "no sign byte";
  // The last byte is the highest, so a zero there does not change the number.
  EXPECT_EQ(SRP6::Num(Bytes{0x34, 0x12, 0x00}), BigInt(0x1234));
  // The ä takes two bytes in UTF-8 but is one 16-bit unit, hence a single question mark.
  EXPECT_EQ(SRP6::Ascii("pä55"), "p?55");
  EXPECT_EQ(SRP6::Ascii("ab\xF0\x9F\x98\x80"), "ab??") << "a character beyond 16 bits is two units";
  EXPECT_EQ(SRP6::Ascii("aLice-é9", true), "ALICE-?9");
}

// Figures from an independent reference written from the protocol's description.
TEST(Srp6Exchange, ClientValuesMatchTheReference) {
  const Srp6Group group = TestGroup();
  const auto reg = SRP6::Register(group, "pä55", Fixed(1));
  EXPECT_EQ(SRP6::Hex(reg.salt), "7c57320de8c39e79542f0ae5c09b76512c07e2bd98734e2904dfba95704b2601");
  EXPECT_EQ(SRP6::Hex(reg.verifier), "0c696dc519bd8603742f7056fa070d5ec10288ea11049236925a284687abe46a3");
  // The registration form lacks the zero that Hex puts before the c, so the two texts of one
  // verifier differ and cannot be compared as strings.
  EXPECT_EQ(reg.verifierText, "c696dc519bd8603742f7056fa070d5ec10288ea11049236925a284687abe46a3");
  // The salt starts with 7 and gets no zero, so here both forms agree.
  EXPECT_EQ(reg.saltText, SRP6::Hex(reg.salt));

  const auto challenge = SRP6::MakeChallenge(group, reg.verifier, Fixed(2));
  EXPECT_EQ(SRP6::Hex(challenge.B), "4e6b19910d113fb43f8afc8da6130249cfc2341e8e5c36edbe2e3127457a0b6b");

  const auto proof = SRP6::Respond(group, "Alice", "pä55", challenge.B, reg.salt, Fixed(3));
  EXPECT_EQ(proof.AText, "7dc0af6f2b189a15877bc3f4b00886b1232cabbae3cad1afad02b039ffbed44b");
  EXPECT_EQ(SRP6::Hex(proof.S), "0d251f37fd480c89942ff93198f53dc62d239b0fdd3cc06ccaca67d11b3997643");
  EXPECT_EQ(SRP6::Hex(proof.K),
            "0ea9c5ead392945fdae41444b230384f046af5a84d59fff6d453439de55ecedac33aa6e9bc8d0eb37");
  EXPECT_EQ(proof.M1Text, "0bc9d0fc9ce171d51a6343eb6ddb07775ada7d164");
  // Only the proof upper-cases the name.
  EXPECT_EQ(SRP6::Respond(group, "ALICE", "pä55", challenge.B, reg.salt, Fixed(3)).M1Text, proof.M1Text);

  // The server, from the verifier alone, reaches the same key; a wrong password does not.
  EXPECT_EQ(SRP6::ServerSessionKey(group, proof.A, challenge, reg.verifier), proof.K);
  // A wrong password raises no error on either side; it shows only when the two keys are compared.
  const auto wrong = SRP6::Respond(group, "Alice", "pa55", challenge.B, reg.salt, Fixed(3));
  EXPECT_NE(SRP6::ServerSessionKey(group, wrong.A, challenge, reg.verifier), wrong.K);
}

TEST(Srp6Exchange, AKeyWithAZeroTopByteEntersTheProofShort) {
  // This input was picked because its key has a zero top byte: 39 bytes remain instead of 40. The
  // expected proof covers the short form, so padding the key back to 40 would break the match.
  const BigInt K = SRP6::SessionKey(BigInt(23552));
  EXPECT_EQ(SRP6::ToBytes(K).size(), 39u);
  EXPECT_EQ(SRP6::Hex(SRP6::ClientProof(TestGroup(), "bob", BigInt(5), BigInt(7), BigInt(9), K)),
            "09b416d829d2ce35271647c0e657f0bc15890336a");
}

TEST(Srp6Exchange, EmptyPasswordHashesTheSaltAlone) {
  const BigInt salt(0x0102);
  // The salt 0x0102 is hashed as the bytes 02 01, and Num reads the digest little-endian.
  const auto digest = engine::crypto::Sha1(std::span<const uint8_t>(SRP6::ToBytes(salt)));
  EXPECT_EQ(SRP6::X(salt, ""), SRP6::Num(digest));
}

TEST(Srp6Exchange, PublicValuesThatFixTheKeyAreRefused) {
  const Srp6Group group = TestGroup();
  const auto reg = SRP6::Register(group, "pw", Fixed(1));
  // The doubled value shows that multiples of group.N are refused too, not just zero and group.N
  // itself.
  for (const BigInt& b : {BigInt(0), group.N, group.N + group.N}) {
    EXPECT_THROW(SRP6::Respond(group, "a", "pw", b, reg.salt, Fixed(3)), Srp6Error);
  }
  const auto challenge = SRP6::MakeChallenge(group, reg.verifier, Fixed(2));
  // With such a public value the server's secret would be zero whatever the password, so it is
  // refused before a key is made.
  for (const BigInt& a : {BigInt(0), group.N}) {
    EXPECT_THROW(SRP6::ServerSessionKey(group, a, challenge, reg.verifier), Srp6Error);
  }
}

TEST(Srp6Exchange, LogonKeepsTheValuesOnlyWhenTheChallengeIsAccepted) {
  const Srp6Group group = TestGroup();
  // Logon has no group parameter and uses the one set here. The destructor below clears it on any
  // way out of the test.
  SRP6::SetGroup(group);
  struct Restore {
    ~Restore() { SRP6::ClearGroup(); }
  } restore;
  const auto reg = SRP6::Register(group, "pw", Fixed(1));
  const auto challenge = SRP6::MakeChallenge(group, reg.verifier, Fixed(2));
  const auto proof = SRP6::Logon("name", "pw", SRP6::Hex(challenge.B), reg.saltText, Fixed(3));
  EXPECT_EQ(SRP6::K, proof.K);
  EXPECT_EQ(SRP6::A, proof.A);
  EXPECT_EQ(SRP6::B, challenge.B);
  EXPECT_EQ(SRP6::s, reg.salt);
  EXPECT_EQ(SRP6::M1, proof.M1);

  EXPECT_THROW(SRP6::Logon("name", "pw", "not hex", reg.saltText, Fixed(4)), Srp6Error);
  // This text parses as hex, so it gets past the check that stops "not hex" and is refused for its
  // value. Neither failure may overwrite what the accepted logon stored.
  EXPECT_THROW(SRP6::Logon("name", "pw", SRP6::Hex(group.N), reg.saltText, Fixed(4)), Srp6Error);
  EXPECT_EQ(SRP6::K, proof.K) << "a refused challenge keeps the last logon's values";
  EXPECT_EQ(SRP6::B, challenge.B);
}

class Srp6Settings : public testing::GameTest {};

TEST_F(Srp6Settings, TheGroupIsTheGameSettingsUnlessReplaced) {
  engine::resources::SetRoot(DataPath());  // no settings asset there
  EXPECT_THROW(SRP6::Group(), GameSettingError);
  // The failed read above must not stick: with the root put back, the next call finds the
  // settings.
  engine::resources::SetRoot({});

  // A copy, so it can still be compared after SetGroup has replaced the group.
  const Srp6Group settings = SRP6::Group();
  EXPECT_EQ(settings.N, SRP6::Parse(GameSetting::gi()->srpN));
  EXPECT_EQ(settings.g, BigInt(GameSetting::gi()->srpG));
  EXPECT_EQ(settings.N.BitLength(), 256u);
  SRP6::SetGroup(SRP6::MakeGroup(std::string(64, 'f'), 5));
  EXPECT_EQ(SRP6::Group().g, BigInt(5));
  SRP6::ClearGroup();
  EXPECT_EQ(SRP6::Group().N, settings.N);

  // Too short, a generator of 1, one digit too many, and text that is not hex. The length limit
  // concerns the number and not the text: TestGroup's 65 characters pass because the first is a
  // zero.
  for (auto [n, g] : {std::pair<std::string, uint32_t>{"ff", 2}, {std::string(64, 'f'), 1}, {std::string(65, 'f'), 2},
                      {"xyz", 2}}) {
    EXPECT_THROW(SRP6::MakeGroup(n, g), Srp6Error) << n << " " << g;
  }
}

TEST(Srp6LogicProof, CoversTheUpperCaseNameBothSeedsLittleEndianAndTheKey) {
  const BigInt K = BigInt::FromHex("0ea9c5ead392945fdae41444b230384f046af5a84d59fff6d453439de55ecedac33aa6e9bc8d0eb37");
  const Bytes key = SRP6::ToBytes(K);
  EXPECT_EQ(SRP6::LogicProof("alice", 7, 300, key), "0dcf21394eaf9e1cae68abf5007d9128f748a0b9a");
  EXPECT_EQ(SRP6::LogicProof("ALICE", 7, 300, key), "0dcf21394eaf9e1cae68abf5007d9128f748a0b9a");
  // The second seed is 2^31 + 5, which a signed 32-bit integer cannot hold. The result starts with
  // 4 and so has 40 characters, against 41 for the two above.
  EXPECT_EQ(SRP6::LogicProof("alice", 0, 2147483653u, key), "445ee3ac302812267eb2aa2476ec760b9ca1d652");
}

}  // namespace
}  // namespace varel::game
