/*
 * Tests the crypto wrappers against published vectors and against their own inverses: hashes,
 * Base64, DES in CBC mode, random bytes, big integers and Ed25519 signatures. Hex and Unhex
 * translate between readable constants and raw bytes, and Unhex itself relies on BigInt, so a
 * fault there can also show up in the DES and signature tests. Bad input to decoding, decryption,
 * parsing and signing raises CryptoError, while signature verification answers false.
 */
#include "engine/crypto/crypto.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine::crypto {
namespace {

template <typename Range>
std::string Hex(const Range& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto c : bytes) {
    // The cast comes first because char may be signed: a byte such as 0xAB would otherwise be
    // negative and index outside kDigits.
    auto b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

// A number drops leading zeros, so the width is passed to restore them: "00ff" parses as 255 and
// comes back as {0x00, 0xff}. The text needs an even number of digits and must not be empty, which
// FromHex rejects.
Bytes Unhex(std::string_view hex) { return BigInt::FromHex(hex).ToBytesBE(hex.size() / 2); }
std::string UnhexText(std::string_view hex) {
  Bytes b = Unhex(hex);
  return std::string(b.begin(), b.end());
}

TEST(CryptoHash, KnownVectors) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");  // UTF-8 bytes e4b8ade69687
  EXPECT_EQ(Hex(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Binary input with an embedded zero byte hashes the same through either overload.
  const std::string binary("a\0b", 3);
  const Bytes binaryBytes{'a', 0, 'b'};
  EXPECT_EQ(Sha1(binary), Sha1(binaryBytes));
  // Would match if hashing stopped at the zero byte, as it does for a C string.
  EXPECT_NE(Sha1(binary), Sha1("a"));
}

TEST(CryptoBase64, RoundTripsEveryPaddingLength) {
  // Lengths 0 to 6 cover the three remainders modulo 3, which give no padding, "==" and "=".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
  std::string all;
  // Covers all byte values, including zero and those above 127. 256 bytes leave a remainder of 1,
  // so the padded end is tested on long input too.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string encoded = Base64Encode(all);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);  // long input, still one line
  EXPECT_EQ(Base64Decode(encoded), all);
}

TEST(CryptoBase64, RejectsMalformedInput) {
  // Decoding is strict: no whitespace, no missing or misplaced padding, nothing after the padding,
  // and no '-' or '_' from the URL alphabet.
  for (std::string_view bad : {"Zg=", "Zm9v\n", " Zm9v", "Zm9v YmFy", "Zm*v", "Z===", "====", "Zg==Zm9v",
                               "Zm=v", "Zm9-", "Zm9_"}) {
    EXPECT_THROW(Base64Decode(bad), CryptoError) << bad;
  }
}

TEST(CryptoDes, MatchesOpenSslCommandLine) {
  // openssl enc -des-cbc -provider legacy -provider default -K 0123456789abcdef -iv 1234567890abcdef
  const std::string key = UnhexText("0123456789abcdef");
  const std::string iv = UnhexText("1234567890abcdef");
  // Padding adds 1 to 8 bytes to reach a multiple of 8: the 43-byte sentence gains 5 and becomes
  // 48 bytes, or 96 hex digits.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"The quick brown fox jumps over the lazy dog",
       "33d21ca3eebde709ec40331bc453d5f8b193481acff2385f563fd2050dad667c2495d7db6418790deb72a308dd0096e5"},
      {"", "c21106448c1e13c5"},                             // padding alone fills a block
      {"12345678", "c95f06a20fb4e48bd2d01d7c4b9f2f07"}};  // a whole block gains a padding block
  for (auto [plain, cipherHex] : cases) {
    std::string cipher = DesCbcEncrypt(plain, key, iv);
    EXPECT_EQ(Hex(cipher), cipherHex) << plain;
    EXPECT_EQ(DesCbcDecrypt(cipher, key, iv), plain);
  }
}

TEST(CryptoDes, WrongKeyDamageAndBadSizesThrow) {
  const std::string key = "k3y-8byt", iv = "iv-8byte";
  const std::string cipher = DesCbcEncrypt("secret account data", key, iv);
  // A wrong key is noticed through the padding, which random-looking output satisfies about once
  // in 256 times. The fixed key and text make the outcome repeatable; after changing them, check
  // that this still throws.
  EXPECT_THROW(DesCbcDecrypt(cipher, "wrongkey", iv), CryptoError);
  // The 19-byte text encrypts to 24 bytes, so dropping one leaves 23, which is not a whole number
  // of blocks.
  EXPECT_THROW(DesCbcDecrypt(cipher.substr(0, cipher.size() - 1), key, iv), CryptoError);
  // Even empty text encrypts to one block, so empty ciphertext cannot be genuine.
  EXPECT_THROW(DesCbcDecrypt("", key, iv), CryptoError);
  EXPECT_THROW(DesCbcEncrypt("x", "short", iv), CryptoError);
  EXPECT_THROW(DesCbcEncrypt("x", key, "ninebytes"), CryptoError);
}

TEST(CryptoDes, ConcurrentFirstUseIsSafe) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (size_t i = 0; i < results.size(); ++i) {
    // Each thread writes its own element of a vector sized beforehand, so no lock is needed. i is
    // captured by value because the loop goes on changing it.
    threads.emplace_back([&, i] { results[i] = DesCbcEncrypt("same", "12345678", "abcdefgh"); });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, results[0]);
}

