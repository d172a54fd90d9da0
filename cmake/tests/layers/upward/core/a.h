#pragma once
#include "frame/view/b.h"
#include "engine/c.h"
