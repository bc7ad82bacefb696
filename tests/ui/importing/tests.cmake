mirl_add_tests(mirl_ui_importing_tests MAIN gui
    SOURCES
        app_state_fixture.h
        importing/import_flow_test.cpp
        ../exchange/zip_fixture.cpp
        ../exchange/zip_fixture.h
    LIBS mirl_ui PkgConfig::libzip
)

# Starts the real application: it is built first, and the test finds it by its path.
mirl_add_tests(mirl_app_launch_tests MAIN gui
    SOURCES importing/launch_import_test.cpp
    LIBS mirl_data Qt6::Network
)
add_dependencies(mirl_app_launch_tests mirl-chords)
target_compile_definitions(mirl_app_launch_tests PRIVATE
    MIRL_CHORDS_EXECUTABLE="$<TARGET_FILE:mirl-chords>")
