// The invalidation and reactivation dialog on screen, typed into as a person
// does: when "Invalidar" and "Reativar" act, the warning that must be
// acknowledged, and the answer it closes with.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/employees/widgets/ponto_invalidar_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// `aviso` is taken by value so that the coroutine owns it across the await. `resultado` stays
// empty while the dialog is open; once filled, its inner optional is empty if the dialog was
// dismissed.
QCoro::Task<> abrirInvalidarInto(QWidget *host, bool reativacao, PontoCategoriaInvalidacao inicial,
                                 std::optional<QString> aviso,
                                 std::optional<std::optional<PontoInvalidarResultado>> &resultado) {
    resultado = co_await mostrarDialogoInvalidarPontoRegistro(host, reativacao, inicial, std::move(aviso));
}

// Same two levels as above: no outer value means still open, an empty inner one means closed
// without confirming.
QCoro::Task<> abrirConfirmarRhInto(QWidget *host, std::optional<std::optional<QString>> &resultado) {
    resultado = co_await mostrarDialogoConfirmarInvalidacaoRh(host);
}

// Needs no service or clock, so it builds on the plain gtest fixture and shows a window of its
// own. `resultado` is filled by a detached coroutine, which ties the order of the tear-down to it.
class PontoInvalidarDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A test that stops at a failed assertion can leave a dialog open with its coroutine still
    // waiting. Closing each visible route with no answer lets that coroutine end.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // Runs what the closing has queued while the window and `resultado` still exist, as the
        // coroutine refers to both.
        pumpEvents();
    }

    // Opens the dialog and hands it over only when it is ready for typing; null if the route, the
    // expected content or the focus does not come. The title to wait for depends on `reativacao`,
    // so a dialog opened in the wrong mode is not found. Does not clear `resultado`: a test that
    // opens twice must do so itself.
    PontoInvalidarDialog *abrir(bool reativacao, PontoCategoriaInvalidacao inicial,
                                std::optional<QString> aviso = std::nullopt) {
        spawn(abrirInvalidarInto(&window, reativacao, inicial, std::move(aviso), resultado));
        route = waitForRoute(reativacao ? u"Reativar batida?"_s : u"Invalidar batida?"_s);
        if (!route) {
            return nullptr;
        }
        auto *dialog = qobject_cast<PontoInvalidarDialog *>(route->content());
        // The reason field takes the focus as the dialog opens.
        if (!dialog || !waitUntil([dialog] { return dialog->motivoField()->textEdit()->hasFocus(); })) {
            return nullptr;
        }
        return dialog;
    }

    // Looks the category up by the id stored in the item, so neither its label nor its position
    // matters; findData gives -1 when it is absent, which the assertion stops.
    void escolherCategoria(PontoInvalidarDialog *dialog, PontoCategoriaInvalidacao categoria) {
        QComboBox *combo = dialog->categoriaCombo();
        const int at = combo->findData(pontoCategoriaInvalidacaoId(categoria));
        ASSERT_GE(at, 0);
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit `activated`, which Qt keeps for a choice made by the user,
        // so it is emitted here by hand.
        Q_EMIT combo->activated(at);
    }

    QWidget window;
    QPointer<QuarvDialogRoute> route;
    std::optional<std::optional<PontoInvalidarResultado>> resultado;
};

}  // namespace

// Follows the reason through the limit for `outro`: blanks around the text are kept in the field
// but not counted, and are gone from the answer.
TEST_F(PontoInvalidarDialogTest, OtherNeedsFiveCharactersOfReasonBlanksNotCounted) {
    PontoInvalidarDialog *dialog = abrir(false, PontoCategoriaInvalidacao::batidaIncorreta);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->categoriaCombo()->currentText(), u"Batida incorreta"_s);
    EXPECT_EQ(dialog->motivoLabel()->text(), u"Detalhe (opcional)"_s);
    EXPECT_TRUE(dialog->confirmarButton()->isEnabled()) << "any other category takes an empty reason";
    EXPECT_TRUE(dialog->confirmarButton()->config().destructive);
    EXPECT_EQ(dialog->confirmarButton()->text(), u"Invalidar"_s);
    EXPECT_FALSE(dialog->cienteCheck()) << "no warning, no acknowledgement";

    escolherCategoria(dialog, PontoCategoriaInvalidacao::outro);
    EXPECT_EQ(dialog->motivoLabel()->text(), u"Descreva o motivo"_s);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled());
    // 8 characters in the field, 4 without the blanks. The focus is still in the reason field,
    // where abrir() waited for it, so the keys land there.
    typeThroughWindow(route, u"  abcd  "_s);
    EXPECT_EQ(dialog->motivoField()->text(), u"  abcd  "_s);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled()) << "4 characters";
    // Two backspaces remove the trailing blanks and leave "  abcd"; the "e" makes it "  abcde", 5
    // characters once trimmed.
    pressKeyThroughWindow(route, Qt::Key_Backspace);
    pressKeyThroughWindow(route, Qt::Key_Backspace);
    typeThroughWindow(route, u"e"_s);
    EXPECT_TRUE(dialog->confirmarButton()->isEnabled()) << "5 characters";

    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    // The last value is false because there was no warning to acknowledge.
    EXPECT_EQ(*resultado, (PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, u"abcde"_s, false}));
}

