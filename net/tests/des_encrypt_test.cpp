/*
 * Checks DES-CBC text and file encryption against cipher text made directly with the engine's
 * cipher, so a mistake that cancels itself out in a round trip still shows. Text travels as
 * Base64, while files hold the raw cipher bytes. An empty key or IV stands for a value from the
 * game settings, kept in static fields that the fixture clears before each test. The last test
 * covers numbers carried as enciphered text.
 */
#include "net/des_encrypt.h"

#include <sys/stat.h>


#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/utils/helpers.h"
#include "engine/assets/files.h"
#include "engine/crypto/crypto.h"
#include "resources/game_setting.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

namespace crypto = engine::crypto;

// Cipher text as the config files hold it, made with the engine's cipher directly.
std::string Encipher(const std::string& plain, const std::string& key = "pelorand", const std::string& iv = "brunvast") {
  // The temporary with the raw cipher bytes lives until the full expression ends, so the view
  // stays valid while Base64Encode reads it.
  return crypto::Base64Encode(std::string_view(crypto::DesCbcEncrypt(plain, key, iv)));
}

class DESEncryptTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Both fields are static and outlive a test. A default left here by an earlier test would hide
    // whether the lookup in the settings works.
    DESEncrypt::Key.clear();
    DESEncrypt::IV.clear();
  }
  std::string File(const std::string& name, const std::string& content) {
    std::string path = DataPath() + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Read(const std::string& path) {
    auto bytes = engine::files::ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(DESEncryptTest, EmptyKeyAndIvStandForTheSettingsDefaults) {
  const std::string json = "{\"Text\":[{\"Id\":1,\"Text\":\"开始\"}]}";
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "", ""), json);
  EXPECT_EQ(DESEncrypt::Key, GameSetting::gi()->cipherKey);
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "pelorand", "brunvastelor"), json);
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json), "", "brunvastXXXX"), json) << "only the first 8 IV bytes count";
  EXPECT_EQ(DESEncrypt::Decrypt(Encipher(json, "otherkey", "12345678"), "otherkey", "12345678"), json);
  EXPECT_EQ(DESEncrypt::Encrypt(json, "", ""), Encipher(json));
  // One block of padding for the empty text; a whole block more for exactly 8 bytes.
  EXPECT_EQ(DESEncrypt::Encrypt("", "", "").size(), 12u);
  // Eight bytes pad to 16, which Base64 writes as 6 groups of 4 characters, 24 in all. The empty
  // text pads to 8 bytes, 3 groups, hence 12.
  EXPECT_EQ(DESEncrypt::Encrypt("12345678", "", "").size(), 24u);
  EXPECT_EQ(DESEncrypt::Decrypt(DESEncrypt::Encrypt("", "", ""), "", ""), "");
}

TEST_F(DESEncryptTest, BadInputIsAnError) {
  EXPECT_THROW(DESEncrypt::Decrypt("not base64!", "", ""), crypto::CryptoError);
  // This is valid Base64 for 7 bytes, so the refusal comes from the 8-byte block size and not from
  // the Base64 step.
  EXPECT_THROW(DESEncrypt::Decrypt(crypto::Base64Encode(std::string_view("1234567")), "", ""), crypto::CryptoError)
      << "not a whole block";
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("x"), "", "short"), crypto::CryptoError);
  EXPECT_THROW(DESEncrypt::Encrypt("x", "", "short"), crypto::CryptoError);
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("x"), "sevenby", ""), crypto::CryptoError);
  // A wrong key almost always breaks the padding.
  EXPECT_THROW(DESEncrypt::Decrypt(Encipher("a text long enough to span blocks"), "wrongkey", ""), crypto::CryptoError);
}

TEST_F(DESEncryptTest, WithoutSettingsTheDefaultsAreAnErrorNotAGuess) {
  // With the static fields cleared and no settings to load, a default has no source. A call that
  // names both key and IV needs neither and still works.
  engine::resources::SetRoot(DataPath());  // no settings asset there
  EXPECT_THROW(DESEncrypt::Encrypt("x", "", ""), GameSettingError);
  EXPECT_EQ(DESEncrypt::Decrypt(DESEncrypt::Encrypt("x", "otherkey", "12345678"), "otherkey", "12345678"), "x");
}

