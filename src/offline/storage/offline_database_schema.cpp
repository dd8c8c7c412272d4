/*
 * Brings a store file to the current schema in numbered steps, with SQLite's user_version
 * recording how far the file has come. Each step makes its changes and raises the version in one
 * transaction, so an interrupted upgrade resumes at the first unfinished step. Tables are created
 * only when missing and columns added only when absent, so a new file and one that predates
 * versions take the same path.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store's schema and its migrations.

namespace qv {

using namespace offline_store_detail;

namespace {

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'))) {
        return false;
    }
    while (q.next()) {
        if (q.value(QStringLiteral("name")).toString() == column) {
            return true;
        }
    }
    return false;
}

// Adds the column when the table lacks it; the table and definition are ours, never outside input.
void ensureColumn(const QSqlDatabase &db, const QString &table, const QString &definition) {
    // The first word of the definition is the column name: "local_order_number INTEGER" gives
    // local_order_number. SQLite refuses to add a NOT NULL column without a default, so such
    // definitions must carry one.
    const QString name = definition.section(QLatin1Char(' '), 0, 0);
    if (!hasColumn(db, table, name)) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + definition);
    }
}

}  // namespace

// The second argument, false, fetches the connection without opening it, so it must be open
// already.
void OfflineDatabase::migrate() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto version = [&] {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            fail(q.lastError(), QStringLiteral("PRAGMA user_version"));
        }
        return q.value(0).toInt();
    };
    // A file with a higher version passes untouched. A new step also needs kSchemaVersion raised
    // to its target, or files at the present version would return here and skip it.
    if (version() >= kSchemaVersion) {
        return;
    }
    // The version is read afresh for each step, and user_version rolls back with the transaction.
    // A file at 1 skips the first step, runs the second and ends at 2.
    auto step = [&](int target, const std::function<void()> &body) {
        if (version() >= target) {
            return;
        }
        inTransaction([&] {
            body();
            execSql(QStringLiteral("PRAGMA user_version = %1").arg(target));
        });
    };
    // 1: the tables, and the columns files older than versions may lack.
    step(1, [&] {
        execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, code TEXT, "
            "document TEXT, pagamento_id INTEGER, is_selectable INTEGER NOT NULL DEFAULT 1, price_table TEXT)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
            "name TEXT NOT NULL, unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT NULL, "
            "supplier_id INTEGER NOT NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT NULL, "
            "created_at TEXT NOT NULL, synced_at TEXT, server_order_number INTEGER, last_error TEXT, "
            "local_order_number INTEGER)"));
        const QString pagamentos = QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_pagamentos (id INTEGER PRIMARY KEY, nome_completo TEXT NOT NULL, "
            "cpf_cnpj TEXT, telefone TEXT, payment_kind TEXT NOT NULL DEFAULT '', chave_pix TEXT, tipo_chave_pix "
            "TEXT, banco_nome TEXT, banco_codigo TEXT, agencia TEXT, conta TEXT, tipo_conta TEXT, pending_sync "
            "INTEGER NOT NULL DEFAULT 0, updated_at TEXT NOT NULL)");
        execSql(pagamentos);
        // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so its missing columns are
        // added one by one. New tables need this too: local_uuid, origin and others appear only in
        // these lists.
        ensureColumn(db, QStringLiteral("offline_orders"), QStringLiteral("local_order_number INTEGER"));
        for (const char *definition :
             {"is_selectable INTEGER NOT NULL DEFAULT 1", "price_table TEXT", "local_uuid TEXT", "server_id INTEGER",
              "origin TEXT NOT NULL DEFAULT 'imported'", "pending_sync INTEGER NOT NULL DEFAULT 0", "last_error TEXT"}) {
            ensureColumn(db, QStringLiteral("offline_suppliers"), QString::fromLatin1(definition));
        }
        for (const char *definition : {"local_uuid TEXT", "server_id INTEGER", "origin TEXT NOT NULL DEFAULT 'imported'",
                                       "pending_sync INTEGER NOT NULL DEFAULT 0", "last_error TEXT", "category TEXT"}) {
            ensureColumn(db, QStringLiteral("offline_materials"), QString::fromLatin1(definition));
        }
    });
    // 2: the idempotency key of the creating upload of a record made on this computer.
    step(2, [&] {
        // Rows that already exist get a NULL key.
        for (const char *table : {"offline_pagamentos", "offline_materials", "offline_suppliers"}) {
            ensureColumn(db, QString::fromLatin1(table), QStringLiteral("sync_key TEXT"));
        }
    });
}

}  // namespace qv
