# The release notes, written once in CHANGELOG.md, made at configure time into what the packages
# carry: the Debian changelog and the AppStream entry's <release> elements. Configuring stops
# when CHANGELOG.md cannot be read so, or when its newest release is not project(VERSION).
#
# What is read of CHANGELOG.md: the title ("# ..."), then releases, newest first, each headed
# "## VERSION (YYYY-MM-DD)"; under each, paragraphs and lists of "- " items whose further lines
# are indented. A paragraph right above a list, with no blank line between, heads that list
# ("On Linux:"). `Code` is the only inline markup: kept as <code> in AppStream, bare in Debian.

set(VELMORA_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(kVelmoraChangelogColumns 79)  # a Debian changelog line's most, under lintian's 80
# CHANGELOG.md dates its releases by the day alone; Debian wants a time of day too.
set(kVelmoraChangelogTime "12:00:00 +0000")

# The characters that would split or join CMake list elements (backslash, semicolon and the
# brackets, by their codes), each held as a control byte (1, 2, ...) while the text goes
# through lists, and put back in the files written.
set(kVelmoraListCharacterCodes 92 59 91 93)

# velmora_changelog_hide(TEXT VAR [BACK]): TEXT with those characters held, or put back.
function(velmora_changelog_hide text var)
  set(held_code 1)
  foreach(code IN LISTS kVelmoraListCharacterCodes)
    string(ASCII ${code} plain)
    string(ASCII ${held_code} held)
    if(ARGN STREQUAL "BACK")
      string(REPLACE "${held}" "${plain}" text "${text}")
    else()
      string(REPLACE "${plain}" "${held}" text "${text}")
    endif()
    math(EXPR held_code "${held_code} + 1")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(velmora_changelog_fail line message)
  message(FATAL_ERROR "${VELMORA_CHANGELOG}:${line}: ${message}")
endfunction()

# velmora_read_changelog(VAR): CHANGELOG.md as a list of records, each a kind letter and its
# text: R "VERSION DATE" (a release), H a heading of the list below it, I an item, P a paragraph
# of its own; texts on one line, their spaces single, list characters hidden.
function(velmora_read_changelog var)
  file(READ ${VELMORA_CHANGELOG} text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_CHANGELOG})
  velmora_changelog_hide("${text}" text)
  string(REPLACE "\n" ";" lines "${text}")
  list(APPEND lines "")  # ends the last block, whether or not the file ends with a newline
  set(records "")
  set(kind "")  # of the block being gathered: I, P or none
  set(block "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "[ \t\r]+$" "" line "${line}")
    if(line MATCHES "^- (.*)" OR line MATCHES "^## " OR line STREQUAL "")
      if(kind STREQUAL "P" AND line MATCHES "^- ")
        set(kind H)
      endif()
      if(NOT kind STREQUAL "")
        string(REGEX REPLACE " +" " " block "${block}")
        list(APPEND records "${kind}${block}")
        set(kind "")
      endif()
    endif()
    if(line MATCHES "^## (.*)")
      if(NOT CMAKE_MATCH_1 MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9-]+)\\)$")
        velmora_changelog_fail(${number} "a release's heading is \"## VERSION (YYYY-MM-DD)\"")
      endif()
      velmora_check_date("${CMAKE_MATCH_2}" ${number})
      list(APPEND records "R${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    elseif(line MATCHES "^# " AND records STREQUAL "")
      # The title.
    elseif(line STREQUAL "")
    elseif(records STREQUAL "")
      velmora_changelog_fail(${number} "text before the first release's heading")
    elseif(line MATCHES "^- (.*)")
      set(kind I)
      set(block "${CMAKE_MATCH_1}")
    elseif(kind STREQUAL "")
      set(kind P)
      string(STRIP "${line}" block)
    else()
      # A further line of the item or paragraph, indented or not, as Markdown reads it.
      string(STRIP "${line}" line)
      string(APPEND block " ${line}")
    endif()
  endforeach()
  set(${var} "${records}" PARENT_SCOPE)
endfunction()

# velmora_check_date(DATE LINE): stops configuring unless DATE is a day of the calendar.
function(velmora_check_date date line)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    velmora_changelog_fail(${line} "the date ${date} is not YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  set(days 31 28 31 30 31 30 31 31 30 31 30 31)
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  if((by4 EQUAL 0 AND NOT by100 EQUAL 0) OR by400 EQUAL 0)
    list(REMOVE_AT days 1)
    list(INSERT days 1 29)
  endif()
  if(month LESS 1 OR month GREATER 12)
    velmora_changelog_fail(${line} "the date ${date} has no month ${month}")
  endif()
  math(EXPR index "${month} - 1")
  list(GET days ${index} last)
  if(day LESS 1 OR day GREATER last)
    velmora_changelog_fail(${line} "the date ${date} has no day ${day}")
  endif()
endfunction()

# velmora_debian_date(DATE VAR): YYYY-MM-DD as a Debian changelog's date, with its weekday
# (Sakamoto's rule for the Gregorian calendar) and the fixed time of day.
function(velmora_debian_date date var)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${date}")
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)  # of each month's first day, in weekdays
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  list(GET months ${index} month_name)
  if(month LESS 3)
    math(EXPR year "${year} - 1")  # January and February count with the year before
  endif()
  math(EXPR weekday
       "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  list(GET weekdays ${weekday} weekday_name)
  set(${var} "${weekday_name}, ${day} ${month_name} ${CMAKE_MATCH_1} ${kVelmoraChangelogTime}"
      PARENT_SCOPE)
endfunction()

# velmora_wrap(TEXT FIRST REST VAR): TEXT broken at spaces into lines of at most
# kVelmoraChangelogColumns bytes (so as many columns or fewer), the first behind FIRST, the
# others behind REST; each line ends with a newline.
function(velmora_wrap text first rest var)
  string(REPLACE " " ";" words "${text}")
  set(wrapped "")
  set(line "${first}")
  set(empty_line "${first}")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL empty_line)
      string(APPEND line "${word}")
    elseif(length GREATER kVelmoraChangelogColumns)
      string(APPEND wrapped "${line}\n")
      set(line "${rest}${word}")
      set(empty_line "${rest}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${var} "${wrapped}${line}\n" PARENT_SCOPE)
endfunction()

# velmora_debian_changelog(RECORDS MAINTAINER FILE): the Debian changelog of RECORDS written to
# FILE, one entry per release; a list's heading is an item, its items the heading's sub-items.
function(velmora_debian_changelog records maintainer file)
  set(text "")
  set(trailer "")
  set(in_list OFF)
  foreach(record IN LISTS records)
    string(SUBSTRING "${record}" 0 1 kind)
    string(SUBSTRING "${record}" 1 -1 body)
    string(REPLACE "`" "" body "${body}")
    if(kind STREQUAL "R")
      string(REPLACE " " ";" release "${body}")
      list(GET release 0 version)
      list(GET release 1 date)
      velmora_debian_date(${date} date)
      string(APPEND text "${trailer}velmora (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n\n")
      set(in_list OFF)
    elseif(kind STREQUAL "I" AND in_list)
      velmora_wrap("${body}" "    - " "      " item)
      string(APPEND text "${item}")
    else()
      velmora_wrap("${body}" "  * " "    " item)
      string(APPEND text "${item}")
      if(kind STREQUAL "H")
        set(in_list ON)
      elseif(kind STREQUAL "P")
        set(in_list OFF)
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  velmora_changelog_hide("${text}${trailer}" text BACK)
  file(WRITE ${file} "${text}")
endfunction()

# velmora_appstream_text(TEXT VAR): TEXT as XML character data, its `code` in <code>.
function(velmora_appstream_text text var)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# velmora_appstream_releases(RECORDS VAR): the <release> elements of RECORDS, in the indents
# of velmora.metainfo.xml.in's <releases>; each release's text in its <description>.
function(velmora_appstream_releases records var)
  set(xml "")
  set(close_release "")
  set(close_list "")
  foreach(record IN LISTS records)
    string(SUBSTRING "${record}" 0 1 kind)
    string(SUBSTRING "${record}" 1 -1 body)
    velmora_appstream_text("${body}" body)
    if(NOT kind STREQUAL "I")
      string(APPEND xml "${close_list}")
      set(close_list "")
    endif()
    if(kind STREQUAL "R")
      string(REPLACE " " ";" release "${body}")
      list(GET release 0 version)
      list(GET release 1 date)
      string(APPEND xml "${close_release}    <release version=\"${version}\" date=\"${date}\">\n"
             "      <description>\n")
      set(close_release "      </description>\n    </release>\n")
    elseif(kind STREQUAL "I")
      if(close_list STREQUAL "")
        string(APPEND xml "        <ul>\n")
        set(close_list "        </ul>\n")
      endif()
      string(APPEND xml "          <li>${body}</li>\n")
    else()
      string(APPEND xml "        <p>${body}</p>\n")
    endif()
  endforeach()
  velmora_changelog_hide("${xml}${close_list}${close_release}" xml BACK)
  set(${var} "${xml}" PARENT_SCOPE)
endfunction()

# velmora_check_releases(RECORDS): stops configuring unless the releases are newest first (in
# version and date, as Debian's tools read a changelog) and the newest is project(VERSION), the
# version every package carries.
function(velmora_check_releases records)
  set(later "")
  set(later_date "")
  foreach(record IN LISTS records)
    if(record MATCHES "^R([^ ]+) (.*)")
      if(later STREQUAL "" AND NOT CMAKE_MATCH_1 VERSION_EQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${VELMORA_CHANGELOG}: the newest release is ${CMAKE_MATCH_1}, "
                            "but project(VERSION) is ${PROJECT_VERSION}: write the notes of "
                            "\"## ${PROJECT_VERSION} (YYYY-MM-DD)\" at the top, or set the "
                            "version in CMakeLists.txt")
      endif()
      if(NOT later STREQUAL ""
         AND (NOT CMAKE_MATCH_1 VERSION_LESS later OR CMAKE_MATCH_2 STRGREATER later_date))
        message(FATAL_ERROR "${VELMORA_CHANGELOG}: release ${CMAKE_MATCH_1} of "
                            "${CMAKE_MATCH_2} comes after ${later} of ${later_date}; the "
                            "releases are listed newest first")
      endif()
      set(later ${CMAKE_MATCH_1})
      set(later_date ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(later STREQUAL "")
    message(FATAL_ERROR "${VELMORA_CHANGELOG}: no release (\"## VERSION (YYYY-MM-DD)\")")
  endif()
endfunction()
