/*
 * Keeps a signed big integer as a sign plus big-endian bytes and lends the arithmetic to OpenSSL.
 * An operator copies its operands into temporary BIGNUMs, runs a BN function and reads the result
 * back, so no OpenSSL object outlives the call. Hex and decimal parsing use the same way back,
 * while byte output, hex output, bit length and comparison work on the stored bytes directly.
 * Those shortcuts rely on magnitudes without leading zero bytes and on zero being empty and
 * non-negative, so every path that builds a value must restore that form.
 */
#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "engine/crypto/crypto.h"
#include "engine/crypto/openssl_util.h"

namespace engine::crypto {

namespace {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }  // values may be secrets (SRP exponents)
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

struct BnCtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;

// Throws rather than returning null, so callers use the result unchecked.
Bn NewBn() {
  Bn b(BN_new());
  if (!b) detail::ThrowOpenSsl("big integer allocation failed");
  return b;
}

BnCtx NewCtx() {
  BnCtx c(BN_CTX_new());
  if (!c) detail::ThrowOpenSsl("big integer allocation failed");
  return c;
}

// Drops the high-order zero bytes that the magnitude invariant forbids: {0, 0, 1, 2} becomes {1,
// 2}, and input of nothing but zeros becomes empty, which is zero.
Bytes Trimmed(std::span<const uint8_t> bigEndian) {
  auto first = std::find_if(bigEndian.begin(), bigEndian.end(), [](uint8_t b) { return b != 0; });
  return Bytes(first, bigEndian.end());
}

// Accepts one optional '-' followed by at least one digit, so "" and "-" both fail. Checking first
// matters because OpenSSL's parsers stop quietly at the first character that is not a digit.
bool ValidDigits(std::string_view text, bool hex) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [hex](char c) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
  });
}

}  // namespace

// Friend of BigInt that lets the free operators and helpers here reach its private fields without
// the header having to mention BIGNUM.
struct BigIntAccess {
  static Bn ToBn(const BigInt& v) {
    Bn b(BN_bin2bn(v.magnitude_.data(), static_cast<int>(v.magnitude_.size()), nullptr));
    if (!b) detail::ThrowOpenSsl("big integer conversion failed");
    // OpenSSL ignores the sign for a zero value, so no negative zero arises here.
    BN_set_negative(b.get(), v.negative_ ? 1 : 0);
    return b;
  }

  static BigInt FromBn(const BIGNUM* b) {
    BigInt v;
    v.magnitude_.resize(static_cast<size_t>(BN_num_bytes(b)));
    BN_bn2bin(b, v.magnitude_.data());
    // Zero must not carry a sign: the defaulted operator== compares bytes and flag, so a negative
    // zero would differ from zero.
    v.negative_ = BN_is_negative(b) && !v.magnitude_.empty();
    return v;
  }

  // The caller must pass bytes that are already trimmed, as nothing is checked here; the result is
  // non-negative.
  static BigInt FromMagnitude(Bytes bigEndianTrimmed) {
    BigInt v;
    v.magnitude_ = std::move(bigEndianTrimmed);
    return v;
  }

  static const Bytes& Magnitude(const BigInt& v) { return v.magnitude_; }

