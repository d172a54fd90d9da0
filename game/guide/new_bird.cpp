/*
 * Loads the picture guides from one data asset, keeps the record of seen pages in local data as
 * JSON, and joins the two to decide what is shown. Starting a guide finds it, loads the record if
 * the one held is not the current account's, marks each page Ready or End and then sends the start
 * event; saving adds the guide's pages to the record and writes it out. The loaded asset is
 * shared, so page states set here are read elsewhere through the same pointers. The reset handler
 * drops it.
 */
#include "game/guide/new_bird.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/messenger.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/guide/guide_resets.h"
#include "game/guide/new_bird_manager.h"
#include "game/guide/new_bird_service.h"

namespace varel::game {

namespace {

std::shared_ptr<NewBirdInfomation>& LoadedGuides() {
  static std::shared_ptr<NewBirdInfomation> loaded;
  return loaded;
}

}  // namespace

// ---- the asset

NewBirdWholeGuide* NewBirdInfomation::GetInformation(int id) {
  // A failed load leaves the holder empty, so the next call tries again.
  if (!LoadedGuides())
    if (auto* asset = engine::resources::Load<engine::DataAsset>(path)) LoadedGuides() = asset->As<NewBirdInfomation>();
  if (!LoadedGuides()) return nullptr;
  for (auto& guide : LoadedGuides()->infos)
    if (guide.guideID == id) return &guide;
  engine::console::Error("找不到ID为：" + std::to_string(id) + "的引导");
  return nullptr;
}

// ---- the seen record

bool NewBirdWholeGuideServerData::ContainsID(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
void NewBirdWholeGuideServerData::AddID(int id) {
  if (!ContainsID(id)) ids.push_back(id);
}

NewBirdWholeGuideServerData* NewBirdServiceData::GetNewBirdWholeGuideServerData(int guideID) {
  for (auto& data : datas)
    if (data.guideID == guideID) return &data;
  return nullptr;
}

// A record already held for the guide is kept as it is; the data passed in is copied only when
// there is none.
void NewBirdServiceData::Add(const NewBirdWholeGuideServerData* data) {
  if (!data) {
    engine::console::Error("data=null");
    return;
  }
  if (!GetNewBirdWholeGuideServerData(data->guideID)) datas.push_back(*data);
}

void NewBirdServiceData::Remove(int guideID) {
  auto it = std::find_if(datas.begin(), datas.end(), [guideID](const auto& d) { return d.guideID == guideID; });
  if (it == datas.end()) {
    engine::console::Error("data=null");
    return;
  }
  datas.erase(it);
}

void NewBirdService::RequesNewBridsNativeTempData(DataCallBack callback) {
  auto native = NativeDataManager::gi();
  const std::string text = native ? native->GetString(DataKey, "") : "";
  std::shared_ptr<NewBirdServiceData> record;
  if (!text.empty()) {
    // With exceptions off, bad JSON yields a discarded value, which fails the is_object test
    // below.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object() && json.contains("datas") && json["datas"].is_array()) {
      record = std::make_shared<NewBirdServiceData>();
      for (const auto& entry : json["datas"]) {
        // An entry without a readable guideID is dropped; the others still load.
        const auto guideID = entry.contains("guideID") ? engine::JsonMemberInt(entry, "guideID", 0) : std::nullopt;
        if (!guideID) continue;
        NewBirdWholeGuideServerData data;
        data.guideID = *guideID;
        // AddID drops repeated ids: [1, 2, 2] is read as 1, 2.
        if (entry.contains("ids") && entry["ids"].is_array())
          for (const auto& id : entry["ids"])
            if (auto read = engine::JsonToInt<int>(id)) data.AddID(*read);
        // The first entry of a guide wins over later ones with the same id.
        if (!record->GetNewBirdWholeGuideServerData(data.guideID)) record->datas.push_back(std::move(data));
      }
    } else {
      // Unreadable: read as nothing seen, and written over with a sound record.
      engine::console::Error("NewBirdService: the stored picture-guide record is unreadable; starting empty");
    }
  }
  if (!record) {
    record = std::make_shared<NewBirdServiceData>();
    // Only a missing or unreadable record gets here; a stored one with an empty list does not, so
    // it is not rewritten.
    SendNewBridsNativeTempData(*record);
  }
  if (callback) callback(record);
}

void NewBirdService::SendNewBridsNativeTempData(const NewBirdServiceData& data) {
  nlohmann::json list = nlohmann::json::array();
  // Guide 3 with pages 1 and 2 seen is stored as {"datas":[{"guideID":3,"ids":[1,2]}]}.
  for (const auto& entry : data.datas) list.push_back({{"guideID", entry.guideID}, {"ids", entry.ids}});
  if (auto native = NativeDataManager::gi()) native->SetString(DataKey, nlohmann::json{{"datas", list}}.dump());
}

// ---- the manager

bool NewBirdManager::RecordLoaded() {
  // A record loaded for another account is not this one's.
  auto native = NativeDataManager::gi();
  const std::string account = native ? native->preAccount : "";
  if (CurNewBirdServiceData && account != recordAccount_) CurNewBirdServiceData.reset();
  return CurNewBirdServiceData != nullptr;
}

void NewBirdManager::RequesNewBridsServerData(CallBack<> callBack) {
  if (!NewBirdService::gi()) NewBirdService::Create();
  auto service = NewBirdService::gi();
  service->RequesNewBridsServerData([this](std::shared_ptr<NewBirdServiceData> record) {
    CurNewBirdServiceData = std::move(record);
    auto native = NativeDataManager::gi();
    recordAccount_ = native ? native->preAccount : "";
  });
  // The service answers synchronously, so the record is in place by now.
  if (callBack) callBack();
}

void NewBirdManager::StartNewBirdGuide(int guideID) {
  // Set before the record is asked for, as StartNewBirdGuideWithData reads the pages from it.
  CurShowGuide = NewBirdInfomation::GetInformation(guideID);
  if (!CurShowGuide) return;
  if (RecordLoaded()) StartNewBirdGuideWithData(guideID);
  else RequesNewBridsServerData(CallBack<>([this, guideID] { StartNewBirdGuideWithData(guideID); }));
}

void NewBirdManager::StartNewBirdGuideWithData(int guideID) {
  if (!CurShowGuide) return;
  // Pages already seen go to End and the screen steps over them: with ids 1 and 2 seen out of 1 to
  // 3, only page 3 becomes Ready, provided it has images.
  auto* entry = CurNewBirdServiceData ? CurNewBirdServiceData->GetNewBirdWholeGuideServerData(guideID) : nullptr;
  // A page without images has nothing to show: it counts as ended.
  for (auto& page : CurShowGuide->wholeGuide)
    page.State = (entry && entry->ContainsID(page.index)) || page.showImage.empty() ? GuideShowState::End
                                                                                     : GuideShowState::Ready;
  // Sent last: the screen looks the guide up again and must find the states set.
  Messenger::DispatchEvent("NEWBIRD_STARTGUIDE", guideID);
}

bool NewBirdManager::GuideIsFinish(int guideID) {
  // No record entry means not finished; an entry for a guide the asset lacks means finished;
  // otherwise every page must have been seen.
  auto test = [this, guideID](const NewBirdWholeGuide* guide) {
    auto* entry = CurNewBirdServiceData->GetNewBirdWholeGuideServerData(guideID);
    if (!entry) return false;
    if (!guide) return true;
    return std::all_of(guide->wholeGuide.begin(), guide->wholeGuide.end(),
                       [entry](const NewBirdGuide& page) { return entry->ContainsID(page.index); });
  };
  if (RecordLoaded()) return test(NewBirdInfomation::GetInformation(guideID));
  // The lambda below captures locals by reference, which holds because the request calls back
  // before it returns.
  bool answer = true;
  RequesNewBridsServerData(CallBack<>([&] {
    CurShowGuide = NewBirdInfomation::GetInformation(guideID);
    answer = test(CurShowGuide);
  }));
  return answer;
}

void NewBirdManager::SendNewBridsServerData() {
  if (!CurNewBirdServiceData || !CurShowGuide) return;
  NewBirdWholeGuideServerData fresh;
  fresh.guideID = CurShowGuide->guideID;
  auto* entry = CurNewBirdServiceData->GetNewBirdWholeGuideServerData(CurShowGuide->guideID);
  // With no entry yet, the pages are gathered in fresh and Add copies it in; an existing entry is
  // extended in place and Add leaves it alone.
  if (!entry) entry = &fresh;
  for (const auto& page : CurShowGuide->wholeGuide) entry->AddID(page.index);
  CurNewBirdServiceData->Add(entry);
  if (auto service = NewBirdService::gi()) service->SendNewBridsNativeTempData(*CurNewBirdServiceData);
}

void NewBirdManager::SceneLoaded() {
  if (ViewMgr::uiRoot) ViewMgr::ShowView(std::string("NewBird"));
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::GuideShowType, {{"ThreeDays", varel::game::GuideShowType::ThreeDays}});
ENGINE_REGISTER(varel::game::NewBirdGuide, void) {
  using G = varel::game::NewBirdGuide;
  t.Field("index", &G::index);
  t.Field("type", &G::type);
  t.Field("showRect", &G::showRect);
  t.Field("showImage", &G::showImage);
}
ENGINE_REGISTER(varel::game::NewBirdWholeGuide, void) {
  using W = varel::game::NewBirdWholeGuide;
  t.Field("guideID", &W::guideID);
  t.Field("wholeGuide", &W::wholeGuide);
}
ENGINE_REGISTER(varel::game::NewBirdInfomation, void) { t.Field("infos", &varel::game::NewBirdInfomation::infos); }

namespace varel::game::resets {
// The guides are read again after an engine reset.
void Guides() { engine::loop::AddResetHandler([] { LoadedGuides().reset(); }); }
}  // namespace varel::game::resets
