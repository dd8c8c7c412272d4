// The attachments sheet against the fake service: downloads written safely
// and opened only when harmless, links, uploads and their duplicate guard, a
// refused delete, and the list kept per unit.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/link_opener.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using AttachmentTexts = OrderAttachmentsSheetTexts;

namespace {

// Stands in for the platform opener: it keeps each URL in order and reports success, so a test can
// check both that a link was handed over and that nothing was.
class AttachmentLinkRecorder final : public LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        return true;
    }
    QCoro::Task<> compartilharTexto(QWidget *, TextoComArquivos) override { co_return; }
    QList<QUrl> urls;
};

class AttachmentFilePicker final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        // A copy: returning the member by name would move it out.
        std::optional<ArquivoEscolhido> picked = file;
        co_return picked;
    }
    // Left empty, the pick yields no file. Once set it is handed out again on every pick, which is
    // how the upload test offers the same name and bytes several times.
    std::optional<ArquivoEscolhido> file;
};

// The 77 here must match the order number passed in open(), or the sheet would ask for a path that
// has no scripted reply.
const QString kAttachmentsPath = u"/api/orders/77/attachments"_s;

class OrderAttachmentsSheetTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The session is stored before any sheet opens. The last test swaps in a second one and
        // checks that its token reaches the Authorization header.
        saveTestSession(u"tok-1"_s, u"qv-1"_s);
        opener = &putInScope<LinkOpener, AttachmentLinkRecorder>();
        picker = &putInScope<ArquivoPlataforma, AttachmentFilePicker>();
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        // Sheets left open by a test are closed with no result, and the events pumped afterwards
        // let the coroutines started by open() run on while the host and the fakes still exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Scripts the reply to the list request. Calling it again changes what later loads receive,
    // which the last test uses to give the second unit an empty list.
    void serve(QList<QJsonObject> records) {
        QJsonArray list;
        for (const QJsonObject &r : records) {
            list.append(r);
        }
        service.on(u"GET"_s, kAttachmentsPath, FakeReply::json(QJsonObject{{u"attachments"_s, list}}));
    }

    // Starts the sheet without awaiting its coroutine, then polls the visible routes until one
    // holds an OrderAttachmentsSheet. The result is null if none shows up in time. The list may
    // still be loading on return, so tests wait on loading() or attachments() before touching
    // rows.
    OrderAttachmentsSheet *open(bool canAdd = true, bool canDelete = true) {
        spawn(showOrderAttachmentsSheet(&host, {.orderNumber = u"77"_s, .canAdd = canAdd, .canDelete = canDelete}));
        OrderAttachmentsSheet *sheet = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *s = qobject_cast<OrderAttachmentsSheet *>(route->content())) {
                    sheet = s;
                    return true;
                }
            }
            return false;
        });
        return sheet;
    }

    // All rows share one object name, so the attachmentName property tells them apart. It is
    // compared with the name exactly as the service sent it, "../../x.sh" included. Returns null
    // when no row matches or the row lacks that button.
    QAbstractButton *rowButton(OrderAttachmentsSheet *sheet, const QString &name, const char *objectName) {
        for (QWidget *row : sheet->findChildren<QWidget *>(u"orderAttachmentRow"_s)) {
            if (row->property("attachmentName").toString() == name) {
                if (auto *button = row->findChild<QAbstractButton *>(QString::fromLatin1(objectName))) {
                    return button;
                }
            }
        }
        return nullptr;
    }

    // Answers the two dialogs of an upload in their order: first the kind, then the origin. The
    // second is recognised by the label of the button clicked in it. A failed ASSERT leaves this
    // helper only, not the test that called it.
    void chooseUpload(const QString &tipoLabel) {
        QuarvDialogRoute *tipo = waitForRoute(AttachmentTexts::kPickTipoTitle);
        ASSERT_TRUE(tipo);
        click(findButton(tipo, tipoLabel));
        QuarvDialogRoute *origem = waitForRoute(AttachmentTexts::kOrigemFile);
        ASSERT_TRUE(origem);
        click(findButton(origem, AttachmentTexts::kOrigemFile));
    }

    QWidget host;
    AttachmentLinkRecorder *opener = nullptr;
    AttachmentFilePicker *picker = nullptr;
};

}  // namespace

