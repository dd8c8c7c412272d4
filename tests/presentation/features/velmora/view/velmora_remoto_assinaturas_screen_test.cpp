// The remote documents page against the seeded yard's documents on the fake
// service: the list and its request, the chips, a failed load, the detail
// sheet and its actions (code, PDF preview, hand-over, cancellation), who is
// offered "Novo documento", and a document created through the dialog.
#include "scripted_path_picker.h"
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "seeded_yard_velmora_remoto.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "infrastructure/velmora/velmora_remote_client.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/navigation/router.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/features/velmora/widgets/velmora_remoto_novo_documento_dialog.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/form_text_field.h"
#include "test_environment.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "utils/access/permission_service.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using RemotoTexts = VelmoraRemotoAssinaturasTexts;

const QString kRemotoLista = u"/api/velmora/remoto"_s;

// Without an action this is the path of the record itself; with one, say 103 and "pdf", it gives
// "/api/velmora/remoto/103/pdf".
QString remotoPath(qint64 id, const QString &action = {}) {
    return kRemotoLista + u"/"_s + QString::number(id) + (action.isEmpty() ? QString() : u"/"_s + action);
}

// Signs a user in with the permission set a login would load.
void remotoSignIn(const QString &privilegio, const QStringList &permissions, qint64 userId = 7,
                  const QString &fullName = u"Joana Lima"_s) {
    // The permissions are set before the state, so whatever reacts to the change of user already
    // finds the new user's rights and not those of the one before.
    permissionServiceProvider().setFromLogin(false, permissions, true, privilegio);
    UserAccount account;
    account.userId = userId;
    account.usuarioLogin = u"joana"_s;
    account.fullName = fullName;
    account.privilegio = privilegio;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
}

// The page as the settings hub's "Assinaturas remotas" card builds it, with
// the preview page it hands in for the signed PDFs.
VelmoraRemotoAssinaturasScreen *remotoPageFromHub() {
    // Searches by title and casts to the page's class. A card that is gone, or that builds
    // something else, gives nullptr, which the callers check.
    for (const SettingsHubTarget &target : settingsHubOperationsTargets(false)) {
        if (target.title == RemotoTexts::kTitulo && target.screen) {
            return qobject_cast<VelmoraRemotoAssinaturasScreen *>(target.screen());
        }
    }
    return nullptr;
}

class VelmoraRemotoScreenTest : public ServiceTestFixture {
protected:
    // Session, documents and user are in place before a test opens the page, because the page
    // starts its first load by itself. The base set-up comes first, and a fatal failure there ends
    // this one instead of running on without a service.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-r"_s, u"qv-1005"_s, u"api-key-secreta"_s);
        seedYardVelmoraRemoto(service);
        remotoSignIn(u"master"_s, {});
    }

    // Dialogs still open are closed with no answer while the window and its page exist; the window
    // goes after that, and the last pump handles the events both steps have queued.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
    }

    // The page as the first page of a window with a router (the preview is
    // pushed over it), its first load done.
    VelmoraRemotoAssinaturasScreen *open() {
        // The window is held by the unique_ptr, while screen is a plain pointer used alongside it.
        // A test that needs another user or another reply for the first load has to arrange it
        // before calling this, since the load is over when it returns.
        screen = remotoPageFromHub();
        EXPECT_TRUE(screen);
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
        return screen;
    }

    // Leaves out hidden cards, so what comes back is the list as the user sees it under the
    // current filter. cardIds() relies on its order to check the order of the rows.
    QList<QPushButton *> cards() const {
        QList<QPushButton *> shown;
        for (QPushButton *card : screen->findChildren<QPushButton *>(u"velmoraRemotoCartao"_s)) {
            if (card->isVisible()) {
                shown.append(card);
            }
        }
        return shown;
    }
    // The card whose record's id reads so ("" for the row without one).
    QPushButton *card(const QString &id) const {
        // A null and an empty QString compare equal, so card(QString()) finds the row that has no
        // id.
        for (QPushButton *c : cards()) {
            if (c->property("documentoId").toString() == id) {
                return c;
            }
        }
        return nullptr;
    }
    QStringList cardIds() const {
        QStringList ids;
        for (QPushButton *c : cards()) {
            ids.append(c->property("documentoId").toString());
        }
        return ids;
    }
    static QString childText(QWidget *root, const char *objectName) {
        auto *label = root ? root->findChild<QLabel *>(QString::fromLatin1(objectName)) : nullptr;
        return label ? label->text() : u"<none>"_s;
    }
    QAbstractButton *chip(const QString &key) const {
        for (QPushButton *c : screen->findChildren<QPushButton *>(u"velmoraRemotoFiltro"_s)) {
            if (c->property("filtro").toString() == key) {
                return c;
            }
        }
        return nullptr;
    }
    // "Atualizar", and the load it starts.
    void reload() {
        auto *refresh = screen->findChild<QToolButton *>(u"velmoraRemotoAtualizar"_s);
        ASSERT_TRUE(refresh);
        ASSERT_TRUE(refresh->isEnabled());
        // The spy is connected before the click; connected after it, a load that ends quickly
        // could be missed and the wait would run out.
        QSignalSpy loaded(screen, &VelmoraRemotoAssinaturasScreen::carregado);
        clickThroughWindow(refresh);
        // Checked straight after the click: the load has begun and the button is disabled, so a
        // second load cannot be started from it until the first one ends.
        EXPECT_TRUE(screen->isLoading());
        EXPECT_FALSE(refresh->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
        EXPECT_TRUE(refresh->isEnabled());
    }

    // The detail sheet's content while it is open.
    static QWidget *openSheet() {
        // Looks through the visible dialogs only, so a sheet that is on its way out no longer
        // counts as open.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (QWidget *sheet = route->findChild<QWidget *>(u"velmoraRemotoDetalhe"_s)) {
                return sheet;
            }
        }
        return nullptr;
    }
    // Taps the row and waits for its detail sheet.
    QWidget *openDetail(const QString &id) {
        QPushButton *row = card(id);
        EXPECT_TRUE(row) << id.toStdString();
        // This function returns a value, and gtest's ASSERT macros need a void one, so a missing
        // row is recorded and then left by hand.
        if (!row) {
            return nullptr;
        }
        // The click is sent through the window at the row's position, so a row further down has to
        // be scrolled into view first.
        scrollIntoView(row);
        clickThroughWindow(row);
        QWidget *sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (sheet = openSheet()) != nullptr; })) << id.toStdString();
        pumpEvents();
        return sheet;
    }
    // A null result carries meaning in the tests: the sheet does not offer that action. A null
    // sheet gives the same, so callers check the sheet first.
    static QAbstractButton *sheetButton(QWidget *sheet, const char *objectName) {
        return sheet ? sheet->findChild<QAbstractButton *>(QString::fromLatin1(objectName)) : nullptr;
    }
    void closeSheet() {
        // Closing may delete the sheet while the wait is still polling. The QPointer turns null in
        // that case, and either outcome counts as closed.
        QPointer<QWidget> sheet = openSheet();
        ASSERT_TRUE(sheet);
        pressEscape(QuarvDialogRoute::enclosing(sheet));
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
        pumpEvents();
    }

    PdfPreviewScreen *preview() const { return window->findChild<PdfPreviewScreen *>(); }

    VelmoraRemotoAssinaturasScreen *screen = nullptr;
    std::unique_ptr<RoutedWindow> window;
};

}  // namespace

