# The graphics adapter: the kernel over a pixel buffer, its fonts built into
# the program from the installed font files, and PNG pictures of the screen.
if(EMSCRIPTEN)
  # The fonts as the host build drew them (scripts/web builds it first): the
  # font tool reads the machine's font files and its Hershey library.
  set(TALMOREX_FONTS_CPP "" CACHE FILEPATH "graphics_fonts.cpp drawn by a host build")
  if(NOT EXISTS "${TALMOREX_FONTS_CPP}")
    message(FATAL_ERROR "the browser build needs TALMOREX_FONTS_CPP, the fonts a host build drew")
  endif()
  # No PNG library in the page: the browser makes its pictures.
  add_library(platform_graphics graphics.cpp graphics_text.cpp ${TALMOREX_FONTS_CPP})
  target_include_directories(platform_graphics PUBLIC ${CMAKE_SOURCE_DIR})
else()
  find_library(HERSHEYFONT_LIBRARY hersheyfont REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_file(TRIPLEX_JHF rowmant.jhf PATHS /usr/share/hershey-fonts REQUIRED NO_DEFAULT_PATH)
  find_file(FONT_8X8_PSF cp865-8x8.psf.gz PATHS /usr/share/consolefonts REQUIRED NO_DEFAULT_PATH)
  find_file(FONT_8X8_PATCH_PSF cp850-8x8.psf.gz PATHS /usr/share/consolefonts REQUIRED NO_DEFAULT_PATH)
  find_file(FONT_8X16_PSF default8x16.psf.gz PATHS /usr/share/consolefonts REQUIRED NO_DEFAULT_PATH)

  add_executable(fontgen fontgen.cpp)
  target_link_libraries(fontgen PRIVATE ${HERSHEYFONT_LIBRARY} ZLIB::ZLIB)
  set(fonts_cpp ${CMAKE_CURRENT_BINARY_DIR}/graphics_fonts.cpp)
  add_custom_command(
    OUTPUT ${fonts_cpp}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:fontgen> ${TRIPLEX_JHF} ${FONT_8X8_PSF} ${FONT_8X8_PATCH_PSF}
            ${FONT_8X16_PSF} ${fonts_cpp}
    DEPENDS fontgen ${TRIPLEX_JHF} ${FONT_8X8_PSF} ${FONT_8X8_PATCH_PSF} ${FONT_8X16_PSF}
    COMMENT "Building the fonts into the program")

  add_library(platform_graphics graphics.cpp graphics_text.cpp png.cpp ${fonts_cpp})
  target_include_directories(platform_graphics PUBLIC ${CMAKE_SOURCE_DIR})
  # Only libpng's header: the library is opened when a picture is first made.
  target_include_directories(platform_graphics PRIVATE $<TARGET_PROPERTY:PNG::PNG,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(platform_graphics PRIVATE ${CMAKE_DL_LIBS})
endif()

talmorex_test(graphics_test SOURCES graphics_test.cpp LIBS platform_graphics)
