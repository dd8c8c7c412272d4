/*
 * Reduces an outside name to a short bare file name, in steps whose order matters: cut the path,
 * replace characters, drop leading dots, shorten, then test for emptiness.
 */
#include "core/utils/safe_file_name.h"

namespace qv {

namespace {

constexpr int kMaxLength = 120;

bool allowed(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
           u == u'-' || u == u'_';
}

}  // namespace

QString safeBareFileName(const QString &name, const QString &fallback) {
    QString base = name.trimmed();
    const qsizetype cut = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (cut >= 0) {
        base = base.mid(cut + 1);
    }
    QString out;
    out.reserve(base.size());
    for (const QChar c : base) {
        out.append(allowed(c) ? c : QChar(u'_'));
    }
    while (out.startsWith(u'.')) {
        out.remove(0, 1);
    }
    if (out.size() > kMaxLength) {
        const qsizetype dot = out.lastIndexOf(u'.');
        // The extension counts its dot and is kept up to 10 characters: 200 characters ending in
        // ".pdf" become 116 plus 4.
        const QString extension = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(kMaxLength - extension.size()) + extension;
    }
    // A name of dots alone ends up empty here.
    if (out.isEmpty() || out == u"_") {
        return fallback;
    }
    return out;
}

}  // namespace qv
