#include "presentation/features/sales/cacambas/widgets/cacambas_cadastro_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_envio_formulario.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/documents/input_formatters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TextosCadastroDialogCacamba = cacambas::CacambasRegistroTexts;

namespace {

QuarvFormDialog::Config configCadastroCacamba(CacambaCadastroDialog::Modo modo) {
    auto *content = new QWidget;
    content->setObjectName(u"cacambaCadastroContent"_s);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = TextosCadastroDialogCacamba::cancelar});
    cancelar->setObjectName(u"cacambaCadastroCancelar"_s);
    auto *salvar = new QuarvDialogPrimaryButton({.label = TextosCadastroDialogCacamba::salvar});
    salvar->setObjectName(u"cacambaCadastroSalvar"_s);
    const bool cadastro = modo == CacambaCadastroDialog::Modo::cadastro;
    return {.type = QuarvDialogType::info,
            .title = cadastro ? TextosCadastroDialogCacamba::tituloCadastro : TextosCadastroDialogCacamba::tituloEdicao,
            .content = content,
            .actions = {cancelar, salvar},
            .icon = QuarvIcon(cadastro ? QuarvGlyph::addBusiness : QuarvGlyph::edit),
            .maxWidth = 460,
            .fitContent = true};
}

}  // namespace

// ---- swatch ----------------------------------------------------------------------

CacambaCorSwatch::CacambaCorSwatch(QColor cor, QWidget *parent) : QAbstractButton(parent), m_cor(std::move(cor)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kDiametro, kDiametro);
    setAccessibleName(cacambas::corParaHex(m_cor.rgba()));
    setToolTip(cacambas::corParaHex(m_cor.rgba()));
}

void CacambaCorSwatch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = isChecked() ? 2.5 : 1.0;
    const QRectF outer = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    painter.setBrush(m_cor);
    painter.setPen(QPen(isChecked() ? QColor(Qt::black) : QColor(Qt::white), ring));
    painter.drawEllipse(outer);
}

// ---- dialog ----------------------------------------------------------------------

