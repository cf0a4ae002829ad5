# What `cmake --install` puts where, and the packages CPack makes from it.
#
# Linux: the two programs in bin, the menu entry, the icon in the hicolor
# theme, the AppStream metadata, the manual pages and the package's copyright
# and changelog. `cpack -G DEB` in the build folder makes the Debian package
# from the same rules (scripts/check-package.sh checks it).
# Windows: the two programs with every library they load beside them
# (windeployqt for Qt, vcpkg for the others); see the README.
include(GNUInstallDirs)

# The day this version was released, as the metadata, the manual pages and the
# changelog give it: change it together with the version of project().
set(KEROVANE_RELEASE_DATE "2026-12-15")
set(KEROVANE_PACKAGE_VENDOR "Équipe Kerovane" CACHE STRING "Who distributes the program (metadata, copyright)")
set(KEROVANE_PACKAGE_MAINTAINER "Équipe Kerovane <contact@kerovane.mg>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")
string(SUBSTRING "${KEROVANE_RELEASE_DATE}" 0 4 KEROVANE_COPYRIGHT_YEARS)

set(_kerovane_programs kerovane-cli)
if(TARGET kerovane)
  list(PREPEND _kerovane_programs kerovane)
endif()
install(TARGETS ${_kerovane_programs} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(UNIX AND NOT APPLE)
  set(_kerovane_packaging "${PROJECT_SOURCE_DIR}/packaging")
  set(_kerovane_generated "${PROJECT_BINARY_DIR}/packaging")
  set(_kerovane_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/kerovane")

  # Compressed without a name or a time stamp inside, so the bytes depend on
  # the text alone.
  function(kerovane_gzip source)
    add_custom_command(OUTPUT "${source}.gz" COMMAND gzip -9 -n -k -f "${source}" DEPENDS "${source}" VERBATIM)
  endfunction()

  set(_kerovane_man_pages "${_kerovane_generated}/kerovane-cli.1")
  if(TARGET kerovane)
    configure_file("${_kerovane_packaging}/kerovane.desktop.in" "${_kerovane_generated}/${KEROVANE_APP_ID}.desktop"
                   @ONLY)
    configure_file("${_kerovane_packaging}/kerovane.metainfo.xml.in"
                   "${_kerovane_generated}/${KEROVANE_APP_ID}.metainfo.xml" @ONLY)
    install(FILES "${_kerovane_generated}/${KEROVANE_APP_ID}.desktop"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
    install(FILES "${_kerovane_generated}/${KEROVANE_APP_ID}.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
    # Every size drawn in resources/icons, under the name the menu entry gives.
    file(GLOB _kerovane_icons "${PROJECT_SOURCE_DIR}/resources/icons/kerovane-*.png")
    foreach(icon IN LISTS _kerovane_icons)
      if(icon MATCHES "kerovane-([0-9]+)\\.png$")
        set(size "${CMAKE_MATCH_1}")
        install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
                RENAME "${KEROVANE_APP_ID}.png")
      endif()
    endforeach()
    configure_file("${_kerovane_packaging}/kerovane.1.in" "${_kerovane_generated}/kerovane.1" @ONLY)
    list(APPEND _kerovane_man_pages "${_kerovane_generated}/kerovane.1")
    set(_kerovane_see_also "-DSEE_ALSO=kerovane(1)")
  endif()

  # The command line's page is made from its own --help, so it cannot drift
  # from the program.
  configure_file("${_kerovane_packaging}/database-files.roff.in" "${_kerovane_generated}/database-files.roff" @ONLY)
  add_custom_command(
    OUTPUT "${_kerovane_generated}/kerovane-cli.1"
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:kerovane-cli>" "-DOUTPUT=${_kerovane_generated}/kerovane-cli.1"
            "-DSUMMARY=ligne de commande de Kerovane, bulletins scolaires sans réseau"
            "-DDATE=${KEROVANE_RELEASE_DATE}" "-DFILES_SECTION=${_kerovane_generated}/database-files.roff"
            ${_kerovane_see_also} -P "${_kerovane_packaging}/help-to-man.cmake"
    DEPENDS kerovane-cli "${_kerovane_packaging}/help-to-man.cmake" "${_kerovane_generated}/database-files.roff"
    COMMENT "Manual page of kerovane-cli from its --help"
    VERBATIM)

  # Debian wants the date of the changelog's entry in RFC 2822 form.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C date -u -R -d "${KEROVANE_RELEASE_DATE}"
                  OUTPUT_VARIABLE KEROVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  configure_file("${_kerovane_packaging}/changelog.in" "${_kerovane_generated}/changelog" @ONLY)
  configure_file("${_kerovane_packaging}/copyright.in" "${_kerovane_generated}/copyright" @ONLY)

  set(_kerovane_compressed)
  foreach(file IN LISTS _kerovane_man_pages ITEMS "${_kerovane_generated}/changelog")
    kerovane_gzip("${file}")
    list(APPEND _kerovane_compressed "${file}.gz")
  endforeach()
  add_custom_target(kerovane_install_files ALL DEPENDS ${_kerovane_compressed})

  foreach(page IN LISTS _kerovane_man_pages)
    install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endforeach()
  install(FILES "${_kerovane_generated}/copyright" "${_kerovane_generated}/changelog.gz"
          DESTINATION "${_kerovane_docdir}")
endif()

if(WIN32 AND TARGET kerovane)
  # The Qt libraries, platform plugin, styles and translations beside
  # kerovane.exe; the other libraries come from vcpkg
  # (X_VCPKG_APPLOCAL_DEPS_INSTALL, set by the Windows preset).
  if(TARGET Qt6::windeployqt)
    set(_kerovane_windeployqt "$<TARGET_FILE:Qt6::windeployqt>")
  else()
    find_program(KEROVANE_WINDEPLOYQT windeployqt REQUIRED)
    set(_kerovane_windeployqt "${KEROVANE_WINDEPLOYQT}")
  endif()
  install(
    CODE "execute_process(COMMAND \"${_kerovane_windeployqt}\" $<IF:$<CONFIG:Debug>,--debug,--release>
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kerovane.exe\" COMMAND_ERROR_IS_FATAL ANY)")
endif()

# The packages. `cpack -G DEB` on Debian (architecture from dpkg, dependencies
# from the binaries); a ZIP of the installed tree on Windows.
set(CPACK_PACKAGE_NAME kerovane)
set(CPACK_PACKAGE_VENDOR "${KEROVANE_PACKAGE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${KEROVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletins scolaires d’une école, préparés sans réseau")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEROVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time, not linked: the French hyphenation patterns, and the
# standard PDF fonts whose metrics the window's exact card preview needs to
# draw as the PDF does.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hyphen-fr, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# No maintainer scripts at all: installing and removing the package never
# touch what a user keeps in ~/.config. The menu, icon and manual caches are
# refreshed by the triggers of the packages that own them.
# CPack writes the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kerovane prépare les bulletins scolaires d’une école sur un seul
ordinateur, sans réseau ni compte : années scolaires, classes, élèves,
matières et coefficients, notes, conduite et assiduité.
Il calcule les moyennes, les rangs, la décision et l’appréciation de
chaque élève, dessine chaque bulletin en PDF selon une mise en page que
l’école personnalise, enregistre une classe entière dans une archive ZIP
et garde chaque bulletin produit dans une banque consultable.
Toutes les données tiennent dans un seul fichier SQLite, dans le dossier
de configuration de l’utilisateur ; désinstaller le paquet ne le
supprime pas.
Le paquet contient la fenêtre (kerovane) et la ligne de commande
(kerovane-cli).")
include(CPack)
