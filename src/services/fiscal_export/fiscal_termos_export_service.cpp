/*
 * Turns a list of purchase orders into a folder tree, by day and then by order, and packs that
 * tree into a zip beside it. exportarComprasComTermos groups the orders and runs exportDay for one
 * day after another; exportDay reads the day's items in one request and asks saveOrderTerm for the
 * term of each order, generating a PDF where there is none. One counts object goes by reference
 * from day to day and feeds both the progress and the final summary. Packing comes last, on a
 * worker thread, because it walks the finished folder. A failed write ends the export by
 * exception, while a failed packing only leaves the result without a zip path.
 */
#include "services/fiscal_export/fiscal_termos_export_service.h"

#include "core/utils/money_cents.h"

#include "core/errors/user_facing_exception.h"
#include "core/storage/app_paths.h"
#include "core/utils/safe_file_name.h"
#include "core/utils/zip_library.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/pdf/orders_marked_pdf_builder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>


#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qv {

namespace {

using namespace Qt::StringLiterals;

// Owner read and write, the same 0600 mode that zipFolder records for the entries of the archive.
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
// Shortens only the item list of the index page; itens.csv carries the order's lines in full.
constexpr int kIndexItemLimit = 12;

// A choice between two texts made outside any coroutine body (GCC 12
// destroys the temporaries of a conditional expression twice inside one).
QString either(bool condition, const QString &yes, const QString &no) { return condition ? yes : no; }

// The 'f' format puts in no thousands separator, so the only point is the decimal one: 1234.5 with
// 2 decimals gives "1234,50". The comma cannot split a CSV cell, since the separator is ";".
QString decimalComma(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

QString decimalPoint(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString money(double value) { return brlCurrencyText(value); }

// A CSV cell without quoting: the separator and line breaks cannot appear, and
// a spreadsheet must never read a name as a formula.
QString csvName(QString text) {
    text.replace(u';', u',');
    // The pair goes before the single characters, so that a Windows line break becomes one space
    // and not two.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    // The apostrophe becomes part of the cell: "=A1" is written as "'=A1", and an order number
    // "-5" as "'-5".
    if (!text.isEmpty() && (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' ||
                            text.front() == u'@')) {
        text.prepend(u'\'');
    }
    return text;
}

QString html(QString text) {
    // The ampersand must go first. After the others it would escape their entities again, and "<"
    // would end up as "&amp;lt;".
    text.replace(u'&', u"&amp;"_s);
    text.replace(u'<', u"&lt;"_s);
    text.replace(u'>', u"&gt;"_s);
    text.replace(u'"', u"&quot;"_s);
    return text;
}

// Numbers keep up to 15 significant digits, so 1234567 comes out as "1234567" without an exponent.
// An object or an array gives empty text.
QString jsonText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

// The text of the first member present (not missing nor null).
std::optional<QString> firstPresentText(const QJsonObject &object, std::initializer_list<const char *> keys) {
    // Presence decides, not content: with an empty "nome" and a filled "name", the empty text is
    // returned and "name" is not read. Callers that need some text must therefore test for empty
    // themselves.
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (!value.isUndefined() && !value.isNull()) {
            return jsonText(value);
        }
    }
    return std::nullopt;
}

// The result serves both as the grouping key and as the name of the day's folder, so it has to
// stay valid as a file name.
QString dayKey(const OrderSummary &order) {
    if (!order.timestamp || !order.timestamp->isValid()) {
        return u"sem_data"_s;
    }
    return order.timestamp->date().toString(u"yyyy-MM-dd"_s);
}

// Orders with a valid time come first, by time. Orders without one are compared by number as text,
// which puts "10" before "9".
bool earlierInDay(const OrderSummary &a, const OrderSummary &b) {
    const bool ha = a.timestamp && a.timestamp->isValid();
    const bool hb = b.timestamp && b.timestamp->isValid();
    if (ha && hb) {
        return *a.timestamp < *b.timestamp;
    }
    if (ha != hb) {
        return ha;
    }
    return a.orderNumber < b.orderNumber;
}

// Turns a refusal into an exception that ends the export and shows the user the path in native
// form.
void makeFolder(const QString &path) {
    if (!makePrivateDir(path)) {
        throw UserFacingException(u"Não foi possível criar a pasta "_s + QDir::toNativeSeparators(path) + u"."_s);
    }
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // The permissions given to open apply only to a file it creates. Removing an earlier file
    // first means the new one is private from its first byte, instead of inheriting the old mode.
    if (file.exists()) {
        file.remove();
    }
    // A short write counts as a failure, and the flush brings out errors of buffered data here,
    // while they can still be reported; close returns nothing to test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivateFile) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        throw UserFacingException(u"Não foi possível gravar o arquivo "_s + QDir::toNativeSeparators(path) + u": "_s +
                                  file.errorString());
    }
    file.close();
    // The mode used at creation is narrowed by the process umask on Unix; this sets it exactly.
    file.setPermissions(kPrivateFile);
}

