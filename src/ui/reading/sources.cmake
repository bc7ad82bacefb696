target_sources(mirl_ui PRIVATE
    reading/song_route.cpp
    reading/song_route.h
)
