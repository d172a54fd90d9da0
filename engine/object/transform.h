#pragma once
#include "engine/object/game_object.h"
