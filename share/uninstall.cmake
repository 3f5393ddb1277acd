# make uninstall: cmake -DPREFIX=/usr/local -P share/uninstall.cmake, with
# DESTDIR in the environment as for the install. Removes the installed files
# and nothing else: folders stay, even when empty.
if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: PREFIX is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
foreach(file IN LISTS VELLUMIX_INSTALLED_FILES)
  set(path "$ENV{DESTDIR}${PREFIX}/${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed: ${path}")
  endif()
endforeach()
