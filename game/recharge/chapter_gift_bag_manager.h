#pragma once
// The chapter gift bag manager lives with its service.
#include "game/recharge/chapter_gift_bag_service.h"
