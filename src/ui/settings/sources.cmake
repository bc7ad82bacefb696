target_sources(mirl_ui PRIVATE
    settings/about_screen.cpp
    settings/about_screen.h
    settings/library_backup_actions.cpp
    settings/library_backup_actions.h
    settings/licenses_screen.cpp
    settings/licenses_screen.h
    settings/package_info.cpp
    settings/package_info.h
    settings/pedal_keys_dialog.cpp
    settings/pedal_keys_dialog.h
    settings/settings_entry.cpp
    settings/settings_entry.h
    settings/settings_rows.cpp
    settings/settings_rows.h
    settings/settings_sheet.cpp
    settings/settings_sheet.h
    settings/shortcuts_help.cpp
    settings/shortcuts_help.h
    settings/sync_settings_section.cpp
    settings/sync_settings_section.h
)

# The web site and the support address of the about screen are settings of the build.
set(MIRL_WEBSITE_URL "https://mirlchords.org" CACHE STRING "Base address of the project's web site")
set(MIRL_SUPPORT_EMAIL "feedback@mirlchords.org" CACHE STRING "Support e-mail address for feedback")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/settings/package_info.h.in
    ${CMAKE_CURRENT_BINARY_DIR}/generated/ui/settings/package_info_build.h @ONLY)
target_include_directories(mirl_ui PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)

# The licence page shows the copyright file of every third-party component, copied from the
# Debian packages the build uses and compiled in, so it reads the same on every machine. Where a
# copyright file only points at a licence in /usr/share/common-licenses (LGPL-3 for Qt, Apache-2.0
# for the icon font), that licence's full text is built in beside it.
set(mirl_licence_stage ${CMAKE_CURRENT_BINARY_DIR}/licences)
set(mirl_licence_files)
foreach(pair
        "qt.txt=/usr/share/doc/libqt6core6/copyright"
        "qt-svg.txt=/usr/share/doc/libqt6svg6/copyright"
        "sqlite.txt=/usr/share/doc/libsqlite3-0/copyright"
        "libzip.txt=/usr/share/doc/libzip4/copyright"
        "zlib.txt=/usr/share/doc/zlib1g/copyright"
        "nlohmann-json.txt=/usr/share/doc/nlohmann-json3-dev/copyright"
        "material-icons.txt=/usr/share/doc/fonts-material-design-icons-iconfont/copyright"
        "lgpl-3.txt=/usr/share/common-licenses/LGPL-3"
        "gpl-3.txt=/usr/share/common-licenses/GPL-3"
        "apache-2.0.txt=/usr/share/common-licenses/Apache-2.0")
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Missing ${source}: run scripts/setup-deps.sh")
    endif()
    configure_file(${source} ${mirl_licence_stage}/${name} COPYONLY)
    list(APPEND mirl_licence_files ${mirl_licence_stage}/${name})
endforeach()
qt_add_resources(mirl_ui mirl_ui_licences
    PREFIX /mirl/licences
    BASE ${mirl_licence_stage}
    FILES ${mirl_licence_files}
)
