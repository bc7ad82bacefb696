mirl_add_tests(mirl_ui_settings_tests MAIN gui
    SOURCES
        settings/about_screen_test.cpp
        settings/library_backup_actions_test.cpp
        settings/settings_sheet_test.cpp
        settings/settings_test_fixture.h
        settings/shortcuts_help_test.cpp
        settings/sync_settings_test.cpp
        ui_test_helpers.h
    LIBS mirl_ui
)
target_include_directories(mirl_ui_settings_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