TEST_F(VelmoraRemotoScreenTest, TheListAsksForFiftyWithTheSessionAndShowsEachRow) {
    open();
    // The recorded request is checked down to its headers: the client code travels both in the
    // query and in a header, and the token in two headers.
    const RecordedRequest get = service.lastRequest(u"GET"_s, kRemotoLista);
    EXPECT_EQ(get.query.queryItemValue(u"limit"_s), u"50"_s);
    EXPECT_EQ(get.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);
    EXPECT_EQ(get.header("Authorization"), "Bearer tok-r");
    EXPECT_EQ(get.header("X-Session-Token"), "tok-r");
    EXPECT_EQ(get.header("X-Codigo-Cliente"), "qv-1005");
    // The session saved in SetUp holds an API key, yet this request must carry neither the key nor
    // a signature.
    EXPECT_FALSE(get.hasHeader("X-Sign"));
    EXPECT_FALSE(get.hasHeader("X-API-KEY"));

    // In the order received, the row without an id too.
    EXPECT_EQ(cardIds(), (QStringList{u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s, u"106"_s, u"107"_s, u"108"_s,
                                      QString()}));
    struct Row {
        QString id;
        QString titulo;
        QString subtitulo;
        QColor seta;
    };
    // Fully opaque (alpha FF). The signed colour is compared as this fixed value, while the others
    // are read from the current theme.
    const QColor green = QColor::fromRgba(0xFF388E3C);
    const Row rows[] = {
        {u"101"_s, u"Termo de responsabilidade - Ana Souza"_s, u"K7Q2MX · Aguardando · 10/03/2025 09:15"_s,
         AppColors::current().primary},
        {u"102"_s, u"Recibo de compra 4587"_s, u"P4ZT8W · Em uso · 09/03/2025 16:40"_s, AppColors::current().primary},
        {u"103"_s, u"Venda de materiais - Recicla SA"_s, u"B9H3RD · Assinado · 08/03/2025 13:30"_s, green},
        {u"104"_s, u"Termo de carga 88"_s, u"M2V6LC · Assinado · 07/03/2025 10:05"_s, green},
        {u"106"_s, u"Termo de responsabilidade - Jose"_s, u"R3D7KE · Expirado · 05/03/2025 11:20"_s,
         AppColors::current().error},
        {u"107"_s, u"Recibo cancelado"_s, u"W8C4PJ · Cancelado · 04/03/2025 15:45"_s, AppColors::current().error},
        // No title, no code, its own status, a date that does not parse.
        {u"108"_s, u"Documento"_s, u"revisao"_s, AppColors::current().onSurfaceVariant},
    };
    // Each card is found by its id and not by its position; the order was checked above. Record
    // 108 shows the fallbacks together: the default title and a subtitle made of the status alone.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        QPushButton *c = card(row.id);
        ASSERT_TRUE(c);
        EXPECT_EQ(childText(c, "velmoraRemotoCartaoTitulo"), row.titulo);
        EXPECT_EQ(childText(c, "velmoraRemotoCartaoSubtitulo"), row.subtitulo);
        // The arrow's colour is read from a property of the label, which spares the test from
        // comparing painted pixels.
        EXPECT_EQ(c->findChild<QLabel *>(u"velmoraRemotoCartaoSeta"_s)->property("cor").value<QColor>(), row.seta);
    }

    auto *refresh = screen->findChild<QToolButton *>(u"velmoraRemotoAtualizar"_s);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->toolTip(), RemotoTexts::kAtualizar);
    EXPECT_TRUE(findLabel(screen, RemotoTexts::kDica));
    // Searched inside the title bar and not in the whole page, so a bell placed elsewhere would
    // not pass.
    EXPECT_TRUE(screen->findChild<QWidget *>(u"velmoraRemotoTitleBar"_s)->findChild<NotificationBell *>());
    EXPECT_TRUE(screen->findChild<QPushButton *>(u"velmoraRemotoNovoDocumento"_s)->isVisible());
}

TEST_F(VelmoraRemotoScreenTest, TheChipsFilterByTheStatusInLowerCaseAndSurviveAReload) {
    open();
    struct Case {
        QString chave;
        QStringList ids;
    };
    // The row without an id is a waiting one and must be filtered like the rest. "assinado" also
    // brings up 104, whose status is written in other letters, as the detail test relies on.
    const Case cases[] = {
        {u"aguardando"_s, {u"101"_s, QString()}},
        {u"em_uso"_s, {u"102"_s}},
        {u"assinado"_s, {u"103"_s, u"104"_s, u"105"_s}},
        {u"expirado"_s, {u"106"_s}},
        {u"cancelado"_s, {u"107"_s}},
        {u"todos"_s, {u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s, u"106"_s, u"107"_s, u"108"_s, QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chave.toStdString());
        QAbstractButton *button = chip(c.chave);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
        ASSERT_TRUE(waitUntil([&] { return screen->filtro() == c.chave; }));
        EXPECT_EQ(cardIds(), c.ids);
        // Goes through the chips one by one: the one clicked is checked and the others are not, so
        // the chips exclude each other.
        for (QPushButton *other : screen->findChildren<QPushButton *>(u"velmoraRemotoFiltro"_s)) {
            EXPECT_EQ(other->isChecked(), other == button);
        }
    }

    // Leaves "assinado" selected on purpose; the reload that follows must keep both the choice and
    // the rows it lets through.
    clickThroughWindow(chip(u"assinado"_s));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_EQ(screen->filtro(), u"assinado"_s);
    EXPECT_EQ(cardIds(), (QStringList{u"103"_s, u"104"_s, u"105"_s}));

    // A filter nothing passes, and an empty list, say so.
    service.on(u"GET"_s, kRemotoLista,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{yardVelmoraRemotos().at(0)}}}));
    // The service now sends record 101 alone, which is waiting, while the filter still asks for
    // signed ones. Nothing passes, and the page shows the same text as for a list that is really
    // empty.
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(findLabel(screen, RemotoTexts::kVazio));
    clickThroughWindow(chip(u"todos"_s));
    // Read right after the click, without waiting for a load: changing the chip filters the
    // records already held.
    EXPECT_EQ(cardIds(), QStringList{u"101"_s});
    service.on(u"GET"_s, kRemotoLista, FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_TRUE(findLabel(screen, RemotoTexts::kVazio));
}

