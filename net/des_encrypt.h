#pragma once
// The text cipher of the config files: DES in CBC mode with PKCS #7 padding, Base64 as the text form of the
// cipher bytes, raw cipher bytes in files. An empty key or IV stands for the default one, which the game
// settings hold (the pair the shipped config files were enciphered with; a setting, not a secret).
#include <stdexcept>
#include <string>

namespace varel::game {

// The source of a file operation does not exist.
class CipherFileNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DESEncrypt {
 public:
  DESEncrypt() = delete;

  // The defaults in use: the game settings' pair unless set here first (tests, tools). Empty until read.
  static inline std::string Key;
  static inline std::string IV;

  // Every operation throws engine::crypto::CryptoError for text that is not Base64, cipher bytes that do not
  // decipher to valid padding, a key that is not 8 bytes or an IV shorter than 8; GameSettingError when a
  // default is needed and the settings have none. Safe from any thread.
  static std::string Encrypt(const std::string& sourceString, const std::string& key, const std::string& iv);
  static std::string Decrypt(const std::string& encryptedString, const std::string& key, const std::string& iv);
  // The raw-bytes forms: plain bytes to Base64, cipher bytes to plain text.
  static std::string EncryptBytes(const std::string& sourceBytes, const std::string& key, const std::string& iv);
  static std::string DecryptBytes(const std::string& encryptedBytes, const std::string& key, const std::string& iv);

  // The whole file through the cipher into `destFile`, which may be the source itself: the result is written
  // beside it and renamed over it, so a failure leaves the destination as it was. A missing source throws
  // CipherFileNotFound ("指定的文件路径不存在！" and the path); engine::FileError when a file cannot be
  // read or written.
  static void EncryptFile(const std::string& sourceFile, const std::string& destFile, const std::string& key,
                          const std::string& iv);
  static void DecryptFile(const std::string& sourceFile, const std::string& destFile, const std::string& key,
                          const std::string& iv);
  // In place with the defaults.
  static void EncryptFile(const std::string& sourceFile) { EncryptFile(sourceFile, sourceFile, "", ""); }
  static void DecryptFile(const std::string& sourceFile) { DecryptFile(sourceFile, sourceFile, "", ""); }
};

// Single values enciphered into Base64 texts with the default pair.
class MemorySecurity {
 public:
  MemorySecurity() = delete;

  static std::string EncryptString(const std::string& data);
  static std::string EncryptInt(int data);
  static std::string EncryptLong(long long data);
  static std::string EncryptFloat(float data);
  static std::string EncryptDouble(double data);
  static std::string DecryptString(const std::string& data);
  // Throw std::invalid_argument when the deciphered text is not such a number.
  static int DecryptInt(const std::string& data);
  static long long DecryptLong(const std::string& data);
  static float DecryptFloat(const std::string& data);
  static double DecryptDouble(const std::string& data);
};

}  // namespace varel::game
