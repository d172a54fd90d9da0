#pragma once
// The text cipher of the config files: DES in CBC mode with PKCS #7 padding, Base64 as the text form of the
// cipher bytes. An empty key or IV stands for the default one. The default pair must be the one the shipped
// config files were enciphered with; it is a setting, not a secret (the client carries it by design).
#include <string>

namespace varel::game {

class DESEncrypt {
 public:
  DESEncrypt() = delete;

  // The default key (8 bytes of UTF-8) and IV (its first 8 bytes serve). Set before any config text is read.
  static inline std::string Key = "pelorand";
  static inline std::string IV = "brunvastelor";

  // The plain text of Base64 cipher text. Throws engine::crypto::CryptoError for text that is not Base64,
  // cipher bytes that do not decipher to valid padding, a key that is not 8 bytes or an IV shorter than 8.
  // Safe from any thread.
  static std::string Decrypt(const std::string& encryptedString, const std::string& key, const std::string& iv);
};

}  // namespace varel::game
