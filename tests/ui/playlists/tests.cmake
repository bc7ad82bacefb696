mirl_add_tests(mirl_ui_playlists_tests MAIN gui
    SOURCES
        playlists/playlists_fixture.h
        playlists/playlist_detail_screen_test.cpp
        playlists/playlist_dialogs_test.cpp
        playlists/playlists_list_screen_test.cpp
    LIBS mirl_ui
)

# Renders the playlist screens and dialogs to PNG files for looking at them; not a test.
add_executable(mirl-playlists-screenshots playlists/playlists_screenshots.cpp)
target_link_libraries(mirl-playlists-screenshots PRIVATE mirl_screenshot_support Qt6::Test)
mirl_configure_target(mirl-playlists-screenshots)
