# The build machine's own programs: the description compiler and, for the
# tests, a FUSE file system. A cross build makes its own native build of them,
# so no tool is ever run through Wine while building.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(VORNIK_HOST_DIR ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${VORNIK_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVORNIK_HOST_TOOLS_ONLY=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target formc formimage fault_fs xdropfiles
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${VORNIK_HOST_DIR}/tools/formc ${VORNIK_HOST_DIR}/tools/formimage
                     ${VORNIK_HOST_DIR}/tests/support/fault_fs
                     ${VORNIK_HOST_DIR}/tests/wine/tools/xdrop/xdropfiles)
  set(VORNIK_FORMC ${VORNIK_HOST_DIR}/tools/formc)
  set(VORNIK_FORMIMAGE ${VORNIK_HOST_DIR}/tools/formimage)
  # For the tests under Wine, which run it on this machine.
  set(VORNIK_FAULT_FS ${VORNIK_HOST_DIR}/tests/support/fault_fs)
  set(VORNIK_XDROPFILES ${VORNIK_HOST_DIR}/tests/wine/tools/xdrop/xdropfiles)
  set(VORNIK_TOOLS_DEPENDS host_tools)
else()
  set(VORNIK_FORMC $<TARGET_FILE:formc>)
  set(VORNIK_FORMIMAGE $<TARGET_FILE:formimage>)
  set(VORNIK_TOOLS_DEPENDS formc formimage)
endif()

# vornik_stored_image(<out-var> <Store> <description.form> [WRONG_KEY]):
# compiles the description, packs and scrambles it for the store myUnit<Store>
# and embeds it as the array kUnit<Store>Image / kUnit<Store>ImageSize.
# WRONG_KEY scrambles it with another store's key, for tests.
function(vornik_stored_image out store form)
  cmake_parse_arguments(ARG "WRONG_KEY" "" "" ${ARGN})
  set(suffix "")
  set(flag "")
  if(ARG_WRONG_KEY)
    set(suffix "WrongKey")
    set(flag "--wrong-key")
  endif()
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/Unit${store}.bin)
  set(img ${CMAKE_CURRENT_BINARY_DIR}/Unit${store}${suffix}.img)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/Unit${store}${suffix}Image.cpp)
  if(NOT ARG_WRONG_KEY)
    add_custom_command(OUTPUT ${bin}
      COMMAND ${VORNIK_FORMC} ${form} ${bin}
      DEPENDS ${form} ${VORNIK_TOOLS_DEPENDS}
      COMMENT "Compiling the description of Unit${store}")
  endif()
  add_custom_command(OUTPUT ${img}
    COMMAND ${VORNIK_FORMIMAGE} ${bin} ${store} ${img} ${flag}
    DEPENDS ${bin} ${VORNIK_TOOLS_DEPENDS})
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${img} -DOUTPUT=${cpp} -DNAME=kUnit${store}Image
            -P ${PROJECT_SOURCE_DIR}/tools/EmbedBytes.cmake
    DEPENDS ${img} ${PROJECT_SOURCE_DIR}/tools/EmbedBytes.cmake)
  set(${out} ${cpp} PARENT_SCOPE)
endfunction()

# liblzma: Debian's natively; for Windows the static build that
# tools/build-liblzma-mingw.sh makes under VORNIK_LZMA_PREFIX.
if(CMAKE_CROSSCOMPILING)
  set(VORNIK_LZMA_PREFIX "" CACHE PATH "Where liblzma for the target is installed")
  set(VORNIK_LZMA_LIBRARY ${VORNIK_LZMA_PREFIX}/lib/liblzma.a)
  if(NOT EXISTS ${VORNIK_LZMA_LIBRARY})
    message(FATAL_ERROR "liblzma for ${CMAKE_SYSTEM_PROCESSOR} not found: run "
                        "tools/build-liblzma-mingw.sh and pass -DVORNIK_LZMA_PREFIX=<prefix>")
  endif()
  add_library(vornik_lzma STATIC IMPORTED GLOBAL)
  set_target_properties(vornik_lzma PROPERTIES
    IMPORTED_LOCATION ${VORNIK_LZMA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${VORNIK_LZMA_PREFIX}/include
    INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET GLOBAL liblzma)
  add_library(vornik_lzma ALIAS PkgConfig::LZMA)
endif()
