#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace qv {

// Zip archives of update packages, read from memory (the very bytes whose
// signature was checked).
class UpdateArchive {
public:
    // Unpacks archive into destination (which must exist), overwriting files.
    // Entries with an absolute path, a drive letter or a ".." step are refused,
    // and so is the whole archive with them. Unix execute bits are kept.
    // Answers an error text, or none on success.
    static std::optional<QString> extract(const QByteArray &archive, const QString &destination);

    // The relative path an entry name stands for, or none when it would leave
    // the destination folder.
    static std::optional<QString> safeEntryPath(const QString &name);

    // SHA-256 digests of the file entries whose file name (lower-cased) is one of
    // names (lower-cased).
    static QSet<QByteArray> entryDigests(const QByteArray &archive, const QSet<QString> &names);
};

}  // namespace qv
