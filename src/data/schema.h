#pragma once

// The library schema, version 11: creating it in an empty file and upgrading a file from any
// older version. Internal to the database; repositories see only AppDatabase.

namespace mirl {

namespace sql {
class Connection;
}

namespace schema {

inline constexpr int currentVersion = 11;

// Brings the file behind `connection` to the current version: creates the schema in an empty
// file (version 0), runs the upgrade steps from versions 1 to 10, does nothing at 11. All of
// it, the version stamp included, is one transaction, so a failure leaves the file exactly as
// it was. Throws DatabaseError for a file of a newer or unknown version without touching it.
void prepare(sql::Connection &connection);

} // namespace schema

} // namespace mirl
