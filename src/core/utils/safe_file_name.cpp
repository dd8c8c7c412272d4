#include "core/utils/safe_file_name.h"

#include <QRegularExpression>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kSafeFileNameMaxLength = 120;

bool isWindowsDeviceName(const QString &name) {
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QRegularExpression reserved(u"^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"_s);
    return reserved.match(stem).hasMatch();
}

}  // namespace

QString safeFileName(const QString &name, const QString &fallback) {
    QString base = name;
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"|?*").contains(c)) {
            continue;
        }
        clean += c;
    }
    qsizetype start = 0;
    while (start < clean.size() && (clean.at(start) == u'.' || clean.at(start).isSpace())) {
        ++start;
    }
    qsizetype end = clean.size();
    while (end > start && (clean.at(end - 1) == u'.' || clean.at(end - 1).isSpace())) {
        --end;
    }
    clean = clean.mid(start, end - start);
    if (clean.isEmpty()) {
        return fallback;
    }
    if (isWindowsDeviceName(clean)) {
        clean.prepend(u'_');
    }
    if (clean.size() > kSafeFileNameMaxLength) {
        const qsizetype dot = clean.lastIndexOf(u'.');
        const QString extension = (dot > 0 && clean.size() - dot <= 10) ? clean.mid(dot) : QString();
        clean = clean.left(kSafeFileNameMaxLength - extension.size()) + extension;
    }
    return clean;
}

}  // namespace qv
