mirl_add_tests(mirl_ui_reading_tests MAIN gui
    SOURCES
        reading/song_view_test.cpp
    LIBS mirl_ui
)
