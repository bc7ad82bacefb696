mirl_add_tests(mirl_ui_actions_tests MAIN gui
    SOURCES
        actions/library_actions_test.cpp
        actions/print_songs_test.cpp
        actions/share_sheet_test.cpp
        ../exchange/pdf_probe.cpp
        ../exchange/pdf_probe.h
        settings/settings_test_fixture.h
        ui_test_helpers.h
    LIBS mirl_ui
)
target_include_directories(mirl_ui_actions_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
