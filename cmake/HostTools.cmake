# The description compiler runs on the build machine. A cross build makes its
# own native build of it, so no tool is ever run through Wine while building.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(VORNIK_HOST_DIR ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${VORNIK_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVORNIK_HOST_TOOLS_ONLY=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target formc
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${VORNIK_HOST_DIR}/tools/formc)
  set(VORNIK_FORMC ${VORNIK_HOST_DIR}/tools/formc)
  set(VORNIK_FORMC_DEPENDS host_tools)
else()
  set(VORNIK_FORMC $<TARGET_FILE:formc>)
  set(VORNIK_FORMC_DEPENDS formc)
endif()

# vornik_stored_image(<out-var> <Name> <description.form>): compiles the
# description and embeds it as the array k<Name>Image / k<Name>ImageSize.
function(vornik_stored_image out name form)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}Image.cpp)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${VORNIK_FORMC} ${form} ${bin}
    DEPENDS ${form} ${VORNIK_FORMC_DEPENDS}
    COMMENT "Compiling the description ${name}")
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${bin} -DOUTPUT=${cpp} -DNAME=k${name}Image
            -P ${PROJECT_SOURCE_DIR}/tools/EmbedBytes.cmake
    DEPENDS ${bin} ${PROJECT_SOURCE_DIR}/tools/EmbedBytes.cmake)
  set(${out} ${cpp} PARENT_SCOPE)
endfunction()
