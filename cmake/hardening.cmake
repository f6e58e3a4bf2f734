# The builds that are shipped (Release and RelWithDebInfo) get the
# hardening Debian gives its packages: libc calls checked against the sizes
# the compiler knows (_FORTIFY_SOURCE, which needs optimisation and is left
# out under the sanitizers and the fuzzers, whose own checks it gets in the
# way of), a strong stack protector, stack-clash and control-flow
# protection where the compiler has them, position-independent
# executables, and relocations read-only and all bound at start.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(_velk_shipped "$<CONFIG:Release,RelWithDebInfo>")
set(_velk_hardening -fstack-protector-strong -Wformat -Wformat-security)
foreach(_flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "VELK_HAS${_flag}" _var)
  check_cxx_compiler_flag(${_flag} ${_var})
  if(${_var})
    list(APPEND _velk_hardening ${_flag})
  endif()
endforeach()
if(NOT VELK_SANITIZE AND NOT VELK_FUZZ)
  # A compiler that defines a level of its own is told ours without a
  # warning about the redefinition.
  list(APPEND _velk_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
foreach(_flag ${_velk_hardening})
  add_compile_options($<${_velk_shipped}:${_flag}>)
endforeach()
add_link_options($<${_velk_shipped}:-Wl,-z,relro,-z,now>)
