#pragma once
#include "game/loose/parts/b.h"