TEST(CryptoRandom, GivesRequestedLengthAndVaries) {
  EXPECT_TRUE(RandomBytes(0).empty());
  Bytes a = RandomBytes(32), b = RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  // Two equal 32-byte draws have a chance of 2^-256, so a match means the output is not random.
  EXPECT_NE(a, b);
}

TEST(CryptoBigInt, ModExpKnownCases) {
  EXPECT_EQ(BigInt::ModExp(BigInt(4), BigInt(13), BigInt(497)), BigInt(445));
  EXPECT_EQ(BigInt::ModExp(BigInt(3), BigInt(0), BigInt(7)), BigInt(1));
  // Modulo 1 everything is 0, even where the exponent loop would start from 1.
  EXPECT_EQ(BigInt::ModExp(BigInt(5), BigInt(3), BigInt(1)), BigInt());
  EXPECT_EQ(BigInt::ModExp(BigInt(3), BigInt(5), BigInt(10)), BigInt(3));  // even modulus: 243 mod 10
  EXPECT_EQ(BigInt::ModExp(BigInt(2) - BigInt(5), BigInt(3), BigInt(7)), BigInt(1));  // (-3)^3 = -27 = 1 mod 7
  // Fermat: a^(p-1) = 1 mod p for the Mersenne prime 2^127-1.
  BigInt p = BigInt::FromHex("7fffffffffffffffffffffffffffffff");
  // The base is smaller than p and so not a multiple of it, as the theorem requires.
  EXPECT_EQ(BigInt::ModExp(BigInt::FromDecimal("123456789012345678901234567890"), p - BigInt(1), p), BigInt(1));
  EXPECT_THROW(BigInt::ModExp(BigInt(2), BigInt(3), BigInt()), CryptoError);
  EXPECT_THROW(BigInt::ModExp(BigInt(2), BigInt() - BigInt(1), BigInt(7)), CryptoError);
}

