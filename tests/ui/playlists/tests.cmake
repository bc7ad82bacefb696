mirl_add_tests(mirl_ui_playlists_tests MAIN gui
    SOURCES
        playlists/playlists_fixture.h
        playlists/playlist_detail_screen_test.cpp
        playlists/playlist_dialogs_test.cpp
        playlists/playlists_list_screen_test.cpp
    LIBS mirl_ui
)
