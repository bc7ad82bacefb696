target_sources(mirl_ui PRIVATE
    importing/import_flow.cpp
    importing/import_flow.h
    importing/import_progress_dialog.cpp
    importing/import_progress_dialog.h
    importing/import_questions.cpp
    importing/import_questions.h
    importing/import_summary_dialog.cpp
    importing/import_summary_dialog.h
)
