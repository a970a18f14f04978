# `cpack -G DEB` packs what `cmake --install` installs. The package depends on the libraries that the programs
# link (found by dpkg-shlibdeps) and on the run-time section of scripts/debian-packages-run.txt.
set(CPACK_PACKAGE_NAME quarry-fen-orbit)
set(CPACK_PACKAGE_VENDOR "Marrowby Software")
set(CPACK_PACKAGE_CONTACT "Marrowby Software <support@marrowby.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analyzer of web-server access logs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Reads the access logs of a web site, local or over FTP and HTTP, and shows its visitors, sessions, "
       "pages, referrers and goals in linked reports.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.marrowby.example/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quarry-fen-orbit)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/debian-packages-run.txt run_list)
set(run_time_packages)
set(in_run_time_section OFF)
foreach(line IN LISTS run_list)
    if(line MATCHES "^# Run time:")
        set(in_run_time_section ON)
    elseif(in_run_time_section AND line MATCHES "^([^# ]+)")
        list(APPEND run_time_packages ${CMAKE_MATCH_1})
    endif()
endforeach()
list(JOIN run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
