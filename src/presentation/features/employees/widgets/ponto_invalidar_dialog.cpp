/*
 * Runs two dialogs about time clock punches: one to invalidate or reactivate a punch, and a
 * simpler one in which HR confirms an invalidation. In the first, the controls write what the user
 * enters into m_form and then call render, which derives the reason's label and the primary button
 * from it; the rules for both come from the form functions, not from the widgets. confirmar asks
 * those rules once more and closes with the answer. The second has no such state and reads its
 * note field when the user confirms. Both are awaited through coroutines that give an optional
 * result.
 */
#include "presentation/features/employees/widgets/ponto_invalidar_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_rh_invalidacao_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Used for the dialog's accent and for the primary button in render, so both match when a punch is
// reactivated.
const QColor kPontoInvalidarAzul = QColor::fromRgba(0xFF3B82F6);

// These buttons are made while the base class is being constructed, before the dialog's own
// members exist, so they start with labels and no actions. The constructor picks them up by
// position and casts them, so cancel must stay first and the primary button second.
QList<QWidget *> pontoInvalidarAcoes() {
    return {new QuarvDialogSecondaryButton({.label = PontoInvalidarTexts::kCancelar}),
            new QuarvDialogPrimaryButton({.label = PontoInvalidarTexts::kInvalidar})};
}

// The warning in the error container's colours, with its icon.
QWidget *pontoInvalidarCaixaAviso(const QString &aviso, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    // Background and foreground fall back separately: a theme that lacks one container colour gets
    // the plain error counterpart for that one alone.
    const QColor fundo = colors.errorContainer.isValid() ? colors.errorContainer : colors.error;
    const QColor frente = colors.onErrorContainer.isValid() ? colors.onErrorContainer : colors.onError;
    auto *caixa = new QFrame(parent);
    caixa->setObjectName(u"pontoInvalidarAviso"_s);
    // The selector names the frame by its id, so the background and the rounded corners do not
    // spread to the icon and text labels inside it. A change of the object name has to be made
    // here too.
    caixa->setStyleSheet(u"QFrame#pontoInvalidarAviso { background: %1; border-radius: 8px; }"_s.arg(
        fundo.name(QColor::HexArgb)));
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(12, 12, 12, 12);
    linha->setSpacing(8);
    auto *icone = new QLabel(caixa);
    // Rendered for the box's pixel ratio so that the icon stays sharp on high-density screens.
    icone->setPixmap(QuarvIcon(QuarvGlyph::warning).pixmap(20, frente, caixa->devicePixelRatioF()));
    linha->addWidget(icone, 0, Qt::AlignTop);
    QLabel *texto = plainTextLabel(aviso, caixa);
    texto->setObjectName(u"pontoInvalidarAvisoTexto"_s);
    texto->setWordWrap(true);
    QPalette cores = texto->palette();
    cores.setColor(QPalette::WindowText, frente);
    texto->setPalette(cores);
    linha->addWidget(texto, 1);
    return caixa;
}

// A reason or note field without its own caption (the caption is the
// label above it, which may change).
FormTextField *pontoInvalidarCampoTexto(int maxLinhas, QWidget *parent) {
    auto *campo = new FormTextField({.minLines = 2, .maxLines = maxLinhas}, parent);
    // Tab moves on to the next control instead of typing a tab character into the text, which
    // keeps the dialog usable from the keyboard.
    campo->textEdit()->setTabChangesFocus(true);
    return campo;
}

}  // namespace

