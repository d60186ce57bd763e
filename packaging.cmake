# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB in the build folder. It installs under /usr whatever
# the build's own install prefix.
set(CPACK_PACKAGE_NAME zimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dial-up connection monitor with Japanese tariffs")
# The lines as the package shows them: 80 columns at most.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zimo watches a dial-up Internet connection from a strip of seven animated\n"
    "gauge panels on the desktop wallpaper: the telephone and provider time of the\n"
    "connection and of the month, their charges by the Japanese tariffs, the send\n"
    "and receive rates and the line state. It dials and hangs up through\n"
    "NetworkManager, pppd or a simulated line, the first of them that is set up,\n"
    "and is configured in Japanese wizard dialogs.")
set(CPACK_PACKAGE_CONTACT "Zimo developers <zimo-monitor@users.noreply.github.com>" CACHE STRING
    "the maintainer named in the package")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries come from what the programs link; the window system's plugin and the
# fonts the panels and dialogs are drawn in are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the linked libraries do not name them: the xcb platform plugin,
# the sound libraries opened when the first wave file plays, and Qt's Japanese texts.
# Without a Japanese font every caption would be an empty box.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libasound2, libsndfile1, qt6-translations-l10n, fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ppp")
include(CPack)
