# Shared part of the two mingw-w64 toolchain files; GLIDEDECK_TRIPLE names the target.
set(CMAKE_C_COMPILER   ${GLIDEDECK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIDEDECK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${GLIDEDECK_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GLIDEDECK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Static runtime: no deliverable may need libstdc++, libgcc or libwinpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release binaries ship without symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")

# Test programs run under Wine through a wrapper that keeps Wine's helper
# processes off ctest's output pipe.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
