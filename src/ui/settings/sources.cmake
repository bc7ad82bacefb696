target_sources(mirl_ui PRIVATE
    settings/about_screen.cpp
    settings/about_screen.h
    settings/library_backup_actions.cpp
    settings/library_backup_actions.h
    settings/licenses_screen.cpp
    settings/licenses_screen.h
    settings/package_info.cpp
    settings/package_info.h
    settings/settings_entry.cpp
    settings/settings_entry.h
    settings/settings_rows.cpp
    settings/settings_rows.h
    settings/settings_sheet.cpp
    settings/settings_sheet.h
    settings/shortcuts_help.cpp
    settings/shortcuts_help.h
)

# The web site and the support address of the about screen are settings of the build.
set(MIRL_WEBSITE_URL "https://mirlchords.org" CACHE STRING "Base address of the project's web site")
set(MIRL_SUPPORT_EMAIL "feedback@mirlchords.org" CACHE STRING "Support e-mail address for feedback")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/settings/package_info.h.in
    ${CMAKE_CURRENT_BINARY_DIR}/generated/ui/settings/package_info_build.h @ONLY)
target_include_directories(mirl_ui PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)

# The licence page shows the copyright file of every third-party component, copied from the
# Debian packages the build uses and compiled in, so it reads the same on every machine.
set(mirl_licence_stage ${CMAKE_CURRENT_BINARY_DIR}/licences)
set(mirl_licence_files)
foreach(pair
        "qt.txt=libqt6core6"
        "qt-svg.txt=libqt6svg6"
        "sqlite.txt=libsqlite3-0"
        "libzip.txt=libzip4"
        "zlib.txt=zlib1g"
        "nlohmann-json.txt=nlohmann-json3-dev"
        "material-icons.txt=fonts-material-design-icons-iconfont")
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 package)
    set(source /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Missing ${source}: run scripts/setup-deps.sh (package ${package})")
    endif()
    configure_file(${source} ${mirl_licence_stage}/${name} COPYONLY)
    list(APPEND mirl_licence_files ${mirl_licence_stage}/${name})
endforeach()
qt_add_resources(mirl_ui mirl_ui_licences
    PREFIX /mirl/licences
    BASE ${mirl_licence_stage}
    FILES ${mirl_licence_files}
)
