# The project's warning set; our own targets build warning-free.
function(glidedeck_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra -Wpedantic -Wshadow
      -Wcast-align -Wunused -Woverloaded-virtual -Werror>)
endfunction()

# Links a DLL or program with a .def file. On 32-bit the .def binds the
# undecorated names to stdcall symbols; the fixup note is expected there.
function(glidedeck_def_file target def)
  target_sources(${target} PRIVATE ${def})
  if(GLIDEDECK_32BIT)
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
endfunction()
