mirl_add_tests(mirl_ui_importing_tests MAIN gui
    SOURCES
        app_state_fixture.h
        importing/import_flow_test.cpp
        ../exchange/zip_fixture.cpp
        ../exchange/zip_fixture.h
    LIBS mirl_ui PkgConfig::libzip
)
