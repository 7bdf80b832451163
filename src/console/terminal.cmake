# The POSIX terminal device: key decoder, screen frames, raw mode and signals,
# and the device itself. Included from the console CMakeLists.
add_library(fhk_terminal STATIC
  key_decoder.cc
)
target_link_libraries(fhk_terminal PUBLIC fhk_common)
if(TARGET fhk_console)
  target_link_libraries(fhk_terminal PUBLIC fhk_console)
endif()
fhk_warnings(fhk_terminal)

if(FHK_BUILD_TESTS)
  fhk_unit_test(terminal_test key_decoder_test.cc LIBS fhk_terminal)
endif()
