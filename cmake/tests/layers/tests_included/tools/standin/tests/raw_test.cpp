#include "tests/support/waits.h"
#include "tools/standin/raw.h"