TEST(CryptoBigInt, ByteOrderRoundTrips) {
  // Nine bytes, one more than a 64-bit word holds, so a conversion limited to one word would fail.
  const Bytes be{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  const Bytes le(be.rbegin(), be.rend());
  BigInt v = BigInt::FromBytesBE(be);
  EXPECT_EQ(v.ToHex(), "10203040506070809");
  EXPECT_EQ(BigInt::FromBytesLE(le), v);
  EXPECT_EQ(v.ToBytesLE(), le);
  EXPECT_EQ(v.ToBytesBE(), be);
  EXPECT_EQ(v.ByteLength(), 9u);
  // The top byte 0x01 adds one bit to the 64 below it.
  EXPECT_EQ(v.BitLength(), 65u);

  // Leading zeros (trailing in little-endian) are not significant; a minimum width pads them back.
  BigInt small = BigInt::FromBytesLE(Bytes{0x34, 0x12, 0x00, 0x00});
  EXPECT_EQ(small, BigInt(0x1234));
  EXPECT_EQ(small.ToBytesLE(), (Bytes{0x34, 0x12}));
  EXPECT_EQ(small.ToBytesLE(4), (Bytes{0x34, 0x12, 0x00, 0x00}));
  EXPECT_EQ(small.ToBytesBE(4), (Bytes{0x00, 0x00, 0x12, 0x34}));
  EXPECT_EQ(small.ToBytesLE(1), (Bytes{0x34, 0x12}));  // never truncated

  BigInt zero = BigInt::FromBytesBE(Bytes{0, 0});
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero, BigInt());
  EXPECT_EQ(zero.ToBytesLE(), Bytes{});
  EXPECT_EQ(zero.ToBytesLE(2), (Bytes{0, 0}));
  EXPECT_EQ(zero.BitLength(), 0u);

  // The length 9 is passed because the text contains zero bytes. The first byte is the lowest, so
  // the value is 1 + 2^64.
  EXPECT_EQ(BigInt::FromBytesLE(std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x01", 9)).ToHex(),
            "10000000000000001");
}

TEST(CryptoBigInt, TextAndArithmetic) {
  BigInt a = BigInt::FromDecimal("18446744073709551616");  // 2^64
  EXPECT_EQ(a.ToHex(), "10000000000000000");
  EXPECT_EQ(BigInt::FromHex("FFffFFffFFffFFff") + BigInt(1), a);
  EXPECT_EQ(a - BigInt(1), BigInt(UINT64_MAX));
  EXPECT_EQ((a * a).ToDecimal(), "340282366920938463463374607431768211456");
  EXPECT_EQ(BigInt::FromHex("00ab").ToHex(), "ab");
  EXPECT_EQ(BigInt::FromHex("0").ToHex(), "0");

  BigInt negative = BigInt(3) - BigInt(10);
  EXPECT_TRUE(negative.IsNegative());
  EXPECT_EQ(negative.ToDecimal(), "-7");
  EXPECT_EQ(negative.ToHex(), "-7");
  EXPECT_EQ(BigInt::FromDecimal("-7"), negative);
  // -7 = -2 * 5 + 3, whereas the built-in % would give -2.
  EXPECT_EQ(negative % BigInt(5), BigInt(3));  // non-negative remainder
  EXPECT_THROW(negative.ToBytesBE(), CryptoError);
  EXPECT_THROW(BigInt(1) % BigInt(), CryptoError);
  // Zero must not keep a minus sign from the subtraction.
  EXPECT_FALSE((BigInt(5) - BigInt(5)).IsNegative());

  EXPECT_LT(negative, BigInt());
  // Between negatives the larger magnitude is the smaller number: -300 < -7.
  EXPECT_LT(BigInt() - BigInt(300), negative);
  // Comparing leading bytes alone would put 0xff above 0x0100, so length has to count first.
  EXPECT_LT(BigInt(255), BigInt(256));
  EXPECT_GT(a, BigInt(UINT64_MAX));

  for (std::string_view bad : {"", "-", "0x10", "+5", " 5", "12g", "1 2"}) {
    EXPECT_THROW(BigInt::FromHex(bad), CryptoError) << bad;
  }
  for (std::string_view bad : {"", "-", "ff", "1.5", "5 "}) {
    EXPECT_THROW(BigInt::FromDecimal(bad), CryptoError) << bad;
  }
}

TEST(CryptoEd25519, Rfc8032VectorAndTampering) {
  // RFC 8032 section 7.1, test 1 (empty message).
  const Bytes secret = Unhex("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f");
  const std::string publicHex = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
  const std::string signatureHex =
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f059"
      "5bbe24655141438e7a100b";
  auto publicKey = Ed25519PublicKey(secret);
  EXPECT_EQ(Hex(publicKey), publicHex);
  // Ed25519 signing uses no random input, so the signature can be compared with a fixed value.
  auto empty = SignEd25519(secret, std::string_view());
  EXPECT_EQ(Hex(empty), signatureHex);
  EXPECT_TRUE(VerifyEd25519(publicKey, std::string_view(), empty));

  const std::string message = "catalog manifest v1";
  auto signature = SignEd25519(secret, message);
  EXPECT_TRUE(VerifyEd25519(publicKey, message, signature));

  std::string tamperedMessage = message;
  tamperedMessage[3] ^= 0x01;
  EXPECT_FALSE(VerifyEd25519(publicKey, tamperedMessage, signature));
  auto tamperedSignature = signature;
  // Bytes 0 to 31 of a signature encode a point and 32 to 63 a scalar, so this damages the scalar
  // half.
  tamperedSignature[40] ^= 0x80;
  EXPECT_FALSE(VerifyEd25519(publicKey, message, tamperedSignature));
  auto otherKey = publicKey;
  // The changed bytes may not even decode to a curve point; that too must give false, not an
  // exception.
  otherKey[0] ^= 0x01;
  EXPECT_FALSE(VerifyEd25519(otherKey, message, signature));

  // Wrong sizes are a plain "no", never an exception; signing needs a proper key.
  EXPECT_FALSE(VerifyEd25519(std::span(publicKey).first(31), message, signature));
  EXPECT_FALSE(VerifyEd25519(publicKey, message, std::span(signature).first(63)));
  EXPECT_FALSE(VerifyEd25519({}, message, {}));
  EXPECT_THROW(SignEd25519(std::span(secret).first(31), message), CryptoError);
}

}  // namespace
}  // namespace engine::crypto
