// The attachment list's rules: one row per file, the order, labels, the
// upload answer, the duplicate signature and which files may be opened.
#include "presentation/features/orders/state/order_attachments_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace order_attachments_rules_test {

using namespace qv::order_attachments;

namespace {

// Flattens each record to "name|url", so one list comparison checks both which records survived
// and their order. A missing field becomes empty text, which is why a record without a name shows
// up as "|same".
QStringList attachmentKeys(const QList<QJsonObject> &records) {
    QStringList out;
    for (const QJsonObject &r : records) {
        out.append(r.value(u"name"_s).toString() + u"|"_s + r.value(u"url"_s).toString());
    }
    return out;
}

}  // namespace

TEST(OrderAttachmentsRulesTest, RecordsOfOneFileCollapseIntoTheBestOne) {
    const QList<QJsonObject> records{
        {{u"name"_s, u"Foto.JPG"_s}, {u"url"_s, u"u1"_s}, {u"created_at"_s, u"2024-05-01T10:00:00"_s}},
        {{u"name"_s, u"foto.jpg"_s}, {u"url"_s, u"u2"_s}, {u"created_at"_s, u"2024-05-02T10:00:00"_s}},
        // url only (3 + date) against url and content link without date (5): the second wins.
        {{u"name"_s, u"nota.pdf"_s}, {u"url"_s, u"n1"_s}, {u"created_at"_s, u"2024-05-03T10:00:00"_s}},
        {{u"name"_s, u"nota.pdf"_s}, {u"url"_s, u"n2"_s}, {u"content_url"_s, u"c2"_s}},
        {{u"url"_s, u"same"_s}, {u"created_at"_s, u"2024-04-01 08:00:00"_s}},
        {{u"url"_s, u"same"_s}, {u"created_at"_s, u"2024-04-01 08:00:00"_s}, {u"size"_s, 10}},
        {{u"url"_s, u"same"_s}, {u"created_at"_s, u"2024-04-02 08:00:00"_s}},
        {{u"tipo"_s, u"pix"_s}, {u"created_at"_s, u"2030-01-01T00:00:00"_s}},
        {{u"name"_s, u"semdata.png"_s}},
    };
    // Nine records go in and five come out. Foto.JPG and foto.jpg count as one file because case
    // is ignored, and the later date wins. Records without a name are matched by url together with
    // date, so the third "same" keeps its own row. The pix record has neither name nor url and is
    // dropped, although its 2030 date would have put it first.
    const QList<QJsonObject> kept = dedupeAttachments(records);
    EXPECT_EQ(attachmentKeys(kept), (QStringList{u"foto.jpg|u2"_s, u"|same"_s, u"|same"_s, u"nota.pdf|n2"_s,
                                        u"semdata.png|"_s}));
    // Newest first, the blank-separated date read as a date and time; undated last.
    EXPECT_EQ(kept.at(1).value(u"created_at"_s).toString(), u"2024-04-02 08:00:00"_s);
    // Of the two "same" records with equal dates, the survivor is the one that also carries a
    // size.
    EXPECT_EQ(kept.at(2).value(u"size"_s).toInt(), 10);
    // QDateTime built from a date and a time is in local time, so the stored text has to be read
    // as local time as well for this to match.
    EXPECT_EQ(attachmentDate(kept.at(2)), QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
}

TEST(OrderAttachmentsRulesTest, LabelsKindsAndTypes) {
    EXPECT_EQ(tipoLabel(u"PIX"_s), u"PIX"_s);
    EXPECT_EQ(tipoLabel(u"nfe"_s), u"Nota Fiscal"_s);
    EXPECT_EQ(tipoLabel(u"termo"_s), u"Termo"_s);
    // A kind without a label of its own is shown in upper case instead of being hidden.
    EXPECT_EQ(tipoLabel(u"outro"_s), u"OUTRO"_s);
    EXPECT_EQ(tipoLabel(QString()), QString());
    // The MIME type alone is enough here, since the name "x" has no extension; the next row shows
    // the reverse, where only the extension decides.
    EXPECT_TRUE(isPdfAttachment({{u"mime_type"_s, u"Application/PDF"_s}}, u"x"_s));
    EXPECT_TRUE(isPdfAttachment({}, u"Termo.PDF"_s));
    EXPECT_FALSE(isPdfAttachment({}, u"foto.jpg"_s));
    EXPECT_TRUE(isImageName(u"a.WEBP"_s));
    EXPECT_FALSE(isImageName(u"a.gif"_s));
    EXPECT_EQ(mimeForFileName(u"x.PDF"_s), u"application/pdf"_s);
    EXPECT_EQ(mimeForFileName(u"x.png"_s), u"image/png"_s);
    // A name without an extension falls back to JPEG, so callers get a usable type even then.
    EXPECT_EQ(mimeForFileName(u"semextensao"_s), u"image/jpeg"_s);
    // QJsonValue::toString() would give empty text for the number 7, so text() has to convert
    // numbers itself, while null still reads as empty.
    EXPECT_EQ(text({{u"id"_s, 7}}, u"id"_s), u"7"_s);
    EXPECT_EQ(text({{u"id"_s, QJsonValue::Null}}, u"id"_s), QString());
}

TEST(OrderAttachmentsRulesTest, TheSignatureCoversTheWholeFileItsKindAndType) {
    QByteArray file(4096, 'a');
    QByteArray changedAtTheEnd = file;
    // The changed byte sits near the end and leaves the length alone, so a signature taken from
    // the leading bytes or the size would not notice it.
    changedAtTheEnd[4000] = 'b';
    const QString base = uploadSignature(file, u"application/pdf"_s, u"pix"_s);
    // A separately built array with equal bytes must give the same signature, otherwise a repeated
    // upload would not be recognised as a duplicate.
    EXPECT_EQ(base, uploadSignature(QByteArray(4096, 'a'), u"application/pdf"_s, u"pix"_s));
    EXPECT_NE(base, uploadSignature(changedAtTheEnd, u"application/pdf"_s, u"pix"_s));
    EXPECT_NE(base, uploadSignature(file, u"image/png"_s, u"pix"_s));
    EXPECT_NE(base, uploadSignature(file, u"application/pdf"_s, u"nfe"_s));
}

TEST(OrderAttachmentsRulesTest, AnUploadAnswerBecomesARecord) {
    // The record is taken out of the "attachment" object, its filename is trimmed and stored under
    // "name", and the kind passed by the caller fills the missing "tipo". A null size is left out,
    // not copied as null.
    const auto nested = attachmentFromUploadResponse(
        {{u"attachment"_s, QJsonObject{{u"filename"_s, u" f.pdf "_s}, {u"url"_s, u"http://x"_s},
                                        {u"size"_s, QJsonValue::Null}}}},
        u"local.pdf"_s, u"nfe"_s);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->value(u"name"_s).toString(), u"f.pdf"_s);
    EXPECT_EQ(nested->value(u"tipo"_s).toString(), u"nfe"_s);
    EXPECT_EQ(nested->value(u"url"_s).toString(), u"http://x"_s);
    EXPECT_FALSE(nested->contains(u"size"_s));
    // With no nested object and no name in the answer, the local file name stands in.
    const auto flat = attachmentFromUploadResponse({{u"ok"_s, true}}, u"local.pdf"_s, u"pix"_s);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->value(u"name"_s).toString(), u"local.pdf"_s);
    // A name that is present but blank gives no record at all; the local name replaces only a
    // missing one.
    EXPECT_FALSE(attachmentFromUploadResponse({{u"name"_s, u"  "_s}}, u"local.pdf"_s, u"pix"_s));
}