void writeText(const QString &path, const QString &text) { writeFile(path, text.toUtf8()); }

// The first name not yet taken in `used` (name, name_2, name_3, ...).
QString uniqueName(const QString &name, QSet<QString> &used) {
    QString candidate = name;
    // Names are compared in lower case, because some file systems treat "A1" and "a1" as one
    // folder, but the returned name keeps its case. With "A_1" taken, a second "A_1" becomes
    // "A_1_2" and then "a_1" becomes "a_1_3".
    for (int n = 2; used.contains(candidate.toLower()); ++n) {
        candidate = name + u"_"_s + QString::number(n);
    }
    used.insert(candidate.toLower());
    return candidate;
}

QString htmlItems(const QList<QJsonObject> &items) {
    if (items.isEmpty()) {
        return u"<span class=\"muted\">Sem itens</span>"_s;
    }
    QString out = u"<ul class=\"itens\">"_s;
    // The type is spelled out because the list size and the limit are of different integer types,
    // from which std::min cannot deduce one.
    const qsizetype shown = std::min<qsizetype>(items.size(), kIndexItemLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        const QJsonObject &item = items.at(i);
        QString name = resolveMarkedPdfMaterialName(item);
        if (name.isEmpty()) {
            name = u"-"_s;
        }
        out += u"<li>"_s + html(name) + u" · "_s + decimalPoint(resolveMarkedPdfQuantity(item), 3) + u" · R$ "_s +
               decimalPoint(resolveMarkedPdfLineTotal(item), 2) + u"</li>"_s;
    }
    // With 15 items, 12 are listed and this line reads "… +3 linha(s)"; with exactly 12 it is left
    // out.
    if (items.size() > kIndexItemLimit) {
        out += u"<li class=\"muted\">… +"_s + QString::number(items.size() - kIndexItemLimit) + u" linha(s)</li>"_s;
    }
    out += u"</ul>"_s;
    return out;
}

// Inserts the day and the rows as they stand, so the caller must pass rows that are already
// escaped markup. The day comes from dayKey, which yields a date or a fixed word and needs no
// escaping.
QString htmlDay(const QString &day, int orderCount, const QStringList &rows) {
    QString out;
    out += u"<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"_s;
    out += u"<title>Export fiscal — "_s + day + u"</title>\n<style>\n"_s;
    out += u"body{font-family:system-ui,Segoe UI,sans-serif;margin:24px;color:#111}\n"
           u"h1{font-size:1.25rem}\n"
           u"table{border-collapse:collapse;width:100%;font-size:0.85rem}\n"
           u"th,td{border:1px solid #ccc;padding:6px 8px;vertical-align:top}\n"
           u"th{background:#f3f3f3;text-align:left}\n"
           u".muted{color:#666;font-size:0.85rem}\n"
           u"ul.itens{margin:4px 0 0;padding-left:16px;font-size:0.8rem}\n"_s;
    out += u"</style>\n</head>\n<body>\n<h1>Export fiscal · "_s + day + u"</h1>\n"_s;
    out += u"<p class=\"muted\">"_s + QString::number(orderCount) +
           u" pedido(s) de compra · termo digital quando existir;\n"
           u"sem termo gera pedido.pdf com itens · itens.csv em cada pasta · fase 1 (sem fotos)</p>\n"_s;
    out += u"<table>\n<thead><tr><th>Pedido</th><th>Data/hora</th><th>Cliente/fornecedor</th><th>Total</th>"
           u"<th>Itens</th><th>Termo</th><th>Arquivo principal</th><th>Itens</th></tr></thead>\n<tbody>\n"_s;
    for (const QString &row : rows) {
        out += row + u"\n"_s;
    }
    out += u"</tbody>\n</table>\n</body>\n</html>\n"_s;
    return out;
}

