#include "resources/http_down_load.h"

#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/net/http.h"
#include "engine/reflect/register.h"

namespace varel::game {

void HttpDownLoad::DownLoad(const std::string& url, const std::string& path, const std::string& name,
                            CallBack<bool> done, float timeoutSeconds) {
  if (request || name.empty() || name.find_first_of("/\\") != std::string::npos || name == "..") {
    engine::console::Error("Download refused: " + url + (request ? " (another download runs)" : " (bad file name)"));
    if (done) done(false);
    return;
  }
  savePath = path;
  fileName = name;
  onDone = std::move(done);
  request = engine::http::Get(url, timeoutSeconds);
}

void HttpDownLoad::OnFrame() {
  if (!request || !request->isDone()) return;
  std::shared_ptr<engine::http::Request> finished = std::move(request);
  request.reset();
  CallBack<bool> done = std::move(onDone);
  onDone = {};
  engine::http::Response response = finished->result();
  bool ok = response.ok();
  if (!ok) {
    engine::console::Warning("Download failed: " + finished->url() + ": " + response.error);
  } else {
    try {
      engine::files::CreateDirectory(savePath);
      std::string folder = savePath.empty() || savePath.back() == '/' ? savePath : savePath + "/";
      engine::files::WriteAllBytes(folder + fileName,
                                   std::vector<uint8_t>(response.body.begin(), response.body.end()));
    } catch (const std::exception& e) {
      ok = false;
      engine::console::Error("Download of " + finished->url() + " could not be saved: " + e.what());
    }
  }
  if (done) done(ok);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::HttpDownLoad, engine::Component) {}
