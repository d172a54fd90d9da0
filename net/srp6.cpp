/*
 * Computes both sides of the logon exchange on top of BigInt and SHA-1, plus the logic logon's
 * proof. Values pass through fixed text and byte forms first; the digests, the session key and the
 * proofs are built from those forms. A client goes through Logon, which parses the challenge,
 * takes the current group, runs Respond and then stores the results in the class's statics.
 * MakeChallenge and ServerSessionKey are the server's half and must receive the same challenge and
 * verifier. The group override is shared by the process and guarded by a lock.
 */
#include "net/srp6.h"

#include <array>
#include <mutex>
#include <optional>

#include "engine/base/text.h"
#include "resources/game_setting.h"

namespace varel::game {

namespace {

using engine::crypto::Sha1;
using Digest = std::array<uint8_t, 20>;

// A function-local static is built on first use, so the lock also works for calls made during
// static initialisation.
std::mutex& GroupLock() {
  static std::mutex lock;
  return lock;
}

// Empty means the settings decide. Touch it only with GroupLock held.
std::optional<Srp6Group>& GroupOverride() {
  static std::optional<Srp6Group> group;
  return group;
}

void Append(Bytes& out, std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Least significant byte first whatever the host's byte order: 0x01020304 appends 04 03 02 01.
void AppendLe32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Digest H(const Bytes& bytes) { return Sha1(std::span<const uint8_t>(bytes)); }

}  // namespace

Srp6Group SRP6::Group() {
  {
    // The inner scope frees the lock before the settings are read; the caller gets a copy, so a
    // later SetGroup cannot change a group in use.
    std::lock_guard lock(GroupLock());
    if (GroupOverride()) return *GroupOverride();
  }
  auto settings = GameSetting::gi();
  if (!settings || settings->srpN.empty()) throw GameSettingError("the game settings hold no SRP-6 group");
  try {
    // The settings' texts are parsed on each call, and a refusal is rethrown so that bad settings
    // surface as GameSettingError.
    return MakeGroup(settings->srpN, settings->srpG);
  } catch (const Srp6Error& e) {
    throw GameSettingError(std::string("the game settings' SRP-6 group: ") + e.what());
  }
}

void SRP6::SetGroup(Srp6Group group) {
  std::lock_guard lock(GroupLock());
  GroupOverride() = std::move(group);
}

void SRP6::ClearGroup() {
  std::lock_guard lock(GroupLock());
  GroupOverride().reset();
}

Srp6Group SRP6::MakeGroup(std::string_view nHex, uint32_t g) {
  Srp6Group group{Parse(nHex), BigInt(g)};
  // With N below 2^256, any remainder mod N fits the 32 bytes that SessionKey splits.
  if (group.N.BitLength() != 256) throw Srp6Error("N must be a 256-bit number");
  if (g < 2 || g > 255) throw Srp6Error("g must be from 2 to 255");
  return group;
}

Bytes SRP6::SecureRandom(size_t count) { return engine::crypto::RandomBytes(count); }

std::string SRP6::Hex(const BigInt& x) {
  std::string digits = x.ToHex();
  // 0x7f stays "7f", while 0x80 becomes "080".
  if (digits[0] >= '8') digits.insert(digits.begin(), '0');  // lower-case, so '8'..'9' and 'a'..'f'
  return digits;
}

std::string SRP6::RegistrationHex(const BigInt& x) {
  std::string text = Hex(x);
  // Only a 64-digit value starting with 8 to f reaches 65 characters; a shorter one such as "0ff"
  // keeps its zero.
  if (text.size() > 64) text.erase(0, 1);
  return text;
}

BigInt SRP6::Parse(std::string_view text) {
  try {
    // The extra zero gives an empty text a digit to read and changes no other value.
    return BigInt::FromHex("0" + std::string(text));
  } catch (const engine::crypto::CryptoError&) {
    throw Srp6Error("not a hexadecimal number: \"" + std::string(text.substr(0, 80)) + "\"");
  }
}

Bytes SRP6::ToBytes(const BigInt& x) { return x.ToBytesLE(); }

BigInt SRP6::Num(std::span<const uint8_t> bytes) { return BigInt::FromBytesLE(bytes); }

std::string SRP6::Ascii(std::string_view utf8, bool upper) {
  // Counting UTF-16 units makes "é" one '?' although it is two UTF-8 bytes; a character outside
  // the basic plane gives two.
  std::u16string units = engine::ToUtf16(utf8);
  std::string out;
  out.reserve(units.size());
  for (char16_t c : units) {
    char b = c < 0x80 ? static_cast<char>(c) : '?';
    if (upper && b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    out.push_back(b);
  }
  return out;
}

BigInt SRP6::X(const BigInt& salt, std::string_view password) {
  Bytes data = ToBytes(salt);
  Append(data, Ascii(password));
  return Num(H(data));
}

BigInt SRP6::Verifier(const Srp6Group& group, const BigInt& salt, std::string_view password) {
  return BigInt::ModExp(group.g, X(salt, password), group.N);
}

BigInt SRP6::U(const BigInt& A, const BigInt& B) {
  Bytes data = ToBytes(A);
  Append(data, ToBytes(B));
  return Num(H(data));
}

BigInt SRP6::SessionKey(const BigInt& S) {
  // Pads a short S with zeros at the high end, so the loop below can read 32 bytes.
  Bytes s = S.ToBytesLE(32);
  if (s.size() > 32) throw Srp6Error("S does not fit the session key");
  Bytes even, odd;
  for (size_t i = 0; i < 32; i += 2) {
    even.push_back(s[i]);
    odd.push_back(s[i + 1]);
  }
  // Bytes 0, 2, 4 and so on feed one digest, 1, 3, 5 the other. The key then alternates them:
  // e[0], o[0], e[1], up to o[19].
  const Digest e = H(even), o = H(odd);
  std::array<uint8_t, 40> key{};
  for (size_t i = 0; i < 20; ++i) {
    key[2 * i] = e[i];
    key[2 * i + 1] = o[i];
  }
  return Num(key);
}

BigInt SRP6::ClientProof(const Srp6Group& group, std::string_view name, const BigInt& salt, const BigInt& A,
                         const BigInt& B, const BigInt& K) {
  const Digest hn = H(ToBytes(group.N));
  const Digest hg = H(ToBytes(group.g));
  Bytes data;
  for (size_t i = 0; i < hn.size(); ++i) data.push_back(hn[i] ^ hg[i]);
  Bytes upperName;
  Append(upperName, Ascii(name, true));
  // The name enters as its own digest, upper-cased, so its ASCII case does not matter here; X
  // leaves the password's case alone.
  Append(data, H(upperName));
  Append(data, ToBytes(salt));
  Append(data, ToBytes(A));
  Append(data, ToBytes(B));
  // K goes in at minimal length: if its highest byte is zero, 39 bytes are hashed instead of 40.
  Append(data, ToBytes(K));
  return Num(H(data));
}

SRP6::Registration SRP6::Register(const Srp6Group& group, std::string_view password, const Srp6Random& random) {
  Registration r;
  r.salt = Num(random(32));
  r.verifier = Verifier(group, r.salt, password);
  r.saltText = RegistrationHex(r.salt);
  r.verifierText = RegistrationHex(r.verifier);
  return r;
}

SRP6::Proof SRP6::Respond(const Srp6Group& group, std::string_view name, std::string_view password,
                          const BigInt& B, const BigInt& salt, const Srp6Random& random) {
  if ((B % group.N).IsZero()) throw Srp6Error("the server's public value is 0 mod N");
  const BigInt x = X(salt, password);
  const BigInt v = BigInt::ModExp(group.g, x, group.N);
  const BigInt a = Num(random(19));
  Proof p;
  p.A = BigInt::ModExp(group.g, a, group.N);
  const BigInt u = U(p.A, B);
  if (u.IsZero()) throw Srp6Error("the scrambling value u is 0");
  // B − k·v may be negative; % gives the non-negative remainder.
  const BigInt base = (B - BigInt(k) * v) % group.N;
  // Since B − k·v is g^b, this yields g^(b·(a + u·x)), the value ServerSessionKey reaches from its
  // side.
  p.S = BigInt::ModExp(base, a + u * x, group.N);
  p.K = SessionKey(p.S);
  p.M1 = ClientProof(group, name, salt, p.A, B, p.K);
  p.AText = Hex(p.A);
  p.M1Text = Hex(p.M1);
  return p;
}

SRP6::Proof SRP6::Logon(std::string_view name, std::string_view password, std::string_view publicKeyText,
                        std::string_view saltText, const Srp6Random& random) {
  const BigInt b = Parse(publicKeyText);
  const BigInt salt = Parse(saltText);
  Proof p = Respond(Group(), name, password, b, salt, random);
  // Reached only once parsing, the group lookup and Respond have succeeded; a throw leaves the
  // previous logon's values in place.
  s = salt;
  B = b;
  A = p.A;
  K = p.K;
  M1 = p.M1;
  return p;
}

SRP6::Challenge SRP6::MakeChallenge(const Srp6Group& group, const BigInt& verifier, const Srp6Random& random) {
  Challenge c;
  c.b = Num(random(32));
  c.B = (BigInt(k) * verifier + BigInt::ModExp(group.g, c.b, group.N)) % group.N;
  return c;
}

BigInt SRP6::ServerSessionKey(const Srp6Group& group, const BigInt& A, const Challenge& challenge,
                              const BigInt& verifier) {
  if ((A % group.N).IsZero()) throw Srp6Error("the client's public value is 0 mod N");
  const BigInt u = U(A, challenge.B);
  if (u.IsZero()) throw Srp6Error("the scrambling value u is 0");
  // A·v^u equals g^(a + u·x), so raising it to b gives the client's S without knowing the
  // password.
  const BigInt base = (A * BigInt::ModExp(verifier, u, group.N)) % group.N;
  return SessionKey(BigInt::ModExp(base, challenge.b, group.N));
}

std::string SRP6::LogicProof(std::string_view name, uint32_t clientSeed, uint32_t keySeed,
                             std::span<const uint8_t> sessionKey) {
  Bytes data;
  // Unlike in ClientProof, the name goes in directly rather than as a digest, and the session key
  // exactly as passed, so the caller settles its length.
  Append(data, Ascii(name, true));
  AppendLe32(data, clientSeed);
  AppendLe32(data, keySeed);
  Append(data, sessionKey);
  return Hex(Num(H(data)));
}

}  // namespace varel::game
