/*
 * Builds the one hook table on first call, ready for static initialisers.
 */
#include "engine/platform/Backends.h"

Backends& Backends::get() {
    static Backends hooks;
    return hooks;
}
