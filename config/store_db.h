#pragma once
// Kept for the include path other libraries use.
#include "config/tables/store_tables.h"
