#pragma once
// Keeps every shared library loaded at this moment mapped until the process
// exits. The GL driver (Mesa) unloads its driver modules when the context and
// SDL's video go away; the driver's one-time allocations that are never freed
// are then reported by the leak checker against no module at all, and cannot
// be told apart from our own. Pinned, they keep their module names, so the
// suppressions of tests/lsan.supp can name the system library they belong to.
// Called before the GL context is torn down; costs nothing at exit.
class LibraryPin {
public:
    static void keepLoaded();
};
