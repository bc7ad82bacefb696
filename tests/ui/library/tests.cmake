mirl_add_tests(mirl_ui_library_tests MAIN gui
    SOURCES
        app_state_fixture.h
        library/library_screen_test.cpp
    LIBS mirl_ui
)
