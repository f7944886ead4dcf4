# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files: strips the programs as Debian's dh_strip does, without the
# compiler's .comment and .note sections (the build ids stay).
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs staged under ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
foreach(program ${programs})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
