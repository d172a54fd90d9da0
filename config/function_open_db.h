#pragma once
// Kept for the include path other libraries use.
#include "config/tables/function_tables.h"
