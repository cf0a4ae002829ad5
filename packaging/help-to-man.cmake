# Writes a manual page (roff) from what a program prints for --help and
# --version, so the page never drifts from the program. Run with cmake -P:
#
#   -DPROGRAM=<executable> -DOUTPUT=<file.1> -DSUMMARY=<one line for NOM>
#   -DDATE=<YYYY-MM-DD> [-DFILES_SECTION=<file holding the roff body of FICHIERS>]
#   [-DSEE_ALSO=<page(section)>]
#
# The help text it reads: a first line "Usage : …" (more synopsis lines
# indented under it), then sections opened by a line "Titre :" whose entries
# are "  terme   description" on one line, or "  terme" with the description
# indented on the next line.
foreach(variable PROGRAM OUTPUT SUMMARY DATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "help-to-man.cmake: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status
                ENCODING UTF-8)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE version RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE ENCODING UTF-8)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version failed (${status})")
endif()
get_filename_component(name "${PROGRAM}" NAME_WE)

# Roff text: backslashes and minus signs escaped (a plain "-" prints as a
# hyphen, which breaks options copied from the page), and a leading dot or
# quote kept from reading as a request.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list element per line. Semicolons and brackets would split or glue list
# elements, so they travel as placeholders.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

string(TOUPPER "${name}" title)
roff(name_roff "${name}")
roff(summary_roff "${SUMMARY}")
roff(version_roff "${version}")
set(page ".\\\" -*- coding: UTF-8 -*-\n")
string(APPEND page ".\\\" Generated from ${name} --help; edit the program's help, not this file.\n")
string(APPEND page ".TH ${title} 1 \"${DATE}\" \"${version_roff}\" \"Commandes utilisateur\"\n.nh\n.ad l\n")
string(APPEND page ".SH NOM\n${name_roff} \\- ${summary_roff}\n")

set(state start)
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage ?: *(.*)$")
    roff(text "${CMAKE_MATCH_1}")
    string(APPEND page ".SH SYNOPSIS\n.nf\n${text}\n")
    set(state synopsis)
  elseif(state STREQUAL "synopsis" AND line MATCHES "^ +([^ ].*)$")
    roff(text "${CMAKE_MATCH_1}")
    string(APPEND page "${text}\n")
  elseif(line STREQUAL "")
    if(state STREQUAL "synopsis")
      string(APPEND page ".fi\n")
    endif()
    set(state gap)
  elseif(line MATCHES "^([^ ].*[^ ]) ?:$")
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    string(APPEND page ".SH ${heading}\n")
    set(state section)
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)*)   +([^ ].*)$")
    roff(term "${CMAKE_MATCH_1}")
    roff(text "${CMAKE_MATCH_3}")
    string(APPEND page ".TP\n.B ${term}\n${text}\n")
  elseif(line MATCHES "^  ([^ ].*)$")
    roff(term "${CMAKE_MATCH_1}")
    string(APPEND page ".TP\n.B ${term}\n")
  elseif(line MATCHES "^ +([^ ].*)$")
    roff(text "${CMAKE_MATCH_1}")
    string(APPEND page "${text}\n")
  else()
    roff(text "${line}")
    if(state STREQUAL "gap" OR state STREQUAL "start")
      string(APPEND page ".PP\n")
    endif()
    string(APPEND page "${text}\n")
    set(state text)
  endif()
endforeach()
if(state STREQUAL "synopsis")
  string(APPEND page ".fi\n")
endif()
if(DEFINED FILES_SECTION)
  file(READ "${FILES_SECTION}" files)
  string(APPEND page ".SH FICHIERS\n${files}")
endif()
if(DEFINED SEE_ALSO AND SEE_ALSO MATCHES "^([^(]+)(\\(.*\\))$")
  roff(see "${CMAKE_MATCH_1}")
  string(APPEND page ".SH VOIR AUSSI\n.BR ${see} ${CMAKE_MATCH_2}\n")
endif()

string(REPLACE "@SEMICOLON@" ";" page "${page}")
string(REPLACE "@OPEN@" "[" page "${page}")
string(REPLACE "@CLOSE@" "]" page "${page}")
file(WRITE "${OUTPUT}.tmp" "${page}")
# Only a changed page is rewritten, so its compressed copy is not rebuilt for
# nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