PontoInvalidarDialog::PontoInvalidarDialog(bool reativacao, PontoCategoriaInvalidacao categoriaInicial,
                                           std::optional<QString> avisoConsistencia, QWidget *parent)
    : QuarvFormDialog({.type = reativacao ? QuarvDialogType::info : QuarvDialogType::danger,
                       .title = reativacao ? PontoInvalidarTexts::kTituloReativar : PontoInvalidarTexts::kTituloInvalidar,
                       .content = new QWidget,
                       .actions = pontoInvalidarAcoes(),
                       .accentColor = reativacao ? kPontoInvalidarAzul : AppColors::current().error,
                       .maxWidth = 480,
                       .maxHeightFactor = 0.72,
                       .fitContent = true},
                      parent) {
    setObjectName(u"pontoInvalidarDialog"_s);
    // The form state is filled before buildForm, which reads the mode and the category from it.
    // render comes last, as it needs the reason field, its label and the primary button to exist.
    m_form.reativacao = reativacao;
    m_form.categoria = categoriaInicial;
    m_form.comAviso = avisoConsistencia.has_value();

    auto *conteudo = content();
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildForm(avisoConsistencia));

    // The same order as in pontoInvalidarAcoes; the casts below are valid just because of that
    // order.
    const QList<QWidget *> &botoes = actionBar()->buttons();
    auto *cancelar = static_cast<QuarvDialogSecondaryButton *>(botoes.at(0));
    cancelar->setObjectName(u"pontoInvalidarCancelar"_s);
    cancelar->setConfig({.label = PontoInvalidarTexts::kCancelar, .onPressed = [this] { closeQuarvDialog(this); }});
    m_confirmar = static_cast<QuarvDialogPrimaryButton *>(botoes.at(1));
    m_confirmar->setObjectName(u"pontoInvalidarConfirmar"_s);

    render();
    // Focus is set once the event loop runs again, after the constructor has finished. The editor
    // is also the timer's context, so the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, m_motivo->textEdit(), [editor = m_motivo->textEdit()] { editor->setFocus(); });
}

// Adds controls by case, and those left out keep a null pointer: m_ciente without a warning,
// m_categoria when reactivating. A reactivation without a warning therefore shows just the text
// and the reason.
QWidget *PontoInvalidarDialog::buildForm(const std::optional<QString> &aviso) {
    auto *form = new QWidget;
    form->setObjectName(u"pontoInvalidarForm"_s);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QLabel *texto = plainTextLabel(m_form.reativacao ? PontoInvalidarTexts::kTextoReativar
                                                     : PontoInvalidarTexts::kTextoInvalidar,
                                   form);
    texto->setWordWrap(true);
    layout->addWidget(texto);

    if (aviso) {
        layout->addWidget(pontoInvalidarCaixaAviso(*aviso, form));
        m_ciente = new QCheckBox(PontoInvalidarTexts::kCiente, form);
        m_ciente->setObjectName(u"pontoInvalidarCiente"_s);
        connect(m_ciente, &QCheckBox::toggled, this, [this](bool marcado) {
            m_form.ciente = marcado;
            render();
        });
        layout->addWidget(m_ciente, 0, Qt::AlignLeft);
    }

    if (!m_form.reativacao) {
        m_categoria = new QComboBox(form);
        m_categoria->setObjectName(u"pontoInvalidarCategoria"_s);
        // The items carry the category's id as data, so the choice is read back by id and does not
        // depend on the label or on the order of the list.
        for (PontoCategoriaInvalidacao categoria : pontoCategoriasInvalidacao()) {
            m_categoria->addItem(pontoCategoriaInvalidacaoRotulo(categoria), pontoCategoriaInvalidacaoId(categoria));
        }
        // An id that is not in the list gives index -1, which leaves the box with nothing selected
        // while m_form keeps the initial category.
        m_categoria->setCurrentIndex(m_categoria->findData(pontoCategoriaInvalidacaoId(m_form.categoria)));
        // activated reports choices made by the user and not index changes made by code, so
        // setting the starting category does not come through here.
        connect(m_categoria, &QComboBox::activated, this, [this](int indice) {
            if (indice < 0) {
                return;
            }
            if (const auto escolhida = pontoCategoriaInvalidacaoFromId(m_categoria->itemData(indice).toString())) {
                m_form.categoria = *escolhida;
                render();
            }
        });
        layout->addWidget(campoRotulado(PontoInvalidarTexts::kCategoria, m_categoria));
    }

    m_motivo = pontoInvalidarCampoTexto(3, form);
    m_motivo->setObjectName(u"pontoInvalidarMotivo"_s);
    connect(m_motivo, &FormTextField::textChanged, this, [this](const QString &motivo) {
        m_form.motivo = motivo;
        render();
    });
    // The box is made with an empty caption because render writes it. The lookup needs
    // campoRotulado to place a QLabel directly in the box it returns; searching direct children
    // alone keeps labels deeper inside the field from being taken for the caption.
    QWidget *motivoBox = campoRotulado(QString(), m_motivo);
    m_motivoLabel = motivoBox->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    m_motivoLabel->setObjectName(u"pontoInvalidarMotivoRotulo"_s);
    layout->addWidget(motivoBox);
    return form;
}

