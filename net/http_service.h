#pragma once
// Requests to the web services over HTTP.
#include "core/singleton.h"

namespace varel::game {

class HttpService : public SingleMonoBehaviour<HttpService> {};

}  // namespace varel::game
