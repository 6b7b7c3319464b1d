# Stack protector and _FORTIFY_SOURCE for every program, native and Windows.
# _FORTIFY_SOURCE only checks anything in optimised builds, and glibc warns
# when it is given without optimisation, so Debug builds leave it out.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  if(WIN32)
    # mingw-w64 has no stack-protector or fortify support in its C run-time:
    # the checks come from gcc's libssp, which the driver links when it sees
    # the flag at link time. With -static that is libssp.a, so no DLL is added.
    add_link_options(-fstack-protector-strong)
  endif()
endif()
