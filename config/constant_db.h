#pragma once
// Kept for the include path other libraries use.
#include "config/tables/text_tables.h"
