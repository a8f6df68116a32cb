# The browser build (emcmake; see scripts/build-web.sh): the libraries that build-web.sh made from
# Debian source, as the same targets the desktop build finds on the system, so the game's targets
# are declared once for both builds.
#
# DS_WEB_PREFIXES: the library folders (each with include/ and lib/), separated by ';'.

if(NOT DS_WEB_PREFIXES)
  message(FATAL_ERROR "The browser build is made with scripts/build-web.sh (DS_WEB_PREFIXES is not set)")
endif()

function(ds_web_find var file)
  foreach(p ${DS_WEB_PREFIXES})
    if(EXISTS "${p}/${file}")
      set(${var} "${p}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "build-web: ${file} is in none of the library folders")
endfunction()

# ds_web_library(TARGET LIBFILE INCLUDE_SUBDIR): LIBFILE (lib/...) with its headers.
function(ds_web_library tgt libfile incdir)
  ds_web_find(prefix "lib/${libfile}")
  add_library(${tgt} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${tgt} SYSTEM INTERFACE "${prefix}/include${incdir}")
  target_link_libraries(${tgt} INTERFACE "${prefix}/lib/${libfile}")
endfunction()

ds_web_library(SDL2::SDL2 libSDL2.a /SDL2)
ds_web_library(bullet_sys libbullet.a /bullet)
ds_web_library(recastnav librecastnav.a /recastnavigation)
ds_web_library(SQLite::SQLite3 libsqlite3.a "")
ds_web_library(pugixml::pugixml libpugixml.a "")
ds_web_library(PkgConfig::STB libstb.a /stb)
ds_web_library(GTest::gtest libgtest.a "")
ds_web_library(GTest::gtest_main libgtest_main.a "")
add_library(GTest::gmock INTERFACE IMPORTED GLOBAL)  # inside libgtest.a
target_link_libraries(GTest::gmock INTERFACE GTest::gtest)

# Header-only libraries come from the host's Debian packages. Only their own folders are put on
# the include path (never /usr/include itself, whose C library headers are the host's).
set(DS_WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${DS_WEB_HOST_HEADERS}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "build-web: /usr/include/${dir} is missing (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${DS_WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
endforeach()
set(GLM_INCLUDE_DIR "${DS_WEB_HOST_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${DS_WEB_HOST_HEADERS}")

# WebGL 2 and the browser's own fetch stand where the desktop links OpenGL, EGL and libcurl (and
# the download tests' HTTP server, which does not run under node).
foreach(tgt OpenGL::OpenGL OpenGL::EGL CURL::libcurl PkgConfig::HTTPLIB)
  add_library(${tgt} INTERFACE IMPORTED GLOBAL)
endforeach()

# What the browser's C++ library lacks under its standard name (web/compat/coroutine).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# Clang asks to drop captures of constants that GCC (the desktop build) wants captured and warns
# on private fields GCC never looks at, and calls
# the coroutine names of web/compat/coroutine deprecated.
set(DS_PLATFORM_WARNINGS -Wno-unused-lambda-capture -Wno-unused-private-field -Wno-deprecated-experimental-coroutine)

# C++ exceptions stay on: a malformed content entry is a log line, not a dead page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

set(DINOSTOMP_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)  # they measure the desktop build

# The page reads its files from /game: the content tables as in the source tree, the fonts cut
# to the glyphs the game's own texts use.
set(DS_CONTENT_ROOT /game)
set(DS_FONT_DIR /game/fonts)
set(DS_CONFIG_ROOT /game)  # the configuration documents and their pictures at /game/config
set(DS_WEB_DATA "${CMAKE_BINARY_DIR}/page-data")
file(GLOB_RECURSE DS_WEB_TEXT_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h" "${CMAKE_SOURCE_DIR}/content/*")
set(DS_WEB_FONTS)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(font "${DS_WEB_DATA}/fonts/${face}.ttf")
  add_custom_command(OUTPUT "${font}"
    COMMAND python3 "${CMAKE_SOURCE_DIR}/web/glyphs.py" "${DS_WEB_DATA}/glyphs.txt"
            "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/content" "${CMAKE_SOURCE_DIR}/app"
    COMMAND pyftsubset "/usr/share/fonts/truetype/dejavu/${face}.ttf" "--text-file=${DS_WEB_DATA}/glyphs.txt"
            "--output-file=${font}" --layout-features= --no-hinting --desubroutinize
            --name-IDs= --notdef-outline
    DEPENDS "${CMAKE_SOURCE_DIR}/web/glyphs.py" ${DS_WEB_TEXT_SOURCES}
    COMMENT "Font ${face}: the glyphs the game uses" VERBATIM)
  list(APPEND DS_WEB_FONTS "${font}")
endforeach()
add_custom_target(dinostomp_web_fonts DEPENDS ${DS_WEB_FONTS})
set(DS_WEB_BOLD_FONT "${DS_WEB_DATA}/fonts/DejaVuSans-Bold.ttf")

# ds_web_build_tool(TARGET): a program the build itself runs under node (with ${DS_WEB_RUN_TOOL}),
# on the machine's own files.
set(DS_WEB_RUN_TOOL node --no-experimental-fetch)  # node 20 must run this emscripten's output without its fetch
function(ds_web_build_tool tgt)
  target_link_options(${tgt} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sNODE_CODE_CACHING=0)
endfunction()

set(DS_WEB_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sMINIFY_HTML=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/game/content"
  "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h"
  "SHELL:--preload-file ${DS_WEB_DATA}/fonts@/game/fonts"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/config@/game/config")

# ds_web_page(TARGET): TARGET becomes index.html + .js + .wasm + .data with the page shell and its
# glue (web/shell.html, web/page.js).
function(ds_web_page tgt)
  add_dependencies(${tgt} dinostomp_web_fonts)
  set_target_properties(${tgt} PROPERTIES OUTPUT_NAME index SUFFIX .html
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html;${CMAKE_SOURCE_DIR}/web/page.js;${DS_CONFIG_STAMP}")
  target_link_options(${tgt} PRIVATE ${DS_WEB_LINK_OPTIONS}
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
    -sEXPORTED_RUNTIME_METHODS=[ccall,FS] -sEXIT_RUNTIME=0
    # SDL's browser audio calls dynCall; a "$" does not pass through CMake and Ninja unharmed.
    "@${CMAKE_SOURCE_DIR}/web/link-page.rsp"
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_dsButtonRect,_dsSetPref,_dsGetPref,_dsFetch,_dsFetchResult])
endfunction()

# ds_web_node_test(TARGET): a test program that node runs; the content tables and fonts are
# packed inside it at the same paths as in the page.
function(ds_web_node_test tgt)
  add_dependencies(${tgt} dinostomp_web_fonts)
  target_link_options(${tgt} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sNODE_CODE_CACHING=0
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/content@/game/content"
    "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h"
    "SHELL:--embed-file ${DS_WEB_DATA}/fonts@/game/fonts")
endfunction()
