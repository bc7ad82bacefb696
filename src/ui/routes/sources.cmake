target_sources(mirl_ui PRIVATE
    routes/editor_route.cpp
    routes/editor_route.h
    routes/song_route.cpp
    routes/song_route.h
)
