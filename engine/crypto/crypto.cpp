/*
 * Wraps OpenSSL's digests, Base64, DES-CBC and random generator in functions that return plain
 * values and report failure as CryptoError. The hash functions all funnel into one digest helper
 * and the two DES functions into one routine steered by a direction flag. Library failures mostly
 * go through a shared thrower that adds a queued OpenSSL error to the message and empties the
 * thread's queue. The only state kept between calls is the DES cipher, fetched on first use, with
 * the text explaining a failed fetch.
 */
#include "engine/crypto/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

#include "engine/crypto/openssl_util.h"

namespace engine::crypto {

namespace detail {

// Never returns, and callers rely on that to go on without a check of their own. With an empty
// queue the message is `what` alone.
void ThrowOpenSsl(std::string_view what) {
  std::string message(what);
  // ERR_get_error removes and returns the oldest entry, which is usually nearest to the cause.
  if (unsigned long code = ERR_get_error(); code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    message += ": ";
    message += reason;
  }
  // Drops the remaining entries, which would otherwise be blamed for a later, unrelated failure on
  // this thread.
  ERR_clear_error();
  throw CryptoError(message);
}

void ClearOpenSslErrors() { ERR_clear_error(); }

}  // namespace detail

namespace {

using detail::AsBytes;

// N is the digest size the caller expects. The length OpenSSL reports must equal it, so pairing an
// algorithm with the wrong N throws instead of returning a partly filled array.
template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, std::span<const uint8_t> bytes) {
  std::array<uint8_t, N> out{};
  unsigned int length = 0;
  if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, md, nullptr) != 1 ||
      length != N) {
    detail::ThrowOpenSsl("digest failed");
  }
  return out;
}

// Writes two digits per byte, high half first, so leading zeros stay: 0x0f gives "0f".
std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

// Single DES lives in OpenSSL's legacy provider. It is loaded, with the default provider beside it, into a
// library context of our own, so the process-wide default context (used by TLS) keeps its usual setup.
// The context and the fetched cipher live until exit on purpose: freeing them from a static destructor
// would race with other users' teardown.
const EVP_CIPHER* DesCbcCipher() {
  // The setup is tried once per process and concurrent first callers wait for it. A failure is
  // remembered as well: cipher stays null and later calls throw the saved text without another
  // try.
  static std::once_flag once;
  static const EVP_CIPHER* cipher = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    if (context == nullptr || OSSL_PROVIDER_load(context, "default") == nullptr ||
        OSSL_PROVIDER_load(context, "legacy") == nullptr) {
      failure = "cannot load OpenSSL's legacy provider, which single DES needs";
    } else if ((cipher = EVP_CIPHER_fetch(context, "DES-CBC", nullptr)) == nullptr) {
      failure = "OpenSSL offers no DES-CBC";
    }
    // The error queue belongs to the thread that ran the setup, so its reason is copied into the
    // shared text here, where callers on other threads can see it.
    if (unsigned long code = ERR_get_error(); code != 0) {
      char reason[256];
      ERR_error_string_n(code, reason, sizeof reason);
      failure += std::string(": ") + reason;
    }
    ERR_clear_error();
  });
  if (cipher == nullptr) throw CryptoError(failure);
  return cipher;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Runs both directions: checks sizes, sets up a context, feeds the whole input in one update, then
// lets the final step deal with the padding.
std::string DesCbc(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  if (key.size() != 8) throw CryptoError("DES key must be 8 bytes, got " + std::to_string(key.size()));
  if (iv.size() != 8) throw CryptoError("DES IV must be 8 bytes, got " + std::to_string(iv.size()));
  // Empty cipher text passes this test but is refused at the final step, since padded output
  // always holds at least one block.
  if (!encrypt && input.size() % 8 != 0) {
    throw CryptoError("DES cipher text is not a whole number of 8-byte blocks (" + std::to_string(input.size()) +
                      " bytes)");
  }
  // OpenSSL counts in int; the margin keeps the input length, and the output length with its
  // padding block, within that range.
  if (input.size() > static_cast<size_t>(INT_MAX) - 16) throw CryptoError("DES input too large");
  const EVP_CIPHER* cipher = DesCbcCipher();
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, AsBytes(key).data(), AsBytes(iv).data(), encrypt ? 1 : 0,
                                 nullptr) != 1) {
    detail::ThrowOpenSsl("DES-CBC setup failed");
  }
  // Padding adds 1 to 8 bytes, so one extra block is enough: 5 bytes of plain text become 8, and 8
  // become 16. Decryption only shrinks the data.
  std::string out(input.size() + 8, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), dst, &written, AsBytes(input).data(), static_cast<int>(input.size())) != 1) {
    detail::ThrowOpenSsl(encrypt ? "DES-CBC encryption failed" : "DES-CBC decryption failed");
  }
  int last = 0;
  // Encryption writes the last padded block here, while decryption checks and strips the padding,
  // so this is where a wrong key normally shows. Output continues after the bytes already written.
  if (EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1) {
    if (encrypt) detail::ThrowOpenSsl("DES-CBC encryption failed");
    // This branch throws its own message without going through ThrowOpenSsl, so it has to empty
    // the queue itself.
    detail::ClearOpenSslErrors();
    throw CryptoError("DES-CBC decryption failed: bad padding (wrong key or IV, or damaged data)");
  }
  // Cuts the spare room off, leaving the bytes from both steps.
  out.resize(static_cast<size_t>(written + last));
  return out;
}