// Every file under the folder, with its path relative to it ("/" separated).
QList<std::pair<QString, QString>> filesUnder(const QString &folder) {
    QList<std::pair<QString, QString>> files;
    const QDir root(folder);
    // Only files are listed, so a folder without files leaves no trace in the archive. Hidden
    // files are included.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({path, root.relativeFilePath(path)});
    }
    // The iterator promises no order; sorting by relative path makes the order of the archive's
    // entries depend on the names alone.
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return files;
}

// Moves a finished file to its place: a rename within one file system, else
// a copy into a private temporary file of the destination folder renamed
// over the destination, so the destination never shows a partial file nor
// one open to others.
bool moveIntoPlace(const QString &from, const QString &to) {
    std::error_code error;
    // The overload with an error code reports a failed rename without throwing, so that a move
    // across file systems can go on to the copy below.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    if (!error) {
        return true;
    }
    QFile source(from);
    QTemporaryFile copy(QFileInfo(to).absolutePath() + u"/.Quarvex_ExportFiscal_XXXXXX.zip"_s);
    if (!source.open(QIODevice::ReadOnly) || !copy.open()) {
        return false;
    }
    copy.setPermissions(kPrivateFile);
    // Copies in pieces of up to 1 MiB, so the archive need not fit in memory. An empty piece
    // before the end means a read error; on that return, as on the other early ones, the temporary
    // file deletes itself.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            return false;
        }
    }
    // Data still buffered could fail to reach the disk; checking here keeps an incomplete copy
    // from being renamed over the destination.
    if (!copy.flush()) {
        return false;
    }
    copy.close();
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(copy.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    if (error) {
        return false;
    }
    // After the rename the content lives under its final name, so the temporary file object must
    // not try to delete anything when it is destroyed. The source goes only now, once the
    // destination is complete.
    copy.setAutoRemove(false);
    QFile::remove(from);
    return true;
}

// State handed to libzip by address. It must stay alive until zip_close has returned, because the
// callback runs while the archive is being written. The flag limits the observer to a single call
// per archive, made with the path of the archive under construction.
struct ArchiveProgress {
    const FiscalTermosExportService::ArchiveObserver *observer = nullptr;
    QString path;
    bool told = false;
};

