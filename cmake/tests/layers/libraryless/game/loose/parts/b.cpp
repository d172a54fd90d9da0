#include "game/loose/parts/b.h"
