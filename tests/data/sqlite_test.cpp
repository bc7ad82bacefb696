/*
 * Exercises the mirl::sql wrapper over SQLite on an in-memory database. Each test gets a fresh
 * Connection whose one-table schema is created in SetUp, writes through run or prepare with bound
 * parameters, and reads back through the statement's typed getters. Tests cover type round trips,
 * columns found by name, and the code and message carried by DatabaseError. They also cover
 * refused multi-statement or empty SQL and reuse of a statement after a failure. Finally they show
 * how transaction and savepoint nest and roll back, and how they behave once SQLite has aborted a
 * transaction on a full database.
 */
#include "data/sqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl::sql {
namespace {

// Each test gets its own in-memory database, so rows never carry over between tests. Column v has
// no declared type, so SQLite keeps whatever type each bound value has.
class SqliteTest : public ::testing::Test
{
protected:
    Connection db { u":memory:"_s };
    void SetUp() override { db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v)"); }
    // The optional result is dereferenced directly because COUNT(*) always yields exactly one row.
    std::int64_t rows() { return *db.queryInt64(u"SELECT COUNT(*) FROM t"); }
};

TEST_F(SqliteTest, BoundValuesComeBackWithTheirTypes)
{
    // Quotes, a NUL, accents and a character outside the basic plane survive the trip.
    const QString quoteAndNul = u"it's \"x\"; DROP TABLE t; --\0tail Émile ✓ 𝄞"_s;
    // 1 << 40 needs more than 32 bits, so a bind that truncated to int would come back as a
    // different number.
    db.run(u"INSERT INTO t (id, v) VALUES (1, ?)", std::int64_t { 1 } << 40);
    db.run(u"INSERT INTO t (id, v) VALUES (2, ?)", 2.5);
    db.run(u"INSERT INTO t (id, v) VALUES (3, ?)", quoteAndNul);
    db.run(u"INSERT INTO t (id, v) VALUES (4, ?)", QByteArray("\x00\x01\xff", 3));
    // An empty optional binds NULL. The null QString on the next insert is stored as empty text,
    // not NULL, as the sixth expectation checks.
    db.run(u"INSERT INTO t (id, v) VALUES (5, ?)", std::optional<int> {});
    db.run(u"INSERT INTO t (id, v) VALUES (6, ?)", QString());
    // A bool is stored with the integer storage class and read back through boolean().
    db.run(u"INSERT INTO t (id, v) VALUES (7, ?)", true);

    // typeof(v) in column 1 reports the storage class SQLite chose, so each row is checked for
    // both type and value. ORDER BY id keeps the rows in insert order to match the expected list.
    auto read = db.prepare(u"SELECT v, typeof(v) FROM t ORDER BY id");
    // Pairs each expected typeof name with a check on column 0, one entry per insert, in the same
    // order.
    const std::vector<std::pair<const char *, std::function<void()>>> expected {
        { "integer", [&] { EXPECT_EQ(read.int64(0), std::int64_t { 1 } << 40); } },
        { "real", [&] { EXPECT_EQ(read.optionalReal(0), 2.5); } },
        { "text", [&] { EXPECT_EQ(read.text(0), quoteAndNul); } },
        { "blob", [&] { EXPECT_EQ(read.blob(0), QByteArray("\x00\x01\xff", 3)); } },
        { "null",
          [&] {
              // For NULL the optional getters yield nullopt rather than a default value.
              EXPECT_TRUE(read.isNull(0));
              EXPECT_EQ(read.optionalText(0), std::nullopt);
              EXPECT_EQ(read.optionalInt(0), std::nullopt);
          } },
        { "text", [&] { EXPECT_EQ(read.optionalText(0), u""_s); } },
        { "integer", [&] { EXPECT_TRUE(read.boolean(0)); } },
    };
    for (const auto &[type, check] : expected) {
        // ASSERT stops the test if a row is missing, so no check runs on a finished statement.
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.text(1), QString::fromLatin1(type));
        check();
    }
    // After seven rows, a further step returns false.
    EXPECT_FALSE(read.step());
    EXPECT_EQ(rows(), 7);
}

