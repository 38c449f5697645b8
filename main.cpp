// main.cpp: the r4dwo executable.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("r4dwo 2.0.0\n");
            return 0;
        }
    }
    std::printf("r4dwo 2.0.0\n");
    return 0;
}
