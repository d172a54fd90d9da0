#pragma once
// Kept for the include path other libraries use.
#include "config/tables/nation_tables.h"
