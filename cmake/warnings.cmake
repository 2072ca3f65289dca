# Every target of ours compiles with the same strict warnings; CI turns them into errors.
add_library(velk_warnings INTERFACE)
target_compile_options(velk_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(VELK_WERROR)
  target_compile_options(velk_warnings INTERFACE -Werror)
endif()

add_library(velk_sanitizers INTERFACE)
if(VELK_SANITIZE)
  target_compile_options(velk_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(velk_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
