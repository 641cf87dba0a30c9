# Installation and the Debian package. The binary goes to bin/, its modules
# to lib/orvantikus/, where the binary finds them relative to itself, so that
# an unpacked package works from any root.
include(GNUInstallDirs)
# Installing and packaging take what `setup.sh` built (the program and its
# modules), not every target: the tests are no part of the package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS orvantikus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orvantikus-terminal orvantikus-pdf orvantikus-einvoice LIBRARY DESTINATION lib/orvantikus)
if(TARGET orvantikus-window)
  install(TARGETS orvantikus-window LIBRARY DESTINATION lib/orvantikus)
endif()

# The manual page, compressed as Debian keeps them.
find_program(ORV_GZIP gzip REQUIRED)
set(ORV_MAN_GZ ${CMAKE_BINARY_DIR}/orvantikus.1.gz)
add_custom_command(OUTPUT ${ORV_MAN_GZ}
                   COMMAND ${ORV_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/orvantikus.1 > ${ORV_MAN_GZ}
                   DEPENDS ${CMAKE_SOURCE_DIR}/doc/orvantikus.1 VERBATIM)
add_custom_target(orvantikus-man ALL DEPENDS ${ORV_MAN_GZ})
add_dependencies(orvantikus orvantikus-man)
install(FILES ${ORV_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/orvantikus.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The program's own icon (doc/orvantikus.png is drawn from the SVG by tools/make_icon_png.py).
install(FILES ${CMAKE_SOURCE_DIR}/doc/orvantikus.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/doc/orvantikus.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvantikus)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ORVANTIKUS PC <orvantikus@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fakturierungsprogramm für kleine Betriebe")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Angebote, Auftragsbestätigungen und Rechnungen, Kundenkartei mit\nStatistik und Adressaufklebern, Mahnverfahren und Briefe in einem\nVollbildmenü von 80 x 25 Zeichen, im Terminal oder in einem Fenster.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Hard dependencies: only what the program in the terminal needs (curses for
# the terminal module). The PDF
# drawing, the e-invoice writing and the window are modules loaded when used; without their
# libraries the PDF printer is not ready and the window falls back to the
# terminal, each with a message.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libncursesw6 (>= 6), libtinfo6 (>= 6)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libcairo2, libfontconfig1, libfreetype6, fonts-dejavu-core, libsdl2-2.0-0, zlib1g, console-setup-linux, cups-client, libxml2, libqpdf29, icc-profiles-free")
include(CPack)
