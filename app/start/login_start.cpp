// The login's start-up steps and the login screens' reach into the layers above the account: after
// l2c_initialize the account data and the inventory, then the roster, then the nine required modules; the
// popup queue, the home screen, the stage map and the first story for the login screens.
#include <memory>
#include <optional>
#include <vector>

#include "account/account_data_service.h"
#include "account/login_hooks.h"
#include "account/login_view.h"
#include "app/home/main_view.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/stages/stage_map_manager.h"
#include "net/initial_inventory.h"
#include "net/net_hooks.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "frame/scene/scene_transition.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// The nine modules the logic login waits for, in their start order. A module whose feature has its own
// initialiser starts it here; the others report on its behalf, so that the login is not held by a feature
// that is not built.
void StartRequiredModules() {
  static constexpr const char* kModules[] = {"mail",     "guide",     "collection", "settings", "gacha",
                                             "activity state", "chapters", "function locks", "memory force"};
  for (const char* module : kModules) {
    if (std::string(module) == "function locks") {
      if (auto functions = FunctionService::gi()) {
        functions->InitData();
        continue;
      }
    }
    Logger::Log(std::string("login start-up: the ") + module + " module has no initialiser, reported done");
    Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
  }
}

void StoreInventory(const l2c_initialize& snapshot) {
  auto inventory = InventoryService::gi();
  if (!inventory) return;
  inventory->Gold(snapshot.money());
  inventory->PaidDiamond = snapshot.diamond();
  inventory->FreeDiamond = snapshot.free_diamond();
  inventory->Diamond(static_cast<int32_t>(snapshot.diamond() + snapshot.free_diamond()));
}

const bool g_loginInstalled = [] {
  NetHooks& net = NetHooks::Get();
  net.startAccountServices = [](const void* parsed, CallBack<> afterInventory) {
    const auto& snapshot = *static_cast<const l2c_initialize*>(parsed);
    if (auto account = AccountDataService::gi()) account->InitializeData(snapshot);
    StoreInventory(snapshot);
    // Both lists must be stored before the roster is asked for; a failed one stops the start-up here (its
    // time-out then takes the player back to the login screen).
    auto pending = std::make_shared<int>(2);
    auto failed = std::make_shared<bool>(false);
    auto step = [pending, failed, afterInventory](bool ok) {
      *failed = *failed || !ok;
      if (--*pending == 0 && !*failed) afterInventory();
    };
    RequestInitialInventory(
        CallBack<std::optional<std::vector<InitialCloth>>>([step](std::optional<std::vector<InitialCloth>> clothes) {
          if (clothes) {
            InventoryService::EquipItemInventory.Clear();
            for (const auto& c : *clothes)
              InventoryService::EquipItemInventory.Set(
                  c.id, std::make_shared<EquipItem>(c.id, c.level, c.stars, c.count, c.exp, c.stage));
          }
          step(clothes.has_value());
        }),
        CallBack<std::optional<std::vector<InitialItem>>>([step](std::optional<std::vector<InitialItem>> items) {
          if (items)
            if (auto inventory = InventoryService::gi()) {
              inventory->materials.clear();
              for (const auto& item : *items) inventory->materials[item.id] = item.count;
            }
          step(items.has_value());
        }));
  };
  net.startCharacters = [](CallBack<> afterCharacters) {
    auto network = NetworkManager::gi();
    if (!network) return;
    network->SendPktWithCallback(
        LOGIC_MSG_C2L_INITIALIZE_CHARACTER, c2l_initialize_character(), LOGIC_MSG_L2C_INITIALIZE_CHARACTER,
        NetworkManager::Handler([afterCharacters](TcpClientEventArgs args) {
          l2c_initialize_character roster;
          if (args.hasErrors || !roster.ParseFromString(args.msg)) {
            engine::console::Error("角色初始化错误");
            return;
          }
          if (auto characters = CharacterService::gi()) {
            characters->roster.clear();
            for (const auto& c : roster.characters()) {
              auto info = std::make_shared<CharacterInfo>();
              info->Id = c.id();
              info->Level = c.level();
              info->LevelExp = c.level_exp();
              info->FavorExp = c.favourite_exp();
              info->Relation = static_cast<int>(c.relation());
              characters->roster[c.id()] = info;
            }
          }
          afterCharacters();
        }));
  };
  net.startModules = [](const void*) { StartRequiredModules(); };
  net.nameCreationOpen = [] {
    auto* view = LoginView::Current();
    return view && view->IsNameCreationOpen();
  };
  net.unlockLogin = [] {
    if (auto* view = LoginView::Current()) view->loginLock = false;
  };

  ResourceHooks& resources = ResourceManager::Hooks();
  resources.resetLoginBar = [] {
    if (auto bar = LoginView::login) {
      bar->SetBarVisible(false);
      bar->UpdateLoadProgress(LoadingStep::CDN_load, "", 0);
    }
  };
  resources.versionLine = [](const std::string& line) {
    if (auto bar = LoginView::login) bar->UpdateVersionInfo(line);
  };

  LoginHooks& login = LoginHooks::Get();
  login.wait = [](int priority, bool countDown) {
    PopupMessageManager::WaitAllTheTime(priority, LoadingType::Default);
    (void)countDown;
  };
  login.stopWait = [](int priority) { PopupMessageManager::StopWait(priority, LoadingType::Default); };
  login.confirm = [](const std::string& text, CallBack<> confirm) {
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {text, CallBack<>(), std::move(confirm)});
  };
  login.notice = [](const std::string& text, CallBack<> ok) {
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {text, CallBack<>(), CallBack<>(), std::move(ok)});
  };
  login.openHome = [](bool locked) {
    auto* main = ViewMgr::ShowView<ui::MainView>();
    if (!main) {
      engine::console::Error("login: the home screen cannot be opened");
      return;
    }
    main->loginLock = locked;
    main->SetInteractable(!locked);
  };
  login.unlockHome = [] {
    if (auto* main = ViewMgr::GetView<ui::MainView>("MainView")) {
      main->loginLock = false;
      main->SetInteractable(true);
    }
  };
  login.enterStageMap = [](bool withLoading) {
    if (auto maps = StageMapManager::gi()) maps->EnterMainStage(withLoading);
  };
  login.enterFirstStory = [] {
    // The story player takes the first story from scene "Story".
    if (auto transition = SceneTransition::gi())
      transition->ToScene("Story", engine::LoadSceneMode::Single, std::any(1), SceneTransition::SceneCallBack());
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
