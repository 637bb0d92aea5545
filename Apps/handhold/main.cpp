#include <cstdio>

int main()
{
    std::puts("handhold: the game is not playable yet");
    return 0;
}
