/*
 * Runs external PDF and barcode programs and turns their printed output into values a test can
 * compare. Every query goes through PdfTools::run, which yields output only after a normal exit
 * with code 0; the callers pass its empty optional on, or a message in the case of
 * openSansFacesProblem. The parsing relies on the layout each program prints. Nothing is kept
 * between calls except the compiled patterns.
 */
#include "pdf_tools.h"

#include "time_scale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qv::test {

using namespace Qt::StringLiterals;

bool PdfTools::available(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// The timeout goes through scaledMs first and then applies twice, once to the start and once to
// the run, so a call can last longer than timeoutMs. Standard error is not returned, so a failing
// program leaves no message here.
std::optional<QByteArray> PdfTools::run(const QString &program, const QStringList &arguments, int timeoutMs) {
    timeoutMs = scaledMs(timeoutMs);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        return std::nullopt;
    }
    // Ends the child's standard input, so a program that reads it sees the end of file instead of
    // waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // A killed child still has to be reaped before the QProcess is destroyed, hence the short
        // second wait.
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// A file of the same name in the folder is replaced.
QString PdfTools::writeFile(const QString &folder, const QString &name, const QByteArray &bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

std::optional<std::pair<double, double>> PdfTools::pageSize(const QString &pdfPath, int page) {
    // The same number as first and last page limits the output to that page's size line.
    const auto out = run(u"pdfinfo"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdfPath});
    if (!out) {
        return std::nullopt;
    }
    // With -f pdfinfo puts the page number into the label, as in "Page    1 size: 595.28 x 841.89
    // pts", which gives 595.28 and 841.89. The optional digits accept the plain "Page size:" as
    // well.
    static const QRegularExpression re(uR"(Page\s+\d*\s*size:\s+([0-9.]+) x ([0-9.]+) pts)"_s);
    const auto match = re.match(QString::fromUtf8(*out));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return std::make_pair(match.captured(1).toDouble(), match.captured(2).toDouble());
}

std::optional<QList<std::pair<QString, bool>>> PdfTools::fonts(const QString &pdfPath) {
    const auto out = run(u"pdffonts"_s, {pdfPath});
    if (!out) {
        return std::nullopt;
    }
    QList<std::pair<QString, bool>> rows;
    const QStringList lines = QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines; then: name type encoding emb sub uni object ID.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(u' ', Qt::SkipEmptyParts);
        // Shorter rows are not font rows, and the check also keeps the index counted from the end
        // in range.
        if (cells.size() < 7) {
            continue;
        }
        // Counted from the end because the type may contain a blank. "ABCDEF+OpenSans CID TrueType
        // Identity-H yes yes yes 12 0" has 9 cells, so cell 4, the first "yes", is emb; counted
        // from the front its place would shift with the type.
        const QString embedded = cells.at(cells.size() - 5);
        rows.append({cells.first(), embedded == u"yes"_s});
    }
    return rows;
}

// An unembedded face is reported before a missing one, so a document with both problems names only
// the first. A document without fonts ends in the second message, with an empty list of names.
QString PdfTools::openSansFacesProblem(const QString &pdfPath) {
    const auto rows = fonts(pdfPath);
    if (!rows) {
        return u"pdffonts failed"_s;
    }
    bool regular = false;
    bool bold = false;
    QStringList names;
    QStringList unembedded;
    for (const auto &[name, embedded] : *rows) {
        names.append(name);
        if (!embedded) {
            unembedded.append(name);
        }
        // The faces' PostScript names, after the subset tag: "OpenSans"
        // (Regular) and "OpenSans-Bold".
        const QString face = name.section(u'+', -1).section(u',', 0, 0);
        regular = regular || face == u"OpenSans"_s || face == u"OpenSans-Regular"_s;
        bold = bold || face == u"OpenSans-Bold"_s;
    }
    if (!unembedded.isEmpty()) {
        return u"not embedded: "_s + unembedded.join(u", "_s);
    }
    if (!regular || !bold) {
        return u"Open Sans Regular and Bold not both present among: "_s + names.join(u", "_s);
    }
    return {};
}

std::optional<QString> PdfTools::text(const QString &pdfPath, int page) {
    QStringList args{u"-layout"_s};
    if (page > 0) {
        args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    }
    // The final "-" sends the text to standard output, where run collects it; without it pdftotext
    // would write a file beside the PDF.
    args << pdfPath << u"-"_s;
    const auto out = run(u"pdftotext"_s, args);
    if (!out) {
        return std::nullopt;
    }
    return QString::fromUtf8(*out);
}

// Reads the output line by line: a page line sets the number and size that the word lines below it
// inherit, until the next page line. Word coordinates may be negative, so their patterns accept a
// minus sign.
std::optional<QList<PdfTools::Word>> PdfTools::words(const QString &pdfPath) {
    const auto out = run(u"pdftotext"_s, {u"-bbox"_s, pdfPath, u"-"_s});
    if (!out) {
        return std::nullopt;
    }
    static const QRegularExpression pageRe(uR"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"_s);
    static const QRegularExpression wordRe(
        uR"re(<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="([0-9.-]+)">([^<]*)</word>)re"_s);
    QList<Word> found;
    int page = 0;
    double width = 0, height = 0;
    for (const QString &line : QString::fromUtf8(*out).split(u'\n')) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            ++page;
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
        } else if (const auto w = wordRe.match(line); w.hasMatch()) {
            QString text = w.captured(5);
            text.replace(u"&amp;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
            found.append({page, text, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                          w.captured(4).toDouble(), width, height});
        }
    }
    return found;
}

// Without -f and -l pdfinfo reports on the whole document; the plural "Pages:" keeps the pattern
// off the "Page size:" line.
std::optional<int> PdfTools::pageCount(const QString &pdfPath) {
    const auto out = run(u"pdfinfo"_s, {pdfPath});
    if (!out) {
        return std::nullopt;
    }
    static const QRegularExpression re(uR"(Pages:\s+(\d+))"_s);
    const auto match = re.match(QString::fromUtf8(*out));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

// Works in two steps, rendering to an image in the folder and then scanning it. The folder must
// exist and be writable, and a later call with the same folder overwrites page.png. A page without
// a QR code gives none rather than an empty list, since zbarimg then exits with an error status.
std::optional<QStringList> PdfTools::qrTexts(const QString &pdfPath, const QString &folder, int dpi) {
    const QString prefix = QDir(folder).filePath(u"page"_s);
    // With -singlefile pdftoppm adds no page number to the prefix, so the image is called
    // page.png, the name the scan below expects.
    if (!run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s,
                             u"-singlefile"_s, pdfPath, prefix})) {
        return std::nullopt;
    }
    // The order of the -S options matters: the first switches all symbologies off, the second
    // turns QR codes back on, so other barcodes on the page are not reported.
    const auto out = run(u"zbarimg"_s, {u"--quiet"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s,
                                        prefix + u".png"_s});
    if (!out) {
        return std::nullopt;
    }
    // One entry per output line, so a code whose own text contains a line break yields several
    // entries.
    return QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts);
}

// Blanks at the ends go and inner runs become one space, so "  Total \t 12,50 " becomes "Total
// 12,50" and tests need not depend on the column spacing of text().
QStringList PdfTools::lines(const QString &text) {
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        if (!line.simplified().isEmpty()) {
            out.append(line.simplified());
        }
    }
    return out;
}

}  // namespace qv::test
