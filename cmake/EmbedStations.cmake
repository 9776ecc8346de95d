# Turns the service's station list into a C++ source holding it as one text,
# lines joined by CR LF and no line break after the last line.
# Inputs: INPUT (the list, one station per line), OUTPUT (the .cpp to write).
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
list(LENGTH lines count)
set(body "")
set(index 0)
foreach(line IN LISTS lines)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  math(EXPR index "${index} + 1")
  if(index LESS count)
    string(APPEND body "    \"${line}\\r\\n\"\n")
  else()
    string(APPEND body "    \"${line}\"\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from data/stations.txt at build time; do not edit.\n"
"#include \"client/StationTable.h\"\n\n"
"namespace lunvex {\n\n"
"const std::string_view StationTable =\n${body};\n\n"
"}  // namespace lunvex\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
