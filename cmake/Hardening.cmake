# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags (fortify, stack protector, relro, bind now) from dpkg-buildflags, for the
# optimised builds the package is made from; the sanitizer, fuzzing and debug builds keep their own.
option(WOX_HARDENING "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(WOX_HARDENING AND NOT WOX_SANITIZE AND NOT WOX_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found (dpkg-dev): built without Debian's hardening flags")
  else()
    foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE WOX_DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    # Plain variables over the cache: appended once per configure run, never piled up.
    string(APPEND CMAKE_C_FLAGS " ${WOX_DEB_CPPFLAGS} ${WOX_DEB_CFLAGS}")
    string(APPEND CMAKE_CXX_FLAGS " ${WOX_DEB_CPPFLAGS} ${WOX_DEB_CXXFLAGS}")
    foreach(kind EXE SHARED MODULE)
      string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${WOX_DEB_LDFLAGS}")
    endforeach()
  endif()
endif()