TEST_F(VelmoraRemotoScreenTest, AFailedLoadKeepsTheEarlierRowsUnderTheErrorText) {
    open();
    auto *erro = screen->findChild<QLabel *>(u"velmoraRemotoErro"_s);
    ASSERT_TRUE(erro);
    EXPECT_FALSE(erro->isVisible());

    // A 500 with an empty body gives the page no words of its own to show, so the general text for
    // a failed load is expected.
    service.on(u"GET"_s, kRemotoLista, FakeReply::json(QJsonObject{}, 500));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_TRUE(erro->isVisible());
    EXPECT_EQ(erro->text(), VelmoraRemotoFalhas::carregar());
    // Nine rows: 101 to 108 and the one without an id. A failed load must not clear what an
    // earlier one brought.
    EXPECT_EQ(cards().size(), 9);
    // Under the chips, above the list.
    EXPECT_LT(erro->mapTo(screen, QPoint(0, 0)).y(), cards().first()->mapTo(screen, QPoint(0, 0)).y());

    // The service's own words when it gives them.
    service.on(u"GET"_s, kRemotoLista,
               FakeReply::json(QJsonObject{{u"message"_s, u"Servico de assinatura em manutencao."_s}}, 503));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_EQ(erro->text(), u"Servico de assinatura em manutencao."_s);
    EXPECT_EQ(cards().size(), 9);

    // Seeding again puts the working replies back in place of the failing one. The next good load
    // has to take the error text away.
    seedYardVelmoraRemoto(service);
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_FALSE(erro->isVisible());
    EXPECT_EQ(cards().size(), 9);
}

TEST_F(VelmoraRemotoScreenTest, ARowWithoutAnIdDoesNothing) {
    open();
    QPushButton *semId = card(QString());
    ASSERT_TRUE(semId);
    scrollIntoView(semId);
    clickThroughWindow(semId);
    // The next tap opens its own sheet: the one before opened none and asked nothing.
    QWidget *sheet = openDetail(u"106"_s);
    ASSERT_TRUE(sheet);
    // One dialog in total. Had the row without an id opened a sheet too, there would be two of
    // them here.
    EXPECT_EQ(visibleRoutes().size(), 1);
    EXPECT_EQ(sheet->property("documentoId").toLongLong(), 106);
    int detailGets = 0;
    for (const RecordedRequest &request : service.requests()) {
        // The slash after the list's path keeps the list's own requests out of the count, which
        // must show the single read for 106.
        if (request.method == u"GET"_s && request.path.startsWith(kRemotoLista + u"/"_s)) {
            ++detailGets;
            EXPECT_EQ(request.path, remotoPath(106));
        }
    }
    EXPECT_EQ(detailGets, 1);
}

TEST_F(VelmoraRemotoScreenTest, TheDetailOffersWhatEachStatusAllows) {
    open();
    struct Case {
        QString id;
        QString status;
        QString codigo;
        bool podeCopiar;
        bool pdf;
        bool cancelar;
    };
    // The columns are independent: 104 and 105 carry the signed label without offering the PDF,
    // for different reasons, and 108 has no code, so it shows a dash and its copy button is
    // disabled.
    const Case cases[] = {
        {u"101"_s, u"Aguardando"_s, u"K7Q2MX"_s, true, false, true},
        {u"102"_s, u"Em uso"_s, u"P4ZT8W"_s, true, false, true},
        {u"103"_s, u"Assinado"_s, u"B9H3RD"_s, true, true, false},
        // Labelled as signed, but only the exact status offers the PDF.
        {u"104"_s, u"Assinado"_s, u"M2V6LC"_s, true, false, false},
        // Signed without a PDF.
        {u"105"_s, u"Assinado"_s, u"T5N8QA"_s, true, false, false},
        {u"106"_s, u"Expirado"_s, u"R3D7KE"_s, true, false, false},
        {u"107"_s, u"Cancelado"_s, u"W8C4PJ"_s, true, false, false},
        {u"108"_s, u"revisao"_s, u"—"_s, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        QWidget *sheet = openDetail(c.id);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheStatus"), c.status);
        EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheCodigo"), c.codigo);
        QAbstractButton *copiar = sheetButton(sheet, "velmoraRemotoCopiar");
        ASSERT_TRUE(copiar);
        EXPECT_EQ(copiar->isEnabled(), c.podeCopiar);
        // A withheld action is absent from the sheet, not disabled, which is why these compare
        // with nullptr. The copy button is the exception: it is there each time and only its
        // enabled state changes.
        EXPECT_EQ(sheetButton(sheet, "velmoraRemotoAbrirPdf") != nullptr, c.pdf);
        EXPECT_EQ(sheetButton(sheet, "velmoraRemotoBaixarPdf") != nullptr, c.pdf);
        EXPECT_EQ(sheetButton(sheet, "velmoraRemotoCancelar") != nullptr, c.cancelar);
        // Opening the sheet reads the record from the service once per document, although the list
        // already holds a copy.
        EXPECT_EQ(service.count(u"GET"_s, remotoPath(c.id.toLongLong())), 1);
        ASSERT_NO_FATAL_FAILURE(closeSheet());
    }

    // A waiting document written in capitals looks waiting but cannot be cancelled.
    QJsonObject emCaixaAlta = yardVelmoraRemotos().at(0);
    emCaixaAlta.insert(u"status"_s, u"AGUARDANDO"_s);
    service.on(u"GET"_s, remotoPath(101), FakeReply::json(QJsonObject{{u"documento"_s, emCaixaAlta}}));
    QWidget *sheet = openDetail(u"101"_s);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheStatus"), u"Aguardando"_s);
    EXPECT_FALSE(sheetButton(sheet, "velmoraRemotoCancelar"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    // The signer and the signing time as received.
    sheet = openDetail(u"103"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheTitulo"), u"Venda de materiais - Recicla SA"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheAssinante"), u"Assinante: Carlos Lima"_s);
    // The signing time is shown exactly as the service wrote it, unlike the creation date in the
    // list, which is reformatted.
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheAssinadoEm"), u"Assinado em: 2025-03-08T14:02:00"_s);
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    sheet = openDetail(u"101"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheAssinante"), u"<none>"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheAssinadoEm"), u"<none>"_s);
}

TEST_F(VelmoraRemotoScreenTest, TheDetailReadsTheFetchedRecordAndFallsBackSilentlyToTheRow) {
    open();
    // The service now has the document signed, with its PDF: the detail follows it.
    QJsonObject agora = yardVelmoraRemotos().at(1);
    // The list loaded earlier still has 102 in use. Changing only the detail reply makes the two
    // disagree, so each check below tells which of them the sheet reads.
    agora.insert(u"status"_s, u"assinado"_s);
    agora.insert(u"temPdf"_s, true);
    agora.insert(u"assinanteNome"_s, u"Rui Campos"_s);
    service.on(u"GET"_s, remotoPath(102), FakeReply::json(QJsonObject{{u"documento"_s, agora}}));
    QWidget *sheet = openDetail(u"102"_s);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheStatus"), u"Assinado"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheAssinante"), u"Assinante: Rui Campos"_s);
    EXPECT_TRUE(sheetButton(sheet, "velmoraRemotoAbrirPdf"));
    EXPECT_FALSE(sheetButton(sheet, "velmoraRemotoCancelar"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    // A failed read: the row's own record, without a message.
    service.on(u"GET"_s, remotoPath(101), FakeReply::json(QJsonObject{{u"message"_s, u"falhou"_s}}, 500));
    sheet = openDetail(u"101"_s);
    ASSERT_TRUE(sheet);
    // Shows that the read was really tried and failed. Without this, a sheet that never asked the
    // service would pass the checks on the row's data too.
    EXPECT_EQ(service.count(u"GET"_s, remotoPath(101)), 1);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheTitulo"), u"Termo de responsabilidade - Ana Souza"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheStatus"), u"Aguardando"_s);
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheCodigo"), u"K7Q2MX"_s);
    EXPECT_TRUE(sheetButton(sheet, "velmoraRemotoCancelar"));
    EXPECT_FALSE(lastFeedback());
}

