# Cross-building for ARM64 Linux on a Debian x86-64 machine: the GNU cross
# compilers of crossbuild-essential-arm64, the arm64 libraries installed
# through multiarch (/usr/lib/aarch64-linux-gnu), and qemu-aarch64 to run what
# was built (tests included). Used by scripts/cross-arm64.sh.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Packages and libraries of the target only; headers are shared by every architecture.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_program(GLOMER_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GLOMER_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu")
