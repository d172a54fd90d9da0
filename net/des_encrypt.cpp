/*
 * Turns strings and whole files into DES-CBC cipher form and back, and single numbers by way of
 * their decimal text. The public calls settle key and IV through one resolver, take the first 8
 * bytes of the IV and hand over to the engine's crypto functions; strings leave as Base64, files
 * as raw cipher bytes. The default pair is shared static state filled on first need, so the game
 * settings must be loaded before a call relies on it.
 */
#include "net/des_encrypt.h"

#include <charconv>
#include <mutex>
#include <sstream>

#include "engine/assets/files.h"
#include "engine/crypto/crypto.h"
#include "resources/game_setting.h"

namespace varel::game {

namespace {
std::mutex g_defaultsLock;

struct Pair {
  std::string key;
  std::string iv;
};

// The key and IV of one call: the caller's, else the defaults (read from the settings once).
Pair Resolve(const std::string& key, const std::string& iv) {
  // The halves are filled separately, so a caller's key can go with the default IV. A complete
  // pair returns without touching the lock or the settings.
  Pair p{key, iv};
  if (!p.key.empty() && !p.iv.empty()) return p;
  std::lock_guard<std::mutex> hold(g_defaultsLock);
  if (DESEncrypt::Key.empty() || DESEncrypt::IV.empty()) {
    auto settings = GameSetting::gi();
    // Both settings must be present even when only one default is still empty.
    if (!settings || settings->cipherKey.empty() || settings->cipherIV.empty())
      throw GameSettingError("the game settings hold no cipher key and IV");
    if (DESEncrypt::Key.empty()) DESEncrypt::Key = settings->cipherKey;
    if (DESEncrypt::IV.empty()) DESEncrypt::IV = settings->cipherIV;
  }
  if (p.key.empty()) p.key = DESEncrypt::Key;
  if (p.iv.empty()) p.iv = DESEncrypt::IV;
  return p;
}

std::string_view Iv8(const std::string& iv) {
  if (iv.size() < 8) throw engine::crypto::CryptoError("DES: the IV is shorter than 8 bytes");
  // Only the first 8 bytes count: a 16-byte IV loses its second half. The result is a view, so the
  // string passed in must outlive it.
  return std::string_view(iv).substr(0, 8);
}

std::string ReadSource(const std::string& sourceFile) {
  if (!engine::files::Present(sourceFile)) throw CipherFileNotFound("指定的文件路径不存在！ " + sourceFile);
  auto bytes = engine::files::ReadAllBytes(sourceFile);
  return std::string(bytes.begin(), bytes.end());
}

void WriteDest(const std::string& destFile, const std::string& data) {
  engine::files::WriteAllBytes(destFile, std::vector<uint8_t>(data.begin(), data.end()));
}

template <class T>
T ParseNumber(const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12 " stops at the space and throws, and "3000000000" is
  // out of range for an int.
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("not a number: \"" + text + "\"");
  return value;
}

template <class T>
std::string NumberText(T value) {
  std::ostringstream out;
  // Enough digits to read back the same value, 9 for a float and 17 for a double: 0.1f becomes
  // "0.100000001".
  out.precision(std::numeric_limits<T>::max_digits10);
  out << value;
  return out.str();
}
}  // namespace

std::string DESEncrypt::Encrypt(const std::string& sourceString, const std::string& key, const std::string& iv) {
  return EncryptBytes(sourceString, key, iv);
}

std::string DESEncrypt::EncryptBytes(const std::string& sourceBytes, const std::string& key, const std::string& iv) {
  Pair p = Resolve(key, iv);
  return engine::crypto::Base64Encode(std::string_view(engine::crypto::DesCbcEncrypt(sourceBytes, p.key, Iv8(p.iv))));
}

std::string DESEncrypt::Decrypt(const std::string& encryptedString, const std::string& key, const std::string& iv) {
  Pair p = Resolve(key, iv);
  // Checked before the Base64 step, so a short IV is reported ahead of bad text. DecryptBytes then
  // gets a complete pair and resolves it at once.
  Iv8(p.iv);
  return DecryptBytes(engine::crypto::Base64Decode(encryptedString), p.key, p.iv);
}

std::string DESEncrypt::DecryptBytes(const std::string& encryptedBytes, const std::string& key, const std::string& iv) {
  Pair p = Resolve(key, iv);
  return engine::crypto::DesCbcDecrypt(encryptedBytes, p.key, Iv8(p.iv));
}

void DESEncrypt::EncryptFile(const std::string& sourceFile, const std::string& destFile, const std::string& key,
                             const std::string& iv) {
  // Read before the key is resolved, so a missing source is reported ahead of missing settings.
  std::string plain = ReadSource(sourceFile);
  Pair p = Resolve(key, iv);
  WriteDest(destFile, engine::crypto::DesCbcEncrypt(plain, p.key, Iv8(p.iv)));
}

void DESEncrypt::DecryptFile(const std::string& sourceFile, const std::string& destFile, const std::string& key,
                             const std::string& iv) {
  std::string cipher = ReadSource(sourceFile);
  Pair p = Resolve(key, iv);
  WriteDest(destFile, engine::crypto::DesCbcDecrypt(cipher, p.key, Iv8(p.iv)));
}

// An empty string still yields one padding block: 8 cipher bytes, 12 Base64 characters.
std::string MemorySecurity::EncryptString(const std::string& data) { return DESEncrypt::Encrypt(data, "", ""); }
std::string MemorySecurity::EncryptInt(int data) { return EncryptString(std::to_string(data)); }
std::string MemorySecurity::EncryptLong(long long data) { return EncryptString(std::to_string(data)); }
std::string MemorySecurity::EncryptFloat(float data) { return EncryptString(NumberText(data)); }
std::string MemorySecurity::EncryptDouble(double data) { return EncryptString(NumberText(data)); }
std::string MemorySecurity::DecryptString(const std::string& data) { return DESEncrypt::Decrypt(data, "", ""); }
int MemorySecurity::DecryptInt(const std::string& data) { return ParseNumber<int>(DecryptString(data)); }
long long MemorySecurity::DecryptLong(const std::string& data) { return ParseNumber<long long>(DecryptString(data)); }
float MemorySecurity::DecryptFloat(const std::string& data) { return ParseNumber<float>(DecryptString(data)); }
double MemorySecurity::DecryptDouble(const std::string& data) { return ParseNumber<double>(DecryptString(data)); }

}  // namespace varel::game
