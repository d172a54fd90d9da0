#pragma once
#include "tests/support/waits.h"