TEST_F(OrderAttachmentsSheetTest, ADownloadIsWrittenInsideThePrivateFolderAndOpenedOnlyWhenHarmless) {
    serve({{{u"name"_s, u"../../x.sh"_s}, {u"tipo"_s, u"pix"_s}},
           {{u"name"_s, u"nota.xml"_s}, {u"tipo"_s, u"nfe"_s}}});
    // Both rows receive the same script bytes, so the different outcomes below come from the file
    // names and not from the content.
    service.on(u"GET"_s, kAttachmentsPath + u"/content"_s, FakeReply::text("#!/bin/sh\necho pwned\n", 200,
                                                                "application/octet-stream"));
    OrderAttachmentsSheet *sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading() && sheet->attachments().size() == 2; }));

    clickThroughWindow(rowButton(sheet, u"../../x.sh"_s, "orderAttachmentOpen"));
    // The snack marks the end of the attempt; checking for no opened URLs before it would prove
    // nothing.
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kOpenFailed));
    EXPECT_TRUE(opener->urls.isEmpty());
    // The service still gets the full original name, because that is how it finds the attachment.
    // Only the local file name is reduced.
    EXPECT_EQ(service.lastRequest(u"GET"_s, kAttachmentsPath + u"/content"_s).query.queryItemValue(u"name"_s, QUrl::FullyDecoded),
              u"../../x.sh"_s);
    // Canonical on both sides: with a symbolic link in the temporary path, the prefix comparison
    // below would otherwise fail for a file that is in the right place.
    const QString folder = QDir(OrderAttachmentsSheet::downloadFolder()).canonicalPath();
    QStringList written;
    QDirIterator it(folder, {u"x.sh"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        written.append(QFileInfo(it.next()).canonicalFilePath());
    }
    ASSERT_EQ(written.size(), 1);
    // The added slash matters: without it a sibling such as "/tmp/ab/x.sh" would pass as being
    // inside "/tmp/a".
    EXPECT_TRUE(written.first().startsWith(folder + u"/"_s));
    EXPECT_FALSE(QFileInfo(written.first()).isExecutable());
    // Followed literally, the name climbs two levels: from "/a/b/c" it would land at "/a/x.sh".
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"../../x.sh"_s)));

    clickThroughWindow(rowButton(sheet, u"nota.xml"_s, "orderAttachmentOpen"));
    ASSERT_TRUE(waitUntil([&] { return opener->urls.size() == 1; }));
    EXPECT_TRUE(opener->urls.first().isLocalFile());
    EXPECT_TRUE(opener->urls.first().toLocalFile().startsWith(folder));
    EXPECT_TRUE(opener->urls.first().toLocalFile().endsWith(u"/nota.xml"_s));
}

TEST_F(OrderAttachmentsSheetTest, OnlyWebLinksAreHandedToTheBrowser) {
    serve({{{u"name"_s, u"recibo"_s}, {u"url"_s, u"file:///etc/passwd"_s}},
           {{u"name"_s, u"web"_s}, {u"url"_s, service.baseUrl() + u"/publico/web"_s}}});
    // Nothing comes from the service: the sheet falls back on the links.
    service.on(u"GET"_s, kAttachmentsPath + u"/content"_s, FakeReply::empty(404));
    // The link itself also answers 404, so there is no content to save from either address and
    // handing the link to the opener is what remains.
    service.on(u"GET"_s, u"/publico/web"_s, FakeReply::empty(404));
    OrderAttachmentsSheet *sheet = open();
    ASSERT_TRUE(waitUntil([&] { return sheet->attachments().size() == 2; }));
    clickThroughWindow(rowButton(sheet, u"recibo"_s, "orderAttachmentOpen"));
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kLinkFailed));
    EXPECT_TRUE(opener->urls.isEmpty());
    clickThroughWindow(rowButton(sheet, u"web"_s, "orderAttachmentOpen"));
    ASSERT_TRUE(waitUntil([&] { return opener->urls.size() == 1; }));
    EXPECT_EQ(opener->urls.first().scheme(), u"http"_s);
}

TEST_F(OrderAttachmentsSheetTest, ARefusedUploadIsSentAgainButASuccessfulOneIsNotRepeated) {
    serve({});
    int posts = 0;
    service.on(u"POST"_s, kAttachmentsPath, [&](const RecordedRequest &) {
        ++posts;
        // Only the first post is refused; every later one is accepted, so the counter also tells
        // which attempt reached the service.
        return posts == 1 ? FakeReply::json(QJsonObject{{u"error"_s, u"arquivo recusado"_s}}, 400)
                          : FakeReply::json(QJsonObject{{u"name"_s, u"comprovante.pdf"_s}, {u"tipo"_s, u"pix"_s}},
                                            201);
    });
    picker->file = ArquivoEscolhido{.nomeArquivo = u"comprovante.pdf"_s, .bytes = "%PDF-1.4 comprovante"};
    OrderAttachmentsSheet *sheet = open();
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading(); }));
    auto *add = sheet->findChild<QAbstractButton *>(u"orderAttachmentsAdd"_s);

    clickThroughWindow(add);
    chooseUpload(AttachmentTexts::kTipoPix);
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kUploadFailed));
    // The snack alone does not show that the upload has ended, so the flag is awaited before the
    // next click.
    ASSERT_TRUE(waitUntil([&] { return !sheet->uploading(); }));

    clickThroughWindow(add);
    chooseUpload(AttachmentTexts::kTipoPix);
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kUploaded))
        << "posts=" << posts << " last=" << (lastFeedback() ? lastFeedback()->message.toStdString() : "-")
        << " routes=" << visibleRoutes().size() << " uploading=" << sheet->uploading();
    // One refused and one accepted: the refused file was not remembered as already sent.
    EXPECT_EQ(posts, 2);
    ASSERT_TRUE(waitUntil([&] { return !sheet->uploading(); }));
    // 19 is the length of "multipart/form-data"; the boundary parameter that follows varies and is
    // left out.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kAttachmentsPath).header("Content-Type").left(19), "multipart/form-data");

    clickThroughWindow(add);
    chooseUpload(AttachmentTexts::kTipoPix);
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kDuplicate));
    // Still 2, so the duplicate was stopped before any request went out.
    EXPECT_EQ(posts, 2);

    // The other kind is another upload.
    ASSERT_TRUE(waitUntil([&] { return !sheet->uploading(); }));
    clickThroughWindow(add);
    chooseUpload(AttachmentTexts::kTipoNfe);
    ASSERT_TRUE(waitUntil([&] { return posts == 3; }));
}

