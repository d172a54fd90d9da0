#include "proto/logic.pb.h"
