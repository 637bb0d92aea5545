#include "Apps/handhold/Game.h"

#include <cstdio>

namespace hh
{

int RunGame(const std::vector<std::string>&)
{
    std::puts("handhold: the game is not playable yet");
    return 0;
}

} // namespace hh
