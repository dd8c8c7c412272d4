// The accountant's package of purchases against the fake service: folders,
// CSV and HTML files read back with the tools an accountant's machine has.
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"
#include "pdf_tools.h"

#include "core/errors/user_facing_exception.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Just enough to carry a PDF header. The export is expected to copy these bytes without parsing
// them, and the test compares hashes of both ends.
const QByteArray kTermBytes = "%PDF-1.4\n% signed term of order 10\n%%EOF\n";

// The timestamp passed in is always set, even when invalid; a test that needs an undated order
// must reset the field afterwards.
OrderSummary purchase(const QString &number, const QString &client, double total, const QDateTime &when) {
    OrderSummary order;
    order.orderNumber = number;
    order.clientName = client;
    order.total = total;
    order.timestamp = when;
    order.transactionType = u"compra"_s;
    return order;
}

// A file that cannot be opened gives a null string, so a missing file shows up as a failed
// comparison with the expected text.
QString readText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Runs a program with argv; its exit code and its output.
std::pair<int, QString> run(const QString &program, const QStringList &arguments) {
    QProcess process;
    // Error output is merged into the result so that a failing tool's own message appears in the
    // test's failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started, so -1 stands for both a missing tool and
    // one that ran past 30 seconds.
    if (!process.waitForFinished(30000)) {
        return {-1, {}};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Runs the export against a fake service whose answers come from the members below. The handlers
// read those members when a request arrives, so a test fills items and attachments after SetUp and
// before exportOrders. The export writes into a temporary folder of the fixture, and the tests
// judge the files found there.
class FiscalTermosExportTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper stops
        // this one as well, before it uses a service that may not be running.
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        ASSERT_TRUE(base.isValid());
        // The answer is the whole items object whatever orders were asked for, so the exporter has
        // to pick out its own by order number.
        service.on(u"POST"_s, u"/api/orders/items-batch"_s, [this](const RecordedRequest &) {
            return FakeReply::json(items);
        });
        service.setFallback([this](const RecordedRequest &request) {
            if (request.method == u"GET"_s && request.path.endsWith(u"/attachments/content"_s)) {
                // The name is compared fully decoded, so a space sent as %20 still matches. A term
                // with another name gets 404, which the fallback test relies on.
                if (request.query.queryItemValue(u"name"_s, QUrl::FullyDecoded) == u"Termo de compra"_s) {
                    return FakeReply{200, termBytes, "application/pdf"};
                }
                return FakeReply::empty(404);
            }
            if (request.method == u"GET"_s && request.path.endsWith(u"/attachments"_s)) {
                // Cuts the order number out of the path: "/api/orders/" and "/attachments" are 12
                // characters each, so "/api/orders/10/attachments", 26 long, leaves 2 characters,
                // "10". A number with no entry in attachments yields an empty list.
                const QString number = request.path.mid(12, request.path.size() - 12 - 12);
                return FakeReply::json(QJsonObject{{"attachments", attachments.value(number).toArray()}});
            }
            return FakeReply::empty(404);
        });
    }

    FiscalTermosExportResult exportOrders(const QList<OrderSummary> &orders) {
        // Made after the fake service started: a client takes its base address when made.
        SalesLocalDataSource client;
        FiscalTermosExportService exporter(client);
        exporter.setBaseDir(base.path());
        // Removes the wait between requests, which would only slow the tests.
        exporter.setRequestPause(std::chrono::milliseconds(0));
        // Empty unless the test assigned one before calling, in which case no packing is observed.
        exporter.setArchiveObserver(archiveObserver);
        // Messages are appended to progress and the fraction is dropped. The list is not cleared
        // between calls, so after two exports it holds the messages of both.
        return runTask(exporter.exportarComprasComTermos(
                           [this](const QString &message, std::optional<double>) { progress.append(message); }, orders),
                       std::chrono::milliseconds(60000));
    }

    // Deleted with its contents when the fixture goes, so exports of one test are not seen by the
    // next.
    QTemporaryDir base;
    QJsonObject items;
    QJsonObject attachments;
    QByteArray termBytes = kTermBytes;
    QStringList progress;
    FiscalTermosExportService::ArchiveObserver archiveObserver;
};

}  // namespace

