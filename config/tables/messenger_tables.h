/*
 * Describes the messenger tables as column lists, handing (type, name) pairs to the macro passed
 * as C, and declares a table for each list.
 */
#pragma once
// Chats, messages, voice calls and official accounts.
#include "config/table_decl.h"

// Role is a string cell here, whereas the voice call table has an int RoleId.
#define VAREL_COLS_WeChatList(C) \
  C(int, Id) \
  C(int, LabelType) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Role) \
  C(string, Limit) \
  C(string, Pic)
#define VAREL_COLS_WeChatMessage(C) \
  C(int, Id) \
  C(int, ListId) \
  C(int, StoryId) \
  C(int, Type) \
  C(int, Title) \
  C(int, Desc) \
  C(string, FrontId) \
  C(int, Time) \
  C(string, Limit) \
  C(string, AutoComplete) \
  C(int, IsHidden) \
  C(int, StartType) \
  C(int, Sort)
// Title and Author are ints, so their wording is not in the row, while Text and Comment are
// strings.
#define VAREL_COLS_WeChatOfficialAccounts(C) \
  C(int, Id) \
  C(int, ListId) \
  C(int, Title) \
  C(int, Tag) \
  C(int, Author) \
  C(string, Pic) \
  C(string, Text) \
  C(string, Comment) \
  C(string, Limit) \
  C(string, StoryFile)
#define VAREL_COLS_WeChatVoice(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, StoryId) \
  C(int, Title) \
  C(int, Desc) \
  C(string, ClothingIndex) \
  C(string, FrontId) \
  C(string, Limit) \
  C(int, IsHidden) \
  C(int, Time)

namespace varel::game {

VAREL_TABLE(WeChatList)
VAREL_TABLE(WeChatMessage)
VAREL_TABLE(WeChatOfficialAccounts)
VAREL_TABLE(WeChatVoice)

}  // namespace varel::game
