target_sources(mirl_ui PRIVATE reading / auto_fit.cpp reading / auto_fit.h reading
               / auto_fit_song_view.cpp reading / auto_fit_song_view.h reading
               / auto_scroll_button.cpp reading / auto_scroll_button.h reading
               / reading_content.cpp reading / reading_content.h reading
               / reading_controls.cpp reading / reading_controls.h reading
               / reading_sheet.cpp reading / reading_sheet.h reading / reading_strip.cpp reading
               / reading_strip.h reading / reading_texts.cpp reading / reading_texts.h reading
               / reading_widgets.cpp reading / reading_widgets.h reading / song_actions.cpp reading
               / song_actions.h reading / song_detail_pointers.cpp reading
               / song_detail_screen.cpp reading / song_detail_screen.h reading
               / song_layout.cpp reading / song_layout.h reading / song_route.cpp reading
               / song_route.h reading / song_view.cpp reading / song_view.h reading
               / zoom_overlay.h)
