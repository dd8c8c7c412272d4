/*
 * Plays the company form of a time clock from opening to result, with the main service faked by
 * the fixture and the device played by a web server on a loopback address. The answers needed for
 * loading are set before abrir, because opening the dialog already reads them. abrir starts the
 * coroutine, finds the route by its title and waits until loading has ended. The tests then click
 * and read through that route, and compare the form, the requests that reached the device and the
 * value the coroutine stored when the dialog closed.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock_web.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/employees/widgets/empresa_rep_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/link_opener.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the place of the real link opener, so a click on a panel button leaves its address in a
// list and starts no browser.
class EmpresaRepLinks final : public LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        // Read at the moment of the call, so a test can let the first link open and then set abre
        // to false to play a system that cannot open the next one, with the same dialog still on
        // screen.
        return abre;
    }
    QList<QUrl> urls;
    bool abre = true;
};

// The outer optional is filled when the dialog ends; the inner one is its answer: true after a
// save, false after "Cancelar". The list comes by value because the coroutine may go on after the
// caller's temporary is gone, while resultado is a reference and has to outlive the dialog.
QCoro::Task<> abrirEmpresaInto(QWidget *host, QList<PontoDispositivoConfig> dispositivos,
                               std::optional<std::optional<bool>> &resultado) {
    resultado = co_await mostrarDialogoCadastroEmpresaRep(host, SalesLocalDataSource(), std::move(dispositivos));
}

// The id also goes into the name: "a" gives "Relógio a", which the device combo shows followed by
// the host in parentheses. padrao marks the device the dialog opens on.
PontoDispositivoConfig empresaRepClock(const QString &id, const QString &host, bool padrao = false) {
    PontoDispositivoConfig config;
    config.id = id;
    config.nome = u"Relógio "_s + id;
    config.host = host;
    config.padrao = padrao;
    return config;
}

// Holds what the dialog needs while it is open: the host window, the running task and the place
// for its result. The task works on these members, so a dialog has to be closed before they are
// destroyed.
class EmpresaRepDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function; the macro makes this
        // one stop as well, before it builds on a fixture that is not ready.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Supplies the values the form falls back on. The address comes in parts and is shown
        // joined, "Rua das Flores, 120, Campinas, SP", and the number comes with its marks, so the
        // tests can see both being converted.
        service.on(u"GET"_s, u"/empresa/logada"_s,
                   FakeReply::json(QJsonObject{{u"razao_social"_s, u"Sucata Boa Vista Ltda"_s},
                                               {u"cnpj"_s, u"12.345.678/0001-90"_s},
                                               {u"rua"_s, u"Rua das Flores"_s},
                                               {u"numero"_s, u"120"_s},
                                               {u"cidade"_s, u"Campinas"_s},
                                               {u"uf"_s, u"SP"_s}}));
        links = std::make_shared<EmpresaRepLinks>();
        // The scope gets the same object the fixture keeps, so the tests can read its urls and
        // change abre after the dialog has been opened.
        AppScope::root().overrideInstance<LinkOpener>(links);
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(40)))) << web.errorString().toStdString();
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Also ends dialogs that a failed assertion left open. It runs while the window and resultado
    // still exist, which the resumed coroutine needs.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // Lets the work that closing has posted run now, not after the members are gone.
        pumpEvents();
    }

    // Returns null when the route does not appear or loading does not end in time, so a test has
    // to assert the pointer before using it. Service and device answers for the load must be set
    // earlier.
    EmpresaRepDialog *abrir(QList<PontoDispositivoConfig> dispositivos) {
        abrindo.emplace(abrirEmpresaInto(&window, std::move(dispositivos), resultado));
        route = waitForRoute(u"Empresa no REP"_s);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<EmpresaRepDialog *>();
        // Until loading ends the fields may not hold the values read yet, and comparing them would
        // depend on timing.
        if (!waitUntil([dialog] { return !dialog->isLoading(); })) {
            return nullptr;
        }
        return dialog;
    }

    // Needs an open route and the object name of a FormTextField in it; the combo boxes are looked
    // up directly in the tests.
    QString campo(const QString &nome) const { return route->findChild<FormTextField *>(nome)->text(); }

    void clicar(const QString &texto) {
        QAbstractButton *button = findButton(route, texto);
        // A failure here returns from this helper alone; the test goes on to its next check.
        ASSERT_TRUE(button) << texto.toStdString();
        clickThroughWindow(button);
    }

    StandInTimeClockWeb web;
    std::shared_ptr<EmpresaRepLinks> links;
    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<std::optional<bool>> resultado;
    // Turns null by itself when the route is destroyed, so checks made after closing do not touch
    // a dead widget.
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

// No device: only the service is read; the service's company number with its
// points, slash and dash is ready to save as 14 digits, and saving asks for a
// device.
TEST_F(EmpresaRepDialogTest, WithoutADeviceTheServicesCompanyFillsTheFormAndSavingAsksForADevice) {
    EmpresaRepDialog *dialog = abrir({});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(campo(u"empresaRepRazaoSocial"_s), u"Sucata Boa Vista Ltda"_s);
    EXPECT_EQ(campo(u"empresaRepLocal"_s), u"Rua das Flores, 120, Campinas, SP"_s);
    EXPECT_EQ(campo(u"empresaRepNumeroDocumento"_s), u"12345678000190"_s);
    // The choice of device appears with two devices; with none, as here, or with one there is no
    // combo.
    EXPECT_FALSE(route->findChild<QComboBox *>(u"empresaRepDispositivo"_s));
    EXPECT_EQ(web.connections(), 0);

    clicar(u"Salvar no REP"_s);
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Cadastre um dispositivo de ponto."_s);
    // The missing device is reported as a message and not as a field error, so the form still
    // counts as valid and the dialog stays open without a result.
    EXPECT_TRUE(dialog->erros().valido());
    EXPECT_FALSE(resultado.has_value());
}

// The device's own record replaces the service's, a missing "extra_number"
// included; what is sent then carries 14 blanks for it.
TEST_F(EmpresaRepDialogTest, TheDevicesRecordReplacesTheServicesAndAnEmptyComplementGoesAsBlanks) {
    // The device's name, place and number all differ from the service's, so each field shows which
    // source won.
    web.answer(u"GET"_s, u"/api/enterprise"_s,
               StandInTimeClockWeb::json({{u"social_reason"_s, u"Sucata do Relógio"_s},
                                          {u"place"_s, u"Av. Brasil, 10"_s},
                                          {u"doc_type"_s, u"cnpj"_s},
                                          {u"doc_number"_s, u"98765432000110"_s},
                                          {u"extra_type"_s, u"cei"_s}}));
    web.answer(u"POST"_s, u"/api/enterprise"_s, StandInTimeClockWeb::json({{u"status"_s, u"ok"_s}}));
    EmpresaRepDialog *dialog = abrir({empresaRepClock(u"a"_s, web.host())});
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(route->findChild<QComboBox *>(u"empresaRepDispositivo"_s));
    EXPECT_EQ(campo(u"empresaRepRazaoSocial"_s), u"Sucata do Relógio"_s);
    EXPECT_EQ(campo(u"empresaRepNumeroDocumento"_s), u"98765432000110"_s);
    EXPECT_TRUE(campo(u"empresaRepNumeroComplemento"_s).isEmpty());
    EXPECT_EQ(route->findChild<QComboBox *>(u"empresaRepTipoComplemento"_s)->currentText(), u"CEI"_s);

    clicar(u"Salvar no REP"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }, std::chrono::milliseconds(10000)));
    // Compared with the inner optional, so a dialog that closed without an answer would not pass
    // as a save.
    EXPECT_EQ(*resultado, std::optional<bool>(true));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Dados da empresa gravados no REP."_s);
    ASSERT_EQ(web.count(u"POST"_s, u"/api/enterprise"_s), 1);
    // lines() and requests() share their order, so the position of the line gives the request. The
    // count of 1 asserted before makes sure the line is there.
    const QJsonObject enviado = web.requests().at(web.lines().indexOf(u"POST /api/enterprise"_s)).json();
    EXPECT_EQ(enviado.value(u"social_reason"_s).toString(), u"Sucata do Relógio"_s);
    EXPECT_EQ(enviado.value(u"doc_number"_s).toString(), u"98765432000110"_s);
    EXPECT_EQ(enviado.value(u"extra_type"_s).toString(), u"cei"_s);
    EXPECT_EQ(enviado.value(u"extra_number"_s).toString(), QString(14, u' '));
}

// Changing the device reads the new one: a record without "extra_number"
// empties the complement typed before.
TEST_F(EmpresaRepDialogTest, ChangingTheDeviceReloadsAndEmptiesTheComplementTheNewOneLacks) {
    StandInTimeClockWeb outro;
    ASSERT_TRUE(outro.listen(QHostAddress(ownLoopbackIp(41))));
    // web stands behind device b and outro behind device a, the first in the list.
    web.answer(u"GET"_s, u"/api/enterprise"_s,
               StandInTimeClockWeb::json({{u"social_reason"_s, u"A"_s}, {u"place"_s, u"Rua A"_s},
                                          {u"doc_number"_s, u"12345678000190"_s}, {u"extra_number"_s, u"111"_s}}));
    outro.answer(u"GET"_s, u"/api/enterprise"_s,
                 StandInTimeClockWeb::json({{u"social_reason"_s, u"B"_s}, {u"place"_s, u"Rua B"_s},
                                            {u"doc_type"_s, u"CNPJ"_s}, {u"doc_number"_s, u"12345678000190"_s}}));
    // The default device is put second, so opening on "b" shows that the flag decides and not the
    // order.
    EmpresaRepDialog *dialog =
        abrir({empresaRepClock(u"a"_s, outro.host()), empresaRepClock(u"b"_s, web.host(), true)});
    ASSERT_TRUE(dialog);
    // The default device first.
    EXPECT_EQ(dialog->idSelecionado(), std::optional<QString>(u"b"_s));
    EXPECT_EQ(campo(u"empresaRepNumeroComplemento"_s), u"111"_s);
    // Opening read the selected device alone; the other one is contacted when it is chosen.
    EXPECT_EQ(outro.connections(), 0);

    auto *combo = route->findChild<QComboBox *>(u"empresaRepDispositivo"_s);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->itemText(0), u"Relógio a ("_s + outro.host() + u')');
    combo->setCurrentIndex(0);
    // Both conditions are needed: the count proves the new read has reached the other device, and
    // isLoading that its answer has been dealt with. The second alone could hold before the read
    // starts.
    ASSERT_TRUE(waitUntil([&] { return outro.count(u"GET"_s, u"/api/enterprise"_s) == 1 && !dialog->isLoading(); }));
    EXPECT_EQ(campo(u"empresaRepRazaoSocial"_s), u"B"_s);
    EXPECT_TRUE(campo(u"empresaRepNumeroComplemento"_s).isEmpty());
    // "CNPJ" in capitals is not a kind: the kind stays "cnpj".
    EXPECT_EQ(route->findChild<QComboBox *>(u"empresaRepTipoDocumento"_s)->currentData().toString(), u"cnpj"_s);

    // CPF chosen with the 14 digits still there: refused under the field.
    route->findChild<QComboBox *>(u"empresaRepTipoDocumento"_s)->setCurrentIndex(1);
    // Changing the kind does not cut the number. A CPF has 11 digits, so the 14 left in the field
    // fail the check made on saving.
    EXPECT_EQ(campo(u"empresaRepNumeroDocumento"_s), u"12345678000190"_s);
    clicar(u"Salvar no REP"_s);
    EXPECT_EQ(dialog->erros().documento, std::optional<QString>(u"CPF invalido"_s));
    EXPECT_TRUE(findLabel(route, u"CPF invalido"_s));
    // Gives a request sent by mistake the time to go out; counting at once could find 0 too early.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(outro.count(u"POST"_s, u"/api/enterprise"_s), 0);
}

// A firmware that drops the connection on the company write: the error tells
// so, and its "Abrir painel web" opens the device's panel; the form stays.
TEST_F(EmpresaRepDialogTest, AResetConnectionOffersTheDevicesWebPanel) {
    // No company record is set for reading, so the form keeps the service's data, as the last
    // check on the name confirms.
    web.answer(u"POST"_s, u"/api/enterprise"_s, StandInTimeClockWeb::resetConnection());
    EmpresaRepDialog *dialog = abrir({empresaRepClock(u"a"_s, web.host())});
    ASSERT_TRUE(dialog);
    clicar(u"Salvar no REP"_s);
    // The error is a route of its own above the form, so it gets its own pointer and route goes on
    // pointing to the form.
    QPointer<QuarvDialogRoute> erro = waitForRoute(u"Nao foi possivel gravar no REP"_s);
    ASSERT_TRUE(erro);
    EXPECT_TRUE(routeShows(erro, u"Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do "
                                  u"firmware). Cadastre em http://"_s +
                                      web.host() + u"/ no menu Empresa (usuario rep), ou direto no teclado do REP."_s));
    clickThroughWindow(findButton(erro, u"Abrir painel web"_s));
    ASSERT_TRUE(waitUntil([&] { return !links->urls.isEmpty(); }));
    // The whole list is compared, so an address opened twice would fail too.
    EXPECT_EQ(links->urls, QList<QUrl>{QUrl(u"http://"_s + web.host() + u"/"_s)});
    // A closed route may be already destroyed or merely hidden, and both count as gone.
    ASSERT_TRUE(waitUntil([&] { return !erro || !erro->isVisible(); }));
    EXPECT_FALSE(resultado.has_value());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(campo(u"empresaRepRazaoSocial"_s), u"Sucata Boa Vista Ltda"_s);

    // "Painel web" of the form; a panel nothing can open says where it is.
    links->abre = false;
    clicar(u"Painel web"_s);
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Abra manualmente: http://"_s + web.host() + u"/"_s);

    clicar(u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(false));
}

// On the smallest screen the program supports, with two devices and every
// message shown, each field keeps at least the height it needs and each
// message sits under its field, never over it.
TEST_F(EmpresaRepDialogTest, AtTheSmallestScreenEveryFieldIsWholeWithItsMessageUnderIt) {
    StandInTimeClockWeb outro;
    ASSERT_TRUE(outro.listen(QHostAddress(ownLoopbackIp(42))));
    // An empty name here and an empty object from the service leave the required fields without a
    // value, which is what makes their messages appear on saving. The second answer replaces the
    // one from SetUp and must be set before the dialog opens.
    web.answer(u"GET"_s, u"/api/enterprise"_s, StandInTimeClockWeb::json({{u"social_reason"_s, u""_s}}));
    service.on(u"GET"_s, u"/empresa/logada"_s, FakeReply::json(QJsonObject{}));
    EmpresaRepDialog *dialog =
        abrir({empresaRepClock(u"a"_s, outro.host()), empresaRepClock(u"b"_s, web.host(), true)});
    ASSERT_TRUE(dialog);
    // A layout that needs more room could have enlarged the window, and the measurements below
    // would then say nothing about this screen.
    ASSERT_EQ(window.size(), QSize(1366, 768));
    clicar(u"Salvar no REP"_s);
    ASSERT_FALSE(dialog->erros().valido());

    // The list includes the device combo, which is why this test opens with two devices.
    const QStringList nomes = {u"empresaRepDispositivo"_s,      u"empresaRepRazaoSocial"_s,
                               u"empresaRepLocal"_s,            u"empresaRepTipoDocumento"_s,
                               u"empresaRepNumeroDocumento"_s,  u"empresaRepTipoComplemento"_s,
                               u"empresaRepNumeroComplemento"_s};
    int comMensagem = 0;
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        // Looked up as a plain QWidget because the names cover both combo boxes and text fields.
        // Inside the loop this variable hides the fixture's campo().
        QWidget *campo = route->findChild<QWidget *>(nome);
        ASSERT_TRUE(campo);
        scrollIntoView(campo);
        EXPECT_TRUE(campo->isVisible());
        // Below its minimum size hint a widget has been squeezed by the layout and its content may
        // be cut.
        EXPECT_GE(campo->height(), campo->minimumSizeHint().height());
        EXPECT_GE(campo->width(), campo->minimumSizeHint().width());
        auto *texto = qobject_cast<FormTextField *>(campo);
        // Combo boxes give null in the cast and end here after the size checks, as do text fields
        // without a message.
        if (!texto || !texto->errorText()) {
            continue;
        }
        ++comMensagem;
        QLabel *mensagem = nullptr;
        for (QLabel *label : texto->findChildren<QLabel *>()) {
            // Asks for a visible label with the text, because an error kept in the field but not
            // shown would not help the user.
            if (label->isVisible() && label->text() == *texto->errorText()) {
                mensagem = label;
            }
        }
        ASSERT_TRUE(mensagem) << texto->errorText()->toStdString();
        // Both rectangles are mapped to the route so that their positions can be compared.
        // QRect::bottom() is top + height - 1: an editor at 100 and 30 high ends at 129, and a
        // message right below it starts at 130.
        const QRect editor(texto->editor()->mapTo(route, QPoint(0, 0)), texto->editor()->size());
        const QRect abaixo(mensagem->mapTo(route, QPoint(0, 0)), mensagem->size());
        EXPECT_GE(abaixo.top(), editor.bottom()) << texto->errorText()->toStdString();
        EXPECT_GE(mensagem->height(), mensagem->fontMetrics().height());
    }
    // The company's name, its place and its number were asked for.
    EXPECT_GE(comMensagem, 3);
}
