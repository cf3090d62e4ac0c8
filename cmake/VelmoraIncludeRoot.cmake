# velmora_include_root(<target> <folder> [EXCEPT <subfolder>...]): gives <target>
# an include root of its own, a folder in the build tree that holds src/<folder>
# under its own name and nothing else. A library exports its root (PUBLIC), so a
# target sees its own headers and, through what it links, those of the
# libraries it declares as dependencies, and no other: a header of a library it
# does not depend on ("board/..." from src/pcad) is not found, and the build
# fails. EXCEPT leaves out subfolders that are libraries of their own (the
# window under src/app): the root then holds a link to each other entry of the
# folder, refreshed when an entry is added or removed.
function(velmora_include_root target folder)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  set(source "${PROJECT_SOURCE_DIR}/src/${folder}")
  if(NOT IS_DIRECTORY "${source}")
    message(FATAL_ERROR "velmora_include_root(${target}): src/${folder} is not a folder")
  endif()
  set(root "${PROJECT_BINARY_DIR}/include-roots/${target}")
  set(link "${root}/${folder}")
  get_filename_component(parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")

  if(NOT ARG_EXCEPT)
    file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
  else()
    if(IS_SYMLINK "${link}")
      file(REMOVE "${link}")
    endif()
    file(MAKE_DIRECTORY "${link}")
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
    list(REMOVE_ITEM entries ${ARG_EXCEPT})
    file(GLOB present LIST_DIRECTORIES true RELATIVE "${link}" "${link}/*")
    foreach(entry IN LISTS present)
      if(NOT entry IN_LIST entries)
        file(REMOVE "${link}/${entry}")
      endif()
    endforeach()
    foreach(entry IN LISTS entries)
      file(CREATE_LINK "${source}/${entry}" "${link}/${entry}" SYMBOLIC)
    endforeach()
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
