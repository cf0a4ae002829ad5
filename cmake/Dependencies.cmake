# Every library comes from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
# Debian's CMake config for libzip wants its command-line tools installed;
# pkg-config does not.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# libexif reads the EXIF orientation of JPEG photos (images).
pkg_check_modules(LIBEXIF REQUIRED IMPORTED_TARGET libexif)

# libhyphen breaks words too long for their line by the French patterns of
# hyphen-fr (neither ships a pkg-config file); the patterns are read where the
# package puts them.
find_path(LIBHYPHEN_INCLUDE_DIR hyphen.h REQUIRED)
find_library(LIBHYPHEN_LIBRARY hyphen REQUIRED)
add_library(kerovane_libhyphen INTERFACE IMPORTED)
target_include_directories(kerovane_libhyphen INTERFACE "${LIBHYPHEN_INCLUDE_DIR}")
target_link_libraries(kerovane_libhyphen INTERFACE "${LIBHYPHEN_LIBRARY}")
find_file(KEROVANE_FRENCH_HYPHENATION hyph_fr.dic PATHS /usr/share/hyphen REQUIRED)

# libqpdf assembles and writes the PDF files (qpdf::libqpdf).
find_package(qpdf 11 REQUIRED)

# Spreadsheets: libcsv reads CSV files (Debian ships neither a pkg-config file
# nor a CMake config for it), pugixml the XML parts of an .xlsx workbook, and
# libxlsxwriter writes .xlsx workbooks.
find_path(LIBCSV_INCLUDE_DIR csv.h REQUIRED)
find_library(LIBCSV_LIBRARY csv REQUIRED)
add_library(kerovane_libcsv INTERFACE IMPORTED)
target_include_directories(kerovane_libcsv INTERFACE "${LIBCSV_INCLUDE_DIR}")
target_link_libraries(kerovane_libcsv INTERFACE "${LIBCSV_LIBRARY}")
find_package(pugixml REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)

if(KEROVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KEROVANE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(KEROVANE_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
  find_package(Qt6 COMPONENTS Pdf PdfWidgets)
  # Printing a stored card from its viewer window (part of qt6-base-dev).
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
endif()
