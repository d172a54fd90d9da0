#pragma once
#include "game/shop/a.h"
#include "game/items/c.h"
