#pragma once

// The rules of an order's attachment list, without widgets: which records are
// the same file, their order, their labels and kinds, what an upload answer
// becomes, the duplicate-upload signature, where a downloaded file is written
// and which files the system may open.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::order_attachments {

// A value as text (a number or bool by its text form); empty when missing or null.
QString text(const QJsonObject &record, const QString &key);

std::optional<QDateTime> attachmentDate(const QJsonObject &record);
int attachmentScore(const QJsonObject &record);
// One record per file (same name, id, content link, or link and date), the
// best-scored (then the later) kept in its first place; newest first, undated last.
QList<QJsonObject> dedupeAttachments(const QList<QJsonObject> &records);

QString tipoLabel(const QString &tipo);
bool isPdfAttachment(const QJsonObject &record, const QString &name);
bool isImageName(const QString &name);
// The row's date: `created_at` only, local time, "dd/MM/yyyy HH:mm"; empty when none.
QString rowDate(const QJsonObject &record);
bool isOpenable(const QJsonObject &record);

// "pdf" → application/pdf, "png" → image/png, anything else image/jpeg.
QString mimeForFileName(const QString &fileName);
// The kind, the MIME type, the size and the SHA-256 of the whole file.
QString uploadSignature(const QByteArray &bytes, const QString &mime, const QString &tipo);
std::optional<QJsonObject> attachmentFromUploadResponse(const QJsonObject &answer, const QString &fileName,
                                                        const QString &tipo);

// The file types the system's own program may open from a download:
// documents and images (pdf, images, xml, txt, csv, office files).
bool isSystemOpenableName(const QString &name);
// The bare, safe name a download is written under ("anexo.bin" when empty).
QString downloadFileName(const QString &name);
// Only web links are handed to the browser.
bool isWebLink(const QString &url);

}  // namespace qv::order_attachments
