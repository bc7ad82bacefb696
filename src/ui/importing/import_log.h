#pragma once

#include <QLoggingCategory>

namespace mirl {

// What the import flow did and why it stopped ("mirl.import").
Q_DECLARE_LOGGING_CATEGORY(lcImport)

} // namespace mirl