TEST(OrderAttachmentsRulesTest, OnlyDocumentsImagesAndWebLinksAreHandedOn) {
    for (const QString &name : {u"nota.xml"_s, u"planilha.XLSX"_s, u"foto.heic"_s, u"leia.txt"_s}) {
        EXPECT_TRUE(isSystemOpenableName(name)) << name.toStdString();
    }
    // The last extension decides, so x.pdf.js is refused despite the ".pdf" inside it, and a name
    // without an extension is refused too.
    for (const QString &name : {u"../../x.sh"_s, u"run.exe"_s, u"a.desktop"_s, u"semextensao"_s, u"x.pdf.js"_s}) {
        EXPECT_FALSE(isSystemOpenableName(name)) << name.toStdString();
    }
    // Folder parts are cut off, leaving a bare file name.
    EXPECT_EQ(downloadFileName(u"../../x.sh"_s), u"x.sh"_s);
    EXPECT_TRUE(isWebLink(u" https://drive.example.com/a "_s));
    EXPECT_TRUE(isWebLink(u"http://127.0.0.1:8080/x"_s));
    for (const QString &url : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"smb://host/x"_s, u"http://"_s}) {
        EXPECT_FALSE(isWebLink(url)) << url.toStdString();
    }
}

}  // namespace order_attachments_rules_test
