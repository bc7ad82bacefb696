target_sources(mirl_ui PRIVATE
    diagrams/chord_diagram_popup.cpp
    diagrams/chord_diagram_popup.h
    diagrams/chord_diagram_strip.cpp
    diagrams/chord_diagram_strip.h
    diagrams/chord_diagram_style.cpp
    diagrams/chord_diagram_style.h
)
