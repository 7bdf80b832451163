# The POSIX terminal device: key decoder, screen frames, raw mode and signals,
# and the device itself. Included from the console CMakeLists.
add_library(fhk_terminal STATIC
  key_decoder.cc
  terminal_device.cc
  terminal_modes.cc
  terminal_screen.cc
)
target_link_libraries(fhk_terminal PUBLIC fhk_common)
if(TARGET fhk_console)
  target_link_libraries(fhk_terminal PUBLIC fhk_console)
endif()
fhk_warnings(fhk_terminal)

# A key-code dump for checking a new terminal by hand.
if(TARGET fhk_console)
  add_executable(fhk_keycodes terminal_keycodes_main.cc)
  target_link_libraries(fhk_keycodes PRIVATE fhk_terminal fhk_console)
  fhk_warnings(fhk_keycodes)
endif()

if(FHK_BUILD_TESTS)
  fhk_unit_test(terminal_test key_decoder_test.cc terminal_screen_test.cc LIBS fhk_terminal)
endif()
