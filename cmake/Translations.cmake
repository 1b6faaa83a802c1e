# The program's translations. Its texts are written in Japanese (the source language);
# translations/mogpon2_<language>.ts holds each other language's, made and kept up to date
# with Qt's Linguist tools:
#
#   cmake --build build --target update_translations
#       lupdate: the .ts files take in every text of the sources, new ones unfinished
#   /usr/lib/qt6/bin/linguist translations/mogpon2_en.ts
#       translate them in Qt Linguist (package linguist-qt6), or edit the XML by hand
#
# The build compiles each .ts with lrelease into a resource of the program (:/i18n), so the
# program carries its translations wherever it is installed or moved. And the build fails
# while a text is left untranslated: before the windows compile, lupdate runs on a copy of
# each .ts, and CheckTranslations.cmake stops the build on any message that is unfinished
# or empty there, or on any warning of lupdate (a tr() it cannot read).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(MOGPON_LUPDATE_OPTIONS -no-obsolete -locations none -source-language ja)

# mogpon_add_translations(target SOURCES file... TS_FILES file...): the translations of
# the texts in SOURCES (the target's files that hold texts), built into target.
function(mogpon_add_translations target)
  cmake_parse_arguments(ARG "" "" "SOURCES;TS_FILES" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

  qt_add_lupdate(${target} TS_FILES ${ARG_TS_FILES} SOURCES ${ARG_SOURCES} OPTIONS ${MOGPON_LUPDATE_OPTIONS})

  set(source_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_translated_sources.lst)
  list(JOIN ARG_SOURCES "\n" lines)
  file(WRITE ${source_list} "${lines}\n")
  set(stamps "")
  foreach(ts_file IN LISTS ARG_TS_FILES)
    get_filename_component(name ${ts_file} NAME_WE)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt6::lupdate> "-DLUPDATE_OPTIONS=${MOGPON_LUPDATE_OPTIONS}"
              -DSOURCE_LIST=${source_list} -DTS_FILE=${ts_file} -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake
      DEPENDS ${ts_file} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake Qt6::lupdate
      COMMENT "Checking that ${name}.ts translates every text"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(${target}_check_translations DEPENDS ${stamps})
  add_dependencies(${target} ${target}_check_translations)

  qt_add_lrelease(${target} TS_FILES ${ARG_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(${target} ${target}_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${qm_files})
endfunction()
