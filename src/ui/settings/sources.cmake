target_sources(mirl_ui PRIVATE
    settings/settings_entry.cpp
    settings/settings_entry.h
)
