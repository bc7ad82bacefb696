# The user interface's layers hold in the build: a file compiled as the shared folders are fails
# on a feature folder's header, and builds with shared headers only. The two probes are built on
# demand by their tests, never by the normal build.
foreach(probe shared_includes_feature shared_includes_shared)
    add_library(mirl_layering_${probe} OBJECT EXCLUDE_FROM_ALL
        ${CMAKE_CURRENT_SOURCE_DIR}/layering/${probe}.cpp)
    set_target_properties(mirl_layering_${probe} PROPERTIES AUTOMOC OFF)
    mirl_ui_shared_settings(mirl_layering_${probe})
endforeach()

add_test(NAME UiLayers.ASharedFolderCannotIncludeAFeatureFolder
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
        --target mirl_layering_shared_includes_feature)
set_tests_properties(UiLayers.ASharedFolderCannotIncludeAFeatureFolder PROPERTIES
    PASS_REGULAR_EXPRESSION "ui/reading/song_view.h: No such file or directory"
    RESOURCE_LOCK mirl_layering_build)

add_test(NAME UiLayers.ASharedFolderIncludesSharedFoldersAndTheLayersBelow
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
        --target mirl_layering_shared_includes_shared)
set_tests_properties(UiLayers.ASharedFolderIncludesSharedFoldersAndTheLayersBelow PROPERTIES
    RESOURCE_LOCK mirl_layering_build)
