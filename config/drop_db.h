#pragma once
// Kept for the include path other libraries use.
#include "config/tables/reward_tables.h"