TEST_F(VelmoraRemotoScreenTest, CopyingTheCodePutsItOnTheClipboardAndKeepsTheSheet) {
    open();
    // Emptied first, so that text left by an earlier test cannot pass for the copied code.
    QGuiApplication::clipboard()->clear();
    QWidget *sheet = openDetail(u"102"_s);
    ASSERT_TRUE(sheet);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoCopiar"));
    ASSERT_TRUE(waitForSnack(RemotoTexts::kCodigoCopiado));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // The code under the older key, as shown.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"P4ZT8W"_s);
    // The same widget as before and not just some sheet: copying neither closes nor rebuilds it.
    EXPECT_EQ(openSheet(), sheet);
}

TEST_F(VelmoraRemotoScreenTest, OpeningThePdfShowsTheServicesBytesOnThePreviewPage) {
    // The last check reads the PDF with an outside tool. Where that is not installed the whole
    // test is skipped and reported as such.
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    open();
    QWidget *sheet = openDetail(u"103"_s);
    ASSERT_TRUE(sheet);
    // Held through a QPointer because the sheet closes before the preview appears and may be
    // deleted during the wait.
    QPointer<QWidget> held(sheet);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoAbrirPdf"));
    ASSERT_TRUE(waitUntil([&] { return !held || !held->isVisible(); }));
    PdfPreviewScreen *page = nullptr;
    // Waits for the page and for its bytes, since the page can exist before the PDF has reached
    // it.
    ASSERT_TRUE(waitUntil([&] { return (page = preview()) != nullptr && !page->currentPdf().isEmpty(); }));
    EXPECT_EQ(page->mode(), PdfPreviewScreen::Mode::document);
    EXPECT_EQ(page->currentPdf(), yardVelmoraRemotoPdf(103));
    EXPECT_EQ(childText(page, "pdfPreviewTitle"), u"Venda de materiais - Recicla SA"_s);
    EXPECT_EQ(service.count(u"GET"_s, remotoPath(103, u"pdf"_s)), 1);
    // The PDF is fetched with the session's token like the other requests, and the count above
    // shows that it was fetched once.
    EXPECT_EQ(service.lastRequest(u"GET"_s, remotoPath(103, u"pdf"_s)).header("X-Session-Token"), "tok-r");

    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"mostrado.pdf"_s, page->currentPdf());
    // Reads the bytes the page holds with an independent program, so the check does not rest on
    // the byte comparison alone: the text for 103 must come out of them.
    const std::optional<QString> text = PdfTools::text(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(yardVelmoraRemotoPdfLine(103))) << text->toStdString();
}

TEST_F(VelmoraRemotoScreenTest, APdfThatCannotBeReadIsAMessage) {
    open();
    // Replaces the platform's file dialog with one that records what it is offered, so a test can
    // tell whether the save dialog was reached.
    ScriptedSavePicker &picker = putInScope<ArquivoPlataforma, ScriptedSavePicker>();
    service.on(u"GET"_s, remotoPath(103, u"pdf"_s), FakeReply::json(QJsonObject{}, 500));
    QWidget *sheet = openDetail(u"103"_s);
    ASSERT_TRUE(sheet);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoBaixarPdf"));
    ASSERT_TRUE(waitForSnack(VelmoraRemotoFalhas::baixarPdf()));
    // The read comes before the choice of a place: with no bytes to save, the user is not asked
    // where to put them.
    EXPECT_TRUE(picker.offers.isEmpty());
    // The sheet is looked up again and must still be there after the failed download. The same
    // failing request now gives the other message, the one for opening.
    clickThroughWindow(sheetButton(openSheet(), "velmoraRemotoAbrirPdf"));
    ASSERT_TRUE(waitForSnack(VelmoraRemotoFalhas::abrirPdf()));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_FALSE(preview());
}