CacambaCadastroDialog::CacambaCadastroDialog(CacambasController &controller, Modo modo,
                                             cacambas::FormularioCacamba formulario, QWidget *parent)
    : QuarvFormDialog(configCadastroCacamba(modo), parent),
      m_controller(&controller),
      m_modo(modo),
      m_inicial(std::move(formulario)),
      m_cor(m_inicial.cor) {
    setObjectName(u"cacambaCadastroDialog"_s);
    const bool cadastro = modo == Modo::cadastro;
    QWidget *body = content();
    body->setMinimumWidth(380);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_codigo = new FormTextField({.label = TextosCadastroDialogCacamba::campoCodigo, .hint = cadastro ? TextosCadastroDialogCacamba::dicaCodigo : QString()},
                                 body);
    m_codigo->setObjectName(u"cacambaCodigo"_s);
    TextInputFormatting::attach(m_codigo->lineEdit(), &UpperCaseTextFormatter::formatEditUpdate);
    m_modelo = new FormTextField({.label = TextosCadastroDialogCacamba::campoModelo, .hint = cadastro ? TextosCadastroDialogCacamba::dicaModelo : QString()},
                                 body);
    m_modelo->setObjectName(u"cacambaModelo"_s);
    m_medidas = new FormTextField(
        {.label = TextosCadastroDialogCacamba::campoMedidas, .hint = cadastro ? TextosCadastroDialogCacamba::dicaMedidas : QString()}, body);
    m_medidas->setObjectName(u"cacambaMedidas"_s);
    m_tara = new FormTextField({.label = TextosCadastroDialogCacamba::campoTara, .inputHints = Qt::ImhFormattedNumbersOnly}, body);
    m_tara->setObjectName(u"cacambaTara"_s);
    for (FormTextField *field : {m_codigo, m_modelo, m_medidas, m_tara}) {
        layout->addWidget(field);
        // Enter saves, as "Salvar" does.
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { spawn(salvar()); });
    }
    m_codigo->setText(m_inicial.codigo);
    m_modelo->setText(m_inicial.modelo);
    m_medidas->setText(m_inicial.medidas);
    m_tara->setText(m_inicial.tara);
    connect(m_tara, &FormTextField::textChanged, this, [this] {
        if (m_tara->errorText()) {
            m_tara->setErrorText(std::nullopt);
        }
    });

    m_status = new QComboBox(body);
    m_status->setObjectName(u"cacambaStatus"_s);
    m_status->addItems(cacambas::kStatusCacamba);
    // A status of the row's own that is none of the three shows no choice.
    m_status->setCurrentIndex(static_cast<int>(cacambas::kStatusCacamba.indexOf(m_inicial.status)));
    m_status->setEnabled(!m_inicial.statusBloqueado);
    layout->addWidget(campoRotulado(cadastro ? TextosCadastroDialogCacamba::campoStatusInicial : TextosCadastroDialogCacamba::campoStatus, m_status));
    if (m_inicial.statusBloqueado) {
        QLabel *bloqueado = plainTextLabel(TextosCadastroDialogCacamba::statusBloqueado, body);
        bloqueado->setObjectName(u"cacambaStatusBloqueado"_s);
        bloqueado->setFont(pixelFont(12, QFont::Normal));
        bloqueado->setWordWrap(true);
        layout->addWidget(bloqueado);
    }

    auto *cores = new QWidget(body);
    auto *coresLayout = new QVBoxLayout(cores);
    coresLayout->setContentsMargins(0, 0, 0, 0);
    coresLayout->setSpacing(6);
    QLabel *titulo = plainTextLabel(TextosCadastroDialogCacamba::corDoPino, cores);
    titulo->setFont(pixelFont(14, QFont::DemiBold));
    coresLayout->addWidget(titulo);
    auto *grade = new QWidget(cores);
    grade->setObjectName(u"cacambaCores"_s);
    auto *flow = new QuarvFlowLayout(8, grade);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QRgb rgba : cacambas::kPaletaMarcadores) {
        auto *swatch = new CacambaCorSwatch(QColor::fromRgba(rgba), grade);
        flow->addWidget(swatch);
        m_swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { escolherCor(swatch->cor()); });
    }
    coresLayout->addWidget(grade);
    layout->addWidget(cores);

    m_erro = hiddenErrorLabel(body, u"cacambaCadastroErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);

    m_salvar = findChild<QuarvDialogPrimaryButton *>(u"cacambaCadastroSalvar"_s);
    m_cancelar = findChild<QuarvDialogSecondaryButton *>(u"cacambaCadastroCancelar"_s);
    m_progresso = criarAnelEnvioCacambas(m_salvar);
    escolherCor(m_cor);
    setSaving(false);
    QTimer::singleShot(0, m_codigo->lineEdit(), [field = m_codigo->lineEdit()] { field->setFocus(Qt::OtherFocusReason); });
}

void CacambaCadastroDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    // Escape does not drop a request on its way.
    const QPointer<CacambaCadastroDialog> self(this);
    segurarSaidaDuranteEnvioCacambas(this, [self] { return self && self->m_saving; });
}

void CacambaCadastroDialog::escolherCor(const QColor &cor) {
    m_cor = cor;
    for (CacambaCorSwatch *swatch : std::as_const(m_swatches)) {
        swatch->setChecked(swatch->cor().rgb() == cor.rgb());
    }
}

void CacambaCadastroDialog::mostrarErro(const QString &mensagem) {
    m_erro->setText(mensagem);
    m_erro->setVisible(!mensagem.isEmpty());
}

cacambas::FormularioCacamba CacambaCadastroDialog::formulario() const {
    cacambas::FormularioCacamba form = m_inicial;
    form.codigo = m_codigo->text();
    form.modelo = m_modelo->text();
    form.medidas = m_medidas->text();
    form.tara = m_tara->text();
    const int index = m_status->currentIndex();
    if (index >= 0) {
        form.status = cacambas::kStatusCacamba.value(index);
    }
    form.cor = m_cor.rgba();
    return form;
}

void CacambaCadastroDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<CacambaCadastroDialog> self(this);
    m_salvar->setConfig({.label = saving ? QString() : TextosCadastroDialogCacamba::salvar,
                         .onPressed = saving ? std::function<void()>() : std::function<void()>([self] {
                             if (self) {
                                 spawn(self->salvar());
                             }
                         })});
    configurarCancelarEnvioCacambas(m_cancelar, TextosCadastroDialogCacamba::cancelar, this, saving);
    mostrarAnelEnvioCacambas(m_progresso, m_salvar, saving);
    for (QWidget *field : {static_cast<QWidget *>(m_codigo), static_cast<QWidget *>(m_modelo),
                           static_cast<QWidget *>(m_medidas), static_cast<QWidget *>(m_tara)}) {
        field->setEnabled(!saving);
    }
}

QCoro::Task<> CacambaCadastroDialog::salvar() {
    if (m_saving || !m_controller) {
        co_return;
    }
    const QPointer<CacambaCadastroDialog> self(this);
    const cacambas::FormularioCacamba form = formulario();
    SalesLocalDataSource source = m_controller->dataSource();
    mostrarErro(QString());
    m_tara->setErrorText(std::nullopt);

    std::optional<QString> falha;
    QString sucesso;
    if (m_modo == Modo::cadastro) {
        auto envio = cacambas::envioCadastro(form);
        if (auto *erro = std::get_if<QString>(&envio)) {
            if (*erro == TextosCadastroDialogCacamba::taraInvalida) {
                m_tara->setErrorText(*erro);
            } else {
                mostrarErro(*erro);
            }
            co_return;
        }
        setSaving(true);
        auto criando = source.createCacamba(std::get<SalesLocalDataSource::CacambaInput>(std::move(envio)));
        const auto criada = co_await guarded(this, std::move(criando));
        if (!criada) {
            co_return;
        }
        if (!*criada) {
            falha = TextosCadastroDialogCacamba::falhaCadastro;
        }
        sucesso = TextosCadastroDialogCacamba::cadastrada;
    } else {
        auto envio = cacambas::envioEdicao(form);
        if (auto *erro = std::get_if<QString>(&envio)) {
            m_tara->setErrorText(*erro);  // the edit refuses only an unreadable tare
            co_return;
        }
        auto edicao = std::get<cacambas::EnvioEdicaoCacamba>(std::move(envio));
        setSaving(true);
        auto alterando = source.updateCacamba(edicao.id, edicao.status, std::move(edicao.alteracao));
        const auto resultado = co_await guarded(this, std::move(alterando));
        if (!resultado) {
            co_return;
        }
        if (!resultado->ok) {
            falha = cacambas::mensagemDeFalha(*resultado, TextosCadastroDialogCacamba::falhaEdicao);
        }
        sucesso = TextosCadastroDialogCacamba::atualizada;
    }

    if (!self) {
        co_return;
    }
    setSaving(false);
    if (falha) {
        mostrarErro(*falha);
        co_return;
    }
    concluirEnvioCacambas(this, m_controller, sucesso);
}

// ---- openers ---------------------------------------------------------------------

QCoro::Task<bool> showCadastrarCacambaDialog(QWidget *context, CacambasController &controller) {
    auto *dialog =
        new CacambaCadastroDialog(controller, CacambaCadastroDialog::Modo::cadastro, cacambas::formularioCadastro());
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

QCoro::Task<bool> showEditarCacambaDialog(QWidget *context, CacambasController &controller, QJsonObject row) {
    if (cacambas::cacamba::id(row) < 1) {
        controller.showMessage(TextosCadastroDialogCacamba::semIdEdicao);
        co_return false;
    }
    auto *dialog = new CacambaCadastroDialog(controller, CacambaCadastroDialog::Modo::edicao,
                                             cacambas::formularioEdicao(row, controller.state().coresMarcadores));
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

}  // namespace qv
