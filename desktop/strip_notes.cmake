# Run by CPack on the staged install, before it packs it: the programs lose
# the sections Debian's dh_strip removes besides the symbols (the compiler's
# version notes), which nothing reads at run time.
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_TALMOREX_PROGRAMS}/*)
if(NOT programs)
  message(FATAL_ERROR "no programs in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_TALMOREX_PROGRAMS}")
endif()
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_TALMOREX_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
