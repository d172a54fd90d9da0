#pragma once
// Hashes, Base64, DES-CBC, secure random bytes, big integers and Ed25519 signatures, backed by OpenSSL
// (which stays out of this header).
//
// Byte buffers: inputs are taken as std::string_view (text or binary held in a std::string) or as a span of
// bytes; hashes return fixed arrays, other binary output is a std::string (DES, Base64 decode) or Bytes.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;

// Thrown where an operation fails for the caller: malformed input, a wrong key or padding, a library failure.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Hashes. The *Hex forms give lower-case hex digits.
std::array<uint8_t, 16> Md5(std::string_view bytes);
std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const uint8_t> bytes);

std::array<uint8_t, 20> Sha1(std::string_view bytes);
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> bytes);
std::string Sha1Hex(std::string_view bytes);
std::string Sha1Hex(std::span<const uint8_t> bytes);

std::array<uint8_t, 32> Sha256(std::string_view bytes);
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> bytes);
std::string Sha256Hex(std::string_view bytes);
std::string Sha256Hex(std::span<const uint8_t> bytes);

// ---- Base64, standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
std::string Base64Encode(std::span<const uint8_t> bytes);
// Strict: the length must be a multiple of four and every character must be in the alphabet, with at most two
// '=' and only at the end. Whitespace and line breaks count as bad input too. Throws CryptoError otherwise.
// An empty text decodes to an empty result; the unused low bits of a padded group are not checked.
std::string Base64Decode(std::string_view text);

// ---- DES-CBC with PKCS7 padding; key and IV are exactly 8 bytes each (CryptoError otherwise).
std::string DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
// Throws CryptoError when the cipher text is not a whole number of blocks or its padding is bad, which is how
// a wrong key or IV shows up (a wrong key yields valid-looking padding only by chance, about 1 in 256).
std::string DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

// ---- Secure random bytes from the system's CSPRNG (CryptoError if it cannot supply them).
Bytes RandomBytes(size_t n);

// ---- Arbitrary-precision signed integer, a plain value type.
// Subtraction may go negative; Mod and ModExp always give a result in [0, m). The byte conversions carry
// magnitudes only, so converting a negative value to bytes throws CryptoError.
class BigInt {
 public:
  BigInt() = default;  // zero
  explicit BigInt(uint64_t value);

  static BigInt FromBytesBE(std::span<const uint8_t> bytes);
  static BigInt FromBytesLE(std::span<const uint8_t> bytes);
  static BigInt FromBytesBE(std::string_view bytes);
  static BigInt FromBytesLE(std::string_view bytes);
  // Hex digits of either case, or decimal digits, with an optional leading '-'; no prefix, sign '+' or
  // whitespace. Throws CryptoError on anything else, including an empty text.
  static BigInt FromHex(std::string_view text);
  static BigInt FromDecimal(std::string_view text);

  // Minimal big- or little-endian magnitude, zero padded to at least minWidth bytes (never truncated).
  // Zero has no significant bytes, so with minWidth 0 it gives an empty buffer.
  Bytes ToBytesBE(size_t minWidth = 0) const;
  Bytes ToBytesLE(size_t minWidth = 0) const;
  std::string ToHex() const;  // lower case, no leading zeros, "0" for zero, '-' when negative
  std::string ToDecimal() const;

  bool IsZero() const { return magnitude_.empty(); }
  bool IsNegative() const { return negative_; }
  size_t BitLength() const;  // of the magnitude; 0 for zero
  size_t ByteLength() const { return magnitude_.size(); }

  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  // Non-negative remainder; throws CryptoError for a zero modulus. The modulus's sign is ignored.
  friend BigInt operator%(const BigInt& a, const BigInt& m);
  BigInt& operator+=(const BigInt& b) { return *this = *this + b; }
  BigInt& operator-=(const BigInt& b) { return *this = *this - b; }
  BigInt& operator*=(const BigInt& b) { return *this = *this * b; }
  BigInt& operator%=(const BigInt& m) { return *this = *this % m; }

  // base^exp mod m in [0, m); exp must not be negative and m must be positive (CryptoError otherwise).
  // Runs in constant time for odd moduli, so a secret exponent is safe there.
  static BigInt ModExp(const BigInt& base, const BigInt& exp, const BigInt& mod);

  friend bool operator==(const BigInt& a, const BigInt& b) = default;
  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);

 private:
  // Invariant: big-endian magnitude without leading zero bytes; zero is empty and never negative.
  Bytes magnitude_;
  bool negative_ = false;

  friend struct BigIntAccess;
};

// ---- Ed25519 (RFC 8032). Keys are the raw 32-byte forms; the private key is the 32-byte seed.
// False for a wrong size of key or signature, an invalid key, or a signature that does not match; never throws.
bool VerifyEd25519(std::span<const uint8_t> publicKey32, std::span<const uint8_t> message,
                   std::span<const uint8_t> signature64) noexcept;
bool VerifyEd25519(std::span<const uint8_t> publicKey32, std::string_view message,
                   std::span<const uint8_t> signature64) noexcept;
// Signing and key derivation are for tools that stand in for the content host, and for tests: the client itself
// only verifies. Throw CryptoError for a private key that is not 32 bytes.
std::array<uint8_t, 64> SignEd25519(std::span<const uint8_t> privateKey32, std::span<const uint8_t> message);
std::array<uint8_t, 64> SignEd25519(std::span<const uint8_t> privateKey32, std::string_view message);
std::array<uint8_t, 32> Ed25519PublicKey(std::span<const uint8_t> privateKey32);

}  // namespace engine::crypto
