# Every target of ours compiles with the same strict warnings; CI turns them into errors.
add_library(velk_warnings INTERFACE)
if(MSVC)
  # MSVC's counterparts. /utf-8: the sources hold Cyrillic texts in UTF-8, which MSVC would otherwise read
  # in the machine's ANSI code page.
  target_compile_options(velk_warnings INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus)
  if(VELK_WERROR)
    target_compile_options(velk_warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(velk_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(VELK_WERROR)
    target_compile_options(velk_warnings INTERFACE -Werror)
  endif()
endif()
# GCC 12 sees overlapping copies in std::string concatenation at -O3 where there are none (its bug
# 105651), and after inlining at -O3 it also reports overflows and uninitialised reads inside std::vector
# and std::optional<QString> that cannot happen: the release build still shows them, but they do not
# fail it. The debug builds CI runs keep them as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(velk_warnings INTERFACE -Wno-error=restrict
    $<$<CONFIG:Release>:-Wno-error=stringop-overflow -Wno-error=maybe-uninitialized>)
endif()

add_library(velk_sanitizers INTERFACE)
if(VELK_SANITIZE)
  target_compile_options(velk_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(velk_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
