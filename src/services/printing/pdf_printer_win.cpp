// The Windows print service for PDF documents.
#include "services/printing/pdf_printer_win.h"

#ifdef Q_OS_WIN

#include "core/errors/user_facing_exception.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <windows.h>

#include <shellapi.h>
#include <winspool.h>

#include <optional>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Lists local and connected printers with the default one in front. If no default name can be
// read, no entry is marked and the spooler's order stays.
QList<PrinterInfo> enumeratePrinters() {
    wchar_t defaultName[512] = {};
    DWORD defaultSize = 512;
    const QString defaultPrinter =
        GetDefaultPrinterW(defaultName, &defaultSize) ? QString::fromWCharArray(defaultName) : QString();
    DWORD needed = 0;
    DWORD returned = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call has no buffer and only reports the size needed; the second one fills it.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    QList<PrinterInfo> out;
    if (needed == 0 || !EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned)) {
        return out;
    }
    // The rows point at name strings inside the same buffer, so it must outlive the loop;
    // fromWCharArray copies them out.
    const auto *rows = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        PrinterInfo info;
        info.name = QString::fromWCharArray(rows[i].pPrinterName);
        info.description = info.name;
        info.isDefault = info.name == defaultPrinter;
        if (info.isDefault) {
            out.prepend(info);
        } else {
            out.append(info);
        }
    }
    return out;
}

// Empty on success, else the failure's message.
QString printFile(const QString &printer, const QString &path) {
    // Both strings are named locals because info keeps only pointers into them until
    // ShellExecuteExW returns.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    // The quotes keep a printer name with spaces together as one argument of "printto".
    const std::wstring parameters = (u"\""_s + printer + u"\""_s).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The first flag asks for the process handle used below, which then has to be closed here. The
    // second keeps Windows from showing its own error box, as failures go back as text.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"printto";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        return u"Nenhum programa de PDF aceitou imprimir o documento (erro %1)."_s.arg(GetLastError());
    }
    // The handle can be null even on success, for example when a running program takes the file.
    // The wait ends after 60 seconds at the latest.
    if (info.hProcess) {
        WaitForSingleObject(info.hProcess, 60000);
        CloseHandle(info.hProcess);
    }
    return {};
}

}  // namespace

QCoro::Task<QList<PrinterInfo>> WindowsPdfPrinter::printers() {
    QFuture<QList<PrinterInfo>> listing = QtConcurrent::run([] { return enumeratePrinters(); });
    QList<PrinterInfo> out = co_await listing;
    co_return out;
}

QCoro::Task<> WindowsPdfPrinter::printPdf(QString printer, QString jobName, QByteArray pdf) {
    // Captures copies, so the worker does not depend on the coroutine's variables. It returns
    // failures as text, and the exception is thrown after the await.
    QFuture<QString> sending = QtConcurrent::run([printer, jobName, pdf]() -> QString {
        QString safeName = jobName;
        // Leaves only characters that are valid in a file name: "Cupom 12/3" becomes "Cupom123".
        // If nothing is left, the random id still gives a usable, distinct name.
        safeName.replace(QRegularExpression(u"[^A-Za-z0-9-]"_s), QString());
        const QString path =
            QDir::temp().filePath(safeName + u"-"_s + QUuid::createUuid().toString(QUuid::Id128) + u".pdf"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
            return u"Não foi possível preparar o documento para impressão."_s;
        }
        // Writes out buffered data and releases the file before another program opens it.
        file.close();
        return printFile(printer, path);
    });
    const QString error = co_await sending;
    if (!error.isEmpty()) {
        throw UserFacingException(error);
    }
}

}  // namespace qv

#endif
