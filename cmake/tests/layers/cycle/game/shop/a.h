#pragma once
#include "game/stages/b.h"
#include "game/items/c.h"