TEST_F(SqliteTest, ColumnsReadByName)
{
    // Parameters bind in order: the int 9 to id, the literal to v.
    db.run(u"INSERT INTO t (id, v) VALUES (?, ?)", 9, u"nine");
    auto read = db.prepare(u"SELECT v AS value, id FROM t");
    ASSERT_TRUE(read.step());
    // columnIndex finds the alias given in the SELECT, not the table's column name.
    EXPECT_EQ(read.text(read.columnIndex("value")), u"nine"_s);
    EXPECT_EQ(read.integer(read.columnIndex("id")), 9);
    // An unknown name throws instead of yielding an index.
    EXPECT_THROW(read.columnIndex("missing"), DatabaseError);
}

TEST_F(SqliteTest, ErrorsCarryMessageAndExtendedCode)
{
    // Id 1 is taken here, so inserting id 1 again breaks the primary key.
    db.run(u"INSERT INTO t (id, v) VALUES (1, 1)");
    try {
        db.run(u"INSERT INTO t (id, v) VALUES (1, 2)");
        // Reached only if the duplicate insert did not throw.
        FAIL();
    } catch (const DatabaseError &error) {
        // code() holds the extended result code, which names the primary-key constraint rather
        // than only the general constraint class.
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_TRUE(error.message().contains(u"UNIQUE"_s)) << error.what();
    }
    // A syntax error surfaces when the statement is prepared.
    EXPECT_THROW(db.prepare(u"SELECT nonsense FROM"), DatabaseError);
    // A second statement would never run, so it is refused rather than dropped.
    EXPECT_THROW(db.run(u"DELETE FROM t; DROP TABLE t"), DatabaseError);
    // Text made only of whitespace and a comment holds no statement and is refused.
    EXPECT_THROW(db.prepare(u"  -- nothing  "), DatabaseError);
    // A trailing semicolon with only whitespace after it is accepted; only real text after the
    // first statement counts as a second one.
    EXPECT_NO_THROW(db.prepare(u"SELECT 1; \n "));
    // The refused DELETE removed nothing, so the first row is still there.
    EXPECT_EQ(rows(), 1);
    // A failed statement can run again.
    auto insert = db.prepare(u"INSERT INTO t (id, v) VALUES (?, 0)");
    // Id 1 already exists, so this run fails on the primary key.
    insert.bindAll(1);
    EXPECT_THROW(insert.run(), DatabaseError);
    // reset() rewinds the failed statement so that it can be bound and run again.
    insert.reset();
    insert.bindAll(2);
    EXPECT_NO_THROW(insert.run());
}

