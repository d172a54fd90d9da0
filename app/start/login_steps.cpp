// The services' steps of a logic login, in their fixed order: account and inventory, then the roster, then
// the nine counted initialisers; after the outfit assets, the attributes and their recalculation listeners.
#include <algorithm>
#include <climits>

#include "app/start/login_steps.h"

#include "account/account_data_service.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/collection/collection_service.h"
#include "game/items/inventory_service.h"
#include "net/game_tcp_client.h"
#include "net/initial_inventory.h"
#include "net/net_hooks.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

constexpr const char* kLoadFailed = "数据加载失败，请重新登陆";

void ReturnToLoginWithMessage() {
  if (auto client = GameTcpClient::gi()) client->ReturnToLoginPopup(kLoadFailed);
}

// A counted initialiser whose feature is not part of this client yet: it has nothing to load.
void NothingToLoadYet(const char* module) {
  Logger::Log(std::string(module) + ": nothing to load");
  Messenger::DispatchEvent("MODULE_INIT_FINISHED");
}

// Both inventory answers in: the clothes and items are held, or the login goes back with a message.
struct LoginInventoryLoad {
  std::optional<std::vector<InitialCloth>> clothes;
  std::optional<std::vector<InitialItem>> items;
  int answers = 0;
};

void StartLoginInventory(const l2c_initialize& msg, CallBack<> afterInventory) {
  auto inventory = InventoryService::gi();
  if (inventory) {
    inventory->Gold(msg.money());
    inventory->FreeDiamond = msg.free_diamond();
    inventory->PaidDiamond = msg.diamond();
    const int64_t total = int64_t{msg.diamond()} + msg.free_diamond();
    inventory->Diamond(static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
  }
  auto load = std::make_shared<LoginInventoryLoad>();
  auto both = [load, afterInventory] {
    if (++load->answers != 2) return;
    if (!load->clothes || !load->items) {
      ReturnToLoginWithMessage();
      return;
    }
    auto inventory = InventoryService::gi();
    InventoryService::EquipItemInventory.Clear();
    for (const auto& c : *load->clothes)
      InventoryService::EquipItemInventory.Set(c.id, std::make_shared<EquipItem>(c.id, c.level, c.stars, c.count, c.exp, c.stage));
    if (inventory) {
      inventory->materials.clear();
      for (const auto& i : *load->items) inventory->materials[i.id] = i.count;
    }
    afterInventory();
  };
  RequestInitialInventory(CallBack<std::optional<std::vector<InitialCloth>>>([load, both](auto got) {
                            load->clothes = std::move(got);
                            both();
                          }),
                          CallBack<std::optional<std::vector<InitialItem>>>([load, both](auto got) {
                            load->items = std::move(got);
                            both();
                          }));
}

}  // namespace

void InstallLoginSteps(NetHooks& hooks) {
  hooks.startAccountServices = [](const void* parsed, CallBack<> afterInventory) {
    const auto& msg = *static_cast<const l2c_initialize*>(parsed);
    if (auto native = NativeDataManager::gi()) native->InitializeData();
    if (auto account = AccountDataService::gi()) account->InitializeData(msg);
    StartLoginInventory(msg, std::move(afterInventory));
  };
  hooks.startCharacters = [](CallBack<> afterCharacters) {
    auto characters = CharacterService::gi();
    if (!characters) {
      ReturnToLoginWithMessage();
      return;
    }
    characters->InitializeData(std::move(afterCharacters), CallBack<>([] { ReturnToLoginWithMessage(); }));
  };
  hooks.startModules = [](const void*) {
    NothingToLoadYet("MailService");
    NothingToLoadYet("PlayerGuideManager");
    if (auto collection = CollectionService::gi()) collection->InitializeData();
    else NothingToLoadYet("CollectionService");
    NothingToLoadYet("SettingService");
    NothingToLoadYet("GachaService");
    NothingToLoadYet("ActivityStateService");
    NothingToLoadYet("ChapterService");
    if (auto functions = FunctionService::gi()) functions->InitData();
    else NothingToLoadYet("FunctionService");
    if (auto memory = MemoryForceService::gi()) memory->InitMemoryForce();
    else NothingToLoadYet("MemoryForceService");
  };
  hooks.afterLoginComplete = [] {
    InilRoleAttribute::InitRoleAttr();
    if (auto attr = RoleAttr::gi()) attr->AddListenerForRecalculateAttr();
  };
}

std::vector<std::string> LoginSummary() {
  std::vector<std::string> lines;
  auto inventory = InventoryService::gi();
  if (inventory) {
    int64_t items = 0;
    for (const auto& [id, count] : inventory->materials) items += count;
    lines.push_back("gold " + std::to_string(inventory->Gold()) + ", diamonds " + std::to_string(inventory->Diamond()) +
                    " (paid " + std::to_string(inventory->PaidDiamond) + ", free " + std::to_string(inventory->FreeDiamond) + ")");
    lines.push_back("items " + std::to_string(inventory->materials.size()) + " kinds, " + std::to_string(items) +
                    " in all; outfits " + std::to_string(InventoryService::EquipItemInventory.size()));
  }
  auto characters = CharacterService::gi();
  auto attr = RoleAttr::gi();
  if (!characters) return lines;
  for (const auto& [id, record] : characters->characterDatas) {
    if (!record) continue;
    std::string line = "role " + std::to_string(id) + ": level " + std::to_string(record->Level()) + ", relation " +
                       std::to_string(static_cast<int>(record->Ralation())) + (record->Inphalanx() ? ", in team" : "");
    if (attr && characters->RoleCanBattle(id) && RoleAttr::InGrid(id, 5)) {
      line += ", attributes";
      for (int a = 1; a <= 5; ++a) line += " " + std::to_string(attr->roleAttr[id][a]);
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {
const bool g_loginStepsInstalled = [] {
  InstallLoginSteps(NetHooks::Get());
  return true;
}();
}  // namespace

}  // namespace varel::game
