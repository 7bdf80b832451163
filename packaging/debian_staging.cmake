# Run by CPack once the files are staged and before the Debian package is
# made of them: the manual pages compressed, the copyright file and the
# compressed changelog added to the package's documentation, every directory
# 0755. gzip -n keeps names and times out of the compressed files, so they
# depend on content alone. (The install rules give files their modes, but
# directories get the packager's umask.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

function(gzip_in_place file)
  execute_process(COMMAND gzip -9 -n -f ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not compress ${file}")
  endif()
endfunction()

file(GLOB pages ${root}/share/man/man1/*.1)
if(NOT pages)
  message(FATAL_ERROR "no manual pages staged under ${root}/share/man/man1")
endif()
foreach(page IN LISTS pages)
  gzip_in_place(${page})
endforeach()

file(COPY ${CPACK_FHK_DEBIAN_DOCS}/copyright ${CPACK_FHK_DEBIAN_DOCS}/changelog
  DESTINATION ${doc} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_in_place(${doc}/changelog)

file(GLOB_RECURSE dirs LIST_DIRECTORIES true ${root}/*)
foreach(dir IN ITEMS ${root} LISTS dirs)
  if(IS_DIRECTORY ${dir})
    file(CHMOD ${dir} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
