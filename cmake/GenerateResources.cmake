# Writes OUT: one byte array per file in FILES, named after the file with
# the dot turned into an underscore ("mysplash.png" -> "mysplash_png"),
# and a table that the program looks names up in.
set(body "// Generated at build time from resources/. Do not edit.\n#include \"app/Resources.h\"\n\nnamespace {\n")
set(table "")
string(REPLACE "|" ";" FILES "${FILES}")
foreach(f IN LISTS FILES)
  get_filename_component(name ${f} NAME)
  string(MAKE_C_IDENTIFIER "${name}" id)
  file(READ ${f} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char ${id}_data[] = {${bytes}};\n")
  string(APPEND table "    {\"${id}\", ${id}_data, ${size}},\n")
endforeach()
string(APPEND body "}\n\nconst EmbeddedResource kEmbeddedResources[] = {\n${table}    {nullptr, nullptr, 0},\n};\n")
file(WRITE ${OUT} "${body}")
