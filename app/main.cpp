#include "engine/core/Log.h"

int main() {
    Log::info("Glomer");
    return 0;
}
