/*
 * Signs and verifies Ed25519 messages and derives a public key from a private one, using OpenSSL's
 * EVP interface. Signing and derivation load the raw key through the same helper and report
 * failure by exception, while verification answers false for bad input and library failures alike.
 * The text overloads view their characters as bytes and forward to the byte versions.
 */
#include <openssl/evp.h>

#include <memory>

#include "engine/crypto/crypto.h"
#include "engine/crypto/openssl_util.h"

namespace engine::crypto {

namespace {

// The deleters let unique_ptr free OpenSSL objects on every way out, including when a later step
// throws.
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

Pkey PrivateKey(std::span<const uint8_t> privateKey32) {
  if (privateKey32.size() != 32) {
    throw CryptoError("Ed25519 private key must be 32 bytes, got " + std::to_string(privateKey32.size()));
  }
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey32.data(), privateKey32.size()));
  if (!key) detail::ThrowOpenSsl("bad Ed25519 private key");
  return key;
}

}  // namespace

bool VerifyEd25519(std::span<const uint8_t> publicKey32, std::span<const uint8_t> message,
                   std::span<const uint8_t> signature64) noexcept {
  // Lengths are checked first, so a wrong-sized key or signature is an ordinary false and leaves
  // nothing in the error queue.
  if (publicKey32.size() != 32 || signature64.size() != 64) return false;
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey32.data(), publicKey32.size()));
  MdCtx ctx(EVP_MD_CTX_new());
  // The digest argument is null because Ed25519 does its own hashing. Results are compared with 1,
  // since OpenSSL may also report errors as negative values, which would count as true.
  bool ok = key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx.get(), signature64.data(), signature64.size(), message.data(), message.size()) ==
                1;
  if (!ok) detail::ClearOpenSslErrors();
  return ok;
}

bool VerifyEd25519(std::span<const uint8_t> publicKey32, std::string_view message,
                   std::span<const uint8_t> signature64) noexcept {
  return VerifyEd25519(publicKey32, detail::AsBytes(message), signature64);
}

std::array<uint8_t, 64> SignEd25519(std::span<const uint8_t> privateKey32, std::span<const uint8_t> message) {
  Pkey key = PrivateKey(privateKey32);
  MdCtx ctx(EVP_MD_CTX_new());
  std::array<uint8_t, 64> signature{};
  size_t length = signature.size();
  // length goes in as the buffer's capacity and comes back as the bytes written, so it is checked
  // again afterwards.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &length, message.data(), message.size()) != 1 ||
      length != signature.size()) {
    detail::ThrowOpenSsl("Ed25519 signing failed");
  }
  return signature;
}

std::array<uint8_t, 64> SignEd25519(std::span<const uint8_t> privateKey32, std::string_view message) {
  return SignEd25519(privateKey32, detail::AsBytes(message));
}

std::array<uint8_t, 32> Ed25519PublicKey(std::span<const uint8_t> privateKey32) {
  Pkey key = PrivateKey(privateKey32);
  std::array<uint8_t, 32> out{};
  size_t length = out.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), out.data(), &length) != 1 || length != out.size()) {
    detail::ThrowOpenSsl("Ed25519 public key derivation failed");
  }
  return out;
}

}  // namespace engine::crypto
