// RAW jobs through the Windows print spooler.
#include "services/printing/raw_printer_win.h"

#ifdef Q_OS_WIN

#include "core/errors/user_facing_exception.h"
#include "services/printing/pdf_printer_win.h"
#include "services/printing/spooler_raw_job.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <windows.h>

#include <winspool.h>

#include <mutex>
#include <optional>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using OpenPrinterFn = BOOL(WINAPI *)(LPWSTR, LPHANDLE, LPPRINTER_DEFAULTSW);
using StartDocFn = DWORD(WINAPI *)(HANDLE, DWORD, LPBYTE);
using HandleFn = BOOL(WINAPI *)(HANDLE);
using WriteFn = BOOL(WINAPI *)(HANDLE, LPVOID, DWORD, LPDWORD);

// winspool.drv and its seven calls, bound on first use for the process.
struct Winspool {
    // Each pointer stays null until winspool() binds it, and stays null if the library lacks that
    // call.
    OpenPrinterFn open = nullptr;
    StartDocFn startDoc = nullptr;
    HandleFn startPage = nullptr;
    WriteFn write = nullptr;
    HandleFn endPage = nullptr;
    HandleFn endDoc = nullptr;
    HandleFn close = nullptr;
    // Must be true before the functions of winspoolApi() are used, since they call these pointers
    // without testing them.
    bool ok() const { return open && startDoc && startPage && write && endPage && endDoc && close; }
};

// FARPROC to the call's own type, through the generic function pointer type.
template <typename Fn>
Fn bindCall(HMODULE lib, const char *name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, name)));
}

// Binds the calls once, even when several worker threads arrive together: call_once makes the
// others wait until the pointers are filled in.
const Winspool &winspool() {
    static Winspool bound;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library is not freed, so the pointers stay valid for the life of the process.
        HMODULE lib = LoadLibraryW(L"winspool.drv");
        if (!lib) {
            // Leaves the pointers null, so ok() is false. The once flag still counts as used, so
            // later calls do not try again.
            return;
        }
        bound.open = bindCall<OpenPrinterFn>(lib, "OpenPrinterW");
        bound.startDoc = bindCall<StartDocFn>(lib, "StartDocPrinterW");
        bound.startPage = bindCall<HandleFn>(lib, "StartPagePrinter");
        bound.write = bindCall<WriteFn>(lib, "WritePrinter");
        bound.endPage = bindCall<HandleFn>(lib, "EndPagePrinter");
        bound.endDoc = bindCall<HandleFn>(lib, "EndDocPrinter");
        bound.close = bindCall<HandleFn>(lib, "ClosePrinter");
    });
    return bound;
}

HANDLE toHandle(SpoolerRawApi::Handle h) { return reinterpret_cast<HANDLE>(h); }

// Wraps the Windows calls in the plain functions runSpoolerRawJob works with, turning their
// results into bool. The lambdas refer to the static table, which outlives them.
SpoolerRawApi winspoolApi() {
    const Winspool &w = winspool();
    SpoolerRawApi api;
    api.openPrinter = [&w](const QString &printer, SpoolerRawApi::Handle *handle) {
        // OpenPrinterW takes a non-const string, so it gets a writable copy.
        std::wstring name = printer.toStdWString();
        HANDLE out = nullptr;
        const bool ok = w.open(name.data(), &out, nullptr) != 0;
        *handle = reinterpret_cast<SpoolerRawApi::Handle>(out);
        return ok;
    };
    api.startDoc = [&w](SpoolerRawApi::Handle h, const QString &docName, const QString &dataType) {
        // The document name and data type must live until startDoc returns, because info only
        // points at them.
        std::wstring doc = docName.toStdWString();
        std::wstring type = dataType.toStdWString();
        DOC_INFO_1W info{};
        info.pDocName = doc.data();
        // No output file: the job goes to the printer itself.
        info.pOutputFile = nullptr;
        info.pDatatype = type.data();
        // Level 1 matches DOC_INFO_1W. The call returns the job's id, or 0 on failure, so any
        // other number means success.
        return w.startDoc(toHandle(h), 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    };
    api.startPage = [&w](SpoolerRawApi::Handle h) { return w.startPage(toHandle(h)) != 0; };
    api.write = [&w](SpoolerRawApi::Handle h, const QByteArray &bytes, std::uint32_t *written) {
        // WritePrinter takes a non-const pointer, so the const bytes are copied first.
        std::vector<char> buffer(bytes.begin(), bytes.end());
        DWORD count = 0;
        // The count is passed on apart from the result, since a call can succeed and still report
        // fewer bytes than it was given.
        const bool ok = w.write(toHandle(h), buffer.data(), static_cast<DWORD>(buffer.size()), &count) != 0;
        *written = count;
        return ok;
    };
    api.endPage = [&w](SpoolerRawApi::Handle h) { return w.endPage(toHandle(h)) != 0; };
    api.endDoc = [&w](SpoolerRawApi::Handle h) { return w.endDoc(toHandle(h)) != 0; };
    api.closePrinter = [&w](SpoolerRawApi::Handle h) { return w.close(toHandle(h)) != 0; };
    return api;
}

class WindowsRawPrinter final : public RawPrinter {
public:
    QCoro::Task<QList<PrinterInfo>> printers() override {
        // The listing is the same as for PDF printing. The object lives in the coroutine's frame,
        // so it remains valid until the awaited list arrives.
        WindowsPdfPrinter listing;
        co_return co_await listing.printers();
    }

    QCoro::Task<> printRaw(QString printerName, QString docName, QByteArray bytes) override {
        QFuture<std::optional<QString>> job = QtConcurrent::run([printerName, docName, bytes]() -> std::optional<QString> {
            // Runs on the worker, so loading the library does not hold up the UI thread. If a call
            // is not bound, the user sees the same message as for a printer that cannot be opened.
            if (!winspool().ok()) {
                return raw_printer_messages::openFailed(printerName);
            }
            try {
                runSpoolerRawJob(winspoolApi(), printerName, docName, bytes);
            } catch (const UserFacingException &e) {
                // Goes back as text and is thrown again after the await, so the caller receives a
                // UserFacingException with the same message.
                return e.message();
            }
            return std::nullopt;
        });
        const std::optional<QString> error = co_await job;
        if (error) {
            throw UserFacingException(*error);
        }
    }
};

}  // namespace

std::shared_ptr<RawPrinter> makeWindowsRawPrinter() { return std::make_shared<WindowsRawPrinter>(); }

}  // namespace qv

#endif
