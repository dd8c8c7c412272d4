/*
 * Turns what SQLite and the meta values give back into the store's typed rows, and turns driver
 * errors into the store's exception. A query selects one of the column lists, and the matching
 * reader takes its fields by position, so list and reader must change together. The value readers
 * keep NULL or unreadable input apart from real values until a row reader picks a default.
 * Failures pass through one function that logs the detail and throws a text for the user. The file
 * check opens a short-lived connection of its own, named from a shared counter, and sorts a store
 * into readable, damaged or unreachable.
 */
#pragma once

// What the offline store's topic files share: its log, texts and keys, the
// readers of its rows and columns, and the checks on its files. Only the
// files of OfflineDatabase include it.
#include "offline/storage/offline_database.h"


#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

#include <atomic>


namespace qv::offline_store_detail {


inline const Logger &dbLog() {
    static const Logger logger(QStringLiteral("OfflineDatabase"));
    return logger;
}

inline const QString kInterruptedUpload = QStringLiteral("Envio interrompido. Envie de novo.");
inline const QString kDamagedNotice =
    QStringLiteral("O banco offline deste computador estava danificado e foi guardado à parte.");
// Holds a JSON object with "files", "shown" and "at". Under another spelling, a notice already
// stored would no longer be found.
inline const QString kDamagedNoticeKey = QStringLiteral("damaged_store_notice_v1");
// Holds a JSON object whose "orders" array has "from" and "to" pairs; takeSharedStoreMerge removes
// it once read.
inline const QString kSharedMergeKey = QStringLiteral("shared_store_merge_v1");
inline const QString kDraftKey = QStringLiteral("purchase_draft_json");
inline const QString kOverridesKey = QStringLiteral("offline_purchase_price_overrides_v1");
inline const QString kPriceTablesKey = QStringLiteral("offline_price_tables_v1");
inline const QString kFolderFailed = QStringLiteral(
    "Não foi possível criar a pasta do banco offline (Documentos/Quarvex_/offline). Verifique as permissões da pasta "
    "e tente de novo.");
inline const QString kCopyFailed = QStringLiteral(
    "Não foi possível preparar o banco offline desta unidade: os dados offline deste computador não puderam ser "
    "copiados para ela. Verifique se a pasta Documentos/Quarvex_/offline permite gravação e tente de novo.");
inline const QString kSharedUnreachable = QStringLiteral(
    "Não foi possível ler os dados offline deste computador (Documentos/Quarvex_/offline/offline.db). Verifique as "
    "permissões da pasta e tente de novo.");


inline QString nowIso() { return Clock::current().now().toString(Qt::ISODateWithMs); }

inline QString isoOf(const QDateTime &time) { return time.toString(Qt::ISODateWithMs); }

// Blank or unparsable text gives no value rather than an invalid QDateTime, so each caller chooses
// its own fallback.
inline std::optional<QDateTime> dbParseIso(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    QDateTime parsed = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

// Goes through text, so a number and its text form read alike: 42 and " 42 " both give 42. NULL,
// empty text, "abc" and "12.5" give no value, which keeps them apart from a stored 0.
inline std::optional<qint64> dbIntOf(const QVariant &value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Only NULL becomes "no value"; an empty text stays a present, empty string.
inline std::optional<QString> dbTextOf(const QVariant &value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

// The null variant carries a type, and it binds as NULL. With dbTextOf this lets an unset text
// survive a write and a read.
inline QVariant orNull(const std::optional<QString> &text) { return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString)); }
// An empty text for a column that takes no NULL: a null QString binds as NULL.
inline QString textOrEmpty(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }
inline QVariant orNull(const std::optional<qint64> &n) { return n ? QVariant(*n) : QVariant(QMetaType(QMetaType::LongLong)); }

// Empty text, broken JSON and a top-level array all give no value. The notice code relies on this:
// an absent or unreadable meta value becomes an empty object through value_or.
inline std::optional<QJsonObject> dbDecodeObject(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    return doc.object();
}

inline QString dbEncode(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

// A JSON number is cut toward zero (7.9 gives 7) and a text such as "12" is parsed. Whatever
// cannot be read gives 0, so the result does not tell a missing value from a real zero.
inline qint64 dbJsonInt(const QJsonValue &value) {
    if (value.isDouble()) {
        return static_cast<qint64>(value.toDouble());
    }
    bool ok = false;
    const qint64 n = value.toVariant().toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The user text of a failed statement.
inline QString userTextFor(int code) {
    // These are SQLite primary codes: 13 is a full disk and 8, below, a read-only database. An
    // extended code would miss both tests, so callers pass the result of primaryCodeOf.
    if (code == 13) {
        return QStringLiteral("Não foi possível gravar no banco offline: o disco está cheio. Libere espaço e tente de novo.");
    }
    if (code == 8) {
        return QStringLiteral("Não foi possível gravar no banco offline: o arquivo está somente leitura.");
    }
    return QStringLiteral("Não foi possível acessar o banco offline deste computador.");
}

// SQLite puts the primary code in the low byte of an extended one: 1032 & 0xff is 8, read-only. A
// native code that is not a number gives 0, which selects the general user text.
inline int primaryCodeOf(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

// Never returns. The exception carries the user text, the detail with the driver's message, and
// the primary code, so a catcher can branch on the code without parsing text.
[[noreturn]] inline void fail(const QSqlError &error, const QString &what) {
    const int code = primaryCodeOf(error);
    const QString detail = what + QStringLiteral(": ") + error.text();
    dbLog().warning(QStringLiteral("Falha no banco offline"), detail);
    throw OfflineStoreError(userTextFor(code), detail, code);
}

// Gives each check its own connection name. Qt replaces an existing connection when addDatabase
// gets the same name, and the atomic increment keeps names distinct across threads.
inline std::atomic<int> g_connectionCounter{0};

// The order is a contract with orderFromQuery, which reads uuid at 0 through local_order_number at
// 10. A column put in the middle shifts every later index without a compile error; the three lists
// below are tied to their readers in the same way.
inline const char *kOrderColumns =
    "uuid, supplier_name, supplier_id, total, status, payload_json, created_at, synced_at, server_order_number, "
    "last_error, local_order_number";
inline const char *kMaterialColumns =
    "material_id, code, name, unit, purchase_price, sale_price, local_uuid, server_id, origin, pending_sync, "
    "last_error, category";
inline const char *kSupplierColumns =
    "id, name, code, document, pagamento_id, is_selectable, price_table, local_uuid, server_id, origin, "
    "pending_sync";
inline const char *kPagamentoColumns =
    "id, nome_completo, cpf_cnpj, telefone, payment_kind, chave_pix, tipo_chave_pix, banco_nome, banco_codigo, "
    "agencia, conta, tipo_conta, pending_sync, updated_at";

// The query must already stand on a row selected with kOrderColumns.
inline OfflineOrderRow orderFromQuery(const QSqlQuery &q) {
    OfflineOrderRow row;
    row.uuid = q.value(0).isNull() ? QString() : q.value(0).toString();
    row.supplierName = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.supplierId = dbIntOf(q.value(2)).value_or(0);
    row.total = OfflineDatabase::toDouble(q.value(3));
    row.status = parseOfflineOrderSyncStatus(q.value(4).toString());
    // A NULL payload becomes an empty JSON object, so it still decodes.
    row.payloadJson = q.value(5).isNull() ? QStringLiteral("{}") : q.value(5).toString();
    // A missing or unreadable creation time becomes the moment of reading, so such a row can show
    // a different time on each read. The sync time below stays unset instead.
    row.createdAt = dbParseIso(q.value(6).toString()).value_or(QDateTime::currentDateTime());
    row.syncedAt = dbParseIso(q.value(7).toString());
    row.serverOrderNumber = dbIntOf(q.value(8));
    row.lastError = dbTextOf(q.value(9));
    row.localOrderNumber = dbIntOf(q.value(10));
    return row;
}

// NULL, empty and blank origins all count as "imported"; other text is kept, trimmed.
inline QString originOf(const QVariant &value) {
    const QString origin = value.isNull() ? QString() : value.toString().trimmed();
    return origin.isEmpty() ? QStringLiteral("imported") : origin;
}

// Any nonzero number is true. NULL or unreadable text takes the fallback, so a supplier without
// the flag starts as selectable while a row without a pending flag is not pending.
inline bool flagOf(const QVariant &value, bool fallback) {
    const std::optional<qint64> n = dbIntOf(value);
    return n ? *n != 0 : fallback;
}

// Expects the order of kMaterialColumns. A NULL material id becomes 0, while a NULL server id
// stays unset.
inline OfflineMaterialRow materialFromQuery(const QSqlQuery &q) {
    OfflineMaterialRow row;
    row.materialId = dbIntOf(q.value(0)).value_or(0);
    row.code = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.name = q.value(2).isNull() ? QString() : q.value(2).toString();
    row.unit = q.value(3).isNull() ? QString() : q.value(3).toString();
    row.purchasePrice = OfflineDatabase::toDouble(q.value(4));
    row.salePrice = OfflineDatabase::toDouble(q.value(5));
    row.localUuid = dbTextOf(q.value(6));
    row.serverId = dbIntOf(q.value(7));
    row.origin = originOf(q.value(8));
    row.pendingSync = flagOf(q.value(9), false);
    row.lastError = dbTextOf(q.value(10));
    row.category = dbTextOf(q.value(11));
    return row;
}

inline OfflineSupplierRow supplierFromQuery(const QSqlQuery &q) {
    OfflineSupplierRow row;
    row.id = dbIntOf(q.value(0)).value_or(0);
    row.name = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.code = dbTextOf(q.value(2));
    row.document = dbTextOf(q.value(3));
    row.pagamentoId = dbIntOf(q.value(4));
    // Needs row.name filled first: a name that counts as unknown makes the supplier unselectable
    // even when the column holds 1.
    row.isSelectable = flagOf(q.value(5), true) && !offline_catalog::isUnknownSupplierName(row.name);
    row.priceTable = dbTextOf(q.value(6));
    row.localUuid = dbTextOf(q.value(7));
    row.serverId = dbIntOf(q.value(8));
    row.origin = originOf(q.value(9));
    row.pendingSync = flagOf(q.value(10), false);
    return row;
}

// Expects the order of kPagamentoColumns. Optional fields keep NULL apart from empty text, and the
// payment kind's parser is handed that same distinction.
inline OfflinePagamentoRecord pagamentoFromQuery(const QSqlQuery &q) {
    OfflinePagamentoRecord r;
    r.id = dbIntOf(q.value(0)).value_or(0);
    r.nomeCompleto = q.value(1).isNull() ? QString() : q.value(1).toString();
    r.cpfCnpj = dbTextOf(q.value(2));
    r.telefone = dbTextOf(q.value(3));
    r.paymentKind = parseOfflinePaymentKind(dbTextOf(q.value(4)));
    r.chavePix = dbTextOf(q.value(5));
    r.tipoChavePix = dbTextOf(q.value(6));
    r.bancoNome = dbTextOf(q.value(7));
    r.bancoCodigo = dbTextOf(q.value(8));
    r.agencia = dbTextOf(q.value(9));
    r.conta = dbTextOf(q.value(10));
    r.tipoConta = dbTextOf(q.value(11));
    r.pendingSync = flagOf(q.value(12), false);
    r.updatedAt = dbParseIso(q.value(13).toString());
    return r;
}



// These names are stored in the notice's "shown" list, and the notice is removed once both are
// there. A changed spelling would make an already shown notice appear again at that place.
inline QString noticePlaceName(OfflineStoreNoticePlace place) {
    return place == OfflineStoreNoticePlace::offlineEntry ? QStringLiteral("offline_entry")
                                                          : QStringLiteral("online_login");
}

// A value that is not an array gives an empty list. Empty and non-text items are dropped but
// duplicates stay: ["a", "", 3, "a"] gives "a", "a".
inline QStringList jsonStrings(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString() && !item.toString().isEmpty()) {
            list.append(item.toString());
        }
    }
    return list;
}

// Damaged means SQLite reported corruption or the check found a problem; other failures, such as a
// lock or a refused open, are unreachable.
enum class StoreFileState { readable, damaged, unreachable };

// Expects a primary code: extended code 267 matches only after primaryCodeOf reduces it to 11.
inline bool isDamageCode(int code) { return code == 11 || code == 26; }  // corrupt, not a database

// Whether the file opens as SQLite and passes a quick check; a file this user
// may not read is unreachable, never damaged. The check only reads.
inline StoreFileState storeFileState(const QString &path) {
    const QString name = QStringLiteral("qv_offline_check_%1").arg(++g_connectionCounter);
    StoreFileState state = StoreFileState::unreachable;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only opening also keeps SQLite from creating a missing file, which therefore ends
        // as unreachable instead of an empty, readable store. A lock held elsewhere is waited on
        // for up to 5000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            state = isDamageCode(primaryCodeOf(db.lastError())) ? StoreFileState::damaged : StoreFileState::unreachable;
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
                // A sound database answers with the single row "ok"; a first row with other text,
                // or no row, counts as damaged. A zero-byte file is a valid empty database to
                // SQLite and passes.
                state = q.next() && q.value(0).toString() == u"ok" ? StoreFileState::readable : StoreFileState::damaged;
            } else {
                // SQLite reads the file's content lazily, so a file that is no database can open
                // well and fail only at this statement.
                state = isDamageCode(primaryCodeOf(q.lastError())) ? StoreFileState::damaged
                                                                    : StoreFileState::unreachable;
            }
        }
        db.close();
    }
    // Runs after the inner block, because Qt requires that no QSqlDatabase or QSqlQuery still uses
    // a connection when it is removed.
    QSqlDatabase::removeDatabase(name);
    return state;
}

// The store file and its journal files, as far as they exist, lose every
// right of the group and of others (a read-only file stays read-only).
void restrictStoreFileModes(const QString &path);
// A new, empty store file only its owner may read (SQLite gives its journal
// files the modes of the database file).
bool createPrivateStoreFile(const QString &path);
// Moves a store file and its journal files to the name given.
bool moveStoreFiles(const QString &from, const QString &to);

// Local time down to the millisecond, without colons, which Windows refuses in file names. Two
// calls in the same millisecond give the same stamp.
inline QString fileStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")); }



// The store's folder, made owner-only; one that is there but not this user's
// (a store another account left) is still read, read-only, as the opening
// decides: the folder is never taken through a link.
inline bool storeDirReady(const QString &path) {
    if (makePrivateDir(path)) {
        return true;
    }
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder needs the second test to be refused. True here
    // promises neither owner-only rights nor that the folder can be written.
    return info.isDir() && !info.isSymLink();
}


}  // namespace qv::offline_store_detail
