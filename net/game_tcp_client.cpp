#include "net/game_tcp_client.h"
