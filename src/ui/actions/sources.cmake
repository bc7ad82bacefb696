target_sources(mirl_ui PRIVATE
    actions/action_texts.cpp
    actions/action_texts.h
    actions/library_actions.cpp
    actions/library_actions.h
    actions/playlist_picker.cpp
    actions/playlist_picker.h
    actions/print_songs.cpp
    actions/print_songs.h
    actions/share_sheet.cpp
    actions/share_sheet.h
)
