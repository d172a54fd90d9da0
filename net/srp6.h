#pragma once
// SRP-6 of the auth logon (k = 3; H is SHA-1), both sides, and the proof of the logic logon that reuses
// the session key. Big numbers travel as text and enter digests in fixed byte forms (see Hex, ToBytes,
// Num); those forms, not the arithmetic, are what client and servers must agree on.
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace varel::game {

using engine::crypto::BigInt;
using engine::crypto::Bytes;

// A value that the exchange must refuse: a text that is no hexadecimal number, or a public value that
// would make the session key predictable.
class Srp6Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The group: modulus N (a 256-bit safe prime) and generator g (below 256). A setting of the deployment that
// the client and the auth server must share (the game settings hold it).
struct Srp6Group {
  BigInt N;
  BigInt g;
};

// Where the secret values come from; the secure source unless a test injects fixed bytes.
using Srp6Random = std::function<Bytes(size_t count)>;

class SRP6 {
 public:
  static constexpr unsigned k = 3;

  // The group in use: the game settings' (srpN, srpG) unless SetGroup has replaced it for the process (tools,
  // tests). Throws GameSettingError when the settings hold no valid group.
  static Srp6Group Group();
  static void SetGroup(Srp6Group group);
  static void ClearGroup();  // back to the settings
  // A group from its texts: N in hex digits (a prime above 2^255, below 2^256), g from 2 to 255. Throws
  // Srp6Error for anything else.
  static Srp6Group MakeGroup(std::string_view nHex, uint32_t g);
  static Bytes SecureRandom(size_t count);

  // Values of the client's last logon; the next one overwrites them and nothing clears them.
  static inline BigInt s, A, B, K, M1;

  // ---- Number forms.
  // Lower-case digits without leading zeros, one "0" in front when the first digit is 8 to f; "0" for 0.
  static std::string Hex(const BigInt& x);
  // Hex cut for the registration's salt and verifier: a 65-character text loses its leading "0".
  static std::string RegistrationHex(const BigInt& x);
  // A hexadecimal text of either case read as a non-negative number; empty reads as 0. Srp6Error otherwise.
  static BigInt Parse(std::string_view text);
  // Minimal little-endian magnitude; 0 gives no bytes.
  static Bytes ToBytes(const BigInt& x);
  // Bytes read as an unsigned little-endian number.
  static BigInt Num(std::span<const uint8_t> bytes);
  // One byte per character (UTF-16 unit); anything outside 7-bit ASCII becomes '?'. Upper-cases a to z
  // when asked.
  static std::string Ascii(std::string_view utf8, bool upper = false);

  // ---- Both sides.
  // x = num(H(bytes(s) || ASCII(password))); the name does not enter it.
  static BigInt X(const BigInt& salt, std::string_view password);
  static BigInt Verifier(const Srp6Group& group, const BigInt& salt, std::string_view password);
  // u = num(H(bytes(A) || bytes(B))).
  static BigInt U(const BigInt& A, const BigInt& B);
  // The 40-byte interleaved key made from S.
  static BigInt SessionKey(const BigInt& S);
  // M1 = num(H((H(N) xor H(g)) || H(ASCII(upper(name))) || s || A || B || K)).
  static BigInt ClientProof(const Srp6Group& group, std::string_view name, const BigInt& salt, const BigInt& A,
                            const BigInt& B, const BigInt& K);

  // ---- Client side.
  struct Registration {
    BigInt salt;
    BigInt verifier;
    std::string saltText;      // as sent: RegistrationHex
    std::string verifierText;  // as sent: RegistrationHex
  };
  // A new salt from 32 random bytes and its verifier.
  static Registration Register(const Srp6Group& group, std::string_view password,
                               const Srp6Random& random = SecureRandom);

  struct Proof {
    BigInt A, S, K, M1;
    std::string AText;   // Hex(A), not cut
    std::string M1Text;  // Hex(M1)
  };
  // The answer to the server's challenge {B, s} with a private value from 19 random bytes. Refuses (Srp6Error)
  // a B that is 0 mod N and a u of 0, either of which would give a session key known in advance.
  static Proof Respond(const Srp6Group& group, std::string_view name, std::string_view password,
                       const BigInt& B, const BigInt& salt, const Srp6Random& random = SecureRandom);
  // Respond with the challenge's texts and the group in use, keeping s, A, B, K and M1 above. Nothing is
  // kept when the texts or values are refused.
  static Proof Logon(std::string_view name, std::string_view password, std::string_view publicKeyText,
                     std::string_view saltText, const Srp6Random& random = SecureRandom);

  // ---- Server side.
  struct Challenge {
    BigInt b;  // private, 32 random bytes
    BigInt B;  // k·v + g^b mod N
  };
  static Challenge MakeChallenge(const Srp6Group& group, const BigInt& verifier,
                                 const Srp6Random& random = SecureRandom);
  // The server's session key for the client's A: S = (A·v^u)^b mod N. Refuses (Srp6Error) an A that is
  // 0 mod N and a u of 0.
  static BigInt ServerSessionKey(const Srp6Group& group, const BigInt& A, const Challenge& challenge,
                                 const BigInt& verifier);

  // ---- Logic logon.
  // Hex(num(H(ASCII(upper(name)) || clientSeed LE || keySeed LE || sessionKey))).
  static std::string LogicProof(std::string_view name, uint32_t clientSeed, uint32_t keySeed,
                                std::span<const uint8_t> sessionKey);
};

}  // namespace varel::game
