# CheckTranslations.cmake, as the build runs it, on a small window class and translations of
# it: it passes a translation of every text and stops on each way a text can be left
# untranslated, naming the text.
#
# cmake -DLUPDATE=lupdate -DLUPDATE_OPTIONS=... -DCHECK=CheckTranslations.cmake -DWORK=folder
#       -P check_translations_test.cmake

cmake_minimum_required(VERSION 3.25)

set(window [[
#include <QWidget>
class Window : public QWidget {
  Q_OBJECT
 public:
  Window() {
    setWindowTitle(tr("題名"));
    setToolTip(tr("%n秒", nullptr, count));
  }
  int count = 2;
};
]])
set(unread_tr [[
class Plain {
 public:
  QString Title() { return tr("題名"); }
};
]])

# A translation of the window's texts; title and seconds are the messages' translations.
function(write_ts file title seconds)
  file(WRITE ${file} "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!DOCTYPE TS>
<TS version=\"2.1\" language=\"en\" sourcelanguage=\"ja\">
<context>
    <name>Window</name>
    <message>
        <source>題名</source>
        ${title}
    </message>
    <message numerus=\"yes\">
        <source>%n秒</source>
        ${seconds}
    </message>
</context>
</TS>
")
endfunction()

set(title_done "<translation>Title</translation>")
set(seconds_done "<translation><numerusform>%n second</numerusform><numerusform>%n seconds</numerusform></translation>")

# case: name, extra source, title translation, seconds translation, expected outcome
# ("passes", or a text the failure must name).
set(cases
  "every text translated||${title_done}|${seconds_done}|passes"
  "a text the translation has never seen|setStatusTip(tr(\"新しい文\"))|${title_done}|${seconds_done}|新しい文"
  "a text marked unfinished||<translation type=\"unfinished\">Title</translation>|${seconds_done}|題名"
  "an empty translation||<translation></translation>|${seconds_done}|題名"
  "a plural form left empty||${title_done}|<translation><numerusform>%n second</numerusform><numerusform></numerusform></translation>|%n秒"
  "a tr() lupdate cannot place|UNREAD|${title_done}|${seconds_done}|lacks Q_OBJECT")

set(failures 0)
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 extra)
  list(GET fields 2 title)
  list(GET fields 3 seconds)
  list(GET fields 4 expected)
  math(EXPR n "${n} + 1")
  set(folder ${WORK}/${n})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  if(extra STREQUAL "UNREAD")
    file(WRITE ${folder}/window.cpp "${window}${unread_tr}")
  else()
    string(REPLACE "    setToolTip" "    ${extra};\n    setToolTip" source "${window}")
    file(WRITE ${folder}/window.cpp "${source}")
  endif()
  file(WRITE ${folder}/sources.lst "${folder}/window.cpp\n")
  write_ts(${folder}/window_en.ts "${title}" "${seconds}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLUPDATE=${LUPDATE} "-DLUPDATE_OPTIONS=${LUPDATE_OPTIONS}"
            -DSOURCE_LIST=${folder}/sources.lst -DTS_FILE=${folder}/window_en.ts -DSTAMP=${folder}/checked
            -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(expected STREQUAL "passes")
    if(NOT status EQUAL 0 OR NOT EXISTS ${folder}/checked)
      message(SEND_ERROR "${name}: the check failed:\n${said}")
    endif()
  elseif(status EQUAL 0 OR EXISTS ${folder}/checked)
    message(SEND_ERROR "${name}: the check passed")
  elseif(NOT said MATCHES "${expected}")
    message(SEND_ERROR "${name}: the check failed without naming ${expected}:\n${said}")
  else()
    message(STATUS "${name}: stops the build, naming ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
