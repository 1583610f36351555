# Writes OUT, a C++ source whose function FUNCTION returns the bytes of the
# files FILES ("|"-separated paths relative to DIR). Run by embed_files().
#
# What is embedded is served to web pages, so only plain files inside DIR
# qualify: a symbolic link could pull in any file of the machine that builds,
# and a hidden file is an editor's or a tool's, never part of the page.

string(REPLACE "|" ";" files "${FILES}")
file(REAL_PATH ${DIR} realDir)
set(entries "")
foreach(file IN LISTS files)
  set(path ${DIR}/${file})
  if(NOT file MATCHES "^[A-Za-z0-9_-][A-Za-z0-9._-]*(/[A-Za-z0-9_-][A-Za-z0-9._-]*)*$")
    message(FATAL_ERROR "Cannot embed ${path}: only names of letters, digits, '.', '_' and '-' "
                        "that do not start with '.' can be embedded")
  endif()
  file(REAL_PATH ${path} realPath)
  if(NOT realPath STREQUAL "${realDir}/${file}")
    message(FATAL_ERROR "Cannot embed ${path}: it is or lies in a symbolic link; copy the file instead")
  endif()
  if(IS_DIRECTORY ${path} OR NOT EXISTS ${path})
    message(FATAL_ERROR "Cannot embed ${path}: not a file")
  endif()
  file(READ ${path} hex HEX)
  file(SIZE ${path} size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND entries "    {\"${file}\", {\"${escaped}\", ${size}}},\n")
endforeach()

file(CONFIGURE OUTPUT ${OUT} @ONLY CONTENT [=[
// Written by cmake/write_embedded_files.cmake from @DIR@; edit the files there.
#include "native/embedded_files.h"

namespace native {
namespace {

constexpr EmbeddedFile kFiles[] = {
@entries@};

}  // namespace

std::span<const EmbeddedFile> @FUNCTION@() { return kFiles; }

}  // namespace native
]=])
