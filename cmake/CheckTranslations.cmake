# Fails when a translation leaves a text of the sources untranslated.
#
# cmake -DLUPDATE=lupdate -DLUPDATE_OPTIONS=... -DSOURCE_LIST=file -DTS_FILE=file.ts
#       [-DSTAMP=file] -P CheckTranslations.cmake
#
# lupdate brings a copy of TS_FILE up to date with the sources named in SOURCE_LIST (one a
# line), as the update_translations target would; then every message of the copy must have
# a finished, non-empty translation (each plural form too), and lupdate must have had
# nothing to warn of. STAMP is written when all is well.
cmake_minimum_required(VERSION 3.25)

foreach(variable LUPDATE SOURCE_LIST TS_FILE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckTranslations.cmake: ${variable} is not set")
  endif()
endforeach()

get_filename_component(name ${TS_FILE} NAME)
string(RANDOM LENGTH 8 token)
if(DEFINED STAMP)
  get_filename_component(work ${STAMP} DIRECTORY)
else()
  set(work ${CMAKE_CURRENT_BINARY_DIR})
endif()
set(work ${work}/.check-translations-${token})
file(MAKE_DIRECTORY ${work})
file(COPY_FILE ${TS_FILE} ${work}/${name})
execute_process(COMMAND ${LUPDATE} -silent ${LUPDATE_OPTIONS} @${SOURCE_LIST} -ts ${work}/${name}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(READ ${work}/${name} ts)
file(REMOVE_RECURSE ${work})

string(STRIP "${said}" said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "lupdate could not read every text for ${name} (status ${status}):\n${said}")
endif()

# Each message: its source text, and whether its translation is missing somewhere. The
# text is cut into a list of messages at each </message>, its own semicolons (&amp;) kept
# out of the way as "@semicolon@".
set(untranslated "")
string(REPLACE ";" "@semicolon@" ts "${ts}")
string(REPLACE "</message>" "</message>;" messages "${ts}")
set(count 0)
foreach(message IN LISTS messages)
  if(NOT message MATCHES "<message")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  string(REGEX MATCH "<source>([^<]*)</source>" ignored "${message}")
  string(REPLACE "@semicolon@" ";" source "${CMAKE_MATCH_1}")
  if(message MATCHES "type=\"unfinished\""
     OR message MATCHES "<translation[^>]*/>"
     OR message MATCHES "<translation[^>]*></translation>"
     OR message MATCHES "<numerusform[^>]*/>"
     OR message MATCHES "<numerusform[^>]*></numerusform>")
    string(APPEND untranslated "  ${source}\n")
  endif()
endforeach()

if(NOT untranslated STREQUAL "")
  message(FATAL_ERROR
    "${name} leaves these texts untranslated:\n${untranslated}"
    "Bring it up to date with `cmake --build <build> --target update_translations`, translate the "
    "texts marked unfinished (Qt Linguist, or the XML by hand), and build again.")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${name} holds no texts: is it a translation of the program?")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