// A reactivation has its own minimum of 3 characters, below the 5 that `outro` asks for in an
// invalidation.
TEST_F(PontoInvalidarDialogTest, AReactivationNeedsThreeCharactersAndOffersNoCategory) {
    PontoInvalidarDialog *dialog = abrir(true, PontoCategoriaInvalidacao::duplicata);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->categoriaCombo());
    EXPECT_TRUE(routeShows(route, u"A batida voltará a entrar na apuração de horas."_s));
    EXPECT_EQ(dialog->motivoLabel()->text(), u"Motivo da reativação"_s);
    EXPECT_EQ(dialog->confirmarButton()->text(), u"Reativar"_s);
    typeThroughWindow(route, u"ok"_s);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled()) << "2 characters";
    typeThroughWindow(route, u"!"_s);
    EXPECT_TRUE(dialog->confirmarButton()->isEnabled()) << "3 characters";

    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    // The answer carries `outro`, not the `duplicata` passed in, since no category is offered. Its
    // last value is true although no box was shown.
    EXPECT_EQ(*resultado, (PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, u"ok!"_s, true}));
}

// `duplicata` takes an empty reason, so the acknowledgement alone decides here whether the button
// is enabled.
TEST_F(PontoInvalidarDialogTest, AWarningKeepsInvalidarDisabledUntilItIsAcknowledged) {
    const QString aviso = u"O dia ficará com 3 batida(s) válida(s) (quantidade ímpar)."_s;
    PontoInvalidarDialog *dialog = abrir(false, PontoCategoriaInvalidacao::duplicata, aviso);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(route, aviso));
    EXPECT_EQ(dialog->categoriaCombo()->currentText(), u"Duplicata"_s);
    ASSERT_TRUE(dialog->cienteCheck());
    EXPECT_EQ(dialog->cienteCheck()->text(), u"Estou ciente da inconsistência"_s);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled());
    // A press on the disabled button closes nothing.
    clickThroughWindow(dialog->confirmarButton());
    // Checked right after the press: had the disabled button answered, the steps below would have
    // no dialog to work on.
    EXPECT_TRUE(stillOpen(route));

    clickThroughWindow(dialog->cienteCheck());
    ASSERT_TRUE(dialog->cienteCheck()->isChecked());
    EXPECT_TRUE(dialog->confirmarButton()->isEnabled());
    clickThroughWindow(dialog->cienteCheck());
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled()) << "a cleared box is no acknowledgement";
    // The third click ticks the box again, after one that ticked it and one that cleared it.
    clickThroughWindow(dialog->cienteCheck());

    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    // The untouched reason comes back as an empty string, and the ticked box as true.
    EXPECT_EQ(*resultado, (PontoInvalidarResultado{PontoCategoriaInvalidacao::duplicata, QString(), true}));
}

// Both ways out fill the outer optional and leave the inner one empty, so a caller sees no result
// at all rather than a partly filled one.
TEST_F(PontoInvalidarDialogTest, CancellingOrEscapeAnswersNothing) {
    PontoInvalidarDialog *dialog = abrir(false, PontoCategoriaInvalidacao::teste);
    ASSERT_TRUE(dialog);
    answerRoute(u"Invalidar batida?"_s, u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(resultado->has_value());

    // Without this the wait after Escape would pass at once on the answer left by "Cancelar".
    resultado.reset();
    ASSERT_TRUE(abrir(true, PontoCategoriaInvalidacao::teste));
    // "motivo" has 6 characters, enough to reactivate, yet Escape still drops it.
    typeThroughWindow(route, u"motivo"_s);
    pressKeyThroughWindow(route, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(resultado->has_value());
}

// HR's confirmation answers the trimmed note, empty when none was typed.
TEST_F(PontoInvalidarDialogTest, TheHrConfirmationAnswersTheTrimmedNote) {
    // Kept apart from the fixture's `resultado` because this dialog answers a text. A confirmation
    // without a note would fill the inner optional with an empty string, unlike a dismissal.
    std::optional<std::optional<QString>> nota;
    spawn(abrirConfirmarRhInto(&window, nota));
    route = waitForRoute(u"Confirmar invalidacao?"_s);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Como gestor RH, voce valida que a invalidacao esta correta e documentada."_s));
    EXPECT_TRUE(routeShows(route, u"Observacao (opcional)"_s));
    auto *campo = route->findChild<FormTextField *>(u"pontoConfirmarRhObservacao"_s);
    ASSERT_TRUE(campo);
    // Keys sent through the window go to whichever widget has the focus, so typing must wait for
    // the field to have it.
    ASSERT_TRUE(waitUntil([campo] { return campo->textEdit()->hasFocus(); }));
    typeThroughWindow(route, u"  conferido  "_s);
    answerRoute(u"Confirmar invalidacao?"_s, u"Confirmar"_s);
    ASSERT_TRUE(waitUntil([&] { return nota.has_value(); }));
    EXPECT_EQ(*nota, std::optional<QString>(u"conferido"_s));
}
