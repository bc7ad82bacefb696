mirl_add_tests(mirl_ui_editor_tests MAIN gui
    SOURCES
        editor/chordpro_editing_controller_test.cpp
        editor/editor_keeps_text_test.cpp
        editor/editor_screen_fixture.h
        editor/editor_screen_test.cpp
        editor/editor_texts_test.cpp
    LIBS mirl_ui
)
