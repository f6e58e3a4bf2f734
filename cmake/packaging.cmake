# Installing and packaging: the program, its man page, the user's guide and
# an example macro file, laid out as a Debian user expects them
# (cmake --install honours CMAKE_INSTALL_PREFIX and DESTDIR), and a .deb
# built by CPack from the same install rules.
# The program and its interpreter are installed where their targets are
# made (bin/ and libexec/velk/).
include(GNUInstallDirs)

# Man pages and the changelog are installed compressed, as Debian keeps
# them; gzip -n leaves out the name and time, so the same source gives the
# same bytes.
set(_velk_gz)
foreach(_doc velk.1 changelog)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/docs/${_doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/${_doc} > ${CMAKE_BINARY_DIR}/docs/${_doc}.gz.new
    COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_BINARY_DIR}/docs/${_doc}.gz.new
            ${CMAKE_BINARY_DIR}/docs/${_doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${_doc}
    VERBATIM)
  list(APPEND _velk_gz ${CMAKE_BINARY_DIR}/docs/${_doc}.gz)
endforeach()
add_custom_target(velk_docs ALL DEPENDS ${_velk_gz})

install(FILES ${CMAKE_BINARY_DIR}/docs/velk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/VELK.DOC docs/copyright ${CMAKE_BINARY_DIR}/docs/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/VELK.MAC DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# lintian's overrides for the package: words it takes for misspellings
# that are the program's own texts.
install(FILES docs/velk.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME velk)

# A stripped install (cmake --install --strip, and so the package) also
# takes the compilers' notes in the .comment section out of every program
# (velk, the interpreter and its filters), as Debian's packages have them.
# The install rules of the programs come first, so this runs after their
# own strip.
foreach(_prog velk velk_command ${VELK_FILTER_TARGETS})
  if(_prog STREQUAL velk)
    set(_dir ${CMAKE_INSTALL_BINDIR})
  else()
    set(_dir ${CMAKE_INSTALL_LIBEXECDIR}/velk)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_dir}/$<TARGET_FILE_NAME:${_prog}>\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \"\${_file}\"
                      RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR \"cannot take the .comment section out of \${_file}\")
      endif()
    endif()")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillbrook maintainers <maintainers@users.noreply.c-seed-ed9029d3.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the program links (libc, ncursesw, tinfo) as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen disk and file manager in DOS style")
# The extended description, shown under the summary (CPack puts the
# summary in front of it in the control file).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quillbrook (velk) shows every file of the directories you name, with or\n"
  "without their subdirectories and across several drives, in one\n"
  "multi-column list on an 80x25 screen, grouped by directory or merged and\n"
  "sorted by name, extension, size or date. Files are copied, backed up,\n"
  "moved, renamed, erased, viewed in text or hexadecimal and tagged for\n"
  "group actions; a graphic directory tree jumps to any directory; a submit\n"
  "line builds command lines from the names under the cursor and runs them\n"
  "through its own small DOS-style command interpreter, with macros and\n"
  "start-up lines kept in VELK.MAC.")
include(CPack)
