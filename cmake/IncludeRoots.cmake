# Include roots in the build tree: each library gets a folder of its own that holds links to its
# headers (or whole folders) under the path they are included by ("common/currency.h",
# "shell/gateway.h"). A library exports only that folder, so a header of another library is found
# only through a link to that library, and an include that goes against the layers fails to compile.
#
#   vs_include_root(<target> BASE <dir> [FOLDERS <dir>...] [FILES <file>...])
# FOLDERS and FILES are relative to BASE; FILES keeps only the headers among them.
function(vs_include_root target)
  cmake_parse_arguments(arg "" "BASE" "FOLDERS;FILES" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  set(entries ${arg_FOLDERS})
  foreach(file ${arg_FILES})
    if(file MATCHES "\\.h$")
      list(APPEND entries ${file})
    endif()
  endforeach()
  foreach(entry ${entries})
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${arg_BASE}/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
