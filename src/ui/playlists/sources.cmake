target_sources(mirl_ui PRIVATE
    playlists/playlist_picker.cpp
    playlists/playlist_picker.h
)
