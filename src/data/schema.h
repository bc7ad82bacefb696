#pragma once

// The library schema, version 11: creating it in an empty file and upgrading a file from any
// older version. Internal to the database; repositories see only AppDatabase.

namespace mirl {

namespace sql {
class Connection;
}

namespace schema {

inline constexpr int currentVersion = 11;

// The change clock's value now, in milliseconds since the Unix epoch, as an SQL expression:
// what the triggers stamp, for statements that stamp rows themselves.
inline constexpr char16_t changeClockNow[]
    = u"CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)";

// Brings the file behind `connection` to the current version: creates the schema in an empty
// file (version 0), runs the upgrade steps from versions 1 to 10, does nothing at 11. All of
// it, the version stamp included, is one transaction, so a failure leaves the file exactly as
// it was. Throws DatabaseError for a file of a newer or unknown version without touching it.
void prepare(sql::Connection &connection);

} // namespace schema

} // namespace mirl
