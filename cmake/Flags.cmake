# Every library and program of the game builds with these settings.
#
# The scoring arithmetic must come out bit for bit as in single precision, step by step,
# with GCC, Clang and MinGW alike: no fused multiply-add (Clang, and GCC on aarch64 and
# others, contract by default), no fast-math, and on 32-bit x86 no x87 excess precision.
# game/single_math.h checks that float and double are IEEE 754's binary32 and binary64.
add_library(mogpon_flags INTERFACE)
target_compile_options(mogpon_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -ffp-contract=off -fno-fast-math
  $<$<BOOL:${MOGPON_WERROR}>:-Werror>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  target_compile_options(mogpon_flags INTERFACE -msse2 -mfpmath=sse)
endif()

# MOGPON_SANITIZE=ON: every target of this build, tests included, checks memory use and
# undefined behaviour (float-to-integer overflow too, which -fsanitize=undefined leaves
# out); the first fault ends the program. MOGPON_SANITIZE=thread: every target checks its
# threads for data races and lock-order faults instead. tests/CMakeLists.txt sets the
# run-time options.
string(TOLOWER "${MOGPON_SANITIZE}" mogpon_sanitize)
set(MOGPON_THREAD_SANITIZE OFF)
if(mogpon_sanitize STREQUAL "thread")
  set(MOGPON_THREAD_SANITIZE ON)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # GCC's flow analysis misreads the instrumented code: under -fsanitize=thread it takes a
  # std::variant moved into a vector as maybe uninitialized (a false alarm the plain build
  # does not give), and -Werror would stop the build on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=thread)
elseif(MOGPON_SANITIZE)
  set(mogpon_sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${mogpon_sanitizers} -fno-omit-frame-pointer)
  add_link_options(${mogpon_sanitizers})
endif()