TEST_F(FiscalTermosExportTest, ThreePurchasesMakeAPrivateZippedPackageAnAccountantCanRead) {
    // Python is named by its full path, which is why the file itself is checked as well as the
    // tool lookup.
    for (const char *tool : {"unzip", "xmllint", "/usr/bin/python3"}) {
        if (!PdfTools::available(QString::fromLatin1(tool)) && !QFileInfo(QString::fromLatin1(tool)).isExecutable()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    // The orders are passed as 10:30, 09:30, 09:31, so the expected sequence below proves that the
    // export sorts them by time.
    const QDateTime day(QDate(2024, 3, 1), QTime(9, 30));
    // The three items vary on purpose: a quantity as text with a decimal comma, an item with a
    // total but no unit price, and one with Portuguese field names whose subtotal has to be
    // calculated, 3 x 2 = 6. Two materials also carry a formula and a line break with a separator.
    items = QJsonObject{
        {"10", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", "2,5"}, {"unitPrice", 40}}}},
        {"A/1", QJsonArray{QJsonObject{{"material", "=HYPERLINK(\"x\")"}, {"quantity", 1}, {"total", 12.5}}}},
        {"A:1", QJsonArray{QJsonObject{{"material", "Latão\nvermelho; fino"}, {"quantidade", 3}, {"preco", 2}}}},
    };
    // The photo must be passed over, and " Termo " must count as a term despite its capital and
    // spaces.
    attachments = QJsonObject{
        {"10", QJsonArray{QJsonObject{{"tipo", "foto"}, {"nome", "foto.jpg"}},
                          QJsonObject{{"tipo", " Termo "}, {"nome", "Termo de compra"}}}},
    };
    const FiscalTermosExportResult result = exportOrders({
        purchase(u"10"_s, u"Silva & Filhos; Ltda"_s, 100, day.addSecs(3600)),
        purchase(u"A/1"_s, u"=SOMA(A1)"_s, 12.5, day),
        purchase(u"A:1"_s, u"Ferro\nVelho"_s, 6, day.addSecs(60)),
    });

    EXPECT_EQ(result.totalPedidos, 3);
    EXPECT_EQ(result.comTermo, 1);
    EXPECT_EQ(result.semTermo, 2);
    EXPECT_EQ(result.totalDias, 1);
    const QDir folder(result.pastaPath);
    EXPECT_TRUE(folder.dirName().startsWith(u"Quarvex_ExportFiscal_"_s));
    // stat prints the permission bits in octal: 700 lets nobody but the owner enter the folder,
    // and 600 below does the same for reading a file.
    EXPECT_EQ(run(u"stat"_s, {u"-c"_s, u"%a"_s, result.pastaPath}).second.trimmed(), u"700"_s);
    EXPECT_EQ(run(u"stat"_s, {u"-c"_s, u"%a"_s, folder.filePath(u"resumo.txt"_s)}).second.trimmed(), u"600"_s);

    // The zip holds the folder's contents and tests clean.
    ASSERT_TRUE(result.zipPath.has_value());
    EXPECT_EQ(*result.zipPath, result.pastaPath + u".zip"_s);
    const auto [unzipCode, unzipOut] = run(u"unzip"_s, {u"-t"_s, *result.zipPath});
    EXPECT_EQ(unzipCode, 0) << unzipOut.toStdString();
    EXPECT_TRUE(unzipOut.contains(u"2024-03-01/manifesto.csv"_s)) << unzipOut.toStdString();

    // The signed term is the service's bytes, untouched.
    const QString termPath = folder.filePath(u"2024-03-01/pedidos/10/Termo de compra.pdf"_s);
    QFile term(termPath);
    ASSERT_TRUE(term.open(QIODevice::ReadOnly)) << termPath.toStdString();
    EXPECT_EQ(QCryptographicHash::hash(term.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(kTermBytes, QCryptographicHash::Sha256));

    // "A/1" and "A:1" become the same name and still keep folders of their own.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"2024-03-01/pedidos/A_1/pedido.pdf"_s)));
    // A/1 is the earlier order and takes the plain name, so A:1 gets the suffix _2. With the times
    // swapped, the two folders would swap too.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"2024-03-01/pedidos/A_1_2/pedido.pdf"_s)));
    // The number inside the CSV stays as the service gave it, which is what tells the two similar
    // folders apart.
    EXPECT_TRUE(readText(folder.filePath(u"2024-03-01/pedidos/A_1/itens.csv"_s)).contains(u"A/1;"_s));
    EXPECT_TRUE(readText(folder.filePath(u"2024-03-01/pedidos/A_1_2/itens.csv"_s)).contains(u"A:1;"_s));

    // The manifest reads as a ";" CSV, with no formula and no broken line.
    const QString manifest = folder.filePath(u"2024-03-01/manifesto.csv"_s);
    // Opening with newline='' leaves line ends to the csv module, so a stray break inside a value
    // would show as an extra row. The script prints the row count first, then each row joined by
    // '|'.
    const auto [csvCode, csvOut] = run(
        u"/usr/bin/python3"_s,
        {u"-c"_s, u"import csv,sys\n"
                  u"rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline=''),delimiter=';'))\n"
                  u"print(len(rows)); [print('|'.join(r)) for r in rows]"_s,
         manifest});
    ASSERT_EQ(csvCode, 0) << csvOut.toStdString();
    const QStringList lines = csvOut.trimmed().split(u'\n');
    // One heading and three orders.
    ASSERT_EQ(lines.value(0), u"4"_s) << csvOut.toStdString();
    EXPECT_EQ(lines.value(1),
              u"numero_pedido|data_hora|cliente|total|qtd_itens|tem_termo|arquivo_principal|arquivo_itens"_s);
    // Processed by time within the day: A/1 (09:30), A:1 (09:31), 10 (10:30).
    EXPECT_EQ(lines.value(2), u"A/1|01/03/2024 09:30|'=SOMA(A1)|12,50|1|nao|pedidos/A_1/pedido.pdf|pedidos/A_1/itens.csv"_s);
    // The line break in the client's name has become a space.
    EXPECT_EQ(lines.value(3), u"A:1|01/03/2024 09:31|Ferro Velho|6,00|1|nao|pedidos/A_1_2/pedido.pdf|pedidos/A_1_2/itens.csv"_s);
    // The separator in the client's name has become a comma, and the main file is the downloaded
    // term, since this order gets no pedido.pdf.
    EXPECT_EQ(lines.value(4), u"10|01/03/2024 10:30|Silva & Filhos, Ltda|100,00|1|sim|pedidos/10/Termo de compra.pdf|pedidos/10/itens.csv"_s);

    const QString itemsA = readText(folder.filePath(u"2024-03-01/pedidos/A_1/itens.csv"_s));
    // The apostrophe in front of "=" makes a spreadsheet show the text instead of evaluating it.
    // Quantities have three decimals and amounts two, with a decimal comma; the missing unit price
    // is written as 0,00 while the given total is kept.
    EXPECT_EQ(itemsA, u"pedido;material;quantidade;unitario;subtotal\nA/1;'=HYPERLINK(\"x\");1,000;0,00;12,50\n"_s);
    EXPECT_EQ(readText(folder.filePath(u"2024-03-01/pedidos/A_1_2/itens.csv"_s)),
              u"pedido;material;quantidade;unitario;subtotal\nA:1;Latão vermelho, fino;3,000;2,00;6,00\n"_s);
    EXPECT_EQ(readText(folder.filePath(u"2024-03-01/pedidos/10/itens.csv"_s)),
              u"pedido;material;quantidade;unitario;subtotal\n10;Cobre;2,500;40,00;100,00\n"_s);

    // The index is well-formed HTML with its values escaped.
    const QString index = folder.filePath(u"2024-03-01/indice.html"_s);
    const auto [xmlCode, xmlOut] = run(u"xmllint"_s, {u"--html"_s, u"--noout"_s, index});
    // With --noout, xmllint prints nothing but complaints, so exit code 0 and empty output
    // together mean that the page parsed cleanly.
    EXPECT_EQ(xmlCode, 0) << xmlOut.toStdString();
    EXPECT_TRUE(xmlOut.trimmed().isEmpty()) << xmlOut.toStdString();
    const QString html = readText(index);
    // HTML needs escaping but no separator rule, so the ";" that the CSV replaced is still here.
    EXPECT_TRUE(html.contains(u"Silva &amp; Filhos; Ltda"_s));
    // The page writes decimals with a point and adds no apostrophe to the formula, unlike the CSV
    // of the same item.
    EXPECT_TRUE(html.contains(u"=HYPERLINK(&quot;x&quot;) · 1.000 · R$ 12.50"_s));
    EXPECT_TRUE(html.contains(u"<title>Export fiscal — 2024-03-01</title>"_s));

    EXPECT_EQ(readText(folder.filePath(u"resumo.txt"_s)),
              u"Pedidos processados: 3\nCom termo baixado: 1\nSem termo (PDF do pedido gerado): 2\n"
              u"PDFs de pedido gerados: 2\nPastas por dia: 1\nCada pasta de pedido contém itens.csv com as linhas do "
              u"pedido.\n"_s);
    // Items are loaded once for the day before its first order is handled; the order messages then
    // count through that day's orders.
    EXPECT_EQ(progress.value(0), u"Carregando itens do dia 2024-03-01..."_s);
    EXPECT_EQ(progress.value(1), u"Dia 2024-03-01 · pedido A/1 (1/3)"_s);
    EXPECT_EQ(progress.last(), u"Concluído"_s);
}

// What the packing thread saw while libzip wrote the archive.
struct ArchiveWhileWritten {
    // Stays empty if the observer was not called, which the test checks before trusting the other
    // fields.
    QString folder;
    QFile::Permissions folderPermissions;
    QStringList folderEntries;
    QStringList baseEntries;
};

TEST_F(FiscalTermosExportTest, TheZipIsWrittenInsideAnOwnerOnlyFolderAndAppearsBesideTheExportOnlyWhenComplete) {
    ArchiveWhileWritten seen;
    // Records without asserting, because it runs on the packing thread. Capturing seen by
    // reference works since exportOrders returns after the export has finished.
    archiveObserver = [this, &seen](const QString &archivePath) {
        seen.folder = QFileInfo(archivePath).absolutePath();
        seen.folderPermissions = QFileInfo(seen.folder).permissions();
        seen.folderEntries = QDir(seen.folder).entryList(QDir::Files | QDir::Hidden);
        // Hidden entries are included so that a work folder with a leading dot cannot go
        // unnoticed.
        seen.baseEntries = QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const FiscalTermosExportResult result =
        exportOrders({purchase(u"5"_s, u"E"_s, 1, QDateTime(QDate(2024, 6, 3), QTime(7, 0)))});
    ASSERT_TRUE(result.zipPath.has_value());
    const QString exportName = QFileInfo(result.pastaPath).fileName();

    // libzip's temporary file sits in a folder only the owner may enter, and
    // nothing of the zip is visible beside the export meanwhile.
    ASSERT_FALSE(seen.folder.isEmpty()) << "the packing was observed";
    // Canonical paths are compared so that a symbolic link in the temporary path cannot make one
    // folder look like two.
    EXPECT_NE(QDir(seen.folder).canonicalPath(), QDir(base.path()).canonicalPath());
    // Qt reports the current user's rights in separate User bits besides the Owner ones. Masking
    // them leaves owner, group and others, which must be exactly read, write and enter for the
    // owner.
    EXPECT_EQ(seen.folderPermissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(seen.folderEntries.size(), 1) << seen.folderEntries.join(u',').toStdString();
    // The dot after "zip" matters: it is libzip's temporary name, the archive's name plus a
    // suffix, so the archive itself does not exist yet.
    EXPECT_TRUE(seen.folderEntries.first().startsWith(u"pacote.zip."_s)) << seen.folderEntries.first().toStdString();
    for (const QString &entry : seen.baseEntries) {
        EXPECT_TRUE(entry == exportName || entry == QFileInfo(seen.folder).fileName()) << entry.toStdString();
    }

    // Complete, the zip is owner-only, tests clean, and the work folder is gone.
    EXPECT_EQ(run(u"stat"_s, {u"-c"_s, u"%a"_s, *result.zipPath}).second.trimmed(), u"600"_s);
    if (PdfTools::available(u"unzip"_s)) {
        EXPECT_EQ(run(u"unzip"_s, {u"-t"_s, *result.zipPath}).first, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(seen.folder));
    // An exact list, so any leftover in the base folder fails the test, hidden ones included.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{exportName, exportName + u".zip"_s}));
}

TEST_F(FiscalTermosExportTest, DaysAreOrderedUndatedLastAndAnEarlierExportIsNeverDeleted) {
    OrderSummary undated = purchase(u"3"_s, u"C"_s, 1, QDateTime());
    // An invalid QDateTime would still be a value in the optional; the reset makes the order truly
    // undated and sends it to sem_data.
    undated.timestamp.reset();
    const QList<OrderSummary> orders = {purchase(u"1"_s, u"A"_s, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0))), undated,
                                        purchase(u"2"_s, u"B"_s, 1, QDateTime(QDate(2024, 2, 28), QTime(8, 0)))};
    const FiscalTermosExportResult first = exportOrders(orders);
    // Both runs may fall within the same second, and the folder's name is built from the time to
    // the second, so the second export has to find another name.
    const FiscalTermosExportResult second = exportOrders(orders);

    EXPECT_EQ(first.totalDias, 3);
    QStringList days = QDir(first.pastaPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(days, (QStringList{u"2024-02-28"_s, u"2024-03-01"_s, u"sem_data"_s}));
    // Looks up the first occurrence, which belongs to the first of the two exports.
    const qsizetype loadingAt = progress.indexOf(u"Carregando itens do dia 2024-02-28..."_s);
    EXPECT_LT(loadingAt, progress.indexOf(u"Carregando itens do dia sem_data..."_s));
    // An order without items still gets its line and its PDF.
    EXPECT_EQ(readText(QDir(first.pastaPath).filePath(u"sem_data/pedidos/3/itens.csv"_s)),
              u"pedido;material;quantidade;unitario;subtotal\n3;(sem itens);0;0;0\n"_s);
    EXPECT_TRUE(QFileInfo::exists(QDir(first.pastaPath).filePath(u"sem_data/pedidos/3/pedido.pdf"_s)));

    EXPECT_NE(second.pastaPath, first.pastaPath);
    EXPECT_TRUE(QFileInfo::exists(QDir(first.pastaPath).filePath(u"resumo.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(second.pastaPath).filePath(u"resumo.txt"_s)));
}

#ifdef Q_OS_UNIX
// The export's folder in a shared temporary folder has a foreseeable name: a
// folder another user made there first is never used for the package.
TEST_F(FiscalTermosExportTest, AFolderPlantedAtTheExportsNameIsNeverUsed) {
    // Handing a folder to another user takes root rights, so an ordinary run skips this test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    QStringList planted;
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the names of this second and the next 29, so the export meets a planted folder
    // whichever of those seconds it starts in.
    for (int s = 0; s < 30; ++s) {
        const QString path = QDir(base.path())
                                 .filePath(u"Quarvex_ExportFiscal_"_s + now.addSecs(s).toString(u"yyyyMMdd_HHmmss"_s));
        ASSERT_TRUE(QDir().mkpath(path));
        // Open to everybody, so writing into the folder would succeed; a refusal must come from
        // the export's own check and not from a permission error.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        planted.append(path);
    }
    const FiscalTermosExportResult result =
        exportOrders({purchase(u"1"_s, u"A"_s, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)))});

    EXPECT_FALSE(planted.contains(result.pastaPath)) << result.pastaPath.toStdString();
    for (const QString &path : planted) {
        // The planted folders must be empty as well as unused as the result, in case files were
        // written there before another name was chosen.
        EXPECT_TRUE(QDir(path).isEmpty()) << path.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(result.pastaPath).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // The mask includes the set-id and sticky bits, so none of these may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}
#endif

TEST_F(FiscalTermosExportTest, TermsThatCannotBeDownloadedFallBackToTheOrderPdfAndAnEmptyListIsRefused) {
    // This entry uses the English field names, and its name is one the fake service answers with
    // 404. The term is found but cannot be fetched, so the order counts as being without one.
    attachments = QJsonObject{{"7", QJsonArray{QJsonObject{{"type", "termo"}, {"name", "outro.pdf"}}}}};
    const FiscalTermosExportResult result =
        exportOrders({purchase(u"7"_s, u"D"_s, 5, QDateTime(QDate(2024, 5, 2), QTime(7, 0)))});
    EXPECT_EQ(result.comTermo, 0);
    EXPECT_EQ(result.semTermo, 1);
    const QString pdf = QDir(result.pastaPath).filePath(u"2024-05-02/pedidos/7/pedido.pdf"_s);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // Exactly one request: the download was tried, and the refusal was not retried.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/7/attachments/content"_s), 1);

    SalesLocalDataSource client;
    FiscalTermosExportService exporter(client);
    exporter.setBaseDir(base.path());
    try {
        // Called directly because the exception is what is tested; the orders are the second
        // argument, and the first is an empty progress callback.
        runTask(exporter.exportarComprasComTermos({}, {}));
        FAIL() << "an empty list must be refused";
    } catch (const UserFacingException &error) {
        EXPECT_EQ(error.message(), u"Nenhum pedido de compra no período."_s);
    }
}

TEST(FiscalTermosExportNames, TheFolderRuleReplacesWhatAFileSystemRefuses) {
    // Spaces at the ends go and each refused character becomes one "_", so the five in the fourth
    // case give five underscores. Trailing dots are dropped, and a name with nothing left becomes
    // "item". Device names match in any case and before an extension, but only as a whole, so
    // CONSOLE is left alone.
    const std::pair<const char *, const char *> cases[] = {
        {"A/1", "A_1"}, {"A:1", "A_1"}, {" a*b?c ", "a_b_c"}, {"x\"<>|\\y", "x_____y"},
        {"", "item"},   {"...", "item"}, {"termo.PDF", "termo.PDF"},
        // Names Windows refuses, control characters and the CSV separator.
        {"CON", "_CON"}, {"nul.pdf", "_nul.pdf"}, {"Com1", "_Com1"}, {"a\nb", "ab"}, {"a\tb\x01", "ab"},
        {"a;b", "a_b"},  {"termo. ", "termo"},   {"CONSOLE", "CONSOLE"},
    };
    for (const auto &[in, out] : cases) {
        EXPECT_EQ(FiscalTermosExportService::safeName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST_F(FiscalTermosExportTest, NamesWindowsRefusesAndSeparatorsInNumbersOrTermNamesNeitherStopTheExportNorShiftColumns) {
    const QDateTime day(QDate(2024, 4, 2), QTime(8, 0));
    // The term's own name on the service: a device name with a separator.
    service.setFallback([this](const RecordedRequest &request) {
        // Takes the place of the fallback set in SetUp and serves the term under any name. The
        // items-batch handler stays and answers with an empty object, so these orders have no
        // items.
        if (request.method == u"GET"_s && request.path.endsWith(u"/attachments/content"_s)) {
            return FakeReply{200, termBytes, "application/pdf"};
        }
        if (request.method == u"GET"_s && request.path.endsWith(u"/attachments"_s)) {
            const QString number = request.path.mid(12, request.path.size() - 12 - 12);
            if (number == u"CON"_s) {
                return FakeReply::json(QJsonObject{
                    {"attachments", QJsonArray{QJsonObject{{"tipo", "termo"}, {"nome", "aux.x;y\nz"}}}}});
            }
            return FakeReply::json(QJsonObject{{"attachments", QJsonArray{}}});
        }
        return FakeReply::empty(404);
    });
    const FiscalTermosExportResult result = exportOrders({
        purchase(u"CON"_s, u"A"_s, 1, day),
        purchase(u"7;8"_s, u"B"_s, 2, day.addSecs(60)),
        purchase(u"=9"_s, u"C"_s, 3, day.addSecs(120)),
    });
    EXPECT_EQ(result.totalPedidos, 3);
    EXPECT_EQ(result.comTermo, 1);
    const QDir folder(QDir(result.pastaPath).filePath(u"2024-04-02"_s));
    // The term's name passes through several rules: the line break is dropped, ";" becomes "_",
    // the device name aux gets a leading "_", and .pdf is added, so "aux.x;y\nz" ends as
    // "_aux.x_yz.pdf".
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"pedidos/_CON/_aux.x_yz.pdf"_s)))
        << folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"pedidos/7_8/pedido.pdf"_s)));

    // Every line of both CSV files keeps its eight (five) columns, and the
    // manifest's paths name the files as written.
    const QStringList manifest = readText(folder.filePath(u"manifesto.csv"_s)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(manifest.size(), 4);
    for (const QString &line : manifest) {
        // A plain split is enough to count columns, because a separator inside a value is replaced
        // rather than quoted.
        EXPECT_EQ(line.split(u';').size(), 8) << line.toStdString();
    }
    // The item count is 0 although itens.csv holds a placeholder line, and both paths use the
    // folder's changed name while the first column keeps CON.
    EXPECT_EQ(manifest.value(1), u"CON;02/04/2024 08:00;A;1,00;0;sim;pedidos/_CON/_aux.x_yz.pdf;pedidos/_CON/itens.csv"_s);
    // The same number is altered in two ways: "7,8" as a CSV value and "7_8" as a folder name.
    // Neither form can be turned back into the other by a reader of the package.
    EXPECT_TRUE(manifest.value(2).startsWith(u"7,8;"_s)) << manifest.value(2).toStdString();
    EXPECT_TRUE(manifest.value(3).startsWith(u"'=9;"_s)) << manifest.value(3).toStdString();
    EXPECT_EQ(readText(folder.filePath(u"pedidos/7_8/itens.csv"_s)),
              u"pedido;material;quantidade;unitario;subtotal\n7,8;(sem itens);0;0;0\n"_s);
}