TEST_F(VelmoraRemotoScreenTest, TheSignedPdfIsSavedInDocumentsUnderItsNameWithTheSheetLeftOpen) {
    // Hidden and system files count too, and the result is sorted, since a directory iterator
    // promises no order; two listings can then be compared directly.
    const auto filesUnder = [](const QString &folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        files.sort();
        return files;
    };
    const QString temp = QDir::tempPath();
    ASSERT_FALSE(temp.isEmpty());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Stops before anything is written unless the documents folder lies under the home directory
    // in use.
    ASSERT_TRUE(documents.startsWith(QDir::homePath())) << "the test's own home, never the real one";
    open();
    ScriptedSavePicker &picker = putInScope<ArquivoPlataforma, ScriptedSavePicker>();
    // Taken before the download, to be compared with a second listing once the file is saved: the
    // PDF must not pass through the temporary folder and stay there.
    const QStringList tempBefore = filesUnder(temp);
    QWidget *sheet = openDetail(u"103"_s);
    ASSERT_TRUE(sheet);
    // The file name carries the time in milliseconds. Readings before and after the save enclose
    // it, so the test needs no fixed clock.
    const qint64 before = Clock::current().nowMs();
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoBaixarPdf"));
    ASSERT_TRUE(waitUntil([&] { return picker.offers.size() == 1; }));
    const qint64 after = Clock::current().nowMs();
    EXPECT_EQ(picker.lastOfferedFolder(), QDir(documents).absolutePath());
    EXPECT_EQ(picker.offers.first().title, RemotoTexts::kSalvarPdf + u"Venda de materiais - Recicla SA"_s);
    EXPECT_EQ(picker.offers.first().extensions, QStringList{u"pdf"_s});
    // Anchored at both ends: the id, then digits only, then the extension. The captured digits are
    // the time compared below.
    const QRegularExpressionMatch name =
        QRegularExpression(u"^velmora_remoto_103_(\\d+)\\.pdf$"_s).match(picker.lastOfferedName());
    ASSERT_TRUE(name.hasMatch()) << picker.lastOfferedName().toStdString();
    EXPECT_GE(name.captured(1).toLongLong(), before);
    EXPECT_LE(name.captured(1).toLongLong(), after);
    // Written where it was saved, and said so; nothing in the temporary folder.
    const QString written = picker.offers.first().path;
    const QString said = ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(written);
    ASSERT_TRUE(waitForRoute(said));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), yardVelmoraRemotoPdf(103));
    EXPECT_EQ(filesUnder(temp), tempBefore);
    ASSERT_NO_FATAL_FAILURE(answerRoute(said, ArquivoPlataforma::kFechar));
    // The same sheet is still open once the notice is closed, so saving does not end the work on
    // the document.
    EXPECT_EQ(openSheet(), sheet);
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    // A document without a title is saved as "Assinatura remota"; the first
    // file stays.
    QJsonObject semTitulo = yardVelmoraRemotos().at(3);
    semTitulo.remove(u"titulo"_s);
    semTitulo.insert(u"status"_s, u"assinado"_s);
    service.on(u"GET"_s, remotoPath(104), FakeReply::json(QJsonObject{{u"documento"_s, semTitulo}}));
    sheet = openDetail(u"104"_s);
    ASSERT_TRUE(sheet);
    // Two fallbacks for one missing title: the sheet shows "Documento", while the save dialog
    // below is titled with "Assinatura remota".
    EXPECT_EQ(childText(sheet, "velmoraRemotoDetalheTitulo"), u"Documento"_s);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoBaixarPdf"));
    ASSERT_TRUE(waitUntil([&] { return picker.offers.size() == 2; }));
    EXPECT_EQ(picker.offers.at(1).title, RemotoTexts::kSalvarPdf + u"Assinatura remota"_s);
    EXPECT_TRUE(picker.lastOfferedName().startsWith(u"velmora_remoto_104_"_s));
    const QString second = picker.offers.at(1).path;
    ASSERT_TRUE(waitForRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(second)));
    QFile secondFile(second);
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondFile.readAll(), yardVelmoraRemotoPdf(104));
    EXPECT_TRUE(QFileInfo::exists(written));
}

TEST_F(VelmoraRemotoScreenTest, CancellingAsksFirstAndOnlyYesSendsIt) {
    open();
    // "Voltar" and a dismissal answer no: nothing is sent. (Like every
    // question of the program, a tap outside leaves it open.)
    for (const char *answer : {"voltar", "escape"}) {
        // Both ways out run against the same document, which must still be cancellable in the
        // second round; that works because the first one sends nothing.
        SCOPED_TRACE(answer);
        QWidget *sheet = openDetail(u"101"_s);
        ASSERT_TRUE(sheet);
        QPointer<QWidget> held(sheet);
        clickThroughWindow(sheetButton(sheet, "velmoraRemotoCancelar"));
        // The sheet gives way to the question, so after a no it has to be opened again from its
        // row, as the next round does.
        ASSERT_TRUE(waitUntil([&] { return !held || !held->isVisible(); }));
        QPointer<QuarvDialogRoute> question = waitForRoute(RemotoTexts::kCancelarTexto);
        ASSERT_TRUE(question);
        EXPECT_TRUE(routeShows(question, RemotoTexts::kCancelarPergunta));
        if (QByteArray(answer) == "voltar") {
            ASSERT_NO_FATAL_FAILURE(answerRoute(RemotoTexts::kCancelarTexto, RemotoTexts::kCancelarVoltar));
        } else {
            tapBarrier(question);
            EXPECT_TRUE(stillOpen(question));
            pressEscape(question);
            ASSERT_TRUE(waitUntil([&] { return !question || !question->isVisible(); }));
        }
        pumpEvents();
        // Counted after the pump, so a request started late by the answer would still be seen.
        EXPECT_EQ(service.count(u"POST"_s, remotoPath(101, u"cancelar"_s)), 0);
    }

    // The number of loads so far is noted, and the check further down is for exactly one more,
    // whatever the opening itself needed.
    const int loads = service.count(u"GET"_s, kRemotoLista);
    QWidget *sheet = openDetail(u"101"_s);
    ASSERT_TRUE(sheet);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoCancelar"));
    ASSERT_NO_FATAL_FAILURE(answerRoute(RemotoTexts::kCancelarTexto, RemotoTexts::kCancelarDocumento));
    ASSERT_TRUE(waitForSnack(RemotoTexts::kDocumentoCancelado));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    const RecordedRequest post = service.lastRequest(u"POST"_s, remotoPath(101, u"cancelar"_s));
    EXPECT_EQ(service.count(u"POST"_s, remotoPath(101, u"cancelar"_s)), 1);
    // Compares the complete body: the client code and nothing else. The document is named by the
    // path alone.
    EXPECT_EQ(post.json(), QJsonValue(QJsonObject{{u"codigo_cliente"_s, u"qv-1005"_s}}));
    EXPECT_EQ(post.header("X-Session-Token"), "tok-r");
    // The list was read again and shows it cancelled.
    EXPECT_EQ(service.count(u"GET"_s, kRemotoLista), loads + 1);
    // Read from the card itself, so the new status has to come all the way from the reloaded list
    // to the row.
    EXPECT_EQ(childText(card(u"101"_s), "velmoraRemotoCartaoSubtitulo"), u"K7Q2MX · Cancelado · 10/03/2025 09:15"_s);
}

TEST_F(VelmoraRemotoScreenTest, ARefusedCancellationShowsTheServicesWords) {
    open();
    service.on(u"POST"_s, remotoPath(102, u"cancelar"_s),
               FakeReply::json(QJsonObject{{u"error"_s, u"documento_nao_cancelavel"_s},
                                           {u"message"_s, u"Este documento nao pode mais ser cancelado."_s}},
                               409));
    QWidget *sheet = openDetail(u"102"_s);
    ASSERT_TRUE(sheet);
    clickThroughWindow(sheetButton(sheet, "velmoraRemotoCancelar"));
    ASSERT_NO_FATAL_FAILURE(answerRoute(RemotoTexts::kCancelarTexto, RemotoTexts::kCancelarDocumento));
    // The reply holds both a code under "error" and a sentence under "message". The user gets the
    // sentence.
    ASSERT_TRUE(waitForSnack(u"Este documento nao pode mais ser cancelado."_s));
    // A refusal must leave the row as it was, with no early change to "Cancelado".
    EXPECT_EQ(childText(card(u"102"_s), "velmoraRemotoCartaoSubtitulo"), u"P4ZT8W · Em uso · 09/03/2025 16:40"_s);
}

