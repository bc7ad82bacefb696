target_sources(mirl_ui PRIVATE
    reading/auto_fit.cpp
    reading/auto_fit.h
    reading/auto_fit_song_view.cpp
    reading/auto_fit_song_view.h
    reading/song_layout.cpp
    reading/song_layout.h
    reading/song_route.cpp
    reading/song_route.h
    reading/song_view.cpp
    reading/song_view.h
)