// '=' is left out on purpose: padding is counted separately, so a '=' anywhere else is rejected.
bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

// In this and the other hashes the template argument is the digest length in bytes. The text
// overloads view the same bytes, so both forms give the same digest.
std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes) { return Digest<16>(EVP_md5(), bytes); }
std::array<uint8_t, 16> Md5(std::string_view bytes) { return Md5(AsBytes(bytes)); }
std::string Md5Hex(std::span<const uint8_t> bytes) { return Hex(Md5(bytes)); }
std::string Md5Hex(std::string_view bytes) { return Hex(Md5(bytes)); }

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> bytes) { return Digest<20>(EVP_sha1(), bytes); }
std::array<uint8_t, 20> Sha1(std::string_view bytes) { return Sha1(AsBytes(bytes)); }
std::string Sha1Hex(std::span<const uint8_t> bytes) { return Hex(Sha1(bytes)); }
std::string Sha1Hex(std::string_view bytes) { return Hex(Sha1(bytes)); }

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> bytes) { return Digest<32>(EVP_sha256(), bytes); }
std::array<uint8_t, 32> Sha256(std::string_view bytes) { return Sha256(AsBytes(bytes)); }
std::string Sha256Hex(std::span<const uint8_t> bytes) { return Hex(Sha256(bytes)); }
std::string Sha256Hex(std::string_view bytes) { return Hex(Sha256(bytes)); }

std::string Base64Encode(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Output is four characters for each three bytes, so this limit keeps both lengths within int.
  if (bytes.size() > static_cast<size_t>(INT_MAX) / 4 * 3) throw CryptoError("Base64 input too large");
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');  // EVP_EncodeBlock writes a terminator
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  // n leaves out the terminator, so this drops the extra byte: 4 input bytes use a buffer of 9 and
  // give 8 characters.
  out.resize(static_cast<size_t>(n));
  return out;
}
std::string Base64Encode(std::string_view bytes) { return Base64Encode(AsBytes(bytes)); }

// Validated here: OpenSSL's decoder skips surrounding whitespace and leaves padding to the caller.
std::string Base64Decode(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() % 4 != 0) {
    throw CryptoError("bad Base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
  }
  if (text.size() > static_cast<size_t>(INT_MAX)) throw CryptoError("Base64 input too large");
  // The text has at least four characters by now, so looking at the last two stays in bounds.
  // Counting stops at two, so in "A===" the third '=' from the end falls to the loop below and is
  // reported at offset 1.
  size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    if (!IsBase64Char(text[i])) {
      throw CryptoError("bad Base64: unexpected character at offset " + std::to_string(i));
    }
  }
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), AsBytes(text).data(),
                          static_cast<int>(text.size()));
  // The decoder counts three bytes for every group, padded or not, so a good result fills the
  // buffer exactly. "TQ==" yields 3 bytes, of which the resize below keeps one, "M".
  if (n != static_cast<int>(out.size())) detail::ThrowOpenSsl("Base64 decoding failed");
  out.resize(out.size() - padding);  // the decoder yields zero bytes for the padding
  return out;
}

std::string DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  return DesCbc(plain, key, iv, true);
}

std::string DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  return DesCbc(cipher, key, iv, false);
}

// Either fills all n bytes or throws; a partly filled buffer is never returned. Zero gives an
// empty result without calling the generator.
Bytes RandomBytes(size_t n) {
  Bytes out(n);
  size_t done = 0;
  while (done < n) {  // RAND_bytes takes an int count
    // 2^30 fits an int, so a larger request is split: 2^30 + 5 bytes take two calls, the second
    // for 5.
    size_t chunk = std::min<size_t>(n - done, 1u << 30);
    if (RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1) {
      detail::ThrowOpenSsl("secure random bytes unavailable");
    }
    done += chunk;
  }
  return out;
}

}  // namespace engine::crypto