TEST_F(DESEncryptTest, ConfigTextsAreDecipheredThroughTheSharedHelper) {
  const std::string json = "{\"Item\":[]}";
  EXPECT_EQ(Utils::DecryptString(Encipher(json)), json);
  EXPECT_EQ(Utils::DecryptString(json), json);
  // Text that opens with a brace came back unchanged above. A bracket gets no such treatment, and
  // since it is outside the Base64 alphabet, deciphering fails.
  EXPECT_THROW(Utils::DecryptString("[1,2]"), crypto::CryptoError) << "an array counts as enciphered";
}

TEST_F(DESEncryptTest, FilesRoundTripInPlaceAndAFailureLeavesTheSourceWhole) {
  // The explicit length keeps what follows the embedded zero byte, where a plain C string would
  // end. It counts the literal's own terminator too, and 29 bytes pad to 32.
  const std::string content("binary\0bytes and text 文本", 29);
  std::string path = File("table.json", content);
  DESEncrypt::EncryptFile(path);
  EXPECT_EQ(Read(path), crypto::DesCbcEncrypt(content, "pelorand", "brunvast")) << "raw cipher bytes, no Base64";
  DESEncrypt::DecryptFile(path);
  EXPECT_EQ(Read(path), content);

  std::string other = DataPath() + "/copy.bin";
  DESEncrypt::EncryptFile(path, other, "otherkey", "12345678");
  // Source and target are the same path here, so the source must be read completely before the
  // target is truncated.
  DESEncrypt::DecryptFile(other, other, "otherkey", "12345678");
  EXPECT_EQ(Read(other), content);

  // Deciphering a plain file fails on its padding; the file keeps every byte.
  EXPECT_ANY_THROW(DESEncrypt::DecryptFile(path));
  EXPECT_EQ(Read(path), content);

  try {
    DESEncrypt::EncryptFile(DataPath() + "/missing.txt");
    ADD_FAILURE() << "a missing source must fail";
  } catch (const CipherFileNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("指定的文件路径不存在！"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
  }
  EXPECT_FALSE(engine::files::Exists(DataPath() + "/missing.txt"));

  // A FIFO in the source's place is there, not missing: refused with its reason, without blocking on it.
  const std::string fifo = DataPath() + "/pipe.txt";
  // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a plain open
  // of the source would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    DESEncrypt::EncryptFile(fifo);
    ADD_FAILURE() << "a FIFO source must fail";
  } catch (const CipherFileNotFound&) {
    ADD_FAILURE() << "a FIFO is no missing file";
  } catch (const engine::FileError& e) {
    EXPECT_NE(std::string(e.what()).find("it is a FIFO, not a regular file"), std::string::npos) << e.what();
  }
}

TEST_F(DESEncryptTest, MemorySecurityNumbersRoundTrip) {
  EXPECT_EQ(MemorySecurity::DecryptInt(MemorySecurity::EncryptInt(-42)), -42);
  EXPECT_EQ(MemorySecurity::DecryptLong(MemorySecurity::EncryptLong(1LL << 40)), 1LL << 40);
  EXPECT_FLOAT_EQ(MemorySecurity::DecryptFloat(MemorySecurity::EncryptFloat(0.1f)), 0.1f);
  EXPECT_DOUBLE_EQ(MemorySecurity::DecryptDouble(MemorySecurity::EncryptDouble(0.1)), 0.1);
  EXPECT_EQ(MemorySecurity::EncryptString("abc"), DESEncrypt::Encrypt("abc", "", ""));
  // std::stoi alone would read this text as 12. The exception shows that the whole deciphered text
  // has to be a number.
  EXPECT_THROW(MemorySecurity::DecryptInt(MemorySecurity::EncryptString("12x")), std::invalid_argument);
}

}  // namespace
}  // namespace varel::game
