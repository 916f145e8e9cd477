# quellora_ui: every src/<sub>/ui/*.cpp except main.cpp, on Qt 6 Widgets; quellora: the program.
# moc and rcc run on the ui targets only, so core tests, fuzz targets and benchmarks build
# without them.

file(GLOB QLA_UI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/ui/*.cpp)
list(FILTER QLA_UI_SOURCES EXCLUDE REGEX "/main\\.cpp$")
file(GLOB QLA_UI_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/ui/*.h)
file(GLOB QLA_UI_QRC CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/*.qrc)

add_library(quellora_ui STATIC ${QLA_UI_SOURCES} ${QLA_UI_HEADERS} ${QLA_UI_QRC})
target_include_directories(quellora_ui PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(quellora_ui PUBLIC quellora_core Qt6::Widgets Qt6::PrintSupport Qt6::Multimedia
                      Qt6::MultimediaWidgets Qt6::Network)
target_compile_definitions(quellora_ui PUBLIC QT_NO_KEYWORDS)
set_target_properties(quellora_ui PROPERTIES AUTOMOC ON AUTORCC ON)

if(EXISTS ${PROJECT_SOURCE_DIR}/src/app/ui/main.cpp)
    add_executable(quellora ${PROJECT_SOURCE_DIR}/src/app/ui/main.cpp)
    target_link_libraries(quellora PRIVATE quellora_ui)
    set_target_properties(quellora PROPERTIES AUTOMOC ON)
    install(TARGETS quellora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Desktop integration: the desktop entry with its file types and actions, the program's icon,
# the file types of My Drugs lists and saved search results with their icons, and the AppStream
# description software centres show.
set(QLA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/res/desktop)
install(FILES ${QLA_DESKTOP_DIR}/com.veltrane.quellora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QLA_DESKTOP_DIR}/com.veltrane.quellora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QLA_DESKTOP_DIR}/quellora-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME com.veltrane.quellora.xml)
install(FILES ${PROJECT_SOURCE_DIR}/res/quellora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(type mydrugs search-results)
    install(FILES ${QLA_DESKTOP_DIR}/application-x-quellora-${type}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${QLA_DESKTOP_DIR}/png/${size}/application-x-quellora-${type}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes)
    endforeach()
endforeach()