// Packs the folder's contents (at the top level of the archive) into the zip;
// false, with no zip left behind, when anything fails. libzip writes a
// temporary file beside the path it is given, so the archive is built inside
// a private work folder made beside the zip (one file system, so the move is a
// rename) and moved into place only once complete, owner-only.
bool zipFolder(const QString &folder, const QString &zipPath,
               const FiscalTermosExportService::ArchiveObserver &observer) {
    // Without libzip the package stays a folder, as when packing fails.
    const ZipApi *api = zipLibrary();
    if (!api) {
        return false;
    }
    const ZipApi &z = *api;
    // The work folder deletes itself with its contents when the function returns, so the failure
    // exits below need no cleanup of a half-written archive.
    QTemporaryDir work(QFileInfo(zipPath).absolutePath() + u"/.Quarvex_ExportFiscal_zip_XXXXXX"_s);
    if (!work.isValid() || !makePrivateDir(work.path())) {
        return false;
    }
    const QString building = work.filePath(u"pacote.zip"_s);
    int error = 0;
    zip_t *archive = z.zip_open(QFile::encodeName(building).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    ArchiveProgress progress{&observer, building};
    if (observer) {
        // libzip takes a plain C function pointer, so the lambda captures nothing and reaches the
        // observer through the state pointer. The precision of 0.0 asks for reports at the finest
        // steps, and the flag then lets just the first one through.
        z.zip_register_progress_callback_with_state(
            archive, 0.0,
            [](zip_t *, double, void *state) {
                auto *seen = static_cast<ArchiveProgress *>(state);
                if (!seen->told) {
                    seen->told = true;
                    (*seen->observer)(seen->path);
                }
            },
            nullptr, &progress);
    }
    for (const auto &[path, relative] : filesUnder(folder)) {
        // Start 0 and length -1 stand for the whole file. The content is not read here but during
        // zip_close, so the files must stay in place until then.
        zip_source_t *source = z.zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source) {
            z.zip_discard(archive);
            return false;
        }
        const QByteArray name = relative.toUtf8();
        const zip_int64_t index = z.zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A successful add hands the source over to the archive. After a failed one it still
        // belongs to this function, which has to free it before discarding the archive.
        if (index < 0) {
            z.zip_source_free(source);
            z.zip_discard(archive);
            return false;
        }
        // The Unix mode sits in the upper 16 bits of the attributes: octal 0100600 is a regular
        // file (0100000) with mode 0600, or 0x8180, which shifted by 16 gives 0x81800000.
        z.zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                           static_cast<zip_uint32_t>(0100600) << 16);
    }
    // The compressing and writing happen in this call. When it fails the archive stays open, and
    // zip_discard is what releases it.
    if (z.zip_close(archive) != 0) {
        z.zip_discard(archive);
        return false;
    }
    // The permissions are set before the move, so the zip does not appear at its destination with
    // a wider mode even for a moment.
    if (!QFile::setPermissions(building, kPrivateFile) || !moveIntoPlace(building, zipPath)) {
        return false;
    }
    return QFileInfo::exists(zipPath);
}

// The readers of an attachment, kept out of the coroutine below (GCC 12
// mishandles a braced list's backing array inside a coroutine body).
QString attachmentType(const QJsonObject &attachment) {
    // Trimmed so that a type such as " Termo " still matches the comparison in saveOrderTerm,
    // which ignores case but not spaces.
    return firstPresentText(attachment, {"tipo", "type"}).value_or(QString()).trimmed();
}

// The default name applies only when none of the three keys is present. A name that is present but
// blank gives empty text, for which saveOrderTerm has its own test when it makes the request.
QString termName(const QJsonObject &term) {
    return firstPresentText(term, {"nome", "name", "filename"}).value_or(u"termo.pdf"_s).trimmed();
}

QString termLink(const QJsonObject &term) {
    return firstPresentText(term, {"content_url", "contentUrl", "url"}).value_or(QString());
}

// The order's PDF when it has no term: the detailed orders document of
// that one order.
QCoro::Task<QByteArray> buildOrderPdf(const OrderSummary &order, const QList<QJsonObject> &items) {
    // Not a coroutine itself: it gathers the arguments when called and hands back the builder's
    // task, which exportDay awaits.
    QList<MarkedOrderPdfEntry> entries;
    entries.append(MarkedOrderPdfEntry{order.orderNumber, order.clientName, order.total, u"Compra"_s, order.timestamp,
                                       items});
    OrdersDetailedPdfOptions options;
    options.periodLabel = u"Gerado no export fiscal (substituto do termo ausente)"_s;
    options.summaryLines = QStringList{u"Fornecedor/cliente: "_s + order.clientName,
                                       u"Total do pedido: "_s + money(order.total),
                                       u"Linhas: "_s + QString::number(items.size()), u"Tipo: Compra"_s};
    return buildOrdersDetailedPdfDocument(u"dd/MM/yyyy HH:mm"_s, std::move(entries),
                                          u"Pedido "_s + order.orderNumber + u" — sem termo digital"_s,
                                          std::move(options));
}

// The pause after each request, to keep the load on the service low.
QCoro::Task<> pauseFor(std::chrono::milliseconds pause) {
    // A pause of zero or less skips the timer altogether, so the caller goes on without a wait.
    if (pause.count() > 0) {
        QCoro::Task<> sleeping = QCoro::sleepFor(pause);
        co_await std::move(sleeping);
    }
}

