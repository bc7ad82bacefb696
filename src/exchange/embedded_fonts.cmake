# The Noto faces and their licence are copied from the system into the build folder when the
# project is configured and compiled into the library as resources, so the application shows
# and prints with the same faces on every machine. Qt links the resource objects into every
# executable that links mirl_exchange, so no Q_INIT_RESOURCE is needed.
set(MIRL_NOTO_FONT_DIR /usr/share/fonts/truetype/noto CACHE PATH "Folder holding the Noto TrueType faces")
set(MIRL_NOTO_LICENCE /usr/share/doc/fonts-noto-core/copyright CACHE FILEPATH "Copyright and licence text of the Noto fonts")

set(mirl_font_stage ${CMAKE_CURRENT_BINARY_DIR}/embedded_fonts)
set(mirl_font_faces
    NotoSans-Regular.ttf
    NotoSans-Bold.ttf
    NotoSans-Italic.ttf
    NotoSans-BoldItalic.ttf
    NotoSansMono-Regular.ttf
    NotoSansMono-Bold.ttf
    NotoMusic-Regular.ttf
)
foreach(face IN LISTS mirl_font_faces)
    if(NOT EXISTS ${MIRL_NOTO_FONT_DIR}/${face})
        message(FATAL_ERROR "Missing font ${MIRL_NOTO_FONT_DIR}/${face}: install fonts-noto-core and fonts-noto-mono")
    endif()
    configure_file(${MIRL_NOTO_FONT_DIR}/${face} ${mirl_font_stage}/${face} COPYONLY)
endforeach()
configure_file(${MIRL_NOTO_LICENCE} ${mirl_font_stage}/noto-copyright.txt COPYONLY)
list(TRANSFORM mirl_font_faces PREPEND ${mirl_font_stage}/ OUTPUT_VARIABLE mirl_font_files)

qt_add_resources(mirl_exchange "embedded_fonts"
    PREFIX /fonts
    BASE ${mirl_font_stage}
    BIG_RESOURCES
    FILES ${mirl_font_files} ${mirl_font_stage}/noto-copyright.txt
)
