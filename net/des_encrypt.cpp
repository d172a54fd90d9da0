#include "net/des_encrypt.h"

#include "core/utils/helpers.h"
#include "engine/crypto/crypto.h"

namespace varel::game {

namespace {
// Config texts go through Utils::DecryptString, which takes the cipher from here.
const bool g_decipherInstalled = [] {
  Utils::SetDecipher([](const std::string& text) { return DESEncrypt::Decrypt(text, "", ""); });
  return true;
}();
}  // namespace

std::string DESEncrypt::Decrypt(const std::string& encryptedString, const std::string& key, const std::string& iv) {
  const std::string& k = key.empty() ? Key : key;
  const std::string& v = iv.empty() ? IV : iv;
  if (v.size() < 8) throw engine::crypto::CryptoError("DES: the IV is shorter than 8 bytes");
  std::string cipher = engine::crypto::Base64Decode(encryptedString);
  return engine::crypto::DesCbcDecrypt(cipher, k, std::string_view(v).substr(0, 8));
}

}  // namespace varel::game