void reportProgress(const FiscalTermosExportService::Progress &progress, const QString &message,
                    std::optional<double> fraction) {
    // The callback is optional, and calling an empty std::function would throw.
    if (progress) {
        progress(message, fraction);
    }
}

// The export's folder, made new under base. An earlier export of the same
// second keeps its folder: this one takes a suffix. The folder is made new,
// never reused, so nothing planted at a foreseeable name in a shared
// temporary folder holds the export.
QString makeExportFolder(const QString &base, const QDateTime &started) {
    const QString stem = QDir(base).filePath(u"Quarvex_ExportFiscal_"_s + started.toString(u"yyyyMMdd_HHmmss"_s));
    QDir().mkpath(base);
    QString folder = stem;
    for (int n = 2;; ++n) {
        // The zip's name must be free as well, since the archive is later written beside the
        // folder under the same name. exists() follows links and reports a dangling one as absent,
        // hence the separate test for a symbolic link.
        if (!QFileInfo::exists(folder + u".zip"_s) && !QFileInfo(folder + u".zip"_s).isSymLink() &&
            makeNewPrivateDir(folder)) {
            break;
        }
        // The first try is the bare name, then come _2, _3 and so on; after _1000 fails too, the
        // loop gives up. The limit also ends the loop when the base folder cannot be written at
        // all.
        if (n > 1000) {
            throw UserFacingException(u"Não foi possível criar a pasta "_s + QDir::toNativeSeparators(stem) + u"."_s);
        }
        folder = stem + u"_"_s + QString::number(n);
    }
    return folder;
}

QString readmeText(const QDateTime &started, int total, int days) {
    return u"Export fiscal Quarvex — termos + itens (fase 1)\n"_s + u"Gerado em: "_s +
           started.toString(u"dd/MM/yyyy HH:mm"_s) + u"\n"_s + u"Pedidos de compra no filtro: "_s +
           QString::number(total) + u"\n"_s + u"Dias: "_s + QString::number(days) + u"\n"_s +
           u"\n"
           u"Estrutura: uma pasta por dia → pedidos/{numero}/\n"
           u"  · termo.pdf (quando houver anexo tipo=termo)\n"
           u"  · pedido.pdf com cabeçalho + itens (sempre quando não há termo;\n"
           u"    também gerado se o download do termo falhar)\n"
           u"  · itens.csv com as linhas do pedido (sempre)\n"
           u"Fotos não são incluídas nesta fase.\n"_s;
}

// The order's lines as the items CSV.
QString itemsCsvText(const OrderSummary &order, const QList<QJsonObject> &items) {
    QString itemsCsv = u"pedido;material;quantidade;unitario;subtotal\n"_s;
    // An order without items gets a placeholder row with the same five columns, so the file has a
    // data row below its header in that case too.
    if (items.isEmpty()) {
        itemsCsv += csvName(order.orderNumber) + u";(sem itens);0;0;0\n"_s;
    }
    for (const QJsonObject &item : items) {
        itemsCsv += csvName(order.orderNumber) + u";"_s + csvName(resolveMarkedPdfMaterialName(item)) + u";"_s +
                    decimalComma(resolveMarkedPdfQuantity(item), 3) + u";"_s +
                    decimalComma(resolveMarkedPdfUnitPrice(item), 2) + u";"_s +
                    decimalComma(resolveMarkedPdfLineTotal(item), 2) + u"\n"_s;
    }
    return itemsCsv;
}

}  // namespace

FiscalTermosExportService::FiscalTermosExportService(SalesLocalDataSource &client) : m_client(client) {}

QString FiscalTermosExportService::safeName(const QString &text) {
    // The characters a file system refuses become "_" ("A/1" stays apart from
    // "1"), and so does the CSV separator, so that a path in the manifest names
    // the file as written; control characters, edge dots and Windows device
    // names are the shared file-name rule's.
    QString name = text.trimmed();
    for (QChar &c : name) {
        if (c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c == u';') {
            c = u'_';
        }
    }
    return safeFileName(name, u"item"_s);
}

