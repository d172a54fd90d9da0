#include "tools/standin/web_api.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"

namespace varel::standin {
namespace {

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

// A request as the client builds it: signed over the command, the secret, the gift code (gift requests only)
// and the random number.
std::string Query(const std::string& mod, const std::string& op, const std::string& cmd, const std::string& extra,
                  const std::string& signedCode = "", const std::string& secret = kSecret) {
  const std::string random = "1234567";
  const std::string key = engine::crypto::Md5Hex(cmd + secret + signedCode + random);
  return "/openapi.php?key=" + key + "&mod=" + mod + "&op=" + op + "&cmd=" + cmd + "&randnum=" + random + extra;
}

class WebApiTest : public ::testing::Test {
 protected:
  void SetUp() override { port = api.Start(); }
  nlohmann::json Get(const std::string& target) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(target);
    if (!res || res->status != 200) return nullptr;
    return nlohmann::json::parse(res->body, nullptr, false);
  }
  WebApi api{kSecret};
  uint16_t port = 0;
};

TEST_F(WebApiTest, SignedRequestsGetTheirAnswersAndOthersAreRefused) {
  engine::LogCapture log;
  const nlohmann::json announcement = Get(Query("bulletinboard", "bulletinboard", "101002", "&pf=213&zoneid=1"));
  EXPECT_EQ(announcement["ret"], "0");
  EXPECT_EQ(announcement["data"]["title"], WebApi::kAnnouncementTitle);
  EXPECT_EQ(announcement["data"]["content"], WebApi::kAnnouncementContent);

  struct Case {
    const char* name;
    std::string target;
    const char* ret;
  };
  const std::string code = WebApi::kSampleGiftCode;
  const Case cases[] = {
      {"device step", Query("mobilesync", "loginRecord", "105005", "&step=1&pf=213&device=d&time=1&devicemodel=m"),
       "0"},
      {"the sample gift code", Query("gift", "checkcdkey", "100001", "&card=" + code, code), "0"},
      {"an unknown gift code", Query("gift", "checkcdkey", "100001", "&card=NOPE", "NOPE"), WebApi::kUnknownCode},
      {"a gift signature that leaves out the code", Query("gift", "checkcdkey", "100001", "&card=" + code),
       WebApi::kRefused},
      {"another secret", Query("bulletinboard", "bulletinboard", "101002", "", "", "another"), WebApi::kRefused},
      {"no signature", "/openapi.php?mod=bulletinboard&op=bulletinboard&cmd=101002&randnum=1", WebApi::kRefused},
      {"an unknown request", Query("shop", "buy", "101002", ""), WebApi::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json answer = Get(c.target);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["ret"], c.ret);
    EXPECT_FALSE(answer.contains("data"));
  }

  const auto served = api.Requests();
  ASSERT_EQ(served.size(), 1 + std::size(cases));
  EXPECT_EQ(served[0].mod, "bulletinboard");
  EXPECT_EQ(served[0].cmd, "101002");
  EXPECT_EQ(served[0].ret, "0");
  // Every request is logged, none with its signature.
  const std::string signature = engine::crypto::Md5Hex(std::string("101002") + kSecret + "1234567");
  EXPECT_TRUE(log.Contains("web API: bulletinboard/bulletinboard 101002: ret 0"));
  EXPECT_FALSE(log.Contains(signature));
  EXPECT_FALSE(log.Contains(kSecret));
}

TEST_F(WebApiTest, APortInUseIsRefused) {
  WebApi second{kSecret};
  EXPECT_THROW(second.Start(port), std::runtime_error);
  EXPECT_EQ(second.Port(), 0);
  EXPECT_EQ(Get(Query("mobilesync", "loginRecord", "105005", ""))["ret"], "0") << "the first still answers";
}

TEST(WebApiSettingsTest, TheHostAndTheSecretComeFromTheGameSettings) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("varel_web_api_settings_" + std::to_string(::getpid()));
  auto with = [&](const nlohmann::json& settings) {
    std::ofstream(file) << settings.dump();
    return file.string();
  };
  const WebApiSettings read =
      WebApiFromSettingsFile(with({{"openApiHostVarelOversea", "127.0.0.1:8650"}, {"openApiKey", kSecret}}));
  EXPECT_EQ(read.host, "127.0.0.1");
  EXPECT_EQ(read.port, 8650);
  EXPECT_EQ(read.secret, kSecret);
  for (const nlohmann::json& bad : {nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:86x"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:0"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:8650"}, {"openApiKey", ""}},
                                    nlohmann::json{{"openApiKey", kSecret}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(WebApiFromSettingsFile(with(bad)), std::runtime_error);
  }
  fs::remove(file);
  EXPECT_THROW(WebApiFromSettingsFile(file.string()), std::runtime_error);
}

}  // namespace
}  // namespace varel::standin