// Can run after any change, since it works out the label and the button from m_form alone. It does
// not write to the reason field, so typing, which calls it through textChanged, does not trigger
// itself again.
void PontoInvalidarDialog::render() {
    const QString rotulo = pontoInvalidarRotuloMotivo(m_form);
    m_motivoLabel->setText(rotulo);
    // The field has no caption of its own, so screen readers are given the same text as the label
    // above it.
    m_motivo->textEdit()->setAccessibleName(rotulo);
    const bool pode = pontoInvalidarPodeConfirmar(m_form);
    // Stays empty while the rules refuse the form, so the button is configured without an action;
    // it gets one again on the first render after the form becomes acceptable.
    std::function<void()> acao;
    if (pode) {
        acao = [this] { confirmar(); };
    }
    if (m_form.reativacao) {
        m_confirmar->setConfig(
            {.label = PontoInvalidarTexts::kReativar, .onPressed = std::move(acao), .accent = kPontoInvalidarAzul});
    } else {
        m_confirmar->setConfig(
            {.label = PontoInvalidarTexts::kInvalidar, .onPressed = std::move(acao), .destructive = true});
    }
}

// This is public and can be called without the button, so the form is judged again here instead of
// relying on the last render. Without a result the dialog stays open.
void PontoInvalidarDialog::confirmar() {
    if (const auto resultado = pontoInvalidarResultado(m_form)) {
        closeQuarvDialog(this, QVariant::fromValue(*resultado));
    }
}

QCoro::Task<std::optional<PontoInvalidarResultado>> mostrarDialogoInvalidarPontoRegistro(
    QWidget *context, bool reativacao, PontoCategoriaInvalidacao categoriaInicial,
    std::optional<QString> avisoConsistencia) {
    auto *dialog = new PontoInvalidarDialog(reativacao, categoriaInicial, std::move(avisoConsistencia));
    // Cancel closes without a value, so the conversion below has no answer to give and the caller
    // gets none.
    const std::optional<QVariant> resposta = co_await showQuarvDialogRoute(context, dialog);
    co_return quarvValueAs<PontoInvalidarResultado>(resposta);
}

QCoro::Task<std::optional<QString>> mostrarDialogoConfirmarInvalidacaoRh(QWidget *context) {
    auto *conteudo = new QWidget;
    conteudo->setObjectName(u"pontoConfirmarRhForm"_s);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *texto = plainTextLabel(PontoRhInvalidacaoTexts::kTextoConfirmar, conteudo);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    // This field lives in the content widget, and the confirm handler reads it through a plain
    // pointer at the moment of the click, while the dialog is still up.
    FormTextField *nota = pontoInvalidarCampoTexto(2, conteudo);
    nota->setObjectName(u"pontoConfirmarRhObservacao"_s);
    nota->textEdit()->setAccessibleName(PontoRhInvalidacaoTexts::kObservacao);
    layout->addWidget(campoRotulado(PontoRhInvalidacaoTexts::kObservacao, nota));

    QTimer::singleShot(0, nota->textEdit(), [editor = nota->textEdit()] { editor->setFocus(); });
    auto mostrando = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::confirm,
         .title = PontoRhInvalidacaoTexts::kTituloConfirmar,
         .content = conteudo,
         .maxWidth = 480,
         .maxHeightFactor = 0.45,
         .fitContent = true},
        {.objectName = u"pontoConfirmarRhDialog"_s,
         .buttons = {quarvEndingCancel(),
                     quarvEndingSave([conteudo, nota](QWidget *) { closeQuarvDialog(conteudo, QVariant(nota->text().trimmed())); },
                                     {.accent = AppColors::current().primary,
                                      .saveIcon = QuarvIcon(QuarvGlyph::checkCircle),
                                      .saveLabel = PontoRhInvalidacaoTexts::kConfirmar})}});
    const std::optional<QVariant> resposta = co_await std::move(mostrando);
    // Keeps an empty note apart from a cancelled dialog: a note of three spaces is trimmed to an
    // empty string and still counts as a confirmation, while none means HR did not confirm.
    co_return quarvValueAs<QString>(resposta);
}

}  // namespace qv
