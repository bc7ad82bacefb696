mirl_add_tests(mirl_ui_reading_tests MAIN gui
    SOURCES
        reading/auto_fit_test.cpp
        reading/auto_scroller_test.cpp
        reading/chord_diagrams_screen_test.cpp
        reading/fit_properties_test.cpp
        reading/page_pointers_test.cpp
        reading/page_scroll_test.cpp
        reading/page_test_area.h
        reading/performance_test.cpp
        reading/pinch_zoom_test.cpp
        reading/reading_controls_test.cpp
        reading/reading_fixture.h
        reading/set_list_collaborators_test.cpp
        reading/song_detail_screen_test.cpp
        reading/song_layout_blocks_test.cpp
        reading/song_stage_test.cpp
        reading/song_view_test.cpp
    LIBS mirl_ui
)
