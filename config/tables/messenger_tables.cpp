/*
 * Registers the chat list, message, official account and voice call tables with the config
 * manager; the VAREL_TABLE_INFO lines name the same four.
 */
#include "config/tables/messenger_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(WeChatList)
VAREL_TABLE_INFO(WeChatMessage)
VAREL_TABLE_INFO(WeChatOfficialAccounts)
VAREL_TABLE_INFO(WeChatVoice)

namespace varel::game {

void RegisterMessengerTables(ConfigManager& manager) {
  manager.Register<WeChatListDB>();
  manager.Register<WeChatMessageDB>();
  manager.Register<WeChatOfficialAccountsDB>();
  manager.Register<WeChatVoiceDB>();
}

}  // namespace varel::game
