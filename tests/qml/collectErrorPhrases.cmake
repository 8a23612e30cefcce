# Collects every user-facing failure text that the sources mark with ERROR_PHRASE("...") and writes
# them as a JSON array of {"text", "file"} objects. The localisation test checks each one against
# the phrase table, so a new message without a row fails there instead of reaching users untranslated.
#
#   cmake -DSOURCE_DIR=<dir> -DOUTPUT=<file.json> -P collectErrorPhrases.cmake
#
# A marker must hold exactly one plain string literal; anything else (a variable, concatenated
# literals, escapes JSON does not share with C++) stops the build, so no marked text goes unchecked.

if(NOT SOURCE_DIR OR NOT OUTPUT)
    message(FATAL_ERROR "collectErrorPhrases.cmake needs SOURCE_DIR and OUTPUT")
endif()

file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
# The header that defines the marker marks nothing.
list(FILTER sources EXCLUDE REGEX "/errorPhrase\\.h$")
list(SORT sources)

# CMake lists are ';'-separated: keep semicolons of the sources out of the way while matching.
set(semicolon_token "<<semicolon>>")
set(literal "\"([^\"\\\\]|\\\\.)*\"")
set(entries "")

foreach(source IN LISTS sources)
    file(READ "${source}" content)
    string(REPLACE ";" "${semicolon_token}" content "${content}")
    file(RELATIVE_PATH relative "${SOURCE_DIR}/.." "${source}")

    string(REGEX MATCHALL "ERROR_PHRASE[ \t]*\\(" markers "${content}")
    string(REGEX MATCHALL "ERROR_PHRASE[ \t]*\\([ \t]*${literal}[ \t]*\\)" phrases "${content}")
    list(LENGTH markers marker_count)
    list(LENGTH phrases phrase_count)
    if(NOT marker_count EQUAL phrase_count)
        message(FATAL_ERROR "${relative}: every ERROR_PHRASE(...) must hold one plain string literal")
    endif()

    foreach(phrase IN LISTS phrases)
        string(REGEX REPLACE "^ERROR_PHRASE[ \t]*\\([ \t]*\"(.*)\"[ \t]*\\)$" "\\1" text "${phrase}")
        # \" \\ \n \t read the same in C++ and JSON; other escapes would change the text.
        string(REGEX REPLACE "\\\\[\"\\\\nt]" "" plain "${text}")
        if(plain MATCHES "\\\\")
            string(REPLACE "${semicolon_token}" ";" text "${text}")
            message(FATAL_ERROR "${relative}: unsupported escape in ERROR_PHRASE(\"${text}\")")
        endif()
        if(text STREQUAL "")
            message(FATAL_ERROR "${relative}: empty ERROR_PHRASE")
        endif()
        list(APPEND entries "  {\"text\": \"${text}\", \"file\": \"${relative}\"}")
    endforeach()
endforeach()

list(JOIN entries ",\n" body)
string(REPLACE "${semicolon_token}" ";" body "${body}")
set(json "[\n${body}\n]\n")
# Only touch the file when its content changes, so an unrelated edit does not relink the test.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
    if(previous STREQUAL json)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${json}")