// The callback and the orders are taken by value, so they live in the coroutine across its
// suspensions. exportDay receives references and is awaited before they go away. An empty list is
// refused before anything is created on disk.
QCoro::Task<FiscalTermosExportResult> FiscalTermosExportService::exportarComprasComTermos(Progress progress,
                                                                                          QList<OrderSummary> orders) {
    if (orders.isEmpty()) {
        throw UserFacingException(kEmpty);
    }
    // Read once, so that the folder's name and the time in the readme agree.
    const QDateTime started = QDateTime::currentDateTime();
    const QString folder = makeExportFolder(either(m_baseDir.isEmpty(), tempDir(), m_baseDir), started);
    const QDir root(folder);

    // The map is walked in key order. ISO dates sort as text just as they do in time, and
    // "sem_data" sorts after the digits, so orders without a date are exported last.
    QMap<QString, QList<OrderSummary>> byDay;
    for (const OrderSummary &order : orders) {
        byDay[dayKey(order)].append(order);
    }
    const int total = static_cast<int>(orders.size());
    writeText(root.filePath(u"README_LEIA-ME.txt"_s), readmeText(started, total, static_cast<int>(byDay.size())));

    ExportCounts counts;
    for (auto day = byDay.begin(); day != byDay.end(); ++day) {
        QList<OrderSummary> &dayOrders = day.value();
        // Stable, so orders that compare equal, such as two with the same time, keep the order in
        // which they were given.
        std::stable_sort(dayOrders.begin(), dayOrders.end(), earlierInDay);
        QCoro::Task<> exporting = exportDay(progress, root, day.key(), dayOrders, total, counts);
        co_await std::move(exporting);
    }

    writeText(root.filePath(u"resumo.txt"_s),
              u"Pedidos processados: "_s + QString::number(total) + u"\n"_s + u"Com termo baixado: "_s +
                  QString::number(counts.withTerm) + u"\n"_s + u"Sem termo (PDF do pedido gerado): "_s +
                  QString::number(counts.withoutTerm) + u"\n"_s + u"PDFs de pedido gerados: "_s +
                  QString::number(counts.generatedPdfs) + u"\n"_s + u"Pastas por dia: "_s +
                  QString::number(byDay.size()) + u"\n"_s +
                  u"Cada pasta de pedido contém itens.csv com as linhas do pedido.\n"_s);

    reportProgress(progress, u"Compactando pacote..."_s, 0.98);
    const QString zipPath = folder + u".zip"_s;
    // The lambda holds copies of the paths and of the observer and does not capture this, so the
    // worker thread does not touch the service object. The observer is called on that thread, not
    // on the caller's.
    QFuture<bool> zipping = QtConcurrent::run(
        [folder, zipPath, observer = m_archiveObserver] { return zipFolder(folder, zipPath, observer); });
    const bool zipped = co_await zipping;
    reportProgress(progress, u"Concluído"_s, 1.0);

    FiscalTermosExportResult result;
    result.pastaPath = folder;
    // The zip path is set only after a successful packing. The folder stays on disk either way,
    // and its path is in the result in both cases.
    if (zipped) {
        result.zipPath = zipPath;
    }
    result.totalPedidos = total;
    result.comTermo = counts.withTerm;
    result.semTermo = counts.withoutTerm;
    result.totalDias = static_cast<int>(byDay.size());
    co_return result;
}

