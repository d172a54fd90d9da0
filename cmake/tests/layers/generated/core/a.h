#pragma once
#include "proto/logic.pb.h"