TEST_F(OrderAttachmentsSheetTest, ARefusedDeletePutsTheRowBack) {
    serve({{{u"name"_s, u"pix.png"_s}, {u"tipo"_s, u"pix"_s}}});
    service.hold(kAttachmentsPath);
    OrderAttachmentsSheet *sheet = open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAttachmentsPath) == 1; }));
    service.release(kAttachmentsPath);
    ASSERT_TRUE(waitUntil([&] { return sheet->attachments().size() == 1; }));
    service.on(u"DELETE"_s, kAttachmentsPath, FakeReply::json(QJsonObject{{u"error"_s, u"nao"_s}}, 403));
    // Holding the DELETE reply opens a gap between the click and the refusal, in which the list
    // can be seen without the row.
    service.hold(kAttachmentsPath);
    clickThroughWindow(rowButton(sheet, u"pix.png"_s, "orderAttachmentDelete"));
    QuarvDialogRoute *confirm = waitForRoute(u"Deseja excluir o arquivo \"pix.png\"?"_s);
    ASSERT_TRUE(confirm);
    click(findButton(confirm, AttachmentTexts::kDeleteConfirm));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAttachmentsPath) == 1; }));
    EXPECT_TRUE(sheet->attachments().isEmpty()) << "removed at once";
    EXPECT_EQ(service.held(kAttachmentsPath).first().query.queryItemValue(u"name"_s, QUrl::FullyDecoded), u"pix.png"_s);
    service.release(kAttachmentsPath);
    ASSERT_TRUE(waitForSnack(AttachmentTexts::kDeleteFailed));
    ASSERT_EQ(sheet->attachments().size(), 1);
    // The shared cache must get the row back too, otherwise reopening order 77 would start from a
    // list without it.
    EXPECT_EQ(OrderAttachmentsCache::current().list(u"77"_s).size(), 1);
}

TEST_F(OrderAttachmentsSheetTest, AnotherUnitNeverSeesTheListOfTheSameOrderNumber) {
    serve({{{u"name"_s, u"unidade1.pdf"_s}}});
    OrderAttachmentsSheet *first = open();
    ASSERT_TRUE(waitUntil([&] { return first->attachments().size() == 1; }));
    // The old sheet has to go first, since open() returns the first one it finds among the visible
    // routes.
    visibleRoutes().first()->closeWith(std::nullopt);
    pumpEvents();

    // The same unit opens at once with the list it saw, and refreshes quietly.
    service.hold(kAttachmentsPath);
    OrderAttachmentsSheet *again = open();
    // The reply is on hold, so a filled list at this point can only come from the cache.
    EXPECT_FALSE(again->loading());
    EXPECT_EQ(again->attachments().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAttachmentsPath) == 1; }));
    service.release(kAttachmentsPath);
    visibleRoutes().first()->closeWith(std::nullopt);
    pumpEvents();

    saveTestSession(u"tok-2"_s, u"qv-2"_s);
    AppScope::root().renewSession();
    // The second unit has no attachments, so any row seen from here on would be the first unit's.
    serve({});
    service.hold(kAttachmentsPath);
    OrderAttachmentsSheet *other = open();
    // Same order number, other session: the sheet must start as loading and empty rather than from
    // the cached list, and stay empty once the reply arrives.
    EXPECT_TRUE(other->loading());
    EXPECT_TRUE(other->attachments().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAttachmentsPath) == 1; }));
    EXPECT_EQ(service.held(kAttachmentsPath).first().header("Authorization"), "Bearer tok-2");
    service.release(kAttachmentsPath);
    ASSERT_TRUE(waitUntil([&] { return !other->loading(); }));
    EXPECT_TRUE(other->attachments().isEmpty());
    EXPECT_TRUE(findLabel(other, AttachmentTexts::kEmpty));
}
