# The Debian package (cpack -G DEB in the build folder): the install rules of packaging/, with the
# libraries found by dpkg-shlibdeps and the packages the program only opens at run time. The
# maintainer and the home page are set in packaging/CMakeLists.txt. The project makes its own
# package, so it is a native one: its version has no Debian revision.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorel-tarot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sorel Tarot developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calm tarot reading at home, with a speaking fortune teller")
# Debian shows each line as it stands: none longer than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Choose a deck (the 22 cards of the Major Arcana or all 78 cards) and one
of eleven spreads, think of your question and lay the cards. Turn them one
at a time to read the picture, the card's names and attributes, the meaning
of its position and its interpretation.
Mireva, the fortune teller, reads the cards and your question aloud, gives
her opinion and answers yes or no questions, while music plays in the
background. Every reading is kept in a journal, from which it can be laid
again, printed or exported.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SOREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(SOREL_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SOREL_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so dpkg-shlibdeps cannot see them: the fonts the windows and the balloon
# ask for, espeak-ng's voices and dictionaries, Qt SQL's SQLite driver that keeps the reading
# journal, and the libraries the program loads when it first needs them instead of linking them
# (core/systemlibrary.h): SDL2 and SDL2_mixer for sound (Mix_MusicDuration needs 2.6), espeak-ng
# and Flite with its voices for speech, CUPS for printing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "espeak-ng-data, fonts-liberation, fonts-dejavu-core, libqt6sql6-sqlite, libsdl2-2.0-0 (>= 2.0.7), libsdl2-mixer-2.0-0 (>= 2.6.0), libespeak-ng1, libflite1, libcups2")

include(CPack)
