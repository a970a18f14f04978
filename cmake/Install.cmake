# What `cmake --install` puts where: the programs under bin/, the reference data and the sample project where
# the program looks for them (bin/../share/quarry-fen-orbit), and the files that register the program and its
# ".qfo" projects with the desktop. The bench drivers and the window-picture tool stay in the build tree.
include(GNUInstallDirs)

set(QFO_APP_ID example.marrowby.QuarryFenOrbit)
set(desktop_files ${CMAKE_SOURCE_DIR}/data/desktop)
set(shipped_data ${CMAKE_INSTALL_DATADIR}/quarry-fen-orbit)

foreach(program quarry-fen-orbit qfo-load qfo-report)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

file(GLOB reference_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.dat)
install(FILES ${reference_files} DESTINATION ${shipped_data})
if(TARGET qfo_ip2city)
    install(FILES ${CMAKE_BINARY_DIR}/data/ip2city.dat DESTINATION ${shipped_data})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Example DESTINATION ${shipped_data})

if(QFO_WITH_GUI)
    install(FILES ${desktop_files}/${QFO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${desktop_files}/${QFO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${desktop_files}/${QFO_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${desktop_files}/icons/${QFO_APP_ID}.svg DESTINATION ${icon_theme}/scalable/apps)
    foreach(size ${QFO_ICON_SIZES})
        install(FILES ${desktop_files}/icons/${QFO_APP_ID}-${size}.png DESTINATION ${icon_theme}/${size}x${size}/apps
                RENAME ${QFO_APP_ID}.png)
    endforeach()
endif()
