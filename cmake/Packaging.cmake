# `cpack -G DEB` in a build folder makes a Debian package of the program, its desktop entry and
# its icons; dpkg-shlibdeps names the shared libraries it needs as package dependencies.
set(CPACK_PACKAGE_NAME lunvex)
set(CPACK_PACKAGE_VENDOR "Lunvex")
set(CPACK_PACKAGE_CONTACT "Lunvex developers <lunvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the 12306 railway ticketing service")
set(CPACK_PACKAGE_DESCRIPTION
    "Sign in, query remaining tickets, and let background workers grab tickets for the chosen\n trains, passengers and seat classes. Includes a built-in demo service (lunvex --demo).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lunvex)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese captions need a CJK font; the TLS peers are checked against the system's CA list; the
# payment panel draws its QR code with libqrencode (dpkg-shlibdeps names it as well); Qt's own
# buttons speak Chinese from the Qt translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-microhei | fonts-noto-cjk, ca-certificates, libqrencode4,
    qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
