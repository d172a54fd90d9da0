#pragma once
#include "frame/view/d.h"
