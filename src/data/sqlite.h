#pragma once

// A small RAII layer over the SQLite C API.
//
// - `Connection` owns one sqlite3 handle; it is neither copyable nor shared between threads.
// - `Statement` owns one prepared statement. Parameters bind by 1-based index, columns read
//   by 0-based index (or by name through `columnIndex`). Every value reaches SQL through a
//   bound parameter; SQL text is never built from values.
// - `Connection::transaction(body)` commits when `body` returns and rolls back when it
//   throws. A transaction started inside another one joins it: the outer block decides.
//   `Connection::savepoint(body)` instead nests for real, so a failing inner body is undone
//   alone while the outer transaction goes on.
// - Every failure throws `DatabaseError` with SQLite's message and extended result code.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace mirl::sql {

class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const QString &message, int code)
        : std::runtime_error(message.toStdString()), m_code(code)
    { }
    // SQLite's extended result code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_IOERR_WRITE, ...), or 0
    // for errors found by this layer.
    int code() const noexcept { return m_code; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int m_code;
};

class Connection;

class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // Parameters, 1-based. A none optional binds NULL.
    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, std::int64_t { value }); }
    Statement &bind(int index, bool value) { return bind(index, std::int64_t { value ? 1 : 0 }); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, QStringView value) { return bind(index, value.toString()); }
    Statement &bind(int index, const char16_t *value)
    {
        return bind(index, QString::fromUtf16(value));
    }
    Statement &bind(int index, const QByteArray &blob);
    Statement &bind(int index, std::nullopt_t);
    template<typename T> Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bind(index, std::nullopt);
    }
    // Binds every argument in order, starting at index 1.
    template<typename... Args> Statement &bindAll(const Args &...args)
    {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Runs one step: true when a row is ready to read, false when the statement is done.
    bool step();
    // Runs to completion, ignoring any rows.
    void run();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    int columnCount() const;
    int columnIndex(const char *name) const; // throws when the column does not exist
    // The same, looking first at `likely` (a cheap guess such as the column's place in its
    // table) before searching every column.
    int columnIndex(const char *name, int likely) const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    int integer(int column) const { return static_cast<int>(int64(column)); }
    bool boolean(int column) const { return int64(column) != 0; }
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    std::optional<std::int64_t> optionalInt64(int column) const;
    std::optional<int> optionalInt(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::optional<QString> optionalText(int column) const;
    // The stored UTF-8 bytes of a text column, not copied: valid until the next step or reset.
    // None for NULL.
    std::optional<QByteArrayView> utf8(int column) const;

private:
    friend class Connection;
    Statement(Connection &connection, sqlite3_stmt *statement, QString cacheKey);
    void check(int rc) const;
    // Hands the statement back to the connection's cache, or finalizes it.
    void release() noexcept;

    Connection *m_connection;
    sqlite3_stmt *m_statement;
    QString m_cacheKey; // the SQL text it is cached under
};

class Connection
{
public:
    enum class OpenMode { readWrite, readOnly };

    // Opens (and, in readWrite mode, creates) the file at `path`; ":memory:" opens an
    // in-memory database. Foreign keys are switched on.
    explicit Connection(const QString &path, OpenMode mode = OpenMode::readWrite);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection();

    // Statements are prepared once per connection and SQL text, and reused: a repository
    // runs the same few texts for every song, and preparing them again each time cost more
    // than running them. A statement is reset and its bindings cleared when it goes back;
    // while one is in use, preparing the same text gives a second one. Statements must not
    // outlive their connection.
    Statement prepare(QStringView sql);

    // Runs SQL text that takes no values (schema scripts); may hold several statements.
    void execute(const char *sql);

    // Prepares, binds `args` in order and runs `sql` to completion.
    template<typename... Args> void run(QStringView sql, const Args &...args)
    {
        prepare(sql).bindAll(args...).run();
    }

    // The first column of the first row, or none when there is no row or it is NULL.
    template<typename... Args>
    std::optional<std::int64_t> queryInt64(QStringView sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        if (!statement.step())
            return std::nullopt;
        return statement.optionalInt64(0);
    }

    std::int64_t lastInsertRowId() const;
    int changes() const;
    // Rows inserted, changed or deleted through this connection since it opened: a cheap way
    // to notice that something was written between two looks.
    std::int64_t totalChanges() const;
    bool inTransaction() const noexcept { return m_transactionDepth > 0; }

    template<typename Body> auto transaction(Body &&body) -> std::invoke_result_t<Body>
    {
        if (m_transactionDepth > 0) {
            requireLiveTransaction();
            return std::forward<Body>(body)();
        }
        Scope scope(*this, ScopeKind::transaction);
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            std::forward<Body>(body)();
            scope.commit();
        } else {
            auto result = std::forward<Body>(body)();
            scope.commit();
            return result;
        }
    }

    template<typename Body> auto savepoint(Body &&body) -> std::invoke_result_t<Body>
    {
        Scope scope(*this, ScopeKind::savepoint);
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            std::forward<Body>(body)();
            scope.commit();
        } else {
            auto result = std::forward<Body>(body)();
            scope.commit();
            return result;
        }
    }

    sqlite3 *handle() const noexcept { return m_db; }
    QString path() const { return m_path; }

    // Throws DatabaseError for a failing SQLite result code.
    void check(int rc) const;

private:
    enum class ScopeKind { transaction, savepoint };

    // Throws when SQLite has already rolled back the open transaction on its own (a full
    // disk, an I/O error): statements meant for it would otherwise commit one by one, outside
    // the transaction their caller relies on. The error thrown is the one that cost the
    // transaction, so every later failure of the block tells the real cause.
    void requireLiveTransaction() const;
    // Throws `error`, first noting it as the cause when it ended the open transaction.
    [[noreturn]] void raise(DatabaseError error) const;

    // Begins on construction; rolls back on destruction unless committed.
    class Scope
    {
    public:
        Scope(Connection &connection, ScopeKind kind);
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        ~Scope();
        void commit();

    private:
        Connection &m_connection;
        ScopeKind m_kind;
        QString m_name;
        bool m_done = false;
    };

    friend class Statement;
    // A statement coming back from use; kept when no other of its text waits in the cache.
    void giveBack(sqlite3_stmt *statement, const QString &cacheKey) noexcept;

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt *> m_idleStatements;
    int m_transactionDepth = 0;
    // The error after which SQLite rolled the open transaction back; cleared when it ends.
    mutable std::optional<DatabaseError> m_rollbackCause;
};

} // namespace mirl::sql
