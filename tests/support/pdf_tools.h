#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::test {

// The command-line PDF and barcode tools the document tests read their
// results with (poppler-utils, zbar-tools). Each runs with argv (no shell).
class PdfTools {
public:
    // Whether the program is on PATH; a test skips (GTEST_SKIP) when not.
    static bool available(const QString &program);

    // The standard output of the program, or none when it failed to start,
    // timed out or ended with an error status (zbarimg's "nothing found" too).
    static std::optional<QByteArray> run(const QString &program, const QStringList &arguments, int timeoutMs = 30000);

    // Writes the bytes to a file under the folder and returns its path.
    static QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes);

    // pdfinfo's "Page size:" of page 1 as width and height in points.
    static std::optional<std::pair<double, double>> pageSize(const QString &pdfPath, int page = 1);
    // pdffonts' rows: font name and whether it is embedded.
    static std::optional<QList<std::pair<QString, bool>>> fonts(const QString &pdfPath);
    // What keeps the document from drawing in the embedded Open Sans faces
    // alone: a face left unembedded, Regular or Bold missing, or pdffonts
    // failing; empty when nothing does.
    static QString openSansFacesProblem(const QString &pdfPath);
    // pdftotext of one page (all pages when 0), layout kept.
    static std::optional<QString> text(const QString &pdfPath, int page = 0);
    // The text's lines with their blanks folded, empty lines left out.
    static QStringList lines(const QString &text);
    // The words pdftotext -bbox finds on each page, with their boxes (points,
    // from the top-left corner) and their page's size.
    struct Word {
        int page = 0;  // from 1
        QString text;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        double pageWidth = 0, pageHeight = 0;
    };
    static std::optional<QList<Word>> words(const QString &pdfPath);
    static std::optional<int> pageCount(const QString &pdfPath);

    // The decoded texts zbarimg reads from page 1 rendered by pdftoppm at the
    // resolution (dpi), without the "QR-Code:" prefixes.
    static std::optional<QStringList> qrTexts(const QString &pdfPath, const QString &folder, int dpi = 200);
};

}  // namespace qv::test
