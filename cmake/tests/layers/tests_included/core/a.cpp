#include "tests/support/waits.h"
