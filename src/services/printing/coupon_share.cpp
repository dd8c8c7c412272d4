/*
 * Puts a share's in-memory files on disk and supplies the default share object, which only reports
 * an error. All batches live under one temporary folder that is created at the first write and
 * reused through the run; each batch gets a subfolder whose files stay until that parent goes. A
 * failed write shows only as fewer paths in the answer, down to an empty list.
 */
#include "services/printing/coupon_share.h"

#include "core/errors/user_facing_exception.h"
#include "core/utils/safe_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace qv {

namespace {

class UnavailableWhatsAppShare final : public CouponWhatsAppShare {
public:
    QCoro::Task<> share(QWidget *, CouponData, QStringList, std::optional<QString>) override {
        throw UserFacingException(QStringLiteral("O compartilhamento do cupom não está disponível nesta tela."));
        // Never reached, but it makes the function a coroutine, so the exception is kept in the
        // task and surfaces when the caller awaits it.
        co_return;
    }
};

// This run's folder for shared files: the user's alone, removed when the
// program ends.
QString shareFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("quarvex-share-XXXXXX")));
    }
    return folder->isValid() ? folder->path() : QString();
}

}  // namespace

QStringList writeCouponWhatsAppAttachments(const QList<CouponWhatsAppAttachment> &attachments) {
    QStringList paths;
    if (attachments.isEmpty()) {
        return paths;
    }
    const QString root = shareFolder();
    if (root.isEmpty()) {
        return paths;
    }
    // Each share gets a folder of its own, so a later share never overwrites
    // a file an earlier one still hands on.
    QTemporaryDir batch(QDir(root).filePath(QStringLiteral("XXXXXX")));
    if (!batch.isValid()) {
        return paths;
    }
    // The files must outlive this function; the parent folder's removal takes them away.
    batch.setAutoRemove(false);
    QSet<QString> used;
    for (const CouponWhatsAppAttachment &attachment : attachments) {
        const QString safe = safeFileName(attachment.fileName);
        QString name = safe;
        // Two safe names foto.jpg become foto.jpg and foto_2.jpg. The counter goes on the original
        // name, so a third is foto_3.jpg, and lower case is compared because some file systems
        // ignore case.
        for (int n = 2; used.contains(name.toLower()); ++n) {
            const QFileInfo info(safe);
            const QString suffix = info.suffix();
            name = info.completeBaseName() + u'_' + QString::number(n) + (suffix.isEmpty() ? QString() : u'.' + suffix);
        }
        used.insert(name.toLower());
        const QString path = QDir(batch.path()).filePath(name);
        QSaveFile file(path);
        // Without a commit QSaveFile leaves nothing under the final name, so a short write yields
        // no partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(attachment.bytes) != attachment.bytes.size() ||
            !file.commit()) {
            continue;
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        paths.append(path);
    }
    return paths;
}

std::shared_ptr<CouponWhatsAppShare> CouponWhatsAppShare::createDefault(AppScope &) {
    return std::make_shared<UnavailableWhatsAppShare>();
}

}  // namespace qv
