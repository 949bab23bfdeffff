# Turns every file in a folder into a named byte array of a generated source
# file, so the program carries its splash picture and icons inside itself.
function(pictavo_embed_resources out_var resource_dir)
  file(GLOB resource_files CONFIGURE_DEPENDS ${resource_dir}/*.png)
  set(generated ${CMAKE_BINARY_DIR}/generated/embedded_resources.cpp)
  string(REPLACE ";" "|" file_arg "${resource_files}")
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DOUT=${generated} "-DFILES=${file_arg}"
            -P ${CMAKE_SOURCE_DIR}/cmake/GenerateResources.cmake
    DEPENDS ${resource_files} ${CMAKE_SOURCE_DIR}/cmake/GenerateResources.cmake
    COMMENT "Embedding resources"
    VERBATIM)
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()