// One day's folder: its orders' items read in one request, then each order's
// folder, the day's manifest and its index page.
QCoro::Task<> FiscalTermosExportService::exportDay(const Progress &progress, const QDir &root, const QString &key,
                                                   const QList<OrderSummary> &dayOrders, int total,
                                                   ExportCounts &counts) {
    // The total cannot be zero here, because an empty list was refused earlier. The cast keeps the
    // division from being an integer one, which would give 0 until the last order.
    reportProgress(progress, u"Carregando itens do dia "_s + key + u"..."_s,
                   static_cast<double>(counts.processed) / total);
    QStringList numbers;
    for (const OrderSummary &order : dayOrders) {
        numbers.append(order.orderNumber);
    }
    QCoro::Task<QMap<QString, QList<QJsonObject>>> fetchingItems = m_client.fetchOrderItemsBatch(numbers);
    const QMap<QString, QList<QJsonObject>> itemsByOrder = co_await std::move(fetchingItems);
    QCoro::Task<> pausingAfterItems = pauseFor(m_pause);
    co_await std::move(pausingAfterItems);

    const QString dayFolder = root.filePath(key);
    makeFolder(dayFolder);
    const QString ordersFolder = QDir(dayFolder).filePath(u"pedidos"_s);
    makeFolder(ordersFolder);

    QString manifest = u"numero_pedido;data_hora;cliente;total;qtd_itens;tem_termo;arquivo_principal;arquivo_itens\n"_s;
    QStringList rows;
    // Starts empty for each day, since each day has a "pedidos" folder of its own and names need
    // to differ only within it.
    QSet<QString> usedFolders;
    for (const OrderSummary &order : dayOrders) {
        // Counted before the work, so the message shows the position of the order being handled:
        // the third of ten reads "(3/10)" with a fraction of 0.3.
        ++counts.processed;
        reportProgress(progress,
                       u"Dia "_s + key + u" · pedido "_s + order.orderNumber + u" ("_s +
                           QString::number(counts.processed) + u"/"_s + QString::number(total) + u")"_s,
                       static_cast<double>(counts.processed) / total);
        // Numbers that the folder rule makes equal ("A/1", "A:1") keep folders of their own.
        const QString orderFolderName = uniqueName(safeName(order.orderNumber), usedFolders);
        const QString orderFolder = QDir(ordersFolder).filePath(orderFolderName);
        makeFolder(orderFolder);

        QList<QJsonObject> items;
        // The number is looked up as it stands and then trimmed, so " 12 " also finds items listed
        // under "12". When neither is found the list stays empty, and the CSV and the index page
        // show the order as having no items.
        if (itemsByOrder.contains(order.orderNumber)) {
            items = itemsByOrder.value(order.orderNumber);
        } else if (itemsByOrder.contains(order.orderNumber.trimmed())) {
            items = itemsByOrder.value(order.orderNumber.trimmed());
        }
        writeText(QDir(orderFolder).filePath(u"itens.csv"_s), itemsCsvText(order, items));

        QCoro::Task<std::optional<QString>> savingTerm = saveOrderTerm(order, orderFolder);
        const std::optional<QString> termFile = co_await std::move(savingTerm);
        const bool termSaved = termFile.has_value();
        QString mainFile;
        // A missing term and a download that brought nothing look the same here: both lead to the
        // generated PDF. Each order adds to exactly one of the two term counts, so together they
        // match the orders processed.
        if (termSaved) {
            // The path is relative to the day's folder, where the manifest and the index page lie,
            // so the links do not depend on where the export is unpacked.
            mainFile = u"pedidos/"_s + orderFolderName + u"/"_s + *termFile;
            ++counts.withTerm;
        } else {
            QCoro::Task<QByteArray> building = buildOrderPdf(order, items);
            const QByteArray pdf = co_await std::move(building);
            writeFile(QDir(orderFolder).filePath(u"pedido.pdf"_s), pdf);
            mainFile = u"pedidos/"_s + orderFolderName + u"/pedido.pdf"_s;
            ++counts.withoutTerm;
            ++counts.generatedPdfs;
        }
        const QString itemsPath = u"pedidos/"_s + orderFolderName + u"/itens.csv"_s;
        QString when;
        if (order.timestamp && order.timestamp->isValid()) {
            when = order.timestamp->toString(u"dd/MM/yyyy HH:mm"_s);
        }
        // The cells follow the order of the header above. The time is written without csvName, as
        // its format yields only digits, slashes, a colon and a space, or nothing.
        manifest += csvName(order.orderNumber) + u";"_s + when + u";"_s + csvName(order.clientName) + u";"_s +
                    decimalComma(order.total, 2) + u";"_s + QString::number(items.size()) + u";"_s +
                    either(termSaved, u"sim"_s, u"nao"_s) + u";"_s + csvName(mainFile) + u";"_s +
                    csvName(itemsPath) + u"\n"_s;
        // Texts taken from the order are escaped here because the page inserts the rows unchanged.
        // The result of htmlItems is already markup with its names escaped, and a second pass
        // would show the tags as text.
        rows.append(u"<tr><td>"_s + html(order.orderNumber) + u"</td><td>"_s + html(when) + u"</td><td>"_s +
                    html(order.clientName) + u"</td><td style=\"text-align:right\">"_s +
                    html(decimalComma(order.total, 2)) + u"</td><td style=\"text-align:right\">"_s +
                    QString::number(items.size()) + u"</td><td>"_s +
                    either(termSaved, u"Sim"_s, u"Não → PDF do pedido"_s) + u"</td><td><a href=\""_s + html(mainFile) +
                    u"\">"_s + html(mainFile) + u"</a></td><td><a href=\""_s + html(itemsPath) +
                    u"\">itens.csv</a><br>"_s + htmlItems(items) + u"</td></tr>"_s);
    }
    // Written after the loop, once the rows of all the day's orders are known; a day interrupted
    // by an exception has neither the manifest nor the index page.
    writeText(QDir(dayFolder).filePath(u"manifesto.csv"_s), manifest);
    writeText(QDir(dayFolder).filePath(u"indice.html"_s), htmlDay(key, static_cast<int>(dayOrders.size()), rows));
}

