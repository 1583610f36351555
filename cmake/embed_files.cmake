# embed_files(TARGET target FUNCTION name DIR dir [FILES path...]): compiles the
# files below DIR (all of them, or the listed paths relative to DIR) into
# TARGET, as the table that `std::span<const native::EmbeddedFile> name()`
# returns (native/embedded_files.h). The table is written anew whenever one of
# the files changes, so the program never reads them at run time.

set(EMBED_FILES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/write_embedded_files.cmake)

function(embed_files)
  cmake_parse_arguments(ARG "" "TARGET;FUNCTION;DIR" "FILES" ${ARGN})
  if(NOT ARG_FILES)
    file(GLOB_RECURSE ARG_FILES CONFIGURE_DEPENDS RELATIVE ${ARG_DIR} ${ARG_DIR}/*)
    # Hidden files are editors' and tools', never part of what is served.
    list(FILTER ARG_FILES EXCLUDE REGEX "(^|/)\\.")
  endif()
  list(SORT ARG_FILES)
  list(TRANSFORM ARG_FILES PREPEND ${ARG_DIR}/ OUTPUT_VARIABLE inputs)
  # The list crosses the command line joined by "|", which no embeddable name holds.
  list(JOIN ARG_FILES "|" joined)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_FUNCTION}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDIR=${ARG_DIR} -DFILES=${joined} -DFUNCTION=${ARG_FUNCTION}
            -DOUT=${output} -P ${EMBED_FILES_SCRIPT}
    DEPENDS ${inputs} ${EMBED_FILES_SCRIPT}
    COMMENT "Embedding ${ARG_DIR}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${output})
endfunction()