TEST_F(VelmoraRemotoScreenTest, NovoDocumentoIsOfferedToMastersAndHoldersOfTheTermRightOnly) {
    struct Case {
        QString privilegio;
        QStringList permissions;
        bool offered;
    };
    // The last case has to be one that is not offered: the check after the loop calls the action
    // as whichever user signed in last. A manager without the right is refused, so rank below
    // master is not enough.
    const Case cases[] = {
        {u"operador"_s, {u"pedidos.visualizar"_s}, false},
        {u"gerente"_s, {}, false},
        {u"operador"_s, {u"pedidos.termo_digital"_s}, true},
        {u"master"_s, {}, true},
        {u"operador"_s, {}, false},
    };
    // The first user is signed in before the page is built, so the page also starts out with the
    // button hidden and does not only learn to hide it later.
    remotoSignIn(cases[0].privilegio, cases[0].permissions);
    open();
    auto *novo = screen->findChild<QPushButton *>(u"velmoraRemotoNovoDocumento"_s);
    ASSERT_TRUE(novo);
    // The button follows whoever signs in while the page is open.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.privilegio + u" "_s + c.permissions.join(u","_s)).toStdString());
        remotoSignIn(c.privilegio, c.permissions, 30);
        pumpEvents();
        EXPECT_EQ(novo->isVisible(), c.offered);
        EXPECT_EQ(screen->ofereceNovoDocumento(), c.offered);
    }
    // Refused at the action too.
    spawn(screen->novoDocumento());
    ASSERT_TRUE(waitForSnack(RemotoTexts::kSemPermissao));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(VelmoraRemotoScreenTest, ANewDocumentIsPostedReloadedAndItsCodeShown) {
    // The profile has both a legal and a trade name. The posted document must carry the trade
    // name, "Sucata Sul".
    service.on(u"GET"_s, u"/company/profile"_s,
               FakeReply::json(QJsonObject{{u"found"_s, true},
                                           {u"profile"_s, QJsonObject{{u"razao_social"_s, u"Reciclagem Sul Ltda"_s},
                                                                      {u"nome_fantasia"_s, u"Sucata Sul"_s}}}}));
    // User id and name are picked to be recognised in the request: 42 and "Joana Lima" are
    // expected in its body.
    remotoSignIn(u"operador"_s, {u"pedidos.termo_digital"_s}, 42, u"Joana Lima"_s);
    open();
    const int loads = service.count(u"GET"_s, kRemotoLista);
    clickThroughWindow(screen->findChild<QPushButton *>(u"velmoraRemotoNovoDocumento"_s));
    VelmoraRemotoNovoDocumentoDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // The assignment inside the condition is intended: it keeps the dialog for the code
            // after the wait and ends the search as soon as one is found.
            if ((dialog = route->findChild<VelmoraRemotoNovoDocumentoDialog *>())) {
                return true;
            }
        }
        return false;
    }));
    pumpEvents();
    dialog->escolherTipo(u"termo"_s);
    auto *texto = dialog->findChild<QPlainTextEdit *>(u"texto"_s);
    ASSERT_TRUE(texto);
    texto->setPlainText(u"O cliente declara a origem licita do material entregue."_s);
    QPointer<VelmoraRemotoNovoDocumentoDialog> held(dialog);
    clickThroughWindow(dialog->findChild<QAbstractButton *>(u"gerarCodigo"_s));

    QuarvDialogRoute *gerado = waitForRoute(RemotoTexts::kCodigoGeradoTexto);
    ASSERT_TRUE(gerado);
    EXPECT_TRUE(!held || !held->isVisible());
    ASSERT_EQ(service.count(u"POST"_s, kRemotoLista), 1);
    const QJsonObject body = service.lastRequest(u"POST"_s, kRemotoLista).json().toObject();
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"termo"_s);
    // No title was typed, so the one sent is the default that belongs to the chosen type.
    EXPECT_EQ(body.value(u"titulo"_s).toString(), VelmoraRemotoNovoDocumentoTexts::kTermoPadrao);
    EXPECT_EQ(body.value(u"nomeEmpresa"_s).toString(), u"Sucata Sul"_s);
    EXPECT_EQ(body.value(u"operador"_s).toString(), u"Joana Lima"_s);
    EXPECT_EQ(body.value(u"usuario_id"_s).toInteger(), 42);
    EXPECT_EQ(body.value(u"ttlMinutos"_s).toInteger(), 60);

    // The code the service issued, as the list now has it first.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kRemotoLista) == loads + 1 && !screen->isLoading(); }));
    ASSERT_FALSE(screen->documentos().isEmpty());
    // The code is made up by the service and cannot be written into the test. It is taken from the
    // first record of the reloaded list and compared with what the dialog shows.
    const QString code = screen->documentos().first().value(u"codigoAcesso"_s).toString();
    EXPECT_EQ(code.size(), 6);
    EXPECT_EQ(childText(gerado, "velmoraRemotoCodigoGeradoCodigo"), code);
    EXPECT_EQ(childText(gerado, "velmoraRemotoCodigoGeradoTitulo"), VelmoraRemotoNovoDocumentoTexts::kTermoPadrao);
    EXPECT_TRUE(routeShows(gerado, RemotoTexts::kCodigoGerado));
    EXPECT_EQ(cardIds().first(), QString::number(screen->documentos().first().value(u"id"_s).toInteger()));

    QGuiApplication::clipboard()->clear();
    clickThroughWindow(findButton(gerado, RemotoTexts::kCopiar));
    ASSERT_TRUE(waitForSnack(RemotoTexts::kCodigoCopiado));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    // Copying leaves the dialog open, so the code can still be read; it is closed by its own
    // button below.
    EXPECT_TRUE(stillOpen(gerado));
    ASSERT_NO_FATAL_FAILURE(answerRoute(RemotoTexts::kCodigoGeradoTexto, RemotoTexts::kFechar));
}

TEST_F(VelmoraRemotoScreenTest, OpenedOverAnotherPageItHasAWayBack) {
    // A window without the page under test: the page is pushed over the one already there, which
    // is what gives it somewhere to go back to.
    window = std::make_unique<RoutedWindow>();
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char *way : {"back", "escape"}) {
        SCOPED_TRACE(way);
        // Built anew in each round, since leaving the page may delete the one from the round
        // before.
        VelmoraRemotoAssinaturasScreen *page = remotoPageFromHub();
        ASSERT_TRUE(page);
        const QPointer<VelmoraRemotoAssinaturasScreen> held(page);
        // Started without waiting for its result: the test has to go on and use the page while the
        // push is still pending.
        spawn(Router::pushPageFrom(window->router().currentPage(), page));
        ASSERT_TRUE(waitUntil([&] { return held && held->isVisible() && !held->isLoading(); }));
        auto *back = page->findChild<QToolButton *>(u"velmoraRemotoBack"_s);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isVisible());
        if (QByteArray(way) == "back") {
            clickThroughWindow(back);
        } else {
            pressKeyThroughWindow(window.get(), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return !held || !held->isVisible(); }));
    }

    // As a page of its own (the shell's route) it has none.
    open();
    // The button exists in both cases and only its visibility changes, so it is looked up without
    // a null check here. open() has replaced the window with one where the page is the first.
    EXPECT_FALSE(screen->findChild<QToolButton *>(u"velmoraRemotoBack"_s)->isVisible());
}