  using BinaryOp = int (*)(BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
  // Shared body of the binary operators. The result has its own BIGNUM, apart from both operands,
  // so a and b may be the same object. `what` becomes the start of the error text.
  static BigInt Apply(const BigInt& a, const BigInt& b, BinaryOp op, const char* what) {
    Bn x = ToBn(a), y = ToBn(b), r = NewBn();
    BnCtx ctx = NewCtx();
    if (op(r.get(), x.get(), y.get(), ctx.get()) != 1) detail::ThrowOpenSsl(what);
    return FromBn(r.get());
  }
};

BigInt::BigInt(uint64_t value) {
  // Takes the lowest byte first and puts each next one in front: 0x0102 stores 02, then 01 before
  // it. Zero skips the loop and stays empty.
  for (; value != 0; value >>= 8) magnitude_.insert(magnitude_.begin(), static_cast<uint8_t>(value & 0xff));
}

BigInt BigInt::FromBytesBE(std::span<const uint8_t> bytes) { return BigIntAccess::FromMagnitude(Trimmed(bytes)); }

BigInt BigInt::FromBytesLE(std::span<const uint8_t> bytes) {
  // Reversing comes before trimming, because little-endian input has its high-order zeros at the
  // end: {1, 2, 0} turns into {0, 2, 1}, then {2, 1}, which is 513.
  Bytes reversed(bytes.rbegin(), bytes.rend());
  return BigIntAccess::FromMagnitude(Trimmed(reversed));
}

BigInt BigInt::FromBytesBE(std::string_view bytes) { return FromBytesBE(detail::AsBytes(bytes)); }
BigInt BigInt::FromBytesLE(std::string_view bytes) { return FromBytesLE(detail::AsBytes(bytes)); }

BigInt BigInt::FromHex(std::string_view text) {
  if (!ValidDigits(text, true)) throw CryptoError("bad hex number: \"" + std::string(text) + "\"");
  BIGNUM* raw = nullptr;
  std::string terminated(text);
  // The return value counts the characters consumed, '-' included, so anything but the full length
  // means the text was not converted whole. raw may still be null then, which BN_free accepts.
  if (BN_hex2bn(&raw, terminated.c_str()) != static_cast<int>(terminated.size())) {
    BN_free(raw);
    detail::ThrowOpenSsl("hex number not converted");
  }
  Bn b(raw);
  return BigIntAccess::FromBn(b.get());
}

BigInt BigInt::FromDecimal(std::string_view text) {
  if (!ValidDigits(text, false)) throw CryptoError("bad decimal number: \"" + std::string(text) + "\"");
  BIGNUM* raw = nullptr;
  std::string terminated(text);
  if (BN_dec2bn(&raw, terminated.c_str()) != static_cast<int>(terminated.size())) {
    BN_free(raw);
    detail::ThrowOpenSsl("decimal number not converted");
  }
  Bn b(raw);
  return BigIntAccess::FromBn(b.get());
}

Bytes BigInt::ToBytesBE(size_t minWidth) const {
  if (negative_) throw CryptoError("a negative big integer has no unsigned byte form");
  // The comparison keeps the unsigned subtraction from wrapping when the magnitude is already wide
  // enough. Two bytes with minWidth 4 get two leading zeros.
  Bytes out(minWidth > magnitude_.size() ? minWidth - magnitude_.size() : 0, 0);
  out.insert(out.end(), magnitude_.begin(), magnitude_.end());
  return out;
}

Bytes BigInt::ToBytesLE(size_t minWidth) const {
  Bytes out = ToBytesBE(minWidth);
  // Reversing after padding moves the zeros to the end, the high-order side in little-endian.
  std::reverse(out.begin(), out.end());
  return out;
}

std::string BigInt::ToHex() const {
  if (magnitude_.empty()) return "0";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = negative_ ? "-" : "";
  // Only the first byte may lose its upper digit; later bytes need both. {0x0a, 0x05} gives "a05".
  if (magnitude_.front() >> 4) out.push_back(kDigits[magnitude_.front() >> 4]);
  out.push_back(kDigits[magnitude_.front() & 0x0f]);
  for (size_t i = 1; i < magnitude_.size(); ++i) {
    out.push_back(kDigits[magnitude_[i] >> 4]);
    out.push_back(kDigits[magnitude_[i] & 0x0f]);
  }
  return out;
}

std::string BigInt::ToDecimal() const {
  Bn b = BigIntAccess::ToBn(*this);
  char* text = BN_bn2dec(b.get());
  if (text == nullptr) detail::ThrowOpenSsl("decimal conversion failed");
  std::string out(text);
  // OpenSSL allocated the text, so it must go back through OPENSSL_free once copied.
  OPENSSL_free(text);
  return out;
}

size_t BigInt::BitLength() const {
  if (magnitude_.empty()) return 0;
  // The first byte is never zero, so it alone decides the partial count: 256 is {1, 0}, giving 8 +
  // 1 = 9.
  return (magnitude_.size() - 1) * 8 + static_cast<size_t>(std::bit_width(magnitude_.front()));
}

BigInt operator+(const BigInt& a, const BigInt& b) {
  // BN_add takes no context, so a lambda adapts it to the BinaryOp signature; subtraction does
  // likewise.
  return BigIntAccess::Apply(
      a, b, [](BIGNUM* r, const BIGNUM* x, const BIGNUM* y, BN_CTX*) { return BN_add(r, x, y); },
      "big integer addition failed");
}

BigInt operator-(const BigInt& a, const BigInt& b) {
  return BigIntAccess::Apply(
      a, b, [](BIGNUM* r, const BIGNUM* x, const BIGNUM* y, BN_CTX*) { return BN_sub(r, x, y); },
      "big integer subtraction failed");
}

BigInt operator*(const BigInt& a, const BigInt& b) {
  return BigIntAccess::Apply(a, b, BN_mul, "big integer multiplication failed");
}

BigInt operator%(const BigInt& a, const BigInt& m) {
  if (m.IsZero()) throw CryptoError("big integer modulo by zero");
  // BN_nnmod lifts a negative remainder into range: -7 % 3 gives 2, where BN_mod would give -1.
  return BigIntAccess::Apply(a, m, BN_nnmod, "big integer modulo failed");
}

BigInt BigInt::ModExp(const BigInt& base, const BigInt& exp, const BigInt& mod) {
  if (mod.IsZero() || mod.IsNegative()) throw CryptoError("ModExp needs a positive modulus");
  if (exp.IsNegative()) throw CryptoError("ModExp needs a non-negative exponent");
  // Every remainder modulo 1 is 0, even for exponent 0, where the usual answer is 1.
  if (mod == BigInt(1)) return BigInt();
  // Reducing the base first also brings a negative one into [0, mod): -4 modulo 7 enters as 3.
  Bn b = BigIntAccess::ToBn(base % mod), e = BigIntAccess::ToBn(exp), m = BigIntAccess::ToBn(mod), r = NewBn();
  BnCtx ctx = NewCtx();
  int ok = 0;
  // Montgomery multiplication works only for an odd modulus, so even ones take the general
  // routine. The constant-time flag is set on the exponent in the odd branch alone.
  if (BN_is_odd(m.get())) {
    BN_set_flags(e.get(), BN_FLG_CONSTTIME);
    ok = BN_mod_exp_mont_consttime(r.get(), b.get(), e.get(), m.get(), ctx.get(), nullptr);
  } else {
    ok = BN_mod_exp(r.get(), b.get(), e.get(), m.get(), ctx.get());
  }
  if (ok != 1) detail::ThrowOpenSsl("modular exponentiation failed");
  return BigIntAccess::FromBn(r.get());
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
  if (a.IsNegative() != b.IsNegative()) {
    return a.IsNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  const Bytes& x = BigIntAccess::Magnitude(a);
  const Bytes& y = BigIntAccess::Magnitude(b);
  // With no leading zeros a longer magnitude is the larger one, so 256 (two bytes) beats 255 (one
  // byte); equal lengths are decided by the first differing byte.
  std::strong_ordering magnitude = x.size() != y.size() ? x.size() <=> y.size()
                                                        : std::lexicographical_compare_three_way(
                                                              x.begin(), x.end(), y.begin(), y.end());
  // Among negatives the larger magnitude is the smaller number, so the order is flipped: -5
  // against -3 compares as greater by magnitude and comes out less.
  return a.IsNegative() ? 0 <=> magnitude : magnitude;
}

}  // namespace engine::crypto
