# Everything comes from Debian's packages; scripts/deps installs them.

find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(CLI11 REQUIRED IMPORTED_TARGET CLI11)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
                  libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(AVDEVICE REQUIRED IMPORTED_TARGET libavdevice)

# OpenCV's own CMake files come only with all of its fifty modules.
find_path(OPENCV_INCLUDE opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc features2d calib3d video imgcodecs videoio)
    find_library(OPENCV_${module} opencv_${module} REQUIRED)
    add_library(OpenCV::${module} SHARED IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
                          IMPORTED_LOCATION ${OPENCV_${module}}
                          INTERFACE_INCLUDE_DIRECTORIES ${OPENCV_INCLUDE})
endforeach()

find_path(DEJAVU_FOLDER DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
