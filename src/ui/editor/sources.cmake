target_sources(mirl_ui PRIVATE
    editor/editor_route.cpp
    editor/editor_route.h
)
