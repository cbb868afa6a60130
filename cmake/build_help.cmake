# Compiles the help project: cmake -DSOURCE= -DSTAGE= -DOUTPUT= -DCHMCMD=
# -DICONV= -DFIXUP= -P build_help.cmake
#
# The sources are UTF-8. They are staged in a folder of their own in Big5:
# the help viewer reads the project's titles, the contents and the index
# in the code page of the file's language (Chinese, Taiwan), and the pages
# follow so that the whole file speaks one code page (each page declares
# it). chmcmd runs in that folder, then the fix-up step makes the
# context-id targets relative to the file.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${SOURCE}/ DESTINATION ${STAGE} FILES_MATCHING PATTERN "*.css" PATTERN "*.png")
file(GLOB text_files ${SOURCE}/*.hhp ${SOURCE}/*.hhc ${SOURCE}/*.hhk ${SOURCE}/*.htm)
foreach(f ${text_files})
  get_filename_component(name ${f} NAME)
  file(READ ${f} text)
  string(REPLACE "charset=utf-8" "charset=big5" text "${text}")
  file(WRITE ${STAGE}/${name}.utf8 "${text}")
  execute_process(COMMAND ${ICONV} -f UTF-8 -t CP950 ${STAGE}/${name}.utf8 OUTPUT_FILE ${STAGE}/${name}
                  RESULT_VARIABLE rc)
  file(REMOVE ${STAGE}/${name}.utf8)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help: ${name} holds text that Big5 cannot represent")
  endif()
endforeach()

execute_process(COMMAND ${CHMCMD} --verbosity 1 KVFAXH.hhp WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
# chmcmd reports some faults (a page that is missing, an alias that names
# no page) on its output and still ends with 0.
if(NOT rc EQUAL 0 OR out MATCHES "(Error|Warning|corrupt|not found|does not exist)" OR NOT EXISTS ${STAGE}/KVFAXH.CHM)
  message(FATAL_ERROR "help: chmcmd failed:\n${out}")
endif()
# chmcmd names the pages by the folder as the system gives it (links resolved).
file(REAL_PATH ${STAGE} stage_real)
execute_process(COMMAND ${FIXUP} ${STAGE}/KVFAXH.CHM ${stage_real}/ RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help: the context ids of KVFAXH.CHM could not be made relative")
endif()
file(COPY_FILE ${STAGE}/KVFAXH.CHM ${OUTPUT})
