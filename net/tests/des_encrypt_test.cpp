#include "net/des_encrypt.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utils/helpers.h"
#include "engine/crypto/crypto.h"

namespace varel::game {
namespace {

namespace crypto = engine::crypto;

// Cipher text as the config files hold it, made with the engine's cipher directly.
std::string Encipher(const std::string& plain, const std::string& key = "pelorand", const std::string& iv = "brunvast") {
  return crypto::Base64Encode(std::string_view(crypto::DesCbcEncrypt(plain, key, iv)));
}

TEST(DESEncryptTest, EmptyKeyAndIvStandForTheDefaults) {
  const std::string json = "{\"Text\":[{\"Id\":1,\"Text\":\"开始\"}]}";
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "", ""), json);
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "pelorand", "brunvastelor"), json);
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "", "brunvastXXXX"), json) << "only the first 8 IV bytes count";
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json, "otherkey", "12345678"), "otherkey", "12345678"), json);
  // One block of padding for the empty text; a whole block more for exactly 8 bytes.
  EXPECT_EQ(Encipher("").size(), 12u);
  EXPECT_EQ(Encipher("12345678").size(), 24u);
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(""), "", ""), "");
}

TEST(DESEncryptTest, BadInputIsAnError) {
  EXPECT_THROW(DESEncrypt::Decrypt("not base64!", "", ""), crypto::CryptoError);
  EXPECT_THROW(DESEncrypt::Decrypt(crypto::Base64Encode(std::string_view("1234567")), "", ""), crypto::CryptoError)
      << "not a whole block";
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("x"), "", "short"), crypto::CryptoError);
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("x"), "sevenby", ""), crypto::CryptoError);
  // A wrong key almost always breaks the padding.
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("a text long enough to span blocks"), "wrongkey", ""), crypto::CryptoError);
}

TEST(DESEncryptTest, ConfigTextsAreDecipheredThroughTheSharedHelper) {
  const std::string json = "{\"Item\":[]}";
  EXPECT_EQ(Utils::DecryptString(Encipher(json)), json);
  EXPECT_EQ(Utils::DecryptString(json), json);
  EXPECT_THROW(Utils::DecryptString("[1,2]"), crypto::CryptoError) << "an array counts as enciphered";
}

}  // namespace
}  // namespace varel::game