TEST_F(SqliteTest, TransactionsCommitRollBackAndNest)
{
    // The cases share the table, so each expected count includes the rows left by the cases before
    // it.
    struct Case
    {
        const char *name;
        std::function<void()> body;
        std::int64_t rowsAfter;
    };
    // Every row stores 0 in v; only the id varies, so repeating an id forces a constraint failure.
    const auto insert = [&](int id) { db.run(u"INSERT INTO t (id, v) VALUES (?, 0)", id); };
    const std::vector<Case> cases {
        { "commit", [&] { db.transaction([&] { insert(1); }); }, 1 },
        { "rollback on throw",
          [&] {
              // The exception escapes the block, which rolls back insert 2 and leaves the count at
              // 1.
              db.transaction([&] {
                  insert(2);
                  throw std::runtime_error("stop");
              });
          },
          1 },
        { "inner block joins the outer one",
          [&] {
              // The inner block does not commit on its own: when the outer one throws, rows 3 and
              // 4 both vanish.
              db.transaction([&] {
                  insert(3);
                  db.transaction([&] { insert(4); });
                  throw std::runtime_error("outer fails");
              });
          },
          1 },
        { "savepoint undoes only its own work",
          [&] {
              // Inside the savepoint the duplicate id 5 fails and row 6 is undone with it. The
              // error is caught, so the outer block commits row 5 and the count becomes 2.
              db.transaction([&] {
                  insert(5);
                  try {
                      db.savepoint([&] {
                          insert(6);
                          insert(5); // duplicate
                      });
                  } catch (const DatabaseError &) { }
              });
          },
          2 },
        { "a transaction SQLite rolled back itself takes no further work",
          [&] {
              db.transaction([&] {
                  insert(8);
                  // Full: SQLite rolls back the whole transaction, not only the statement.
                  const auto pages = db.queryInt64(u"PRAGMA page_count").value_or(0);
                  // The limit is one page above the current size, so the 100000-byte zeroblob
                  // cannot fit and the database reports itself full.
                  db.execute(("PRAGMA max_page_count = " + std::to_string(pages + 1)).c_str());
                  try {
                      db.savepoint(
                          [&] { db.run(u"INSERT INTO t (id, v) VALUES (9, zeroblob(100000))"); });
                  } catch (const DatabaseError &) { }
                  // Raising the limit does not revive the transaction. The expected count of 2
                  // shows that rows 8, 10, 11 and 12 are all gone.
                  db.execute("PRAGMA max_page_count = 1000000");
                  try {
                      db.savepoint([&] { insert(10); });
                  } catch (const DatabaseError &) { }
                  try {
                      insert(11);
                  } catch (const DatabaseError &) { }
                  db.transaction([&] { insert(12); });
              });
          },
          2 },
    };
    for (const Case &c : cases) {
        try {
            c.body();
        } catch (const std::exception &) { }
        EXPECT_EQ(rows(), c.rowsAfter) << c.name;
        // Whether a body committed, rolled back or threw, no transaction may be left open
        // afterwards.
        EXPECT_FALSE(db.inTransaction()) << c.name;
    }
    // transaction hands back whatever its callable returns.
    EXPECT_EQ(db.transaction([] { return 7; }), 7);
}

TEST_F(SqliteTest, WorkAfterAFullDiskRollbackReportsTheFullDisk)
{
    std::vector<std::pair<QString, int>> errors;
    // Records each DatabaseError's message and code and swallows it, so the enclosing block keeps
    // running after a failure.
    const auto noting = [&](const auto &work) {
        try {
            work();
        } catch (const DatabaseError &error) {
            errors.emplace_back(error.message(), error.code());
        }
    };
    noting([&] {
        db.transaction([&] {
            const auto pages = db.queryInt64(u"PRAGMA page_count").value_or(0);
            // One page of headroom makes the 1e5-byte zeroblob overflow the limit.
            db.execute(("PRAGMA max_page_count = " + std::to_string(pages + 1)).c_str());
            noting(
                [&] { db.savepoint([&] { db.run(u"INSERT INTO t VALUES (1, zeroblob(1e5))"); }); });
            // Restoring the limit changes nothing here, because SQLite has already rolled the
            // transaction back.
            db.execute("PRAGMA max_page_count = 1000000");
            noting([&] { db.savepoint([&] { db.run(u"INSERT INTO t VALUES (2, 0)"); }); });
            noting([&] { db.run(u"INSERT INTO t VALUES (3, 0)"); });
        });
    });
    // The failed insert, the two statements after it and the commit: each names the cause.
    ASSERT_EQ(errors.size(), 4u);
    // The later failures carry the same full-disk message and SQLITE_FULL code as the first one.
    for (const auto &[message, code] : errors) {
        EXPECT_EQ(message, u"database or disk is full"_s);
        EXPECT_EQ(code, SQLITE_FULL);
    }

    // The next transaction starts clean.
    db.transaction([&] { db.run(u"INSERT INTO t VALUES (4, 0)"); });
    // Only row 4 remains; rows 1 to 3 all failed with the aborted transaction.
    EXPECT_EQ(rows(), 1);
}

} // namespace
} // namespace mirl::sql
