# The component tree and its binary stream reader and writer; included from
# platform/CMakeLists.txt.
add_library(vornik_components STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ComponentTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentStreamReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentStreamWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalLoading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameSpaceLock.cpp
)
target_link_libraries(vornik_components PUBLIC vornik_platform)