namespace {

// Hands out the queued pictures, one per pick.
class RemotoPhotoPicker final : public ArquivoPlataforma {
public:
    // Answers at once without showing a dialog. With the queue empty it gives nullopt, so a test
    // has to queue a picture for each pick it makes.
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        std::optional<ArquivoEscolhido> next;
        if (!queue.isEmpty()) {
            next = queue.takeFirst();
        }
        co_return next;
    }
    QList<ArquivoEscolhido> queue;
};

// Encodes a real JPEG in memory, because the dialog is handed pictures that it must be able to
// read. The buffer writes straight into the array that is returned.
QByteArray remotoPhoto(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QString remotoGolden(const QString &name) {
    QString root = testSourceDir();
    if (root.isEmpty()) {
        QDir dir = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
        // The view directory lies as deep as the state one, so five steps up reach the root from
        // here too.
        for (int up = 0; up < 5; ++up) {
            dir.cdUp();
        }
        root = dir.path();
    }
    QFile file(QDir(root).filePath(u"tests/fixtures/velmora/"_s + name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Each "anexos" entry of the request body decoded by Python's base64, in order.
QList<QByteArray> remotoAnexosByPython(const QByteArray &body) {
    // The request body, the script's output and its results share one temporary folder, which is
    // removed when the function returns; hence the decoded files are read into memory first.
    QTemporaryDir dir;
    QFile request(dir.filePath(u"body.json"_s));
    // A short write counts as a failure as well: Python would otherwise report broken JSON and
    // hide the real cause.
    if (!request.open(QIODevice::WriteOnly) || request.write(body) != body.size()) {
        ADD_FAILURE() << "cannot write the request body";
        return {};
    }
    // Closed before Python starts, so that what is still buffered reaches the file it is about to
    // read.
    request.close();
    QProcess python;
    // An independent decoder reads the posted body as a receiver would. With validate=True a
    // character outside the base64 alphabet, a line break included, raises an error; that ends the
    // script with a non-zero exit code. Each photo goes to a file named by its index, and the
    // count is printed.
    python.start(u"python3"_s,
                 {u"-c"_s,
                  u"import base64, json, sys, pathlib\n"
                  "anexos = json.load(open(sys.argv[1]))['estrutura']['anexos']\n"
                  "for i, a in enumerate(anexos):\n"
                  "    pathlib.Path(sys.argv[2], str(i)).write_bytes(base64.b64decode(a['base64'], validate=True))\n"
                  "print(len(anexos))\n"_s,
                  request.fileName(), dir.path()});
    // Also covers python3 being absent: the wait then returns false and the failure is recorded
    // here.
    if (!python.waitForFinished(20000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    const int count = python.readAllStandardOutput().trimmed().toInt();
    QList<QByteArray> decoded;
    for (int i = 0; i < count; ++i) {
        QFile out(dir.filePath(QString::number(i)));
        // A file that cannot be read adds an empty entry instead of being skipped, so the later
        // photos keep their positions in the comparison.
        decoded.append(out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray());
    }
    return decoded;
}

}  // namespace

// A material sale as the dialog writes it: what the client signs is the
// golden layout, the photos travel as the bytes held, a refused POST keeps
// the whole form for another try, and a term written after it stores no load
// data it does not show.
TEST_F(VelmoraRemotoScreenTest, AMaterialSaleIsPostedAsItIsSignedAndAFailedPostKeepsTheForm) {
    auto &picker = putInScope<ArquivoPlataforma, RemotoPhotoPicker>();
    // The two pictures differ in shape and colour, so their bytes differ and a swapped order would
    // show.
    picker.queue = {{u"carga.jpg"_s, remotoPhoto(320, 240, qRgb(200, 80, 20)), {}},
                    {u"lacre.jpg"_s, remotoPhoto(240, 320, qRgb(20, 80, 200)), {}}};
    service.on(u"GET"_s, u"/company/profile"_s,
               FakeReply::json(QJsonObject{{u"found"_s, true},
                                           {u"profile"_s, QJsonObject{{u"razao_social"_s, u"Reciclagem Sul Ltda"_s},
                                                                      {u"nome_fantasia"_s, u"Sucata Sul"_s}}}}));
    remotoSignIn(u"operador"_s, {u"pedidos.termo_digital"_s}, 42, u"Joana Lima"_s);
    open();

    // Used twice, for the sale and for the term. It records a failure and returns nullptr when no
    // dialog appears, and the callers assert on that.
    auto openDialog = [&]() -> VelmoraRemotoNovoDocumentoDialog * {
        clickThroughWindow(screen->findChild<QPushButton *>(u"velmoraRemotoNovoDocumento"_s));
        VelmoraRemotoNovoDocumentoDialog *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if ((found = route->findChild<VelmoraRemotoNovoDocumentoDialog *>())) {
                    return true;
                }
            }
            return false;
        }));
        pumpEvents();
        return found;
    };
    // Types the facts the golden layout was written from, without the stray blanks. No title is
    // set, so the one the dialog supplies has to lead to the same text.
    auto fillSale = [](VelmoraRemotoNovoDocumentoDialog *dialog) {
        dialog->escolherTipo(u"venda_materiais"_s);
        auto set = [dialog](const char *name, const QString &text) {
            dialog->findChild<FormTextField *>(QString::fromLatin1(name))->setText(text);
        };
        set("placa", u"abc1d23"_s);
        set("motorista", u"Joao Pereira"_s);
        set("cpfMotorista", u"12345678909"_s);
        set("valorTotal", u"1.500"_s);
        // The second choice of the list; it has to stand for "aproximada", the mode behind the
        // golden text.
        dialog->findChild<QComboBox *>(u"quantidadeModo"_s)->setCurrentIndex(1);
        // The form starts with one material row, so adding one gives the two that are filled
        // below. The second quantity is left empty on purpose.
        dialog->adicionarMaterial();
        pumpEvents();
        const QList<QLineEdit *> descricoes = dialog->findChildren<QLineEdit *>(u"materialDescricao"_s);
        const QList<QLineEdit *> quantidades = dialog->findChildren<QLineEdit *>(u"materialQuantidade"_s);
        descricoes.at(0)->setText(u"Cobre misto"_s);
        quantidades.at(0)->setText(u"120,5"_s);
        descricoes.at(1)->setText(u"Aluminio latinha"_s);
        dialog->findChild<QPlainTextEdit *>(u"texto"_s)->setPlainText(u"Carga conferida no patio.\nLacre 0042."_s);
    };

    VelmoraRemotoNovoDocumentoDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    fillSale(dialog);
    for (int i = 0; i < 2; ++i) {
        click(dialog->findChild<QPushButton *>(u"anexarImagem"_s));
        // One picture at a time: the next click waits until the one before is listed and the
        // dialog has finished attaching it.
        ASSERT_TRUE(waitUntil([&] { return dialog->fotos().size() == i + 1 && !dialog->isAnexando(); }));
    }
    // Copies the bytes as the dialog holds them, not as the picker gave them, because these are
    // what the request must carry. They are copied now since the dialog is gone by the time of the
    // comparison.
    QList<QByteArray> held;
    for (const auto &foto : dialog->fotos()) {
        held.append(foto.bytes);
    }

    // The service refuses the first POST: nothing typed or attached is lost.
    service.on(u"POST"_s, kRemotoLista, FakeReply::json(QJsonObject{}, 500));
    const QPointer<VelmoraRemotoNovoDocumentoDialog> alive(dialog);
    auto *gerar = dialog->findChild<QAbstractButton *>(u"gerarCodigo"_s);
    clickThroughWindow(gerar);
    ASSERT_TRUE(waitForSnack(VelmoraRemotoFalhas::criar()));
    // The message alone is not enough to go on: the button can be used again only once the dialog
    // has stopped generating.
    ASSERT_TRUE(waitUntil([&] { return alive && !alive->isGerando(); }));
    EXPECT_TRUE(alive->isVisible());
    EXPECT_EQ(service.count(u"POST"_s, kRemotoLista), 1);
    EXPECT_EQ(alive->fotos().size(), 2);
    EXPECT_EQ(alive->materialCount(), 2);
    // Typed as "abc1d23" and shown in capitals; the failed attempt leaves it that way.
    EXPECT_EQ(alive->findChild<FormTextField *>(u"placa"_s)->text(), u"ABC1D23"_s);

    // The stand-in answers again; the same button posts once more.
    seedYardVelmoraRemoto(service);
    clickThroughWindow(gerar);
    QuarvDialogRoute *gerado = waitForRoute(RemotoTexts::kCodigoGeradoTexto);
    ASSERT_TRUE(gerado);
    EXPECT_TRUE(!alive || !alive->isVisible());
    // One refused and one accepted: pressing the button again sends a single new request.
    ASSERT_EQ(service.count(u"POST"_s, kRemotoLista), 2);
    const RecordedRequest post = service.lastRequest(u"POST"_s, kRemotoLista);
    const QJsonObject body = post.json().toObject();
    const QStringList keys = body.keys();
    // The exact set of keys, so a field added to or lost from the request fails here. The load's
    // data is not at the top level but inside "estrutura".
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{u"titulo"_s, u"texto"_s, u"tipo"_s, u"nomeEmpresa"_s, u"ttlMinutos"_s, u"operador"_s,
                             u"usuario_id"_s, u"estrutura"_s, u"codigo_cliente"_s}));
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"venda_materiais"_s);
    EXPECT_EQ(body.value(u"nomeEmpresa"_s).toString(), u"Sucata Sul"_s);
    EXPECT_EQ(body.value(u"ttlMinutos"_s).toInteger(), 60);
    EXPECT_EQ(body.value(u"codigo_cliente"_s).toString(), u"qv-1005"_s);
    const QString texto = body.value(u"texto"_s).toString();
    // The same fixture the builder's own test uses, reached here through the form, the dialog and
    // the request, so what is posted is the text the layout test fixes.
    EXPECT_EQ(texto, remotoGolden(u"remoto_venda_materiais.txt"_s));
    EXPECT_TRUE(texto.split(u'\n').contains(u"Placa do caminhao: ABC1D23"_s));
    EXPECT_TRUE(texto.split(u'\n').contains(u"Valor total: R$ 1500,00"_s));
    // Checks content, number and order of the photos in the raw body against the bytes noted
    // before the first attempt.
    EXPECT_EQ(remotoAnexosByPython(post.body), held);

    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->documentos().isEmpty(); }));
    const QString code = screen->documentos().first().value(u"codigoAcesso"_s).toString();
    EXPECT_EQ(code.size(), 6);
    EXPECT_EQ(childText(gerado, "velmoraRemotoCodigoGeradoCodigo"), code);
    ASSERT_NO_FATAL_FAILURE(answerRoute(RemotoTexts::kCodigoGeradoTexto, RemotoTexts::kFechar));

    // A term written over a sale's fields: its text shows no load data, and
    // neither does what is stored; the hidden unreadable value does not block it.
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    fillSale(dialog);
    // Set while the field is still visible; the change of type comes after it and hides a
    // filled-in sale. The order matters, as the test is about values left behind in hidden fields.
    dialog->findChild<FormTextField *>(u"valorTotal"_s)->setText(u"abc"_s);
    dialog->escolherTipo(u"termo"_s);
    clickThroughWindow(dialog->findChild<QAbstractButton *>(u"gerarCodigo"_s));
    ASSERT_TRUE(waitForRoute(RemotoTexts::kCodigoGeradoTexto));
    // A third request exists, so the value "abc", which cannot be read as money, did not stop the
    // term from being sent.
    ASSERT_EQ(service.count(u"POST"_s, kRemotoLista), 3);
    const QJsonObject termo = service.lastRequest(u"POST"_s, kRemotoLista).json().toObject();
    EXPECT_EQ(termo.value(u"tipo"_s).toString(), u"termo"_s);
    const QJsonObject estrutura = termo.value(u"estrutura"_s).toObject();
    // These were filled in and would be stored if the dialog handed them over, since the builder
    // keeps whatever it is given for a term. Leaving them out is the dialog's part.
    for (const char *key : {"placa", "motoristaNome", "motoristaCpf", "valorTotal"}) {
        EXPECT_FALSE(estrutura.contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(estrutura.value(u"materiais"_s).isArray());
    // Two materials were typed, yet the array is empty and not missing, the same form a term has
    // when no load was entered.
    EXPECT_TRUE(estrutura.value(u"materiais"_s).toArray().isEmpty());
    EXPECT_FALSE(termo.value(u"texto"_s).toString().contains(u"ABC1D23"_s));
    // Enter closes the code's dialog.
    QPointer<QuarvDialogRoute> codigo = waitForRoute(RemotoTexts::kCodigoGeradoTexto);
    ASSERT_TRUE(codigo);
    pumpEvents();
    pressKeyThroughWindow(codigo, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !stillOpen(codigo); }));
}