// The order's term, when it has one that downloads: written to the order's
// folder under its own name; the file's name, or nothing.
QCoro::Task<std::optional<QString>> FiscalTermosExportService::saveOrderTerm(const OrderSummary &order,
                                                                             const QString &orderFolder) {
    QCoro::Task<QList<QJsonObject>> fetchingAttachments = m_client.fetchOrderAttachments(order.orderNumber);
    const QList<QJsonObject> attachments = co_await std::move(fetchingAttachments);
    QCoro::Task<> pausingAfterAttachments = pauseFor(m_pause);
    co_await std::move(pausingAfterAttachments);

    std::optional<QJsonObject> term;
    // The first attachment of type "termo", in any letter case, is the one used; later ones are
    // ignored.
    for (const QJsonObject &attachment : attachments) {
        const QString type = attachmentType(attachment);
        if (type.compare(u"termo"_s, Qt::CaseInsensitive) == 0) {
            term = attachment;
            break;
        }
    }
    if (!term) {
        co_return std::nullopt;
    }
    const QString name = termName(*term);
    const QString link = termLink(*term);
    std::optional<QString> linkOrNone;
    if (!link.isEmpty()) {
        linkOrNone = link;
    }
    QCoro::Task<std::optional<QByteArray>> downloading = m_client.fetchOrderAttachmentImageBytes(
        either(name.isEmpty(), u"termo.pdf"_s, name), linkOrNone, order.orderNumber);
    const std::optional<QByteArray> bytes = co_await std::move(downloading);
    // The pause comes before the result is looked at, so a request that brought nothing is spaced
    // from the next one as well.
    QCoro::Task<> pausingAfterTerm = pauseFor(m_pause);
    co_await std::move(pausingAfterTerm);
    // No bytes and zero bytes are treated alike, so no empty term file is written and the order
    // gets a generated PDF instead.
    if (!bytes || bytes->isEmpty()) {
        co_return std::nullopt;
    }
    QString fileName = name;
    // The ending is added rather than swapped: "termo.jpg" becomes "termo.jpg.pdf", while
    // "TERMO.PDF" stays as it is. It is added before safeName, so the file-name rule is applied to
    // the whole name.
    if (!fileName.endsWith(u".pdf"_s, Qt::CaseInsensitive)) {
        fileName += u".pdf"_s;
    }
    fileName = safeName(fileName);
    if (fileName == u"itens.csv"_s) {
        fileName = u"termo.pdf"_s;
    }
    writeFile(QDir(orderFolder).filePath(fileName), *bytes);
    // The name comes back as cleaned and without its folder; exportDay puts the relative path in
    // front for the manifest and the link.
    co_return fileName;
}

}  // namespace qv
