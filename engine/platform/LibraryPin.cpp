/*
 * Reopens each named loaded object on Linux so that it stays mapped; elsewhere it does nothing.
 */
#include "engine/platform/LibraryPin.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

void LibraryPin::keepLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD: only a library already loaded; RTLD_NODELETE: never unmapped.
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // A non-zero result would end the walk at this library.
            return 0;
        },
        nullptr);
#endif
}
