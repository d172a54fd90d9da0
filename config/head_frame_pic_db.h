#pragma once
// Kept for the include path other libraries use.
#include "config/tables/profile_tables.h"
