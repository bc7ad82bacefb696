mirl_add_tests(mirl_ui_library_tests MAIN gui
    SOURCES
        app_state_fixture.h
        library/filter_options_test.cpp
        library/library_screen_test.cpp
    LIBS mirl_ui
)
